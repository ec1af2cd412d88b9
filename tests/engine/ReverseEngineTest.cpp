#include "engine/ReverseEngine.h"
#include "engine/FloatCompare.h"
#include "tests/engine/support/EngineSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The reverse engine: buffer sizes, control curves, segment switching, crossfades and the output blend.

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double rate48k = 48000.0;
constexpr double tempo120 = 120.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

using EngineSignals::bitsOf;

// Pins the smoothed mix so the engine runs at exactly this E from its next frame on.
void holdMix (ReverseEngine& engine, float e)
{
    engine.setMixTarget (e);
    engine.smoothedMix = (double) e;
}

// A deterministic noise sample in [-0.5, 0.5) for frame n of a channel.
float noise (int n, int channel)
{
    return EngineSignals::noise (n, channel, 12345u);
}

// A ramp of exactly representable values, so a reversed read can be compared bit for bit.
float ramp (int n)
{
    return (float) (n + 1) / 8192.0f;
}

struct StereoOutput
{
    std::vector<float> left, right;
};

// Runs frames [first, first + count) of a stereo signal through the engine and collects the output.
template<typename Signal>
StereoOutput runStereo (ReverseEngine& engine, int first, int count, double tempo, Signal signal)
{
    StereoOutput out;

    for (int n = first; n < first + count; ++n)
    {
        StereoFrame frame = signal (n);
        engine.processFrame (frame.left, &frame.right, tempo);
        out.left.push_back (frame.left);
        out.right.push_back (frame.right);
    }

    return out;
}

StereoFrame silence (int)
{
    return {};
}

StereoFrame noiseFrame (int n)
{
    return { noise (n, 0), noise (n, 1) };
}

void expectSameCoefficients (const BiquadFilter& actual, const BiquadFilter& expected)
{
    EXPECT_EQ (actual.b0, expected.b0);
    EXPECT_EQ (actual.b1, expected.b1);
    EXPECT_EQ (actual.b2, expected.b2);
    EXPECT_EQ (actual.a1, expected.a1);
    EXPECT_EQ (actual.a2, expected.a2);
}

BiquadFilter lowPassAt (double cutoff, double rate)
{
    BiquadFilter filter;
    filter.setLowPass (cutoff, rate);
    return filter;
}

// |H| of a biquad at angular frequency w, evaluated in double from its single-precision coefficients.
double magnitudeAt (const BiquadFilter& f, double w)
{
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto numerator = (double) f.b0 + (double) f.b1 * z1 + (double) f.b2 * z2;
    const auto denominator = 1.0 + (double) f.a1 * z1 + (double) f.a2 * z2;
    return std::abs (numerator / denominator);
}
} // namespace

//==============================================================================
// Building blocks

struct CookbookCase
{
    bool lowPass;
    double cutoff, rate;
};

class BiquadCookbookTest : public ::testing::TestWithParam<CookbookCase>
{
};

