#include "editor/PluginEditor.h"
#include "engine/FloatCompare.h"
#include "tests/conformance/support/RepeatingThread.h"
#include "tests/conformance/support/Signals.h"
#include "tests/conformance/support/XDisplay.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <set>

// The editor as hosts treat it: opened and closed again and again while audio runs, at each size, while
// parameters move underneath it. With an X display (e.g. under xvfb-run) it is shown in real windows;
// without one it is built and painted off screen.

namespace
{
int sideFor (double scale)
{
    return (int) (980.0 * scale);
}

juce::MemoryBlock stateWithSize (EqAudioProcessor& processor, double size)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->setAttribute ("size", size);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void restoreSize (EqAudioProcessor& processor, double size)
{
    const auto block = stateWithSize (processor, size);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The editor as a wrapper owns it: created through the processor, told to the processor when it goes.
class HostedEditor
{
public:
    explicit HostedEditor (EqAudioProcessor& processorToUse)
        : processor (processorToUse)
        , editor (processor.createEditorIfNeeded())
    {
        if (editor != nullptr && Conformance::hasDisplay())
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
    }

    ~HostedEditor()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    juce::AudioProcessorEditor* operator->() const noexcept { return editor.get(); }
    bool isOpen() const noexcept { return editor != nullptr; }

    // Lets the window and its timers run for a moment, then paints it off screen as the screen shows it.
    juce::Image show (int milliseconds = 30)
    {
        TestSupport::runMessageLoopFor (milliseconds);
        return editor->createComponentSnapshot (editor->getLocalBounds());
    }

private:
    EqAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// A painted window shows its artwork: many distinct colours, not one flat fill.
bool showsArtwork (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return colours.size() > 50;
}

// A prepared processor with an audio thread and an automation thread running for the fixture's life.
class EditorUnderAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Conformance::hasDisplay())
            Conformance::installXErrorHandlers();
        else
            std::cout << Conformance::whyNoDisplay() << ": the editors are painted off screen\n";

        processor.prepareToPlay (48000.0, 256);
        audio = std::make_unique<Conformance::RepeatingThread> (
            [this]
            {
                block.makeCopyOf (source, true);
                processor.processBlock (block, midi);

                if (!Conformance::scan (block).allFinite)
                    outputSound = false;
            });
    }

    void TearDown() override
    {
        automation.reset();
        audio.reset();
        EXPECT_TRUE (outputSound.load());
    }

    void startAutomation (bool withNonFiniteValues)
    {
        automation = std::make_unique<Conformance::RepeatingThread> (
            [this, withNonFiniteValues]
            {
                auto* parameter = processor.getParameters()[random.nextInt (4)];
                const int pick = random.nextInt (8);
                const float value = !withNonFiniteValues || pick > 2 ? random.nextFloat()
                                    : pick == 0                      ? std::numeric_limits<float>::quiet_NaN()
                                    : pick == 1                      ? std::numeric_limits<float>::infinity()
                                                : -std::numeric_limits<float>::infinity();
                parameter->setValueNotifyingHost (value);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            });
    }

    EqAudioProcessor processor;
    const juce::AudioBuffer<float> source = Conformance::noise (2, 256, 0.8f, 6);
    juce::AudioBuffer<float> block{ 2, 256 };
    juce::MidiBuffer midi;
    std::atomic<bool> outputSound{ true };
    juce::Random random{ 31 };
    std::unique_ptr<Conformance::RepeatingThread> audio;
    std::unique_ptr<Conformance::RepeatingThread> automation;
};
} // namespace

TEST_F (EditorUnderAudio, OpensAndClosesAgainAndAgainAtEachSize)
{
    startAutomation (false);

    for (int round = 0; round < 4; ++round)
    {
        for (double scale : { 1.0, 0.5, 0.75 })
        {
            restoreSize (processor, scale);
            HostedEditor editor (processor);
            ASSERT_TRUE (editor.isOpen());
            EXPECT_EQ (editor->getWidth(), sideFor (scale));
            EXPECT_EQ (editor->getHeight(), sideFor (scale));

            const auto image = editor.show();
            EXPECT_EQ (image.getWidth(), sideFor (scale));
            EXPECT_TRUE (showsArtwork (image)) << scale;

            // A project restored while the window is open resizes it in place.
            const double other = FloatCompare::exactlyEqual (scale, 1.0) ? 0.5 : 1.0;
            restoreSize (processor, other);
            EXPECT_EQ (editor->getWidth(), sideFor (other));
            EXPECT_EQ (editor.show (10).getHeight(), sideFor (other));
        }
    }
}

TEST_F (EditorUnderAudio, SeveralEditorsOfSeveralInstancesAtOnce)
{
    // Each instance has its own editor at its own size, side by side with this fixture's.
    startAutomation (false);
    EqAudioProcessor second, third;
    restoreSize (processor, 0.5);
    restoreSize (second, 1.0);

    HostedEditor a (processor), b (second), c (third);
    ASSERT_TRUE (a.isOpen() && b.isOpen() && c.isOpen());
    EXPECT_EQ (a->getWidth(), 490);
    EXPECT_EQ (b->getWidth(), 980);
    EXPECT_EQ (c->getWidth(), 735);

    for (auto* editor : { &a, &b, &c })
        EXPECT_TRUE (showsArtwork (editor->show (20)));

    TestSupport::setParameter (second, "reverse mix", 0.9f);
    EXPECT_TRUE (showsArtwork (b.show (20)));
    EXPECT_EQ (processor.getActiveEditor(), a.operator->());
    EXPECT_EQ (second.getActiveEditor(), b.operator->());
}

TEST_F (EditorUnderAudio, NonFiniteParameterValuesAreShownWithoutHarm)
{
    // NaN and infinities from a host reach the attachments of an open editor, from the message thread
    // and from another thread; the window goes on painting and closes cleanly.
    HostedEditor editor (processor);
    ASSERT_TRUE (editor.isOpen());

    for (auto* parameter : processor.getParameters())
    {
        for (float value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
        {
            parameter->setValueNotifyingHost (value);
            EXPECT_TRUE (showsArtwork (editor.show (15))) << parameter->getName (100) << " " << value;

            // A value that is not a number reads as the parameter's default; infinities as its ends.
            for (auto* raw : { processor.reverseMixValue, processor.inputGainValue, processor.outputGainValue,
                               processor.engagedValue })
                EXPECT_TRUE (std::isfinite (raw->load())) << parameter->getName (100) << " " << value;
        }
    }

    startAutomation (true);

    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (showsArtwork (editor.show (15)));
}
