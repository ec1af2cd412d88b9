/*
 * Each test builds a fresh processor and asks it about whole bus layouts: a table of input and
 * output channel-set pairs is checked row by row with isBusesLayoutSupported, layouts that lack a
 * bus are checked for refusal, and setBusesLayout is driven through an accepted, a refused and
 * another accepted layout while the channel totals are read back.
 */
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// Which main-bus layouts the processor accepts: mono and stereo only, never stereo folded to mono.

namespace
{
using Set = juce::AudioChannelSet;
using TestSupport::makeLayout;

// One row holds the label printed on failure, the input and output channel sets passed to
// makeLayout in that order, and the answer the processor must give.
struct LayoutCase
{
    const char* name;
    Set in, out;
    bool accepted;
};
} // namespace

TEST (BusLayout, AcceptsExactlyMonoAndStereoPairs)
{
    // The discrete two- and one-channel sets are refused although their counts match stereo and
    // mono, so the check goes by the channel set itself and not by the number of channels.
    const LayoutCase cases[] = {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "disabled input", Set::disabled(), Set::stereo(), false },
        { "disabled output", Set::stereo(), Set::disabled(), false },
        { "both disabled", Set::disabled(), Set::disabled(), false },
        { "two discrete channels in", Set::discreteChannels (2), Set::stereo(), false },
        { "two discrete channels out", Set::stereo(), Set::discreteChannels (2), false },
        { "one discrete channel in", Set::discreteChannels (1), Set::mono(), false },
        { "LCR in", Set::createLCR(), Set::stereo(), false },
        { "5.1 out", Set::stereo(), Set::create5point1(), false },
        { "quadraphonic both", Set::quadraphonic(), Set::quadraphonic(), false },
    };

    EqAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted) << c.name;
}

TEST (BusLayout, MissingBusesAreRefused)
{
    EqAudioProcessor processor;
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (Set::stereo());
    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add (Set::stereo());

    // One layout has an output bus but no input bus, one has only an input bus, and the last has
    // no buses at all; each must be refused.
    EXPECT_FALSE (processor.isBusesLayoutSupported (noInput));
    EXPECT_FALSE (processor.isBusesLayoutSupported (noOutput));
    EXPECT_FALSE (processor.isBusesLayoutSupported ({}));
}

TEST (BusLayout, HostCanSwitchToMonoAndBack)
{
    EqAudioProcessor processor;

    // Once the mono-in layout is accepted, the totals follow it: one input channel and two output
    // channels.
    EXPECT_TRUE (processor.setBusesLayout (makeLayout (Set::mono(), Set::stereo())));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (processor.setBusesLayout (makeLayout (Set::stereo(), Set::mono())));
    EXPECT_TRUE (processor.setBusesLayout (makeLayout (Set::stereo(), Set::stereo())));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
}
