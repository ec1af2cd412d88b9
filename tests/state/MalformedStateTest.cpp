#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

// A saved state comes from outside: every block that is malformed, or hostile, is ignored as a whole and
// leaves the parameters, the properties and the UI scale exactly as they were.

using namespace StateTestSupport;

namespace
{
// The stack of the thread that restores in the small-stack test: a quarter of the smallest default that
// hosts' threads commonly get (512 KiB), or more where the address sanitizer makes every frame several
// times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t restoreThreadStack = 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t restoreThreadStack = 1024 * 1024;
#else
constexpr size_t restoreThreadStack = 128 * 1024;
#endif
#else
constexpr size_t restoreThreadStack = 128 * 1024;
#endif

const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
const std::string validText = header +
                              "<ReverseQuellos presetName=\"Restored\" version=\"1.0.0\" size=\"1.0\">"
                              "<PARAM id=\"reverse mix\" value=\"0.5\"/></ReverseQuellos>";

// A processor whose state differs from a new one everywhere a restore could change it.
class IgnoredBlockTest : public ::testing::Test
{
protected:
    IgnoredBlockTest()
    {
        setParameter (processor, "reverse mix", 0.8f);
        setParameter (processor, "input gain", 4.0f);
        setParameter (processor, "engaged", 0.0f);
        processor.apvts.state.setProperty ("presetName", "Before", nullptr);
        processor.apvts.state.setProperty ("size", 0.5, nullptr);
        processor.uiScale = 0.5;
        before = snapshotOf (processor);
    }

    void expectIgnored (const Bytes& block)
    {
        processor.setStateInformation (block.empty() ? nullptr : block.data(), (int) block.size());
        EXPECT_EQ (snapshotOf (processor), before);
    }

    EqAudioProcessor processor;
    Snapshot before;
};

std::string repeat (const std::string& s, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += s;

    return result;
}

std::string nested (int depth)
{
    return "<ReverseQuellos>" + repeat ("<a>", depth) + repeat ("</a>", depth) + "</ReverseQuellos>";
}

std::string withRootAttributes (const std::string& attributes)
{
    return header + "<ReverseQuellos " + attributes + "/>";
}

std::string withParam (const std::string& value)
{
    return header + "<ReverseQuellos><PARAM id=\"input gain\" value=\"" + value + "\"/></ReverseQuellos>";
}
} // namespace

TEST_F (IgnoredBlockTest, TheValidBlockUsedBelowIsAccepted)
{
    restore (processor, blockAround (validText));
    EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), "Restored");
    EXPECT_EQ (processor.uiScale.load(), 1.0);
}

