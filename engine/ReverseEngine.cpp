#include "engine/ReverseEngine.h"

#include "engine/FloatCompare.h"
#include "engine/PluginRanges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/*  Every expression below is written in the order and precision that fixes its result to the last
    bit, so two builds of this engine give identical samples. That only holds while the compiler
    keeps each float operation separate: fused multiply-add contraction or fast-math reordering
    would change the rounding. The build therefore compiles this code with -ffp-contract=off (GCC and
    Clang; MSVC does not contract under its default /fp:precise) and never with -ffast-math.
*/

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int controlInterval = 64;
constexpr float recordLimit = 8.0f;

// Smooth step (3 − 2t)·t², t clamped to [0, 1] first.
float sCurve (float t) noexcept
{
    t = std::clamp (t, 0.0f, 1.0f);
    return (3.0f - 2.0f * t) * (t * t);
}

float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// The host tempo clamped to [20, 400] BPM; 80 when it is not finite or not above 0.
double effectiveTempo (double tempoBpm) noexcept
{
    if (!std::isfinite (tempoBpm) || tempoBpm <= 0.0)
        return 80.0;

    return std::clamp (tempoBpm, 20.0, 400.0);
}

// Segment length in beats, in steps of the mix compared with single-precision constants.
double segmentBeats (float mix) noexcept
{
    if (mix < 0.2f)
        return 0.25;
    if (mix < 0.45f)
        return 0.5;
    if (mix < 0.6f)
        return 0.75;
    if (mix < 0.7f)
        return 1.0;
    if (mix < 0.9f)
        return 1.5;
    return 2.0;
}

// Nearest integer with halves away from zero, clamped to [low, high].
int roundAndClamp (double value, int low, int high) noexcept
{
    return (int) std::clamp (std::llround (value), (long long) low, (long long) high);
}
} // namespace

void ReverseEngine::prepare (double hostSampleRate)
{
    sampleRate = std::isfinite (hostSampleRate) ? std::clamp (hostSampleRate, PluginRanges::lowestSampleRate,
                                                              PluginRanges::highestSampleRate)
                                                : 48000.0;
    const double sr = sampleRate;

    maxSegmentLength = (int) std::ceil (sr * 6.0);
    historyLength = (int) std::ceil (sr * 0.18) + 8;
    fadeCapacity = (int) std::ceil (sr * 0.14);

    for (auto& buffer : segmentBuffers)
        buffer.assign ((std::size_t) (historyLength + maxSegmentLength), StereoFrame{});

    fadeBuffer.assign ((std::size_t) fadeCapacity, StereoFrame{});

    readBufferIndex = -1;
    writeBufferIndex = 0;
    writePos = 0;
    readPos = 0;
    playLength = 0;
    fadePos = 0;
    fadeLength = 0;

    // A quarter beat at 80 BPM; the first control tick replaces it before anything is recorded.
    segmentLength = (int) (sr * 60.0 / 80.0 * 0.25);
    nextSegmentLength = segmentLength;
    maxCrossfadeLength = std::max (1, (int) (sr * 0.008));

    mixTarget = 0.0f;
    smoothedMix = 0.0;
    mixCoefficient = 1.0 - std::exp (-1.0 / (sr * 0.04));
    onePoleCoefficient = (float) (1.0 - std::exp (-1.0 / (sr * 0.001)));

    lfoPhase = 0.0;
    controlCounter = 0;
    feedback = {};
    onePoleState = {};

    // The rate may have changed: the controls are worked out afresh on the first frame.
    frameControlsMix = noControlsYet;
    nextLeftSine = KeptSine{};
    nextRightSine = KeptSine{};

    // Allpass delays in seconds, per channel: the two channels differ so the diffusion decorrelates them.
    constexpr double diffuserDelays[2][2]{ { 0.0071, 0.0117 }, { 0.0093, 0.0131 } };

    for (int ch = 0; ch < 2; ++ch)
    {
        lowPass[(std::size_t) ch].reset();
        highPass[(std::size_t) ch].reset();
        highPass[(std::size_t) ch].setHighPass (65.0, sr);
        lowPass[(std::size_t) ch].setLowPass (std::min (sr * 0.4, 9000.0), sr);
        diffusers[(std::size_t) ch].first.prepare ((int) (sr * diffuserDelays[ch][0]));
        diffusers[(std::size_t) ch].second.prepare ((int) (sr * diffuserDelays[ch][1]));
    }
}

