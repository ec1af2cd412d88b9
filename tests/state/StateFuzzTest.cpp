/*
 * A Mutator draws a block from a corpus, applies one to four random edits and often rewrites the
 * stored length so the text reaches the parser; seedBlocks supplies the starting corpus from real
 * saves and hand-written XML. The main test feeds each mutant to one subject processor, checks it
 * with expectValidState, then has expectSaveRestores restore the subject's next save into a second
 * probe processor. Mutants that replaced the subject's state tree are put back into a bounded
 * corpus window. The second test walks every prefix length of one real block under three stored
 * lengths. Both tests reuse their processors, so each input starts from whatever the previous one
 * left.
 */
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

// Bounded, deterministic fuzzing of the state reader: a few thousand blocks mutated from real saves (bit
// flips, byte insertions and deletions, truncations, length-field edits, splices, generated XML). Whatever
// the bytes, the restore must not crash, and afterwards the processor must hold a state that is valid
// and that its next save restores.

using namespace StateTestSupport;

namespace
{
// A fixed seed and count keep every run the same; TQ_STATE_FUZZ_SEED and TQ_STATE_FUZZ_INPUTS set others
// for a longer search by hand.
std::uint32_t settingFromEnvironment (const char* name, std::uint32_t fallback)
{
    // strtoul with base 0 takes decimal, 0x-prefixed hex or 0-prefixed octal; text that does not
    // parse gives 0 rather than the fallback, and the result is cut to 32 bits.
    const auto* text = std::getenv (name);
    return text != nullptr ? (std::uint32_t) std::strtoul (text, nullptr, 0) : fallback;
}

const std::uint32_t fuzzSeed = settingFromEnvironment ("TQ_STATE_FUZZ_SEED", 0x5eed1105);
// This count is also the loop bound in the main test, whose acceptance threshold is a tenth of it.
const int numInputs = (int) settingFromEnvironment ("TQ_STATE_FUZZ_INPUTS", 5000);

// Inserted whole by mutation case 3: pieces of XML syntax, entity references, numeric and
// non-finite attribute text, whole PARAM elements, root tags in two spellings, stray single bytes,
// a zero byte, whitespace and line breaks.
const std::string tokens[] = {
    "<",
    "</",
    "/>",
    ">",
    "\"",
    "'",
    "=",
    "&",
    "&#x",
    "&#",
    "&amp;",
    "&lt;",
    "&#1114112;",
    "&#0;",
    "&#xD800;",
    "&#x7fffffff;",
    "<!DOCTYPE r [<!ENTITY e \"&e;&e;\">]>",
    "<!--",
    "-->",
    "<![CDATA[",
    "]]>",
    "<?",
    "?>",
    "base64:",
    "base64:size=\"9999999.AAAA\"",
    " size=\"nan\"",
    " size=\"inf\"",
    " size=\"0.8751\"",
    " value=\"inf\"",
    " value=\"-1e39\"",
    " value=\"nan\"",
    " value=\"text\"",
    " id=\"reverse mix\"",
    " id=\"engaged\"",
    "<PARAM id=\"input gain\" value=\"1e30\"/>",
    "<PARAM id=\"engaged\" value=\"NaN\"/>",
    "<PARAM id=\"output gain\" value=\"-25\"/>",
    "<ReverseQuellos>",
    "</ReverseQuellos>",
    "<reversequellos ",
    "\xc3",
    "\xf0\x9f",
    "\xed\xa0\x80",
    std::string (1, '\0'),
    "\xef\xbb\xbf",
    "\xc3\xa9",
    " ",
    "\r\n",
};

// The first three are root spellings that differ only in case; generatedDocument picks among them
// half the time, while child elements draw from index 3 on. "PARAM" is listed twice so that it is
// drawn more often.
const char* const tagNames[] = {
    "ReverseQuellos", "reversequellos", "REVERSEQUELLOS", "PARAM", "PARAM", "param", "a", "x:y", "Other", "_1"
};
// Repeated entries weight the draw towards "id" and "value".
const char* const attributeNames[] = { "id",      "id",   "value", "value", "presetName",
                                       "version", "size", "a",     "b-c" };
const char* const attributeValues[] = {
    "reverse mix", "input gain", "output gain", "engaged", "0.5",   "-3",        "12.04",  "nan",
    "inf",         "-inf",       "1e39",        "abc",     "",      "&amp;&lt;", "&#233;", "0.875",
    "2",           "1",          "0",           "Default", "1.0.0", "0.001",     "-0",     "1e-45"
};

// Every random choice comes from one mt19937 seeded in the constructor, so the same seed and
// corpus give the same sequence of mutants.
class Mutator
{
public:
    explicit Mutator (std::uint32_t seed)
        : generator (seed)
    {
    }

