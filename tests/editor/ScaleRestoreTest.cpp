/*
 * Checks how a saved "size" value reaches the editor. A reloaded project opens at its stored size,
 * and a restore on the message thread resizes an open editor at once and in place. A restore from
 * another thread sets uiScale immediately but changes the editor only when the message thread
 * dispatches its pending update. The last test closes the editor, or destroys both editor and
 * processor, before that update runs.
 */
#include "tests/editor/EditorHarness.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// The state of a fresh instance whose "size" property holds the given scale.
juce::MemoryBlock savedStateWithSize (double size)
{
    // A throwaway processor produces the state, so any size can be stored, including scales
    // outside the cycle.
    EqAudioProcessor processor;
    processor.apvts.state.setProperty ("size", size, nullptr);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreOnAnotherThread (EqAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // Joining waits for the restore itself, but anything it posted stays queued until messages are
    // dispatched.
    std::thread host ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();
}
} // namespace

TEST (ScaleRestore, opensTheEditorOfARestoredProjectAtItsSavedSize)
{
    juce::MemoryBlock project;

    {
        EqAudioProcessor original;
        TestSupport::OpenEditor editor (original);
        // A new editor opens at 0.75, so one click gives 0.5 and a width of 490.
        TestSupport::EditorParts (*editor).resizeButton->triggerClick(); // 0.75 -> 0.5
        TestSupport::dispatchPendingMessages();
        ASSERT_EQ (editor->getWidth(), 490);
        original.getStateInformation (project);
    }

    EqAudioProcessor reloaded;
    // No editor exists yet, so the restored scale can only live in uiScale until the next editor
    // opens.
    reloaded.setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_EQ (reloaded.uiScale.load(), 0.5);

    TestSupport::OpenEditor editor (reloaded);
    EXPECT_EQ (editor->getWidth(), 490);
    EXPECT_EQ (editor->getHeight(), 490);
}

TEST (ScaleRestore, resizesAnOpenEditorInPlaceWhenRestoredOnTheMessageThread)
{
    EqAudioProcessor processor;
    TestSupport::OpenEditor editor (processor);
    const TestSupport::EditorParts parts (*editor);
    editor->setTopLeftPosition (12, 34);

    const auto block = savedStateWithSize (0.9); // snaps to 1.0
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (12, 34, 980, 980));
    EXPECT_EQ (editor->scale, 1.0);
    EXPECT_EQ (parts.centralPanel->scale, 1.0);
    EXPECT_EQ (parts.resizeButton->getBounds(), juce::Rectangle<int> (914, 922, 56, 55));
}

TEST (ScaleRestore, reachesAnOpenEditorOnlyWhenTheMessageThreadRunsThePendingUpdate)
{
    EqAudioProcessor processor;
    TestSupport::OpenEditor editor (processor);

    // Until the dispatch, the editor keeps its starting 735 width and 0.75 scale.
    restoreOnAnotherThread (processor, savedStateWithSize (0.5));

    EXPECT_EQ (processor.uiScale.load(), 0.5);
    EXPECT_EQ (editor->getWidth(), 735);
    EXPECT_EQ (editor->scale, 0.75);

    TestSupport::dispatchPendingMessages();

    EXPECT_EQ (editor->getWidth(), 490);
    EXPECT_EQ (editor->scale, 0.5);
}

TEST (ScaleRestore, leavesNothingToRunWhenTheEditorOrTheProcessorGoesFirst)
{
    {
        EqAudioProcessor processor;
        TestSupport::OpenEditor editor (processor);

        restoreOnAnotherThread (processor, savedStateWithSize (1.0));
        // The editor closes before its update runs, so the reopened editor must take 980 from
        // uiScale alone.
        editor.close();
        TestSupport::dispatchPendingMessages(); // finds no editor

        TestSupport::OpenEditor reopened (processor);
        EXPECT_EQ (reopened->getWidth(), 980);
    }

    {
        auto processor = std::make_unique<EqAudioProcessor>();
        auto editor = std::make_unique<TestSupport::OpenEditor> (*processor);

        restoreOnAnotherThread (*processor, savedStateWithSize (0.5));
        editor.reset();
        processor.reset();
        TestSupport::dispatchPendingMessages(); // the cancelled update must not reach the freed processor
    }
}
