#include "engine/FloatCompare.h"
#include "tests/conformance/support/HostAudioThread.h"
#include "tests/conformance/support/HostedPlugin.h"
#include "tests/conformance/support/RepeatingThread.h"
#include "tests/conformance/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The parameters as hosts use them through the built bundle: automation at every block and from other
// threads, every value of every range, text typed by a user, and values no host should send.

namespace
{
struct OwnParameter
{
    const char* name;
    const char* id;
    double start;
    double end;
    double displayStep; // in normalised units: one step of the value the host shows
};

const OwnParameter ownParameters[] = { { "Reverse", "reverse mix", 0.0, 1.0, 0.001 },
                                       { "Input Level", "input gain", -12.0, 12.0, 0.1 / 24.0 },
                                       { "Output Level", "output gain", -20.0, 20.0, 0.1 / 40.0 },
                                       { "Engage", "engaged", 0.0, 1.0, 1.0 } };

std::unique_ptr<juce::XmlElement> savedStateOf (juce::AudioPluginInstance& plugin)
{
    return Conformance::pluginStateOf (Conformance::hostStateOf (plugin));
}

// Every parameter the plug-in saved holds a number within its range.
void expectSavedValuesInRange (juce::AudioPluginInstance& plugin, const juce::String& context)
{
    const auto state = savedStateOf (plugin);
    ASSERT_NE (state, nullptr) << context;

    for (const auto& p : ownParameters)
    {
        const double value = Conformance::savedValue (*state, p.id);
        EXPECT_TRUE (std::isfinite (value) && value >= p.start && value <= p.end)
            << p.id << " saved as " << value << " after " << context;
    }
}

// Blocks of the prepared size: a VST3 host never sends more than it announced.
void processNoise (juce::AudioPluginInstance& plugin, int samples, juce::int64 seed,
                   const juce::String& context)
{
    auto audio = Conformance::noise (2, samples, 0.5f, seed);
    Conformance::processInBlocks (plugin, audio, { plugin.getBlockSize() });
    const auto scan = Conformance::scan (audio);
    EXPECT_TRUE (scan.allFinite) << context;
    EXPECT_LT (scan.peak, Conformance::runawayLimit) << context;
}
} // namespace

TEST (HostParameters, PublishesItsOwnFourThenTheHostBypass)
{
    auto plugin = Conformance::loadUnprepared();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), ownParameters[i].name);
        EXPECT_TRUE (parameters[i]->isAutomatable()) << ownParameters[i].name;
    }

    EXPECT_NE (plugin->getBypassParameter(), nullptr);
}

TEST (HostParameters, AutomationAtEveryBlockReachesTheEffect)
{
    // Each parameter swept through its whole normalised range and back, one value per block, while
    // audio runs; the last value set is the one the plug-in keeps.
    for (const auto& p : ownParameters)
    {
        auto plugin = Conformance::loadPrepared (48000.0, 128);
        ASSERT_NE (plugin, nullptr);
        auto* parameter = Conformance::parameterNamed (*plugin, p.name);
        ASSERT_NE (parameter, nullptr);

        Conformance::TempoPlayHead playHead;
        plugin->setPlayHead (&playHead);
        juce::MidiBuffer midi;
        auto audio = Conformance::noise (2, 128, 0.5f, 3);

        for (int step = 0; step <= 400; ++step)
        {
            const float value = (float) std::abs (1.0 - (step % 200) / 100.0); // 1 .. 0 .. 1
            parameter->setValueNotifyingHost (value);
            auto block = audio;
            plugin->processBlock (block, midi);

            const auto scan = Conformance::scan (block);
            ASSERT_TRUE (scan.allFinite) << p.name << " at " << value;
            ASSERT_LT (scan.peak, Conformance::runawayLimit) << p.name << " at " << value;
        }

        parameter->setValueNotifyingHost (0.25f);
        auto block = audio;
        plugin->processBlock (block, midi);
        plugin->setPlayHead (nullptr);

        const auto state = savedStateOf (*plugin);
        ASSERT_NE (state, nullptr);
        const bool isSwitch = FloatCompare::exactlyEqual (p.end, 1.0) &&
                              FloatCompare::exactlyEqual (p.start, 0.0) &&
                              FloatCompare::exactlyEqual (p.displayStep, 1.0);
        const double expected = isSwitch ? 0.0 : p.start + 0.25 * (p.end - p.start);
        EXPECT_NEAR (Conformance::savedValue (*state, p.id), expected, 1.0e-6) << p.name;
    }
}

TEST (HostParameters, TextAndValueRoundTripThroughTheEditController)
{
    // The host shows each value as text and reads text typed by the user back into a value: the text of
    // a value reads back to that value (to the step the text shows), and reading it again changes
    // nothing.
    auto plugin = Conformance::loadUnprepared();
    ASSERT_NE (plugin, nullptr);

    for (const auto& p : ownParameters)
    {
        auto* parameter = Conformance::parameterNamed (*plugin, p.name);
        ASSERT_NE (parameter, nullptr);

        for (int i = 0; i <= 200; ++i)
        {
            const float value = (float) i / 200.0f;
            const auto text = parameter->getText (value, 100);
            ASSERT_TRUE (text.isNotEmpty()) << p.name << " at " << value;

            const float readBack = parameter->getValueForText (text);
            const double tolerance =
                FloatCompare::exactlyEqual (p.displayStep, 1.0) ? 0.5 : p.displayStep * 0.5 + 1.0e-6;
            EXPECT_NEAR (readBack, value, tolerance) << p.name << ": \"" << text << "\"";
            EXPECT_EQ (parameter->getText (readBack, 100), text) << p.name << " at " << value;
        }
    }
}