    Bytes next (const std::vector<Bytes>& corpus)
    {
        // A copy, so the corpus entry itself is never edited.
        auto input = corpus[(size_t) below ((int) corpus.size())];
        const auto steps = 1 + below (4);

        for (int i = 0; i < steps; ++i)
            mutate (input, corpus);

        // Half the time the stored length is set to size - 9, the header's 8 bytes and the
        // trailing zero taken off; a 100-byte input gets 91. The size > 8 check keeps the field in
        // range and the subtraction from wrapping.
        if (chance (2) && input.size() > 8) // let most mutants reach the parser
            putLittleEndian (input, 4, (std::uint32_t) (input.size() - 9));

        return input;
    }

private:
    // Uniform in [0, n - 1]; for n of 0 or 1 it returns 0 without drawing from the generator.
    int below (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (generator); }
    // True with probability 1 / oneIn.
    bool chance (int oneIn) { return below (oneIn) == 0; }

    // A position, most often inside the text rather than the header.
    size_t position (const Bytes& input)
    {
        // Inputs of 8 bytes or fewer, and one call in eight, take any position from 0 to size
        // inclusive.
        if (input.size() <= 8 || chance (8))
            return (size_t) below ((int) input.size() + 1);

        // Otherwise the position lies from 8 to size inclusive, past the header; for a 20-byte
        // input that is 8 + below (13), giving 8 to 20.
        return 8 + (size_t) below ((int) input.size() - 7);
    }

    void mutate (Bytes& input, const std::vector<Bytes>& corpus)
    {
        // Ten outcomes, so a 9 falls to the default and one mutation in ten replaces the whole
        // input.
        switch (below (10))
        {
        case 0: // flip a bit
            // position can return size itself, so it is clamped to the last byte.
            if (!input.empty())
                input[std::min (position (input), input.size() - 1)] ^= (std::uint8_t) (1u << below (8));
            break;

        case 1: // overwrite a byte
            if (!input.empty())
                input[std::min (position (input), input.size() - 1)] = (std::uint8_t) below (256);
            break;

        case 2: // insert random bytes
        {
            const auto at = position (input);
            // One to eight random bytes.
            Bytes bytes ((size_t) (1 + below (8)));

            for (auto& b : bytes)
                b = (std::uint8_t) below (256);

            input.insert (input.begin() + (std::ptrdiff_t) at, bytes.begin(), bytes.end());
            break;
        }

        case 3: // insert a token
        {
            const auto& token = tokens[below ((int) std::size (tokens))];
            const auto at = position (input);
            input.insert (input.begin() + (std::ptrdiff_t) at, token.begin(), token.end());
            break;
        }

        case 4: // delete a range
        {
            const auto at = position (input);
            // Clamped so the range ends at the input's end; a position equal to size deletes
            // nothing.
            const auto count = std::min ((size_t) (1 + below (16)), input.size() - at);
            input.erase (input.begin() + (std::ptrdiff_t) at, input.begin() + (std::ptrdiff_t) (at + count));
            break;
        }

        case 5: // truncate
            // position never exceeds size, so a truncation can leave the input whole.
            input.resize (position (input));
            break;

        case 6: // edit the length field
        {
            // The length field occupies bytes 4 to 7, which an input shorter than 8 bytes lacks.
            if (input.size() < 8)
                break;

            const auto size = (std::uint32_t) input.size();
            // Zero, off-by-one values either side of the true length, half, huge, top-bit-set and
            // random lengths. For an 8-byte input size - 9 and size - 10 wrap around as unsigned
            // values.
            const std::uint32_t lengths[] = { 0u,
                                              1u,
                                              size - 9,
                                              size - 8,
                                              size - 10,
                                              size,
                                              size / 2,
                                              0x7fffffffu,
                                              0x80000000u | size,
                                              0xffffffffu,
                                              (std::uint32_t) generator() };
            putLittleEndian (input, 4, lengths[below ((int) std::size (lengths))]);
            break;
        }

        case 7: // splice with another block
        {
            // The partner may be any corpus entry, this input's own source included.
            const auto& other = corpus[(size_t) below ((int) corpus.size())];
            const auto cut = position (input);
            // from may equal other.size(), in which case the splice is a plain truncation at cut.
            const auto from = (size_t) below ((int) other.size() + 1);
            input.resize (cut);
            input.insert (input.end(), other.begin() + (std::ptrdiff_t) from, other.end());
            break;
        }

        case 8: // copy a range elsewhere: duplicate attributes and children
        {
            const auto at = position (input);
            // Up to 64 bytes, clamped to the input's end as in case 4.
            const auto count = std::min ((size_t) (1 + below (64)), input.size() - at);
            const Bytes chunk (input.begin() + (std::ptrdiff_t) at,
                               input.begin() + (std::ptrdiff_t) (at + count));
            // Drawn after the copy is taken but before anything is inserted, so it can fall
            // before, inside or after the copied range.
            const auto to = position (input);
            input.insert (input.begin() + (std::ptrdiff_t) to, chunk.begin(), chunk.end());
            break;
        }

        default: // a generated document
            // blockAround writes the text's true length, so generated documents always reach the
            // parser whole.
            input = blockAround (generatedDocument());
            break;
        }
    }

