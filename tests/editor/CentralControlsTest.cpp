/*
 * Drives the central panel's knobs and engage button through synthetic mouse events and host-side
 * parameter sets. It checks the resulting parameter values and label texts, and uses ParameterLog
 * to count the value changes and the gesture starts and ends a parameter receives. Each test
 * builds its own Controls fixture, so no state carries between tests. Events go either straight to
 * a component's mouse handlers or, where the panel's hit testing matters, through a HeadlessWindow
 * that routes them by position. The reset gestures sit in a table so that each reset test runs
 * once per gesture.
 */
#include "engine/ParameterIds.h"
#include "tests/editor/support/HeadlessWindow.h"
#include "tests/editor/support/MouseEvents.h"
#include "tests/editor/support/PanelFixture.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using TestSupport::ParameterLog;

struct Controls : TestSupport::PanelFixture
{
    // The parameter counts as on above 0.5, the midpoint between the 0 and 1 that
    // setEngagedFromHost writes.
    bool engaged() { return value (ParameterIds::engaged) > 0.5f; }
    void setEngagedFromHost (bool on) { setFromHost (ParameterIds::engaged, on ? 1.0f : 0.0f); }

    // A point on the mix knob above the two labels that lie over its centre, at 980 pixels.
    static juce::Point<float> mixKnobGrip() { return { 490.0f, 320.0f }; }
};

// The two ways a user resets a knob: a double-click, and a single press with Alt alone.
struct ResetGesture
{
    // Streamed into failure messages so that a failing expectation names the gesture.
    const char* name;
    std::function<void (juce::Component&)> perform;
};

const ResetGesture resetGestures[]{
    { "double-click",
      [] (juce::Component& knob)
      {
          // A full double-click in delivery order: a press and release with click count 1, then a
          // second press with count 2, the double-click callback, and the release with the same
          // count.
          knob.mouseDown (MouseEvents::atCentre (knob, MouseEvents::leftButton));
          knob.mouseUp (MouseEvents::atCentre (knob, {}));
          knob.mouseDown (MouseEvents::atCentre (knob, MouseEvents::leftButton, 2));
          knob.mouseDoubleClick (MouseEvents::atCentre (knob, MouseEvents::leftButton, 2));
          knob.mouseUp (MouseEvents::atCentre (knob, {}, 2));
      } },
    { "Alt press",
      [] (juce::Component& knob)
      {
          // Only Alt is held beside the left button; the knob tests show that Alt combined with
          // Shift or Ctrl does not reset.
          knob.mouseDown (
              MouseEvents::atCentre (knob, MouseEvents::leftButtonWith (juce::ModifierKeys::altModifier)));
          knob.mouseUp (MouseEvents::atCentre (knob, {}));
      } },
};
} // namespace

TEST (MixKnobEngage, TurningTheWheelUpEngagesOnceInOneGesture)
{
    Controls c;
    c.setEngagedFromHost (false);
    // The log is created after the host turns engaged off, so it counts only what the wheel turns
    // cause.
    ParameterLog log (c.parameter (ParameterIds::engaged));

    // Three wheel steps change the mix three times, yet engaged must change once, inside one begin
    // and end gesture pair, not once per step.
    for (int turn = 0; turn < 3; ++turn)
        c.panel.mixKnob.mouseWheelMove (MouseEvents::atCentre (c.panel.mixKnob, {}),
                                        MouseEvents::wheel (0.5f));

    EXPECT_GT (c.value (ParameterIds::reverseMix), 0.0f);
    EXPECT_TRUE (c.engaged());
    EXPECT_TRUE (c.panel.engageButton.getToggleState());
    EXPECT_EQ (log.valueChanges, 1);
    EXPECT_EQ (log.gestureStarts, 1);
    EXPECT_EQ (log.gestureEnds, 1);
}

