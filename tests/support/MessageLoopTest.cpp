#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <vector>

// The helpers every editor and window test stands on: what they promise to deliver, and for how long.

namespace
{
class CountingTimer : public juce::Timer
{
public:
    void timerCallback() override { tickTimes.push_back (juce::Time::getMillisecondCounterHiRes()); }

    std::vector<double> tickTimes;
};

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

TEST (MessageLoop, RunMessageLoopForKeepsDeliveringTimersForTheWholeTime)
{
    ASSERT_TRUE (TestSupport::waitUntilTimersRun());
    CountingTimer timer;
    timer.startTimer (10);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    TestSupport::runMessageLoopFor (1000);
    const auto end = juce::Time::getMillisecondCounterHiRes();
    timer.stopTimer();

    EXPECT_GE (end - start, 990.0);
    ASSERT_FALSE (timer.tickTimes.empty());
    // A timer due every 10 ms still ticks in the second half: the loop did not stop once the queue was
    // first empty.
    EXPECT_GT (timer.tickTimes.back(), start + 500.0);
}