void ReverseEngine::setMixTarget (float mix) noexcept
{
    mixTarget = mix;
}

void ReverseEngine::processFrame (float& left, float* right, double tempoBpm) noexcept
{
    advanceMix();
    const auto& controls = currentControls();

    if (controlCounter == 0)
        runControlTick (controls, tempoBpm);

    if (++controlCounter == controlInterval)
        controlCounter = 0;

    const float inL = finiteOrZero (left);
    const float inR = finiteOrZero (right != nullptr ? *right : left);

    const float recordLeft = std::clamp (inL + feedback[0], -recordLimit, recordLimit);
    const float recordRight = std::clamp (inR + feedback[1], -recordLimit, recordLimit);

    // Oscillator offsets of the read position, in frames.
    const double sn = sine (lfoPhase, nextLeftSine);
    const double modLeft = sn * controls.depthFrames;
    const double modRight = sine (lfoPhase + controls.rightPhaseOffset, nextRightSine) * controls.depthFrames;

    // The next frame's phase and sines, worked out ahead of the rest of this frame. While the right
    // channel's phase offset is 0 (a mix below 0.2) both arguments are the same double, and so is the sine.
    const double nextPhase = nextOscillatorPhase (controls.phaseIncrement);
    nextLeftSine = { nextPhase, std::sin (nextPhase) };
    const double nextRightArgument = nextPhase + controls.rightPhaseOffset;
    nextRightSine = { nextRightArgument, sine (nextRightArgument, nextLeftSine) };

    switchSegmentOrRestartLoop (modLeft, modRight);
    const auto reversed = readReversedFrame (0, modLeft, modRight);
    recordFrame (recordLeft, recordRight);

    // Both channels are filtered before either is saturated: the channels share no state, and the two
    // independent tanhf calls side by side overlap in the processor.
    const float filteredL = filterWetChannel (0, reversed.left, controls);
    const float filteredR = filterWetChannel (1, reversed.right, controls);
    const float wetL = saturate (filteredL, controls.drive);
    const float wetR = saturate (filteredR, controls.drive);

    // Stereo movement: the two wet gains sway in opposite directions with the oscillator.
    const float p = ((float) sn * 0.12f) * controls.s4;
    const float q = 1.0f - controls.s4 * 0.12f;
    float x = wetL * (q + p);
    const float y = wetR * (q - p);

    // Feedback with cross-feed between the channels, taken before the mono fold-down.
    const float crossFeed = controls.s4 * 0.22f;
    feedback[0] = ((1.0f - crossFeed) * x + crossFeed * y) * controls.feedbackGain;
    feedback[1] = ((1.0f - crossFeed) * y + crossFeed * x) * controls.feedbackGain;

    const float w = controls.wet;

    if (right == nullptr)
    {
        x = (x + y) * 0.5f;
        left = (1.0f - w) * inL + w * x;
    }
    else
    {
        left = (1.0f - w) * inL + w * x;
        *right = (1.0f - w) * inR + w * y;
    }

    lfoPhase = nextPhase;
}

StereoFrame ReverseEngine::readReversed (int offset, double modLeft, double modRight) const noexcept
{
    return readReversedFrame (offset, modLeft, modRight);
}