// Against the cookbook in double precision: coefficients agree to single-precision accuracy, and the
// response is 1 in the pass band, 0 at the far end and Q = 0.707 at the cut-off.
TEST_P (BiquadCookbookTest, MatchesCookbookResponse)
{
    const auto c = GetParam();
    BiquadFilter filter;

    if (c.lowPass)
        filter.setLowPass (c.cutoff, c.rate);
    else
        filter.setHighPass (c.cutoff, c.rate);

    const double w0 = 2.0 * pi * c.cutoff / c.rate;
    const double alpha = std::sin (w0) / 1.414;
    const double a0 = 1.0 + alpha;
    const double cosine = std::cos (w0);
    const double b0 = (c.lowPass ? (1.0 - cosine) : (1.0 + cosine)) / 2.0 / a0;
    const double b1 = (c.lowPass ? (1.0 - cosine) : -(1.0 + cosine)) / a0;

    EXPECT_NEAR (filter.b0, b0, 1e-6 + 2e-6 * std::abs (b0));
    EXPECT_NEAR (filter.b1, b1, 1e-6 + 2e-6 * std::abs (b1));
    EXPECT_EQ (filter.b2, filter.b0);
    EXPECT_NEAR (filter.a1, -2.0 * cosine / a0, 2e-6);
    EXPECT_NEAR (filter.a2, (1.0 - alpha) / a0, 2e-6);

    const double passBand = c.lowPass ? 0.0 : pi;
    const double stopBand = c.lowPass ? pi : 0.0;
    EXPECT_NEAR (magnitudeAt (filter, passBand), 1.0, 1e-4);
    EXPECT_NEAR (magnitudeAt (filter, stopBand), 0.0, 1e-4);
    EXPECT_NEAR (magnitudeAt (filter, w0), 0.707, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Filters, BiquadCookbookTest,
                          ::testing::Values (CookbookCase{ true, 9000.0, 48000.0 },
                                             CookbookCase{ true, 1600.0, 48000.0 },
                                             CookbookCase{ true, 3200.0, 8000.0 },
                                             CookbookCase{ false, 65.0, 48000.0 },
                                             CookbookCase{ false, 65.0, 8000.0 }));

// The running filter follows its coefficients: a low-pass settles on a step, a high-pass removes it,
// and a sine at the cut-off comes out at Q times its amplitude.
TEST (BiquadFilterTest, ProcessSettlesToTheResponse)
{
    auto lowPass = lowPassAt (1000.0, 48000.0);
    BiquadFilter highPass;
    highPass.setHighPass (65.0, 48000.0);

    float low = 0.0f, high = 0.0f;

    for (int n = 0; n < 48000; ++n)
    {
        low = lowPass.process (1.0f);
        high = highPass.process (1.0f);
    }

    EXPECT_NEAR (low, 1.0f, 1e-4f);
    EXPECT_NEAR (high, 0.0f, 1e-4f);

    lowPass.reset();
    float peak = 0.0f;

    for (int n = 0; n < 48000; ++n)
    {
        const auto y = lowPass.process ((float) std::sin (2.0 * pi * 1000.0 * n / 48000.0));

        if (n > 24000)
            peak = std::max (peak, std::abs (y));
    }

    EXPECT_NEAR (peak, 0.707f, 2e-3f);
}

// An allpass stage: an impulse comes out as −0.32, then 1 − 0.32² one line length later, and the
// energy of the whole response is that of the impulse.
TEST (DiffuserAllpassTest, ImpulseResponseKeepsEnergy)
{
    DiffuserAllpass stage;
    stage.prepare (7);
    ASSERT_EQ (stage.line.size(), 7u);

    std::vector<float> response;

    for (int n = 0; n < 7 * 60; ++n)
        response.push_back (stage.process (n == 0 ? 1.0f : 0.0f));

    EXPECT_FLOAT_EQ (response[0], -0.32f);
    EXPECT_EQ (response[3], 0.0f);
    EXPECT_FLOAT_EQ (response[7], 1.0f - 0.32f * 0.32f);
    EXPECT_FLOAT_EQ (response[14], (1.0f - 0.32f * 0.32f) * 0.32f);

    double energy = 0.0;

    for (auto y : response)
        energy += (double) y * y;

    EXPECT_NEAR (energy, 1.0, 1e-5);

    stage.prepare (0);
    EXPECT_EQ (stage.line.size(), 1u);
    EXPECT_EQ (stage.index, 0u);
}

//==============================================================================
// Preparation

struct PrepareCase
{
    double hostRate;
    double rate;
    int maxSegmentLength, historyLength, fadeCapacity, firstSegmentLength, maxCrossfadeLength;
    double lowPassCutoff;
};

class ReverseEnginePrepareTest : public ::testing::TestWithParam<PrepareCase>
{
};

// Buffer sizes, the starting segment and crossfade lengths and the starting low-pass cut-off follow the
// clamped rate.
TEST_P (ReverseEnginePrepareTest, SizesFollowClampedRate)
{
    const auto c = GetParam();
    ReverseEngine engine;
    engine.prepare (c.hostRate);

    EXPECT_EQ (engine.sampleRate, c.rate);
    EXPECT_EQ (engine.maxSegmentLength, c.maxSegmentLength);
    EXPECT_EQ (engine.historyLength, c.historyLength);
    EXPECT_EQ (engine.fadeCapacity, c.fadeCapacity);

    for (const auto& buffer : engine.segmentBuffers)
        EXPECT_EQ (buffer.size(), (size_t) (c.historyLength + c.maxSegmentLength));

    EXPECT_EQ (engine.fadeBuffer.size(), (size_t) c.fadeCapacity);
    EXPECT_EQ (engine.segmentLength, c.firstSegmentLength);
    EXPECT_EQ (engine.nextSegmentLength, c.firstSegmentLength);
    EXPECT_EQ (engine.maxCrossfadeLength, c.maxCrossfadeLength);

    for (int ch = 0; ch < 2; ++ch)
    {
        expectSameCoefficients (engine.lowPass[(size_t) ch], lowPassAt (c.lowPassCutoff, c.rate));
        BiquadFilter highPass;
        highPass.setHighPass (65.0, c.rate);
        expectSameCoefficients (engine.highPass[(size_t) ch], highPass);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Rates, ReverseEnginePrepareTest,
    ::testing::Values (PrepareCase{ 48000.0, 48000.0, 288000, 8648, 6721, 9000, 384, 9000.0 },
                       PrepareCase{ 44100.0, 44100.0, 264600, 7946, 6175, 8268, 352, 9000.0 },
                       PrepareCase{ 22500.0, 22500.0, 135000, 4058, 3151, 4218, 180, 9000.0 },
                       PrepareCase{ 22050.0, 22050.0, 132300, 3977, 3088, 4134, 176, 8820.0 },
                       PrepareCase{ 8000.0, 8000.0, 48000, 1448, 1120, 1500, 64, 3200.0 },
                       PrepareCase{ 1000.0, 8000.0, 48000, 1448, 1120, 1500, 64, 3200.0 },
                       PrepareCase{ 1.0e6, 384000.0, 2304000, 69128, 53761, 72000, 3072, 9000.0 },
                       PrepareCase{ (double) notANumber, 48000.0, 288000, 8648, 6721, 9000, 384, 9000.0 },
                       PrepareCase{ (double) -infinity, 48000.0, 288000, 8648, 6721, 9000, 384, 9000.0 }));

TEST (ReverseEngineStateTest, StartsInFirstSegmentState)
{
    ReverseEngine engine;
    EXPECT_TRUE (engine.segmentBuffers[0].empty());
    EXPECT_EQ (engine.sampleRate, 48000.0);
    EXPECT_EQ (engine.readBufferIndex, -1);

    // The block fields: an empty dry buffer and three smoothers resting at 1.
    EXPECT_EQ (engine.dryBuffer.getNumChannels(), 0);
    EXPECT_EQ (engine.dryBuffer.getNumSamples(), 0);

    for (auto* smoother : { &engine.inputGainSmoother, &engine.outputGainSmoother, &engine.engageSmoother })
    {
        EXPECT_EQ (smoother->getCurrentValue(), 1.0f);
        EXPECT_EQ (smoother->getTargetValue(), 1.0f);
        EXPECT_FALSE (smoother->isSmoothing());
    }

    engine.prepare (rate48k);
    EXPECT_EQ (engine.readBufferIndex, -1);
    EXPECT_EQ (engine.writeBufferIndex, 0);
    EXPECT_EQ (engine.fadeLength, 0);
    EXPECT_EQ (engine.diffusers[0].first.line.size(), 340u);
    EXPECT_EQ (engine.diffusers[0].second.line.size(), 561u);
    EXPECT_EQ (engine.diffusers[1].first.line.size(), 446u);
    EXPECT_EQ (engine.diffusers[1].second.line.size(), 628u);
}

// A second prepare, at another rate, forgets all recorded audio, filter states, feedback, oscillator, mix
// and counters: the engine then gives the same samples as a new one.
TEST (ReverseEngineStateTest, PrepareAgainBehavesLikeNewEngine)
{
    ReverseEngine used;
    used.prepare (44100.0);
    holdMix (used, 0.85f);
    runStereo (used, 0, 70001, 97.0, noiseFrame);
    ASSERT_GE (used.readBufferIndex, 0);
    used.prepare (rate48k);

    // The mix glides up from 0 again.
    EXPECT_EQ (used.smoothedMix, 0.0);
    EXPECT_EQ (used.mixTarget, 0.0f);

    ReverseEngine fresh;
    fresh.prepare (rate48k);

    // Held at the mix the used engine ran at, so nothing derived from the old rate may linger.
    for (auto* engine : { &used, &fresh })
        holdMix (*engine, 0.85f);

    const auto a = runStereo (used, 0, 60000, 97.0, noiseFrame);
    const auto b = runStereo (fresh, 0, 60000, 97.0, noiseFrame);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

//==============================================================================
// Controls

struct SegmentCase
{
    float mix;
    double tempo;
    int length;
};

class ReverseEngineSegmentLengthTest : public ::testing::TestWithParam<SegmentCase>
{
};

// The first control tick sets the segment length from E and the clamped tempo; before anything is
// recorded it applies to the segment at once.
TEST_P (ReverseEngineSegmentLengthTest, FirstTickSetsSegmentLength)
{
    const auto c = GetParam();
    ReverseEngine engine;
    engine.prepare (rate48k);
    holdMix (engine, c.mix);
    runStereo (engine, 0, 1, c.tempo, silence);

    EXPECT_EQ (engine.nextSegmentLength, c.length);
    EXPECT_EQ (engine.segmentLength, c.length);
}

// The six beat steps at 120 BPM, each step's lower edge (E compared with single-precision constants:
// 0.45f, 0.7f and 0.9f lie below their decimal values) and the value just below it.
INSTANTIATE_TEST_SUITE_P (
    BeatSteps, ReverseEngineSegmentLengthTest,
    ::testing::Values (SegmentCase{ 0.0f, 120.0, 6000 }, SegmentCase{ 0.1f, 120.0, 6000 },
                       SegmentCase{ std::nextafter (0.2f, 0.0f), 120.0, 6000 },
                       SegmentCase{ 0.2f, 120.0, 12000 }, SegmentCase{ 0.3f, 120.0, 12000 },
                       SegmentCase{ std::nextafter (0.45f, 0.0f), 120.0, 12000 },
                       SegmentCase{ 0.45f, 120.0, 18000 }, SegmentCase{ 0.5f, 120.0, 18000 },
                       SegmentCase{ 0.6f, 120.0, 24000 }, SegmentCase{ 0.65f, 120.0, 24000 },
                       SegmentCase{ 0.7f, 120.0, 36000 }, SegmentCase{ 0.8f, 120.0, 36000 },
                       SegmentCase{ std::nextafter (0.9f, 0.0f), 120.0, 36000 },
                       SegmentCase{ 0.9f, 120.0, 48000 }, SegmentCase{ 1.0f, 120.0, 48000 }));

// Tempo is clamped to [20, 400] BPM, and counts as 80 when not finite or not above 0. Lengths are rounded
// to the nearest frame, halves away from zero: a quarter beat is 7422.68 frames at 97 BPM (7423) and
// exactly 2812.5 at 256 BPM (2813).
INSTANTIATE_TEST_SUITE_P (
    Tempo, ReverseEngineSegmentLengthTest,
    ::testing::Values (SegmentCase{ 1.0f, 10.0, 288000 }, SegmentCase{ 1.0f, 20.0, 288000 },
                       SegmentCase{ 0.0f, 1000.0, 1800 }, SegmentCase{ 0.0f, 400.0, 1800 },
                       SegmentCase{ 0.0f, 97.0, 7423 }, SegmentCase{ 0.0f, 256.0, 2813 },
                       SegmentCase{ 0.0f, 0.0, 9000 }, SegmentCase{ 0.0f, -120.0, 9000 },
                       SegmentCase{ 0.0f, (double) notANumber, 9000 },
                       SegmentCase{ 0.0f, (double) infinity, 9000 }));

// The tick runs on the first frame and then every 64th: a tempo change shows at frame 64, and once
// recording has begun it no longer reaches the segment being recorded.
TEST (ReverseEngineControlTest, TickRunsEverySixtyFourFrames)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    runStereo (engine, 0, 1, 120.0, silence);
    ASSERT_EQ (engine.segmentLength, 6000);

    for (int n = 1; n < 64; ++n)
    {
        runStereo (engine, n, 1, 60.0, silence);
        ASSERT_EQ (engine.nextSegmentLength, 6000) << "frame " << n;
    }

    runStereo (engine, 64, 1, 60.0, silence);
    EXPECT_EQ (engine.nextSegmentLength, 12000);
    EXPECT_EQ (engine.segmentLength, 6000);

    runStereo (engine, 65, 6000 - 65 + 1, 60.0, silence);
    EXPECT_EQ (engine.playLength, 6000);
    EXPECT_EQ (engine.segmentLength, 12000);
}

struct CutoffCase
{
    double rate;
    float mix;
    double cutoff;
};

class ReverseEngineCutoffTest : public ::testing::TestWithParam<CutoffCase>
{
};

// The tick moves the low-pass from 9000 Hz at E = 0 to 1600 Hz at E = 1, never above 0.4 × the rate.
TEST_P (ReverseEngineCutoffTest, TickSetsLowPassCutoff)
{
    const auto c = GetParam();
    ReverseEngine engine;
    engine.prepare (c.rate);
    holdMix (engine, c.mix);
    runStereo (engine, 0, 1, tempo120, silence);

    for (const auto& filter : engine.lowPass)
        expectSameCoefficients (filter, lowPassAt (c.cutoff, c.rate));
}

INSTANTIATE_TEST_SUITE_P (
    Cutoffs, ReverseEngineCutoffTest,
    ::testing::Values (CutoffCase{ 48000.0, 0.0f, 9000.0 }, CutoffCase{ 48000.0, 0.5f, 5300.0 },
                       CutoffCase{ 48000.0, 1.0f, 1600.0 }, CutoffCase{ 8000.0, 0.0f, 3200.0 },
                       CutoffCase{ 8000.0, 0.3f, 3200.0 }, CutoffCase{ 8000.0, 1.0f, 1600.0 }));

//==============================================================================
// Segments, reversal and crossfades

// Until the first quarter-beat segment is complete nothing plays, the wet path is silent and the output
// is (1 − w) × input, even while the mix glides up; then the segment switch lets the longer segment the
// risen mix asks for begin.
TEST (ReverseEnginePlaybackTest, FirstSegmentOutputsScaledInput)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    engine.setMixTarget (1.0f);

    for (int n = 0; n < 6000; ++n)
    {
        float left = 0.25f, right = -0.5f;
        engine.processFrame (left, &right, tempo120);
        ASSERT_EQ (engine.segmentLength, 6000);
        ASSERT_EQ (engine.readBufferIndex, -1);

        const auto e = (float) engine.smoothedMix;
        const float w = (2.0f - e) * (e * 0.62f);
        ASSERT_EQ (left, (1.0f - w) * 0.25f) << "frame " << n;
        ASSERT_EQ (right, (1.0f - w) * -0.5f) << "frame " << n;
    }

    EXPECT_GT (engine.smoothedMix, 0.9);
    EXPECT_EQ (engine.nextSegmentLength, 48000);

    runStereo (engine, 6000, 1, tempo120, silence);
    EXPECT_EQ (engine.readBufferIndex, 0);
    EXPECT_EQ (engine.writeBufferIndex, 1);
    EXPECT_EQ (engine.playLength, 6000);
    EXPECT_EQ (engine.segmentLength, 48000);
}

// A fixture holding E at 0 (no oscillator) and recording a ramp as the first 6000-frame segment: the
// left channel rises, the right falls. Nothing is fed back while nothing plays, so the buffer holds the
// ramp exactly.
class ReverseEngineRampTest : public ::testing::Test
{
protected:
    // The first frame's tick fixes the segment at 6000 frames (120 BPM); the rest of the ramp records at
    // laterTempo, which sets the length of the segment after it.
    void recordRamp (double laterTempo)
    {
        engine.prepare (rate48k);
        holdMix (engine, 0.0f);
        runStereo (engine, 0, 1, tempo120, rampFrame);
        runStereo (engine, 1, segment - 1, laterTempo, rampFrame);
        ASSERT_EQ (engine.readBufferIndex, -1);
        ASSERT_EQ (engine.writePos, segment);
    }

    static StereoFrame rampFrame (int n) { return { ramp (n), -ramp (n) }; }

    // After the switch frame: readPos and fadePos are 1, so offset k reads segment frame 5998 − k.
    void expectReversedRamp()
    {
        ASSERT_EQ (engine.readPos, 1);
        ASSERT_EQ (engine.fadeLength, 384);

        for (int k = 383; k < segment - 1; ++k)
        {
            const auto frame = engine.readReversed (k, 0.0, 0.0);
            ASSERT_EQ (frame.left, ramp (segment - 2 - k)) << "offset " << k;
            ASSERT_EQ (frame.right, -ramp (segment - 2 - k)) << "offset " << k;
        }

        // Inside the crossfade the run rises from the captured tail (silence here) to the segment.
        const auto start = engine.readReversed (0, 0.0, 0.0);
        EXPECT_GT (start.left, 0.0f);
        EXPECT_LT (start.left, ramp (segment - 2) * 0.01f);
    }

    static constexpr int segment = 6000;
    ReverseEngine engine;
};

TEST_F (ReverseEngineRampTest, RecordedSegmentPlaysBackwards)
{
    ASSERT_NO_FATAL_FAILURE (recordRamp (tempo120));
    runStereo (engine, segment, 1, tempo120, silence);
    EXPECT_EQ (engine.readBufferIndex, 0);
    ASSERT_NO_FATAL_FAILURE (expectReversedRamp());

    // Past the start of the segment the run continues into the history, silence before the first switch.
    const auto beyond = engine.readReversed (segment + 10, 0.0, 0.0);
    EXPECT_EQ (beyond.left, 0.0f);
    EXPECT_EQ (beyond.right, 0.0f);
}

// The new write buffer starts with the last historyLength frames of the complete one, so the next
// segment's backward run continues into the end of this ramp.
TEST_F (ReverseEngineRampTest, SwitchCarriesHistoryIntoNextBuffer)
{
    ASSERT_NO_FATAL_FAILURE (recordRamp (tempo120));
    runStereo (engine, segment, 1, tempo120, silence);
    const auto& next = engine.segmentBuffers[1];
    const int history = engine.historyLength;

    for (int k = 0; k < history; ++k)
    {
        const float expected = k < segment ? ramp (segment - 1 - k) : 0.0f;
        ASSERT_EQ (next[(size_t) (history - 1 - k)].left, expected) << "k " << k;
        ASSERT_EQ (next[(size_t) (history - 1 - k)].right, -expected) << "k " << k;
    }
}

// When the tempo halves, the next segment is twice as long: the 6000-frame segment plays backwards
// again from its newest frame while the longer one records, crossfaded from the run it replaces.
TEST_F (ReverseEngineRampTest, ShortSegmentLoopsWhileLongerOneRecords)
{
    ASSERT_NO_FATAL_FAILURE (recordRamp (60.0));
    runStereo (engine, segment, 1, 60.0, silence);
    runStereo (engine, segment + 1, segment - 1, 60.0, silence);
    ASSERT_EQ (engine.segmentLength, 12000);
    ASSERT_EQ (engine.readPos, segment);

    runStereo (engine, 2 * segment, 1, 60.0, silence);
    EXPECT_EQ (engine.readBufferIndex, 0);
    EXPECT_EQ (engine.writeBufferIndex, 1);
    EXPECT_EQ (engine.writePos, segment + 1);
    EXPECT_EQ (engine.fadePos, 1);
    ASSERT_NO_FATAL_FAILURE (expectReversedRamp());

    // The restart captured the continuation of the finished run: the history before the ramp, silence.
    for (int i = 0; i < engine.fadeLength; ++i)
        ASSERT_EQ (engine.fadeBuffer[(size_t) i].left, 0.0f);

    // When this run ends, the 12000-frame segment is complete and takes over.
    runStereo (engine, 2 * segment + 1, segment - 1, 60.0, silence);
    EXPECT_EQ (engine.readBufferIndex, 0);
    runStereo (engine, 3 * segment, 1, 60.0, silence);
    EXPECT_EQ (engine.readBufferIndex, 1);
    EXPECT_EQ (engine.playLength, 12000);
}

// A long segment recording under E = 1: the short segment restarts every 6000 frames, each restart a
// fresh 2000-frame crossfade, until the 48000-frame segment switches in with the longest crossfade.
TEST (ReverseEnginePlaybackTest, RestartsRepeatUntilLongSegmentCompletes)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    runStereo (engine, 0, 1, tempo120, noiseFrame);
    holdMix (engine, 1.0f);

    std::vector<int> runStarts;

    for (int n = 1; n < 60000; ++n)
    {
        runStereo (engine, n, 1, tempo120, noiseFrame);

        if (engine.readPos == 1)
        {
            runStarts.push_back (n);
            // A restart of the 6000-frame run: min (6624, 6000 / 3); the final switch: min (6624, 48000 / 3).
            EXPECT_EQ (engine.fadeLength, n < 54000 ? 2000 : 6624) << "frame " << n;
            EXPECT_EQ (engine.playLength, n < 54000 ? 6000 : 48000) << "frame " << n;
            EXPECT_EQ (engine.readBufferIndex, n < 54000 ? 0 : 1) << "frame " << n;
        }
    }

    const std::vector<int> expected{ 6000, 12000, 18000, 24000, 30000, 36000, 42000, 48000, 54000 };
    EXPECT_EQ (runStarts, expected);
}

