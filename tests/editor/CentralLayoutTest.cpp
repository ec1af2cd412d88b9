/*
 * Pins the central panel's layout and label styling at three square window sizes, 980, 735 and 490
 * pixels, with scales 1.0, 0.75 and 0.5. Each pass sets the panel's scale before setSize, so the
 * resize lays out at that scale. The expected rectangles are exact integers, so any change in
 * rounding fails. Further tests fix the children's stacking order and visibility, and the texts,
 * toggle state and scale the panel starts with.
 */
#include "tests/editor/support/PanelFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

// One expected layout: the window's side, the scale, and each child's bounds as x, y, width and
// height.
struct SizeCase
{
    int pixels;
    double scale;
    Rect mixKnob, engageButton, mainLabel, mixLabel, inGainKnob, inGainLabel, outGainKnob, outGainLabel;
};

// The 735 and 490 rows are the 980 design grid times 0.75 and 0.5, rounded; the input knob's x of
// 316 gives 237 and 158, and its 55-pixel side gives 41.25, so 41, and 27.5, so 28.
const SizeCase sizeCases[]{
    { 980,
      1.0,
      { 242, 254, 496, 500 },
      { 438, 745, 105, 66 },
      { 392, 455, 196, 64 },
      { 392, 518, 196, 40 },
      { 316, 97, 55, 55 },
      { 309, 151, 69, 30 },
      { 614, 97, 55, 55 },
      { 607, 151, 69, 30 } },
    // Halves go to the even neighbour: 181.5 to 182, 190.5 to 190, 328.5 to 328, 460.5 to 460, 22.5 to 22.
    { 735,
      0.75,
      { 182, 190, 372, 375 },
      { 328, 559, 79, 50 },
      { 294, 341, 147, 48 },
      { 294, 388, 147, 30 },
      { 237, 73, 41, 41 },
      { 232, 113, 52, 22 },
      { 460, 73, 41, 41 },
      { 455, 113, 52, 22 } },
    // The engage button ends at 271 although its scaled right edge, 271.5, would round to 272.
    { 490,
      0.5,
      { 121, 127, 248, 250 },
      { 219, 372, 52, 33 },
      { 196, 228, 98, 32 },
      { 196, 259, 98, 20 },
      { 158, 48, 28, 28 },
      { 154, 76, 34, 15 },
      { 307, 48, 28, 28 },
      { 304, 76, 34, 15 } },
};

// The expected styling of one dial label: font height in points, horizontal squeeze, and the
// baseline and shadow distance that the panel stores in the label's properties.
struct LabelStyle
{
    float pointHeight;
    float horizontalScale;
    double baseline;
    double shadowDistance;
};

void expectStyle (juce::Label& label, const LabelStyle& style, int pixels)
{
    const auto font = label.getFont();
    EXPECT_EQ (font.getTypefaceName(), "Impact") << pixels;
    EXPECT_NEAR (font.getHeightInPoints(), style.pointHeight, 1.0e-3f) << pixels;
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), style.horizontalScale) << pixels;
#if JUCE_MAJOR_VERSION >= 8
    // JUCE 8's portable metrics, the same on every platform; JUCE 7 has only its legacy metrics.
    EXPECT_EQ (font.getMetricsKind(), juce::TypefaceMetricsKind::portable) << pixels;
#endif
    // The panel passes the baseline and shadow offset through the label's property set, read back
    // here as doubles.
    EXPECT_NEAR ((double) label.getProperties()["baseline"], style.baseline, 1.0e-4) << pixels;
    EXPECT_NEAR ((double) label.getProperties()["shadowDistance"], style.shadowDistance, 1.0e-6) << pixels;
}
} // namespace

TEST (CentralPanelLayout, PlacesEveryChildOnTheDesignGridAtEachWindowSize)
{
    TestSupport::PanelFixture f;
    auto& p = f.panel;

    // One panel through every size and back: each pass recomputes from scratch.
    for (const auto* c : { &sizeCases[1], &sizeCases[2], &sizeCases[0], &sizeCases[1] })
    {
        // The scale is assigned before setSize, so the resize that setSize triggers uses it.
        p.scale = c->scale;
        // The order 735, 490, 980, 735 makes every step a real change of size and ends at a size
        // already visited, so a result that depended on the previous layout would show up.
        p.setSize (c->pixels, c->pixels);

        EXPECT_EQ (p.mixKnob.getBounds(), c->mixKnob) << c->pixels;
        EXPECT_EQ (p.engageButton.getBounds(), c->engageButton) << c->pixels;
        EXPECT_EQ (p.mainLabel.getBounds(), c->mainLabel) << c->pixels;
        EXPECT_EQ (p.mixLabel.getBounds(), c->mixLabel) << c->pixels;
        EXPECT_EQ (p.inGainKnob.getBounds(), c->inGainKnob) << c->pixels;
        EXPECT_EQ (p.inGainLabel.getBounds(), c->inGainLabel) << c->pixels;
        EXPECT_EQ (p.outGainKnob.getBounds(), c->outGainKnob) << c->pixels;
        EXPECT_EQ (p.outGainLabel.getBounds(), c->outGainLabel) << c->pixels;
    }
}

