#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

/*  Parameter ranges that never let a value that is not a number through.

    A host can write NaN to a parameter (through the edit controller, in a block's parameter changes, or
    as the text "nan" typed into its parameter field). The framework's parameters pass it on: the value
    becomes NaN, the state saves "nan", and a slider attached to the parameter sends the value to itself
    again and again, since NaN never equals the value it holds, keeping the message thread busy for as
    long as the editor is open.

    Every conversion of a parameter goes through its range's snapping, so the range is where NaN stops:
    these ranges snap exactly as the framework's own do and send NaN to the parameter's default.
*/
namespace FiniteParameters
{
// The framework's linear range from start, end and interval, whose snapping sends NaN to defaultValue.
inline juce::NormalisableRange<float> linearRange (float start, float end, float interval, float defaultValue)
{
    const juce::NormalisableRange<float> plain (start, end, interval, 1.0f);

    juce::NormalisableRange<float> range (start, end, nullptr, nullptr,
                                          [plain, defaultValue] (float, float, float value) {
                                              return std::isnan (value) ? defaultValue
                                                                        : plain.snapToLegalValue (value);
                                          });
    range.interval = interval;
    range.skew = 1.0f;
    return range;
}

// An on/off parameter whose conversions read NaN as its default. The value it holds is the framework's:
// what reaches the processor and the saved state goes through the range.
class Switch : public juce::AudioParameterBool
{
public:
    Switch (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue)
        : juce::AudioParameterBool (parameterID, parameterName, defaultValue)
        , finiteRange (linearRange (0.0f, 1.0f, 1.0f, defaultValue ? 1.0f : 0.0f))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finiteRange; }

private:
    const juce::NormalisableRange<float> finiteRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Switch)
};
} // namespace FiniteParameters
