#pragma once

// Runs the framework's message loop from a test on the message thread, as a host's event loop would.
namespace TestSupport
{
// Delivers every message posted before the call (posted callbacks, async updates, timer callbacks that
// are due). A test fails if they are not all delivered within ten seconds.
void dispatchPendingMessages();

// Keeps delivering messages, timers included, for about the given time.
void runMessageLoopFor (int milliseconds);
} // namespace TestSupport
