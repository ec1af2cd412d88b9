#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor's paint draws its artwork for a window of a given size: the background over the whole
// window, the main-knob plate, the two gain-knob plates and the warm glow ellipses behind them.
struct BackgroundLayout
{
    juce::Rectangle<float> background;
    juce::Rectangle<float> mainPlate;
    juce::Rectangle<float> inputGainPlate;
    juce::Rectangle<float> outputGainPlate;
    juce::Rectangle<float> inputGlow;
    juce::Rectangle<float> outputGlow;
    int glowRadius = 0;

    static BackgroundLayout forWindow (int width, int height) noexcept;
};