struct CrossfadeCase
{
    float mixFirstFrame, mixAfter;
    double tempoAfter;
    int switchFrame;
    int maxCrossfadeLength, fadeLength;
};

class ReverseEngineCrossfadeTest : public ::testing::TestWithParam<CrossfadeCase>
{
};

// The first frame fixes the first segment (at 120 BPM); the mix and tempo after it set the next one and
// the crossfade limit at the switch.
TEST_P (ReverseEngineCrossfadeTest, LengthAtSwitch)
{
    const auto c = GetParam();
    ReverseEngine engine;
    engine.prepare (rate48k);
    holdMix (engine, c.mixFirstFrame);
    runStereo (engine, 0, 1, tempo120, noiseFrame);
    holdMix (engine, c.mixAfter);
    runStereo (engine, 1, c.switchFrame - 1, c.tempoAfter, noiseFrame);
    ASSERT_EQ (engine.writePos, engine.segmentLength);

    runStereo (engine, c.switchFrame, 1, c.tempoAfter, noiseFrame);
    EXPECT_EQ (engine.maxCrossfadeLength, c.maxCrossfadeLength);
    EXPECT_EQ (engine.fadeLength, c.fadeLength);
    EXPECT_EQ (engine.fadePos, 1);
}

// Between two 6000-frame segments at E = 0: min (384, 6000 / 3) = 384. E at 1 when a 6000-frame segment
// completes (the next 48000 frames): min (6624, 6000 / 3) = 2000. A 48000-frame segment at E = 1 followed
// by a shorter one (two beats at 400 BPM, 14400 frames): the shorter length counts, min (6624, 4800).
INSTANTIATE_TEST_SUITE_P (Switches, ReverseEngineCrossfadeTest,
                          ::testing::Values (CrossfadeCase{ 0.0f, 0.0f, 120.0, 12000, 384, 384 },
                                             CrossfadeCase{ 0.0f, 1.0f, 120.0, 6000, 6624, 2000 },
                                             CrossfadeCase{ 1.0f, 1.0f, 400.0, 48000, 6624, 4800 }));

