/*
 * Paints the level meter: a black strip with a white bar rising from its bottom.
 */
#include "editor/gui/HorizontalMeter.h"

namespace Gui
{
void HorizontalMeter::paint (juce::Graphics& g)
{
    auto strip = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (strip);

    // Linear and unclamped: -27 dB gives half the height.
    const auto barHeight = juce::jmap (level, -60.0f, 6.0f, 0.0f, strip.getHeight());

    if (barHeight > 0.0f)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.fillRect (strip.removeFromBottom (barHeight));
    }
}
} // namespace Gui
