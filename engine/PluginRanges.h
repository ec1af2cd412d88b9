#pragma once

// The ranges the plug-in holds its values in, in one place for the parameter layout, the engine and the
// tools that drive the plug-in from outside (which check their input against them before loading it).
// Plain numbers: nothing here depends on the framework.
namespace PluginRanges
{
struct Range
{
    float lowest;
    float highest;
    float step;
};

inline constexpr Range reverseMix{ 0.0f, 1.0f, 0.001f };
inline constexpr Range inputGainDb{ -12.0f, 12.0f, 0.1f };
inline constexpr Range outputGainDb{ -20.0f, 20.0f, 0.1f };

// The sample rates the engine runs at; a host's rate outside them is clamped into them.
inline constexpr double lowestSampleRate = 8000.0;
inline constexpr double highestSampleRate = 384000.0;
} // namespace PluginRanges