TEST_F (IgnoredBlockTest, MalformedBlocks)
{
    const auto valid = blockAround (validText);

    auto otherMagic = valid;
    otherMagic[3] = 0x22;
    auto zeroLength = valid;
    putLittleEndian (zeroLength, 4, 0);
    auto topBitSet = valid;
    putLittleEndian (topBitSet, 4, 0x80000000u | (std::uint32_t) validText.size());
    auto allOnes = valid;
    putLittleEndian (allOnes, 4, 0xffffffffu);
    const auto cutInsideRoot = blockAround (validText, (std::int64_t) validText.size() - 30);

    const struct
    {
        const char* name;
        Bytes block;
    } cases[] = {
        { "empty", {} },
        { "8 bytes", Bytes (valid.begin(), valid.begin() + 8) },
        { "header and the zero byte only", blockAround (std::string()) },
        { "other magic number", otherMagic },
        { "stored length 0", zeroLength },
        { "stored length with its top bit set", topBitSet },
        { "stored length -1", allOnes },
        { "stored length shorter than the text", cutInsideRoot },
        { "text with an XML error",
          blockAround (header + "<ReverseQuellos presetName=\"x\"><PARAM></ReverseQuellos>") },
        { "unterminated attribute", blockAround (header + "<ReverseQuellos presetName=\"x/>") },
        { "no element at all", blockAround (header) },
        { "only a zero byte", blockAround (std::string (1, '\0')) },
        { "root of another type", blockAround (header + "<OtherPlugin presetName=\"x\"/>") },
        { "root named like the type with a prefix",
          blockAround (header + "<ReverseQuellos2 presetName=\"x\"/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectIgnored (c.block);
    }
}

TEST_F (IgnoredBlockTest, NullDataIsIgnoredWhateverTheSize)
{
    processor.setStateInformation (nullptr, 1000);
    EXPECT_EQ (snapshotOf (processor), before);
}

// Text the framework's string and parser would read past the end of, or that would expand, recurse or
// allocate without bound, is refused before it is parsed.
TEST_F (IgnoredBlockTest, HostileTextIsRefusedBeforeParsing)
{
    const std::string root = header + "<ReverseQuellos presetName=\"";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        { "multi-byte sequence cut at the end of an attribute", root + "\xf0\x9f\x98" },
        { "multi-byte sequence cut at the end of text content", header + "<ReverseQuellos>\xe2\x82" },
        { "lead byte alone at the end", header + "<ReverseQuellos>\xc3" },
        { "stray continuation byte", root + "\x80\"/>" },
        { "overlong encoding", root + "\xc0\xaf\"/>" },
        { "encoded surrogate", root + "\xed\xa0\x80\"/>" },
        { "above U+10FFFF", root + "\xf4\x90\x80\x80\"/>" },
        { "byte 0xff", root + "\xff\"/>" },
        { "hexadecimal reference cut by the end of the text", root + "&#x" },
        { "hexadecimal reference cut after digits", root + "&#x4a" },
        { "reference without its semicolon", root + "&#65\"/>" },
        { "unknown entity", root + "&nbsp;\"/>" },
        { "bare ampersand", root + "a & b\"/>" },
        { "document type with entities",
          "<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><ReverseQuellos presetName=\"&a;\"/>" },
        { "processing instruction before text inside the root (the parser never returns)",
          header + "<ReverseQuellos presetName=\"x\"><?pi?>text</ReverseQuellos>" },
        { "processing instruction inside a child",
          header + "<ReverseQuellos><a><?pi?> </a></ReverseQuellos>" },
        { "nesting deeper than the parser may recurse", nested (100000) },
        { "too many elements to open",
          header + "<ReverseQuellos>" + repeat ("<b/>", 300) + "</ReverseQuellos>" },
        { "text beyond 64 KiB", root + std::string ((1 << 16) + 1, 'x') + "\"/>" },
        { "more references than the parser copies cheaply", root + repeat ("&amp;", (1 << 12) + 1) + "\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectIgnored (blockAround (c.text));

        auto withoutTrailingZero = blockAround (c.text, 1 << 30);
        withoutTrailingZero.pop_back();
        expectIgnored (withoutTrailingZero);
    }
}

// Documents that parse but that no state of this plug-in looks like, and whose tree would be deep or
// large enough to strain the tree code or grow without bound from one save to the next.
TEST_F (IgnoredBlockTest, DocumentsBeyondTheStateLimitsAreRefused)
{
    std::string manyAttributes, longValue (5000, 'v');

    for (int i = 0; i < 300; ++i)
        manyAttributes += "a" + std::to_string (i) + "=\"\" ";

    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        { "nesting of 17 elements", nested (16) },
        { "129 elements", header + "<ReverseQuellos>" + repeat ("<b/>", 128) + "</ReverseQuellos>" },
        { "more than 256 attributes", withRootAttributes (manyAttributes) },
        { "attribute values beyond the character limit",
          withRootAttributes ("presetName=\"" + longValue + "\"") },
        { "repeated attribute on the root", withRootAttributes ("size=\"1.0\" size=\"nan\"") },
        { "repeated value on a parameter child",
          header + "<ReverseQuellos><PARAM id=\"input gain\" value=\"3\" value=\"5\"/></ReverseQuellos>" },
        { "binary property with a huge stated size",
          withRootAttributes ("base64:presetName=\"2000000000.AAAA\"") },
        { "binary property with a negative stated size", withRootAttributes ("base64:x=\"-1.A\"") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectIgnored (blockAround (c.text));
    }
}

TEST_F (IgnoredBlockTest, RootTagMatchingOnlyThroughNonAsciiCaseFoldingIsRefused)
{
    // U+017F LATIN SMALL LETTER LONG S upper-cases to 'S'.
    expectIgnored (blockAround (header + "<Rever\xc5\xbf"
                                         "eQuellos presetName=\"x\"/>"));
}

TEST (HostileState, StatesWithinTheLimitsStillRestore)
{
    EqAudioProcessor processor;
    std::string attributes;

    for (int i = 0; i < 200; ++i)
        attributes += "a" + std::to_string (i) + "=\"" + std::to_string (i) + "\" ";

    restore (processor,
             blockAround (header + "<ReverseQuellos " + attributes + ">" + nested (10).substr (16)));
    EXPECT_EQ (processor.apvts.state.getProperty ("a199").toString(), "199");
    EXPECT_EQ (processor.apvts.state.getChildWithName ("a").isValid(), true);
}

TEST (HostileState, ParameterValuesAlwaysLandInsideTheRange)
{
    const struct
    {
        const char* stored;
        float expected; // "input gain": -12 to 12 dB, default 0
    } cases[] = { { "NaN", 0.0f },   { "-nan", 0.0f },     { "inf", 12.0f }, { "-inf", -12.0f },
                  { "1e39", 12.0f }, { "-1e300", -12.0f }, { "abc", 0.0f },  { "", 0.0f },
                  { "7.3", 7.3f },   { "12.04", 12.0f },   { "-99", -12.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        EqAudioProcessor processor;
        setParameter (processor, "input gain", 5.0f);

        restore (processor, blockAround (withParam (c.stored)));

        EXPECT_FLOAT_EQ (parameterValue (processor, "input gain"), c.expected);
        EXPECT_FLOAT_EQ (processor.apvts.getParameter ("input gain")
                             ->convertFrom0to1 (processor.apvts.getParameter ("input gain")->getValue()),
                         c.expected);

        // What the tree holds restores to the same value.
        EqAudioProcessor next;
        restore (next, save (processor));
        EXPECT_FLOAT_EQ (parameterValue (next, "input gain"), c.expected);
    }
}

TEST (HostileState, NotANumberNeverReachesTheSwitch)
{
    EqAudioProcessor processor;
    restore (processor,
             blockAround (header + "<ReverseQuellos><PARAM id=\"engaged\" value=\"nan\"/></ReverseQuellos>"));

    EXPECT_EQ (parameterValue (processor, "engaged"), 1.0f);
    EXPECT_EQ (processor.apvts.getParameter ("engaged")->getValue(), 1.0f);
}

TEST (HostileState, OnlyTheLastOfDuplicateParameterChildrenIsKept)
{
    EqAudioProcessor processor;
    restore (processor, blockAround (header + "<ReverseQuellos>"
                                              "<PARAM id=\"output gain\" value=\"nan\"/>"
                                              "<Other id=\"output gain\" value=\"5\"/>"
                                              "<PARAM id=\"output gain\" value=\"-3\"/>"
                                              "</ReverseQuellos>"));

    EXPECT_FLOAT_EQ (parameterValue (processor, "output gain"), -3.0f);

    int children = 0;

    for (const auto& child : processor.apvts.state)
        children += child.getProperty ("id").toString() == "output gain" ? 1 : 0;

    EXPECT_EQ (children, 1);
}

TEST (HostileState, DeepButAllowedNestingRestoresOnASmallStack)
{
    // A host may restore on a thread with a small stack: what the limits let through must fit in it.
    EqAudioProcessor processor;
    const auto deepest = blockAround (header + nested (15));
    const auto tooDeep = blockAround (header + nested (250));

    struct Restorer : juce::Thread
    {
        Restorer (EqAudioProcessor& p, const Bytes& a, const Bytes& b)
            : juce::Thread ("restore", restoreThreadStack)
            , processor (p)
            , first (a)
            , second (b)
        {
        }

        void run() override
        {
            restore (processor, first);
            restore (processor, second);
        }

        EqAudioProcessor& processor;
        const Bytes& first;
        const Bytes& second;
    } restorer (processor, deepest, tooDeep);

    restorer.startThread();
    ASSERT_TRUE (restorer.waitForThreadToExit (20000));
    EXPECT_TRUE (processor.apvts.state.getChildWithName ("a").isValid());
}

// The limits count a state as it will be once restored, with the parameter children and the "size" that
// a restore adds, so a state right at a limit is accepted and so is its next save; one more is refused.
TEST (HostileState, StateAtEachLimitRestoresAndSoDoesItsNextSave)
{
    const auto withChildren = [] (int count)
    { return header + "<ReverseQuellos>" + repeat ("<b/>", count) + "</ReverseQuellos>"; };

    const auto withAttributes = [] (int count)
    {
        std::string attributes;

        for (int i = 0; i < count; ++i)
            attributes += "a" + std::to_string (i) + "=\"\" ";

        return withRootAttributes (attributes);
    };

    // Each character is two bytes here and six ("&#233;") in the next save.
    const auto withNameOfLength = [] (int count)
    { return withRootAttributes ("presetName=\"" + repeat ("\xc3\xa9", count) + "\""); };

    // Root, 123 children and the four parameter children: 128 elements. The root's attributes, with
    // "size" and the parameter children's "id" and "value": 256. Names and values, with "size", "0.75"
    // and the parameter children's names and IDs: 4096 characters.
    const struct
    {
        const char* limit;
        std::string atLimit, beyond;
    } cases[] = {
        { "elements", withChildren (123), withChildren (124) },
        { "attributes", withAttributes (247), withAttributes (248) },
        { "characters", withNameOfLength (3997), withNameOfLength (3998) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.limit);
        EqAudioProcessor processor, next;
        next.apvts.state.setProperty ("marker", true, nullptr);

        restore (processor, blockAround (c.beyond));
        EXPECT_TRUE (processor.apvts.state.hasProperty ("version"))
            << "refused: still a new instance's state";

        restore (processor, blockAround (c.atLimit));
        EXPECT_FALSE (processor.apvts.state.hasProperty ("version")) << "accepted";

        restore (next, save (processor));
        EXPECT_FALSE (next.apvts.state.hasProperty ("marker")) << "next save accepted";
        EXPECT_EQ (savedText (next), savedText (processor));
    }
}
