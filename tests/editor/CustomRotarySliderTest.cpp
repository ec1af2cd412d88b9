/*
 * Tests CustomRotarySlider on its own, outside the panel. It checks the texts the knob writes into
 * its two attached labels, its glow sizing functions, what its paint draws, and how presses,
 * double-clicks, wheel turns and drags either reset the value or get reported through
 * onResetToDefault and onUserValueChange. KnobFixture builds a 100-pixel knob wired to two labels
 * and to counters for those callbacks. render calls paint into a cleared image so that pixels can
 * be read back. The painting tests use a 0 to 1 range, so a value is directly a fraction of the
 * sweep.
 */
#include "editor/CustomRotarySlider.h"
#include "engine/ParameterIds.h"
#include "tests/editor/support/HeadlessWindow.h"
#include "tests/editor/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A knob as the panel sets it up, with its own labels and a gain-like range around 0.
struct KnobFixture
{
    // With the default arguments the knob is an input-gain knob with no artwork image.
    explicit KnobFixture (const juce::String& id = ParameterIds::inputGain, const void* imageData = nullptr,
                          int imageSize = 0)
        : knob (imageData, imageSize, &valueLabel, &secondLabel)
    {
        knob.parameterID = id;
        knob.setRange (-12.0, 12.0, 0.1);
        // The start value of 3 is set before the callbacks are attached, so it shows up neither in
        // the reset counter nor in userChanges.
        knob.setValue (3.0, juce::sendNotificationSync);
        // The value returns to 0 on a double-click or on Alt, the same reset setup the panel uses.
        knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        knob.setSize (100, 100);
        knob.onResetToDefault = [this] { ++resets; };
        knob.onUserValueChange = [this] (double oldValue, double newValue) {
            userChanges.push_back ({ oldValue, newValue });
        };
    }

    juce::Label valueLabel;
    juce::Label secondLabel;
    CustomRotarySlider knob;
    int resets = 0;
    std::vector<std::pair<double, double>> userChanges;
};

// Calls paint alone on a cleared ARGB image, so child components are left out and any pixel paint
// leaves alone stays fully transparent.
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paint (g);
    return image;
}

