#include "engine/FloatCompare.h"
#include "tests/editor/EditorHarness.h"
#include "tests/support/MessageLoop.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

// Renders the whole window at each size to editor-snapshots/editor-<side>.png in the build folder, with
// one meter showing a level and one clip lamp lit, so that the drawing can be looked at as a user sees it.
TEST (EditorSnapshot, rendersTheWholeWindowWithItsArtworkAtEverySize)
{
    const juce::File folder (TQ_EDITOR_SNAPSHOT_DIR);
    ASSERT_TRUE (folder.createDirectory());

    const auto background =
        juce::ImageFileFormat::loadFrom (BinaryData::background_png, (size_t) BinaryData::background_pngSize);
    ASSERT_TRUE (background.isValid());

    for (auto [scale, side] : { std::pair{ 1.0, 980 }, std::pair{ 0.75, 735 }, std::pair{ 0.5, 490 } })
    {
        EqAudioProcessor processor;
        processor.uiScale = scale;
        processor.inputLevelDb = -12.0f;
        processor.outputLevelDb = 0.5f;

        TestSupport::OpenEditor editor (processor);
        const TestSupport::EditorParts parts (*editor);
        ASSERT_TRUE (parts.complete());
        EXPECT_TRUE (TestSupport::runMessageLoopUntil (
            [&parts] { return FloatCompare::exactlyEqual (parts.outputMeter->level, 0.5f); }, 10000))
            << "the editor's timer never passed the levels on";

        const auto image = TestSupport::snapshotOf (*editor);
        ASSERT_EQ (image.getWidth(), side);
        ASSERT_EQ (image.getHeight(), side);

        // The background artwork is stretched over the whole window, left of the main-knob plate too.
        juce::Image expected (juce::Image::ARGB, side, side, true);
        {
            juce::Graphics g (expected);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (background, expected.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        }

        for (auto point :
             { juce::Point<int> (side / 10, side / 2), juce::Point<int> (side / 2, side * 9 / 10) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(),
                       expected.getPixelAt (point.x, point.y).getARGB())
                << side << " at " << point.toString();

        const auto file = folder.getChildFile ("editor-" + juce::String (side) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
}
