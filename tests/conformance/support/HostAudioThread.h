#pragma once

#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/RepeatingThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>

// A host's audio thread for one hosted instance while the test's own thread (the host's message thread)
// works: a tempo on the play head, then the same block of noise processed again and again until the
// thread is stopped or destroyed, every output checked for being sound (finite, no runaway).
namespace Conformance
{
struct AudioThreadSettings
{
    int blockSize = 256;
    float amplitude = 0.5f;
    juce::int64 seed = 1;
    std::chrono::milliseconds pauseAfterEachBlock{ 0 };
};

class HostAudioThread
{
public:
    HostAudioThread (juce::AudioPluginInstance& plugin, const AudioThreadSettings& settings);

    // Stops the thread, then takes the play head away again.
    ~HostAudioThread();

    void stop();

    // True while every block processed so far was sound.
    bool outputStayedSound() const noexcept { return sound.load(); }

    int blocksProcessed() const noexcept { return thread.iterations(); }

    // Blocks until at least n blocks have been processed (true), or the thread's generous timeout.
    bool waitForBlocks (int n) const { return thread.waitForIterations (n); }

private:
    TempoPlayHead playHead; // first: the instance is given it before the thread starts
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> source;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    std::chrono::milliseconds pause;
    std::atomic<bool> sound{ true };
    RepeatingThread thread; // last: it starts once everything it uses exists

    void processOneBlock();

    HostAudioThread (const HostAudioThread&) = delete;
    HostAudioThread& operator= (const HostAudioThread&) = delete;
};
} // namespace Conformance
