#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Service
{
// Makes sure the plug-in's preset folder exists, and keeps `currentPreset` bound to the state property
// "presetName" of the processor's parameter state, following the state tree when a restore replaces it.
class PresetManager : public juce::ValueTree::Listener
{
public:
    // The preset folder: the common documents folder, the maker's folder in it, and in that one folder
    // named after the product.
    static const juce::File defaultDirectory;

    // The state property that holds the current preset's name.
    static const juce::String presetNameProperty;

    explicit PresetManager (juce::AudioProcessorValueTreeState& parameterStateToTrack);

    // Checks and creates presetFolder instead of the default one; the processor always uses the default.
    PresetManager (juce::AudioProcessorValueTreeState& parameterStateToTrack, const juce::File& presetFolder);

    ~PresetManager() override;

    // The name of the current preset, as the state tree holds it now (empty when it has none).
    juce::var getCurrentPreset() const { return currentPreset.getValue(); }

    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;

private:
    juce::AudioProcessorValueTreeState& parameterState;
    juce::Value currentPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace Service
