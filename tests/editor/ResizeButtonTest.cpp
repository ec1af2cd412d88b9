/*
 * Checks the editor's resize button through the same path a real click takes: each click is posted
 * and then dispatched on the message thread before the test reads the editor, its central panel,
 * the processor's uiScale and the "size" property of the parameter tree. Starting from 1.0, clicks
 * cycle the scale through 0.75, 0.5 and 1.0, and each window side is 980 × scale. Other tests
 * cover how any other scale joins that cycle, that a click writes no parameter and only the "size"
 * property, and which artwork the button shows under the pointer.
 */
#include "tests/editor/EditorHarness.h"
#include "tests/support/MessageLoop.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A click as the framework delivers it: a posted click message, handled on the message thread.
void click (juce::Button& button)
{
    button.triggerClick();
    // Without this the click is still queued, and every check after it would see the old scale.
    TestSupport::dispatchPendingMessages();
}

double storedSize (const EqAudioProcessor& processor)
{
    // A missing property reads as -1, which no valid scale equals, so the checks fail instead of
    // passing by accident.
    return static_cast<double> (processor.apvts.state.getProperty ("size", -1.0));
}

// Gesture begins are counted as well as value changes, so a click that only opens a gesture still
// shows up.
class ParameterChangeCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++changes; }

    int changes = 0;
};

// Every change adds its name, duplicates included, so writing "size" twice would fail a check that
// expects a single entry.
class PropertyChangeRecorder : public juce::ValueTree::Listener
{
public:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        changed.add (property.toString());
    }

    juce::StringArray changed;
};
} // namespace

TEST (ResizeButton, cyclesThreeWindowSizesInPlaceAndRemembersTheScale)
{
    EqAudioProcessor processor;
    processor.uiScale = 1.0;
    TestSupport::OpenEditor editor (processor);
    const TestSupport::EditorParts parts (*editor);
    ASSERT_TRUE (parts.complete());
    // A non-zero top-left lets the checks show that resizing keeps the window where it is.
    editor->setTopLeftPosition (37, 53);

    for (auto [scale, side] : { std::pair{ 0.75, 735 }, std::pair{ 0.5, 490 }, std::pair{ 1.0, 980 } })
    {
        click (*parts.resizeButton);

        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (37, 53, side, side));
        EXPECT_EQ (editor->scale, scale);
        EXPECT_EQ (processor.uiScale.load(), scale);
        EXPECT_EQ (storedSize (processor), scale);
        EXPECT_EQ (parts.centralPanel->scale, scale);
        EXPECT_EQ (parts.centralPanel->getBounds(), juce::Rectangle<int> (0, 0, side, side));
        // At full size the button's right edge is 914 + 56 = 970, and it scales with the side: at
        // 735 the edge is 970 × 735 / 980 = 727.5 before rounding.
        EXPECT_EQ (parts.resizeButton->getRight(),
                   juce::roundToInt ((float) side * (914.0f + 56.0f) / 980.0f));
    }

    // The next editor opens at the size last chosen.
    click (*parts.resizeButton);
    // The scale was 1.0 after the loop, so the extra click leaves 0.75, and the reopened editor
    // must be 735 wide.
    editor.close();
    TestSupport::OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getWidth(), 735);
}

TEST (ResizeButton, stepsAnyScaleIntoTheCycleByThresholds)
{
    // Pairs of (starting scale, scale after one click). 0.9 goes to 0.75 but 0.875 goes to 0.5,
    // and 0.7 goes to 0.5 but 0.625 goes to 1.0. A NaN start goes to 1.0, as small scales do.
    const std::pair<double, double> steps[] = {
        { 1.0, 0.75 }, { 0.9, 0.75 }, { 0.875, 0.5 },
        { 0.75, 0.5 }, { 0.7, 0.5 },  { 0.625, 1.0 },
        { 0.5, 1.0 },  { 0.3, 1.0 },  { std::numeric_limits<double>::quiet_NaN(), 1.0 },
    };

    EqAudioProcessor processor;
    TestSupport::OpenEditor editor (processor);
    auto& button = *TestSupport::EditorParts (*editor).resizeButton;

    for (auto [from, to] : steps)
    {
        // Writing the field directly sets the starting scale without resizing, so only the click
        // moves the window.
        editor->scale = from;
        click (button);
        EXPECT_EQ (processor.uiScale.load(), to) << "from " << from;
        // For example, a target of 0.75 gives (int) (980 × 0.75) = 735.
        EXPECT_EQ (editor->getWidth(), (int) (980 * to)) << "from " << from;
    }
}

TEST (ResizeButton, changesNoParameterAndOnlyTheSizeProperty)
{
    EqAudioProcessor processor;
    TestSupport::OpenEditor editor (processor);
    auto& button = *TestSupport::EditorParts (*editor).resizeButton;

    // Raw values are compared as well, because a change made without notifying listeners would not
    // reach the counter.
    juce::Array<float> valuesBefore;
    for (auto* parameter : processor.getParameters())
        valuesBefore.add (parameter->getValue());

    ParameterChangeCounter parameters;
    PropertyChangeRecorder properties;
    // Listeners are attached once the editor is open and removed right after the click, so only
    // the click's effects are counted.
    processor.addListener (&parameters);
    processor.apvts.state.addListener (&properties);

    click (button);

    processor.removeListener (&parameters);
    processor.apvts.state.removeListener (&properties);

    EXPECT_EQ (parameters.changes, 0);
    EXPECT_EQ (properties.changed, juce::StringArray ("size"));

    juce::Array<float> valuesAfter;
    for (auto* parameter : processor.getParameters())
        valuesAfter.add (parameter->getValue());

    EXPECT_EQ (valuesAfter, valuesBefore);
}

TEST (ResizeButton, showsTheHoverImageWhileThePointerIsOverItEvenWhenPressed)
{
    EqAudioProcessor processor;
    processor.uiScale = 1.0;
    TestSupport::OpenEditor editor (processor);
    auto& button = *TestSupport::EditorParts (*editor).resizeButton;
    juce::Component& pointerTarget = button; // the framework delivers pointer events through Component

    // Draws the artwork stretched over the button's bounds on a transparent image, which is how
    // the button is expected to paint it.
    const auto expectedLook = [&button] (const char* data, int size)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        g.drawImage (juce::ImageFileFormat::loadFrom (data, (size_t) size), button.getLocalBounds().toFloat(),
                     juce::RectanglePlacement::stretchToFit);
        return image;
    };

    const auto sameImage = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    const auto normalLook = expectedLook (BinaryData::resize_png, BinaryData::resize_pngSize);
    const auto hoverLook = expectedLook (BinaryData::resize_hover_png, BinaryData::resize_hover_pngSize);
    ASSERT_FALSE (sameImage (normalLook, hoverLook)) << "the two artworks must differ to tell them apart";

    const auto at =
        TestSupport::mouseEventAt (button, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier);

    EXPECT_TRUE (sameImage (TestSupport::snapshotOf (button), normalLook));

    // Pointer entry switches to the hover artwork. A press keeps it, so there is no separate
    // pressed look, and leaving restores the normal one.
    pointerTarget.mouseEnter (at);
    EXPECT_TRUE (sameImage (TestSupport::snapshotOf (button), hoverLook));

    pointerTarget.mouseDown (at);
    EXPECT_TRUE (sameImage (TestSupport::snapshotOf (button), hoverLook));

    pointerTarget.mouseExit (at);
    EXPECT_TRUE (sameImage (TestSupport::snapshotOf (button), normalLook));
}
