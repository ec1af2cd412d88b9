/*
 * Generates reproducible input signals and checks output blocks sample by sample. The generators
 * write every sample through setSample, so each buffer comes back fully defined, while the checks
 * only read. The exact comparison rests on firstDifference, which compares only the region both
 * buffers share, so identical adds the size match itself.
 */
#include "tests/conformance/support/Signals.h"

#include "engine/FloatCompare.h"

#include <cmath>

namespace Conformance
{
juce::AudioBuffer<float> noise (int channels, int samples, float amplitude, juce::int64 seed)
{
    // The same seed gives the same sequence, so two calls with equal arguments give equal buffers;
    // nextFloat lies in [0, 1), and 2x - 1 maps it to [-1, 1) before scaling.
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return audio;
}

juce::AudioBuffer<float> squareWave (int channels, int samples, int halfPeriod, float amplitude)
{
    juce::AudioBuffer<float> audio (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, (i / halfPeriod) % 2 == 0 ? amplitude : -amplitude);

    return audio;
}

void fill (juce::AudioBuffer<float>& audio, int start, int length, float value)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = start; i < start + length && i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, value);
}

OutputScan scan (const juce::AudioBuffer<float>& audio)
{
    OutputScan result;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const float* samples = audio.getReadPointer (ch);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            if (!std::isfinite (samples[i]))
            {
                // Only the first non-finite sample in channel-then-sample order is recorded, and
                // every non-finite sample skips the peak update, so a NaN or infinity never
                // becomes the peak.
                if (result.allFinite)
                {
                    result.allFinite = false;
                    result.firstNonFiniteChannel = ch;
                    result.firstNonFiniteSample = i;
                }

                continue;
            }

            result.peak = juce::jmax (result.peak, std::abs (samples[i]));
        }
    }

    return result;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // firstDifference looks only at the shared channels and samples, so without the size checks a
    // buffer would match a longer one that starts the same way.
    return firstDifference (a, b) < 0 && a.getNumChannels() == b.getNumChannels() &&
           a.getNumSamples() == b.getNumSamples();
}

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    const int channels = juce::jmin (a.getNumChannels(), b.getNumChannels());
    const int samples = juce::jmin (a.getNumSamples(), b.getNumSamples());

    // Sample index is the outer loop, so the result is the earliest time at which any channel
    // differs, not the first difference in channel 0.
    for (int i = 0; i < samples; ++i)
        for (int ch = 0; ch < channels; ++ch)
            if (!FloatCompare::exactlyEqual (a.getSample (ch, i), b.getSample (ch, i)))
                return i;

    return -1;
}
} // namespace Conformance