TEST (CentralPanelLayout, StylesTheDialLabelsForTheWindowSizeAndTheGainLabelsForTheScale)
{
    struct StyleCase
    {
        int pixels;
        double scale;
        LabelStyle main, mix;
        float gainFontHeight;
    };

    // In an order that changes the size at every step, as the resize button does.
    const StyleCase cases[]{
        { 735, 0.75, { 35.475f, 0.9f, 39.4, 3.0 }, { 21.9f, 0.94f, 21.95, 3.0 }, 11.25f },
        { 490, 0.5, { 23.65f, 0.9f, 25.6, 2.0 }, { 14.6f, 0.94f, 14.3, 2.0 }, 7.5f },
        { 980, 1.0, { 47.3f, 0.9f, 52.2, 4.0 }, { 29.2f, 0.94f, 28.6, 4.0 }, 15.0f },
    };

    // Heights follow the window: the main label's 47.3 at 980 gives 35.475 at 735 and 23.65 at
    // 490, the mix label's 29.2 gives 21.9 and 14.6, and the shadow distance goes 4, 3, 2; the
    // gain font is 15 times the scale.
    TestSupport::PanelFixture f;
    auto& p = f.panel;

    for (const auto& c : cases)
    {
        p.scale = c.scale;
        p.setSize (c.pixels, c.pixels);

        expectStyle (p.mainLabel, c.main, c.pixels);
        expectStyle (p.mixLabel, c.mix, c.pixels);

        for (auto* gainLabel : { &p.inGainLabel, &p.outGainLabel })
        {
            // Checked on both gain labels, which must carry the same font.
            EXPECT_FLOAT_EQ (gainLabel->getFont().getHeight(), c.gainFontHeight) << c.pixels;
            EXPECT_EQ (gainLabel->getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName())
                << c.pixels;
#if JUCE_MAJOR_VERSION >= 8
            // The gain labels keep the legacy metrics that their height-only font has under JUCE 7.
            EXPECT_EQ (gainLabel->getFont().getMetricsKind(), juce::TypefaceMetricsKind::legacy) << c.pixels;
#endif
        }
    }

    // The gain labels follow the scale, not the size: a pass at 980 pixels with scale 0.5 gives 7.5.
    p.scale = 0.5;
    // resized is called directly because the size stays at 980 and only the scale changes.
    p.resized();
    EXPECT_FLOAT_EQ (p.inGainLabel.getFont().getHeight(), 7.5f);
}

TEST (CentralPanelLayout, StacksTheGainLabelsBehindAndTheDialLabelsInFront)
{
    TestSupport::PanelFixture f;
    auto& p = f.panel;

    const std::vector<juce::Component*> backToFront{ &p.outGainLabel, &p.inGainLabel, &p.mixKnob,
                                                     &p.inGainKnob,   &p.outGainKnob, &p.engageButton,
                                                     &p.mainLabel,    &p.mixLabel };
    // getChildren lists children in z-order with the back first, so the vector compares directly
    // with the expected stacking.
    const std::vector<juce::Component*> children (p.getChildren().begin(), p.getChildren().end());
    EXPECT_EQ (children, backToFront);

    for (auto* child : children)
        EXPECT_TRUE (child->isVisible());
}

TEST (CentralPanelLayout, StartsWithEveryLabelFilledAndTheEngageButtonOn)
{
    TestSupport::PanelFixture f;
    auto& p = f.panel;

    EXPECT_EQ (p.mainLabel.getText(), "TORVANE");
    EXPECT_EQ (p.mixLabel.getText(), "OFF");
    EXPECT_EQ (p.inGainLabel.getText(), "0.0 dB");
    EXPECT_EQ (p.outGainLabel.getText(), "0.0 dB");
    EXPECT_TRUE (p.engageButton.getToggleState());
    // Compared exactly, so the panel must take the processor's uiScale value unchanged.
    EXPECT_EQ (p.scale, f.processor.uiScale.load()) << "the panel starts at the processor's scale";
}
