#include "tests/conformance/support/Signals.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// Lifecycle calls a host may make in an order or with sizes it should not, where the processor's own
// behaviour is what counts: the VST3 host in front of the bundle would filter some of them out.

namespace
{
juce::AudioBuffer<float> material()
{
    return Conformance::noise (2, 48000, 0.4f, 17);
}
} // namespace

TEST (ProcessorLifecycle, ReleasingResourcesChangesNothing)
{
    // A host that releases the plug-in and goes on sending blocks without preparing it again gets what it
    // would have got without the release.
    EqAudioProcessor released, untouched;

    for (auto* p : { &released, &untouched })
    {
        TestSupport::setParameter (*p, "reverse mix", 0.75f);
        p->prepareToPlay (48000.0, 256);
    }

    auto first = material();
    auto second = material();
    TestSupport::processInBlocks (released, first, 256);
    TestSupport::processInBlocks (untouched, second, 256);

    released.releaseResources();
    first = material();
    second = material();
    TestSupport::processInBlocks (released, first, 256);
    TestSupport::processInBlocks (untouched, second, 256);

    EXPECT_TRUE (Conformance::scan (first).allFinite);
    EXPECT_EQ (Conformance::firstDifference (first, second), -1);
}

TEST (ProcessorLifecycle, BlocksFarLargerThanThePreparedMaximumAreProcessedInFull)
{
    // Hosts do send more than they announced. Prepared for one sample, or for a size no host means (0 or
    // less), the processor still handles 8192-sample blocks, exactly as if prepared for them.
    auto expected = material();
    EqAudioProcessor reference;
    TestSupport::setParameter (reference, "reverse mix", 0.9f);
    reference.prepareToPlay (48000.0, 8192);
    TestSupport::processInBlocks (reference, expected, 8192);

    for (int announced : { 1, 0, -1 })
    {
        EqAudioProcessor processor;
        TestSupport::setParameter (processor, "reverse mix", 0.9f);
        processor.prepareToPlay (48000.0, announced);

        auto audio = material();
        TestSupport::processInBlocks (processor, audio, 8192);
        EXPECT_EQ (Conformance::firstDifference (audio, expected), -1) << "announced " << announced;
    }
}
