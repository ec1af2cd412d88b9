#pragma once

#include <juce_core/juce_core.h>

namespace FloatCompare
{
// a == b for floating-point values, for the comparisons that mean exactly that: a cache keyed on a
// value, a result that must come out bit for bit, a choice among a few exact constants. Naming them
// keeps the compiler's float-equality warning (in JUCE 8's recommended flags) on for every other ==.
template<typename Type>
constexpr bool exactlyEqual (Type a, Type b) noexcept
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
    return a == b;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
} // namespace FloatCompare
