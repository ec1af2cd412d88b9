#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace TestSupport
{
void dispatchPendingMessages()
{
    // Messages are delivered in the order they were posted: once a marker posted now has run, so has
    // everything that was waiting before it.
    auto markerRan = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });

    if (!runMessageLoopUntil ([markerRan] { return *markerRan; }, 10000))
        ADD_FAILURE() << "the message loop did not deliver the waiting messages within ten seconds";
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (!condition())
    {
        // False once the loop has been told to quit: it delivers nothing more.
        if (juce::Time::getMillisecondCounterHiRes() >= end || !messageManager->runDispatchLoopUntil (1))
            return false;
    }

    return true;
}

bool waitUntilTimersRun (int timeoutMilliseconds)
{
    // Shared with the callback, which may outlive this call when the time runs out.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::Timer::callAfterDelay (1, [delivered] { *delivered = true; });
    return runMessageLoopUntil ([delivered] { return delivered->load(); }, timeoutMilliseconds);
}
} // namespace TestSupport
