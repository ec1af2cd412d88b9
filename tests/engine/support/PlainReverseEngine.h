#pragma once

#include <array>
#include <vector>

/*  The reverse engine's frame arithmetic written out plainly, one statement per step, with no cache,
    no shortcut and nothing shared with the engine's own code: the controls are worked out again on
    every frame, every read clamps its indices, every filter keeps its state in plain fields. The
    engine may be arranged for speed in any way that leaves its samples unchanged, and the exactness
    tests hold it to this version bit for bit.
*/
class PlainReverseEngine
{
public:
    void prepare (double hostSampleRate);
    void setMixTarget (float mix) { mixTarget = mix; }
    void processFrame (float& left, float* right, double tempoBpm);

    // What the last frame fed back into the recording, left and right.
    const std::array<float, 2>& lastFeedback() const { return feedback; }

private:
    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    struct Biquad
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        void setLowPass (double cutoffHz, double rate);
        void setHighPass (double cutoffHz, double rate);
        float process (float x);
    };

    struct Allpass
    {
        std::vector<float> line;
        std::size_t index = 0;

        float process (float x);
    };

    Frame readFrame (int offset, double modLeft, double modRight) const;
    void captureTail (double modLeft, double modRight, int length);

    std::array<std::vector<Frame>, 2> buffers;
    std::vector<Frame> fade;
    int maxSegmentLength = 0, historyLength = 0, fadeCapacity = 0;
    int readIndex = -1, writeIndex = 0, writePos = 0, readPos = 0, playLength = 0;
    int segmentLength = 0, nextSegmentLength = 0, maxCrossfadeLength = 0, fadePos = 0, fadeLength = 0;
    std::array<Biquad, 2> lowPass, highPass;
    std::array<std::array<Allpass, 2>, 2> diffusers;
    std::array<float, 2> feedback{}, onePole{};
    double sampleRate = 48000.0, lfoPhase = 0.0, smoothedMix = 0.0, mixCoefficient = 0.0;
    float mixTarget = 0.0f, onePoleCoefficient = 0.0f;
    int controlCounter = 0;
};