TEST (MixKnobEngage, DraggingUpWithTheButtonHeldEngagesAndDraggingDownDoesNot)
{
    Controls c;
    c.setFromHost (ParameterIds::reverseMix, 0.5f);
    c.setEngagedFromHost (false);
    HeadlessWindow window (c.panel);
    const auto grip = Controls::mixKnobGrip();

    // The first drag goes 40 pixels down, which lowers the mix from 0.5 and must leave engaged
    // off.
    window.press (grip);
    window.dragTo (grip.translated (0.0f, 40.0f));
    window.release();
    EXPECT_LT (c.value (ParameterIds::reverseMix), 0.5f);
    EXPECT_FALSE (c.engaged()) << "turning down never engages";

    // The log starts only now, so the downward drag above does not count toward the single change
    // expected below.
    ParameterLog log (c.parameter (ParameterIds::engaged));
    window.press (grip);
    // The upward drag comes in two steps, so the mix rises twice while engaged may change only
    // once.
    window.dragTo (grip.translated (0.0f, -20.0f));
    window.dragTo (grip.translated (0.0f, -60.0f));
    window.release();
    EXPECT_GT (c.value (ParameterIds::reverseMix), 0.5f);
    EXPECT_TRUE (c.engaged());
    EXPECT_EQ (log.valueChanges, 1);
    EXPECT_EQ (log.gestureStarts, 1);
    EXPECT_EQ (log.gestureEnds, 1);
}

TEST (MixKnobEngage, AHostChangeWhileTheButtonIsHeldOnTheKnobCountsAsTheUsers)
{
    Controls c;
    c.setEngagedFromHost (false);
    HeadlessWindow window (c.panel);

    // While the button is held on the knob, a mix change from the host is taken as the user's and
    // engages.
    window.press (Controls::mixKnobGrip());
    c.setFromHost (ParameterIds::reverseMix, 0.3f);
    EXPECT_TRUE (c.engaged());
    window.release();
}

TEST (MixKnobEngage, HostAutomationOfTheMixLeavesEngagedAlone)
{
    Controls c;

    // Runs once with engaged off and once with it on, showing that host automation neither turns
    // it on nor turns it off.
    for (const auto on : { false, true })
    {
        c.setEngagedFromHost (on);
        ParameterLog log (c.parameter (ParameterIds::engaged));

        c.setFromHost (ParameterIds::reverseMix, 0.8f);
        // The knob follows the host's value, and the label shows 0.8 as 80% and 0 as OFF.
        EXPECT_EQ (c.panel.mixKnob.getValue(), c.value (ParameterIds::reverseMix));
        EXPECT_EQ (c.panel.mixLabel.getText(), "80%");
        c.setFromHost (ParameterIds::reverseMix, 0.0f);
        EXPECT_EQ (c.panel.mixLabel.getText(), "OFF");

        EXPECT_EQ (c.engaged(), on);
        // No value change on engaged in either pass, because a host change with no button held is
        // not the user's.
        EXPECT_EQ (log.valueChanges, 0);
    }
}

TEST (MixKnobEngage, ResettingTheMixDisengagesAndShowsOff)
{
    for (const auto& gesture : resetGestures)
    {
        for (const auto startMix : { 0.4f, 0.0f }) // it disengages even when the mix was at 0 already
        {
            // A fresh fixture for each case, with engaged left at the panel's start, where the
            // engage button is on, so the reset has something to turn off.
            Controls c;
            c.setFromHost (ParameterIds::reverseMix, startMix);
            ParameterLog log (c.parameter (ParameterIds::engaged));

            gesture.perform (c.panel.mixKnob);

            EXPECT_EQ (c.value (ParameterIds::reverseMix), 0.0f) << gesture.name;
            EXPECT_EQ (c.panel.mixLabel.getText(), "OFF") << gesture.name;
            EXPECT_FALSE (c.engaged()) << gesture.name << " from mix " << startMix;
            EXPECT_FALSE (c.panel.engageButton.getToggleState()) << gesture.name;
            // Exactly one gesture on engaged for the reset, whether it comes as a double-click or
            // as one Alt press.
            EXPECT_EQ (log.gestureStarts, 1) << gesture.name;
            EXPECT_EQ (log.gestureEnds, 1) << gesture.name;
        }
    }
}

TEST (MixKnobEngage, ResettingWhileDisengagedChangesOnlyTheMix)
{
    for (const auto& gesture : resetGestures)
    {
        Controls c;
        c.setFromHost (ParameterIds::reverseMix, 0.4f);
        c.setEngagedFromHost (false);
        ParameterLog log (c.parameter (ParameterIds::engaged));

        gesture.perform (c.panel.mixKnob);

        EXPECT_EQ (c.value (ParameterIds::reverseMix), 0.0f) << gesture.name;
        EXPECT_FALSE (c.engaged()) << gesture.name;
        // With engaged already off, the reset neither writes engaged nor opens a gesture on it.
        EXPECT_EQ (log.valueChanges + log.gestureStarts, 0) << gesture.name;
    }
}

