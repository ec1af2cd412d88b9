#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The whole block path (gains, dry copy, engage crossfade, meters) at 48 kHz in 512-sample stereo
// blocks, beside the engine alone on the same frames. The ratio of the two is the block path's overhead.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSecond = (int) rate / blockSize;

juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> audio (2, blockSize * blocksPerSecond);
    juce::Random random (3);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

    return audio;
}

void reportPerFrame (benchmark::State& state, int framesPerIteration)
{
    // Shown as seconds per frame ("20n" is 20 ns); real-time factor = 1 / (48000 x that).
    const auto frames = (double) state.iterations() * framesPerIteration;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["time_per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessBlock (benchmark::State& state)
{
    EqAudioProcessor processor;
    auto* mix = processor.apvts.getParameter ("reverse mix");
    mix->setValueNotifyingHost ((float) state.range (0) / 100.0f);
    processor.prepareToPlay (rate, blockSize);

    const auto source = testSignal();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position = (position + blockSize) % source.getNumSamples();
    }

    reportPerFrame (state, blockSize);
}

// The same block path at a mix of 0.3 once a long fade has taken the input, and with it the effect's
// filters, diffusers and feedback, down into the denormal range: set beside BM_ProcessBlock/30, this
// shows what flushing denormals saves (unflushed arithmetic on them runs many times slower).
void BM_ProcessBlockDenormalTail (benchmark::State& state)
{
    EqAudioProcessor processor;
    processor.apvts.getParameter ("reverse mix")->setValueNotifyingHost (0.3f);
    processor.prepareToPlay (rate, blockSize);

    const auto source = testSignal();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    const auto feedAtLevel = [&] (double level, int position)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, (float) (level * source.getSample (ch, position + i)));

        processor.processBlock (block, midi);
    };

    // From -60 dBFS down to the bottom of the normal range over 1500 blocks (16 s), slowly enough for
    // the feedback to follow.
    for (int b = 0; b < 1500; ++b)
        feedAtLevel (std::pow (10.0, -3.0 - 35.0 * b / 1500), (b % blocksPerSecond) * blockSize);

    int b = 0;

    for (auto _ : state)
    {
        // On through the denormal range, 10^-38 to 10^-44, and round again.
        feedAtLevel (std::pow (10.0, -38.0 - (b % 600) / 100.0), (b % blocksPerSecond) * blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        ++b;
    }

    reportPerFrame (state, blockSize);
}

void BM_EngineOnSameFrames (benchmark::State& state)
{
    // Denormals flushed, as processBlock has them while it runs the engine.
    const juce::ScopedNoDenormals noDenormals;
    ReverseEngine engine;
    engine.prepare (rate);
    engine.setMixTarget ((float) state.range (0) / 100.0f);

    const auto source = testSignal();
    juce::AudioBuffer<float> block (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);

        float* left = block.getWritePointer (0);
        float* right = block.getWritePointer (1);

        for (int i = 0; i < blockSize; ++i)
            engine.processFrame (left[i], right + i, 80.0);

        benchmark::DoNotOptimize (block.getReadPointer (0));
        position = (position + blockSize) % source.getNumSamples();
    }

    reportPerFrame (state, blockSize);
}
} // namespace

BENCHMARK (BM_ProcessBlock)->Arg (0)->Arg (30)->Arg (50)->Arg (100)->MinTime (1.0);
BENCHMARK (BM_ProcessBlockDenormalTail)->MinTime (1.0);
BENCHMARK (BM_EngineOnSameFrames)->Arg (0)->Arg (50)->Arg (100)->MinTime (1.0);
