#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class EqAudioProcessor;

// The panel that carries the plug-in's controls: the mix knob with its two labels, the input and output
// gain knobs with their value labels, and the engage button. It covers the whole editor window.
class CentralComponents : public juce::Component
{
public:
    CentralComponents (const void* mainKnobData, int mainKnobSize, EqAudioProcessor& processor,
                       juce::AudioProcessorValueTreeState& valueTreeState, const void* gainKnobData,
                       int gainKnobSize);
    ~CentralComponents() override;

    void resized() override;

    // The UI scale in effect (0.5, 0.75 or 1.0); the editor writes it before it lays itself out.
    double scale = 1.0;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CentralComponents)
};
