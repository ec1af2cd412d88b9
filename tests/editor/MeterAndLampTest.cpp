#include "tests/editor/EditorHarness.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace
{
constexpr juce::uint32 black = 0xff000000;
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 red = 0xffff0000;
constexpr juce::uint32 unpainted = 0x00000000;

juce::uint32 pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// Number of fully white rows counted up from the bottom of the first column.
int whiteRowsFromBottom (const juce::Image& image)
{
    int rows = 0;

    for (int y = image.getHeight() - 1; y >= 0 && pixel (image, 0, y) == white; --y)
        ++rows;

    return rows;
}

juce::Image renderMeter (float level, int height)
{
    Gui::HorizontalMeter meter;
    meter.setSize (4, height);
    meter.level = level;
    return TestSupport::snapshotOf (meter);
}

juce::uint32 lampColour (Gui::clipIndicator& lamp)
{
    return pixel (TestSupport::snapshotOf (lamp), 1, 1);
}

struct BarCase
{
    float level;
    int whiteRows;
};

class MeterBar : public ::testing::TestWithParam<BarCase>
{
};
} // namespace

// A 66-pixel meter has one pixel per dB between -60 and +6 dB.
TEST_P (MeterBar, risesFromTheBottomInProportionToTheLevel)
{
    const auto image = renderMeter (GetParam().level, 66);

    EXPECT_EQ (whiteRowsFromBottom (image), GetParam().whiteRows);
    EXPECT_EQ (pixel (image, 3, 0), GetParam().whiteRows == 66 ? white : black);
}

INSTANTIATE_TEST_SUITE_P (Levels, MeterBar,
                          ::testing::Values (BarCase{ -100.0f, 0 }, BarCase{ -60.0f, 0 },
                                             BarCase{ -27.0f, 33 }, BarCase{ 0.0f, 60 }, BarCase{ 6.0f, 66 },
                                             BarCase{ 20.0f, 66 }));

TEST (MeterBar, letsTheBarTopFallBetweenPixels)
{
    // 34 pixels high at 0 dB: the bar is 30.909 pixels, its top edge 3.09 pixels down.
    const auto image = renderMeter (0.0f, 34);

    EXPECT_EQ (whiteRowsFromBottom (image), 30);
    EXPECT_EQ (pixel (image, 0, 2), black);

    const auto edge = image.getPixelAt (0, 3);
    EXPECT_GT (edge.getBrightness(), 0.5f);
    EXPECT_LT (edge.getBrightness(), 1.0f);
}

