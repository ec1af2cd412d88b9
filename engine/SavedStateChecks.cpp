#include "engine/SavedStateChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace SavedStateChecks
{
namespace
{
constexpr juce::uint32 xmlBlockMagic = 0x21324356; // the framework's XML-in-binary magic number

//==============================================================================
// Well-formed UTF-8 only: no stray continuation bytes, no overlong forms, no surrogates, nothing above
// U+10FFFF and no sequence cut short. The framework's string and parser step over a multi-byte sequence
// by its first byte alone, so a sequence cut short at the end of the text would carry them past its end.
bool isStrictUtf8 (const juce::uint8* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint8 low = 0x80, high = 0xbf; // the range of the first continuation byte

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
            extra = 2, low = 0xa0;
        else if ((lead >= 0xe1 && lead <= 0xec) || lead == 0xee || lead == 0xef)
            extra = 2;
        else if (lead == 0xed)
            extra = 2, high = 0x9f;
        else if (lead == 0xf0)
            extra = 3, low = 0x90;
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else if (lead == 0xf4)
            extra = 3, high = 0x8f;
        else
            return false;

        if (length - i <= extra || text[i + 1] < low || text[i + 1] > high)
            return false;

        for (size_t k = 2; k <= extra; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

        i += extra + 1;
    }

    return true;
}

bool startsWithIgnoringCase (const char* text, size_t length, const char* prefix)
{
    const auto prefixLength = std::strlen (prefix);

    if (length < prefixLength)
        return false;

    for (size_t i = 0; i < prefixLength; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (juce::uint8) text[i]) !=
            juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (juce::uint8) prefix[i]))
            return false;

    return true;
}

// The length of the character or entity reference that starts at text[0] == '&', or 0 when it is not
// one the parser reads safely: one of the five predefined entities, or a decimal (1 to 12 digits) or
// hexadecimal (1 to 8 digits) character reference, closed by ';'. The parser steps past the end of the
// text on a hexadecimal reference that the text cuts short.
size_t referenceLength (const char* text, size_t length)
{
    for (auto* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        if (startsWithIgnoringCase (text, length, name))
            return std::strlen (name);

    if (length < 2 || text[1] != '#')
        return 0;

    const bool hex = length > 2 && (text[2] == 'x' || text[2] == 'X');
    const size_t firstDigit = hex ? 3 : 2;
    const size_t maxDigits = hex ? 8 : 12;
    size_t i = firstDigit;

    while (i < length && i - firstDigit < maxDigits &&
           (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) text[i]) >= 0
                : (text[i] >= '0' && text[i] <= '9')))
        ++i;

    if (i == firstDigit || i >= length || text[i] != ';')
        return 0;

    return i + 1;
}

// Markup that the framework's parser handles within bounded depth and time: a bounded number of places
// where an element, comment or declaration may open (each level of the parser's recursion starts at
// one), no document type declaration (a saved state never has one, and the parser would expand the
// entities it defines), no processing instruction after the root has opened, and only references that the
// parser reads safely, in a bounded number (the parser copies the value read so far for each one, so their
// cost grows with their count squared).
bool hasSafeMarkup (const char* text, size_t length)
{
    int openings = 0, references = 0;
    bool insideRoot = false;

    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == '<')
        {
            const auto next = i + 1 < length ? text[i + 1] : '\0';

            if (next != '/' && ++openings > maxMarkupOpenings)
                return false;

            if (startsWithIgnoringCase (text + i, length - i, "<!DOCTYPE"))
                return false;

            // Inside an element the parser skips a processing instruction, then steps back to it to read
            // the text behind it, and never gets past it: only the declaration before the root may use one.
            if (next == '?' && insideRoot)
                return false;

            insideRoot = insideRoot || (next != '?' && next != '!' && next != '/');
        }
        else if (text[i] == '&')
        {
            const auto referenceSize = referenceLength (text + i, length - i);

            if (referenceSize == 0 || ++references > maxReferences)
                return false;

            i += referenceSize - 1;
        }
    }

    return true;
}

