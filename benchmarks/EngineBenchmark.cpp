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
        std::array<StereoFrame, inputFrames> result {};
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
// of two signal values, each result consumed.
void runFloorFrames (int frames, double& phase)
{
    const auto& input = inputNoise();

    for (int n = 0; n < frames; ++n)
    {
        const auto& frame = input[(std::size_t) (n & (inputFrames - 1))];
        const double sn = std::sin (phase);
        const double snRight = std::sin (phase + 0.85);
        const float wetL = tanhf (frame.left * 2.0f);
        const float wetR = tanhf (frame.right * 2.0f);
        benchmark::DoNotOptimize (sn);
        benchmark::DoNotOptimize (snRight);
        benchmark::DoNotOptimize (wetL);
        benchmark::DoNotOptimize (wetR);

        phase = 0.2 * 6.283185307179586 / sampleRate + phase;

        if (phase >= 6.283185307179586)
            phase -= 6.283185307179586;
    }
}

// Nanoseconds per frame of the floor loop, measured once per run and shared by all engine cases; set by
// the floor benchmark when it runs first, measured here otherwise.
double floorNanosecondsPerFrame = 0.0;

double measureFloorNanosecondsPerFrame()
{
    if (floorNanosecondsPerFrame <= 0.0)
    {
        constexpr int frames = 1 << 22;
        double phase = 0.0;
        runFloorFrames (frames / 8, phase);
        const auto start = std::chrono::steady_clock::now();
        runFloorFrames (frames, phase);
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        floorNanosecondsPerFrame = elapsed.count() / frames;
    }

    return floorNanosecondsPerFrame;
}

// Frame counts as counters: ns per frame (shown in seconds with a prefix) and the real-time factor,
// processing time per second of 48 kHz audio.
void setFrameCounters (benchmark::State& state, std::int64_t frames)
{
    state.SetItemsProcessed (frames);
    state.counters["perFrame"] = benchmark::Counter ((double) frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realTimeFactor"] = benchmark::Counter ((double) frames / sampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void transcendentalFloor (benchmark::State& state)
{
    double phase = 0.0;
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        runFloorFrames (framesPerIteration, phase);
        frames += framesPerIteration;
    }

    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    floorNanosecondsPerFrame = elapsed.count() / (double) frames;
    setFrameCounters (state, frames);
}

// processFrame on stereo noise at 120 BPM with the mix settled at range(0) percent. Each iteration
// runs 4096 frames; over the run the segments switch and restart many times (at most 48000 frames each).
void engineProcessFrame (benchmark::State& state)
{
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

    if (engine.smoothedMix != (double) engine.mixTarget)
        state.SkipWithError ("mix did not settle");

    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        process (framesPerIteration);
        frames += framesPerIteration;
    }

    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    setFrameCounters (state, frames);
    state.counters["vsFloor"] = elapsed.count() / (double) frames / measureFloorNanosecondsPerFrame();
}
} // namespace

BENCHMARK (transcendentalFloor)->MinTime (1.0);
BENCHMARK (engineProcessFrame)->ArgName ("mixPercent")->Arg (0)->Arg (50)->Arg (100)->MinTime (1.0);
