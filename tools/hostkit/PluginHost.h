#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built VST3 bundle the way a host does, through JUCE's own VST3 hosting.
namespace HostKit
{
// The bundle this build produced, as an absolute path.
juce::File builtBundle();

// Every plug-in class the bundle's factory describes.
juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle);

// A new instance of the bundle's first plug-in, prepared for the given rate and block size; null with
// the host's error text when it cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error);
} // namespace HostKit
