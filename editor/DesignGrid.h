#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor is drawn on a square grid of designSize units, scaled to whatever size the window has.
namespace DesignGrid
{
constexpr int designSize = 980;

// Maps a rectangle in design units to pixels of a parent that is width by height pixels: the corners are
// scaled in single precision (so width and height are differences of scaled edges), then x, y, width and
// height are each rounded to the nearest integer, halves to even.
inline juce::Rectangle<int> toWindow (juce::Rectangle<float> designRect, int width, int height) noexcept
{
    const auto scaleX = static_cast<float> (width) / static_cast<float> (designSize);
    const auto scaleY = static_cast<float> (height) / static_cast<float> (designSize);
    const auto scaled = designRect.transformedBy (juce::AffineTransform::scale (scaleX, scaleY));

    return { juce::roundToInt (scaled.getX()), juce::roundToInt (scaled.getY()),
             juce::roundToInt (scaled.getWidth()), juce::roundToInt (scaled.getHeight()) };
}

// The same mapping for a component, placed in its parent's current size.
inline juce::Rectangle<int> toWindow (juce::Rectangle<float> designRect,
                                      const juce::Component& parent) noexcept
{
    return toWindow (designRect, parent.getWidth(), parent.getHeight());
}
} // namespace DesignGrid
