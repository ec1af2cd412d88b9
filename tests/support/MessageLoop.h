#pragma once

#include <functional>

// Runs the framework's message loop from a test on the message thread, as a host's event loop would.
namespace TestSupport
{
// Delivers every message posted before the call (posted callbacks, async updates, timer callbacks that
// are due). A test fails if they are not all delivered within ten seconds.
void dispatchPendingMessages();

// Keeps delivering messages, timers included, for about the given time.
void runMessageLoopFor (int milliseconds);

// Keeps delivering messages until the condition holds (true) or the time is up (false).
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

// Starts the framework's timer thread if needed and waits until it delivers a timer callback: a timer
// counts down only once that thread runs. False when nothing was delivered within the time.
bool waitUntilTimersRun (int timeoutMilliseconds = 30000);
} // namespace TestSupport