    std::string generatedDocument()
    {
        // The XML declaration appears in two documents out of three.
        std::string text = chance (3) ? "" : "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
        appendElement (text, 0,
                       chance (2) ? tagNames[below (3)] : tagNames[below ((int) std::size (tagNames))]);
        return text;
    }

    void appendElement (std::string& text, int depth, const char* tag)
    {
        text += std::string ("<") + tag;

        // Counts i down from the drawn number, giving 0 to 7 attributes on the root and 0 to 3
        // below it.
        for (int i = below (depth == 0 ? 8 : 4); --i >= 0;)
            text += std::string (" ") + attributeNames[below ((int) std::size (attributeNames))] + "=\"" +
                    attributeValues[below ((int) std::size (attributeValues))] + "\"";

        // Now and then a chain deep enough to test the nesting limits.
        const int numChildren = depth > 6 ? 0 : below (depth == 0 ? 7 : 3);
        // One root in twenty gets the chain even when it draws no children, so it is never closed
        // with "/>".
        const bool deepChain = depth == 0 && chance (20);

        if (numChildren == 0 && !deepChain)
        {
            text += "/>";
            return;
        }

        text += ">";

        if (deepChain)
        {
            // 10 to 309 nested <a> elements, closed again in full.
            const auto chain = 10 + below (300);

            for (int i = 0; i < chain; ++i)
                text += "<a>";

            for (int i = 0; i < chain; ++i)
                text += "</a>";
        }

        for (int i = 0; i < numChildren; ++i)
            appendElement (text, depth + 1, tagNames[3 + below ((int) std::size (tagNames) - 3)]);

        text += std::string ("</") + tag + ">";
    }

    std::mt19937 generator;
};

// Four seeds: a fresh processor's save, a save with every parameter changed, markup and non-ASCII
// characters in the name and size 1.0, a hand-written document with a mixed-case root, an extra
// attribute and a PARAM nested under another element, and an empty root element.
std::vector<Bytes> seedBlocks()
{
    std::vector<Bytes> seeds;

    EqAudioProcessor fresh;
    seeds.push_back (save (fresh));

    EqAudioProcessor changed;
    setParameter (changed, "reverse mix", 0.731f);
    setParameter (changed, "input gain", -11.9f);
    setParameter (changed, "output gain", 19.5f);
    setParameter (changed, "engaged", 0.0f);
    changed.apvts.state.setProperty (
        "presetName", juce::String::fromUTF8 ("Tape <&> \"quote\" \xc3\xa9t\xc3\xa9"), nullptr);
    changed.apvts.state.setProperty ("size", 1.0, nullptr);
    seeds.push_back (save (changed));

    seeds.push_back (
        blockAround (std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <reverseQUELLOS "
                                  "presetName=\"x\" size=\"0.5\" extra=\"1\"><PARAM id=\"engaged\" "
                                  "value=\"0\"/><Other a=\"b\"><PARAM id=\"reverse mix\"/></Other>"
                                  "</reverseQUELLOS>")));
    seeds.push_back (blockAround (std::string ("<ReverseQuellos/>")));
    return seeds;
}

// Every parameter's normalised value must be finite and in [0, 1], its raw value finite and inside
// its range; uiScale must be exactly one of its three steps, and the root type must match the
// plugin's tag regardless of case.
void expectValidState (EqAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto normalised = ranged->getValue();
        const auto real = processor.apvts.getRawParameterValue (ranged->paramID)->load();
        const auto& range = ranged->getNormalisableRange();

        ASSERT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f)
            << ranged->paramID;
        ASSERT_TRUE (std::isfinite (real) && real >= range.start && real <= range.end) << ranged->paramID;
    }

    const auto scale = processor.uiScale.load();
    ASSERT_TRUE (FloatCompare::exactlyEqual (scale, 0.5) || FloatCompare::exactlyEqual (scale, 0.75) ||
                 FloatCompare::exactlyEqual (scale, 1.0))
        << scale;
    ASSERT_TRUE (processor.apvts.state.getType().toString().equalsIgnoreCase ("ReverseQuellos"));
}

