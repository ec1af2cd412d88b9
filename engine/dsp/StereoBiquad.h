#pragma once

#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/FloatPair.h"

// Both channels of one biquad run in lockstep: each lane has its channel's coefficients and state and
// goes through the sum BiquadFilter::process forms, term by term in the same order.
struct StereoBiquad
{
    FloatPair b0{}, b1{}, b2{}, a1{}, a2{};
    FloatPair x1{}, x2{}, y1{}, y2{};

    // Takes each channel's coefficients; the state is left alone, as BiquadFilter's setters leave it.
    void setCoefficients (const BiquadFilter& left, const BiquadFilter& right) noexcept
    {
        b0 = pairOf (left.b0, right.b0);
        b1 = pairOf (left.b1, right.b1);
        b2 = pairOf (left.b2, right.b2);
        a1 = pairOf (left.a1, right.a1);
        a2 = pairOf (left.a2, right.a2);
    }

    FloatPair process (FloatPair x) noexcept
    {
        const FloatPair y = b1 * x1 + b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = FloatPair{}; }
};
