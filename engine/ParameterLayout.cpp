#include "engine/FiniteParameters.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

// The four parameters, published to the host in this order. Ranges are linear (skew 1) and snap to their
// interval, and a value that is not a number to the default; version hint 0 on every ID.
juce::AudioProcessorValueTreeState::ParameterLayout EqAudioProcessor::buildParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ ParameterIds::reverseMix, 0 }, "Reverse",
        FiniteParameters::linearRange (0.0f, 1.0f, 0.001f, 0.0f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ ParameterIds::inputGain, 0 }, "Input Level",
        FiniteParameters::linearRange (-12.0f, 12.0f, 0.1f, 0.0f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ ParameterIds::outputGain, 0 }, "Output Level",
        FiniteParameters::linearRange (-20.0f, 20.0f, 0.1f, 0.0f), 0.0f));
    layout.add (std::make_unique<FiniteParameters::Switch> (juce::ParameterID{ ParameterIds::engaged, 0 },
                                                            "Engage", true));
    return layout;
}
