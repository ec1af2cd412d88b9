#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The plug-in's knob: a rotary slider drawn from one knob image, with a glowing value arc that grows from
// the minimum position to the current value. It writes the value texts of up to two labels that its owner
// holds, and reports user changes and resets to the default through two callbacks.
class CustomRotarySlider : public juce::Slider
{
public:
    CustomRotarySlider (const void* imageData, int imageDataSize, juce::Label* valueLabel,
                        juce::Label* secondLabel);
    ~CustomRotarySlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    // The glow's geometry, as paint computes it from the knob's width.
    // Inner proportion of the value arc: a thicker arc on the small knobs.
    static float arcInnerProportion (bool small);
    // Depth in pixels of the glow beyond the arc's outer edge, for a knob of the given width.
    static float glowDepth (float knobWidth, bool small);
    // Number of glow rings over that depth: one per 1.2 pixels, at least 5 and at most 18.
    static int glowLayerCount (float depth);
    // Alpha of ring `layer` (0 innermost) out of `layerCount`; the outermost ring is fully transparent.
    static float glowLayerAlpha (int layer, int layerCount);

    // The label texts for a value: the mix knob's percentage line and a gain knob's dB line.
    static juce::String mixText (double value);
    static juce::String gainText (double value);

    std::function<void()> onResetToDefault;
    std::function<void (double oldValue, double newValue)> onUserValueChange;
    bool isSmall = false;
    juce::String parameterID;
    juce::Image knobImage;
    double startAngle = 0.0;
    double endAngle = 0.0;
    juce::Label* valueLabel = nullptr;
    juce::Label* secondLabel = nullptr;
    double previousValue = 0.0;
    bool wheelActive = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomRotarySlider)
};