// Through the whole wet path: an impulse recorded at frame 1000 of a 6000-frame segment comes out near
// frame 4999 of the backward run, not at frame 1000 of it as a forward replay would.
TEST (ReverseEnginePlaybackTest, OutputCarriesImpulseTimeReversed)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    holdMix (engine, 0.1f);

    const auto out = runStereo (engine, 0, 12000, tempo120,
                                [] (int n) {
                                    return n == 1000 ? StereoFrame{ 1.0f, 1.0f } : StereoFrame{};
                                });

    for (const auto* channel : { &out.left, &out.right })
    {
        int peakFrame = 0;

        for (int n = 6000; n < 12000; ++n)
            if (std::abs ((*channel)[(size_t) n]) > std::abs ((*channel)[(size_t) peakFrame]))
                peakFrame = n;

        EXPECT_GE (peakFrame, 6000 + 4999);
        EXPECT_LE (peakFrame, 6000 + 4999 + 3);
        EXPECT_GT (std::abs ((*channel)[(size_t) peakFrame]), 0.01f);
    }
}

// The recorded frame is input plus feedback clamped to ±8, which bounds the feedback loop.
TEST (ReverseEnginePlaybackTest, RecordedFrameIsClampedToEight)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    const float inputs[] = { 100.0f, -100.0f, 8.5f, -3.0f, 7.99f };

    for (int n = 0; n < 5; ++n)
        runStereo (engine, n, 1, tempo120, [&] (int) { return StereoFrame{ inputs[n], -inputs[n] }; });

    const float expected[] = { 8.0f, -8.0f, 8.0f, -3.0f, 7.99f };

    for (int n = 0; n < 5; ++n)
    {
        const auto& recorded = engine.segmentBuffers[0][(size_t) (engine.historyLength + n)];
        EXPECT_EQ (recorded.left, expected[n]) << "frame " << n;
        EXPECT_EQ (recorded.right, -expected[n]) << "frame " << n;
    }
}

