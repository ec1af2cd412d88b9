/*
 * Draws and drives the plug-in's rotary knobs. paint lays translucent glow rings outside a solid
 * value arc, both spanning from startAngle by a sweep linear in the value, then draws the knob
 * image rotated to the arc's end. valueChanged writes the owner's labels and reports user-driven
 * changes, which the mouse and wheel overrides mark. Presses that return the knob to its default
 * call onResetToDefault.
 */
#include "editor/CustomRotarySlider.h"

#include "engine/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
// The stored alpha is zero, but every glow fill replaces it through withAlpha.
const juce::Colour glowColour{ 0x00FCE1B3 };
const juce::Colour arcColour{ 0xFFFBF3E3 };

juce::Path pieSegment (juce::Rectangle<float> area, float fromRadians, float toRadians, float innerProportion)
{
    juce::Path path;
    path.addPieSegment (area, fromRadians, toRadians, innerProportion);
    return path;
}
} // namespace

CustomRotarySlider::CustomRotarySlider (const void* imageData, int imageDataSize, juce::Label* value,
                                        juce::Label* second)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A failed load leaves the image invalid, and paint then draws only the arc.
    knobImage = juce::ImageFileFormat::loadFrom (imageData, (size_t) juce::jmax (0, imageDataSize));
    valueLabel = value;
    secondLabel = second;
    // A 270-degree span for paint's sweep and rotation; half-way through the range the rotation is
    // 0, so the image as drawn shows the middle position.
    startAngle = -juce::MathConstants<double>::pi * 0.75;
    endAngle = juce::MathConstants<double>::pi * 0.75;
}

CustomRotarySlider::~CustomRotarySlider() = default;

float CustomRotarySlider::arcInnerProportion (bool small)
{
    return small ? 0.90f : 0.96f;
}

float CustomRotarySlider::glowDepth (float knobWidth, bool small)
{
    const auto inset = 0.093f * knobWidth;
    const auto radius = juce::jmax (0.0f, knobWidth - 2.0f * inset) * 0.5f;
    return (1.0f - arcInnerProportion (small)) * radius * 4.5f;
}

int CustomRotarySlider::glowLayerCount (float depth)
{
    // A depth of 10.1 pixels gives 8 rings; 36.3 would give 30 and is held at 18.
    return juce::jlimit (5, 18, juce::roundToInt (depth / 1.2f));
}

float CustomRotarySlider::glowLayerAlpha (int layer, int layerCount)
{
    // With 8 rings the innermost gets 0.6 × (7/8)^1.5 ≈ 0.49, and the value falls to 0 at ring 7.
    return 0.6f * std::pow (1.0f - (float) (layer + 1) / (float) layerCount, 1.5f);
}

juce::String CustomRotarySlider::mixText (double value)
{
    // Any larger value shows at least 1%: 0.004 rounds to 0 and is raised to 1%, while 0.5 shows
    // 50%.
    if (value < 0.0005)
        return "OFF";

    return juce::String (juce::jmax (juce::roundToInt (value * 100.0), 1)) + "%";
}

juce::String CustomRotarySlider::gainText (double value)
{
    return juce::String (value, 1) + " dB";
}

