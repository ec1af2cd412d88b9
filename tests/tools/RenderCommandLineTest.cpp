/*
 * Runs the render tool as a child process in a fresh scratch folder for each test, and checks its
 * exit code, its standard output and error, and what it leaves on disk. The cases come from tables
 * of Refusal, Unrenderable and Render values, each run as a parameterised suite named by its name
 * field. Before a run, prepare makes the files, folders, links, pipes and devices that Entry
 * values describe. After it, expectOnly compares the state of each path, read with lstat, against
 * the state its Entry predicts, and compares the sorted folder listing against the expected names,
 * so any extra, missing or changed entry fails.
 */
#include "tests/support/ChildProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

// The render tool run as a user runs it, in a scratch folder of its own: what it refuses and prints then,
// that a refusal or a failure writes nothing and keeps an existing output, what a render writes and where:
// through a link to the file behind it, never over a device or a pipe.

namespace
{
// Returns the text up to the first newline, or all of it when there is none: find gives npos and
// substr clamps the length.
std::string firstLine (const std::string& text)
{
    return text.substr (0, text.find ('\n'));
}

std::string readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that cannot be loaded leaves the block empty, so the result is an empty string.
    file.loadFileAsData (bytes);
    return bytes.toString().toStdString();
}

void writeFile (const juce::File& file, const std::string& bytes)
{
    // An ASSERT in a void helper returns only from this helper: the failure is recorded, but the
    // calling test keeps running.
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
}

