#include "tests/support/ChildProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>

// The render tool run as a user runs it, in a scratch folder of its own: what it refuses and prints then,
// that a refusal or a failure writes nothing and keeps an existing output, and what a render writes.

namespace
{
std::string firstLine (const std::string& text)
{
    return text.substr (0, text.find ('\n'));
}

std::string readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.toString().toStdString();
}

void writeFile (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
}

// A 16-bit mono WAV file whose header tells of `frames` frames, of which the first `written` follow it.
std::string monoWav (std::uint32_t sampleRate, std::uint32_t frames, std::uint32_t written)
{
    std::string bytes;
    const auto add = [&bytes] (std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes += (char) ((value >> (8 * i)) & 0xff);
    };

    bytes += "RIFF";
    add (36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    add (16, 4);
    add (1, 2); // integer samples
    add (1, 2); // one channel
    add (sampleRate, 4);
    add (2 * sampleRate, 4);
    add (2, 2);
    add (16, 2);
    bytes += "data";
    add (2 * frames, 4);

    for (std::uint32_t i = 0; i < written; ++i)
        add ((i * 97) & 0x3fff, 2);

    return bytes;
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

class RenderCommandLine : public ::testing::Test
{
protected:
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

    // Every name in the scratch folder, hidden ones too, in order.
    std::vector<std::string> scratchEntries() const
    {
        std::vector<std::string> names;

        for (const auto& entry :
             std::filesystem::directory_iterator (scratch.get().getFullPathName().toStdString()))
            names.push_back (entry.path().filename().string());

        std::sort (names.begin(), names.end());
        return names;
    }

    const TestSupport::ScratchFolder scratch; // the tool runs in it
};

// Names each case of a table by its `name`.
struct CaseName
{
    template<typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& caseInfo) const
    {
        return caseInfo.param.name;
    }
};

std::string describe (const ChildProcessRun& run)
{
    return "started " + std::to_string (run.started) + ", finished " + std::to_string (run.finished) +
           ", signal " + std::to_string (run.signal) + "\nstdout:\n" + run.out + "stderr:\n" + run.err;
}

// --------------------------------------------------------------------------------------------------------

struct Refusal
{
    const char* name;
    std::vector<std::string> arguments;
    std::string line;       // the first line on standard error, after "torvane-render: "
    bool withUsage = false; // the usage follows that line; otherwise the line is all
};

std::vector<std::string> withOutput (std::vector<std::string> arguments)
{
    arguments.insert (arguments.begin(), { "--output", "out.wav" });
    return arguments;
}

const std::string tempoRange = "accepted: above 0 up to 1000 BPM";
const std::string rateRange = "accepted: whole numbers from 8000 to 384000 Hz";
const std::string blockRange = "accepted: whole numbers from 1 to 16384 samples";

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
    const auto run = renderTool (refusal.arguments);

    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 2) << describe (run);
    EXPECT_EQ (firstLine (run.err), "torvane-render: " + refusal.line);

    if (refusal.withUsage)
        EXPECT_NE (run.err.find ("\nusage: torvane-render --output FILE"), std::string::npos) << run.err;
    else
        EXPECT_EQ (run.err, "torvane-render: " + refusal.line + "\n");

    EXPECT_EQ (run.out, "");
    EXPECT_EQ (scratchEntries(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P (Table, RefusedArguments, ::testing::ValuesIn (refusals), CaseName());

// --------------------------------------------------------------------------------------------------------

struct Unrenderable
{
    const char* name;
    std::string input;   // the bytes of in.wav
    std::string message; // found in the one line on standard error
};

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
    const std::string earlier = "an earlier render";
    writeFile (scratch.getChildFile ("in.wav"), GetParam().input);
    writeFile (scratch.getChildFile ("out.wav"), earlier);

    const auto run = renderTool ({ "--input", "in.wav", "--output", "out.wav" });

    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 1) << describe (run);
    EXPECT_EQ (firstLine (run.err).rfind ("torvane-render: ", 0), 0u) << run.err;
    EXPECT_NE (run.err.find (GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ (run.err.find ('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ (readFile (scratch.getChildFile ("out.wav")), earlier);
    EXPECT_EQ (scratchEntries(), (std::vector<std::string>{ "in.wav", "out.wav" }));
}

INSTANTIATE_TEST_SUITE_P (Table, UnrenderableInputs, ::testing::ValuesIn (unrenderables), CaseName());

// --------------------------------------------------------------------------------------------------------

struct Render
{
    const char* name;
    std::vector<std::string> arguments; // each writes out.wav
    double sampleRate;
    juce::int64 frames;
};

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
};

class Renders : public RenderCommandLine, public ::testing::WithParamInterface<Render>
{
};

TEST_P (Renders, WriteAStereo24BitWavOfTheAskedRateAndLength)
{
    const auto run = renderTool (GetParam().arguments);

    ASSERT_TRUE (run.finished) << describe (run);
    ASSERT_EQ (run.exitCode, 0) << describe (run);
    EXPECT_EQ (run.err, "");
    EXPECT_EQ (run.out.rfind ("rendered ", 0), 0u) << run.out;
    EXPECT_EQ (scratchEntries(), std::vector<std::string>{ "out.wav" });

    const auto reader = readWav (scratch.getChildFile ("out.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, GetParam().sampleRate);
    EXPECT_EQ (reader->lengthInSamples, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P (Table, Renders, ::testing::ValuesIn (renders), CaseName());

TEST_F (RenderCommandLine, TheReadmesLineRendersAFileAgainAtItsOwnRateWithTheTailAfterIt)
{
    writeFile (scratch.getChildFile ("in.wav"), monoWav (22050, 11025, 11025));
    const auto run =
        renderTool ({ "--input", "in.wav", "--output", "again.wav", "--tempo", "120", "--mix", "0.6" });

    ASSERT_TRUE (run.finished) << describe (run);
    ASSERT_EQ (run.exitCode, 0) << describe (run);

    const auto reader = readWav (scratch.getChildFile ("again.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 22050.0);
    EXPECT_EQ (reader->lengthInSamples, 11025 + 2 * 22050); // the default tail is 2 s
}

TEST_F (RenderCommandLine, AnExistingOutputIsReplacedOnlyByACompleteRender)
{
    const std::string earlier = "an earlier render";
    writeFile (scratch.getChildFile ("out.wav"), earlier);

    const auto refused = renderTool ({ "--output", "out.wav", "--mix", "5" });
    ASSERT_EQ (refused.exitCode, 2) << describe (refused);
    EXPECT_EQ (readFile (scratch.getChildFile ("out.wav")), earlier);

    const auto rendered = renderTool ({ "--output", "out.wav", "--seconds", "0.25", "--tail", "0" });
    ASSERT_EQ (rendered.exitCode, 0) << describe (rendered);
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

    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 1) << describe (run);
    EXPECT_EQ (firstLine (run.err).rfind ("torvane-render: cannot write ", 0), 0u) << run.err;
    EXPECT_EQ (run.out, "");
    EXPECT_EQ (readFile (scratch.getChildFile ("out.wav")), earlier);
    EXPECT_EQ (scratchEntries(), std::vector<std::string>{ "out.wav" });
}

TEST_F (RenderCommandLine, HelpListsEveryOptionWithWhatItAccepts)
{
    const auto run = renderTool ({ "--help" });

    ASSERT_TRUE (run.finished) << describe (run);
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");
    EXPECT_EQ (scratchEntries(), std::vector<std::string>());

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
        const auto at = run.out.find ("\n  " + std::string (option) + " ");
        ASSERT_NE (at, std::string::npos) << option << " is not listed:\n" << run.out;
        EXPECT_NE (firstLine (run.out.substr (at + 1)).find (accepted), std::string::npos) << option;
    }
}
} // namespace
