#pragma once

// The parameter IDs: the host, the saved state and the editor's attachments all use these strings, so
// they must never change or saved projects lose their values.
namespace ParameterIds
{
inline constexpr const char* reverseMix = "reverse mix";
inline constexpr const char* inputGain = "input gain";
inline constexpr const char* outputGain = "output gain";
inline constexpr const char* engaged = "engaged";
} // namespace ParameterIds
