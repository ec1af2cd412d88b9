/*
 * Checks the built VST3 bundle as a host finds it. Most tests go through HostKit, and the
 * LoadedBundle fixture loads a fresh instance at 48 kHz with 512-frame blocks before each of its
 * tests, ending the test when loading fails. The factory test instead opens the bundle's shared
 * library with dlopen. It calls ModuleEntry, when exported, before GetPluginFactory, and it
 * releases the factory and calls ModuleExit before dlclose.
 */
#include "tools/hostkit/PluginHost.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

// What a VST3 host sees when it loads the built bundle: the factory's classes, the plug-in's identity,
// its parameters, buses, state and a processed block.

namespace
{
// The shared library sits inside the bundle, in the platform folder for x86-64 Linux.
juce::File bundleLibrary()
{
    return HostKit::builtBundle().getChildFile ("Contents/x86_64-linux/Torvane Quellos.so");
}

class LoadedBundle : public ::testing::Test
{
protected:
    // ASSERT in SetUp ends the test before its body runs if the bundle cannot be loaded.
    void SetUp() override
    {
        juce::String error;
        plugin = HostKit::load (HostKit::builtBundle(), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// Builds a layout of one main input bus and one main output bus for checkBusesLayoutSupported.
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in,
                                              const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// The framework's VST3 class IDs: four big-endian 32-bit words, the second naming the class.
std::array<unsigned char, 16> classId (juce::uint32 classWord)
{
    const juce::uint32 words[] = { 0xABCDEF01u, classWord, 0x426c7672u /* Blvr */, 0x54716c73u /* Tqls */ };
    std::array<unsigned char, 16> bytes{};

    // Packs each word with the most significant byte first: byte b of word w goes to index 4w + b,
    // so 0x12345678 becomes 12 34 56 78.
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            bytes[(size_t) (w * 4 + b)] = (unsigned char) ((words[w] >> (24 - 8 * b)) & 0xff);

    return bytes;
}
} // namespace

// The bundle folder, its name and the library inside it must exist where HostKit::builtBundle
// points.
TEST (Bundle, IsBuiltWhereTheHostLooks)
{
    EXPECT_TRUE (HostKit::builtBundle().isDirectory());
    EXPECT_EQ (HostKit::builtBundle().getFileName(), "Torvane Quellos.vst3");
    EXPECT_TRUE (bundleLibrary().existsAsFile());
}

TEST (Bundle, DescriptionShowsTheIdentity)
{
    auto types = HostKit::describe (HostKit::builtBundle());
    // The bundle must describe exactly one plug-in type.
    ASSERT_EQ (types.size(), 1);
    const auto& type = *types[0];

    EXPECT_EQ (type.name, "Torvane Quellos");
    EXPECT_EQ (type.manufacturerName, "Belvoria");
    EXPECT_EQ (type.category, "Fx|Delay");
    EXPECT_EQ (type.version, "1.0.0");
    EXPECT_EQ (type.pluginFormatName, "VST3");
    EXPECT_FALSE (type.isInstrument);

    // JUCE 8 writes the bundle's moduleinfo.json, and its host describes a bundle that has one from that
    // file alone, without loading the plug-in: the channel counts stay unknown (0). JUCE 7 loads the
    // plug-in and counts its main buses. The loaded buses are checked in LoadedBundle.
#if JUCE_MAJOR_VERSION >= 8
    const int expectedChannels = 0;
#else
    const int expectedChannels = 2;
#endif
    EXPECT_EQ (type.numInputChannels, expectedChannels);
    EXPECT_EQ (type.numOutputChannels, expectedChannels);
}

TEST (Bundle, FactoryClassIdsFollowFromTheTwoCodes)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's
    // message, and RTLD_LOCAL keeps the library's symbols out of lookups by libraries loaded
    // later.
    void* library = dlopen (bundleLibrary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();

    using ModuleEntryFn = bool (*) (void*);
    using ModuleExitFn = bool (*)();
    using GetFactoryFn = Steinberg::IPluginFactory* (*) ();
    // ModuleEntry and ModuleExit are treated as optional, and only GetPluginFactory is required.
    auto moduleEntry = reinterpret_cast<ModuleEntryFn> (dlsym (library, "ModuleEntry"));
    auto moduleExit = reinterpret_cast<ModuleExitFn> (dlsym (library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryFn> (dlsym (library, "GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);

    if (moduleEntry != nullptr)
    {
        ASSERT_TRUE (moduleEntry (library));
    }

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    factory->getFactoryInfo (&info);
    EXPECT_STREQ (info.vendor, "Belvoria");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // Only the kUnicode bit of flags is tested, so other flags may also be set.
    EXPECT_EQ (info.flags & Steinberg::PFactoryInfo::kUnicode, Steinberg::PFactoryInfo::kUnicode);

    // Exactly two classes are expected: the audio processor and its edit controller.
    ASSERT_EQ (factory->countClasses(), 2);
    bool sawProcessor = false, sawController = false;

    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo classInfo;
        ASSERT_EQ (factory->getClassInfo (i, &classInfo), Steinberg::kResultOk);
        EXPECT_STREQ (classInfo.name, "Torvane Quellos");
        EXPECT_EQ (classInfo.cardinality, Steinberg::PClassInfo::kManyInstances);

        // The category string tells the processor from the controller, and each class must carry
        // the ID built from its own second word.
        const bool isProcessor = std::strcmp (classInfo.category, "Audio Module Class") == 0;
        const auto expected = classId (isProcessor ? 0x9182FAEBu : 0x1234ABCDu);
        EXPECT_EQ (std::memcmp (classInfo.cid, expected.data(), 16), 0) << classInfo.category;
        (isProcessor ? sawProcessor : sawController) = true;
    }

    EXPECT_TRUE (sawProcessor);
    EXPECT_TRUE (sawController);

    // The factory is released before ModuleExit, and the library is closed last.
    factory->release();

    if (moduleExit != nullptr)
        moduleExit();

    dlclose (library);
}

TEST_F (LoadedBundle, ShowsFourParametersInOrderWithDefaultTexts)
{
    EXPECT_EQ (plugin->getName(), "Torvane Quellos");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    // The plug-in reports a 600-second tail and no latency.
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 600.0);

    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 4); // the wrapper may add its bypass parameter after ours

    struct Expected
    {
        const char* name;
        const char* text;
    };
    // The first four parameters must appear in this order, with the texts they show at their
    // defaults.
    const Expected expected[] = {
        { "Reverse", "0.000" }, { "Input Level", "0.0" }, { "Output Level", "0.0" }, { "Engage", "On" }
    };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name);
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), expected[i].text) << expected[i].name;
        EXPECT_TRUE (parameters[i]->isAutomatable());
    }
}

