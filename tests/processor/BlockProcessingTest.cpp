/*
 * Runs EqAudioProcessor in process with the ProcessorHarness helpers. Each test sets parameters,
 * prepares at 48 kHz, feeds noise or constant signals through processInBlocks and compares the
 * result with expectBitIdentical or within tolerances. Results depend on whether setParameter
 * comes before or after prepareToPlay: a change after prepare ramps, while a value set before it
 * is already in place at the first block. The reverse path is checked against a ReverseEngine
 * driven frame by frame, and meters, tempo and the handling of bad input are read back through the
 * processor's public members.
 */
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The block path: gains, engage crossfade, chunking, channel handling, tempo and the level meters.

using namespace TestSupport;

namespace
{
// 48 kHz throughout, so the engage ramp of 0.015 s is 720 samples and a gain ramp of 0.2 s is
// 9600.
constexpr double rate = 48000.0;

class BlockProcessing : public ::testing::Test
{
protected:
    void prepare (int maximumBlock = 512) { processor.prepareToPlay (rate, maximumBlock); }

    EqAudioProcessor processor;
};

// Compares samples exactly from fromSample on, against the same channel of expected unless
// expectedChannel is set. An ASSERT inside this helper returns from the helper at the first
// mismatch, not from the test, and gtest still records the failure.
void expectBitIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected,
                         int channel, int fromSample = 0, int expectedChannel = -1)
{
    const int source = expectedChannel < 0 ? channel : expectedChannel;

    for (int i = fromSample; i < actual.getNumSamples(); ++i)
        ASSERT_EQ (actual.getSample (channel, i), expected.getSample (source, i))
            << "channel " << channel << " sample " << i;
}
} // namespace

// At mix 0 and 0 dB gains the output must match the input bit for bit across 48000 samples.
TEST_F (BlockProcessing, MixZeroAtUnityGainsLeavesTheInputExactlyUnchanged)
{
    prepare();
    const auto input = noise (2, 48000);
    auto audio = input;

    processInBlocks (processor, audio, 512);

    expectBitIdentical (audio, input, 0);
    expectBitIdentical (audio, input, 1);
}

TEST_F (BlockProcessing, DisengagedOrBypassedOutputEqualsTheInputAfterTheEngageRamp)
{
    struct Case
    {
        const char* name;
        bool disengage;
        bool hostBypass;
    };

    // Disengaging and host bypass must reach the same dry output once the engage ramp has run.
    for (const auto& c : { Case{ "engaged off", true, false }, Case{ "host bypass", false, true } })
    {
        SCOPED_TRACE (c.name);
        EqAudioProcessor p;
        setParameter (p, "reverse mix", 0.8f);
        setParameter (p, "input gain", 9.0f);
        setParameter (p, "output gain", -7.0f);
        p.prepareToPlay (rate, 256);

        if (c.disengage)
            setParameter (p, "engaged", 0.0f);

        const auto input = noise (2, 24000);
        auto audio = input;
        processInBlocks (p, audio, 256, c.hostBypass);

        const int ramp = (int) std::floor (0.015 * rate); // 720 samples
        // Just before the ramp ends the output still differs, which shows the ramp was running;
        // from sample 720 on it is exact, and the meters must still show signal.
        EXPECT_NE (audio.getSample (0, ramp - 2), input.getSample (0, ramp - 2));
        expectBitIdentical (audio, input, 0, ramp);
        expectBitIdentical (audio, input, 1, ramp);
        EXPECT_GT (p.getInputLevelDb(), -100.0f);
        EXPECT_GT (p.getOutputLevelDb(), -100.0f);
    }
}

TEST_F (BlockProcessing, AGainChangeRampsLinearlyOverTwoTenthsOfASecond)
{
    prepare();
    setParameter (processor, "output gain", 6.0f);
    // +6 dB is a gain of about 1.995, and the constant 0.5 input makes the gain readable as output
    // / 0.5.
    const float target = juce::Decibels::decibelsToGain (6.0f);

    juce::AudioBuffer<float> audio (2, 12000);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, audio.getNumSamples());

    processInBlocks (processor, audio, 512);

    const int ramp = (int) std::floor (0.2 * rate); // 9600 samples
    // The smoother adds its step once per sample, so single-precision drift of a few steps is allowed.
    for (int i : { 0, ramp / 4, ramp / 2, ramp - 2 })
        EXPECT_NEAR (audio.getSample (0, i) / 0.5f, 1.0f + (target - 1.0f) * (float) (i + 1) / (float) ramp,
                     1.0e-3f)
            << i;

    EXPECT_FLOAT_EQ (audio.getSample (0, ramp - 1), 0.5f * target);
    EXPECT_FLOAT_EQ (audio.getSample (1, 11999), 0.5f * target);
}

