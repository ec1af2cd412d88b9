#include "engine/ReverseEngine.h"
#include "tests/engine/support/EngineSignals.h"
#include "tests/engine/support/PlainReverseEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The engine against its plain version, bit for bit, over long renders: every output sample and every
// value fed back, so a faster arrangement of the engine that changes one rounding anywhere shows here.

namespace
{
using EngineSignals::bitsOf;

float noise (int n, int channel)
{
    return EngineSignals::noise (n, channel, 977u);
}

// What the host gives the engine on frame n: the mix target, the tempo and the input.
struct FrameInput
{
    float mix;
    double tempo;
    float left, right;
};

using Script = FrameInput (*) (int n);

struct ExactnessCase
{
    const char* name;
    double rate;
    bool mono;
    int frames;
    Script script;
};

void PrintTo (const ExactnessCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReverseEngineExactnessTest : public ::testing::TestWithParam<ExactnessCase>
{
};

TEST_P (ReverseEngineExactnessTest, MatchesPlainVersionBitForBit)
{
    const auto c = GetParam();
    ReverseEngine engine;
    PlainReverseEngine plain;
    engine.prepare (c.rate);
    plain.prepare (c.rate);
    const juce::ScopedNoDenormals noDenormals;

    for (int n = 0; n < c.frames; ++n)
    {
        const auto in = c.script (n);
        engine.setMixTarget (in.mix);
        plain.setMixTarget (in.mix);

        float engineLeft = in.left, engineRight = in.right;
        float plainLeft = in.left, plainRight = in.right;
        engine.processFrame (engineLeft, c.mono ? nullptr : &engineRight, in.tempo);
        plain.processFrame (plainLeft, c.mono ? nullptr : &plainRight, in.tempo);

        if (bitsOf (engineLeft) != bitsOf (plainLeft) || bitsOf (engineRight) != bitsOf (plainRight) ||
            bitsOf (engine.feedback[0]) != bitsOf (plain.lastFeedback()[0]) ||
            bitsOf (engine.feedback[1]) != bitsOf (plain.lastFeedback()[1]))
        {
            FAIL() << "frame " << n << ": output " << engineLeft << ", " << engineRight << " against "
                   << plainLeft << ", " << plainRight << "; feedback " << engine.feedback[0] << ", "
                   << engine.feedback[1] << " against " << plain.lastFeedback()[0] << ", "
                   << plain.lastFeedback()[1];
        }
    }
}

template<int mixPercent>
FrameInput settledNoise (int n)
{
    return { (float) mixPercent / 100.0f, 120.0, noise (n, 0), noise (n, 1) };
}

// The mix steps across every segment-length step and glides between them, and now and then sweeps
// on every frame; the tempo steps through slow, fast, clamped and unusable values. The step lengths are
// prime, so the changes land at every phase of the control tick and of the segments.
FrameInput automation (int n)
{
    constexpr float mixes[]{ 0.0f, 0.3f, 1.0f, 0.55f, 0.65f, 0.85f, 0.1f, 0.95f, 0.45f, 0.2f };
    constexpr double tempos[]{ 120.0, 97.0, 400.0, 60.0, 256.0, 1000.0, 0.0, 140.0 };
    const int mixStep = n / 20011;
    float mix = mixes[mixStep % 10];

    if (mixStep % 4 == 3)
        mix = 0.5f + 0.5f * (float) std::sin (n * 0.0007);

    return { mix, tempos[(n / 30011) % 8], noise (n, 0), noise (n, 1) };
}

// Bursts thirty times too loud drive the recording against its clamp, and now and then an input
// sample is not a number or infinite.
FrameInput loudAndNonFinite (int n)
{
    const float gain = (n / 7919) % 3 == 1 ? 30.0f : 1.0f;
    float left = gain * noise (n, 0), right = gain * noise (n, 1);

    if (n % 1009 == 500)
        left = std::numeric_limits<float>::quiet_NaN();
    else if (n % 1013 == 17)
        right = -std::numeric_limits<float>::infinity();

    return { 0.7f, 120.0, left, right };
}

// Silence after noise: the wet path rings down towards zero, where signed zeros show any reordering.
FrameInput noiseThenSilence (int n)
{
    const bool sounding = n < 60000;
    return { 0.9f, 110.0, sounding ? noise (n, 0) : 0.0f, sounding ? noise (n, 1) : 0.0f };
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Renders, ReverseEngineExactnessTest,
    ::testing::Values (ExactnessCase{ "SettledAtZero", 48000.0, false, 200000, settledNoise<0> },
                       ExactnessCase{ "SettledAtHalf", 48000.0, false, 200000, settledNoise<50> },
                       ExactnessCase{ "SettledAtFull", 48000.0, false, 250000, settledNoise<100> },
                       ExactnessCase{ "Automation", 48000.0, false, 400000, automation },
                       ExactnessCase{ "AutomationMono", 44100.0, true, 250000, automation },
                       ExactnessCase{ "LoudAndNonFinite", 48000.0, false, 150000, loudAndNonFinite },
                       ExactnessCase{ "NoiseThenSilence", 96000.0, false, 250000, noiseThenSilence },
                       ExactnessCase{ "LowRate", 8000.0, false, 120000, automation }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
