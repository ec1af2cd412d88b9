/*
 * Checks the editor's layout at scales 1, 0.75 and 0.5. It compares child bounds against fixed
 * tables, checks the children's back-to-front order, checks which child a press beside a meter
 * lands on, and checks the rectangles BackgroundLayout::forWindow computes for painting. Window
 * tests set processor.uiScale, open the editor through OpenEditor and find its children with
 * EditorParts. Paint tests call forWindow directly, with no processor or editor. Parameterised
 * suites are named after the window side, for example window980.
 */
#include "editor/BackgroundLayout.h"
#include "tests/editor/EditorHarness.h"

#include <gtest/gtest.h>

using juce::Rectangle;

namespace
{
// One row per scale: side is both the window's width and height, and each rectangle is the
// expected x, y, width and height.
struct WindowLayoutCase
{
    double scale;
    int side;
    Rectangle<int> inputMeter, inputClip, outputMeter, outputClip, resizeButton;
};

// Each edge is rounded on its own, halves to even: 300.5 -> 300, 677.5 -> 678, 34.5 -> 34, 27.5 -> 28.
const WindowLayoutCase windowLayouts[] = {
    { 1.0,
      980,
      { 300, 114, 4, 34 },
      { 300, 103, 4, 5 },
      { 678, 114, 4, 34 },
      { 678, 103, 4, 5 },
      { 914, 922, 56, 55 } },
    { 0.75,
      735,
      { 225, 86, 3, 26 },
      { 225, 77, 3, 4 },
      { 508, 86, 3, 26 },
      { 508, 77, 3, 4 },
      { 686, 691, 42, 41 } },
    { 0.5,
      490,
      { 150, 57, 2, 17 },
      { 150, 52, 2, 2 },
      { 339, 57, 2, 17 },
      { 339, 52, 2, 2 },
      { 457, 461, 28, 28 } },
};

// An empty fixture, needed only so that TEST_P can take a WindowLayoutCase as its parameter.
class EditorWindowLayout : public ::testing::TestWithParam<WindowLayoutCase>
{
};

// The central panel is at the back, each meter is directly followed by its label, and the lamps
// and the resize button are in front.
std::vector<juce::Component*> expectedBackToFront (const TestSupport::EditorParts& parts)
{
    return { parts.centralPanel,     parts.inputMeter, parts.inputMeterLabel, parts.outputMeter,
             parts.outputMeterLabel, parts.inputClip,  parts.outputClip,      parts.resizeButton };
}

// The child array is kept in z-order, so index 0 is the back-most child and the last element is in
// front.
std::vector<juce::Component*> childrenBackToFront (juce::Component& parent)
{
    return { parent.getChildren().begin(), parent.getChildren().end() };
}
} // namespace

TEST_P (EditorWindowLayout, placesEveryChildOnTheScaledDesignGrid)
{
    const auto& expected = GetParam();
    EqAudioProcessor processor;
    // Set before the editor is opened, so the editor takes this scale when it is created.
    processor.uiScale = expected.scale;

    TestSupport::OpenEditor editor (processor);
    // ASSERT stops the test before a null editor or missing part is dereferenced below.
    ASSERT_TRUE (editor.isOpen());
    const TestSupport::EditorParts parts (*editor);
    ASSERT_TRUE (parts.complete());

    // withZeroOrigin drops the editor's position, so only its size is compared.
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), Rectangle<int> (0, 0, expected.side, expected.side));
    EXPECT_EQ (parts.centralPanel->getBounds(), Rectangle<int> (0, 0, expected.side, expected.side));
    EXPECT_EQ (parts.inputMeter->getBounds(), expected.inputMeter);
    EXPECT_EQ (parts.inputClip->getBounds(), expected.inputClip);
    EXPECT_EQ (parts.outputMeter->getBounds(), expected.outputMeter);
    EXPECT_EQ (parts.outputClip->getBounds(), expected.outputClip);
    EXPECT_EQ (parts.resizeButton->getBounds(), expected.resizeButton);

    // The empty labels sit directly left of their meters, 10 pixels wide (their borders), at every scale.
    for (auto [label, meter] : { std::pair{ parts.inputMeterLabel, parts.inputMeter },
                                 std::pair{ parts.outputMeterLabel, parts.outputMeter } })
    {
        EXPECT_TRUE (label->getText().isEmpty());
        // At scale 1 the input meter {300, 114, 4, 34} gives the label {290, 114, 10, 34}, as the
        // press test below also checks.
        EXPECT_EQ (label->getBounds(), meter->getBounds().withX (meter->getX() - 10).withWidth (10));
        EXPECT_TRUE (label->isVisible());
    }
}

// The lambda names each case after its side, giving names such as
// AtEveryScale/EditorWindowLayout.placesEveryChildOnTheScaledDesignGrid/window980.
INSTANTIATE_TEST_SUITE_P (AtEveryScale, EditorWindowLayout, ::testing::ValuesIn (windowLayouts),
                          [] (const auto& caseInfo)
                          { return "window" + std::to_string (caseInfo.param.side); });

