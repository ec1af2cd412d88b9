#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

// Test signals that hosts and users really feed a plug-in, and the checks every output must pass.
namespace Conformance
{
// Uniform noise in [-amplitude, amplitude] from a fixed seed.
juce::AudioBuffer<float> noise (int channels, int samples, float amplitude = 0.5f, juce::int64 seed = 1);

// A square wave between -amplitude and +amplitude, a whole number of samples per half period.
juce::AudioBuffer<float> squareWave (int channels, int samples, int halfPeriod, float amplitude = 1.0f);

// Writes value into every channel from start for length samples.
void fill (juce::AudioBuffer<float>& audio, int start, int length, float value);

// What an output block looks like: whether every sample is finite, the first one that is not, and the
// largest magnitude among the finite ones.
struct OutputScan
{
    bool allFinite = true;
    int firstNonFiniteChannel = -1;
    int firstNonFiniteSample = -1;
    float peak = 0.0f;
};

OutputScan scan (const juce::AudioBuffer<float>& audio);

// The largest output a host can get from the plug-in with full-scale input, every gain at its maximum
// and the effect at full strength stays far below this. Anything above it is a runaway.
inline constexpr float runawayLimit = 64.0f;

// True when both buffers hold the same samples, bit for bit (NaN compares unequal).
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Index of the first sample (over all channels) where the buffers differ, -1 when none.
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace Conformance
