/*
 * Runs a stereo reverse effect one frame at a time. prepare sizes two recording buffers, the
 * crossfade store, the filters and the diffuser lines from the clamped sample rate, and it must
 * run before processFrame because the buffers are empty until then. Each processFrame call smooths
 * the mix and derives its controls. It records input plus feedback into the buffer at writeIndex
 * while reading the finished segment backwards from the buffer at readIndex, and it swaps the two
 * roles whenever a segment is complete. At every switch or replay captureTail stores the outgoing
 * sound in fade and readFrame blends out of it, so the reversed signal is crossfaded, then
 * filtered, diffused, saturated and blended with the dry input.
 */
#include "PlainReverseEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2π in double, shared by the LFO increment and the phase wrap.
constexpr double twoPi = 6.283185307179586;

// Clamps t to [0, 1] and returns 3t² − 2t³ in the factor order shown; t = 0.5 gives 2 × 0.25 =
// 0.5. The order of the float multiplications sets the rounding, so it stays as written.
float smoothStep (float t)
{
    t = std::clamp (t, 0.0f, 1.0f);
    return (3.0f - 2.0f * t) * (t * t);
}

// Maps NaN and infinities to zero so they never reach the recording buffers, the filters or the
// feedback.
float zeroIfNotFinite (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

// Rounds half away from zero and clamps in long long, so a value past the int range is limited
// before the narrowing cast; 384.4 with limits 1 and 6720 gives 384.
int roundedAndClamped (double value, int low, int high)
{
    return (int) std::clamp (std::llround (value), (long long) low, (long long) high);
}

// Maps the smoothed mix to a segment length in beats: below 0.2 a quarter beat, then a half, three
// quarters, one and one and a half, and two beats from 0.9 up. At 80 BPM and 48 kHz a quarter beat
// is 48000 × 60 / 80 × 0.25 = 9000 frames.
double beatsPerSegment (float mix)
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
} // namespace

// Second-order low-pass with a quality of about 0.707 (alpha = sin w / 1.414), with every
// coefficient divided by a0 so process needs no division. The cutoff and rate are rounded to float
// first, and w is formed in double and then rounded again, which fixes each rounding step.
void PlainReverseEngine::Biquad::setLowPass (double cutoffHz, double rate)
{
    const auto w = (float) ((double) (float) cutoffHz * 6.283185307179586 / (double) (float) rate);
    const float c = std::cos (w);
    const float alpha = std::sin (w) / 1.414f;
    const float a0 = 1.0f + alpha;
    b0 = (1.0f - c) / (2.0f * a0);
    b1 = (1.0f - c) / a0;
    b2 = b0;
    a1 = (-2.0f * c) / a0;
    a2 = (1.0f - alpha) / a0;
}

// The high-pass counterpart of setLowPass: the same w, c, alpha and denominator, with the
// numerator built from 1 + c and b1 negated.
void PlainReverseEngine::Biquad::setHighPass (double cutoffHz, double rate)
{
    const auto w = (float) ((double) (float) cutoffHz * 6.283185307179586 / (double) (float) rate);
    const float c = std::cos (w);
    const float alpha = std::sin (w) / 1.414f;
    const float a0 = 1.0f + alpha;
    b0 = (1.0f + c) / (2.0f * a0);
    b1 = -(1.0f + c) / a0;
    b2 = b0;
    a1 = (-2.0f * c) / a0;
    a2 = (1.0f - alpha) / a0;
}

