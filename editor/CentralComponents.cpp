#include "editor/CentralComponents.h"

#include "engine/PluginProcessor.h"

CentralComponents::CentralComponents (const void*, int, EqAudioProcessor& processor,
                                      juce::AudioProcessorValueTreeState& state, const void*, int)
    : valueTreeState (state)
{
    scale = processor.uiScale.load();
}

CentralComponents::~CentralComponents() = default;

void CentralComponents::resized()
{
}