// The body of readReversed, kept inline for the per-frame read.
inline StereoFrame ReverseEngine::readReversedFrame (int offset, double modLeft,
                                                     double modRight) const noexcept
{
    if (readBufferIndex < 0)
        return {};

    const auto& buffer = segmentBuffers[(std::size_t) readBufferIndex];
    const int last = historyLength + playLength - 1;
    const int position = last - offset - readPos;

    // Linear interpolation between the two frames around the modulated position, clamped to the
    // segment and its history.
    const auto readChannel = [&] (double mod, float StereoFrame::*channel) noexcept
    {
        const double p = std::clamp ((double) position + mod, 0.0, (double) last);
        const int i = (int) p;
        const int j = std::min (i + 1, last);
        const float f = (float) (p - i);
        const float a = buffer[(std::size_t) i].*channel;
        const float b = buffer[(std::size_t) j].*channel;
        return (b - a) * f + a;
    };

    const float vL = readChannel (modLeft, &StereoFrame::left);
    const float vR = readChannel (modRight, &StereoFrame::right);

    const int fi = fadePos + offset;

    if (fi >= fadeLength)
        return { vL, vR };

    // S-shaped crossfade from the captured tail: all tail at its start, all this run at its end.
    float a = 1.0f;

    if (fadeLength > 1 && fi < fadeLength - 1)
    {
        const float t = (float) fi / (float) (fadeLength - 1);
        a = (3.0f - 2.0f * t) * (t * t);
    }

    const auto& tail = fadeBuffer[(std::size_t) fi];
    return { (1.0f - a) * tail.left + a * vL, (1.0f - a) * tail.right + a * vR };
}

void ReverseEngine::advanceMix() noexcept
{
    smoothedMix = ((double) mixTarget - smoothedMix) * mixCoefficient + smoothedMix;

    if (std::abs ((double) mixTarget - smoothedMix) < 1e-8)
        smoothedMix = (double) mixTarget;
}

const ReverseEngine::Controls& ReverseEngine::currentControls() noexcept
{
    auto e = (float) smoothedMix;
    e = std::clamp (finiteOrZero (e), 0.0f, 1.0f);

    // The controls are a function of E and the rate alone: once the mix has settled they stay as they are.
    if (!FloatCompare::exactlyEqual (e, frameControlsMix))
    {
        frameControls = computeControls (e);
        frameControlsMix = e;
    }

    return frameControls;
}

ReverseEngine::Controls ReverseEngine::computeControls (float e) const noexcept
{
    const float s1 = sCurve ((e - 0.35f) / 0.65f);
    const float s2 = sCurve ((e - 0.2f) / 0.8f);
    const float s3 = sCurve ((e - 0.5f) * 2.0f);
    const float s4 = sCurve ((e - 0.2f) / 0.6f);
    const float s5 = sCurve (e);

    Controls c;
    c.mix = e;
    c.s1 = s1;
    c.s4 = s4;
    c.s5 = s5;
    c.wet = (2.0f - e) * (e * 0.62f);
    c.feedbackGain = (e * 0.5f) * e + 0.08f + s3 * 0.28f;
    c.drive = s3 * 2.5f + 1.0f;

    const float depth = (s2 * 0.009f) * s2;
    const float rate = 0.35f - e * 0.29f;
    c.depthFrames = (double) depth * sampleRate;
    c.rightPhaseOffset = 1.7 * (double) s4;
    c.phaseIncrement = (double) rate * twoPi / sampleRate;
    return c;
}

void ReverseEngine::runControlTick (const Controls& controls, double tempoBpm) noexcept
{
    // Low-pass cut-off, capped at 0.4 × the rate (compared in double).
    const float cutoff = 9000.0f - controls.s5 * 7400.0f;
    const auto cappedCutoff = (float) std::min ((double) cutoff, 0.4 * sampleRate);

    for (auto& filter : lowPass)
        filter.setLowPass (cappedCutoff, sampleRate);

    const float crossfadeTime = controls.s1 * 0.13f + 0.008f;
    maxCrossfadeLength = roundAndClamp ((double) crossfadeTime * sampleRate, 1, fadeCapacity);

    const double tempo = effectiveTempo (tempoBpm);
    nextSegmentLength =
        roundAndClamp (sampleRate * 60.0 / tempo * segmentBeats (controls.mix), 8, maxSegmentLength);

    // Before the first segment has recorded anything a new length applies at once; otherwise it
    // waits for the next segment switch.
    if (readBufferIndex < 0 && writePos == 0)
        segmentLength = nextSegmentLength;
}

