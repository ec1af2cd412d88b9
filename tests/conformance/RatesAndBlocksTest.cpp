#include "engine/FloatCompare.h"
#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Sample rates and block sizes as hosts hand them out, sensible or not, through the built bundle.

namespace
{
using Conformance::hostTempo;

// The first sample after the start that is not zero: an impulse at frame 0 comes back reversed at
// 2 x segment - 1, and a segment is a quarter beat at the rate the engine runs at.
int firstNonZeroAfterStart (const juce::AudioBuffer<float>& audio)
{
    for (int i = 1; i < audio.getNumSamples(); ++i)
        if (!FloatCompare::exactlyEqual (audio.getSample (0, i), 0.0f))
            return i;

    return -1;
}

int quarterBeatAt (double rate)
{
    return (int) std::llround (rate * 60.0 / hostTempo * 0.25);
}

// An impulse through a freshly prepared instance at a low mix (so the first segment is a quarter beat);
// returns where the reversed impulse comes back.
int impulseReturn (double preparedRate, int segmentFrames)
{
    auto plugin = Conformance::loadUnprepared();

    if (plugin == nullptr)
        return -2;

    Conformance::setNormalised (*plugin, "Reverse", 0.15f);
    plugin->prepareToPlay (preparedRate, 512);

    juce::AudioBuffer<float> audio (2, 3 * segmentFrames);
    audio.clear();
    audio.setSample (0, 0, 1.0f);
    audio.setSample (1, 0, 1.0f);
    Conformance::processInBlocks (*plugin, audio, { 512 });

    const auto scan = Conformance::scan (audio);
    EXPECT_TRUE (scan.allFinite) << preparedRate;
    EXPECT_LT (scan.peak, 2.0f) << preparedRate;
    return firstNonZeroAfterStart (audio);
}

// Demo-like material: noise with a loud burst, long enough to pass several segment switches.
juce::AudioBuffer<float> material (int samples)
{
    auto audio = Conformance::noise (2, samples, 0.25f, 11);

    for (int ch = 0; ch < 2; ++ch)
        audio.applyGain (ch, samples / 4, samples / 8, 3.0f);

    return audio;
}

juce::AudioBuffer<float> processedWith (const std::vector<int>& preparedAndBlockSizes, int maxBlock,
                                        const juce::AudioBuffer<float>& input)
{
    auto plugin = Conformance::loadUnprepared();
    auto audio = input;

    if (plugin == nullptr)
        return audio;

    Conformance::setNormalised (*plugin, "Reverse", 0.8f);
    plugin->prepareToPlay (48000.0, maxBlock);
    Conformance::processInBlocks (*plugin, audio, preparedAndBlockSizes);
    return audio;
}
} // namespace

TEST (HostRates, EveryRateFrom8kTo384kRunsAtThatRate)
{
    for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 64000.0, 88200.0,
                         96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
    {
        const int segment = quarterBeatAt (rate);
        EXPECT_EQ (impulseReturn (rate, segment), 2 * segment - 1) << rate << " Hz";
    }
}

TEST (HostRates, AbsurdRatesFallBackToAUsableRate)
{
    // A rate that is not finite counts as 48 kHz; anything else is held to 8 kHz .. 384 kHz.
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double handedOver;
        double runsAt;
    };

    for (const auto& c :
         { Case{ std::numeric_limits<double>::quiet_NaN(), 48000.0 }, Case{ inf, 48000.0 },
           Case{ -inf, 48000.0 }, Case{ 0.0, 8000.0 }, Case{ -44100.0, 8000.0 }, Case{ 1.0, 8000.0 },
           Case{ 4.9e-324, 8000.0 }, Case{ 1.0e9, 384000.0 }, Case{ 1.0e300, 384000.0 } })
    {
        const int segment = quarterBeatAt (c.runsAt);
        EXPECT_EQ (impulseReturn (c.handedOver, segment), 2 * segment - 1) << c.handedOver;
    }
}

TEST (HostBlocks, AnyBlockSizeGivesTheSameOutput)
{
    // The engine and every ramp run frame by frame: how the host slices the stream never shows, from
    // single frames to the largest blocks, regular or not, empty blocks included.
    const auto input = material (48000);
    const auto reference = processedWith ({ 512 }, 512, input);
    ASSERT_TRUE (Conformance::scan (reference).allFinite);

    struct Case
    {
        int maxBlock;
        std::vector<int> blocks;
    };

    for (const auto& c :
         { Case{ 1, { 1 } }, Case{ 2, { 2 } }, Case{ 3, { 3 } }, Case{ 64, { 64 } }, Case{ 441, { 441 } },
           Case{ 4096, { 4096 } }, Case{ 8192, { 8192 } }, Case{ 1000, { 1000, 0, 7, 1, 0, 999, 333, 64 } },
           Case{ 8192, { 8192, 1, 0, 8191, 2, 4000 } } })
    {
        const auto output = processedWith (c.blocks, c.maxBlock, input);
        EXPECT_EQ (Conformance::firstDifference (output, reference), -1) << "max block " << c.maxBlock;
    }
}

TEST (HostBlocks, EmptyBlocksLeaveEverythingAsItWas)
{
    auto plugin = Conformance::loadPrepared (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> empty (2, 0);

    for (int i = 0; i < 100; ++i)
        plugin->processBlock (empty, midi);

    auto audio = material (4800);
    Conformance::processInBlocks (*plugin, audio, { 256 });

    auto fresh = Conformance::loadPrepared (48000.0, 256);
    ASSERT_NE (fresh, nullptr);
    auto expected = material (4800);
    Conformance::processInBlocks (*fresh, expected, { 256 });
    EXPECT_EQ (Conformance::firstDifference (audio, expected), -1);
}

TEST (HostLifecycle, PreparingAgainMidStreamStartsAfresh)
{
    // A host that changes the rate or block size prepares again between two blocks; so does one that
    // releases the plug-in and takes it up again. What follows is what a fresh instance would give.
    const auto earlier = material (30000);
    const auto later = material (36000);

    struct Case
    {
        double rate;
        int block;
        bool releaseFirst;
    };

    for (const auto& c : { Case{ 96000.0, 128, false }, Case{ 44100.0, 8192, false },
                           Case{ 48000.0, 512, true }, Case{ 8000.0, 1, true } })
    {
        auto plugin = Conformance::loadPrepared (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        Conformance::setNormalised (*plugin, "Reverse", 0.7f);
        auto audio = earlier;
        Conformance::processInBlocks (*plugin, audio, { 512 });

        if (c.releaseFirst)
            plugin->releaseResources();

        plugin->prepareToPlay (c.rate, c.block);
        audio = later;
        Conformance::processInBlocks (*plugin, audio, { c.block });

        auto fresh = Conformance::loadUnprepared();
        ASSERT_NE (fresh, nullptr);
        Conformance::setNormalised (*fresh, "Reverse", 0.7f);
        fresh->prepareToPlay (c.rate, c.block);
        auto expected = later;
        Conformance::processInBlocks (*fresh, expected, { c.block });

        EXPECT_EQ (Conformance::firstDifference (audio, expected), -1) << c.rate << " Hz, " << c.block;
    }
}
