#pragma once

#include <cstdint>
#include <cstring>

// Inputs and comparisons the engine tests share.
namespace EngineSignals
{
// The bits of a float, so that two samples compare exactly (NaN and signed zeros included).
inline std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// A deterministic noise sample in [-0.5, 0.5) for frame n of a channel; each seed gives other noise.
inline float noise (int n, int channel, std::uint32_t seed)
{
    auto h = (std::uint32_t) n * 2654435761u + (std::uint32_t) channel * 40503u + seed;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (float) (h & 0xffffff) / 16777216.0f - 0.5f;
}
} // namespace EngineSignals
