#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look-and-feel of the two big labels over the main knob: one line of text drawn as filled glyph outlines
// on the baseline the owner chooses, centred on the label's width, over an optional translucent shadow.
// It is steered through the label: its font and text, and the properties "baseline" and "shadowDistance"
// (pixels in the label's own coordinates).
class DialTextLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
};