TEST_F (BlockProcessing, FirstBypassedBlockAfterPrepareRampsTheEngageValueDown)
{
    // Because it is set before prepare, the 20 dB gain (×10) is already in place at the first
    // block, and only the engage value ramps.
    setParameter (processor, "output gain", 20.0f);
    prepare();

    const auto input = noise (2, 2048);
    auto audio = input;
    processInBlocks (processor, audio, 2048, true);

    // Engaged before the block: the processed part (ten times louder) dominates at first.
    EXPECT_NEAR (audio.getSample (0, 0), input.getSample (0, 0) * (1.0f / 720.0f + 10.0f * (719.0f / 720.0f)),
                 1.0e-4f);
    expectBitIdentical (audio, input, 0, 720);
}

TEST_F (BlockProcessing, LongBlocksRunInChunksWithTheSameResult)
{
    EqAudioProcessor small, large;

    for (auto* p : { &small, &large })
    {
        setParameter (*p, "reverse mix", 0.7f);
        setParameter (*p, "input gain", 3.0f);
        setParameter (*p, "output gain", -2.0f);
    }

    // The processor prepared for 512 samples must split each 1024-sample block into chunks and
    // still match the one prepared for 1024.
    small.prepareToPlay (rate, 512);
    large.prepareToPlay (rate, 1024);

    const auto input = noise (2, 1024 * 40);
    auto viaChunks = input;
    auto whole = input;
    processInBlocks (small, viaChunks, 1024);
    processInBlocks (large, whole, 1024);

    expectBitIdentical (viaChunks, whole, 0);
    expectBitIdentical (viaChunks, whole, 1);
}

TEST_F (BlockProcessing, MonoInputIsCopiedToBothChannelsBeforeProcessing)
{
    // A mono input bus feeds a stereo output; the reference is a stereo processor whose input has
    // channel 0 copied into channel 1.
    ASSERT_TRUE (processor.setBusesLayout (
        makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));

    EqAudioProcessor stereo;

    for (auto* p : { &processor, &stereo })
    {
        setParameter (*p, "reverse mix", 0.6f);
        p->prepareToPlay (rate, 512);
    }

    auto mono = noise (2, 48000);
    auto doubled = mono;
    doubled.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());
    mono.applyGain (1, 0, mono.getNumSamples(), 3.0f); // what the host left in channel 1 must not matter

    processInBlocks (processor, mono, 512);
    processInBlocks (stereo, doubled, 512);

    expectBitIdentical (mono, doubled, 0);
    expectBitIdentical (mono, doubled, 1);
}

TEST_F (BlockProcessing, OneChannelBufferIsTheEnginesMonoPath)
{
    setParameter (processor, "reverse mix", 0.9f);
    prepare();

    // A ReverseEngine prepared at the same rate is the reference, and since the processor has no
    // play head the reference is given the 80 BPM fallback.
    ReverseEngine reference;
    reference.prepare (rate);
    reference.setMixTarget (processor.reverseMixValue->load()); // 0.9 as snapped to the parameter's grid

    const auto input = noise (1, 30000);
    auto audio = input;
    processInBlocks (processor, audio, 512);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        float sample = input.getSample (0, i);
        // The engine's mono path, with a null right pointer, must give the processor's output
        // sample for sample.
        reference.processFrame (sample, nullptr, 80.0);
        ASSERT_EQ (audio.getSample (0, i), sample) << i;
    }
}

TEST_F (BlockProcessing, ChannelsFromIndexTwoAreNeverTouched)
{
    // Even at full mix and +12 dB, channels 2 and 3 of a four-channel buffer pass through
    // unchanged.
    setParameter (processor, "reverse mix", 1.0f);
    setParameter (processor, "output gain", 12.0f);
    prepare();

    const auto input = noise (4, 20000);
    auto audio = input;
    processInBlocks (processor, audio, 512);

    expectBitIdentical (audio, input, 2);
    expectBitIdentical (audio, input, 3);
}

