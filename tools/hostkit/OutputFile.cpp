#include "tools/hostkit/OutputFile.h"

#include <filesystem>

namespace HostKit
{
namespace
{
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file)
{
    return fs::u8path (file.getFullPathName().toStdString());
}

juce::File fileOf (const fs::path& path)
{
    return juce::File (juce::String::fromUTF8 (path.u8string().c_str()));
}
} // namespace

OutputFile findOutputFile (const juce::File& named)
{
    OutputFile found;
    found.file = named;
    auto path = pathOf (named);
    std::error_code error;

    if (fs::is_symlink (fs::symlink_status (path, error)))
    {
        path = fs::canonical (path, error); // every link on the way followed, to the file at the end

        if (error)
        {
            found.verdict = OutputFile::Verdict::brokenLink;
            return found;
        }

        found.file = fileOf (path);
    }

    switch (fs::status (path, error).type())
    {
    case fs::file_type::regular:
        found.verdict = OutputFile::Verdict::writable;
        break;

    case fs::file_type::not_found:
        found.verdict = found.file.getParentDirectory().isDirectory() ? OutputFile::Verdict::writable
                                                                      : OutputFile::Verdict::inMissingFolder;
        break;

    case fs::file_type::directory:
        found.verdict = OutputFile::Verdict::folder;
        break;

    case fs::file_type::none: // it could not be examined (a folder on the way cannot be searched):
        found.verdict = OutputFile::Verdict::writable; // the write fails and says so, leaving it as it was
        break;

    case fs::file_type::block: // devices, pipes, sockets: not a file's data
    case fs::file_type::character:
    case fs::file_type::fifo:
    case fs::file_type::socket:
    case fs::file_type::symlink: // status follows links, so not seen here
    case fs::file_type::unknown:
        found.verdict = OutputFile::Verdict::notARegularFile;
        break;
    }

    return found;
}

bool copyPermissionBits (const juce::File& model, const juce::File& file)
{
    std::error_code error;
    const auto bits = fs::status (pathOf (model), error).permissions() & fs::perms::all;

    if (error)
        return false;

    fs::permissions (pathOf (file), bits, fs::perm_options::replace, error);
    return !error;
}
} // namespace HostKit
