#include "tools/hostkit/Render.h"

#include "tools/hostkit/PluginHost.h"

#include <cmath>

namespace HostKit
{
namespace
{
class TempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit TempoPlayHead (double bpmToReport)
        : bpm (bpmToReport)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        return info;
    }

private:
    double bpm;
};

juce::AudioBuffer<float> readSoundFile (const juce::File& file, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName();
        return {};
    }

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return audio;
}
} // namespace

juce::AudioBuffer<float> demoPhrase (double sampleRate, double tempo, double seconds)
{
    const int length = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();

    const double eighth = 60.0 / tempo / 2.0;
    const double notes[] = { 220.0, 261.63, 329.63, 392.0, 440.0, 392.0, 329.63, 261.63 };

    for (int step = 0; step * eighth < seconds; ++step)
    {
        const int start = (int) (step * eighth * sampleRate);
        const double frequency = notes[step % 8] * (step / 16 % 2 == 0 ? 1.0 : 0.8909);
        const float pan = step % 2 == 0 ? 0.35f : 0.65f;

        for (int i = 0; start + i < length && i < (int) (sampleRate * 0.6); ++i)
        {
            const double t = i / sampleRate;
            const double pluck = std::exp (-t * 7.0) *
                                 (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t) +
                                  0.3 * std::sin (4.0 * juce::MathConstants<double>::pi * frequency * t));
            audio.addSample (0, start + i, (float) (0.22 * pluck) * (1.0f - pan));
            audio.addSample (1, start + i, (float) (0.22 * pluck) * pan);
        }

        if (step % 2 == 0)
        {
            for (int i = 0; start + i < length && i < (int) (sampleRate * 0.3); ++i)
            {
                const double t = i / sampleRate;
                const double kick =
                    std::exp (-t * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi *
                                                     (50.0 * t + 60.0 * (1.0 - std::exp (-t * 40.0)) / 40.0));
                audio.addSample (0, start + i, (float) (0.35 * kick));
                audio.addSample (1, start + i, (float) (0.35 * kick));
            }
        }
    }

    return audio;
}

// A 24-bit stereo WAV writer that takes the stream over, or nullptr with the stream left to the caller.
std::unique_ptr<juce::AudioFormatWriter> createStereoWavWriter (std::unique_ptr<juce::OutputStream>& stream,
                                                                double sampleRate)
{
    juce::WavAudioFormat wav;

#if JUCE_MAJOR_VERSION >= 8
    // JUCE 8 describes the file in one options object and deprecates the call with separate arguments.
    return wav.createWriterFor (stream, juce::AudioFormatWriterOptions{}
                                            .withSampleRate (sampleRate)
                                            .withNumChannels (2)
                                            .withBitsPerSample (24));
#else
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

    if (writer != nullptr)
        stream.release(); // the writer owns the stream now

    return writer;
#endif
}

bool setParameterByName (juce::AudioPluginInstance& plugin, const juce::String& name, float realValue)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter->getName (100) == name)
        {
            parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (realValue, 4)));
            return true;
        }
    }

    return false;
}

void processThrough (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize,
                     double tempo)
{
    TempoPlayHead playHead (tempo);
    plugin.setPlayHead (&playHead);
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        length);
        plugin.processBlock (block, midi);
    }

    plugin.setPlayHead (nullptr);
}

juce::String render (const RenderOptions& options)
{
    double sampleRate = options.sampleRate;
    juce::String error;
    auto input = options.input == juce::File() ? demoPhrase (sampleRate, options.tempo, options.seconds)
                                               : readSoundFile (options.input, sampleRate, error);

    if (error.isNotEmpty())
        return error;

    const int tail = (int) (options.tailSeconds * sampleRate);
    juce::AudioBuffer<float> audio (2, input.getNumSamples() + tail);
    audio.clear();

    for (int ch = 0; ch < 2; ++ch)
        audio.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), 0, input.getNumSamples());

    auto plugin = load (builtBundle(), sampleRate, options.blockSize, error);

    if (plugin == nullptr)
        return error;

    setParameterByName (*plugin, "Reverse", options.mix);
    setParameterByName (*plugin, "Input Level", options.inputGainDb);
    setParameterByName (*plugin, "Output Level", options.outputGainDb);
    setParameterByName (*plugin, "Engage", options.engaged ? 1.0f : 0.0f);

    plugin->prepareToPlay (sampleRate, options.blockSize);
    processThrough (*plugin, audio, options.blockSize, options.tempo);
    plugin->releaseResources();

    options.output.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (options.output.createOutputStream());

    if (stream == nullptr)
        return "cannot write " + options.output.getFullPathName();

    auto writer = createStereoWavWriter (stream, sampleRate);

    if (writer == nullptr)
        return "cannot write WAV to " + options.output.getFullPathName();

    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return {};
}
} // namespace HostKit
