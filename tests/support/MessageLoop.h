#pragma once

#include <functional>

// Runs the framework's message loop from a test on the message thread, as a host's event loop would.
namespace TestSupport
{
// Delivers every message posted before the call (posted callbacks, async updates, timer callbacks that
// are due). A test fails if they are not all delivered within ten seconds.
void dispatchPendingMessages();

// Delivers what waits, then keeps delivering messages, timers included, until the given time is up. How
// many a busy machine gets through in that time is not promised: a test that needs something delivered
// waits for it with runMessageLoopUntil.
void runMessageLoopFor (int milliseconds);

// Keeps delivering messages until the condition holds (true) or the time is up (false).
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

} // namespace TestSupport
