#pragma once

#include <cstring>

/*  Two floats worked on in lockstep: the left channel in lane 0, the right in lane 1.

    The wet path runs the same single-precision operations on both channels, so the two lanes of one
    vector register give exactly the results the two scalar computations would: each lane is rounded
    on its own, as a scalar operation is, and the build never fuses a multiply and an add (lanes or
    not). With GCC and Clang the pair is a vector of two floats (an SSE register on x86-64, a NEON
    register on ARM64); elsewhere it is a plain struct whose operators work lane by lane, which gives
    the same bits.
*/
#if (defined(__GNUC__) || defined(__clang__)) && ! defined(TQ_PLAIN_FLOAT_PAIR)

using FloatPair = float __attribute__ ((vector_size (2 * sizeof (float))));

inline FloatPair pairOf (float left, float right) noexcept
{
    return FloatPair{ left, right };
}

#else

struct FloatPair
{
    float lanes[2];

    float operator[] (int lane) const noexcept { return lanes[lane]; }
};

inline FloatPair pairOf (float left, float right) noexcept
{
    return FloatPair{ { left, right } };
}

// Lane by lane, in the same order of operations as the scalar code.
template<typename Operation>
FloatPair eachLane (FloatPair a, FloatPair b, Operation operation) noexcept
{
    return pairOf (operation (a.lanes[0], b.lanes[0]), operation (a.lanes[1], b.lanes[1]));
}

inline FloatPair operator+ (FloatPair a, FloatPair b) noexcept
{
    return eachLane (a, b, [] (float x, float y) { return x + y; });
}

inline FloatPair operator- (FloatPair a, FloatPair b) noexcept
{
    return eachLane (a, b, [] (float x, float y) { return x - y; });
}

inline FloatPair operator* (FloatPair a, FloatPair b) noexcept
{
    return eachLane (a, b, [] (float x, float y) { return x * y; });
}

inline FloatPair operator/ (FloatPair a, FloatPair b) noexcept
{
    return eachLane (a, b, [] (float x, float y) { return x / y; });
}

// A scalar operand stands for the same value in both lanes.
inline FloatPair operator+ (FloatPair a, float b) noexcept
{
    return a + pairOf (b, b);
}
inline FloatPair operator- (FloatPair a, float b) noexcept
{
    return a - pairOf (b, b);
}
inline FloatPair operator* (FloatPair a, float b) noexcept
{
    return a * pairOf (b, b);
}
inline FloatPair operator/ (FloatPair a, float b) noexcept
{
    return a / pairOf (b, b);
}
inline FloatPair operator+ (float a, FloatPair b) noexcept
{
    return pairOf (a, a) + b;
}
inline FloatPair operator- (float a, FloatPair b) noexcept
{
    return pairOf (a, a) - b;
}
inline FloatPair operator* (float a, FloatPair b) noexcept
{
    return pairOf (a, a) * b;
}

#endif

inline float leftOf (FloatPair pair) noexcept
{
    return pair[0];
}

inline float rightOf (FloatPair pair) noexcept
{
    return pair[1];
}

// The pair with its lanes exchanged: each channel's value in the other's lane.
inline FloatPair swapped (FloatPair pair) noexcept
{
    return pairOf (pair[1], pair[0]);
}

// Two adjacent floats (left, right) read and written as one pair.
inline FloatPair loadPair (const float* leftThenRight) noexcept
{
    FloatPair pair;
    std::memcpy (&pair, leftThenRight, sizeof pair);
    return pair;
}

inline void storePair (float* leftThenRight, FloatPair pair) noexcept
{
    std::memcpy (leftThenRight, &pair, sizeof pair);
}
