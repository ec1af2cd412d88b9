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

    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

    while (! *markerRan && juce::Time::getMillisecondCounterHiRes() < deadline)
        if (! messageManager->runDispatchLoopUntil (1))
            break; // the loop has been told to quit and delivers nothing more

    if (! *markerRan)
        ADD_FAILURE() << "the message loop did not deliver the waiting messages within ten seconds";
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace TestSupport
