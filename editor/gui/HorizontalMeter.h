#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
// A level meter: a white bar rising from the bottom of a black strip, from -60 dB (empty) to +6 dB (full).
// The owner writes level and then repaints the meter.
class HorizontalMeter : public juce::Component
{
public:
    HorizontalMeter() = default;

    void paint (juce::Graphics& g) override;

    // The level shown, in dB.
    float level = -60.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalMeter)
};
} // namespace Gui
