#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The engage switch: a toggle button drawn from two images, stretched to its bounds. A click flips it; it
// has no hover or pressed look.
class EngageButton : public juce::Button
{
public:
    EngageButton();
    ~EngageButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    juce::Image onImage;
    juce::Image offImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngageButton)
};
