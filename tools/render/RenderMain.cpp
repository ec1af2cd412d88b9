#include "tools/hostkit/Render.h"

#include <iostream>

// torvane-render: renders a sound file, or a generated demo phrase, through the built plug-in.

namespace
{
void printUsage()
{
    std::cout << "usage: torvane-render --output out.wav [--input in.wav] [--tempo 120] [--mix 0.6]\n"
                 "                      [--input-gain 0] [--output-gain 0] [--rate 48000] [--block 512]\n"
                 "                      [--seconds 8] [--tail 2] [--disengaged]\n";
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::ArgumentList args (argc, argv);
    HostKit::RenderOptions options;

    // "--option value" or "--option=value".
    auto text = [&args] (const char* option) -> juce::String
    {
        const int index = args.indexOfOption (option);

        if (index < 0)
            return {};

        if (args[index].text.contains ("="))
            return args[index].text.fromFirstOccurrenceOf ("=", false, false);

        return index + 1 < args.size() ? args[index + 1].text : juce::String();
    };

    auto number = [&args, &text] (const char* option, double fallback)
    { return args.containsOption (option) ? text (option).getDoubleValue() : fallback; };

    if (!args.containsOption ("--output") || args.containsOption ("--help"))
    {
        printUsage();
        return args.containsOption ("--help") ? 0 : 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    options.output = cwd.getChildFile (text ("--output"));

    if (args.containsOption ("--input"))
        options.input = cwd.getChildFile (text ("--input"));

    options.tempo = number ("--tempo", options.tempo);
    options.mix = (float) number ("--mix", options.mix);
    options.inputGainDb = (float) number ("--input-gain", options.inputGainDb);
    options.outputGainDb = (float) number ("--output-gain", options.outputGainDb);
    options.sampleRate = number ("--rate", options.sampleRate);
    options.blockSize = (int) number ("--block", options.blockSize);
    options.seconds = number ("--seconds", options.seconds);
    options.tailSeconds = number ("--tail", options.tailSeconds);
    options.engaged = !args.containsOption ("--disengaged");

    if (const auto error = HostKit::render (options); error.isNotEmpty())
    {
        std::cerr << "torvane-render: " << error << "\n";
        return 1;
    }

    std::cout << "rendered " << options.output.getFullPathName() << "\n";
    return 0;
}
