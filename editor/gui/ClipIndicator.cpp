#include "editor/gui/ClipIndicator.h"

namespace Gui
{
void clipIndicator::setClip (float levelDb)
{
    if (!(levelDb >= 0.0f))
        return;

    latched = true;

    // Each clipping level schedules a clear of its own; one that outlives the lamp finds a null pointer.
    juce::Component::SafePointer<clipIndicator> lamp (this);
    juce::Timer::callAfterDelay (clearDelayMs,
                                 [lamp]
                                 {
                                     if (lamp != nullptr)
                                         lamp->clear();
                                 });
}

void clipIndicator::mouseDown (const juce::MouseEvent&)
{
    if (latched)
        clear();
}

void clipIndicator::paint (juce::Graphics& g)
{
    g.setColour (latched ? juce::Colour (0xffff0000) : juce::Colour (0xff000000));
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), maxLitHeight));
}

void clipIndicator::clear()
{
    latched = false;
    repaint();
}
} // namespace Gui
