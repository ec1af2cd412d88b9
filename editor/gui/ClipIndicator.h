#pragma once

#include "editor/gui/HorizontalMeter.h"

namespace Gui
{
// A clip lamp: lit red by a level of 0 dB or more, dark again 5 seconds after that level arrived or at
// a mouse press on it. It draws into at most its top 20 pixels and ignores the inherited level.
class clipIndicator : public HorizontalMeter
{
public:
    clipIndicator() = default;

    // Lights the lamp for a level at or above 0 dB and schedules its own clear 5 seconds later; lower
    // levels and NaN change nothing. The owner repaints.
    void setClip (float levelDb);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    static constexpr int clearDelayMs = 5000;
    static constexpr int maxLitHeight = 20;

private:
    void clear();

    bool latched = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (clipIndicator)
};
} // namespace Gui
