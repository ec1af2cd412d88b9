#pragma once

#include "editor/CentralComponents.h"
#include "engine/PluginProcessor.h"
#include "tests/support/MessageLoop.h"

#include <BinaryData.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>

namespace TestSupport
{
// A processor and a central panel built on it with the plug-in's own knob artwork, as the editor builds it.
struct PanelFixture
{
    PanelFixture()
    {
        panel.setSize (980, 980);
        panel.setVisible (true);
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }
    float value (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // A parameter change made by the host from its own thread, delivered to the panel on the message thread.
    void setFromHost (const char* id, float realValue)
    {
        auto& target = parameter (id);
        std::thread host ([&] { target.setValueNotifyingHost (target.convertTo0to1 (realValue)); });
        host.join();
        TestSupport::dispatchPendingMessages();
    }

    EqAudioProcessor processor;
    CentralComponents panel{
        BinaryData::main_knob_png, BinaryData::main_knob_pngSize, processor,
        processor.apvts,           BinaryData::gain_knob_png,     BinaryData::gain_knob_pngSize
    };
};

// Records what a parameter reports to the host: value changes and change gestures.
struct ParameterLog : private juce::AudioProcessorParameter::Listener
{
    explicit ParameterLog (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~ParameterLog() override { parameter.removeListener (this); }

    juce::AudioProcessorParameter& parameter;
    int valueChanges = 0;
    int gestureStarts = 0;
    int gestureEnds = 0;

private:
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureStarts : gestureEnds); }
};
} // namespace TestSupport
