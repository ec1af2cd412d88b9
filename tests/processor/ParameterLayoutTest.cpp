/*
 * Checks the processor's four parameters as the framework sees them through getParameters. The
 * three float parameters are compared field by field against a table, and the fourth is checked as
 * an on/off switch. Normalised host values are then pushed in and read back through the
 * processor's value pointers, and the tests trace the snapping grid, text conversion and a reset
 * to defaults. The fixture gives each test a new processor, so values set in one test never reach
 * another.
 */
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

// The four published parameters: IDs, names, order, ranges, steps, defaults and their mapping.

namespace
{
struct FloatParameterCase
{
    int index;
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    const char* defaultText;
};

// Index is the position in getParameters, and defaultText is the default as the parameter prints
// it: three decimals for the 0.001 mix step and one for the 0.1 dB gain steps.
const FloatParameterCase floatParameters[] = {
    { 0, "reverse mix", "Reverse", 0.0f, 1.0f, 0.001f, 0.0f, "0.000" },
    { 1, "input gain", "Input Level", -12.0f, 12.0f, 0.1f, 0.0f, "0.0" },
    { 2, "output gain", "Output Level", -20.0f, 20.0f, 0.1f, 0.0f, "0.0" },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    EqAudioProcessor processor;
    // This member is declared after processor so the reference is bound only once the processor
    // exists, because members are initialised in declaration order.
    const juce::Array<juce::AudioProcessorParameter*>& parameters = processor.getParameters();
};
} // namespace

TEST_F (ParameterLayoutTest, FourParametersInPublishedOrder)
{
    ASSERT_EQ (parameters.size(), 4);

    for (const auto& expected : floatParameters)
    {
        SCOPED_TRACE (expected.id);
        // A failed cast gives nullptr and the ASSERT ends the test, so the lines below never
        // dereference a null parameter.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[expected.index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        EXPECT_EQ (parameter->range.start, expected.start);
        EXPECT_EQ (parameter->range.end, expected.end);
        EXPECT_EQ (parameter->range.interval, expected.interval);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        EXPECT_FALSE (parameter->range.symmetricSkew);
        EXPECT_EQ (parameter->get(), expected.defaultValue);
        EXPECT_EQ (parameters[expected.index]->getCurrentValueAsText(), expected.defaultText);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    auto* engaged = dynamic_cast<juce::AudioParameterBool*> (parameters[3]);
    ASSERT_NE (engaged, nullptr);
    EXPECT_EQ (engaged->getParameterID(), "engaged");
    EXPECT_EQ (engaged->getName (100), "Engage");
    EXPECT_TRUE (engaged->get());
    EXPECT_EQ (parameters[3]->getDefaultValue(), 1.0f);
    EXPECT_EQ (engaged->getLabel(), juce::String());
}

TEST_F (ParameterLayoutTest, NormalisedValuesMapLinearly)
{
    struct Case
    {
        float normalised, mix, inputDb, outputDb;
    };

    for (const auto& c : { Case{ 0.0f, 0.0f, -12.0f, -20.0f }, Case{ 0.5f, 0.5f, 0.0f, 0.0f },
                           Case{ 1.0f, 1.0f, 12.0f, 20.0f }, Case{ 0.25f, 0.25f, -6.0f, -10.0f } })
    {
        // The first three parameters get the same normalised value, and each range maps linearly:
        // 0.25 gives -12 + 0.25 × 24 = -6 dB of input gain and -20 + 0.25 × 40 = -10 dB of output
        // gain.
        for (int i = 0; i < 3; ++i)
            parameters[i]->setValueNotifyingHost (c.normalised);

        EXPECT_NEAR (processor.reverseMixValue->load(), c.mix, 1.0e-6f) << c.normalised;
        EXPECT_NEAR (processor.inputGainValue->load(), c.inputDb, 1.0e-5f) << c.normalised;
        EXPECT_NEAR (processor.outputGainValue->load(), c.outputDb, 1.0e-5f) << c.normalised;
    }
}

TEST_F (ParameterLayoutTest, HostValuesSnapToTheIntervalGrid)
{
    struct Case
    {
        int index;
        float normalised, expected;
    };

    // A mix below half a step lands on exactly 0; the gains move in 0.1 dB steps from the range start.
    for (const auto& c : { Case{ 0, 0.0004f, 0.0f }, Case{ 0, 0.0006f, 0.001f }, Case{ 0, 0.12345f, 0.123f },
                           Case{ 1, 0.5021f, 0.1f }, Case{ 1, 0.4979f, -0.1f }, Case{ 2, 0.50124f, 0.0f },
                           Case{ 2, 0.50126f, 0.1f } })
    {
        // Traces: 0.5021 × 24 - 12 = 0.0504 dB rounds up to 0.1, while 0.50124 × 40 - 20 = 0.0496
        // dB rounds down to 0; a mix of 0.12345 is 123.45 steps of 0.001 and is kept as 0.123.
        parameters[c.index]->setValueNotifyingHost (c.normalised);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[c.index]);
        EXPECT_NEAR (parameter->get(), c.expected, 1.0e-5f) << c.index << " @ " << c.normalised;
    }
}

TEST_F (ParameterLayoutTest, TextToValueAndBack)
{
    auto* gain = parameters[1];
    // 3.5 dB sits 15.5 dB above the -12 dB start of a 24 dB range, hence 15.5 / 24.
    EXPECT_NEAR (gain->getValueForText ("3.5"), 15.5f / 24.0f, 1.0e-6f);
    EXPECT_EQ (gain->getText (gain->getValueForText ("-12"), 100), "-12.0");
    EXPECT_EQ (parameters[3]->getText (0.0f, 100), "Off");
    EXPECT_EQ (parameters[3]->getText (1.0f, 100), "On");
}

TEST_F (ParameterLayoutTest, ResetToDefaultsGivesMixZeroUnityGainsAndEngaged)
{
    // Setting 0.73 first moves every parameter off its default, so the reset below has something
    // to undo.
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (0.73f);

    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    EXPECT_EQ (processor.reverseMixValue->load(), 0.0f);
    EXPECT_EQ (processor.inputGainValue->load(), 0.0f);
    EXPECT_EQ (processor.outputGainValue->load(), 0.0f);
    EXPECT_EQ (processor.engagedValue->load(), 1.0f);
}
