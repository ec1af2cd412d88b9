#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The built bundle as a host sees it: loading, parameters by name, the plug-in's own state inside the
// host's state block, and blocks fed with the tempo on a play head.
namespace Conformance
{
inline constexpr double hostTempo = 120.0;

// A new instance of the built bundle, prepared for the rate and block size. Null, with the host's error
// recorded as a test failure, when it cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double sampleRate, int blockSize);

// The same, not prepared.
std::unique_ptr<juce::AudioPluginInstance> loadUnprepared();

// A hosted parameter by the name the plug-in gives it; null when there is none.
juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name);

// The names of the plug-in's own parameters, in the order it publishes them.
const juce::StringArray& ownParameterNames();

// Sets a hosted parameter from its normalised value, as host automation does.
void setNormalised (juce::AudioProcessor& plugin, const juce::String& name, float normalisedValue);

// The plug-in's own state (its XML) inside the block a VST3 host keeps; null when there is none.
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostState);

// The host's block with the plug-in's own state replaced by the given XML.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState);

// What the host saves for the plug-in now.
juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin);

// The value the plug-in saved for a parameter ID ("reverse mix", ...); NaN when it is missing.
double savedValue (const juce::XmlElement& pluginState, const juce::String& parameterId);

// A play head that reports a fixed tempo and a running transport.
class TempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit TempoPlayHead (double bpmToReport = hostTempo)
        : bpm (bpmToReport)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double bpm;
};

// Feeds the audio through the plug-in in place, in blocks whose sizes cycle through blockSizes (a size
// of 0 sends an empty block), with a tempo on the play head.
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio,
                      const std::vector<int>& blockSizes, double bpm = hostTempo);
} // namespace Conformance
