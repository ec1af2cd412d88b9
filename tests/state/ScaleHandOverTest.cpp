#include "tests/state/StateTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

// A restored UI scale reaches the editor only on the message thread: at once when the restore runs there,
// through a pending update when it runs anywhere else.

using namespace StateTestSupport;

namespace
{
const auto smallScaleBlock =
    blockAround (std::string ("<ReverseQuellos presetName=\"Small\" version=\"1.0.0\" size=\"0.5\"/>"));

void restoreOnAnotherThread (EqAudioProcessor& processor, const Bytes& block)
{
    std::thread restorer ([&] { restore (processor, block); });
    restorer.join();
}
} // namespace

TEST (ScaleHandOver, RestoreOnTheMessageThreadHandsOverAtOnce)
{
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
    EqAudioProcessor processor;

    restore (processor, smallScaleBlock);

    EXPECT_EQ (processor.uiScale.load(), 0.5);
    EXPECT_FALSE (processor.isScaleHandOverPending());
}

TEST (ScaleHandOver, RestoreOnAnotherThreadLeavesTheHandOverToTheMessageThread)
{
    EqAudioProcessor processor;

    restoreOnAnotherThread (processor, smallScaleBlock);

    EXPECT_EQ (processor.uiScale.load(), 0.5);
    EXPECT_TRUE (processor.isScaleHandOverPending());

    TestSupport::dispatchPendingMessages();
    EXPECT_FALSE (processor.isScaleHandOverPending());
}

TEST (ScaleHandOver, IgnoredBlockOnAnotherThreadHandsNothingOver)
{
    EqAudioProcessor processor;

    restoreOnAnotherThread (processor, blockAround (std::string ("<OtherPlugin size=\"0.5\"/>")));

    EXPECT_FALSE (processor.isScaleHandOverPending());
    EXPECT_EQ (processor.uiScale.load(), 0.75);
}

TEST (ScaleHandOver, ProcessorDestroyedWithAPendingHandOverLeavesNothingToRun)
{
    auto processor = std::make_unique<EqAudioProcessor>();
    restoreOnAnotherThread (*processor, smallScaleBlock);
    ASSERT_TRUE (processor->isScaleHandOverPending());

    processor.reset();
    // Would run the hand-over on a deleted processor if it were still queued.
    TestSupport::dispatchPendingMessages();
    SUCCEED();
}
