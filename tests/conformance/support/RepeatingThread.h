#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs one step again and again on a thread of its own, as a host's audio thread or an automation
// thread does, until it is stopped or destroyed.
namespace Conformance
{
class RepeatingThread
{
public:
    explicit RepeatingThread (std::function<void()> stepToRepeat)
        : step (std::move (stepToRepeat))
        , thread ([this] { run(); })
    {
    }

    ~RepeatingThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    // Steps completed so far.
    int iterations() const noexcept { return count.load(); }

    // Blocks until at least n steps have completed: true then, false once stopped or after the timeout
    // (generous: a busy machine may stall the thread for seconds; the timeout only turns a thread that
    // never gets there into a failure instead of a hang).
    bool waitForIterations (int n, std::chrono::milliseconds timeout = std::chrono::minutes (2)) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;

        while (count.load() < n && running.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();

        return count.load() >= n;
    }

private:
    void run()
    {
        while (running.load())
        {
            step();
            ++count;
        }
    }

    std::function<void()> step;
    std::atomic<bool> running{ true };
    std::atomic<int> count{ 0 };
    std::thread thread;

    RepeatingThread (const RepeatingThread&) = delete;
    RepeatingThread& operator= (const RepeatingThread&) = delete;
};
} // namespace Conformance