// A 16-bit mono WAV file whose header tells of `frames` frames, of which the first `written` follow it.
std::string monoWav (std::uint32_t sampleRate, std::uint32_t frames, std::uint32_t written)
{
    std::string bytes;
    // Appends value as `size` little-endian bytes, the byte order WAV uses: add (0x0102, 2)
    // appends 0x02 and then 0x01.
    const auto add = [&bytes] (std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes += (char) ((value >> (8 * i)) & 0xff);
    };

    bytes += "RIFF";
    // RIFF chunk size: the 36 header bytes after this field, plus the data size the header claims.
    // It does not count what actually follows, so a short file still claims its full length.
    add (36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    add (16, 4);
    add (1, 2); // integer samples
    add (1, 2); // one channel
    add (sampleRate, 4);
    // Byte rate: two bytes for each mono 16-bit frame.
    add (2 * sampleRate, 4);
    // Block align of 2 bytes, then 16 bits per sample.
    add (2, 2);
    add (16, 2);
    bytes += "data";
    // The data size comes from `frames`, so when written is smaller the header promises more than
    // follows. LongerThanTheToolHolds uses this to claim 115200001 frames in a tiny file.
    add (2 * frames, 4);

    // Only `written` samples follow, each masked to 14 bits, so every value is a non-negative
    // 16-bit sample.
    for (std::uint32_t i = 0; i < written; ++i)
        add ((i * 97) & 0x3fff, 2);

    return bytes;
}

// Something a case puts in the scratch folder before the tool runs. Unless the render is written into it,
// it is found there unchanged afterwards: the same kind, bytes and permissions, the same link target.
struct Entry
{
    enum class Kind
    {
        file,
        folder,
        link,
        pipe,
        device
    };

    Kind kind;
    std::string name;    // from the scratch folder
    std::string content; // a file's bytes, a link's target
    mode_t mode = 0644;  // a file's permission bits
};

Entry fileEntry (std::string name, std::string bytes, mode_t mode = 0644)
{
    return { Entry::Kind::file, std::move (name), std::move (bytes), mode };
}

Entry folderEntry (std::string name)
{
    // Folder, link, pipe and device entries keep the default mode, which stateOf ignores for them.
    return { Entry::Kind::folder, std::move (name), {} };
}

Entry linkEntry (std::string name, std::string target)
{
    return { Entry::Kind::link, std::move (name), std::move (target) };
}

Entry pipeEntry (std::string name)
{
    return { Entry::Kind::pipe, std::move (name), {} };
}

// A character device with the null device's numbers (1, 3), made in the scratch folder: if the tool were
// to replace it, only this copy would go, never the machine's own.
Entry deviceEntry (std::string name)
{
    return { Entry::Kind::device, std::move (name), {} };
}

std::string lastError (const std::string& what)
{
    // Must be called straight after the failing call, before anything else can change errno.
    return what + ": " + std::strerror (errno);
}

// Makes the entries; returns why a case cannot be tried here (making a device is not allowed), or adds a
// failure when anything else cannot be made.
std::string prepare (const std::filesystem::path& folder, const std::vector<Entry>& entries)
{
    // Entries are made in table order. A folder must come before anything inside it, while a link
    // may name a target that is made later or never.
    for (const auto& entry : entries)
    {
        const auto path = (folder / entry.name).string();

        switch (entry.kind)
        {
        case Entry::Kind::file:
            writeFile (juce::File (path), entry.content);
            EXPECT_EQ (::chmod (path.c_str(), entry.mode), 0) << lastError (path); // whatever the umask
            break;

        case Entry::Kind::folder:
            EXPECT_EQ (::mkdir (path.c_str(), 0755), 0) << lastError (path);
            break;

        case Entry::Kind::link:
            EXPECT_EQ (::symlink (entry.content.c_str(), path.c_str()), 0) << lastError (path);
            break;

        case Entry::Kind::pipe:
            EXPECT_EQ (::mkfifo (path.c_str(), 0644), 0) << lastError (path);
            break;

        case Entry::Kind::device:
            // This is the only case that skips rather than fails. Returning here leaves the later
            // entries unmade, which does not matter because the case is skipped.
            if (::mknod (path.c_str(), S_IFCHR | 0666, makedev (1, 3)) != 0)
                return lastError ("mknod " + path + " c 1 3 is not allowed here");
            break;
        }
    }

    return {};
}

// What is at a path, as a line that tells two kinds, targets, modes or contents apart.
std::string stateOf (const std::filesystem::path& path)
{
    struct stat info
    {
    };

    // lstat describes a link as a link, not as what it leads to. A missing path gives a line
    // starting with "nothing: ", which never equals an expected state.
    if (::lstat (path.c_str(), &info) != 0)
        return lastError ("nothing");

    // The target as stored, not resolved, so it compares with a linkEntry's content as written,
    // such as sub/fifo.wav.
    if (S_ISLNK (info.st_mode))
        return "a link to " + std::filesystem::read_symlink (path).string();

    if (S_ISFIFO (info.st_mode))
        return "a pipe";

    if (S_ISCHR (info.st_mode))
        return "a character device " + std::to_string (major (info.st_rdev)) + "," +
               std::to_string (minor (info.st_rdev));

    if (S_ISDIR (info.st_mode))
        return "a folder";

    if (S_ISREG (info.st_mode))
    {
        // std::to_string writes the permission bits in decimal, so 0644 shows as 420. The Entry
        // side prints its mode the same way, so the two lines match. Only the first 100 bytes are
        // shown on either side.
        return "a file, mode " + std::to_string (info.st_mode & 07777) + ": " +
               readFile (juce::File (path.string())).substr (0, 100);
    }

    return "something else";
}

// The line a path should give, in the same format as the lstat overload, so one EXPECT_EQ checks
// kind, target, mode and content together.
std::string stateOf (const Entry& entry)
{
    switch (entry.kind)
    {
    case Entry::Kind::file:
        return "a file, mode " + std::to_string (entry.mode) + ": " + entry.content.substr (0, 100);
    case Entry::Kind::folder:
        return "a folder";
    case Entry::Kind::link:
        return "a link to " + entry.content;
    case Entry::Kind::pipe:
        return "a pipe";
    case Entry::Kind::device:
        // The numbers deviceEntry's nodes are made with.
        return "a character device 1,3";
    }

    // Reached only for a kind outside the enum; an empty line matches no real state.
    return {};
}

mode_t permissionBitsOf (const std::filesystem::path& path)
{
    // status follows links, so for a link this gives the permission bits of the file it leads to.
    return (mode_t) std::filesystem::status (path).permissions();
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::AudioFormatManager formats;
    // WAV and AIFF are among the registered formats. A file that no registered format reads gives
    // a null reader, which the tests assert against.
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

class RenderCommandLine : public ::testing::Test
{
protected:
    // A fatal failure in SetUp stops the test body, so the tool is never run without a scratch
    // folder.
    void SetUp() override { ASSERT_TRUE (scratch.isValid()); }

    ChildProcessRun runInScratch (const std::string& program, const std::vector<std::string>& arguments) const
    {
        // Generous: a render here takes well under a second, a few under the sanitizers.
        return runChildProcess (program, arguments, scratch.get().getFullPathName().toStdString(),
                                std::chrono::seconds (300));
    }

    ChildProcessRun renderTool (const std::vector<std::string>& arguments) const
    {
        return runInScratch (TQ_RENDER_TOOL, arguments);
    }

    std::filesystem::path scratchPath() const { return scratch.get().getFullPathName().toStdString(); }

    // Every name in the scratch folder and in its folders (links are not followed), hidden ones too, in
    // order.
    std::vector<std::string> scratchEntries() const
    {
        std::vector<std::string> names;

        // The iterator does not follow directory links by default, so a link to a folder is listed
        // but not entered. Names are relative, such as sub/fifo.wav.
        for (const auto& entry : std::filesystem::recursive_directory_iterator (scratchPath()))
            names.push_back (entry.path().lexically_relative (scratchPath()).string());

        // Sorting makes the result independent of the order the file system returns entries in.
        std::sort (names.begin(), names.end());
        return names;
    }

    // The prepared entries are all that is there, plus `written`, and each is as it was made but `written`.
    void expectOnly (const std::vector<Entry>& prepared, const std::string& written = {}) const
    {
        std::vector<std::string> names;

        // `written` is listed even when no prepared entry has its name, as with a render into a
        // new out.wav, but its state is not checked.
        if (!written.empty())
            names.push_back (written);

        for (const auto& entry : prepared)
        {
            // Only the written file is left out of the state check. A link named out.wav that
            // leads to the written file is still checked, so it must still be the same link.
            if (entry.name != written)
            {
                names.push_back (entry.name);
                EXPECT_EQ (stateOf (scratchPath() / entry.name), stateOf (entry)) << entry.name;
            }
        }

        std::sort (names.begin(), names.end());
        // Comparing the whole listing catches anything left behind, such as a temporary file
        // beside the output.
        EXPECT_EQ (scratchEntries(), names);
    }

    // The folder is made when the fixture is built, before SetUp, and is removed with its contents
    // after the test, so each case starts in an empty folder.
    const TestSupport::ScratchFolder scratch; // the tool runs in it
};

// Names each case of a table by its `name`.
struct CaseName
{
    template<typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& caseInfo) const
    {
        // googletest needs each name to be unique within the suite and made of letters, digits and
        // underscores, which every name in these tables is.
        return caseInfo.param.name;
    }
};

std::string describe (const ChildProcessRun& run)
{
    // std::to_string of a bool prints 1 or 0.
    return "started " + std::to_string (run.started) + ", finished " + std::to_string (run.finished) +
           ", signal " + std::to_string (run.signal) + "\nstdout:\n" + run.out + "stderr:\n" + run.err;
}

// --------------------------------------------------------------------------------------------------------

struct Refusal
{
    const char* name;
    std::vector<std::string> arguments;
    std::string line;       // the first line on standard error, after "torvane-render: "; {scratch} stands
                            // for the scratch folder's real path
    bool withUsage = false; // the usage follows that line; otherwise the line is all
    // Made before the run; afterwards each must be found exactly as it was made.
    std::vector<Entry> prepared = {};
};

std::vector<std::string> withOutput (std::vector<std::string> arguments)
{
    // Puts --output out.wav first, so a case is refused for its own argument rather than for a
    // missing output: withOutput ({ "--tempo", "0" }) gives --output out.wav --tempo 0.
    arguments.insert (arguments.begin(), { "--output", "out.wav" });
    return arguments;
}

// The accepted ranges as the tool states them, shared by every case for that option.
const std::string tempoRange = "accepted: above 0 up to 1000 BPM";
const std::string rateRange = "accepted: whole numbers from 8000 to 384000 Hz";
const std::string blockRange = "accepted: whole numbers from 1 to 16384 samples";
const std::string regularFile = "a regular file, a new one, or a link to a regular file";

// Every case expects exit code 2, its message on standard error (followed by the usage where
// withUsage is set), nothing on standard output and no change to the prepared entries.
const Refusal refusals[] = {
    { "TempoNegative", withOutput ({ "--tempo", "-10" }), "--tempo: \"-10\" is out of range; " + tempoRange },
    { "TempoZero", withOutput ({ "--tempo", "0" }), "--tempo: \"0\" is out of range; " + tempoRange },
    { "TempoTooFast", withOutput ({ "--tempo", "1001" }),
      "--tempo: \"1001\" is out of range; " + tempoRange },
    { "TempoWord", withOutput ({ "--tempo", "abc" }), "--tempo: \"abc\" is not a number; " + tempoRange },
    { "TempoInfinite", withOutput ({ "--tempo", "inf" }), "--tempo: \"inf\" is not a number; " + tempoRange },
    { "TempoWordAfterEquals", withOutput ({ "--tempo=fast" }),
      "--tempo: \"fast\" is not a number; " + tempoRange },
    { "BlockNegative", withOutput ({ "--block", "-1" }), "--block: \"-1\" is out of range; " + blockRange },
    { "BlockZero", withOutput ({ "--block", "0" }), "--block: \"0\" is out of range; " + blockRange },
    { "BlockHuge", withOutput ({ "--block", "1e9" }), "--block: \"1e9\" is out of range; " + blockRange },
    { "BlockFraction", withOutput ({ "--block", "2.5" }),
      "--block: \"2.5\" is not a whole number; " + blockRange },
    { "RateNegative", withOutput ({ "--rate", "-5" }), "--rate: \"-5\" is out of range; " + rateRange },
    { "RateZero", withOutput ({ "--rate", "0" }), "--rate: \"0\" is out of range; " + rateRange },
    { "RateHuge", withOutput ({ "--rate", "1e12" }), "--rate: \"1e12\" is out of range; " + rateRange },
    { "RateWord", withOutput ({ "--rate", "abc" }), "--rate: \"abc\" is not a number; " + rateRange },
    { "RateFraction", withOutput ({ "--rate", "44100.5" }),
      "--rate: \"44100.5\" is not a whole number; " + rateRange },
    { "SecondsNegative", withOutput ({ "--seconds", "-1" }),
      "--seconds: \"-1\" is out of range; accepted: 0 to 300 s" },
    { "SecondsHuge", withOutput ({ "--seconds", "1e9" }),
      "--seconds: \"1e9\" is out of range; accepted: 0 to 300 s" },
    { "SecondsNan", withOutput ({ "--seconds", "nan" }),
      "--seconds: \"nan\" is not a number; accepted: 0 to 300 s" },
    { "TailNegative", withOutput ({ "--tail", "-2" }),
      "--tail: \"-2\" is out of range; accepted: 0 to 30 s" },
    { "TailHuge", withOutput ({ "--tail", "1e9" }), "--tail: \"1e9\" is out of range; accepted: 0 to 30 s" },
    { "MixWord", withOutput ({ "--mix", "abc" }), "--mix: \"abc\" is not a number; accepted: 0 to 1" },
    { "MixAboveOne", withOutput ({ "--mix", "5" }), "--mix: \"5\" is out of range; accepted: 0 to 1" },
    { "MixOverflowing", withOutput ({ "--mix", "1e999" }),
      "--mix: \"1e999\" is out of range; accepted: 0 to 1" },
    { "MixTrailingJunk", withOutput ({ "--mix", "5abc" }),
      "--mix: \"5abc\" is not a number; accepted: 0 to 1" },
    { "MixHexadecimal", withOutput ({ "--mix", "0x1" }), "--mix: \"0x1\" is not a number; accepted: 0 to 1" },
    { "MixLeadingSpace", withOutput ({ "--mix", " 0.5" }),
      "--mix: \" 0.5\" is not a number; accepted: 0 to 1" },
    { "InputGainHigh", withOutput ({ "--input-gain", "99" }),
      "--input-gain: \"99\" is out of range; accepted: -12 to 12 dB" },
    { "InputGainWithUnit", withOutput ({ "--input-gain", "12dB" }),
      "--input-gain: \"12dB\" is not a number; accepted: -12 to 12 dB" },
    { "OutputGainLow", withOutput ({ "--output-gain", "-21" }),
      "--output-gain: \"-21\" is out of range; accepted: -20 to 20 dB" },
    { "UnknownOption", withOutput ({ "--bogus" }), "--bogus: unknown option", true },
    { "MistypedOption", withOutput ({ "--temp", "120" }), "--temp: unknown option", true },
    { "SingleDashOption", withOutput ({ "-o", "x.wav" }), "-o: unknown option", true },
    { "StrayArgument", withOutput ({ "extra.wav" }),
      "\"extra.wav\": unexpected argument; options start with --", true },
    { "ValueMissingAtTheEnd", withOutput ({ "--tempo" }), "--tempo: no value given; " + tempoRange, true },
    { "ValueMissingBeforeAnOption", withOutput ({ "--tempo", "--mix", "0.5" }),
      "--tempo: no value given; " + tempoRange, true },
    { "ValueEmptyAfterEquals", withOutput ({ "--mix=" }), "--mix: no value given; accepted: 0 to 1", true },
    { "OptionRepeated", withOutput ({ "--tempo", "120", "--tempo", "90" }), "--tempo: given more than once" },
    { "FlagGivenAValue", withOutput ({ "--disengaged=yes" }), "--disengaged: takes no value, given \"yes\"" },
    { "FlagFollowedByAWord", withOutput ({ "--disengaged", "yes" }),
      "\"yes\": unexpected argument; options start with --", true },
    { "OutputNotGiven",
      { "--tempo", "120" },
      "--output: missing; required: a path to the WAV file to write",
      true },
    { "NoArgumentsAtAll", {}, "--output: missing; required: a path to the WAV file to write", true },
    { "OutputValueMissing",
      { "--output" },
      "--output: no value given; accepted: a path to the WAV file to write",
      true },
    { "OutputIsAFolder",
      { "--output", "." },
      "--output: \".\" is a folder; accepted: a path to the WAV file to write" },
    { "OutputInAMissingFolder",
      { "--output", "missing/out.wav" },
      "--output: \"missing/out.wav\" is in a folder that does not exist" },
    { "OutputAPipe",
      { "--output", "fifo.wav" },
      "--output: \"fifo.wav\" is not a regular file; accepted: " + regularFile,
      false,
      { pipeEntry ("fifo.wav") } },
    { "OutputADevice",
      { "--output", "null.wav" },
      "--output: \"null.wav\" is not a regular file; accepted: " + regularFile,
      false,
      { deviceEntry ("null.wav") } },
    { "OutputALinkToAPipe",
      { "--output", "out.wav" },
      "--output: \"out.wav\" is a link to \"{scratch}/sub/fifo.wav\", which is not a regular file; "
      "accepted: " +
          regularFile,
      false,
      { folderEntry ("sub"), pipeEntry ("sub/fifo.wav"), linkEntry ("out.wav", "sub/fifo.wav") } },
    { "OutputALinkToAFolder",
      { "--output", "out.wav" },
      "--output: \"out.wav\" is a link to \"{scratch}/sub\", which is a folder; accepted: a path to the WAV "
      "file to write",
      false,
      { folderEntry ("sub"), linkEntry ("out.wav", "sub") } },
    { "OutputADanglingLink",
      { "--output", "out.wav" },
      "--output: \"out.wav\" is a link that leads to no file; accepted: " + regularFile,
      false,
      { linkEntry ("out.wav", "missing/real.wav") } },
    { "OutputLinksInACircle",
      { "--output", "out.wav" },
      "--output: \"out.wav\" is a link that leads to no file; accepted: " + regularFile,
      false,
      { linkEntry ("out.wav", "other.wav"), linkEntry ("other.wav", "out.wav") } },
    { "InputMissing", withOutput ({ "--input", "missing.wav" }), "--input: \"missing.wav\" does not exist" },
    { "InputIsAFolder", withOutput ({ "--input", "." }),
      "--input: \".\" is a folder; accepted: a path to a WAV or AIFF file" },
    { "RateWithAnInput", withOutput ({ "--input", "in.wav", "--rate", "48000" }),
      "--rate: not used with --input, which renders at the file's own rate" },
    { "SecondsWithAnInput", withOutput ({ "--input", "in.wav", "--seconds", "2" }),
      "--seconds: not used with --input, which renders the whole file" },
};

class RefusedArguments : public RenderCommandLine, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P (RefusedArguments, EndInOneClearLineAndExitCodeTwoWithNothingWritten)
{
    const auto& refusal = GetParam();

    // A case whose entries cannot be made here is skipped before the tool runs.
    if (const auto whyNot = prepare (scratchPath(), refusal.prepared); !whyNot.empty())
        GTEST_SKIP() << whyNot;

    const auto run = renderTool (refusal.arguments);
    // canonical resolves any links in the scratch path itself, to match the real path the case
    // lines expect where {scratch} appears.
    const auto line =
        "torvane-render: " + juce::String (refusal.line)
                                 .replace ("{scratch}", std::filesystem::canonical (scratchPath()).string())
                                 .toStdString();

    // ASSERT stops the test when the run timed out, since its exit code and output would then say
    // nothing.
    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 2) << describe (run);
    EXPECT_EQ (firstLine (run.err), line);

    // With usage, only the usage's first line is looked for after the message. Without it, the
    // message line must be the whole of standard error.
    if (refusal.withUsage)
        EXPECT_NE (run.err.find ("\nusage: torvane-render --output FILE"), std::string::npos) << run.err;
    else
        EXPECT_EQ (run.err, line + "\n");

    EXPECT_EQ (run.out, "");
    // Nothing may appear beyond the prepared entries, out.wav included, and each prepared entry
    // must keep its kind, target, mode and content.
    expectOnly (refusal.prepared);
}

