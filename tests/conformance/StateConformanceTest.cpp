#include "tests/conformance/support/HostAudioThread.h"
#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/Signals.h"

#include <gtest/gtest.h>

// The state a host keeps in its project, through the built bundle: saved and restored while audio
// runs, carried from one instance to another, and stable from one save to the next.

namespace
{
struct Settings
{
    float mix, inputGain, outputGain, engaged; // normalised
};

std::unique_ptr<juce::AudioPluginInstance> pluginWith (const Settings& s)
{
    auto plugin = Conformance::loadPrepared (48000.0, 256);

    if (plugin != nullptr)
    {
        Conformance::setNormalised (*plugin, "Reverse", s.mix);
        Conformance::setNormalised (*plugin, "Input Level", s.inputGain);
        Conformance::setNormalised (*plugin, "Output Level", s.outputGain);
        Conformance::setNormalised (*plugin, "Engage", s.engaged);
    }

    return plugin;
}

juce::AudioBuffer<float> processed (juce::AudioPluginInstance& plugin)
{
    auto audio = Conformance::noise (2, 36000, 0.4f, 23);
    Conformance::processInBlocks (plugin, audio, { 256 });
    return audio;
}

juce::String pluginXmlText (const juce::MemoryBlock& hostState)
{
    const auto xml = Conformance::pluginStateOf (hostState);
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}
} // namespace

TEST (HostState, StateCarriesIntoAnotherInstance)
{
    // A project saved with one instance and loaded into a new one sounds the same from there on.
    for (const auto& s : { Settings{ 0.63f, 0.3f, 0.8f, 1.0f }, Settings{ 1.0f, 1.0f, 0.0f, 1.0f },
                           Settings{ 0.2f, 0.5f, 0.5f, 0.0f } })
    {
        auto original = pluginWith (s);
        ASSERT_NE (original, nullptr);
        const auto state = Conformance::hostStateOf (*original);

        auto loaded = Conformance::loadPrepared (48000.0, 256);
        ASSERT_NE (loaded, nullptr);
        loaded->setStateInformation (state.getData(), (int) state.getSize());
        loaded->prepareToPlay (44100.0, 256); // both start from the same point
        original->prepareToPlay (44100.0, 256);

        const auto fromOriginal = processed (*original);
        const auto fromLoaded = processed (*loaded);
        EXPECT_EQ (Conformance::firstDifference (fromLoaded, fromOriginal), -1) << "mix " << s.mix;
        EXPECT_GT (Conformance::scan (fromLoaded).peak, 0.01f);
    }
}

TEST (HostState, RestoringAndSavingAgainGivesTheSameBlock)
{
    // The first restore adds the window size the project did not have yet; from then on a restored state
    // saves again exactly as it was.
    auto original = pluginWith ({ 0.77f, 0.25f, 0.6f, 1.0f });
    ASSERT_NE (original, nullptr);
    const auto first = Conformance::hostStateOf (*original);

    auto second = Conformance::loadUnprepared();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (first.getData(), (int) first.getSize());
    const auto saved = Conformance::hostStateOf (*second);

    auto firstXml = Conformance::pluginStateOf (first);
    auto savedXml = Conformance::pluginStateOf (saved);
    ASSERT_NE (firstXml, nullptr);
    ASSERT_NE (savedXml, nullptr);
    EXPECT_FALSE (firstXml->hasAttribute ("size"));
    EXPECT_EQ (savedXml->getStringAttribute ("size"), "0.75");
    savedXml->removeAttribute ("size");
    EXPECT_TRUE (savedXml->isEquivalentTo (firstXml.get(), false));

    for (int round = 0; round < 3; ++round)
    {
        auto next = Conformance::loadUnprepared();
        ASSERT_NE (next, nullptr);
        next->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto again = Conformance::hostStateOf (*next);
        EXPECT_EQ (pluginXmlText (again), pluginXmlText (saved));
        EXPECT_TRUE (again == saved) << "round " << round;
    }
}

TEST (HostState, SavedAndRestoredWhileAudioRuns)
{
    // The host saves the project and loads others into the running instance while its audio thread
    // goes on; the audio stays sound throughout and the last state loaded is the one that holds.
    auto plugin = pluginWith ({ 0.5f, 0.5f, 0.5f, 1.0f });
    ASSERT_NE (plugin, nullptr);
    auto quiet = pluginWith ({ 0.1f, 0.2f, 0.3f, 1.0f });
    auto loud = pluginWith ({ 1.0f, 1.0f, 1.0f, 1.0f });
    ASSERT_NE (quiet, nullptr);
    ASSERT_NE (loud, nullptr);
    const auto quietState = Conformance::hostStateOf (*quiet);
    const auto loudState = Conformance::hostStateOf (*loud);

    {
        Conformance::HostAudioThread audio (*plugin, { 256, 0.5f, 12 });

        for (int i = 0; i < 60; ++i)
        {
            const auto saved = Conformance::hostStateOf (*plugin);
            EXPECT_NE (Conformance::pluginStateOf (saved), nullptr);
            const auto& next = i % 2 == 0 ? loudState : quietState;
            plugin->setStateInformation (next.getData(), (int) next.getSize());
            plugin->setStateInformation (saved.getData(), (int) saved.getSize());
            plugin->setStateInformation (next.getData(), (int) next.getSize());
        }

        EXPECT_TRUE (audio.waitForBlocks (100));
        audio.stop();
        EXPECT_TRUE (audio.outputStayedSound());
    }

    const auto finalXml = Conformance::pluginStateOf (Conformance::hostStateOf (*plugin));
    const auto quietXml = Conformance::pluginStateOf (quietState);
    ASSERT_NE (finalXml, nullptr);

    for (const char* id : { "reverse mix", "input gain", "output gain", "engaged" })
        EXPECT_DOUBLE_EQ (Conformance::savedValue (*finalXml, id), Conformance::savedValue (*quietXml, id))
            << id;
}