//==============================================================================
// Output blend

// The wet signals X and Y, recovered from the output as (out − (1 − w)·in) / w.
struct WetPair
{
    double x, y;
};

WetPair recoverWet (const StereoFrame& in, const StereoFrame& out, double w)
{
    return { (out.left - (1.0 - w) * in.left) / w, (out.right - (1.0 - w) * in.right) / w };
}

struct FeedbackCase
{
    float mix;
    double gain, crossFeed;
};

class ReverseEngineFeedbackTest : public ::testing::TestWithParam<FeedbackCase>
{
};

// What is fed back is the wet pair, cross-fed by c = 0.22 × s4 and scaled by the feedback gain g, with
// X and Y taken from the output. The expected g and c are worked out by hand for each E.
TEST_P (ReverseEngineFeedbackTest, FeedsBackCrossFedWetTimesGain)
{
    const auto c = GetParam();
    ReverseEngine engine;
    engine.prepare (rate48k);
    holdMix (engine, c.mix);
    const double w = (2.0 - c.mix) * (c.mix * 0.62);
    int checked = 0;

    for (int n = 0; n < 60000; ++n)
    {
        const auto in = noiseFrame (n);
        auto out = in;
        engine.processFrame (out.left, &out.right, tempo120);

        if (engine.readBufferIndex < 0)
            continue;

        const auto wet = recoverWet (in, out, w);
        const double expectedLeft = ((1.0 - c.crossFeed) * wet.x + c.crossFeed * wet.y) * c.gain;
        const double expectedRight = ((1.0 - c.crossFeed) * wet.y + c.crossFeed * wet.x) * c.gain;
        ASSERT_NEAR (engine.feedback[0], expectedLeft, 2e-5) << "frame " << n;
        ASSERT_NEAR (engine.feedback[1], expectedRight, 2e-5) << "frame " << n;
        ++checked;
    }

    EXPECT_GT (checked, 10000);
}