// CaseName turns each entry's name into the last part of the test name, as in
// Table/RefusedArguments.EndInOneClearLineAndExitCodeTwoWithNothingWritten/TempoZero.
INSTANTIATE_TEST_SUITE_P (Table, RefusedArguments, ::testing::ValuesIn (refusals), CaseName());

// --------------------------------------------------------------------------------------------------------

struct Unrenderable
{
    const char* name;
    std::string input;   // the bytes of in.wav
    std::string message; // found in the one line on standard error
};

// Only the presence of each message is checked, not the rest of its line. LongerThanTheToolHolds
// claims one frame more than 300 s at 384000 Hz (300 × 384000 = 115200000) but holds no samples,
// so the file stays small.
const Unrenderable unrenderables[] = {
    { "NotASoundFile", "not a sound file\n", "/in.wav as a WAV or AIFF file" },
    { "RateBelowTheEngines", monoWav (4000, 100, 100),
      "/in.wav: sample rate 4000 Hz; accepted: 8000 to 384000 Hz" },
    { "LongerThanTheToolHolds", monoWav (48000, 115200001, 0),
      "/in.wav: 115200001 frames; accepted: up to 115200000 frames (300 s at 384000 Hz)" },
};

class UnrenderableInputs : public RenderCommandLine, public ::testing::WithParamInterface<Unrenderable>
{
};

