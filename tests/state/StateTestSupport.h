#pragma once

#include "engine/FloatCompare.h"
#include "engine/PluginProcessor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Building, reading and comparing saved-state blocks for the state tests.
namespace StateTestSupport
{
using Bytes = std::vector<std::uint8_t>;

inline Bytes save (EqAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

inline void restore (EqAudioProcessor& processor, const Bytes& block)
{
    processor.setStateInformation (block.data(), (int) block.size());
}

inline void putLittleEndian (Bytes& block, size_t offset, std::uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = (std::uint8_t) (value >> (8 * i));
}

inline std::uint32_t readLittleEndian (const Bytes& block, size_t offset)
{
    std::uint32_t value = 0;

    for (size_t i = 0; i < 4; ++i)
        value |= (std::uint32_t) block[offset + i] << (8 * i);

    return value;
}

// A block in the framework's XML-in-binary form around raw text bytes: magic number, stored length
// (the text's length unless given), the text and a zero byte.
inline Bytes blockAround (const std::string& text, std::int64_t storedLength = -1)
{
    Bytes block (8 + text.size() + 1, 0);
    std::copy (text.begin(), text.end(), block.begin() + 8);
    putLittleEndian (block, 0, 0x21324356);
    putLittleEndian (block, 4,
                     (std::uint32_t) (storedLength < 0 ? (std::int64_t) text.size() : storedLength));
    return block;
}

inline Bytes blockAround (const juce::String& text)
{
    return blockAround (text.toStdString());
}

inline std::string textOf (const Bytes& block)
{
    return std::string (block.begin() + 8, block.end() - 1);
}

// The XML text of the state that a processor saves now.
inline std::string savedText (EqAudioProcessor& processor)
{
    return textOf (save (processor));
}

// Everything a restore may change: the state tree with the parameters' values (as the next save would
// write it), the parameters themselves and the UI scale.
struct Snapshot
{
    std::string text;
    std::vector<float> values;
    double uiScale;

    bool operator== (const Snapshot& other) const
    {
        return text == other.text && values == other.values &&
               FloatCompare::exactlyEqual (uiScale, other.uiScale);
    }
};

inline Snapshot snapshotOf (EqAudioProcessor& processor)
{
    Snapshot snapshot{ savedText (processor), {}, processor.uiScale.load() };

    for (auto* parameter : processor.getParameters())
        snapshot.values.push_back (parameter->getValue());

    return snapshot;
}

inline void setParameter (EqAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

inline float parameterValue (EqAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}
} // namespace StateTestSupport
