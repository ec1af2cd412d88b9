#pragma once

#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Helpers to drive a processor as a host does: set parameters by their real values, feed blocks, and
// make test signals.
namespace TestSupport
{
// Sets a parameter from its real value (a proportion, dB, or 0/1), notifying as a host would.
inline void setParameter (EqAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// A layout of one main input bus and one main output bus.
inline juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in,
                                                     const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Uniform noise in [-amplitude, amplitude] from a fixed seed.
inline juce::AudioBuffer<float> noise (int channels, int samples, float amplitude = 0.5f,
                                       juce::int64 seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

// Processes `source` through the processor in blocks of `blockSize`, in place.
inline void processInBlocks (EqAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize,
                             bool bypassed = false)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        length);

        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }
}

// A play head that reports a fixed tempo, or no tempo at all.
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};

        PositionInfo info;

        if (hasTempo)
            info.setBpm (bpm);

        return info;
    }

    double bpm = 120.0;
    bool hasTempo = true;
    bool hasPosition = true;
};
} // namespace TestSupport