// Direct form I: the output uses the last two inputs and outputs, then both histories shift by
// one. The sum keeps this operand order because float addition is not associative, so a reordering
// changes the samples.
float PlainReverseEngine::Biquad::process (float x)
{
    const float y = b1 * x1 + b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

// Allpass with gain 0.32 over a delay of line.size() frames: the output is the delayed value minus
// 0.32 × input, and the line stores input plus 0.32 × output. line needs at least one element
// because index wraps modulo its size, and prepare sizes it that way.
float PlainReverseEngine::Allpass::process (float x)
{
    const float delayed = line[index];
    const float out = delayed - 0.32f * x;
    line[index] = x + 0.32f * out;
    index = (index + 1) % line.size();
    return out;
}

void PlainReverseEngine::prepare (double hostSampleRate)
{
    // A non-finite rate falls back to 48 kHz and any other rate is held to 8–384 kHz, so every
    // length below is positive and bounded.
    sampleRate = std::isfinite (hostSampleRate) ? std::clamp (hostSampleRate, 8000.0, 384000.0) : 48000.0;
    const double sr = sampleRate;

    // Each buffer holds historyLength frames of the previous segment's end followed by up to six
    // seconds of recording. fade holds up to 0.14 s, which covers the longest crossfade of 0.138 s
    // set in processFrame.
    maxSegmentLength = (int) std::ceil (sr * 6.0);
    historyLength = (int) std::ceil (sr * 0.18) + 8;
    fadeCapacity = (int) std::ceil (sr * 0.14);

    for (auto& buffer : buffers)
        buffer.assign ((std::size_t) (historyLength + maxSegmentLength), Frame{});

    fade.assign ((std::size_t) fadeCapacity, Frame{});

    // A readIndex of -1 means no segment has finished yet, so readFrame returns silence until the
    // first switch.
    readIndex = -1;
    writeIndex = 0;
    writePos = 0;
    readPos = 0;
    playLength = 0;
    fadePos = 0;
    fadeLength = 0;
    // Starts as a quarter beat at the fallback 80 BPM, which is 9000 frames at 48 kHz; the first
    // control tick in processFrame replaces it.
    segmentLength = (int) (sr * 60.0 / 80.0 * 0.25);
    nextSegmentLength = segmentLength;
    maxCrossfadeLength = std::max (1, (int) (sr * 0.008));

    mixTarget = 0.0f;
    smoothedMix = 0.0;
    // One-pole coefficients for time constants of 40 ms (mix smoothing) and 1 ms (the smear in the
    // wet path).
    mixCoefficient = 1.0 - std::exp (-1.0 / (sr * 0.04));
    onePoleCoefficient = (float) (1.0 - std::exp (-1.0 / (sr * 0.001)));
    lfoPhase = 0.0;
    controlCounter = 0;
    feedback = {};
    onePole = {};

    // Diffuser delays in seconds, different for each channel so the two sides are not diffused
    // alike; 0.0071 s truncates to 340 frames at 48 kHz.
    const double delays[2][2]{ { 0.0071, 0.0117 }, { 0.0093, 0.0131 } };

    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        lowPass[ch] = {};
        highPass[ch] = {};
        highPass[ch].setHighPass (65.0, sr);
        // The cutoff stays at or below 0.4 × rate, under the Nyquist frequency; at 8 kHz it
        // becomes 3200 Hz.
        lowPass[ch].setLowPass (std::min (sr * 0.4, 9000.0), sr);

        for (std::size_t k = 0; k < 2; ++k)
        {
            diffusers[ch][k].line.assign ((std::size_t) std::max (1, (int) (sr * delays[ch][k])), 0.0f);
            diffusers[ch][k].index = 0;
        }
    }
}

