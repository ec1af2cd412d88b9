#include "tools/hostkit/Render.h"

#include "tools/hostkit/OutputFile.h"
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

int framesOf (double seconds, double sampleRate)
{
    return (int) (seconds * sampleRate);
}

// Reads a whole sound file into a stereo buffer that has the tail's room after it, and takes the file's
// sample rate; a mono file fills both channels. A rate or a length beyond the limits is refused unread.
juce::String readSoundFile (const juce::File& file, double tailSeconds, juce::AudioBuffer<float>& audio,
                            double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    const auto name = file.getFullPathName();

    if (reader == nullptr)
        return "cannot read " + name + " as a WAV or AIFF file";

    using namespace RenderLimits;

    // Written so that a rate that is not a number (an AIFF file stores it as a float) is refused too.
    if (!(reader->sampleRate >= lowestRate && reader->sampleRate <= highestRate))
        return name + ": sample rate " + juce::String (reader->sampleRate) +
               " Hz; accepted: " + juce::String ((int) lowestRate) + " to " +
               juce::String ((int) highestRate) + " Hz";

    if (reader->lengthInSamples < 0 || reader->lengthInSamples > longestInputFrames)
        return name + ": " + juce::String (reader->lengthInSamples) + " frames; accepted: up to " +
               juce::String (longestInputFrames) + " frames (" + juce::String ((int) longestSeconds) +
               " s at " + juce::String ((int) highestRate) + " Hz)";

    sampleRate = reader->sampleRate;
    const auto length = (int) reader->lengthInSamples;
    audio.setSize (2, length + framesOf (tailSeconds, sampleRate));
    audio.clear();

    if (!reader->read (&audio, 0, length, 0, true, true))
        return "cannot read " + name;

    return {};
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

// Writes a 24-bit stereo WAV file to a temporary file beside the file the output leads to, which replaces
// that file only once it is complete and flushed: on any failure it is left as it was and the temporary
// deleted. A link is followed and stays a link; what is not a regular file is never replaced. A file
// replaced keeps its permission bits.
juce::String writeStereoWav (const juce::AudioBuffer<float>& audio, double sampleRate,
                             const juce::File& output)
{
    const auto failure = "cannot write " + output.getFullPathName();
    const auto found = findOutputFile (output);

    if (found.verdict != OutputFile::Verdict::writable)
        return failure +
               ": it is not a regular file, a new file in a folder that exists, or a link to a file";

    const auto& target = found.file;
    juce::TemporaryFile temporary (target);
    {
        auto file = temporary.getFile().createOutputStream();

        if (file == nullptr)
            return failure;

        if (target.existsAsFile() && !copyPermissionBits (target, temporary.getFile()))
            return failure + ": cannot give the new file the permissions of the one it replaces";

        auto* const fileStream = file.get(); // read for its status once the writer owns it
        std::unique_ptr<juce::OutputStream> stream (std::move (file));
        auto writer = createStereoWavWriter (stream, sampleRate);
        const bool written = writer != nullptr &&
                             writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) &&
                             writer->flush();

        // The stream buffers: a full disk may show only once the last of it is written out.
        fileStream->flush();

        if (const auto status = fileStream->getStatus(); status.failed())
            return failure + ": " + status.getErrorMessage();

        if (!written)
            return failure;
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        return failure;

    return {};
}
} // namespace

juce::AudioBuffer<float> demoPhrase (double sampleRate, double tempo, double seconds, double tailSeconds)
{
    const int length = framesOf (seconds, sampleRate);
    juce::AudioBuffer<float> audio (2, length + framesOf (tailSeconds, sampleRate));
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
    juce::AudioBuffer<float> audio;
    double sampleRate = options.sampleRate;

    if (options.input == juce::File())
    {
        audio = demoPhrase (sampleRate, options.tempo, options.seconds, options.tailSeconds);
    }
    else if (auto error = readSoundFile (options.input, options.tailSeconds, audio, sampleRate);
             error.isNotEmpty())
    {
        return error;
    }

    juce::String error;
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

    return writeStereoWav (audio, sampleRate, options.output);
}
} // namespace HostKit
