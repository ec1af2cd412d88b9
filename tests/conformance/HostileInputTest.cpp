#include "engine/FloatCompare.h"
#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Input that hosts do deliver: non-finite samples from a broken plug-in upstream, denormal tails, and
// full-scale square waves, through the built bundle.

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float denormal = 1.0e-40f;

struct Settings
{
    float mix;
    float inputGain;  // normalised
    float outputGain; // normalised
    float engaged;
};

// Off, light, full strength; the last with every gain at its maximum.
const Settings settingsToTry[] = { { 0.0f, 0.5f, 0.5f, 1.0f },
                                   { 0.4f, 0.5f, 0.5f, 1.0f },
                                   { 1.0f, 0.5f, 0.5f, 1.0f },
                                   { 1.0f, 1.0f, 1.0f, 1.0f },
                                   { 0.8f, 1.0f, 1.0f, 0.0f } };

std::unique_ptr<juce::AudioPluginInstance> pluginWith (const Settings& settings, int blockSize = 256)
{
    auto plugin = Conformance::loadUnprepared();

    if (plugin != nullptr)
    {
        Conformance::setNormalised (*plugin, "Reverse", settings.mix);
        Conformance::setNormalised (*plugin, "Input Level", settings.inputGain);
        Conformance::setNormalised (*plugin, "Output Level", settings.outputGain);
        Conformance::setNormalised (*plugin, "Engage", settings.engaged);
        plugin->prepareToPlay (48000.0, blockSize);
    }

    return plugin;
}

juce::String describe (const Settings& s)
{
    return "mix " + juce::String (s.mix) + ", gains " + juce::String (s.inputGain) + "/" +
           juce::String (s.outputGain) + ", engaged " + juce::String (s.engaged);
}

// Noise with a stretch of the given value on both channels, or on the right channel alone.
juce::AudioBuffer<float> noiseWithStretchOf (float value, bool rightOnly)
{
    auto audio = Conformance::noise (2, 60000, 0.3f, 5);

    for (int i = 12000; i < 12000 + 3000; ++i)
    {
        audio.setSample (1, i, value);

        if (!rightOnly)
            audio.setSample (0, i, value);
    }

    // Single samples scattered through the rest, as a glitching source upstream gives them.
    for (int i = 20000; i < 60000; i += 997)
        audio.setSample (i % 2, i, value);

    return audio;
}
} // namespace

TEST (HostileInput, NonFiniteSamplesAreHeardAsSilence)
{
    // Whatever the settings, a NaN or infinite input sample counts as 0: the output is exactly what the
    // same input with zeros in those places gives, so nothing non-finite leaves the plug-in and nothing
    // of it lingers in the effect's memory.
    for (const auto& settings : settingsToTry)
    {
        for (bool rightOnly : { false, true })
        {
            auto expected = noiseWithStretchOf (0.0f, rightOnly);
            auto reference = pluginWith (settings);
            ASSERT_NE (reference, nullptr);
            Conformance::processInBlocks (*reference, expected, { 256 });

            for (float value : { notANumber, inf, -inf })
            {
                auto audio = noiseWithStretchOf (value, rightOnly);
                auto plugin = pluginWith (settings);
                ASSERT_NE (plugin, nullptr);
                Conformance::processInBlocks (*plugin, audio, { 256 });

                const auto scan = Conformance::scan (audio);
                EXPECT_TRUE (scan.allFinite)
                    << value << ", " << describe (settings) << ": channel " << scan.firstNonFiniteChannel
                    << ", sample " << scan.firstNonFiniteSample;
                EXPECT_EQ (Conformance::firstDifference (audio, expected), -1)
                    << value << ", " << describe (settings) << (rightOnly ? ", right only" : "");
            }
        }
    }
}

TEST (HostileInput, DenormalAndFullScaleInputStaysFiniteAndBounded)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> input;
        float limitAtUnityGains;
    };

    Case cases[] = {
        { "denormals", Conformance::squareWave (2, 48000, 100, denormal), 1.0e-6f },
        { "full-scale square, 240 Hz", Conformance::squareWave (2, 48000, 100), 2.0f },
        { "full-scale square, 12 kHz", Conformance::squareWave (2, 48000, 2), 2.0f },
        { "full-scale square at Nyquist", Conformance::squareWave (2, 48000, 1), 2.0f },
        { "full-scale DC", Conformance::squareWave (2, 48000, 1 << 30), 2.0f },
    };

    for (const auto& settings : settingsToTry)
    {
        const bool unityGains = FloatCompare::exactlyEqual (settings.inputGain, 0.5f) &&
                                FloatCompare::exactlyEqual (settings.outputGain, 0.5f);

        for (const auto& c : cases)
        {
            auto audio = c.input;
            auto plugin = pluginWith (settings);
            ASSERT_NE (plugin, nullptr);
            Conformance::processInBlocks (*plugin, audio, { 256 });

            const auto scan = Conformance::scan (audio);
            EXPECT_TRUE (scan.allFinite) << c.name << ", " << describe (settings);
            EXPECT_LT (scan.peak, unityGains ? c.limitAtUnityGains : Conformance::runawayLimit)
                << c.name << ", " << describe (settings);
        }
    }
}

TEST (HostileInput, ADenormalFadeIsFlushedAndTheHostsModeKept)
{
    // A long fade to silence takes the input, and with it the effect's filters, diffusers and feedback,
    // into the denormal range, where unflushed arithmetic is many times slower. The plug-in flushes
    // denormals to zero while it processes, so no result of its arithmetic is ever a denormal: every
    // output sample is 0 or a normal number, all through a fade from -60 dBFS down past the smallest
    // denormal (slowly enough for the feedback, light at this mix, to follow). What this saves in time is
    // measured by the benchmark's denormal-tail case. The host's own floating-point mode, here with
    // denormals kept, is what it finds again after every block.
    constexpr int blockSize = 512;
    constexpr int fadeBlocks = 1920;

    auto plugin = pluginWith ({ 0.3f, 0.5f, 0.5f, 1.0f }, blockSize);
    ASSERT_NE (plugin, nullptr);
    Conformance::TempoPlayHead playHead;
    plugin->setPlayHead (&playHead);
    juce::MidiBuffer midi;

    const auto source = Conformance::noise (2, blockSize, 0.5f, 9);
    juce::AudioBuffer<float> block (2, blockSize);
    int denormalOutputs = 0;
    int blocksWithDenormalInput = 0;

    for (int b = 0; b < fadeBlocks; ++b)
    {
        // 10^-3 at the start, 10^-38 (the bottom of the normal range) after 1500 blocks, 10^-45 at the end.
        const double exponent = b < 1500 ? -3.0 - 35.0 * b / 1500 : -38.0 - 7.0 * (b - 1500) / 420;
        const auto level = std::pow (10.0, exponent);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, (float) (level * source.getSample (ch, i)));

        if (std::fpclassify (block.getSample (0, 0)) == FP_SUBNORMAL)
            ++blocksWithDenormalInput;

        ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
        plugin->processBlock (block, midi);
        ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled()) << "block " << b;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (std::fpclassify (block.getSample (ch, i)) == FP_SUBNORMAL)
                    ++denormalOutputs;

        ASSERT_TRUE (Conformance::scan (block).allFinite) << "block " << b;
    }

    plugin->setPlayHead (nullptr);
    EXPECT_GT (blocksWithDenormalInput, 300); // the fade did reach the denormal range
    EXPECT_EQ (denormalOutputs, 0);
}