// g = (E × 0.5) × E + 0.08 + s3 × 0.28 and c = s4 × 0.22, with s3 = S ((E − 0.5) × 2) and
// s4 = S ((E − 0.2) / 0.6): at E = 0.1 both curves are 0; at 0.5 s3 is 0 and s4 is 0.5; at 0.8 s3 is
// S (0.6) = 0.648 and s4 is 1.
INSTANTIATE_TEST_SUITE_P (Mixes, ReverseEngineFeedbackTest,
                          ::testing::Values (FeedbackCase{ 0.1f, 0.085, 0.0 },
                                             FeedbackCase{ 0.5f, 0.205, 0.11 },
                                             FeedbackCase{ 0.8f, 0.58144, 0.22 },
                                             FeedbackCase{ 1.0f, 0.86, 0.22 }));

// The two wet channels sway against each other with the oscillator: fed the same signal, the left wet
// channel is louder than the right while the oscillator's sine is high and quieter while it is low (gains
// 1 ± 0.12 around 0.88 at E = 1). Measured over two oscillator periods (0.06 Hz at E = 1).
TEST (ReverseEngineOutputTest, WetChannelsSwayAgainstEachOther)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    holdMix (engine, 1.0f);

    constexpr int window = 4800;
    const double w = 0.62;
    double sumHigh = 0.0, sumLow = 0.0;
    int countHigh = 0, countLow = 0;

    for (int start = 0; start < 48000 * 34; start += window)
    {
        const double sine = std::sin (engine.lfoPhase);
        double energyLeft = 0.0, energyRight = 0.0;

        for (int n = start; n < start + window; ++n)
        {
            const StereoFrame in{ noise (n, 0), noise (n, 0) };
            auto out = in;
            engine.processFrame (out.left, &out.right, tempo120);
            const auto wet = recoverWet (in, out, w);
            energyLeft += wet.x * wet.x;
            energyRight += wet.y * wet.y;
        }

        if (start < 48000 * 2 || energyRight <= 0.0)
            continue;

        const double logRatio = 0.5 * std::log (energyLeft / energyRight);

        if (sine > 0.7)
        {
            sumHigh += logRatio;
            ++countHigh;
        }
        else if (sine < -0.7)
        {
            sumLow += logRatio;
            ++countLow;
        }
    }

    ASSERT_GT (countHigh, 20);
    ASSERT_GT (countLow, 20);
    EXPECT_GT (sumHigh / countHigh - sumLow / countLow, 0.3);
}

