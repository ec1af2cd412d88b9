#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <vector>

// The helpers every editor and window test stands on: what they promise to deliver, and for how long.

namespace
{
class RecordingUpdater : public juce::AsyncUpdater
{
public:
    explicit RecordingUpdater (std::vector<int>& log)
        : order (log)
    {
    }
    ~RecordingUpdater() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override { order.push_back (-1); }

private:
    std::vector<int>& order;
};
} // namespace

TEST (MessageLoop, DispatchPendingMessagesDeliversEverythingPostedBeforeItInOrder)
{
    std::vector<int> delivered;
    RecordingUpdater updater (delivered);

    // Slow messages: together they take far longer than any one short pass of the loop.
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::callAsync (
            [&delivered, i]
            {
                juce::Thread::sleep (5);
                delivered.push_back (i);
            });

    updater.triggerAsyncUpdate();
    TestSupport::dispatchPendingMessages();

    std::vector<int> expected;

    for (int i = 0; i < 20; ++i)
        expected.push_back (i);

    expected.push_back (-1);
    EXPECT_EQ (delivered, expected);
}

TEST (MessageLoop, RunMessageLoopForDeliversWhatWaitsAndRunsOnForTheWholeTime)
{
    // The framework dispatches before it first looks at the clock, so what waits is delivered however
    // late the thread gets there. After that the queue is empty, and the loop must still run until the
    // time is up: a busy machine can only make the call take longer.
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });

    const auto start = juce::Time::currentTimeMillis();
    TestSupport::runMessageLoopFor (500);
    const auto end = juce::Time::currentTimeMillis();

    EXPECT_TRUE (delivered);
    EXPECT_GE (end - start, 500);
}