bool isTransparentEverywhere (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

// Knob artwork with one red mark at its twelve o'clock edge, to see where the image points.
juce::MemoryBlock markedKnobPng()
{
    // A 40-pixel image whose 4-pixel red square covers columns 18 to 21 at the top edge, centred
    // across, so it marks the direction the artwork points.
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    // This temporary Graphics clears the image and is destroyed before the drawing one is made.
    juce::Graphics (image).fillAll (juce::Colours::transparentBlack);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    g.fillRect (18, 0, 4, 4);

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST (KnobLabels, MixKnobShowsOffOrAWholePercentRoundedHalfToEven)
{
    KnobFixture f (ParameterIds::reverseMix);
    f.knob.setRange (0.0, 1.0, 0.0);

    // 0.0004 still reads OFF while 0.0005 already reads 1%; 0.015 and 0.025, which are 1.5 and 2.5
    // percent, both give 2% because halves go to the even whole number.
    const std::vector<std::pair<double, const char*>> cases{
        { 0.0, "OFF" },  { 0.0004, "OFF" }, { 0.0005, "1%" }, { 0.001, "1%" }, { 0.015, "2%" },
        { 0.016, "2%" }, { 0.025, "2%" },   { 0.5, "50%" },   { 1.0, "100%" },
    };

    for (const auto& [value, text] : cases)
    {
        // Moving to 0.7 silently first makes the following synchronous set a real change, so the
        // label update runs even when a value equals the previous case's.
        f.knob.setValue (0.7, juce::dontSendNotification);
        f.knob.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (f.secondLabel.getText(), text) << "value " << value;
        // For the mix knob the first label shows the fixed name instead of a number.
        EXPECT_EQ (f.valueLabel.getText(), "TORVANE") << "value " << value;
    }
}

TEST (KnobLabels, AnyOtherParameterShowsOneDecimalInDbAndLeavesTheSecondLabelAlone)
{
    // An empty ID and a spelled-out name also take the dB path, so only the exact mix ID gets the
    // percent text.
    for (const auto* id : { ParameterIds::inputGain, "", "Reverse Mix" })
    {
        KnobFixture f (id);
        f.secondLabel.setText ("untouched", juce::dontSendNotification);

        for (const auto& [value, text] : std::vector<std::pair<double, const char*>>{
                 { -12.0, "-12.0 dB" }, { 0.0, "0.0 dB" }, { 3.5, "3.5 dB" } })
        {
            f.knob.setValue (value, juce::sendNotificationSync);
            EXPECT_EQ (f.valueLabel.getText(), text) << "ID '" << id << "', value " << value;
        }

        // The dB path never writes the second label, so the text set beforehand remains.
        EXPECT_EQ (f.secondLabel.getText(), "untouched");
    }
}

TEST (KnobGlow, LayerCountAndFirstLayerAlphaFollowTheKnobWidth)
{
    struct Case
    {
        float width;
        bool small;
        int layers;
        int firstLayerAlpha; // of 255; -1 where it is not pinned down
    };

    for (const auto& c :
         { Case{ 55.0f, true, 8, 125 }, Case{ 28.0f, true, 5, -1 }, Case{ 496.0f, false, 18, 140 } })
    {
        // glowDepth turns a width and the small flag into a depth, and glowLayerCount turns that
        // into a number of rings: a small 55 gives 8, a small 28 gives 5, and a large 496 gives
        // 18.
        const auto layers =
            CustomRotarySlider::glowLayerCount (CustomRotarySlider::glowDepth (c.width, c.small));
        EXPECT_EQ (layers, c.layers) << "width " << c.width;

        if (c.firstLayerAlpha >= 0)
        {
            // glowLayerAlpha gives a fraction from 0 to 1, which withAlpha turns into a byte here:
            // 125 of 255 for the 55-pixel knob and 140 for the 496-pixel one.
            EXPECT_EQ (
                juce::Colour (0xFCE1B3).withAlpha (CustomRotarySlider::glowLayerAlpha (0, layers)).getAlpha(),
                c.firstLayerAlpha)
                << "width " << c.width;
        }

        EXPECT_EQ (CustomRotarySlider::glowLayerAlpha (layers - 1, layers), 0.0f)
            << "the outermost ring is invisible";
    }
}

TEST (KnobPainting, ShowsNoArcOrGlowAtTheMinimumOrForAVanishingSweep)
{
    KnobFixture f;
    f.knob.isSmall = true;
    f.knob.setRange (0.0, 1.0, 0.0);

    for (const auto value : { 0.0, 0.00002 }) // 0.00002 of the range is a sweep below 0.0001 rad
    {
        f.knob.setValue (value, juce::dontSendNotification);
        EXPECT_TRUE (isTransparentEverywhere (render (f.knob))) << "value " << value;
    }
}

TEST (KnobPainting, LightsTheArcAndItsGlowAboveTheMinimum)
{
    KnobFixture f;
    f.knob.isSmall = true;
    f.knob.setRange (0.0, 1.0, 0.0);
    f.knob.setValue (1.0, juce::dontSendNotification);

    const auto image = render (f.knob);

    // On a 100-pixel small knob the arc runs from radius 36.6 to 40.7 around the centre; at twelve o'clock
    // that is rows 9.3 to 13.4.
    EXPECT_EQ (image.getPixelAt (50, 11).getARGB(), 0xFFFBF3E3u);

    // The second glow ring, 1.2 to 2.4 pixels outside the arc, in the glow colour at its partial alpha.
    const auto layers = CustomRotarySlider::glowLayerCount (CustomRotarySlider::glowDepth (100.0f, true));
    const auto ringAlpha = juce::Colour (0xFCE1B3).withAlpha (CustomRotarySlider::glowLayerAlpha (1, layers));
    // Row 7 has its centre at 7.5, which is 1.8 pixels above the arc's outer edge at 9.3, inside
    // the second ring's band of 1.2 to 2.4.
    const auto glow = image.getPixelAt (50, 7);
    // A tolerance of 3 per channel leaves room for rounding in the blend.
    EXPECT_NEAR (glow.getAlpha(), ringAlpha.getAlpha(), 3);
    EXPECT_NEAR (glow.getRed(), 0xFC, 3);
    EXPECT_NEAR (glow.getGreen(), 0xE1, 3);
    EXPECT_NEAR (glow.getBlue(), 0xB3, 3);

    // Nothing beyond the arc's sweep: below the centre the gap between its ends stays clear.
    EXPECT_EQ (image.getPixelAt (50, 88).getAlpha(), 0);
}

TEST (KnobPainting, TheImagePointsAtTheEndOfTheArc)
{
    const auto png = markedKnobPng();
    KnobFixture f (ParameterIds::inputGain, png.getData(), (int) png.getSize());
    f.knob.setRange (0.0, 1.0, 0.0);
    // The image must decode from the PNG bytes passed to the constructor, or the red checks below
    // would test nothing.
    ASSERT_TRUE (f.knob.knobImage.isValid());

    // The mark sits 45 pixels from the centre of the 100-pixel knob: at half past seven at the minimum,
    // twelve o'clock half-way and half past four at the maximum.
    struct Case
    {
        double value;
        juce::Point<int> mark;
    };

    // Scaled from 40 to 100 pixels, the mark's centre row 2 becomes row 5, 45 above the centre.
    // Turned 135 degrees either way, it sits about 31.8 across and 31.8 down, near (18.2, 81.8)
    // and (81.8, 81.8), and the 10-pixel-wide mark covers the pixels read.
    for (const auto& c : { Case{ 0.0, { 18, 81 } }, Case{ 0.5, { 50, 5 } }, Case{ 1.0, { 81, 81 } } })
    {
        f.knob.setValue (c.value, juce::dontSendNotification);
        const auto image = render (f.knob);
        const auto pixel = image.getPixelAt (c.mark.x, c.mark.y);
        // Red above 200 and green below 60 identify the mark rather than the transparent artwork
        // around it.
        EXPECT_GT (pixel.getRed(), 200) << "value " << c.value;
        EXPECT_LT (pixel.getGreen(), 60) << "value " << c.value;
    }
}

TEST (KnobMouse, APressWithAltAloneResetsAndReportsTheReset)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys modifiers;
        bool returnEnabled;
        double startValue;
        bool resets;
    };

    const auto alt = juce::ModifierKeys::altModifier;
    // Alt alone resets with either button, even at the default already; Alt with Shift or Ctrl, no
    // Alt, or a disabled return all leave the value alone.
    const Case cases[]{
        { "Alt", MouseEvents::leftButtonWith (alt), true, 3.0, true },
        { "Alt, right button", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | alt), true, 3.0,
          true },
        { "Alt at the default already", MouseEvents::leftButtonWith (alt), true, 0.0, true },
        { "Alt and Shift", MouseEvents::leftButtonWith (alt | juce::ModifierKeys::shiftModifier), true, 3.0,
          false },
        { "Ctrl and Alt", MouseEvents::leftButtonWith (alt | juce::ModifierKeys::ctrlModifier), true, 3.0,
          false },
        { "plain", MouseEvents::leftButton, true, 3.0, false },
        { "Alt, return disabled", MouseEvents::leftButtonWith (alt), false, 3.0, false },
    };

    for (const auto& c : cases)
    {
        KnobFixture f;
        f.knob.setValue (c.startValue, juce::dontSendNotification);
        // Replaces the fixture's return setting for each case.
        f.knob.setDoubleClickReturnValue (c.returnEnabled, 0.0, juce::ModifierKeys::altModifier);

        f.knob.mouseDown (MouseEvents::atCentre (f.knob, c.modifiers));
        f.knob.mouseUp (MouseEvents::atCentre (f.knob, {}));

        EXPECT_EQ (f.knob.getValue(), c.resets ? 0.0 : c.startValue) << c.what;
        // The reset is reported once even when the value was already at 0.
        EXPECT_EQ (f.resets, c.resets ? 1 : 0) << c.what;
    }
}