class ReverseEngineMixZeroTest : public ::testing::TestWithParam<float>
{
};

// Once the smoothed mix has settled at 0, w = 0 and the input passes bit for bit, although recording,
// playback and feedback go on. The parameter is the mix the engine ran at before.
TEST_P (ReverseEngineMixZeroTest, SettledMixZeroPassesInputUnchanged)
{
    ReverseEngine engine;
    engine.prepare (rate48k);
    engine.setMixTarget (GetParam());
    runStereo (engine, 0, 96000, tempo120, noiseFrame);
    engine.setMixTarget (0.0f);

    int n = 96000;

    while (!FloatCompare::exactlyEqual (engine.smoothedMix, 0.0) && n < 400000)
        runStereo (engine, n++, 1, tempo120, noiseFrame);

    ASSERT_EQ (engine.smoothedMix, 0.0);
    ASSERT_GE (engine.readBufferIndex, 0);

    const auto out = runStereo (engine, n, 30000, tempo120, noiseFrame);

    for (int i = 0; i < 30000; ++i)
    {
        ASSERT_EQ (bitsOf (out.left[(size_t) i]), bitsOf (noise (n + i, 0))) << "frame " << n + i;
        ASSERT_EQ (bitsOf (out.right[(size_t) i]), bitsOf (noise (n + i, 1))) << "frame " << n + i;
    }

    EXPECT_NE (engine.feedback[0], 0.0f);
}

