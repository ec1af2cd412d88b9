#pragma once

#include <cmath>

// Direct form I biquad: y = b1·x1 + b0·x + b2·x2 − a1·y1 − a2·y2, summed in single precision in that order.
struct BiquadFilter
{
    // Coefficients, already divided by a0.
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;

    // The last two inputs and outputs, newest first.
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;

    // Cookbook low-pass with Q = 0.707; the state is left alone so the cut-off can move while running.
    void setLowPass (double cutoffHz, double sampleRate) noexcept
    {
        const auto t = computeTerms (cutoffHz, sampleRate);
        b0 = (1.0f - t.cosine) / (2.0f * t.a0);
        b1 = (1.0f - t.cosine) / t.a0;
        b2 = b0;
        a1 = (-2.0f * t.cosine) / t.a0;
        a2 = (1.0f - t.alpha) / t.a0;
    }

    // Cookbook high-pass with Q = 0.707.
    void setHighPass (double cutoffHz, double sampleRate) noexcept
    {
        const auto t = computeTerms (cutoffHz, sampleRate);
        b0 = (1.0f + t.cosine) / (2.0f * t.a0);
        b1 = -(1.0f + t.cosine) / t.a0;
        b2 = b0;
        a1 = (-2.0f * t.cosine) / t.a0;
        a2 = (1.0f - t.alpha) / t.a0;
    }

    float process (float x) noexcept
    {
        const float y = b1 * x1 + b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }

private:
    struct Terms
    {
        float cosine;
        float alpha;
        float a0;
    };

    // The angle is formed in double from the single-precision cut-off and rate, then narrowed;
    // everything after it is single precision. alpha = sin (w) / 1.414 gives Q = 0.707.
    static Terms computeTerms (double cutoffHz, double sampleRate) noexcept
    {
        const auto f = (double) (float) cutoffHz;
        const auto rate = (double) (float) sampleRate;
        const auto w = (float) (f * 6.283185307179586 / rate);
        const float c = std::cos (w);
        const float s = std::sin (w);
        const float alpha = s / 1.414f;
        return { c, alpha, 1.0f + alpha };
    }
};
