#pragma once

#include "engine/PluginRanges.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Renders audio through the built plug-in as a host would: a fixed tempo on the play head, parameter
// values set before the first block, blocks of a fixed size, a tail of silence at the end.
namespace HostKit
{
// What a render may hold. The whole render sits in memory as one stereo float buffer, so its length is
// bounded: at most longestInputFrames plus longestTailSeconds at the highest rate, about 1 GB.
namespace RenderLimits
{
constexpr double lowestRate = PluginRanges::lowestSampleRate; // the engine's own range
constexpr double highestRate = PluginRanges::highestSampleRate;
constexpr double longestSeconds = 300.0;    // of the generated phrase
constexpr double longestTailSeconds = 30.0; // of silence after the input
constexpr int longestInputFrames = (int) (longestSeconds * highestRate);
} // namespace RenderLimits

// The caller keeps every value in range (the render tool's command line checks each): render itself
// checks only what it reads from an input file.
struct RenderOptions
{
    juce::File input;  // a sound file; when empty, the generated demo phrase is used
    juce::File output; // WAV file to write, or a link to one
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tempo = 120.0;
    double seconds = 8.0;     // length of the generated phrase
    double tailSeconds = 2.0; // silence rendered after the input
    float mix = 0.6f;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    bool engaged = true;
};

// A short musical phrase at the given tempo: a plucked minor arpeggio over a soft kick, followed by
// tailSeconds of silence.
juce::AudioBuffer<float> demoPhrase (double sampleRate, double tempo, double seconds,
                                     double tailSeconds = 0.0);

// Renders and writes the output file. Returns an error text, empty on success. The output is written to a
// temporary file beside it that replaces it only once complete: on any failure it is left as it was. A
// link as the output is followed to its file; an output that is not a regular file (a device, a pipe) is
// refused (see OutputFile.h). An input file with a sample rate or a length beyond RenderLimits is refused.
juce::String render (const RenderOptions& options);

// Processes a buffer in place through a loaded plug-in at the given tempo, in blocks.
void processThrough (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize,
                     double tempo);

// Sets a hosted parameter, found by its name, from its real value (a proportion, dB, or 0/1).
bool setParameterByName (juce::AudioPluginInstance& plugin, const juce::String& name, float realValue);
} // namespace HostKit
