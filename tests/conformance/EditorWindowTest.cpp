#include "engine/FloatCompare.h"
#include "tests/conformance/support/HostAudioThread.h"
#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/RepeatingThread.h"
#include "tests/conformance/support/Signals.h"
#include "tests/conformance/support/XDisplay.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

// The plug-in's window as a VST3 host shows it, through the built bundle: the host's window embeds the
// plug-in's view, opened and closed again and again while audio runs and parameters move, at each of
// the three sizes a project can carry. This needs an X display (run under xvfb-run on a headless
// machine); without one the in-process suite builds and paints the editor off screen instead.

namespace
{
int sideFor (double scale)
{
    return (int) (980.0 * scale);
}

// Loads a project into the instance whose saved window size is the given scale.
void restoreSize (juce::AudioPluginInstance& plugin, double scale)
{
    const auto hostState = Conformance::hostStateOf (plugin);
    auto pluginState = Conformance::pluginStateOf (hostState);
    ASSERT_NE (pluginState, nullptr);
    pluginState->setAttribute ("size", scale);
    const auto changed = Conformance::withPluginState (hostState, *pluginState);
    plugin.setStateInformation (changed.getData(), (int) changed.getSize());
}

// Lets the X server and both message loops catch up.
void settle (int milliseconds = 100)
{
    TestSupport::runMessageLoopFor (milliseconds);
}

// Closes the host's window as a careful host does. The framework's X embedding (in the host, JUCE 7 and
// 8) answers each configure notification of the embedded view by posting a callback that holds a plain
// pointer to the embedding component; a window deleted while such a callback waits leaves it pointing
// at freed memory (notifications read after the window is gone are ignored). Every waiting message is
// delivered first, twice over: callbacks posted by notifications that the loop read in the same pass as
// the first marker wait behind the second.
void closeWindow (std::unique_ptr<juce::AudioProcessorEditor>& window)
{
    settle (20);
    TestSupport::dispatchPendingMessages();
    TestSupport::dispatchPendingMessages();
    window.reset();
    TestSupport::dispatchPendingMessages();
}

// The host's window for the plug-in's view, on the desktop while it lives.
std::unique_ptr<juce::AudioProcessorEditor> openWindow (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditorIfNeeded());

    if (window != nullptr)
    {
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setVisible (true);
        settle();
    }

    return window;
}

class HostEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Conformance::hasDisplay())
            GTEST_SKIP() << Conformance::whyNoDisplay()
                         << " (the in-process suite paints the editor off screen instead)";

        Conformance::installXErrorHandlers();
        xErrorsBefore = Conformance::xErrorCount();
    }

    void TearDown() override
    {
        if (Conformance::hasDisplay())
        {
            EXPECT_EQ (Conformance::xErrorCount(), xErrorsBefore)
                << "X errors while the windows came and went";
        }
    }

    int xErrorsBefore = 0;
};
} // namespace

TEST_F (HostEditor, OpensAndClosesAgainAndAgainWhileAudioRunsAtEachSize)
{
    auto plugin = Conformance::loadPrepared (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    {
        Conformance::HostAudioThread audio (*plugin, { 256, 0.9f, 14, std::chrono::milliseconds (1) });
        juce::Random random (3);
        const auto& parameters = plugin->getParameters();

        Conformance::RepeatingThread automation (
            [&]
            {
                parameters[random.nextInt (4)]->setValueNotifyingHost (random.nextFloat());
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            });

        for (int round = 0; round < 3; ++round)
        {
            for (double scale : { 1.0, 0.5, 0.75 })
            {
                restoreSize (*plugin, scale);
                auto window = openWindow (*plugin);
                ASSERT_NE (window, nullptr);
                EXPECT_EQ (window->getWidth(), sideFor (scale));
                EXPECT_EQ (window->getHeight(), sideFor (scale));

                // A project loaded while the window is open resizes it.
                const double other = FloatCompare::exactlyEqual (scale, 1.0) ? 0.5 : 1.0;
                restoreSize (*plugin, other);
                EXPECT_TRUE (TestSupport::runMessageLoopUntil (
                    [&] { return window->getWidth() == sideFor (other); }, 30000))
                    << "the window is " << window->getWidth() << " wide, not " << sideFor (other);

                closeWindow (window);
                EXPECT_EQ (plugin->getActiveEditor(), nullptr);
            }
        }

        automation.stop();
        audio.stop();
        EXPECT_TRUE (audio.outputStayedSound());
    }
}

TEST_F (HostEditor, SeveralInstancesShowTheirOwnWindowsAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> windows;

    for (double scale : { 0.5, 0.75, 1.0 })
    {
        plugins.push_back (Conformance::loadPrepared (48000.0, 256));
        ASSERT_NE (plugins.back(), nullptr);
        restoreSize (*plugins.back(), scale);
        windows.push_back (openWindow (*plugins.back()));
        ASSERT_NE (windows.back(), nullptr);
    }

    EXPECT_EQ (windows[0]->getWidth(), 490);
    EXPECT_EQ (windows[1]->getWidth(), 735);
    EXPECT_EQ (windows[2]->getWidth(), 980);

    // Closed in another order than they were opened.
    for (size_t i : { 1u, 0u, 2u })
    {
        closeWindow (windows[i]);
        EXPECT_EQ (plugins[i]->getActiveEditor(), nullptr);
    }
}
