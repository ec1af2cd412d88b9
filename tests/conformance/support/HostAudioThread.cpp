/*
 * Drives one hosted instance from a RepeatingThread: each iteration copies the fixed noise block
 * into the working buffer, processes it and clears the sound flag on non-finite or runaway output.
 * The play head is removed only after thread.stop() returns.
 */
#include "tests/conformance/support/HostAudioThread.h"

#include "tests/conformance/support/Signals.h"

#include <thread>

namespace Conformance
{
namespace
{
juce::AudioPluginInstance& withPlayHead (juce::AudioPluginInstance& plugin, juce::AudioPlayHead& playHead)
{
    plugin.setPlayHead (&playHead);
    return plugin;
}
} // namespace

// withPlayHead runs in the initialiser of plugin, so the play head is set before thread, the last
// member, starts calling processOneBlock.
HostAudioThread::HostAudioThread (juce::AudioPluginInstance& pluginToDrive,
                                  const AudioThreadSettings& settings)
    : plugin (withPlayHead (pluginToDrive, playHead))
    , source (noise (2, settings.blockSize, settings.amplitude, settings.seed))
    , block (2, settings.blockSize)
    , pause (settings.pauseAfterEachBlock)
    , thread ([this] { processOneBlock(); })
{
}

HostAudioThread::~HostAudioThread()
{
    stop();
}

void HostAudioThread::stop()
{
    thread.stop();
    plugin.setPlayHead (nullptr);
}

void HostAudioThread::processOneBlock()
{
    // Refilling from source each time keeps every block's input identical, whatever the plug-in
    // wrote the time before.
    block.makeCopyOf (source, true);
    plugin.processBlock (block, midi);
    const auto output = scan (block);

    if (!output.allFinite || output.peak >= runawayLimit)
        sound = false;

    if (pause.count() > 0)
        std::this_thread::sleep_for (pause);
}
} // namespace Conformance