TEST (GainKnobs, ResettingAGainKnobPutsItAtZeroDbAndLeavesEngagedAlone)
{
    for (const auto& gesture : resetGestures)
    {
        Controls c;
        // Both gains start away from 0 dB, one above and one below, so a reset from either side is
        // seen.
        c.setFromHost (ParameterIds::inputGain, 5.0f);
        c.setFromHost (ParameterIds::outputGain, -7.5f);
        c.setEngagedFromHost (false);
        ParameterLog log (c.parameter (ParameterIds::engaged));

        gesture.perform (c.panel.inGainKnob);
        gesture.perform (c.panel.outGainKnob);

        EXPECT_EQ (c.value (ParameterIds::inputGain), 0.0f) << gesture.name;
        EXPECT_EQ (c.value (ParameterIds::outputGain), 0.0f) << gesture.name;
        EXPECT_EQ (c.panel.inGainLabel.getText(), "0.0 dB") << gesture.name;
        EXPECT_FALSE (c.engaged()) << gesture.name;
        EXPECT_EQ (log.valueChanges, 0) << gesture.name;
    }
}

TEST (GainKnobs, APressInTheTenPixelRingAroundAGainKnobReachesIt)
{
    const auto alt = MouseEvents::leftButtonWith (juce::ModifierKeys::altModifier);

    using Where = juce::Point<int> (*) (juce::Rectangle<int> knobBounds);

    // Each case gives a press point derived from the target knob's bounds, the modifiers, and
    // whether the value must fall from 4 to 0.
    struct Case
    {
        const char* what;
        bool inputKnob;
        Where where;
        juce::ModifierKeys modifiers;
        bool resets;
    };

    // getTopLeft is the knob's first pixel, so x - 5 lands 5 pixels left of it and y - 10 lands on
    // the tenth row above, the ring's outermost row. getTopRight is x plus width, one column past
    // the knob, so +4 is 5 columns right of its last column and +10 is 11, just outside.
    const Case cases[]{
        { "Alt, 5 left of the input knob", true,
          [] (juce::Rectangle<int> b) { return b.getTopLeft() + juce::Point<int> (-5, 20); }, alt, true },
        { "plain, 5 left of the input knob", true,
          [] (juce::Rectangle<int> b) { return b.getTopLeft() + juce::Point<int> (-5, 20); },
          MouseEvents::leftButton, false },
        { "Alt, 10 above the input knob", true,
          [] (juce::Rectangle<int> b) { return b.getTopLeft() + juce::Point<int> (20, -10); }, alt, true },
        { "Alt, 11 left of the input knob", true,
          [] (juce::Rectangle<int> b) { return b.getTopLeft() + juce::Point<int> (-11, 20); }, alt, false },
        { "Alt, 5 right of the output knob", false,
          [] (juce::Rectangle<int> b) { return b.getTopRight() + juce::Point<int> (4, 20); }, alt, true },
        { "Alt, 11 right of the output knob", false,
          [] (juce::Rectangle<int> b) { return b.getTopRight() + juce::Point<int> (10, 20); }, alt, false },
    };

    for (const auto& testCase : cases)
    {
        Controls c;
        const auto* id = testCase.inputKnob ? ParameterIds::inputGain : ParameterIds::outputGain;
        c.setFromHost (id, 4.0f);
        const auto& knob = testCase.inputKnob ? c.panel.inGainKnob : c.panel.outGainKnob;
        const auto position = testCase.where (knob.getBounds()).toFloat();
        // The point must hit the panel itself, not a child, so the case exercises the panel
        // passing the press on to the nearby knob.
        ASSERT_EQ (c.panel.getComponentAt (position.toInt()), &c.panel)
            << testCase.what << ": on the bare panel";

        // The events go to the panel's own handlers, as they would for a press on its bare area.
        c.panel.mouseDown (MouseEvents::on (c.panel, position, testCase.modifiers));
        c.panel.mouseUp (MouseEvents::on (c.panel, position, {}));

        // A plain press that is passed on does not reset; only an Alt press within 10 pixels does.
        EXPECT_EQ (c.value (id), testCase.resets ? 0.0f : 4.0f) << testCase.what;
    }
}