// The subject's next save, restored into the probe, gives the probe the subject's state.
void expectSaveRestores (EqAudioProcessor& subject, EqAudioProcessor& probe)
{
    const auto block = save (subject);
    // The marker survives only if the restore keeps the probe's old tree, so its presence after
    // the restore shows that the block was rejected.
    probe.apvts.state.setProperty ("probeMarker", true, nullptr);

    restore (probe, block);

    ASSERT_FALSE (probe.apvts.state.hasProperty ("probeMarker")) << "the saved block was not accepted";
    ASSERT_EQ (probe.apvts.state.getType(), subject.apvts.state.getType());
    ASSERT_EQ (probe.uiScale.load(), subject.uiScale.load());
    ASSERT_EQ (probe.apvts.state.getNumChildren(), subject.apvts.state.getNumChildren());

    // Compared as text, so a size stored as "0.75" and one stored as the number 0.75 count as
    // equal.
    for (auto* property : { "presetName", "version", "size" })
        ASSERT_EQ (probe.apvts.state.getProperty (property).toString(),
                   subject.apvts.state.getProperty (property).toString())
            << property;

    // Relies on both processors listing their parameters in the same order.
    for (int i = 0; i < subject.getParameters().size(); ++i)
        ASSERT_EQ (probe.getParameters()[i]->getValue(), subject.getParameters()[i]->getValue());
}
} // namespace

TEST (StateFuzz, AnyBytesLeaveAValidStateWhoseSaveRestores)
{
    auto corpus = seedBlocks();
    // Entries below numSeeds are never overwritten by the window below.
    const auto numSeeds = corpus.size();
    Mutator mutator (fuzzSeed);
    EqAudioProcessor subject, probe;
    // Starts from the changed seed, so a restore that falls back to defaults shows up as a change.
    restore (subject, corpus[1]);
    int accepted = 0;

    for (int i = 0; i < numInputs; ++i)
    {
        const auto input = mutator.next (corpus);
        // A ValueTree copy shares the same underlying object, and != compares that identity, so an
        // input counts as accepted when the restore installs a new tree, even one with the same
        // contents.
        const auto treeBefore = subject.apvts.state;

        subject.setStateInformation (input.data(), (int) input.size());

        SCOPED_TRACE ("input " + std::to_string (i));
        ASSERT_NO_FATAL_FAILURE (expectValidState (subject));
        ASSERT_NO_FATAL_FAILURE (expectSaveRestores (subject, probe));

        // The first 64 accepted mutants are appended; after that each overwrites slot numSeeds +
        // accepted % 64, cycling through the window.
        if (subject.apvts.state != treeBefore)
        {
            ++accepted;

            // Accepted mutants seed further mutation, in a window of recent ones next to the seeds.
            if (corpus.size() < numSeeds + 64)
                corpus.push_back (input);
            else
                corpus[numSeeds + (size_t) (accepted % 64)] = input;
        }
    }

    // The mutations must reach the restore itself often enough to exercise it.
    EXPECT_GT (accepted, numInputs / 10);
    // Prints the seed and counts so a failing or interesting run can be repeated through the
    // environment settings.
    std::cout << "[ fuzz     ] seed " << fuzzSeed << ": " << numInputs << " inputs, " << accepted
              << " accepted" << std::endl;
}

TEST (StateFuzz, EveryTruncationAndLengthOfARealBlockIsSafe)
{
    EqAudioProcessor source;
    setParameter (source, "input gain", 6.6f);
    // Multi-byte UTF-8 in the name lets some prefixes end in the middle of a character.
    source.apvts.state.setProperty ("presetName",
                                    juce::String::fromUTF8 ("\xe2\x82\xac uro \xf0\x9f\x8e\xb8"), nullptr);
    const auto block = save (source);

    EqAudioProcessor subject, probe;
    restore (subject, block);

    // Every prefix from empty to the whole block.
    for (size_t size = 0; size <= block.size(); ++size)
    {
        // Three stored lengths per prefix: one matching the prefix (0 when it is 9 bytes or
        // fewer), the full block's original length, and the largest 32-bit value.
        for (const auto storedLength :
             { (std::uint32_t) (size > 9 ? size - 9 : 0), (std::uint32_t) block.size() - 9, 0xffffffffu })
        {
            SCOPED_TRACE ("size " + std::to_string (size));
            auto input = Bytes (block.begin(), block.begin() + (std::ptrdiff_t) size);

            // Prefixes under 8 bytes are restored as they are, since they have no length field to
            // edit.
            if (input.size() >= 8)
                putLittleEndian (input, 4, storedLength);

            subject.setStateInformation (input.data(), (int) input.size());
            ASSERT_NO_FATAL_FAILURE (expectValidState (subject));
            ASSERT_NO_FATAL_FAILURE (expectSaveRestores (subject, probe));
        }
    }
}