TEST (KnobMouse, ADoubleClickResetsAndReportsTheResetOnlyWhenReturnIsEnabled)
{
    for (const auto enabled : { true, false })
    {
        KnobFixture f;
        f.knob.setDoubleClickReturnValue (enabled, 0.0, juce::ModifierKeys::altModifier);

        // Only the double-click handler is called, with click count 2.
        f.knob.mouseDoubleClick (MouseEvents::atCentre (f.knob, MouseEvents::leftButton, 2));

        EXPECT_EQ (f.knob.getValue(), enabled ? 0.0 : 3.0);
        EXPECT_EQ (f.resets, enabled ? 1 : 0);
    }
}

TEST (KnobMouse, AWheelTurnIsReportedAsTheUsersChangeAndAProgramChangeIsNot)
{
    KnobFixture f;

    // One wheel step reports exactly one change, from the fixture's 3 to the new value, and
    // wheelActive is cleared again after the step.
    f.knob.mouseWheelMove (MouseEvents::atCentre (f.knob, {}), MouseEvents::wheel (0.5f));

    ASSERT_EQ (f.userChanges.size(), 1u);
    EXPECT_EQ (f.userChanges[0].first, 3.0);
    EXPECT_GT (f.userChanges[0].second, 3.0);
    EXPECT_EQ (f.userChanges[0].second, f.knob.getValue());
    EXPECT_FALSE (f.knob.wheelActive);

    // A set from outside with no button held is not reported, but previousValue still follows it.
    f.knob.setValue (-5.0, juce::sendNotificationSync); // as the host's automation does
    EXPECT_EQ (f.userChanges.size(), 1u);
    EXPECT_EQ (f.knob.previousValue, -5.0);
}

TEST (KnobMouse, EveryChangeWhileAButtonIsHeldOnTheKnobIsTheUsers)
{
    KnobFixture f;
    HeadlessWindow window (f.knob);

    // Pressed at the centre of the 100-pixel knob, then dragged 30 pixels up.
    window.press ({ 50.0f, 50.0f });
    window.dragTo ({ 50.0f, 20.0f }); // upward turns the knob up
    ASSERT_FALSE (f.userChanges.empty());
    EXPECT_EQ (f.userChanges.front().first, 3.0);
    EXPECT_GT (f.userChanges.back().second, 3.0);

    // A change from elsewhere while the button is still held counts too, with the value before it as old.
    const auto changesSoFar = f.userChanges.size();
    const auto before = f.knob.getValue();
    // This set comes while the button is still held, so it is reported with the value before it as
    // the old value.
    f.knob.setValue (-1.0, juce::sendNotificationSync);
    ASSERT_EQ (f.userChanges.size(), changesSoFar + 1);
    EXPECT_EQ (f.userChanges.back(), std::make_pair (before, -1.0));

    window.release();
    // After the release the same kind of set is no longer reported.
    f.knob.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (f.userChanges.size(), changesSoFar + 1) << "nothing is held any more";
}
