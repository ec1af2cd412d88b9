#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace juce
{
// The framework's own single-step dispatch (the one its modal loops use), which its headers leave out
// when modal loops are disabled, as they are in a plug-in build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace TestSupport
{
void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        runMessageLoopFor (5);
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
