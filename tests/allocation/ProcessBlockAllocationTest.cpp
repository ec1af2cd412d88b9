#include "tests/allocation/AllocationCounter.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <vector>

// The audio thread never allocates: every block size (longer than the prepared maximum too), every
// accepted layout, parameter changes at every block, host bypass, segment switches and crossfades.

using namespace TestSupport;

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set in, out;
    int bufferChannels;
};

TEST (AudioThreadAllocation, CountingHooksSeeAnAllocation)
{
    AllocationCounter::ScopedAllocationCount counter;
    std::vector<int> grows;
    grows.resize (100);
    EXPECT_GT (counter.count(), 0);
}

TEST (AudioThreadAllocation, ProcessBlockAllocatesNothing)
{
    const LayoutCase layouts[] = {
        { "stereo", Set::stereo(), Set::stereo(), 2 },
        { "mono to stereo", Set::mono(), Set::stereo(), 2 },
        { "mono", Set::mono(), Set::mono(), 1 },
        { "stereo with extra host channels", Set::stereo(), Set::stereo(), 4 },
    };

    for (const auto& layout : layouts)
    {
        for (int blockSize : { 1, 17, 64, 512, 1024, 4096 })
        {
            SCOPED_TRACE (juce::String (layout.name) + ", block " + juce::String (blockSize));

            EqAudioProcessor processor;
            ASSERT_TRUE (processor.setBusesLayout (makeLayout (layout.in, layout.out)));

            FixedTempoPlayHead playHead;
            processor.setPlayHead (&playHead);
            processor.prepareToPlay (48000.0, 512);

            auto source = noise (layout.bufferChannels, 48000 * 3);
            juce::AudioBuffer<float> block (layout.bufferChannels, blockSize);
            juce::MidiBuffer midi;
            long allocations = 0;

            for (int start = 0, index = 0; start + blockSize <= source.getNumSamples();
                 start += blockSize, ++index)
            {
                // Automation at every block: the mix sweeps through every segment length, the gains and
                // the engage switch move, the host bypasses now and then and the tempo changes.
                setParameter (processor, "reverse mix", (float) ((index * 37) % 1000) / 1000.0f);
                setParameter (processor, "input gain", (float) ((index % 25) - 12));
                setParameter (processor, "output gain", (float) ((index % 41) - 20));
                setParameter (processor, "engaged", (index / 50) % 2 == 0 ? 1.0f : 0.0f);
                playHead.bpm = 60.0 + (double) (index % 7) * 20.0;

                for (int ch = 0; ch < layout.bufferChannels; ++ch)
                    block.copyFrom (ch, 0, source, ch, start, blockSize);

                AllocationCounter::ScopedAllocationCount counter;

                if (index % 13 == 5)
                    processor.processBlockBypassed (block, midi);
                else
                    processor.processBlock (block, midi);

                allocations += counter.count();
            }

            EXPECT_EQ (allocations, 0);
        }
    }
}
} // namespace
