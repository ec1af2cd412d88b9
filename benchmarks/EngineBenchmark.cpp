#include "engine/FloatCompare.h"
#include "engine/ReverseEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>

// The reverse engine's cost per stereo frame at 48 kHz, set against a floor loop that does only the
// transcendental work every frame must do: two double sines for the oscillator, two tanhf for the
// saturation. The ratio engine / floor shows what the rest of the engine adds.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double tempo = 120.0;
constexpr int framesPerIteration = 4096;
constexpr int inputFrames = 4096;

// Decorrelated noise on both channels, made once so input generation stays out of the timing.
const std::array<StereoFrame, inputFrames>& inputNoise()
{
    static const auto frames = []
    {
        std::array<StereoFrame, inputFrames> result{};
        std::uint32_t state = 12345u;

        const auto next = [&state]
        {
            state = state * 1664525u + 1013904223u;
            return (float) (state >> 8) / 16777216.0f - 0.5f;
        };

        for (auto& frame : result)
            frame = { next(), next() };

        return result;
    }();

    return frames;
}

// The floor: per frame, sin of the oscillator phase and of the phase-shifted right channel, and tanhf
// (std::tanh of a float) of two signal values, each result consumed. It walks through the input noise
// as the engine does: run in short chunks from the start of the noise each time, it would see the same
// few hundred signs again and again, and tanhf's branch on the sign would learn them.
struct FloorLoop
{
    double phase = 0.0;
    std::int64_t position = 0;

    void run (int frames)
    {
        const auto& input = inputNoise();

        for (int n = 0; n < frames; ++n)
        {
            const auto& frame = input[(std::size_t) (position++ & (inputFrames - 1))];
            const double sn = std::sin (phase);
            const double snRight = std::sin (phase + 0.85);
            const float wetL = std::tanh (frame.left * 2.0f);
            const float wetR = std::tanh (frame.right * 2.0f);
            benchmark::DoNotOptimize (sn);
            benchmark::DoNotOptimize (snRight);
            benchmark::DoNotOptimize (wetL);
            benchmark::DoNotOptimize (wetR);

            phase = 0.2 * 6.283185307179586 / sampleRate + phase;

            if (phase >= 6.283185307179586)
                phase -= 6.283185307179586;
        }
    }
};

// Per-frame figures from a measured time: ns per frame, and the real-time factor, the processing time
// per second of 48 kHz audio (48000 frames / frames achieved per second).
void setFrameCounters (benchmark::State& state, std::int64_t frames, std::chrono::duration<double> time)
{
    state.SetItemsProcessed (frames);
    state.counters["nsPerFrame"] = time.count() * 1.0e9 / (double) frames;
    state.counters["realTimeFactor"] = time.count() * sampleRate / (double) frames;
}

void transcendentalFloor (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    FloorLoop floor;
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        floor.run (framesPerIteration);
        frames += framesPerIteration;
    }

    setFrameCounters (state, frames, std::chrono::steady_clock::now() - start);
}

// processFrame on stereo noise at 120 BPM with the mix settled at range(0) percent; over the run the
// segments switch and restart many times (at most 48000 frames each).
//
// The engine and the floor are timed in the same loop: short chunks of each alternate, every chunk is
// timed on its own and added to its side, and the order within a pair of chunks swaps from one pair to
// the next. A change in the machine's speed, however it drifts, then weighs on both sides alike, and
// vsFloor (engine time / floor time for the same number of frames) compares them under the same load.
// The iteration time reported is the engine's alone.
void engineProcessFrame (benchmark::State& state)
{
    // As in the processor's block, denormals are flushed while the engine runs.
    const juce::ScopedNoDenormals noDenormals;
    const auto& input = inputNoise();
    ReverseEngine engine;
    engine.prepare (sampleRate);
    engine.setMixTarget ((float) state.range (0) / 100.0f);

    std::int64_t position = 0;

    const auto process = [&] (int frames)
    {
        for (int n = 0; n < frames; ++n)
        {
            auto frame = input[(std::size_t) (position++ & (inputFrames - 1))];
            engine.processFrame (frame.left, &frame.right, tempo);
            benchmark::DoNotOptimize (frame);
        }
    };

    // Two seconds let the mix settle (its smoothing ends within one second) and fill both buffers.
    process ((int) sampleRate * 2);

    if (!FloatCompare::exactlyEqual (engine.smoothedMix, (double) engine.mixTarget))
        state.SkipWithError ("mix did not settle");

    using Clock = std::chrono::steady_clock;
    constexpr int chunkFrames = 256;
    std::chrono::duration<double> engineTime{}, floorTime{};
    FloorLoop floor;
    std::int64_t frames = 0;
    bool engineFirst = true;

    const auto timeEngine = [&]
    {
        const auto start = Clock::now();
        process (chunkFrames);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        engineTime += elapsed;
        return elapsed;
    };

    const auto timeFloor = [&]
    {
        const auto start = Clock::now();
        floor.run (chunkFrames);
        floorTime += Clock::now() - start;
    };

    for (auto _ : state)
    {
        std::chrono::duration<double> iterationTime{};

        for (int done = 0; done < framesPerIteration; done += chunkFrames)
        {
            if (engineFirst)
            {
                iterationTime += timeEngine();
                timeFloor();
            }
            else
            {
                timeFloor();
                iterationTime += timeEngine();
            }

            engineFirst = !engineFirst;
        }

        state.SetIterationTime (iterationTime.count());
        frames += framesPerIteration;
    }

    setFrameCounters (state, frames, engineTime);
    state.counters["floorNsPerFrame"] = floorTime.count() * 1.0e9 / (double) frames;
    state.counters["vsFloor"] = engineTime / floorTime;
}
} // namespace

BENCHMARK (transcendentalFloor)->MinTime (1.0);
BENCHMARK (engineProcessFrame)
    ->ArgName ("mixPercent")
    ->Arg (0)
    ->Arg (50)
    ->Arg (100)
    ->UseManualTime()
    ->MinTime (1.0);