INSTANTIATE_TEST_SUITE_P (PreviousMix, ReverseEngineMixZeroTest, ::testing::Values (0.0f, 0.5f, 1.0f));

// With one channel both paths run on the same input and the output is (1 − w)·in + w·(X + Y) / 2: the
// engine state stays identical to a stereo run fed the same signal on both channels, whose two outputs
// average to the mono one.
TEST (ReverseEngineOutputTest, MonoAveragesBothWetPaths)
{
    ReverseEngine mono, stereo;

    for (auto* engine : { &mono, &stereo })
    {
        engine->prepare (rate48k);
        holdMix (*engine, 0.8f);
    }

    double largestDifference = 0.0;

    for (int n = 0; n < 80000; ++n)
    {
        float monoSample = noise (n, 0);
        float left = monoSample, right = monoSample;
        mono.processFrame (monoSample, nullptr, tempo120);
        stereo.processFrame (left, &right, tempo120);

        ASSERT_EQ (mono.feedback, stereo.feedback) << "frame " << n;
        ASSERT_NEAR (monoSample, (left + right) * 0.5f, 1e-6f) << "frame " << n;
        largestDifference = std::max (largestDifference, (double) std::abs (left - right));
    }

    EXPECT_GT (largestDifference, 1e-3) << "the wet channels should differ, or the test proves nothing";
}

struct NonFiniteCase
{
    float value;
    int channel;
    bool mono;
};

class ReverseEngineNonFiniteTest : public ::testing::TestWithParam<NonFiniteCase>
{
};

// A non-finite input sample counts as 0 in the recording, the feedback and the blend: every output
// sample equals that of a run fed 0 in its place.
TEST_P (ReverseEngineNonFiniteTest, CountsAsZero)
{
    const auto c = GetParam();
    ReverseEngine faulty, clean;

    for (auto* engine : { &faulty, &clean })
    {
        engine->prepare (rate48k);
        holdMix (*engine, 0.3f);
    }

    const auto isFault = [] (int n) { return n >= 15000 && n < 15100; };

    for (int n = 0; n < 40000; ++n)
    {
        StereoFrame a = noiseFrame (n), b = a;

        if (isFault (n))
        {
            (c.channel == 0 ? a.left : a.right) = c.value;
            (c.channel == 0 ? b.left : b.right) = 0.0f;
        }

        faulty.processFrame (a.left, c.mono ? nullptr : &a.right, tempo120);
        clean.processFrame (b.left, c.mono ? nullptr : &b.right, tempo120);

        ASSERT_EQ (bitsOf (a.left), bitsOf (b.left)) << "frame " << n;
        ASSERT_EQ (bitsOf (a.right), bitsOf (b.right)) << "frame " << n;
        ASSERT_TRUE (std::isfinite (a.left));
    }
}

INSTANTIATE_TEST_SUITE_P (
    Inputs, ReverseEngineNonFiniteTest,
    ::testing::Values (NonFiniteCase{ notANumber, 0, false }, NonFiniteCase{ infinity, 0, false },
                       NonFiniteCase{ -infinity, 1, false }, NonFiniteCase{ notANumber, 1, false },
                       NonFiniteCase{ notANumber, 0, true }, NonFiniteCase{ -infinity, 0, true }));