TEST_F (LoadedBundle, DefaultBusesAndLayouts)
{
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };

    // Mono to mono, mono to stereo and stereo to stereo are accepted, while stereo to mono and 5.1
    // are refused.
    for (const auto& c :
         { Case{ Set::mono(), Set::mono(), true }, Case{ Set::mono(), Set::stereo(), true },
           Case{ Set::stereo(), Set::stereo(), true }, Case{ Set::stereo(), Set::mono(), false },
           Case{ Set::create5point1(), Set::create5point1(), false } })
    {
        EXPECT_EQ (plugin->checkBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (LoadedBundle, StateBlockRoundTrips)
{
    auto* mix = plugin->getParameters()[0];
    // Sets the first parameter to 0.42, saves the state, resets the parameter to 0 and restores
    // the state, expecting 0.42 back within 1e-6.
    mix->setValueNotifyingHost (0.42f);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 9u);

    mix->setValueNotifyingHost (0.0f);
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (mix->getValue(), 0.42f, 1.0e-6f);
}

TEST_F (LoadedBundle, ProcessesABlock)
{
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    // Feeds a 0.25-amplitude sine to both channels; the output must be finite and not all silent.
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.05f));

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    EXPECT_GT (buffer.getMagnitude (0, 512), 0.0f);
    plugin->releaseResources();
}
