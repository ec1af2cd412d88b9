/*
 * Converts fixed design-unit rectangles into window pixels through DesignGrid::toWindow, with the
 * background spanning the whole window and each plate mapped directly. Each glow is its plate
 * shrunk by glowInset before mapping.
 */
#include "editor/BackgroundLayout.h"

#include "editor/DesignGrid.h"

namespace
{
// In design units. At full size each plate rectangle has its image's pixel size.
const juce::Rectangle<float> mainPlateArea{ 287.0f, 309.5f, 406.0f, 409.0f };
const juce::Rectangle<float> inputGainPlateArea{ 315.0f, 96.0f, 57.0f, 58.0f };
const juce::Rectangle<float> outputGainPlateArea{ 613.0f, 96.0f, 57.0f, 58.0f };
constexpr float glowInset = 5.0f;
// For a window as wide as the design size, the blur radius is 12 pixels; at half that width it is
// 6.
constexpr float glowRadiusUnits = 12.0f;
} // namespace

BackgroundLayout BackgroundLayout::forWindow (int width, int height) noexcept
{
    const auto toWindow = [width, height] (juce::Rectangle<float> area)
    { return DesignGrid::toWindow (area, width, height).toFloat(); };

    BackgroundLayout layout;
    layout.background = { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) };
    layout.mainPlate = toWindow (mainPlateArea);
    layout.inputGainPlate = toWindow (inputGainPlateArea);
    layout.outputGainPlate = toWindow (outputGainPlateArea);
    // The inset is taken in design units, so the glow keeps the same proportion inside its plate
    // at every window size.
    layout.inputGlow = toWindow (inputGainPlateArea.reduced (glowInset));
    layout.outputGlow = toWindow (outputGainPlateArea.reduced (glowInset));

    // The blur follows the window's width alone.
    layout.glowRadius = juce::roundToInt (static_cast<float> (width) * glowRadiusUnits /
                                          static_cast<float> (DesignGrid::designSize));
    return layout;
}