TEST (ClipLamp, lightsRedOnlyForLevelsAtOrAboveZeroDecibels)
{
    Gui::clipIndicator lamp;
    lamp.setSize (4, 5);
    EXPECT_EQ (lampColour (lamp), black);

    for (auto level : { -0.0001f, -100.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        lamp.setClip (level);
        EXPECT_EQ (lampColour (lamp), black) << level;
    }

    lamp.setClip (0.0f);
    EXPECT_EQ (lampColour (lamp), red);

    // A quiet level never darkens a lit lamp.
    lamp.setClip (-100.0f);
    lamp.setClip (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (lampColour (lamp), red);

    // The inherited level is not drawn.
    lamp.level = 6.0f;
    EXPECT_EQ (lampColour (lamp), red);
}

TEST (ClipLamp, paintsAtMostItsTopTwentyPixels)
{
    Gui::clipIndicator lamp;
    lamp.setSize (4, 30);

    for (auto [clip, colour] : { std::pair{ false, black }, std::pair{ true, red } })
    {
        if (clip)
            lamp.setClip (1.0f);

        const auto image = TestSupport::snapshotOf (lamp);
        EXPECT_EQ (pixel (image, 0, 0), colour);
        EXPECT_EQ (pixel (image, 3, 19), colour);
        EXPECT_EQ (pixel (image, 0, 20), unpainted);
        EXPECT_EQ (pixel (image, 3, 29), unpainted);
    }
}

TEST (ClipLamp, goesDarkAtAPressWithAnyButtonAndModifiers)
{
    Gui::clipIndicator lamp;
    lamp.setSize (4, 5);

    const auto press = [&lamp] (juce::ModifierKeys modifiers) {
        lamp.mouseDown (TestSupport::mouseEventAt (lamp, { 1.0f, 1.0f }, modifiers));
    };

    press (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (lampColour (lamp), black);

    lamp.setClip (0.0f);
    press (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (lampColour (lamp), black);

    lamp.setClip (0.0f);
    press (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ (lampColour (lamp), black);
}

// The lamps' delayed clears are real five-second timers, and whether a lamp is lit is read by probes
// that are timers too. The framework promises only the order of its timer queue: a timer goes in ahead
// of every pending timer with more time left and behind every one with as much or less, and the queue
// counts down as one, however late a busy machine runs it. How long a timer waits after it is started
// is not promised (its countdown may be charged from the timer thread's last pass before the start).
// So every probe is placed by that order alone: the one that must see the lamp still lit is started
// before the clips whose clears it must precede, with less time; the one that must see it dark is
// started after them, with more. The test only waits, to a generous deadline, for the last probe.
TEST (ClipLamp, goesDarkFiveSecondsAfterTheEarliestPendingClipAndSparesALampThatIsGone)
{
    struct Seen
    {
        juce::Component::SafePointer<Gui::clipIndicator> held, pressed;
        std::optional<juce::uint32> heldBeforeClear, pressedBeforeClear, heldAfterClear, pressedAfterClear;
    };

    Gui::clipIndicator held, pressed;
    auto closed = std::make_unique<Gui::clipIndicator>();
    auto seen = std::make_shared<Seen>();
    seen->held = &held;
    seen->pressed = &pressed;

    const auto look =
        [seen] (std::optional<juce::uint32> Seen::*heldSlot, std::optional<juce::uint32> Seen::*pressedSlot)
    {
        if (seen->held != nullptr && seen->pressed != nullptr)
        {
            (*seen).*heldSlot = lampColour (*seen->held);
            (*seen).*pressedSlot = lampColour (*seen->pressed);
        }
    };

    // Due before the first clears: started ahead of them with less time. Having looked, it clips the
    // held lamp once more. That later clip must not push the first clear back: it schedules a clear of
    // its own, five seconds after it, which falls due after the probe below (already waiting then, with
    // five seconds or less to go).
    juce::Timer::callAfterDelay (Gui::clipIndicator::clearDelayMs - 500,
                                 [look, lamp = seen->held]
                                 {
                                     look (&Seen::heldBeforeClear, &Seen::pressedBeforeClear);

                                     if (lamp != nullptr)
                                         lamp->setClip (3.0f);
                                 });

    for (auto* lamp : { &held, &pressed, closed.get() })
    {
        lamp->setSize (4, 5);
        lamp->setClip (0.0f); // each schedules its clear five seconds from now
    }

    pressed.mouseDown (TestSupport::mouseEventAt (pressed, { 1.0f, 1.0f }));
    closed.reset(); // its clear is still pending

    // Due after the first clears: started behind them with as much time.
    juce::Timer::callAfterDelay (Gui::clipIndicator::clearDelayMs,
                                 [look] { look (&Seen::heldAfterClear, &Seen::pressedAfterClear); });

    const auto allSeen = [seen] { return seen->heldAfterClear.has_value(); };
    ASSERT_TRUE (TestSupport::runMessageLoopUntil (allSeen, 60000)) << "the probes never ran";

    ASSERT_TRUE (seen->heldBeforeClear.has_value());
    EXPECT_EQ (*seen->heldBeforeClear, red) << "cleared before five seconds";
    EXPECT_EQ (*seen->pressedBeforeClear, black);
    EXPECT_EQ (*seen->heldAfterClear, black) << "not cleared five seconds after its first clip";
    EXPECT_EQ (*seen->pressedAfterClear, black);
}
