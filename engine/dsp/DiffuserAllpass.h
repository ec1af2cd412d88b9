#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Allpass stage of gain 0.32 on a delay line d: out = d − 0.32·x, and x + 0.32·out goes into the line.
struct DiffuserAllpass
{
    static constexpr float gain = 0.32f;

    std::vector<float> line;
    std::size_t index = 0;

    // Allocates: the line holds max (1, length) zeros.
    void prepare (int length)
    {
        line.assign ((std::size_t) std::max (1, length), 0.0f);
        index = 0;
    }

    float process (float x) noexcept
    {
        const float delayed = line[index];
        const float out = delayed - gain * x;
        line[index] = x + gain * out;

        if (++index == line.size())
            index = 0;

        return out;
    }
};

// One channel's diffusion: second.process (first.process (x)).
struct DiffuserPair
{
    DiffuserAllpass first;
    DiffuserAllpass second;
};
