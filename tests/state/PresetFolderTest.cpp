#include "tests/state/StateTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

// The preset folder that every instance makes sure of, and the current preset name it tracks.

using namespace StateTestSupport;

namespace
{
// Each test works in a scratch folder of its own, removed with everything in it afterwards.
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (scratch.isValid()) << "no scratch folder"; }

    // The maker's and the product's folder below base, as the tracker lays them out.
    static juce::File presetFolderIn (const juce::File& base)
    {
        return base.getChildFile ("Belvoria").getChildFile ("Torvane Quellos Presets");
    }

    juce::Array<juce::File> everythingIn (const juce::File& folder) const
    {
        return folder.findChildFiles (juce::File::findFilesAndDirectories, true);
    }

    EqAudioProcessor processor;
    const TestSupport::ScratchFolder scratch;
    const juce::File root = scratch.get();
};
} // namespace

TEST_F (PresetFolderTest, DefaultFolderIsTheMakersFolderInTheCommonDocuments)
{
    const auto expected =
        presetFolderIn (juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory));
    EXPECT_EQ (Service::PresetManager::defaultDirectory, expected);
    EXPECT_EQ (Service::PresetManager::presetNameProperty, "presetName");

    // The processor made it on construction, where the machine lets it.
    const auto common = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);

    if (!common.hasWriteAccess())
        GTEST_SKIP() << "no rights to create folders in " << common.getFullPathName();

    EXPECT_TRUE (expected.isDirectory());
}

TEST_F (PresetFolderTest, MissingFolderIsCreatedWithItsParentsOnceOnly)
{
    const auto base = root.getChildFile ("Common Documents");
    const auto folder = presetFolderIn (base);

    Service::PresetManager first (processor.apvts, folder);
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_TRUE (folder.getChildFile ("kept.preset").replaceWithText ("kept"));
    const auto contents = everythingIn (base);
    const auto modified = folder.getLastModificationTime();

    Service::PresetManager second (processor.apvts, folder);
    EXPECT_EQ (everythingIn (base), contents);
    EXPECT_EQ (contents.size(), 3); // maker's folder, preset folder, the file put there
    EXPECT_EQ (folder.getLastModificationTime(), modified);
    EXPECT_EQ (folder.getChildFile ("kept.preset").loadFileAsString(), "kept");
}

TEST_F (PresetFolderTest, FileAtThePathIsLeftAlone)
{
    const auto folder = presetFolderIn (root);
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    Service::PresetManager tracker (processor.apvts, folder);

    EXPECT_TRUE (folder.existsAsFile());
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

TEST_F (PresetFolderTest, FolderThatCannotBeMadeLeavesNoTraceAndTheProcessorWorking)
{
    const auto fileAsParent = root.getChildFile ("plain file");
    ASSERT_TRUE (fileAsParent.replaceWithText ("x"));

    const juce::File uncreatable[] = {
        presetFolderIn (fileAsParent), // parent is a file
        root.getChildFile ("new parent")
            .getChildFile (juce::String::repeatedString ("n", 300)), // name too long
    };

    for (const auto& folder : uncreatable)
    {
        SCOPED_TRACE (folder.getFullPathName());
        processor.presetManager = std::make_unique<Service::PresetManager> (processor.apvts, folder);

        EXPECT_EQ (everythingIn (root).size(), 1); // the plain file, nothing else
        EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var ("Default"));

        EqAudioProcessor other;
        setParameter (processor, "output gain", -6.0f);
        restore (other, save (processor));
        EXPECT_FLOAT_EQ (parameterValue (other, "output gain"), -6.0f);
    }
}

TEST_F (PresetFolderTest, CurrentPresetReadsTheNameSetBeforeTheTrackerWasMade)
{
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var ("Default"));
}

TEST_F (PresetFolderTest, CurrentPresetFollowsARestoreAndLeavesTheOldTree)
{
    auto oldTree = processor.apvts.state;

    restore (processor, blockAround (std::string ("<ReverseQuellos presetName=\"Restored\"/>")));
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var ("Restored"));

    processor.apvts.state.setProperty ("presetName", "Renamed", nullptr);
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var ("Renamed"));

    oldTree.setProperty ("presetName", "Old tree", nullptr);
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var ("Renamed"));

    restore (processor, blockAround (std::string ("<ReverseQuellos version=\"1.0.0\"/>")));
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var());
}

TEST_F (PresetFolderTest, DestroyedTrackerLeavesNoListenerOnTheTree)
{
    // The tracker lives in storage of the test's own; once it is destroyed, a listener that only counts
    // takes its place at the same address. Were the tracker still registered on the tree, the tree's
    // next redirection would reach that stand-in.
    struct CountingListener : juce::ValueTree::Listener
    {
        void valueTreeRedirected (juce::ValueTree&) override { ++calls; }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++calls; }
        int calls = 0;
    };

    static_assert (sizeof (CountingListener) <= sizeof (Service::PresetManager), "stand-in must fit");
    alignas (Service::PresetManager) unsigned char storage[sizeof (Service::PresetManager)];

    auto* tracker = new (storage) Service::PresetManager (processor.apvts, presetFolderIn (root));
    EXPECT_EQ (static_cast<juce::ValueTree::Listener*> (tracker), static_cast<void*> (storage));
    tracker->~PresetManager();

    auto* standIn = new (storage) CountingListener();
    restore (processor, blockAround (std::string ("<ReverseQuellos presetName=\"After\"/>")));
    processor.apvts.state.setProperty ("presetName", "Again", nullptr);

    EXPECT_EQ (standIn->calls, 0);
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), juce::var ("Again"));
    standIn->~CountingListener();
}
