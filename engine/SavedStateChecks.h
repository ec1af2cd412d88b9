#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A saved state comes from outside the plug-in: a damaged or hostile project file hands its bytes to the
// restore unchecked. These checks stand between those bytes and the framework's XML parser, its tree
// building and the parameters, so that every step on the way is bounded and nothing that reaches the
// parameters is out of range. A state this plug-in saved is a few hundred bytes and five elements deep
// two: the limits leave ample room above that.
namespace SavedStateChecks
{
// What the XML text of a block may hold before it is parsed.
inline constexpr int maxTextBytes = 1 << 16;
inline constexpr int maxMarkupOpenings = 256; // '<' not followed by '/': bounds the parser's recursion
inline constexpr int maxReferences = 1 << 12; // '&': the parser appends each one to its value on its own

// What the parsed document may hold, counted as the state will be once restored (with the parameter
// children and the "size" property that a restore adds), so that whatever a restore accepted, its next
// save is accepted too.
inline constexpr int maxElements = 128;
inline constexpr int maxDepth = 16;
inline constexpr int maxAttributes = 256;
inline constexpr int maxCharacters = 1 << 12; // in tag names, attribute names and attribute values

// The XML text of a block in the framework's XML-in-binary form (magic number, signed 32-bit length,
// UTF-8 text): the first min(size - 8, length) bytes after the header, up to a zero byte. Empty when the
// block must be ignored: a bad header, or a text that is not strict UTF-8, is too large, declares a
// document type, holds a processing instruction inside the root, holds a malformed character reference
// or too many references, or opens too much markup.
juce::String readXmlText (const void* data, int sizeInBytes);

// True when a parsed document stays within the limits above, repeats no attribute name within an
// element and holds no binary (base64) property, which no state of this plug-in carries. parameterIds are the
// IDs of the processor's parameters.
bool fitsLimits (const juce::XmlElement& root, const juce::StringArray& parameterIds);

// Makes the children that the parameter state reads its values from safe to read. The parameter state
// binds each parameter to the last child whose "id" is the parameter's ID and reads every such child
// on the way, so an earlier duplicate would reach the parameter for a moment: only the last one is
// kept. A "value" that is not a number becomes the parameter's default, and a number outside the range
// is clamped into it. Values already in range stay as they are, so a state saved by the plug-in is
// restored unchanged.
void makeParameterChildrenSafe (juce::ValueTree& state,
                                const juce::Array<juce::AudioProcessorParameter*>& parameters);
} // namespace SavedStateChecks
