/*
 * Each test builds a block either from a processor's own save or with blockAround around
 * hand-written text, restores it through setStateInformation, and checks the parameters, the
 * tree's properties and uiScale. newInstanceText fixes the exact text a fresh processor writes,
 * while withSize builds a minimal document that differs only in its size attribute. Between them
 * the tests cover the block header, replacement of the destination's contents, the snapping of a
 * stored size to a scale step, root tags differing in case, defaults for missing parameters and a
 * stored length beyond the data.
 */
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The block the host keeps in its project: its exact form, and what restoring it brings back.

using namespace StateTestSupport;

namespace
{
// PARAM children appear sorted by id, with every value at its default and no size attribute.
const std::string newInstanceText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ReverseQuellos presetName=\"Default\" version=\"1.0.0\">"
    "<PARAM id=\"engaged\" value=\"1.0\"/><PARAM id=\"input gain\" value=\"0.0\"/>"
    "<PARAM id=\"output gain\" value=\"0.0\"/><PARAM id=\"reverse mix\" value=\"0.0\"/></ReverseQuellos>";

// A document with no parameter children, so only the size attribute varies between cases.
std::string withSize (const std::string& size)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ReverseQuellos presetName=\"Default\" "
           "version=\"1.0.0\" size=\"" +
           size + "\"/>";
}
} // namespace

TEST (StateBlock, NewInstanceSavesTheFrameworksXmlInBinaryForm)
{
    EqAudioProcessor processor;
    const auto block = save (processor);

    ASSERT_GT (block.size(), 9u);
    EXPECT_EQ (block[0], 0x56);
    EXPECT_EQ (block[1], 0x43);
    EXPECT_EQ (block[2], 0x32);
    EXPECT_EQ (block[3], 0x21);
    // The stored length leaves out the 8 header bytes and the trailing zero: text of n bytes gives
    // a block of n + 9.
    EXPECT_EQ (readLittleEndian (block, 4), block.size() - 9);
    EXPECT_EQ (block.back(), 0);
    EXPECT_EQ (textOf (block), newInstanceText); // one line, standard declaration, no "size"
}

TEST (StateBlock, SaveReplacesWhatTheDestinationHeld)
{
    EqAudioProcessor processor;
    // Starts with 4096 zero bytes; a size of exactly text + 9 afterwards shows the save replaced
    // them rather than appending.
    juce::MemoryBlock destination (4096, true);
    processor.getStateInformation (destination);

    EXPECT_EQ (destination.getSize(), newInstanceText.size() + 9);
}

TEST (StateBlock, RestoringANewInstancesBlockAddsSizeForTheNextSave)
{
    EqAudioProcessor saved, restored;
    // Set away from the default so that the 0.75 below must come from the restore.
    restored.uiScale = 1.0;

    restore (restored, save (saved));

    EXPECT_EQ (restored.uiScale.load(), 0.75);
    EXPECT_EQ (restored.apvts.state.getProperty ("size"), juce::var (0.75));
    EXPECT_NE (savedText (restored).find ("size=\"0.75\""), std::string::npos);
}

TEST (StateBlock, RoundTripKeepsEveryParameterAndProperty)
{
    EqAudioProcessor source;
    setParameter (source, "reverse mix", 0.437f);
    setParameter (source, "input gain", -7.3f);
    setParameter (source, "output gain", 15.8f);
    setParameter (source, "engaged", 0.0f);
    source.apvts.state.setProperty ("presetName",
                                    juce::String::fromUTF8 ("Night <Drive> & \"Echo\" \xc3\xa9"), nullptr);
    source.apvts.state.setProperty ("size", 0.5, nullptr);
    const auto block = save (source);

    EqAudioProcessor target;
    restore (target, block);

    for (auto* id : { "reverse mix", "input gain", "output gain", "engaged" })
        EXPECT_EQ (parameterValue (target, id), parameterValue (source, id)) << id;

    EXPECT_FLOAT_EQ (parameterValue (target, "input gain"), -7.3f);
    EXPECT_EQ (target.apvts.state.getProperty ("presetName").toString(),
               juce::String::fromUTF8 ("Night <Drive> & \"Echo\" \xc3\xa9"));
    EXPECT_EQ (target.apvts.state.getProperty ("version").toString(), "1.0.0");
    EXPECT_EQ (target.uiScale.load(), 0.5);
    EXPECT_EQ (save (target), block);
    // The tracked preset name follows the restored tree.
    EXPECT_EQ (target.presetManager->getCurrentPreset(), target.apvts.state.getProperty ("presetName"));
}

TEST (StateBlock, StoredSizeSnapsTheScaleAndStaysAsStored)
{
    const struct
    {
        const char* stored;
        double scale;
    } cases[] = { { "0.875", 0.75 }, { "0.8751", 1.0 }, { "0.625", 0.5 }, { "0.7", 0.75 }, { "2", 1.0 },
                  { "-1", 0.5 },     { "abc", 0.5 },    { "NaN", 0.5 },   { "inf", 1.0 },  { "1e999", 1.0 },
                  { "", 0.5 },       { "1.0", 1.0 },    { "0.75", 0.75 }, { "0.5", 0.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        EqAudioProcessor processor;
        restore (processor, blockAround (withSize (c.stored)));

        EXPECT_EQ (processor.uiScale.load(), c.scale);
        EXPECT_EQ (processor.apvts.state.getProperty ("size").toString(), c.stored);
    }
}

TEST (StateBlock, RootTagDifferingOnlyInCaseIsAcceptedAndKept)
{
    EqAudioProcessor processor;
    restore (processor,
             blockAround (std::string ("<rEVERSEqUELLOS presetName=\"Cased\"><PARAM id=\"input gain\" "
                                       "value=\"3.5\"/></rEVERSEqUELLOS>")));

    EXPECT_EQ (processor.apvts.state.getType().toString(), "rEVERSEqUELLOS");
    EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), "Cased");
    EXPECT_FLOAT_EQ (parameterValue (processor, "input gain"), 3.5f);
    // 17 is the length of the closing tag, so the saved text ends with the tag exactly as
    // restored.
    EXPECT_EQ (savedText (processor).rfind ("</rEVERSEqUELLOS>"), savedText (processor).size() - 17);

    // The next restore compares against the kept tag, again without regard to case.
    restore (processor, blockAround (newInstanceText));
    EXPECT_EQ (processor.apvts.state.getType().toString(), "ReverseQuellos");
}

TEST (StateBlock, MissingParameterChildrenComeBackAtTheirDefaults)
{
    EqAudioProcessor processor;
    setParameter (processor, "output gain", 9.0f);
    setParameter (processor, "engaged", 0.0f);

    restore (processor, blockAround (std::string ("<ReverseQuellos><PARAM id=\"reverse mix\" value=\"0.25\"/>"
                                                  "</ReverseQuellos>")));

    EXPECT_FLOAT_EQ (parameterValue (processor, "reverse mix"), 0.25f);
    EXPECT_EQ (parameterValue (processor, "output gain"), 0.0f);
    EXPECT_EQ (parameterValue (processor, "engaged"), 1.0f);
    // The block carried one PARAM child, yet the tree holds all four parameters afterwards.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), 4);
    EXPECT_FALSE (processor.apvts.state.hasProperty ("presetName"));
}

TEST (StateBlock, StoredLengthLongerThanTheDataUsesTheTextThatIsThere)
{
    EqAudioProcessor processor;
    // The stored length far exceeds the bytes present, yet the size still reaches uiScale.
    restore (processor, blockAround (withSize ("1.0"), 1 << 30));

    EXPECT_EQ (processor.uiScale.load(), 1.0);
}