// No uiScale is set, so the editor opens at the processor's default scale.
TEST (EditorWindow, keepsItsChildrenBackToFrontAcrossLayoutPasses)
{
    EqAudioProcessor processor;
    TestSupport::OpenEditor editor (processor);
    const TestSupport::EditorParts parts (*editor);
    ASSERT_TRUE (parts.complete());

    EXPECT_EQ (childrenBackToFront (*editor), expectedBackToFront (parts));

    // A layout pass without a change of size, as a restore of the same scale causes it.
    const auto meterBounds = parts.inputMeter->getBounds();
    // A second pass at the same scale must neither reorder the children nor move them.
    editor->applyScale();
    EXPECT_EQ (childrenBackToFront (*editor), expectedBackToFront (parts));
    EXPECT_EQ (parts.inputMeter->getBounds(), meterBounds);

    for (auto* child : editor->getChildren())
        EXPECT_TRUE (child->isVisible());
}

TEST (EditorWindow, pressesBesideAMeterLandOnItsEmptyLabelNotOnThePanel)
{
    EqAudioProcessor processor;
    // Scale 1 is set so that the points below can be read off the 980 table.
    processor.uiScale = 1.0;
    TestSupport::OpenEditor editor (processor);
    // getComponentAt returns nothing for an invisible component, so without this call every lookup
    // below would fail.
    editor->setVisible (true); // as the host shows its window
    const TestSupport::EditorParts parts (*editor);
    ASSERT_TRUE (parts.complete());

    EXPECT_EQ (parts.inputMeterLabel->getBounds(), Rectangle<int> (290, 114, 10, 34));
    EXPECT_EQ (parts.outputMeterLabel->getBounds(), Rectangle<int> (668, 114, 10, 34));
    // (295, 131) lies inside the label's 290–299 by 114–147 span; the panel covers the whole
    // window behind it, so the label must be the hit.
    EXPECT_EQ (editor->getComponentAt (295, 131), parts.inputMeterLabel);
    EXPECT_EQ (editor->getComponentAt (673, 131), parts.outputMeterLabel);
    // (301, 104) lies inside the input lamp {300, 103, 4, 5}.
    EXPECT_EQ (editor->getComponentAt (301, 104), parts.inputClip);
    // (940, 950) lies inside the resize button {914, 922, 56, 55}.
    EXPECT_EQ (editor->getComponentAt (940, 950), parts.resizeButton);
}

namespace
{
// Paint rectangles are float, as forWindow returns them; glowRadius is a whole number.
struct PaintLayoutCase
{
    int side;
    Rectangle<float> mainPlate, inputGainPlate, outputGainPlate, inputGlow, outputGlow;
    int glowRadius;
};

// Halves round to even: 309.5 -> 310 at 980; 306.5 -> 306 and 204.5 -> 204 at 490.
const PaintLayoutCase paintLayouts[] = {
    { 980,
      { 287, 310, 406, 409 },
      { 315, 96, 57, 58 },
      { 613, 96, 57, 58 },
      { 320, 101, 47, 48 },
      { 618, 101, 47, 48 },
      12 },
    { 735,
      { 215, 232, 304, 307 },
      { 236, 72, 43, 44 },
      { 460, 72, 43, 44 },
      { 240, 76, 35, 36 },
      { 464, 76, 35, 36 },
      9 },
    { 490,
      { 144, 155, 203, 204 },
      { 158, 48, 28, 29 },
      { 306, 48, 28, 29 },
      { 160, 50, 24, 24 },
      { 309, 50, 24, 24 },
      6 },
};

class EditorPaintLayout : public ::testing::TestWithParam<PaintLayoutCase>
{
};
} // namespace

TEST_P (EditorPaintLayout, drawsPlatesAndGlowsOnTheScaledDesignGrid)
{
    const auto& expected = GetParam();
    // Only the window's width and height go in; no processor or editor is involved.
    const auto layout = BackgroundLayout::forWindow (expected.side, expected.side);

    EXPECT_EQ (layout.background,
               Rectangle<float> (0.0f, 0.0f, (float) expected.side, (float) expected.side));
    EXPECT_EQ (layout.mainPlate, expected.mainPlate);
    EXPECT_EQ (layout.inputGainPlate, expected.inputGainPlate);
    EXPECT_EQ (layout.outputGainPlate, expected.outputGainPlate);
    EXPECT_EQ (layout.inputGlow, expected.inputGlow);
    EXPECT_EQ (layout.outputGlow, expected.outputGlow);
    EXPECT_EQ (layout.glowRadius, expected.glowRadius);
}

INSTANTIATE_TEST_SUITE_P (AtEveryScale, EditorPaintLayout, ::testing::ValuesIn (paintLayouts),
                          [] (const auto& caseInfo)
                          { return "window" + std::to_string (caseInfo.param.side); });

// With unequal sides the radius follows the width: 735 wide gives 9, as in the 735 row, and 490
// wide gives 6, while the background still follows both sides.
TEST (EditorPaintLayout, takesTheGlowRadiusFromTheWidthAlone)
{
    EXPECT_EQ (BackgroundLayout::forWindow (735, 490).glowRadius, 9);
    EXPECT_EQ (BackgroundLayout::forWindow (490, 980).glowRadius, 6);
    EXPECT_EQ (BackgroundLayout::forWindow (735, 490).background,
               Rectangle<float> (0.0f, 0.0f, 735.0f, 490.0f));
}
