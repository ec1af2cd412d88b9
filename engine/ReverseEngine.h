#pragma once

#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/DiffuserAllpass.h"
#include "engine/dsp/StereoFrame.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>
#include <vector>

/*  The whole signal path of the plug-in.

    Incoming audio is recorded into tempo-synced segments in two ping-pong buffers. Each finished
    segment plays backwards while the next one records; a run that reaches the start of its segment
    before the next one is complete starts again, crossfaded from a captured continuation of itself.
    The reversed signal is low-passed, diffused, smeared, high-passed at 65 Hz, saturated, swayed
    between the channels by a slow oscillator, fed back into the recording and blended with the input.

    One smoothed mix value drives every control. The arithmetic is fixed to the last bit: each sum is
    written in a set order and precision, so the build must not contract or reorder float maths.

    State is public: the processor sizes and drives the four block fields at the end directly, and
    tests read the rest. Only prepare allocates; processFrame allocates nothing and locks nothing.
*/
class ReverseEngine
{
public:
    ReverseEngine() = default;

    // Clamps the rate, sizes every buffer and returns to the first-segment state. Allocates.
    void prepare (double hostSampleRate);

    // The mix the smoother glides towards; the caller passes a finite value in [0, 1].
    void setMixTarget (float mix) noexcept;

    // Processes one sample frame in place; right is null for a one-channel buffer.
    void processFrame (float& left, float* right, double tempoBpm) noexcept;

    // What the current playback gives `offset` frames from now, crossfade included; (0, 0) while nothing
    // plays.
    StereoFrame readReversed (int offset, double modLeft, double modRight) const noexcept;

    std::array<std::vector<StereoFrame>, 2> segmentBuffers;
    std::vector<StereoFrame> fadeBuffer;
    int maxSegmentLength = 0;
    int historyLength = 0;
    int fadeCapacity = 0;
    int readBufferIndex = -1;
    int writeBufferIndex = 0;
    int writePos = 0;
    int readPos = 0;
    int playLength = 0;
    int segmentLength = 0;
    int nextSegmentLength = 0;
    int maxCrossfadeLength = 0;
    int fadePos = 0;
    int fadeLength = 0;
    std::array<BiquadFilter, 2> lowPass;
    std::array<BiquadFilter, 2> highPass;
    std::array<DiffuserPair, 2> diffusers;
    std::array<float, 2> feedback{};
    std::array<float, 2> onePoleState{};
    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    double smoothedMix = 0.0;
    double mixCoefficient = 0.0;
    float mixTarget = 0.0f;
    float onePoleCoefficient = 0.0f;
    int controlCounter = 0;

private:
    // The per-frame values derived from the smoothed mix E and the rate. They are a cache: worked out
    // again only when E changes (or after prepare), so a settled mix costs no curve arithmetic per frame.
    struct Controls
    {
        float mix;               // E
        float s1;                // crossfade time, diffusion, smear
        float s4;                // stereo movement, cross-feed
        float s5;                // low-pass cut-off
        float wet;               // w
        float feedbackGain;      // g
        float drive;             // saturation drive
        double depthFrames;      // oscillator depth in frames: depth (s) × sampleRate
        double rightPhaseOffset; // 1.7 × s4, the right oscillator's phase lead
        double phaseIncrement;   // oscillator rate × 2π / sampleRate
    };

    static constexpr float noControlsYet = -1.0f; // no E in [0, 1] equals it

    Controls frameControls{};
    float frameControlsMix = noControlsYet;

    // A sine kept with its argument. The next frame's two oscillator sines are worked out during this
    // frame, where they overlap its filtering instead of holding up the next frame's read; the next
    // frame takes a kept sine only when its own argument is the same double, bit for bit, and works the
    // sine out afresh otherwise (after prepare, or while a moving mix shifts the right channel's phase).
    struct KeptSine
    {
        double argument = std::numeric_limits<double>::quiet_NaN(); // no argument is NaN: nothing kept
        double value = 0.0;
    };

    KeptSine nextLeftSine;
    KeptSine nextRightSine;

public:
    // Block-level fields used only by the processor's block code; the engine never touches them.
    juce::AudioBuffer<float> dryBuffer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoother{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> engageSmoother{ 1.0f };

private:
    StereoFrame readReversedFrame (int offset, double modLeft, double modRight) const noexcept;
    void advanceMix() noexcept;
    const Controls& currentControls() noexcept;
    Controls computeControls (float e) const noexcept;
    void runControlTick (const Controls& controls, double tempoBpm) noexcept;
    void switchSegmentOrRestartLoop (double modLeft, double modRight) noexcept;
    void switchSegment (double modLeft, double modRight) noexcept;
    void captureCrossfadeTail (double modLeft, double modRight, int length) noexcept;
    void recordFrame (float recordLeft, float recordRight) noexcept;
    float filterWetChannel (int channel, float reversed, const Controls& controls) noexcept;
    static float saturate (float x, float drive) noexcept;
    double nextOscillatorPhase (double phaseIncrement) const noexcept;
    static double sine (double argument, const KeptSine& kept) noexcept;
};