// Reads the active segment backwards: position starts at last, the newest recorded frame, and
// falls as readPos and offset grow, so offset k is the frame k steps further along the playback.
// Each channel adds its own LFO offset, clamps into [0, last] and interpolates linearly between
// neighbouring frames. Positions below historyLength land in the copied end of the segment before,
// so modulation past the segment start still reads recorded audio.
PlainReverseEngine::Frame PlainReverseEngine::readFrame (int offset, double modLeft, double modRight) const
{
    if (readIndex < 0)
        return {};

    const auto& buffer = buffers[(std::size_t) readIndex];
    const int last = historyLength + playLength - 1;
    const int position = last - offset - readPos;

    const double pLeft = std::clamp ((double) position + modLeft, 0.0, (double) last);
    const int iLeft = (int) pLeft;
    const int jLeft = std::min (iLeft + 1, last);
    const float fLeft = (float) (pLeft - iLeft);
    const float aLeft = buffer.at ((std::size_t) iLeft).left;
    const float bLeft = buffer.at ((std::size_t) jLeft).left;
    const float vLeft = (bLeft - aLeft) * fLeft + aLeft;

    const double pRight = std::clamp ((double) position + modRight, 0.0, (double) last);
    const int iRight = (int) pRight;
    const int jRight = std::min (iRight + 1, last);
    const float fRight = (float) (pRight - iRight);
    const float aRight = buffer.at ((std::size_t) iRight).right;
    const float bRight = buffer.at ((std::size_t) jRight).right;
    const float vRight = (bRight - aRight) * fRight + aRight;

    // fi is this frame's place in the crossfade; past fadeLength the plain read is returned.
    const int fi = fadePos + offset;

    if (fi >= fadeLength)
        return { vLeft, vRight };

    float a = 1.0f;

    // The weight a rises along the smooth step from 0 at fi = 0 to 1 at fi = fadeLength - 1; with
    // fadeLength 5 and fi 2, t = 0.5 and a = 0.5. A fade of one frame keeps a at 1.
    if (fadeLength > 1 && fi < fadeLength - 1)
    {
        const float t = (float) fi / (float) (fadeLength - 1);
        a = (3.0f - 2.0f * t) * (t * t);
    }

    const auto& tail = fade.at ((std::size_t) fi);
    return { (1.0f - a) * tail.left + a * vLeft, (1.0f - a) * tail.right + a * vRight };
}

// Stores the next count frames the current playback would produce, read through readFrame before
// the caller changes readIndex or readPos, so the new run can fade out of the old one. count is a
// third of the shorter length, at least 2 and at most maxCrossfadeLength; lengths of 9000 with a
// limit of 384 give 384. readFrame reads fade at fadePos + i, never below i, so each entry is read
// before it is overwritten, and a switch during a running crossfade captures the blended sound.
void PlainReverseEngine::captureTail (double modLeft, double modRight, int length)
{
    const int count = std::min (maxCrossfadeLength, std::max (2, std::min (nextSegmentLength, length) / 3));

    for (int i = 0; i < count; ++i)
        fade.at ((std::size_t) i) = readFrame (i, modLeft, modRight);

    fadeLength = count;
    fadePos = 0;
}