void ReverseEngine::switchSegmentOrRestartLoop (double modLeft, double modRight) noexcept
{
    if (writePos == segmentLength)
    {
        switchSegment (modLeft, modRight);
    }
    else if (readBufferIndex >= 0 && readPos >= playLength)
    {
        // The run reached the start of its segment before the next one is complete: play it again.
        captureCrossfadeTail (modLeft, modRight, playLength);
        readPos = 0;
    }
}

void ReverseEngine::switchSegment (double modLeft, double modRight) noexcept
{
    captureCrossfadeTail (modLeft, modRight, segmentLength);

    const int completeIndex = writeBufferIndex;
    writeBufferIndex = readBufferIndex >= 0 ? readBufferIndex : 1 - writeBufferIndex;
    readBufferIndex = completeIndex;
    playLength = segmentLength;

    // The new write buffer starts with the end of what was just recorded, so a backward run that
    // passes the start of its segment continues into the audio that came before it.
    const auto& complete = segmentBuffers[(std::size_t) readBufferIndex];
    auto& next = segmentBuffers[(std::size_t) writeBufferIndex];
    const auto historyStart = complete.begin() + segmentLength;
    std::copy (historyStart, historyStart + historyLength, next.begin());

    segmentLength = nextSegmentLength;
    writePos = 0;
    readPos = 0;
}

void ReverseEngine::captureCrossfadeTail (double modLeft, double modRight, int length) noexcept
{
    const int count = std::min (maxCrossfadeLength, std::max (2, std::min (nextSegmentLength, length) / 3));

    // In place: entry fadePos + i is read before entry i is written, and fadePos + i >= i.
    for (int i = 0; i < count; ++i)
        fadeBuffer[(std::size_t) i] = readReversedFrame (i, modLeft, modRight);

    fadeLength = count;
    fadePos = 0;
}

void ReverseEngine::recordFrame (float recordLeft, float recordRight) noexcept
{
    segmentBuffers[(std::size_t) writeBufferIndex][(std::size_t) (historyLength + writePos)] = {
        recordLeft, recordRight
    };
    ++writePos;

    if (readBufferIndex >= 0)
        ++readPos;

    if (fadePos < fadeLength)
        ++fadePos;
}

inline float ReverseEngine::filterWetChannel (int channel, float reversed, const Controls& controls) noexcept
{
    const auto ch = (std::size_t) channel;
    const float y = lowPass[ch].process (reversed);
    const float a = diffusers[ch].first.process (y);
    const float b = diffusers[ch].second.process (a);
    const float m = (b - y) * controls.s1 + y;

    // One-pole smear, mixed back in by s1 × 0.2.
    onePoleState[ch] = (m - onePoleState[ch]) * onePoleCoefficient + onePoleState[ch];
    const float z = (onePoleState[ch] - m) * (controls.s1 * 0.2f) + m;

    return highPass[ch].process (z);
}

inline float ReverseEngine::saturate (float x, float drive) noexcept
{
    return std::tanh (x * drive) / drive;
}

double ReverseEngine::nextOscillatorPhase (double phaseIncrement) const noexcept
{
    const double phase = phaseIncrement + lfoPhase;
    return phase >= twoPi ? phase - twoPi : phase;
}

inline double ReverseEngine::sine (double argument, const KeptSine& kept) noexcept
{
    std::uint64_t wanted, held;
    std::memcpy (&wanted, &argument, sizeof wanted);
    std::memcpy (&held, &kept.argument, sizeof held);
    return wanted == held ? kept.value : std::sin (argument);
}
