#pragma once

#include "editor/CustomRotarySlider.h"
#include "editor/DialTextLookAndFeel.h"
#include "editor/EngageButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EqAudioProcessor;

// The panel that carries the plug-in's controls: the mix knob with its two labels, the input and output
// gain knobs with their value labels, and the engage button. It covers the whole editor window, paints
// nothing itself and lays its children out on the design grid at its current size. Turning the mix knob
// up with the mouse or the wheel engages the effect; resetting it to 0 disengages it.
class CentralComponents : public juce::Component
{
public:
    CentralComponents (const void* mainKnobData, int mainKnobSize, EqAudioProcessor& processor,
                       juce::AudioProcessorValueTreeState& valueTreeState, const void* gainKnobData,
                       int gainKnobSize);
    ~CentralComponents() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    // Members in construction order; the children are public so that the editor and tests can reach them.

    // The labels come first: the knobs hold pointers to them, so they must outlive the knobs.
    juce::Label mainLabel;
    juce::Label mixLabel;
    juce::Label inGainLabel;
    juce::Label outGainLabel;

    // The UI scale in effect (0.5, 0.75 or 1.0); the editor writes it before it lays itself out. Only the
    // gain labels' font follows it; everything else follows the panel's size.
    double scale = 1.0;

    juce::AudioProcessorValueTreeState& valueTreeState;
    DialTextLookAndFeel dialTextLookAndFeel;
    EngageButton engageButton;
    CustomRotarySlider mixKnob;
    CustomRotarySlider inGainKnob;
    CustomRotarySlider outGainKnob;

private:
    void setEngaged (bool shouldBeEngaged);
    void setDesignBounds (juce::Component& child, juce::Rectangle<float> designArea);
    void styleDialLabel (juce::Label& label, float pointHeight, float horizontalScale, float designBaseline,
                         float k);

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inGainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outGainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> engagedAttachment;

    // The small knob that took the last press forwarded from the ring around it, so that the release
    // follows and the knob's change gesture closes with the user's click.
    juce::Component::SafePointer<CustomRotarySlider> forwardedPressTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CentralComponents)
};
