#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/Signals.h"

#include <gtest/gtest.h>

// Instances as hosts create them through the built bundle: many in a row, and several at once, each
// with its own state.

namespace
{
juce::AudioBuffer<float> material()
{
    return Conformance::noise (2, 24000, 0.4f, 29);
}
} // namespace

TEST (HostInstances, CreatedAndDestroyedManyTimesInEveryState)
{
    // Scanning hosts create and drop instances by the dozen: some never prepared, some dropped while
    // prepared, some after a release, some mid-stream.
    for (int i = 0; i < 24; ++i)
    {
        auto plugin = Conformance::loadUnprepared();
        ASSERT_NE (plugin, nullptr) << "instance " << i;

        if (i % 4 == 0)
            continue;

        plugin->prepareToPlay (i % 2 == 0 ? 44100.0 : 96000.0, 64 << (i % 5));
        auto audio = Conformance::noise (2, 4096, 0.5f, i);
        Conformance::processInBlocks (*plugin, audio, { 64 << (i % 5) });
        EXPECT_TRUE (Conformance::scan (audio).allFinite) << "instance " << i;

        if (i % 4 == 2)
            plugin->releaseResources();
    }
}

TEST (HostInstances, SeveralAtOnceEachKeepItsOwnState)
{
    // Four instances with different settings process side by side, block by block in turn; each sounds
    // exactly as it does when it runs alone, and each saves its own values.
    struct Settings
    {
        float mix, inputGain, outputGain;
    };

    const Settings settings[] = {
        { 0.1f, 0.5f, 0.5f }, { 0.5f, 0.8f, 0.4f }, { 0.85f, 0.3f, 0.7f }, { 1.0f, 1.0f, 1.0f }
    };
    constexpr int count = 4;

    const auto make = [] (const Settings& s)
    {
        auto plugin = Conformance::loadUnprepared();

        if (plugin != nullptr)
        {
            Conformance::setNormalised (*plugin, "Reverse", s.mix);
            Conformance::setNormalised (*plugin, "Input Level", s.inputGain);
            Conformance::setNormalised (*plugin, "Output Level", s.outputGain);
            plugin->prepareToPlay (48000.0, 256);
        }

        return plugin;
    };

    std::vector<juce::AudioBuffer<float>> alone;

    for (const auto& s : settings)
    {
        auto plugin = make (s);
        ASSERT_NE (plugin, nullptr);
        alone.push_back (material());
        Conformance::processInBlocks (*plugin, alone.back(), { 256 });
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<juce::AudioBuffer<float>> together;

    for (const auto& s : settings)
    {
        plugins.push_back (make (s));
        ASSERT_NE (plugins.back(), nullptr);
        together.push_back (material());
    }

    Conformance::TempoPlayHead playHead;
    juce::MidiBuffer midi;

    for (auto& plugin : plugins)
        plugin->setPlayHead (&playHead);

    const int length = together[0].getNumSamples();

    for (int start = 0; start < length; start += 256)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::AudioBuffer<float> block (together[(size_t) i].getArrayOfWritePointers(), 2, start,
                                            juce::jmin (256, length - start));
            plugins[(size_t) i]->processBlock (block, midi);
        }
    }

    for (int i = 0; i < count; ++i)
    {
        plugins[(size_t) i]->setPlayHead (nullptr);
        EXPECT_EQ (Conformance::firstDifference (together[(size_t) i], alone[(size_t) i]), -1)
            << "instance " << i;

        const auto state = Conformance::pluginStateOf (Conformance::hostStateOf (*plugins[(size_t) i]));
        ASSERT_NE (state, nullptr);
        EXPECT_NEAR (Conformance::savedValue (*state, "reverse mix"), settings[i].mix, 1.0e-6)
            << "instance " << i;
    }
}
