/*
 * Loads the built plug-in bundle through HostKit and runs it as a host would, with a fresh
 * instance for each case from loadPrepared, while the render tool tests call HostKit::render and
 * inspect what it leaves on disk. Each audio check reads back exact samples or simple bounds: the
 * first non-zero sample after a reversed impulse, bit equality after the bypass ramp, finiteness
 * and peak level, and the length and levels of the rendered file.
 */
#include "engine/FloatCompare.h"
#include "tests/support/ScratchFolder.h"
#include "tools/hostkit/PluginHost.h"
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

// The block path as a host drives it through the built bundle: tempo from the host's play head, the
// wrapper's bypass, many rates and block sizes, and the render tool.

namespace
{
// Uses EXPECT rather than ASSERT because a fatal gtest assertion cannot be used in a function that
// returns a value; callers ASSERT on the returned pointer, which is null when loading fails.
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = HostKit::load (HostKit::builtBundle(), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;

    if (plugin != nullptr)
        plugin->prepareToPlay (sampleRate, blockSize);

    return plugin;
}

// Returns the index of the first sample in channel 0, from from on, that is not exactly zero, or
// -1 if the rest is silent; only channel 0 is searched.
int firstNonZeroAfter (const juce::AudioBuffer<float>& audio, int from)
{
    for (int i = from; i < audio.getNumSamples(); ++i)
        if (!FloatCompare::exactlyEqual (audio.getSample (0, i), 0.0f))
            return i;

    return -1;
}
} // namespace

TEST (HostBlockPath, TheHostTempoSetsTheSegmentLength)
{
    // An impulse at the first frame comes back reversed once the first segment (a quarter beat at a low
    // mix) has been recorded and played back to its start: at frame 2 x segment length - 1.
    struct Case
    {
        double bpm;
        int segment;
    };

    // A Reverse value of 0.15 is below 0.2, so a segment is a quarter beat: 48000 × 60 / 120 ×
    // 0.25 = 6000 frames, 8000 at 90 BPM and 2400 at 300 BPM.
    for (const auto& c : { Case{ 120.0, 6000 }, Case{ 90.0, 8000 }, Case{ 300.0, 2400 } })
    {
        auto plugin = loadPrepared (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (HostKit::setParameterByName (*plugin, "Reverse", 0.15f));
        plugin->prepareToPlay (48000.0, 512);

        // Three segments leave room past the expected 2 × segment − 1, and the search starts at 1
        // to skip the impulse's own frame.
        juce::AudioBuffer<float> audio (2, 3 * c.segment);
        audio.clear();
        audio.setSample (0, 0, 1.0f);
        audio.setSample (1, 0, 1.0f);
        HostKit::processThrough (*plugin, audio, 512, c.bpm);

        EXPECT_EQ (firstNonZeroAfter (audio, 1), 2 * c.segment - 1) << c.bpm << " BPM";
    }
}

TEST (HostBlockPath, TheWrappersBypassReturnsTheDryInput)
{
    auto plugin = loadPrepared (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    // The bypass parameter comes from the plug-in wrapper and may be absent, so the test stops
    // there.
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // Full reverse and +12 dB output would change every sample if the bypass let any processing
    // through.
    HostKit::setParameterByName (*plugin, "Reverse", 1.0f);
    HostKit::setParameterByName (*plugin, "Output Level", 12.0f);
    bypass->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> input (2, 24000);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    auto audio = input;
    HostKit::processThrough (*plugin, audio, 256, 120.0);

    // From sample 720 on (15 ms at 48 kHz, the engage ramp) the output must equal the input
    // exactly.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 720; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (ch, i), input.getSample (ch, i)) << ch << ":" << i;
}

TEST (HostBlockPath, RatesAndBlockSizesGiveFiniteOutput)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int blockSize : { 32, 64, 256, 1024, 4096 })
        {
            auto plugin = loadPrepared (rate, blockSize);
            ASSERT_NE (plugin, nullptr);
            HostKit::setParameterByName (*plugin, "Reverse", 0.8f);

            auto audio = HostKit::demoPhrase (rate, 128.0, 1.5);
            HostKit::processThrough (*plugin, audio, blockSize, 128.0);

            float peak = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << rate << "/" << blockSize;
                    peak = juce::jmax (peak, std::abs (audio.getSample (ch, i)));
                }

            // A peak above 0.01 shows audio came through, and the limit of 4 bounds the level at a
            // high mix with feedback.
            EXPECT_GT (peak, 0.01f) << rate << "/" << blockSize;
            EXPECT_LT (peak, 4.0f) << rate << "/" << blockSize;
        }
    }
}

TEST (RenderTool, WritesAWavFileOfInputPlusTail)
{
    const TestSupport::ScratchFolder scratch;
    ASSERT_TRUE (scratch.isValid());
    const auto output = scratch.getChildFile ("rendered.wav");
    HostKit::RenderOptions options;
    options.output = output;
    options.seconds = 1.0;
    options.tailSeconds = 0.5;

    // render returns an empty string on success and an error message otherwise.
    ASSERT_EQ (HostKit::render (options), juce::String());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    // One second of input plus half a second of tail at 48 kHz is 72000 frames.
    EXPECT_EQ (reader->lengthInSamples, 72000);

    juce::Range<float> levels[2];
    reader->readMaxLevels (0, reader->lengthInSamples, levels, 2);
    EXPECT_GT (levels[0].getEnd(), 0.01f);
    EXPECT_GT (levels[1].getEnd(), 0.01f);
}

TEST (RenderTool, ReportsAnUnreadableInput)
{
    HostKit::RenderOptions options;
    options.input = juce::File ("/nonexistent/input.wav");
    const TestSupport::ScratchFolder scratch;
    options.output = scratch.getChildFile ("never-written.wav");

    // A missing input gives an error naming the read failure and leaves no output file.
    EXPECT_TRUE (HostKit::render (options).contains ("cannot read"));
    EXPECT_FALSE (options.output.exists());
}

// The command line refuses such an output before rendering; render checks again just before it replaces
// anything, for other callers and for a pipe made there while the render ran.
TEST (RenderTool, NeverReplacesAPipe)
{
    const TestSupport::ScratchFolder scratch;
    ASSERT_TRUE (scratch.isValid());
    HostKit::RenderOptions options;
    options.output = scratch.getChildFile ("fifo.wav");
    options.seconds = 0.25;
    // mkfifo puts a named pipe at the output path before rendering.
    ASSERT_EQ (::mkfifo (options.output.getFullPathName().toRawUTF8(), 0644), 0);

    EXPECT_TRUE (HostKit::render (options).startsWith ("cannot write " + options.output.getFullPathName()));

    // symlink_status inspects the path itself, so a FIFO here means the pipe was not replaced.
    EXPECT_TRUE (std::filesystem::is_fifo (
        std::filesystem::symlink_status (options.output.getFullPathName().toStdString())));
    // The pipe is the only entry, so no temporary file was left behind.
    EXPECT_EQ (scratch.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
