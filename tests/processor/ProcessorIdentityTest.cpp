/*
 * Pins down the fixed answers a new processor gives the framework: its name and capability flags,
 * the single program that ignores every program call, the two default stereo buses, the initial
 * state tree and its value pointers, the factory function, and the build-setting macros. Each test
 * constructs its own instance, so nothing here depends on prepare, process or a restore having
 * run.
 */
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

// What a new instance tells the framework before anything is prepared or restored.

TEST (ProcessorIdentity, FixedAnswersOfANewInstance)
{
    EqAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Torvane Quellos");
    EXPECT_EQ (processor.getTailLengthSeconds(), 600.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    // uiScale is an atomic that is read with load, and a new instance starts at 0.75.
    EXPECT_DOUBLE_EQ (processor.uiScale.load(), 0.75);
}

TEST (ProcessorIdentity, ProgramCallsChangeNothingForAnyIndex)
{
    EqAudioProcessor processor;

    // Indices below zero and far past the single program are tried too; each call must leave the
    // current program at 0 and every program name empty.
    for (int index : { -1, 0, 1, 7, 1 << 30 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "renamed");
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
    }
}

TEST (ProcessorIdentity, DefaultBusesAreStereoInAndStereoOut)
{
    EqAudioProcessor processor;

    // The ASSERT makes sure bus 0 exists on each side before the getBus results are dereferenced
    // below.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    const auto* input = processor.getBus (true, 0);
    const auto* output = processor.getBus (false, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (output->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (input->isEnabledByDefault());
    EXPECT_TRUE (output->isEnabledByDefault());
}

TEST (ProcessorIdentity, NewStateTreeHoldsTypeAndProperties)
{
    EqAudioProcessor processor;
    // A ValueTree copy refers to the same shared tree, so reading it reads the processor's live
    // state.
    const auto state = processor.apvts.state;

    EXPECT_EQ (state.getType().toString(), "ReverseQuellos");
    EXPECT_EQ (state.getProperty ("presetName").toString(), "Default");
    EXPECT_EQ (state.getProperty ("version").toString(), "1.0.0");
    // A new tree has no size property; in the state tests it appears only after a restore.
    EXPECT_FALSE (state.hasProperty ("size"));
    // The four children are one entry for each parameter.
    EXPECT_EQ (state.getNumChildren(), 4);
}

TEST (ProcessorIdentity, ValuePointersFollowTheParameters)
{
    EqAudioProcessor processor;

    ASSERT_NE (processor.reverseMixValue, nullptr);
    ASSERT_NE (processor.inputGainValue, nullptr);
    ASSERT_NE (processor.outputGainValue, nullptr);
    ASSERT_NE (processor.engagedValue, nullptr);

    // Normalised 1 is the top of the -12 to 12 dB range, so the pointer must read 12.
    processor.apvts.getParameter ("input gain")->setValueNotifyingHost (1.0f);
    processor.apvts.getParameter ("engaged")->setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (processor.inputGainValue->load(), 12.0f);
    EXPECT_FLOAT_EQ (processor.engagedValue->load(), 0.0f);
}

TEST (ProcessorIdentity, CreatePluginFilterMakesAnOwnedProcessor)
{
    // The unique_ptr takes ownership, so the created processor is deleted when the test ends.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());

    ASSERT_NE (dynamic_cast<EqAudioProcessor*> (created.get()), nullptr);
    EXPECT_EQ (created->getName(), "Torvane Quellos");
}

TEST (ProcessorIdentity, BuildSettingsCarryTheIdentity)
{
    EXPECT_STREQ (JucePlugin_Name, "Torvane Quellos");
    EXPECT_STREQ (JucePlugin_Desc, "Torvane Quellos");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Belvoria");
    EXPECT_STREQ (JucePlugin_ManufacturerWebsite, "");
    EXPECT_STREQ (JucePlugin_ManufacturerEmail, "");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x426c7672); // 'Blvr'
    EXPECT_EQ (JucePlugin_PluginCode, 0x54716c73);       // 'Tqls'
    EXPECT_STREQ (JucePlugin_VersionString, "1.0.0");
    // The version code packs 1.0.0 with the major number above bit 16, which gives 0x10000.
    EXPECT_EQ (JucePlugin_VersionCode, 0x10000);
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx|Delay");
    EXPECT_EQ (JucePlugin_IsSynth, 0);
    EXPECT_EQ (JucePlugin_WantsMidiInput, 0);
    EXPECT_EQ (JucePlugin_ProducesMidiOutput, 0);
    EXPECT_EQ (JucePlugin_IsMidiEffect, 0);
    EXPECT_EQ (JucePlugin_AAXCategory, 0); // "none", a number under JUCE 7 and JUCE 8 alike
    EXPECT_EQ (JucePlugin_AAXDisableBypass, 0);
    EXPECT_EQ (JucePlugin_AAXDisableMultiMono, 0);
    EXPECT_EQ (JUCE_VST3_CAN_REPLACE_VST2, 0);
}
