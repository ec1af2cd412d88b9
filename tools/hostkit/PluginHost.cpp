/*
 * Scans a VST3 bundle through JUCE's VST3 format for the plug-in classes it describes, and creates
 * an instance of the first one; builtBundle gives the bundle path fixed by a build macro.
 */
#include "tools/hostkit/PluginHost.h"

namespace HostKit
{
juce::File builtBundle()
{
    return juce::File (TQ_VST3_BUNDLE_PATH);
}

juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error)
{
    auto types = describe (bundle);

    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    // Only the first class is loaded, even when the bundle describes several; on failure the
    // format writes its own text into error.
    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}
} // namespace HostKit