TEST_P (UnrenderableInputs, FailWithExitCodeOneAndLeaveTheOutputAsItWas)
{
    // out.wav holds known bytes beforehand, so the test can see that a failed render leaves it
    // untouched.
    const std::string earlier = "an earlier render";
    writeFile (scratch.getChildFile ("in.wav"), GetParam().input);
    writeFile (scratch.getChildFile ("out.wav"), earlier);

    const auto run = renderTool ({ "--input", "in.wav", "--output", "out.wav" });

    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 1) << describe (run);
    // rfind from position 0 checks for the prefix only at the very start.
    EXPECT_EQ (firstLine (run.err).rfind ("torvane-render: ", 0), 0u) << run.err;
    EXPECT_NE (run.err.find (GetParam().message), std::string::npos) << run.err;
    // The only newline is the last character, so standard error is exactly one line.
    EXPECT_EQ (run.err.find ('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ (readFile (scratch.getChildFile ("out.wav")), earlier);
    // No temporary file may be left beside out.wav.
    EXPECT_EQ (scratchEntries(), (std::vector<std::string>{ "in.wav", "out.wav" }));
}

INSTANTIATE_TEST_SUITE_P (Table, UnrenderableInputs, ::testing::ValuesIn (unrenderables), CaseName());

// --------------------------------------------------------------------------------------------------------

struct Render
{
    const char* name;
    std::vector<std::string> arguments; // each names out.wav as the output
    double sampleRate;
    // Expected length is seconds plus tail, both at the rate: ShortDemo gives 0.5 × 44100 + 0.1 ×
    // 44100 = 22050 + 4410.
    juce::int64 frames;
    std::vector<Entry> prepared = {};
    std::string written = "out.wav"; // the file the render is found in: out.wav, or the file it links to
    mode_t mode = 0;                 // the written file's permission bits, where the case sets them
};

// NothingAtAll expects the default 48000 Hz rate and no frames. The link cases expect the render
// in the final target of the link chain, with the links left in place.
const Render renders[] = {
    { "ShortDemo", withOutput ({ "--seconds", "0.5", "--tail", "0.1", "--rate", "44100", "--block", "256" }),
      44100.0, 22050 + 4410 },
    { "EqualsFormAtTheHighEnds",
      { "--output=out.wav", "--seconds=0.25", "--tail=0.05", "--rate=96000", "--block=16384", "--tempo=1000",
        "--mix=1", "--input-gain=12", "--output-gain=20", "--disengaged" },
      96000.0,
      24000 + 4800 },
    { "LowEnds",
      withOutput ({ "--seconds", "0.5", "--tail", "0", "--rate", "8000", "--block", "1", "--tempo", "0.001",
                    "--mix", "0", "--input-gain", "-12", "--output-gain", "-20" }),
      8000.0, 4000 },
    { "NothingAtAll", withOutput ({ "--seconds", "0", "--tail", "0" }), 48000.0, 0 },
    { "ThroughALinkToAFileInAFolder",
      withOutput ({ "--seconds", "0.25", "--tail", "0" }),
      48000.0,
      12000,
      { folderEntry ("music"), fileEntry ("music/real.wav", "an earlier render"),
        linkEntry ("out.wav", "music/real.wav") },
      "music/real.wav" },
    { "ThroughALinkToALink",
      withOutput ({ "--seconds", "0.25", "--tail", "0" }),
      48000.0,
      12000,
      { fileEntry ("real.wav", "an earlier render"), linkEntry ("middle.wav", "real.wav"),
        linkEntry ("out.wav", "middle.wav") },
      "real.wav" },
    { "OverAFileKeepingItsPermissions",
      withOutput ({ "--seconds", "0.25", "--tail", "0" }),
      48000.0,
      12000,
      { fileEntry ("out.wav", "an earlier render", 0664) },
      "out.wav",
      0664 },
};

class Renders : public RenderCommandLine, public ::testing::WithParamInterface<Render>
{
};

TEST_P (Renders, WriteAStereo24BitWavOfTheAskedRateAndLength)
{
    const auto& render = GetParam();
    // A render case fails rather than skips when its entries cannot be made; none of them prepare
    // a device.
    ASSERT_EQ (prepare (scratchPath(), render.prepared), "");

    const auto run = renderTool (render.arguments);

    ASSERT_TRUE (run.finished) << describe (run);
    ASSERT_EQ (run.exitCode, 0) << describe (run);
    // A successful render prints nothing on standard error.
    EXPECT_EQ (run.err, "");
    ASSERT_EQ (run.out.rfind ("rendered ", 0), 0u) << run.out;
    // After the 9 characters of "rendered ", the first line names the written file. equivalent
    // compares the files themselves, so a relative, absolute or resolved path all pass.
    EXPECT_TRUE (std::filesystem::equivalent (firstLine (run.out.substr (9)), scratchPath() / render.written))
        << "the tool names the file it wrote: " << run.out;
    // Every prepared entry except the written file keeps its state, so links that lead to it stay
    // the same links.
    expectOnly (render.prepared, render.written);

    // A mode of 0 means the case sets no expectation for the permission bits.
    if (render.mode != 0)
    {
        EXPECT_EQ (permissionBitsOf (scratchPath() / render.written), render.mode);
    }

    // Read through the written file's own name, whatever links led the tool to it.
    const auto reader = readWav (scratch.getChildFile (render.written));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, GetParam().sampleRate);
    EXPECT_EQ (reader->lengthInSamples, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P (Table, Renders, ::testing::ValuesIn (renders), CaseName());

TEST_F (RenderCommandLine, TheReadmesLineRendersAFileAgainAtItsOwnRateWithTheTailAfterIt)
{
    // 11025 frames at 22050 Hz is half a second of mono input.
    writeFile (scratch.getChildFile ("in.wav"), monoWav (22050, 11025, 11025));
    const auto run =
        renderTool ({ "--input", "in.wav", "--output", "again.wav", "--tempo", "120", "--mix", "0.6" });

    ASSERT_TRUE (run.finished) << describe (run);
    ASSERT_EQ (run.exitCode, 0) << describe (run);

    const auto reader = readWav (scratch.getChildFile ("again.wav"));
    ASSERT_NE (reader, nullptr);
    // The mono input comes out as two channels, like every other render.
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 22050.0);
    EXPECT_EQ (reader->lengthInSamples, 11025 + 2 * 22050); // the default tail is 2 s
}

TEST_F (RenderCommandLine, AnExistingOutputIsReplacedOnlyByACompleteRender)
{
    const std::string earlier = "an earlier render";
    writeFile (scratch.getChildFile ("out.wav"), earlier);

    // --mix 5 is out of range, so the tool refuses before touching out.wav.
    const auto refused = renderTool ({ "--output", "out.wav", "--mix", "5" });
    ASSERT_EQ (refused.exitCode, 2) << describe (refused);
    EXPECT_EQ (readFile (scratch.getChildFile ("out.wav")), earlier);

    // 0.25 s at the default 48000 Hz with no tail is 12000 frames.
    const auto rendered = renderTool ({ "--output", "out.wav", "--seconds", "0.25", "--tail", "0" });
    ASSERT_EQ (rendered.exitCode, 0) << describe (rendered);
    // The earlier file was replaced under its own name, with nothing left beside it.
    EXPECT_EQ (scratchEntries(), std::vector<std::string>{ "out.wav" });

    const auto reader = readWav (scratch.getChildFile ("out.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 12000);
}

TEST_F (RenderCommandLine, AFailedWriteLeavesTheOutputAsItWasAndNoTemporaryFile)
{
    const std::string earlier = "an earlier render";
    writeFile (scratch.getChildFile ("out.wav"), earlier);

    // A file size limit (64 blocks of 512 or 1024 bytes) far below the 144 kB render makes its write fail
    // part way; with SIGXFSZ ignored the write returns an error rather than ending the process.
    const auto run =
        runInScratch ("/bin/sh", { "-c", "ulimit -f 64 && trap '' XFSZ && exec \"$0\" \"$@\"", TQ_RENDER_TOOL,
                                   "--output", "out.wav", "--seconds", "0.5", "--tail", "0" });

    // With sh -c, the word after the script becomes $0 and the rest become $@. exec therefore
    // replaces the shell with the tool, which inherits the size limit and the ignored XFSZ. The
    // render needs 0.5 × 48000 frames × 6 bytes = 144000 bytes.
    ASSERT_TRUE (run.finished) << describe (run);
    // Exit code 1, as for an unrenderable input: the arguments were accepted and only the write
    // failed.
    EXPECT_EQ (run.exitCode, 1) << describe (run);
    EXPECT_EQ (firstLine (run.err).rfind ("torvane-render: cannot write ", 0), 0u) << run.err;
    EXPECT_EQ (run.out, "");
    EXPECT_EQ (readFile (scratch.getChildFile ("out.wav")), earlier);
    // The partly written data must not be left anywhere in the folder.
    EXPECT_EQ (scratchEntries(), std::vector<std::string>{ "out.wav" });
}

TEST_F (RenderCommandLine, HelpListsEveryOptionWithWhatItAccepts)
{
    const auto run = renderTool ({ "--help" });

    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");
    // --help writes no file of any kind.
    EXPECT_EQ (scratchEntries(), std::vector<std::string>());

    // Each option is paired with text that must appear on that option's own help line.
    const std::pair<const char*, const char*> options[] = {
        { "--output FILE", "the WAV file to write" },
        { "--input FILE", "8000 to 384000 Hz, up to 115200000 frames" },
        { "--tempo BPM", "above 0 up to 1000 BPM (default 120)" },
        { "--mix N", "0 to 1 (default 0.6)" },
        { "--input-gain DB", "-12 to 12 dB (default 0)" },
        { "--output-gain DB", "-20 to 20 dB (default 0)" },
        { "--rate HZ", "whole numbers from 8000 to 384000 Hz (default 48000)" },
        { "--block N", "whole numbers from 1 to 16384 samples (default 512)" },
        { "--seconds S", "0 to 300 s (default 8)" },
        { "--tail S", "0 to 30 s (default 2)" },
        { "--disengaged", "Engage switch off" },
    };

    for (const auto& [option, accepted] : options)
    {
        // The search is anchored at the start of a line with two spaces and ends with a space, so
        // a mention of the option inside another line's text is not taken for its entry.
        const auto at = run.out.find ("\n  " + std::string (option) + " ");
        ASSERT_NE (at, std::string::npos) << option << " is not listed:\n" << run.out;
        // The accepted text must be on the same line as the option: at + 1 skips the newline, and
        // firstLine cuts at the next one.
        EXPECT_NE (firstLine (run.out.substr (at + 1)).find (accepted), std::string::npos) << option;
    }
}
} // namespace