void CustomRotarySlider::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto centreX = width * 0.5f;
    const auto centreY = height * 0.5f;

    // The sweep from the minimum position, linear in the value (the range's skew plays no part). An empty
    // range has no sweep rather than a NaN one.
    const auto range = getRange();
    const auto sweep = range.getLength() > 0.0
                           ? (getValue() - range.getStart()) / range.getLength() * (endAngle - startAngle)
                           : 0.0;

    const auto innerProportion = arcInnerProportion (isSmall);

    if ((float) sweep > 0.0001f)
    {
        const auto inset = 0.093f * width;
        const juce::Rectangle<float> arcArea (inset, inset, juce::jmax (0.0f, width - 2.0f * inset),
                                              juce::jmax (0.0f, height - 2.0f * inset));
        const auto radius = arcArea.getWidth() * 0.5f;
        const auto depth = glowDepth (width, isSmall);
        const auto layerCount = glowLayerCount (depth);
        const auto layerStep = depth / (float) layerCount;
        // Each fading end is 0.45 of the sweep until it reaches 0.14 radians, so twice the taper
        // stays below the sweep and a solid middle always remains; a sweep of 0.2 gives 0.09.
        const auto taper = juce::jmin (0.45f * (float) sweep, 0.14f);
        const auto a0 = (float) startAngle;
        const auto a1 = a0 + (float) sweep;

        // Rings just outside the value arc, innermost first, each fading towards both ends in four steps.
        for (int layer = 0; layer < layerCount; ++layer)
        {
            const auto inner = (float) layer * layerStep;
            const auto outer = inner + layerStep;
            const auto alpha = glowLayerAlpha (layer, layerCount);
            const juce::Rectangle<float> layerArea (inset - outer, inset - outer,
                                                    juce::jmax (0.0f, arcArea.getWidth() + 2.0f * outer),
                                                    juce::jmax (0.0f, arcArea.getHeight() + 2.0f * outer));
            // For layer 0 of the small knob, inner is 0 and outer about 1.26, so the proportion is
            // 22.4 / 23.6 ≈ 0.95.
            const auto ringProportion = (inner + radius) / (outer + radius);

            if (a0 + taper < a1 - taper && alpha > 0.001f)
            {
                g.setColour (glowColour.withAlpha (alpha));
                g.fillPath (pieSegment (layerArea, a0 + taper, a1 - taper, ringProportion));
            }

            for (int step = 0; step < 4; ++step)
            {
                const auto from = (float) step * taper * 0.25f;
                const auto to = (float) (step + 1) * taper * 0.25f;
                // The four end steps take 1/8, 3/8, 5/8 and 7/8 of the ring's alpha, faintest at
                // the arc's ends.
                const auto stepAlpha = ((float) step + 0.5f) * 0.25f * alpha;

                if (a0 + from < a0 + to && stepAlpha > 0.001f)
                {
                    g.setColour (glowColour.withAlpha (stepAlpha));
                    g.fillPath (pieSegment (layerArea, a0 + from, a0 + to, ringProportion));
                }

                if (a1 - to < a1 - from && stepAlpha > 0.001f)
                {
                    g.setColour (glowColour.withAlpha (stepAlpha));
                    g.fillPath (pieSegment (layerArea, a1 - to, a1 - from, ringProportion));
                }
            }
        }

        g.setColour (arcColour);
        g.fillPath (pieSegment (arcArea, a0, a1, innerProportion));
    }

    if (knobImage.isValid())
    {
        const auto scaleX = width / (float) knobImage.getWidth();
        const auto scaleY = height / (float) knobImage.getHeight();
        // The image is scaled to fill the knob's bounds, then turned about the centre to the end
        // of the value arc.
        g.drawImageTransformed (knobImage, juce::AffineTransform::scale (scaleX, scaleY)
                                               .followedBy (juce::AffineTransform::rotation (
                                                   (float) (startAngle + sweep), centreX, centreY)));
    }
}

void CustomRotarySlider::valueChanged()
{
    const auto value = getValue();

    // Whatever caused the change, it counts as the user's when a mouse button is held on this knob or the
    // knob's own wheel handling is running.
    if ((isMouseButtonDown() || wheelActive) && onUserValueChange)
        onUserValueChange (previousValue, value);

    // The value is kept on every change, whatever its source, so the next user change reports the
    // value just before it.
    previousValue = value;

    // The mix knob puts a fixed title in its first label and the percentage in its second; any
    // other knob writes its dB text to its first label only.
    if (parameterID == ParameterIds::reverseMix)
    {
        if (valueLabel != nullptr)
            valueLabel->setText ("TORVANE", juce::dontSendNotification);

        if (secondLabel != nullptr)
            secondLabel->setText (mixText (value), juce::dontSendNotification);
    }
    else if (valueLabel != nullptr)
    {
        valueLabel->setText (gainText (value), juce::dontSendNotification);
    }
}

void CustomRotarySlider::mouseDown (const juce::MouseEvent& e)
{
    // Alt alone (any mouse button) is the slider's single-click return to the default; Alt with Shift,
    // Ctrl or Command is an ordinary press.
    const auto isReset = isEnabled() && isDoubleClickReturnEnabled() &&
                         e.mods.withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::altModifier);

    // The base class handles the press, including any return to the default, before the callback
    // runs.
    juce::Slider::mouseDown (e);

    if (isReset && onResetToDefault)
        onResetToDefault();
}

void CustomRotarySlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::Slider::mouseDoubleClick (e);

    if (isEnabled() && isDoubleClickReturnEnabled() && onResetToDefault)
        onResetToDefault();
}

void CustomRotarySlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The slider sets its new value synchronously in here, so valueChanged sees the marker.
    const juce::ScopedValueSetter<bool> marker (wheelActive, true);
    juce::Slider::mouseWheelMove (e, wheel);
}
