#include "engine/FiniteParameters.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "engine/PluginRanges.h"

// The four parameters, published to the host in this order. Ranges are linear (skew 1) and snap to their
// interval, and a value that is not a number to the default; version hint 0 on every ID.
juce::AudioProcessorValueTreeState::ParameterLayout EqAudioProcessor::buildParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ ParameterIds::reverseMix, 0 }, "Reverse",
        FiniteParameters::linearRange (PluginRanges::reverseMix.lowest, PluginRanges::reverseMix.highest,
                                       PluginRanges::reverseMix.step, 0.0f),
        0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ ParameterIds::inputGain, 0 }, "Input Level",
        FiniteParameters::linearRange (PluginRanges::inputGainDb.lowest, PluginRanges::inputGainDb.highest,
                                       PluginRanges::inputGainDb.step, 0.0f),
        0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ ParameterIds::outputGain, 0 }, "Output Level",
        FiniteParameters::linearRange (PluginRanges::outputGainDb.lowest, PluginRanges::outputGainDb.highest,
                                       PluginRanges::outputGainDb.step, 0.0f),
        0.0f));
    layout.add (std::make_unique<FiniteParameters::Switch> (juce::ParameterID{ ParameterIds::engaged, 0 },
                                                            "Engage", true));
    return layout;
}
