#include "editor/DialTextLookAndFeel.h"

namespace
{
const juce::Colour shadowColour{ 0xBA000000 };

double numericProperty (const juce::NamedValueSet& properties, const juce::Identifier& name, double fallback)
{
    if (const auto* value = properties.getVarPointer (name))
        return (double) *value;

    return fallback;
}
} // namespace

void DialTextLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    const auto text = label.getText();

    if (text.isEmpty())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    const auto& properties = label.getProperties();
    const auto baseline = (float) numericProperty (properties, "baseline", (double) label.getHeight() * 0.8);
    const auto shadowDistance = (float) numericProperty (properties, "shadowDistance", 0.0);

    // One unbroken line: never wrapped, shortened or squeezed to the label; the label's clip cuts it off.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (label.getFont(), text, 0.0f, baseline);

    // Centre the whole line, whitespace included, on the label's width; the baseline stays put.
    const auto box = glyphs.getBoundingBox (0, -1, true);
    const auto dx = ((float) label.getWidth() - box.getWidth()) * 0.5f - box.getX();
    glyphs.moveRangeOfGlyphs (0, -1, dx, 0.0f);

    juce::Path outline;
    glyphs.createPath (outline);

    if (shadowDistance > 0.0f)
    {
        g.setColour (shadowColour);
        g.fillPath (outline, juce::AffineTransform::translation (0.0f, shadowDistance));
    }

    g.setColour (label.findColour (juce::Label::textColourId));
    g.fillPath (outline);
}