TEST (GainKnobs, AForwardedPressClosesItsGestureWithTheRelease)
{
    Controls c;
    ParameterLog log (c.parameter (ParameterIds::inputGain));
    // 5 pixels left of and 5 below the knob's top-left corner, on the bare ring.
    const auto position = c.panel.inGainKnob.getBounds().getTopLeft().toFloat().translated (-5.0f, 5.0f);

    // Even a plain press passed on from the panel opens a gesture on the gain parameter, and the
    // release sent to the panel must close it.
    c.panel.mouseDown (MouseEvents::on (c.panel, position, MouseEvents::leftButton));
    EXPECT_EQ (log.gestureStarts, 1);
    c.panel.mouseUp (MouseEvents::on (c.panel, position, {}));
    EXPECT_EQ (log.gestureEnds, 1);
}

TEST (GainKnobs, PressesOnTheLabelsGoToTheLabelsAndChangeNothing)
{
    Controls c;
    c.setFromHost (ParameterIds::inputGain, 4.0f);
    c.setFromHost (ParameterIds::reverseMix, 0.6f);
    HeadlessWindow window (c.panel);
    const auto alt = MouseEvents::leftButtonWith (juce::ModifierKeys::altModifier);

    // The input-gain label lies within the ring around its knob; the dial labels cover the mix knob's centre.
    for (auto* label : { &c.panel.inGainLabel, &c.panel.mainLabel, &c.panel.mixLabel })
    {
        // Each label's centre is asserted to hit the label itself, so the Alt press tests the
        // label's own handling rather than a knob beneath it.
        const auto inLabel = label->getBounds().getCentre().toFloat();
        ASSERT_EQ (c.panel.getComponentAt (inLabel.toInt()), label);
        window.press (inLabel, alt);
        window.release();
    }

    EXPECT_EQ (c.value (ParameterIds::inputGain), 4.0f);
    EXPECT_EQ (c.value (ParameterIds::reverseMix), 0.6f);

    // The same routing does reach a knob from the bare ring beside it.
    window.press (c.panel.inGainKnob.getBounds().getTopLeft().toFloat().translated (-5.0f, 20.0f), alt);
    // An Alt press through the same window, 5 left of the knob's top-left corner and 20 down, does
    // reset the gain, so the presses above changed nothing only because the labels took them.
    window.release();
    EXPECT_EQ (c.value (ParameterIds::inputGain), 0.0f);
}

TEST (EngageButton, TheButtonAndTheParameterFollowEachOther)
{
    Controls c;
    auto& button = c.panel.engageButton;
    ParameterLog log (c.parameter (ParameterIds::engaged));

    // triggerClick delivers the click through the message queue, so pending messages are
    // dispatched before the checks; the panel starts engaged, so one click turns it off.
    button.triggerClick();
    TestSupport::dispatchPendingMessages();
    EXPECT_FALSE (c.engaged());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (log.gestureStarts, 1);
    EXPECT_EQ (log.gestureEnds, 1);

    // The other direction: setting engaged from the host updates the button's toggle state.
    c.setEngagedFromHost (true);
    EXPECT_TRUE (button.getToggleState());
}

TEST (EngageButton, ShowsItsOnAndOffImagesStretchedToItsBounds)
{
    Controls c;
    auto& button = c.panel.engageButton;
    ASSERT_TRUE (button.onImage.isValid() && button.offImage.isValid());

    for (const auto on : { true, false })
    {
        // Sent without notification, so only the painting changes and the engaged parameter stays
        // as it is.
        button.setToggleState (on, juce::dontSendNotification);
        const auto shown = button.createComponentSnapshot (button.getLocalBounds());
        const auto& source = on ? button.onImage : button.offImage;
        // The source image is stretched to the button's size, as the button is expected to stretch
        // it.
        const auto expected = source.rescaled (button.getWidth(), button.getHeight());

        // Compare the middle of the button, where both images have their own colours.
        const auto mid = button.getLocalBounds().getCentre();
        // A brightness tolerance of 0.1 allows for resampling differences between the snapshot and
        // the rescaled image.
        EXPECT_NEAR (shown.getPixelAt (mid.x, mid.y).getBrightness(),
                     expected.getPixelAt (mid.x, mid.y).getBrightness(), 0.1f)
            << (on ? "on" : "off");
    }
}
