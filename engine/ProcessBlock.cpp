#include "engine/PluginProcessor.h"

#include <cmath>
#include <limits>

// The audio side of the processor: preparation, the block path shared by processBlock and
// processBlockBypassed, and the published input and output levels.

namespace
{
// Decibels to a linear gain; -100 dB and below is silence.
float gainFromDb (float dB) noexcept
{
    return juce::Decibels::decibelsToGain (dB);
}

// A ramp of floor(rate x seconds) steps. A rate that is not finite or not above 0 gives no ramp, and
// an absurd rate is held to what an int can count, so the conversion is always defined.
int rampSteps (double sampleRate, double seconds) noexcept
{
    if (!std::isfinite (sampleRate) || sampleRate <= 0.0)
        return 0;

    const auto steps = std::floor (sampleRate * seconds);
    return steps >= (double) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int) steps;
}

// The output blend of one sample: (1 − engage) · dry + (gain · wet) · engage.
inline float blendWithDry (float wet, float dry, float outputGain, float engage) noexcept
{
    return (1.0f - engage) * dry + (outputGain * wet) * engage;
}

// The output blend over a run of samples with a fixed output gain and engage value.
void blendWithDry (float* samples, const float* dry, int length, float outputGain, float engage) noexcept
{
    for (int i = 0; i < length; ++i)
        samples[i] = blendWithDry (samples[i], dry[i], outputGain, engage);
}

// The tempo the host reports, when it reports a usable one.
bool readHostTempo (juce::AudioPlayHead* playHead, double& tempo) noexcept
{
    if (playHead == nullptr)
        return false;

    const auto position = playHead->getPosition();

    if (!position.hasValue())
        return false;

    const auto bpm = position->getBpm();

    if (!bpm.hasValue() || !std::isfinite (*bpm) || *bpm <= 0.0)
        return false;

    tempo = *bpm;
    return true;
}
} // namespace

void EqAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    hostTempo = 80.0;

    const auto engaged = engagedValue->load();
    const auto outputDb = outputGainValue->load();
    const auto inputDb = inputGainValue->load();

    engine.prepare (sampleRate);
    engine.dryBuffer.setSize (2, juce::jmax (1, maximumExpectedSamplesPerBlock));

    engine.inputGainSmoother.reset (rampSteps (sampleRate, 0.2));
    engine.inputGainSmoother.setCurrentAndTargetValue (gainFromDb (inputDb));
    engine.outputGainSmoother.reset (rampSteps (sampleRate, 0.2));
    engine.outputGainSmoother.setCurrentAndTargetValue (gainFromDb (outputDb));

    engine.engageSmoother.reset (rampSteps (sampleRate, 0.015));
    engine.engageSmoother.setCurrentAndTargetValue (engaged > 0.5f ? 1.0f : 0.0f);

    setLatencySamples (0);

    for (auto* meter : { &inputMeterSmoother, &outputMeterSmoother })
    {
        meter->reset (rampSteps (sampleRate, 0.5));
        meter->setCurrentAndTargetValue (-100.0f);
    }

    inputLevelDb.exchange (-100.0f);
    outputLevelDb.exchange (-100.0f);
}

void EqAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    auto& dryBuffer = engine.dryBuffer;

    // Nothing to do, or not prepared yet: the block leaves as it came and no level is published.
    if (numSamples == 0 || numChannels == 0 || dryBuffer.getNumSamples() == 0)
        return;

    readHostTempo (getPlayHead(), hostTempo);

    updateLevelMeter (numSamples, inputMeterSmoother, inputLevelDb, buffer.getRMSLevel (0, 0, numSamples));

    const float engageTarget = (!bypassed && engagedValue->load() > 0.5f) ? 1.0f : 0.0f;
    const float outputDb = outputGainValue->load();
    const float inputDb = inputGainValue->load();
    const float mix = reverseMixValue->load();

    const int count = juce::jmin (numChannels, 2);

    if (getTotalNumInputChannels() == 1 && count == 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    engine.setMixTarget (std::isfinite (mix) ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);
    engine.inputGainSmoother.setTargetValue (gainFromDb (inputDb));
    engine.outputGainSmoother.setTargetValue (gainFromDb (outputDb));
    engine.engageSmoother.setTargetValue (engageTarget);

    // A block longer than the prepared maximum runs in chunks of the dry buffer's size. The smoothers
    // and the engine advance frame by frame, so the chunking never shows in the result.
    for (int start = 0; start < numSamples;)
    {
        const int length = juce::jmin (numSamples - start, dryBuffer.getNumSamples());

        // A non-finite input sample counts as silence on the dry path too, not only in the engine:
        // the blend would otherwise turn it into NaN even at full engage, as 0 x NaN is NaN.
        for (int ch = 0; ch < count; ++ch)
        {
            float* samples = buffer.getWritePointer (ch, start);

            for (int i = 0; i < length; ++i)
                samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        }

        for (int ch = 0; ch < count; ++ch)
            dryBuffer.copyFrom (ch, 0, buffer, ch, start, length);

        float* left = buffer.getWritePointer (0, start);
        float* right = count == 2 ? buffer.getWritePointer (1, start) : nullptr;

        // A smoother at rest gives its target for every sample: the loops then take that value once and
        // run free of the smoother, with the same arithmetic per sample.
        if (!engine.inputGainSmoother.isSmoothing())
        {
            const float gain = engine.inputGainSmoother.getTargetValue();

            for (int i = 0; i < length; ++i)
                left[i] *= gain;

            if (right != nullptr)
                for (int i = 0; i < length; ++i)
                    right[i] *= gain;
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                const float gain = engine.inputGainSmoother.getNextValue();
                left[i] *= gain;

                if (right != nullptr)
                    right[i] *= gain;
            }
        }

        for (int i = 0; i < length; ++i)
            engine.processFrame (left[i], right != nullptr ? right + i : nullptr, hostTempo);

        const float* dryLeft = dryBuffer.getReadPointer (0);
        const float* dryRight = dryBuffer.getReadPointer (1);

        if (!engine.outputGainSmoother.isSmoothing() && !engine.engageSmoother.isSmoothing())
        {
            const float outputGain = engine.outputGainSmoother.getTargetValue();
            const float engage = engine.engageSmoother.getTargetValue();
            blendWithDry (left, dryLeft, length, outputGain, engage);

            if (right != nullptr)
                blendWithDry (right, dryRight, length, outputGain, engage);
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                const float outputGain = engine.outputGainSmoother.getNextValue();
                const float engage = engine.engageSmoother.getNextValue();
                left[i] = blendWithDry (left[i], dryLeft[i], outputGain, engage);

                if (right != nullptr)
                    right[i] = blendWithDry (right[i], dryRight[i], outputGain, engage);
            }
        }

        start += length;
    }

    updateLevelMeter (numSamples, outputMeterSmoother, outputLevelDb, buffer.getRMSLevel (0, 0, numSamples));
}

void EqAudioProcessor::updateLevelMeter (int numSamples, juce::SmoothedValue<float>& meter,
                                         std::atomic<float>& level, float rms) noexcept
{
    const float dB = rms > 0.0f ? juce::jmax (20.0f * std::log10 (rms), -100.0f) : -100.0f;

    meter.skip (numSamples);

    if (meter.getCurrentValue() > dB)
        meter.setTargetValue (dB);
    else
        meter.setCurrentAndTargetValue (dB);

    level.exchange (meter.getCurrentValue());
}
