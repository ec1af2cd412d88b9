#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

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
        // One pass of the loop at a time (a time of 0 ends it after its first pass, or after a 1 ms nap
        // when nothing waits), so the condition is looked at after every pass and the caller acts on it
        // before anything else is delivered. False once the loop has been told to quit: it delivers
        // nothing more.
        if (juce::Time::getMillisecondCounterHiRes() >= end || !messageManager->runDispatchLoopUntil (0))
            return false;
    }

    return true;
}
} // namespace TestSupport