//==============================================================================
// What a parsed document adds up to once it is a restored state.
struct Tally
{
    int elements = 0;            // with the parameter children that the restore adds
    int attributes = 0;          // as they stand, duplicates included
    int projectedAttributes = 0; // as the next save writes them: one "value" on each parameter child
    juce::int64 characters = 0;  // names and values, the parameter children's "value" aside
};

bool tallyElement (const juce::XmlElement& element, int depth,
                   const juce::Array<const juce::XmlElement*>& parameterChildren, Tally& tally)
{
    if (depth > maxDepth || ++tally.elements > maxElements)
        return false;

    const auto numAttributes = element.getNumAttributes();
    tally.attributes += numAttributes;

    if (tally.attributes > maxAttributes)
        return false;

    const bool isParameterChild = parameterChildren.contains (&element);
    tally.characters += element.getTagName().length();

    if (isParameterChild)
        ++tally.projectedAttributes; // its "value", whatever it holds now: the next save writes one

    std::set<juce::String> names;

    for (int i = 0; i < numAttributes; ++i)
    {
        const auto name = element.getAttributeName (i);

        // A repeated name is not well-formed XML, and the tree would read one value while its next save
        // writes another.
        if (name.startsWith ("base64:") || !names.insert (name).second)
            return false;

        if (isParameterChild && name == "value")
            continue;

        ++tally.projectedAttributes;
        tally.characters += name.length() + element.getAttributeValue (i).length();
    }

    if (tally.characters > maxCharacters)
        return false;

    for (auto* child : element.getChildIterator())
        if (!child->isTextElement()) // text is not part of a state tree
            if (!tallyElement (*child, depth + 1, parameterChildren, tally))
                return false;

    return true;
}
} // namespace

//==============================================================================
juce::String readXmlText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlockMagic)
        return {};

    const auto storedLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return {};

    // The text ends at its first zero byte, as the framework's string would end it.
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, (int) storedLength);
    const auto* end = std::find (text, text + juce::jmin (available, (size_t) maxTextBytes + 1), '\0');
    const auto length = (size_t) (end - text);

    if (length == 0 || length > (size_t) maxTextBytes)
        return {};

    if (!isStrictUtf8 (bytes + 8, length) || !hasSafeMarkup (text, length))
        return {};

    return juce::String::fromUTF8 (text, (int) length);
}

bool fitsLimits (const juce::XmlElement& root, const juce::StringArray& parameterIds)
{
    if (root.isTextElement())
        return false;

    juce::Array<const juce::XmlElement*> parameterChildren;
    Tally tally;

    for (const auto& id : parameterIds)
    {
        const juce::XmlElement* last = nullptr;

        for (auto* child : root.getChildIterator())
            if (!child->isTextElement() && child->getStringAttribute ("id") == id)
                last = child;

        if (last != nullptr)
        {
            parameterChildren.add (last);
        }
        else // the parameter state adds it: a "PARAM" element with an "id" and a "value"
        {
            ++tally.elements;
            tally.projectedAttributes += 2;
            tally.characters += juce::String ("PARAM").length() + juce::String ("id").length() + id.length();
        }
    }

    if (!root.hasAttribute ("size")) // the restore adds "size" = 0.75
    {
        ++tally.projectedAttributes;
        tally.characters += juce::String ("size").length() + juce::String ("0.75").length();
    }

    return tallyElement (root, 1, parameterChildren, tally) && tally.projectedAttributes <= maxAttributes;
}

void makeParameterChildrenSafe (juce::ValueTree& state,
                                const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        juce::ValueTree child;

        for (int i = state.getNumChildren(); --i >= 0;)
        {
            if (state.getChild (i).getProperty ("id").toString() != ranged->paramID)
                continue;

            if (child.isValid())
                state.removeChild (i, nullptr); // an earlier duplicate: never the one the parameter keeps
            else
                child = state.getChild (i);
        }

        if (!child.hasProperty ("value"))
            continue; // the parameter state takes the default

        const auto value = (double) child.getProperty ("value");
        const auto& range = ranged->getNormalisableRange();

        if (std::isnan (value))
            child.setProperty ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        else if (value < range.start || value > range.end)
            child.setProperty ("value", juce::jlimit ((double) range.start, (double) range.end, value),
                               nullptr);
    }
}
} // namespace SavedStateChecks
