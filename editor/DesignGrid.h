#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor is laid out on a square grid of 980 by 980 units that is scaled to the window.
namespace DesignGrid
{
inline constexpr int designSize = 980;

// Maps a rectangle in design units to pixels in a parent of the given size. The rectangle is scaled as a
// float rectangle (its width and height are the differences of the scaled edges), then x, y, width and
// height are each rounded on their own to the nearest integer, halves to even. So x + width can differ
// by one pixel from the rounded scaled right edge.
inline juce::Rectangle<int> toPixels (juce::Rectangle<float> designArea, int parentWidth, int parentHeight)
{
    const auto scaled = designArea.transformedBy (juce::AffineTransform::scale (
        (float) parentWidth / (float) designSize, (float) parentHeight / (float) designSize));

    return { juce::roundToInt (scaled.getX()), juce::roundToInt (scaled.getY()),
             juce::roundToInt (scaled.getWidth()), juce::roundToInt (scaled.getHeight()) };
}
} // namespace DesignGrid
