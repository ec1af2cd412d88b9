/*
 * Checks, field by field, what AaxDescription::describe reports for an AAX host, and how 32-bit
 * codes turn into four characters.
 */
#include "tests/support/AaxDescription.h"

#include <gtest/gtest.h>

// What an AAX host is told: identity, version, category, options and the accepted stem configurations.

TEST (AaxDescription, PublishesTheIdentity)
{
    const auto effect = AaxDescription::describe();

    EXPECT_EQ (effect.manufacturerName, "Belvoria");
    EXPECT_EQ (effect.packageDescription, "Torvane Quellos");
    EXPECT_EQ (effect.packageName, "Torvane Quellos");
    EXPECT_EQ (effect.effectName, "Torvane Quellos");
    EXPECT_EQ (effect.manufacturerId, "Blvr");
    EXPECT_EQ (effect.productId, "Tqls");
    EXPECT_EQ (effect.identifier, "com.belvoria.torvanequellos");
    EXPECT_EQ (effect.packageVersion, 0x10000);
    EXPECT_EQ (effect.category, 0);
    EXPECT_TRUE (effect.hostBypassAllowed);
    EXPECT_TRUE (effect.audioSuiteAllowed);
    EXPECT_TRUE (effect.multiMonoAllowed);
    EXPECT_TRUE (effect.hasEditor);
    EXPECT_FALSE (effect.acceptsMidi);
    EXPECT_FALSE (effect.producesMidi);
}

TEST (AaxDescription, OneConfigurationPerAcceptedMainBusPair)
{
    const auto effect = AaxDescription::describe();

    // Three configurations are expected, in the order of the accepted bus pairs: mono to mono,
    // mono to stereo and stereo to stereo, with none for stereo to mono.
    ASSERT_EQ (effect.configurations.size(), 3u);
    EXPECT_EQ (effect.configurations[0].inputChannels, 1);
    EXPECT_EQ (effect.configurations[0].outputChannels, 1);
    EXPECT_EQ (effect.configurations[1].inputChannels, 1);
    EXPECT_EQ (effect.configurations[1].outputChannels, 2);
    EXPECT_EQ (effect.configurations[2].inputChannels, 2);
    EXPECT_EQ (effect.configurations[2].outputChannels, 2);
}

TEST (AaxDescription, FourCharacterCodes)
{
    // fourCharCode reads the value most significant byte first, the same order classId in the
    // bundle test uses for its words.
    EXPECT_EQ (AaxDescription::fourCharCode (0x426c7672), "Blvr");
    EXPECT_EQ (AaxDescription::fourCharCode (0x54716c73), "Tqls");
}
