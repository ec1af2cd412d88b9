/*
 * Wraps the host kit for the conformance tests. The built bundle is described once and every
 * instance is made from the first description. Parameters are found by display name. The plug-in's
 * XML, base64-encoded inside the IComponent child of the host's state XML, can be read or
 * replaced. processInBlocks slices a buffer in place into blocks of cycling sizes under a
 * temporary TempoPlayHead.
 */
#include "tests/conformance/support/HostedPlugin.h"

#include "tools/hostkit/PluginHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace Conformance
{
std::unique_ptr<juce::AudioPluginInstance> loadUnprepared()
{
    // The bundle is described once, as a host does when it scans; every instance is made from that
    // description.
    static const auto types = HostKit::describe (HostKit::builtBundle());

    // An empty description list fails the test and yields null, so callers check for null before
    // use.
    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << HostKit::builtBundle().getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    // Created at 48000 Hz and 512 samples; loadPrepared then prepares it again with the caller's
    // rate and size.
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double sampleRate, int blockSize)
{
    auto plugin = loadUnprepared();

    if (plugin != nullptr)
        plugin->prepareToPlay (sampleRate, blockSize);

    return plugin;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    // Matches on the name truncated to 100 characters; with duplicate names the first in parameter
    // order wins.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

const juce::StringArray& ownParameterNames()
{
    static const juce::StringArray names{ "Reverse", "Input Level", "Output Level", "Engage" };
    return names;
}

void setNormalised (juce::AudioProcessor& plugin, const juce::String& name, float normalisedValue)
{
    auto* parameter = parameterNamed (plugin, name);
    // ASSERT_NE returns only from this function, so a missing name fails the test while the caller
    // goes on.
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (normalisedValue);
}

std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (head == nullptr)
        return nullptr;

    const auto* component = head->getChildByName ("IComponent");

    if (component == nullptr)
        return nullptr;

    juce::MemoryBlock componentState;

    // A payload that is not valid base64 gives null, as does a missing root or IComponent child.
    if (!componentState.fromBase64Encoding (component->getAllSubText()))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
}

juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    // With no readable host block, a fresh VST3PluginState root is built so the result still
    // carries the plug-in state.
    if (head == nullptr)
        head = std::make_unique<juce::XmlElement> ("VST3PluginState");

    juce::MemoryBlock componentState;
    juce::AudioProcessor::copyXmlToBinary (pluginState, componentState);

    // An existing IComponent child is replaced rather than duplicated, so getChildByName in
    // pluginStateOf finds the new one.
    if (auto* old = head->getChildByName ("IComponent"))
        head->removeChildElement (old, true);

    head->createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

double savedValue (const juce::XmlElement& pluginState, const juce::String& parameterId)
{
    // Only PARAM children are searched; a missing value attribute also gives NaN, so NaN does not
    // tell the two cases apart.
    for (const auto* child : pluginState.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == parameterId)
            return child->getDoubleAttribute ("value", std::numeric_limits<double>::quiet_NaN());

    return std::numeric_limits<double>::quiet_NaN();
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TempoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setIsPlaying (true);
    return info;
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio,
                      const std::vector<int>& blockSizes, double bpm)
{
    TempoPlayHead playHead (bpm);
    plugin.setPlayHead (&playHead);
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int start = 0; start < audio.getNumSamples();)
    {
        // Sizes cycle by modulo and the last block is clipped: with {256, 100} and 600 samples the
        // blocks are 256, 100 and 244.
        const int size = blockSizes[next++ % blockSizes.size()];
        const int length = juce::jmin (size, audio.getNumSamples() - start);
        // The block refers to the caller's channels at an offset, so processing writes the output
        // straight back into audio.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        length);
        plugin.processBlock (block, midi);
        start += length;
    }

    // playHead is local and dies on return, so the plug-in's pointer to it is cleared first.
    plugin.setPlayHead (nullptr);
}
} // namespace Conformance
