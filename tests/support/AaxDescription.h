#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What the framework's AAX wrapper tells an AAX host about the plug-in, reproduced here because the AAX
// SDK cannot be built on this platform: the wrapper makes one temporary processor, reads its identity and
// tries every pair of mono and stereo main buses, then deletes the processor again.
namespace AaxDescription
{
struct StemPair
{
    int inputChannels;
    int outputChannels;
};

struct Effect
{
    juce::String manufacturerName;
    juce::String packageDescription;
    juce::String packageName;
    juce::String effectName;
    juce::String manufacturerId; // four-character code
    juce::String productId;      // four-character code
    juce::String identifier;
    int packageVersion = 0;
    int category = -1;
    bool hostBypassAllowed = false;
    bool audioSuiteAllowed = false;
    bool multiMonoAllowed = false;
    bool hasEditor = false;
    bool acceptsMidi = true;
    bool producesMidi = true;
    std::vector<StemPair> configurations; // one per accepted main-bus pair
};

juce::String fourCharCode (int code);

// Builds the description through createPluginFilter, as the wrapper does, and deletes the instance.
Effect describe();
} // namespace AaxDescription