void PlainReverseEngine::processFrame (float& left, float* right, double tempoBpm)
{
    // The smoothed mix E.
    smoothedMix = ((double) mixTarget - smoothedMix) * mixCoefficient + smoothedMix;

    // Snaps to the target once within 1e-8, so smoothing ends on the exact value; a mix of 0 then
    // gives w = 0 and no wet signal is added.
    if (std::abs ((double) mixTarget - smoothedMix) < 1e-8)
        smoothedMix = (double) mixTarget;

    // e is the mix actually used: clamped to [0, 1], with non-finite values read as 0.
    const float e = std::clamp (zeroIfNotFinite ((float) smoothedMix), 0.0f, 1.0f);

    // The controls, from E.
    const float s1 = smoothStep ((e - 0.35f) / 0.65f);
    const float s2 = smoothStep ((e - 0.2f) / 0.8f);
    const float s3 = smoothStep ((e - 0.5f) * 2.0f);
    const float s4 = smoothStep ((e - 0.2f) / 0.6f);
    const float s5 = smoothStep (e);
    // The wet amount w = (2 − e) × 0.62e is 0.465 at e = 0.5 and 0.62 at e = 1. The feedback gain
    // g runs from 0.08 at e = 0 to 0.5 + 0.08 + 0.28 = 0.86 at e = 1, and drive runs from 1 to
    // 3.5.
    const float w = (2.0f - e) * (e * 0.62f);
    const float g = (e * 0.5f) * e + 0.08f + s3 * 0.28f;
    const float drive = s3 * 2.5f + 1.0f;
    // The LFO depth reaches 0.009 s (432 frames at 48 kHz) at e = 1, while the rate falls from
    // 0.35 Hz to 0.06 Hz.
    const float depth = (s2 * 0.009f) * s2;
    const float rate = 0.35f - e * 0.29f;
    const double depthFrames = (double) depth * sampleRate;
    const double rightPhaseOffset = 1.7 * (double) s4;
    const double phaseIncrement = (double) rate * twoPi / sampleRate;

    // The control tick, on the first frame and every 64th after it.
    if (controlCounter == 0)
    {
        // The low-pass cutoff falls from 9000 Hz at e = 0 to 1600 Hz at e = 1 and is again capped
        // at 0.4 × rate.
        const float cutoff = 9000.0f - s5 * 7400.0f;
        const auto cappedCutoff = (float) std::min ((double) cutoff, 0.4 * sampleRate);

        for (auto& filter : lowPass)
            filter.setLowPass (cappedCutoff, sampleRate);

        // The crossfade runs from 8 ms to 138 ms; at 48 kHz 138 ms is 6624 frames, inside
        // fadeCapacity, which also bounds it.
        const float crossfadeTime = s1 * 0.13f + 0.008f;
        maxCrossfadeLength = roundedAndClamped ((double) crossfadeTime * sampleRate, 1, fadeCapacity);

        // A non-positive or non-finite tempo uses 80 BPM, and any other tempo is held to 20–400
        // BPM.
        const double tempo =
            !std::isfinite (tempoBpm) || tempoBpm <= 0.0 ? 80.0 : std::clamp (tempoBpm, 20.0, 400.0);
        // The length the next segment will take: 120 BPM with e below 0.2 gives 24000 × 0.25 =
        // 6000 frames, and 20 BPM with two beats gives 288000, exactly the six-second limit.
        nextSegmentLength =
            roundedAndClamped (sampleRate * 60.0 / tempo * beatsPerSegment (e), 8, maxSegmentLength);

        // Before the first recording starts, the new length applies at once; otherwise the segment
        // being recorded keeps its length and the new one waits for the switch.
        if (readIndex < 0 && writePos == 0)
            segmentLength = nextSegmentLength;
    }

    // The tick repeats every 64 frames.
    controlCounter = (controlCounter + 1) % 64;

    // What is recorded: input plus feedback, clamped.
    const float inL = zeroIfNotFinite (left);
    // A null right pointer is the mono path, and left feeds both channels.
    const float inR = zeroIfNotFinite (right != nullptr ? *right : left);
    // Feedback from the previous frame is added before recording, and the clamp to ±8 bounds what
    // the loop can store.
    const float recordLeft = std::clamp (inL + feedback[0], -8.0f, 8.0f);
    const float recordRight = std::clamp (inR + feedback[1], -8.0f, 8.0f);

    // The oscillator.
    const double sn = std::sin (lfoPhase);
    // Both channels share one LFO phase, and the right channel is offset by up to 1.7 rad as s4
    // grows.
    const double modLeft = sn * depthFrames;
    const double modRight = std::sin (lfoPhase + rightPhaseOffset) * depthFrames;

    // A complete segment switches in; a run that reached its start plays again.
    if (writePos == segmentLength)
    {
        // Captured before any index changes, because it reads from the outgoing run.
        captureTail (modLeft, modRight, segmentLength);

        const int complete = writeIndex;
        // The finished buffer becomes the read buffer and the old read buffer is recorded over; on
        // the first switch there is no read buffer yet, so the other buffer of the pair is used.
        writeIndex = readIndex >= 0 ? readIndex : 1 - writeIndex;
        readIndex = complete;
        // playLength takes the finished length before segmentLength moves to the pending one, and
        // the copy below also needs the finished length.
        playLength = segmentLength;

        // Copies the last historyLength recorded frames into the prefix of the new write buffer,
        // the history a later backwards read runs into. An impulse recorded at frame 0 comes back
        // at frame 2 × segmentLength − 1: the switch happens at frame segmentLength, and the read
        // reaches position historyLength segmentLength − 1 frames later.
        for (int k = 0; k < historyLength; ++k)
            buffers[(std::size_t) writeIndex].at ((std::size_t) k) =
                buffers[(std::size_t) readIndex].at ((std::size_t) (segmentLength + k));

        segmentLength = nextSegmentLength;
        writePos = 0;
        readPos = 0;
    }
    else if (readIndex >= 0 && readPos >= playLength)
    {
        // When the played segment runs out before the longer one being recorded is complete, the
        // same segment plays backwards again from its end, crossfaded from where it stopped.
        captureTail (modLeft, modRight, playLength);
        readPos = 0;
    }

    // Read, then record.
    const Frame reversed = readFrame (0, modLeft, modRight);

    // The read comes before this write and before the positions advance. After the first switch
    // the two buffer indices always differ, so writing never alters the frame being read.
    buffers[(std::size_t) writeIndex].at ((std::size_t) (historyLength + writePos)) = { recordLeft,
                                                                                        recordRight };
    ++writePos;

    if (readIndex >= 0)
        ++readPos;

    // fadePos stops at fadeLength, so later frames skip the blend in readFrame.
    if (fadePos < fadeLength)
        ++fadePos;

    // The wet path of each channel: low-pass, diffusion, smear, high-pass, saturation.
    float wet[2];
    const float in[2]{ reversed.left, reversed.right };

    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        // For each channel: the low-pass, then two allpasses in series, and then m blends the
        // diffused signal with the filtered one by s1.
        const float y = lowPass[ch].process (in[ch]);
        const float a = diffusers[ch][0].process (y);
        const float b = diffusers[ch][1].process (a);
        const float m = (b - y) * s1 + y;
        // onePole follows m with the 1 ms coefficient, and z moves m toward that smoothed value by
        // up to 20% as s1 grows.
        onePole[ch] = (m - onePole[ch]) * onePoleCoefficient + onePole[ch];
        const float z = (onePole[ch] - m) * (s1 * 0.2f) + m;
        const float h = highPass[ch].process (z);
        // tanh(h × drive) / drive keeps small signals near unity gain and holds each wet sample
        // within 1 / drive in magnitude.
        wet[ch] = std::tanh (h * drive) / drive;
    }

    // Stereo sway, feedback with cross-feed, and the blend.
    const float p = ((float) sn * 0.12f) * s4;
    const float q = 1.0f - s4 * 0.12f;
    float x = wet[0] * (q + p);
    const float y = wet[1] * (q - p);
    // Feedback is taken from the swayed pair before the mono fold below; it mixes in up to 22% of
    // the other side, is scaled by g and is added to the next frame's recording.
    const float crossFeed = s4 * 0.22f;
    feedback[0] = ((1.0f - crossFeed) * x + crossFeed * y) * g;
    feedback[1] = ((1.0f - crossFeed) * y + crossFeed * x) * g;

    if (right == nullptr)
    {
        // Mono output folds the two wet channels to their average before the blend.
        x = (x + y) * 0.5f;
        left = (1.0f - w) * inL + w * x;
    }
    else
    {
        left = (1.0f - w) * inL + w * x;
        *right = (1.0f - w) * inR + w * y;
    }

    lfoPhase = phaseIncrement + lfoPhase;

    // One subtraction is enough because the increment is at most 0.35 Hz × 2π / 8000 rad, far
    // below 2π.
    if (lfoPhase >= twoPi)
        lfoPhase -= twoPi;
}