TEST (HostParameters, AnyTextReadsAsAValueInRange)
{
    // Whatever a user types into the host's parameter field, the plug-in answers with a normalised value
    // in [0, 1].
    auto plugin = Conformance::loadUnprepared();
    ASSERT_NE (plugin, nullptr);

    const char* texts[] = { "",         "abc",  "nan",   "NaN",         "-nan",  "inf",  "-inf",
                            "Infinity", "1e39", "-1e39", "1e-45",       "0.5",   "-100", " 7 dB",
                            "12.05",    "on",   "off",   "true",        "false", "yes",  "1",
                            "0",        "-0",   "1,5",   "\xe2\x88\x9e" };

    for (const auto& p : ownParameters)
    {
        auto* parameter = Conformance::parameterNamed (*plugin, p.name);
        ASSERT_NE (parameter, nullptr);

        for (const char* text : texts)
        {
            const float value = parameter->getValueForText (juce::String::fromUTF8 (text));
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                << p.name << ": \"" << text << "\" reads as " << value;
        }
    }
}

TEST (HostParameters, NonFiniteValuesFromTheHostLeaveTheEffectSound)
{
    // NaN and infinities written to the hosted parameters, both ways a host can (with and without
    // notifying, which reaches the plug-in through the VST3 edit controller's normalised values and
    // through the parameter changes of the next block), while audio runs.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    for (const auto& p : ownParameters)
    {
        for (float value : { nan, inf, -inf })
        {
            for (bool notifying : { true, false })
            {
                const auto context = juce::String (p.name) + " set to " + juce::String (value) +
                                     (notifying ? " notifying" : " silently");
                auto plugin = Conformance::loadPrepared (48000.0, 256);
                ASSERT_NE (plugin, nullptr);
                auto* parameter = Conformance::parameterNamed (*plugin, p.name);
                ASSERT_NE (parameter, nullptr);

                Conformance::setNormalised (*plugin, "Reverse", 0.6f);
                processNoise (*plugin, 4096, 1, context);

                if (notifying)
                    parameter->setValueNotifyingHost (value);
                else
                    parameter->setValue (value);

                processNoise (*plugin, 24000, 2, context);
                expectSavedValuesInRange (*plugin, context);

                // The saved state restores into another instance as sound as it left.
                auto other = Conformance::loadPrepared (48000.0, 256);
                ASSERT_NE (other, nullptr);
                const auto state = Conformance::hostStateOf (*plugin);
                other->setStateInformation (state.getData(), (int) state.getSize());
                processNoise (*other, 24000, 3, context + ", restored");
                expectSavedValuesInRange (*other, context + ", restored");
            }
        }
    }
}

TEST (HostParameters, ParametersWrittenFromAnotherThreadWhileAudioRuns)
{
    // An automation thread writes every parameter, NaN and infinities among the values, as fast as it
    // can while the audio thread processes; the host's message thread reads the values as text.
    auto plugin = Conformance::loadPrepared (48000.0, 64);
    ASSERT_NE (plugin, nullptr);

    {
        Conformance::HostAudioThread audio (*plugin, { 64, 0.5f, 4 });
        juce::Random random (21);
        const float specials[] = { std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), 0.0f, 1.0f };
        const auto& parameters = plugin->getParameters();

        Conformance::RepeatingThread automation (
            [&]
            {
                auto* parameter = parameters[random.nextInt (4)];
                const int pick = random.nextInt (12);
                parameter->setValueNotifyingHost (pick < 5 ? specials[pick] : random.nextFloat());
            });

        // The message thread reads until all three have done their share side by side: counted, not
        // timed, so a machine that stalls one of the threads only makes it take longer.
        const auto raced = [&]
        { return automation.iterations() >= 100000 && audio.blocksProcessed() >= 20000; };
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 120000.0;
        int reads = 0;

        for (; reads < 50000 || (!raced() && juce::Time::getMillisecondCounterHiRes() < deadline); ++reads)
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE (parameters[i]->getText (parameters[i]->getValue(), 100).isNotEmpty());

        EXPECT_TRUE (raced()) << "the automation and audio threads never got their turns";
        automation.stop();
        audio.stop();
        EXPECT_TRUE (audio.outputStayedSound());
    }

    // The values settle: one last sound value for each parameter, and the state saves them in range.
    for (int i = 0; i < 4; ++i)
        plugin->getParameters()[i]->setValueNotifyingHost (0.5f);

    processNoise (*plugin, 4096, 5, "after the automation thread");
    expectSavedValuesInRange (*plugin, "the automation thread");
}
