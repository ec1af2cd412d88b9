#include "editor/DialTextLookAndFeel.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// A label drawn by the look-and-feel, 120 by 40 pixels, in the default white text.
struct DialLabel
{
    explicit DialLabel (const juce::String& text)
    {
        label.setLookAndFeel (&lookAndFeel);
        // A plain 20-pixel font with the legacy metrics that the height-only constructor gives, which
        // JUCE 8 deprecates in favour of FontOptions.
#if JUCE_MAJOR_VERSION >= 8
        label.setFont (
            juce::Font (juce::FontOptions (20.0f).withMetricsKind (juce::TypefaceMetricsKind::legacy)));
#else
        label.setFont (juce::Font (20.0f));
#endif
        label.setText (text, juce::dontSendNotification);
        label.setSize (120, 40);
    }

    ~DialLabel()
    {
        label.setLookAndFeel (nullptr);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
        juce::Graphics g (image);
        label.paintEntireComponent (g, false);
        return image;
    }

    DialTextLookAndFeel lookAndFeel;
    juce::Label label;
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The box around every pixel that has any alpha, or nothing for an empty image.
std::optional<juce::Rectangle<int>> inkBounds (const juce::Image& image)
{
    std::optional<juce::Rectangle<int>> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                bounds = bounds ? bounds->getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);

    return bounds;
}

// Pixels that only the shadow can have painted: dark and translucent.
int shadowPixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            count += pixel.getAlpha() > 0 && pixel.getBrightness() < 0.1f ? 1 : 0;
        }

    return count;
}
} // namespace

TEST (DialLabelDrawing, WithoutABaselinePropertyTheBaselineLiesAtFourFifthsOfTheHeight)
{
    DialLabel withDefault ("HX");
    DialLabel atThirtyTwo ("HX");
    atThirtyTwo.label.getProperties().set ("baseline", 32.0);
    DialLabel higher ("HX");
    higher.label.getProperties().set ("baseline", 20.0);

    const auto image = withDefault.render();
    EXPECT_TRUE (samePixels (image, atThirtyTwo.render()));
    EXPECT_FALSE (samePixels (image, higher.render()));

    // Capitals stand on the baseline.
    const auto ink = inkBounds (image);
    ASSERT_TRUE (ink.has_value());
    EXPECT_EQ (ink->getBottom(), 32);
}

TEST (DialLabelDrawing, TheShadowIsTheTextMovedDownInTranslucentBlack)
{
    for (const auto distance : { 4.0, 0.0, -3.0 })
    {
        DialLabel dial ("HX");
        dial.label.getProperties().set ("baseline", 25.0);
        dial.label.getProperties().set ("shadowDistance", distance);
        const auto image = dial.render();

        if (distance > 0.0)
        {
            // Below the white bar of the H's foot, where the text ends, the shadow's foot shows.
            const auto ink = inkBounds (image);
            ASSERT_TRUE (ink.has_value());
            EXPECT_EQ (ink->getBottom(), 25 + 4);
            const auto shadow = image.getPixelAt (ink->getX() + 1, 27);
            EXPECT_EQ (shadow.getARGB(), 0xBA000000u);
        }
        else
        {
            EXPECT_EQ (shadowPixels (image), 0) << "distance " << distance;
        }
    }

    DialLabel withoutProperty ("HX");
    EXPECT_EQ (shadowPixels (withoutProperty.render()), 0);
}

TEST (DialLabelDrawing, TheWholeLineIsCentredOnTheLabelWithItsSpaces)
{
    DialLabel plain ("HX");
    DialLabel trailingSpace ("HX ");
    DialLabel tooWide ("HXHXHXHXHXHXHXHXHX"); // far wider than 120 pixels

    const auto plainInk = inkBounds (plain.render());
    const auto spacedInk = inkBounds (trailingSpace.render());
    const auto wideInk = inkBounds (tooWide.render());
    ASSERT_TRUE (plainInk && spacedInk && wideInk);

    EXPECT_NEAR (plainInk->getCentreX(), 60, 2);
    EXPECT_LT (spacedInk->getX(), plainInk->getX()) << "the trailing space counts in the centring";

    // Cut off on both sides alike by the label's edges, never squeezed or shortened.
    EXPECT_EQ (wideInk->getX(), 0);
    EXPECT_EQ (wideInk->getRight(), 120);
}

TEST (DialLabelDrawing, JustificationBorderAndDisablingChangeNothing)
{
    DialLabel reference ("HX");
    DialLabel changed ("HX");
    changed.label.setJustificationType (juce::Justification::topLeft);
    changed.label.setBorderSize ({ 10, 30, 0, 0 });
    changed.label.setMinimumHorizontalScale (0.2f);
    changed.label.setEnabled (false);

    EXPECT_TRUE (samePixels (reference.render(), changed.render()));
}

TEST (DialLabelDrawing, AnEmptyTextGetsTheStandardDrawingWhichShowsNothing)
{
    DialLabel empty ("");
    EXPECT_FALSE (inkBounds (empty.render()).has_value());
}
