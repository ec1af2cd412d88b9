#include "tests/conformance/support/RepeatingThread.h"
#include "tests/conformance/support/Signals.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>

// The processor raced from the threads a host uses at once: the audio thread, an automation thread,
// the message thread saving and restoring the state, and an editor's timer reading the levels. Built
// with ThreadSanitizer this is where a data race on the audio path shows.

TEST (ProcessorThreads, AudioAutomationStateAndMetersRaceWithoutHarm)
{
    EqAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    TestSupport::FixedTempoPlayHead playHead;
    processor.setPlayHead (&playHead);

    juce::MemoryBlock calm, wild;
    TestSupport::setParameter (processor, "reverse mix", 0.2f);
    processor.getStateInformation (calm);
    TestSupport::setParameter (processor, "reverse mix", 1.0f);
    TestSupport::setParameter (processor, "output gain", 20.0f);
    processor.getStateInformation (wild);

    std::atomic<bool> outputSound{ true };
    std::atomic<bool> levelsSound{ true };

    {
        const auto source = Conformance::noise (2, 128, 0.7f, 8);
        juce::AudioBuffer<float> block (2, 128);
        juce::MidiBuffer midi;

        Conformance::RepeatingThread audio (
            [&]
            {
                block.makeCopyOf (source, true);
                processor.processBlock (block, midi);
                const auto scan = Conformance::scan (block);

                if (!scan.allFinite || scan.peak >= Conformance::runawayLimit)
                    outputSound = false;
            });

        juce::Random random (13);
        const auto& parameters = processor.getParameters();

        Conformance::RepeatingThread automation (
            [&]
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                const int pick = random.nextInt (10);
                parameter->setValueNotifyingHost (pick == 0   ? std::numeric_limits<float>::quiet_NaN()
                                                  : pick == 1 ? std::numeric_limits<float>::infinity()
                                                              : random.nextFloat());
            });

        Conformance::RepeatingThread meters (
            [&]
            {
                const float in = processor.getInputLevelDb();
                const float out = processor.getOutputLevelDb();

                if (!(in >= -100.0f && in < 100.0f && out >= -100.0f && out < 100.0f))
                    levelsSound = false;
            });

        // The message thread: save, restore either of two states, save again.
        for (int i = 0; i < 150; ++i)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto& next = i % 2 == 0 ? calm : wild;
            processor.setStateInformation (next.getData(), (int) next.getSize());
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
        }

        EXPECT_TRUE (audio.waitForIterations (200));
        EXPECT_TRUE (automation.waitForIterations (200));
        EXPECT_TRUE (meters.waitForIterations (200));
    }

    processor.setPlayHead (nullptr);
    EXPECT_TRUE (outputSound.load());
    EXPECT_TRUE (levelsSound.load());
}

TEST (ProcessorThreads, StateRestoredOnAnotherThreadWhileAudioRuns)
{
    // Some hosts restore the state from a worker thread. The restore and the audio thread share only the
    // parameter values; the scale reaches the message thread later.
    EqAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    juce::MemoryBlock state;
    TestSupport::setParameter (processor, "input gain", -6.0f);
    processor.getStateInformation (state);

    std::atomic<bool> outputSound{ true };

    {
        const auto source = Conformance::noise (2, 64, 0.5f, 2);
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;

        Conformance::RepeatingThread audio (
            [&]
            {
                block.makeCopyOf (source, true);
                processor.processBlock (block, midi);

                if (!Conformance::scan (block).allFinite)
                    outputSound = false;
            });

        Conformance::RepeatingThread restorer (
            [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });

        EXPECT_TRUE (restorer.waitForIterations (300));
        EXPECT_TRUE (audio.waitForIterations (300));
    }

    EXPECT_TRUE (outputSound.load());
    EXPECT_FLOAT_EQ (processor.inputGainValue->load(), -6.0f);
}
