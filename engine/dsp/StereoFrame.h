#pragma once

// One stereo sample frame (left, right) in single precision: the element of the segment and fade buffers.
struct StereoFrame
{
    float left = 0.0f;
    float right = 0.0f;
};
