#pragma once

#include <juce_core/juce_core.h>

// Where a render named by the user is written. A render replaces a file by renaming a complete new one over
// it, which would replace whatever the name holds; so the name must lead to a regular file, or to nothing
// yet in a folder that exists. A symbolic link is followed to the file it finally points to: that file is
// replaced and the link stays a link. A link that leads to no file, a folder, a device, a pipe or a socket
// is never replaced.
namespace HostKit
{
struct OutputFile
{
    enum class Verdict
    {
        writable,        // a regular file, or a new one in a folder that exists
        inMissingFolder, // a new file in a folder that does not exist
        folder,
        notARegularFile, // a device, a pipe or a socket
        brokenLink       // a link whose target does not exist, or links that go round in a circle
    };

    Verdict verdict = Verdict::writable;
    juce::File file; // where the render goes: the name itself, or the file its links lead to
};

OutputFile findOutputFile (const juce::File& named);

// Gives `file` the read, write and execute bits of `model`, an existing regular file it is to replace.
// The set-user, set-group and sticky bits are not copied: a replacement written by this process must not
// gain another owner's rights.
bool copyPermissionBits (const juce::File& model, const juce::File& file);
} // namespace HostKit
