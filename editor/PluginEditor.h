#pragma once

#include "editor/CentralComponents.h"
#include "editor/gui/ClipIndicator.h"
#include "editor/gui/HorizontalMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class EqAudioProcessor;

// The plug-in window: the central panel with the knobs and the engage button, the input and output
// meters with their clip lamps, and the resize button, laid out on the design grid at one of three
// scales. A 10 ms timer feeds the meters and lamps from the processor's published levels.
class EqAudioProcessorEditor : public juce::AudioProcessorEditor,
                               private juce::Timer,
                               private juce::Button::Listener
{
public:
    EqAudioProcessorEditor (EqAudioProcessor& owner, juce::AudioProcessorValueTreeState& state);
    ~EqAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Puts scale into effect: stores it in the processor and the central panel, resizes the window in
    // place (top-left fixed) and lays it out and repaints it again, even when the size did not change.
    void applyScale();

    // The resize button in the bottom-right corner: shows its hover image while the pointer is over it.
    class ResizeButton : public juce::Button
    {
    public:
        ResizeButton (const void* normalData, int normalSize, const void* hoverData, int hoverSize);
        ~ResizeButton() override;

        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    private:
        juce::Image normalImage;
        juce::Image hoverImage;
        bool hovered = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeButton)
    };

private:
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;

    CentralComponents centralPanel;

public:
    // The UI scale in effect (0.5, 0.75 or 1.0). A state restore sets it from outside and calls applyScale.
    double scale = 1.0;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    EqAudioProcessor& audioProcessor;

    Gui::HorizontalMeter inputMeter;
    Gui::HorizontalMeter outputMeter;
    Gui::clipIndicator inputClip;
    Gui::clipIndicator outputClip;
    juce::Label inputMeterLabel;
    juce::Label outputMeterLabel;
    ResizeButton resizeButton;

    int baseWidth = 980;
    int baseHeight = 980;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqAudioProcessorEditor)
};