TEST_F (BlockProcessing, MeterFallsLinearlyOverHalfASecondStartingOneBlockLate)
{
    prepare();
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, 512);

    processor.processBlock (block, midi);
    // A constant 0.5 reads 20 log10 0.5, about −6.02 dB.
    const float loud = 20.0f * std::log10 (0.5f);
    EXPECT_NEAR (processor.getInputLevelDb(), loud, 1.0e-4f);

    block.clear();
    processor.processBlock (block, midi);
    EXPECT_NEAR (processor.getInputLevelDb(), loud, 1.0e-4f) << "a fall shows one block late";

    // The meter falls from its level to the −100 dB floor over 24000 samples (0.5 s), one
    // 512-sample share per block, which is about −2.0 dB per block from −6.02 dB.
    const float step = (-100.0f - loud) * 512.0f / 24000.0f;
    for (int k = 1; k <= 3; ++k)
    {
        block.clear();
        processor.processBlock (block, midi);
        EXPECT_NEAR (processor.getInputLevelDb(), loud + step * (float) k, 1.0e-3f) << k;
    }

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.25f, 512);

    processor.processBlock (block, midi);
    // The block's level of 20 log10 0.25 is above where the fall would be next, and it shows at
    // once.
    EXPECT_NEAR (processor.getInputLevelDb(), 20.0f * std::log10 (0.25f), 1.0e-4f) << "a rise shows at once";
}

TEST_F (BlockProcessing, PrepareResetsThePublishedLevels)
{
    prepare();
    auto audio = noise (2, 512);
    processInBlocks (processor, audio, 512);
    ASSERT_GT (processor.getOutputLevelDb(), -100.0f);

    prepare();
    // prepare resets both published levels to the −100 dB floor.
    EXPECT_EQ (processor.getInputLevelDb(), -100.0f);
    EXPECT_EQ (processor.getOutputLevelDb(), -100.0f);
}

TEST_F (BlockProcessing, TempoFollowsThePlayHeadAndFallsBack)
{
    FixedTempoPlayHead playHead;
    processor.setPlayHead (&playHead);
    prepare();
    // Before any block the tempo is the 80 BPM fallback.
    EXPECT_EQ (processor.hostTempo, 80.0);

    auto run = [this]
    {
        auto audio = noise (2, 64);
        processInBlocks (processor, audio, 64);
        return processor.hostTempo;
    };

    playHead.bpm = 123.5;
    EXPECT_EQ (run(), 123.5);
    playHead.bpm = 1000.0; // taken unclamped; the engine clamps what it uses
    EXPECT_EQ (run(), 1000.0);

    playHead.bpm = 97.0;
    run();
    // Zero, negative and non-finite tempos are ignored, and the last valid tempo, 97, is kept.
    for (double bad :
         { 0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        playHead.bpm = bad;
        EXPECT_EQ (run(), 97.0) << bad;
    }

    // With no tempo, no position or no play head, the last tempo also stays.
    playHead.hasTempo = false;
    EXPECT_EQ (run(), 97.0);
    playHead.hasPosition = false;
    EXPECT_EQ (run(), 97.0);
    processor.setPlayHead (nullptr);
    EXPECT_EQ (run(), 97.0);

    // prepare returns the tempo to the 80 BPM fallback.
    prepare();
    EXPECT_EQ (run(), 80.0);
}

TEST_F (BlockProcessing, NonFiniteMixCountsAsZero)
{
    prepare();
    const auto input = noise (2, 4096);
    auto audio = input;

    // A NaN mix becomes a target of exactly 0, so the block passes unchanged.
    processor.reverseMixValue->store (std::numeric_limits<float>::quiet_NaN());
    processInBlocks (processor, audio, 512);
    EXPECT_EQ (processor.engine.mixTarget, 0.0f);
    expectBitIdentical (audio, input, 0);

    // A mix of 7 is clamped to 1.
    processor.reverseMixValue->store (7.0f);
    processInBlocks (processor, audio, 512);
    EXPECT_EQ (processor.engine.mixTarget, 1.0f);
}

TEST_F (BlockProcessing, BlocksBeforePrepareAndEmptyBlocksAreLeftAlone)
{
    const auto input = noise (2, 256);
    auto audio = input;
    // Before prepareToPlay the block is left as it was and the meters stay at the floor.
    processInBlocks (processor, audio, 256);

    expectBitIdentical (audio, input, 0);
    EXPECT_EQ (processor.getInputLevelDb(), -100.0f);
    EXPECT_EQ (processor.getOutputLevelDb(), -100.0f);

    prepare();
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    // A block of zero samples leaves the meter at the floor.
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.getInputLevelDb(), -100.0f);
}

TEST_F (BlockProcessing, UnusableRatesGiveRampsOfNoLength)
{
    // A zero, negative, NaN or huge rate must not produce non-finite samples; only the finiteness
    // of channel 0 is checked here.
    for (double badRate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1.0e300 })
    {
        EqAudioProcessor p;
        p.prepareToPlay (badRate, 128);
        setParameter (p, "output gain", 6.0f);

        auto audio = noise (2, 1024);
        processInBlocks (p, audio, 128);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (0, i))) << badRate;
    }
}
