#include "engine/FloatCompare.h"
#include "tests/editor/EditorHarness.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
bool lampIsLit (Gui::clipIndicator& lamp)
{
    return TestSupport::snapshotOf (lamp).getPixelAt (0, 0).getARGB() == 0xffff0000;
}
} // namespace

TEST (EditorLife, opensAtTheProcessorsScaleEveryTime)
{
    EqAudioProcessor processor;

    {
        TestSupport::OpenEditor editor (processor);
        ASSERT_TRUE (editor.isOpen());
        EXPECT_EQ (editor->getWidth(), 735); // a new instance
        EXPECT_EQ (editor->getHeight(), 735);
        EXPECT_EQ (processor.getActiveEditor(), &*editor);
    }

    EXPECT_EQ (processor.getActiveEditor(), nullptr);

    for (auto [scale, side] : { std::pair{ 1.0, 980 }, std::pair{ 0.5, 490 }, std::pair{ 0.75, 735 } })
    {
        processor.uiScale = scale;
        TestSupport::OpenEditor editor (processor);
        EXPECT_EQ (editor->getWidth(), side);
        EXPECT_EQ (editor->getHeight(), side);
        EXPECT_EQ (editor->scale, scale);
        EXPECT_EQ (TestSupport::EditorParts (*editor).centralPanel->scale, scale);
    }
}

TEST (EditorLife, feedsMetersAndLampsFromThePublishedLevelsUntilItCloses)
{
    EqAudioProcessor processor;
    auto editor = std::make_unique<TestSupport::OpenEditor> (processor);
    const TestSupport::EditorParts parts (**editor);
    ASSERT_TRUE (parts.complete());

    EXPECT_EQ (parts.inputMeter->level, -60.0f);
    EXPECT_FALSE (lampIsLit (*parts.inputClip));

    // The editor's 10 ms timer passes the levels on; on a loaded machine it may take a while to run.
    const auto metersShow = [&parts] (float input, float output)
    {
        return TestSupport::runMessageLoopUntil (
            [&]
            {
                return FloatCompare::exactlyEqual (parts.inputMeter->level, input) &&
                       FloatCompare::exactlyEqual (parts.outputMeter->level, output);
            },
            10000);
    };

    processor.inputLevelDb = 0.0f;
    processor.outputLevelDb = -100.0f;
    ASSERT_TRUE (metersShow (0.0f, -100.0f));

    EXPECT_EQ (parts.inputMeter->level, 0.0f);
    EXPECT_EQ (parts.outputMeter->level, -100.0f); // passed on as it is, below the meter's floor
    EXPECT_TRUE (lampIsLit (*parts.inputClip));
    EXPECT_FALSE (lampIsLit (*parts.outputClip));

    processor.inputLevelDb = -12.5f;
    processor.outputLevelDb = 2.0f;
    ASSERT_TRUE (metersShow (-12.5f, 2.0f));

    EXPECT_EQ (parts.inputMeter->level, -12.5f);
    EXPECT_EQ (parts.outputMeter->level, 2.0f);
    EXPECT_TRUE (lampIsLit (*parts.inputClip)); // latched
    EXPECT_TRUE (lampIsLit (*parts.outputClip));

    // With the editor gone, levels keep arriving: no feed may run into its freed members (the sanitizer
    // builds catch one that does), and the lamps' pending clears find nothing to clear.
    editor.reset();
    processor.inputLevelDb = 3.0f;
    TestSupport::runMessageLoopFor (60);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
