#include "tools/render/RenderArguments.h"

#include <iostream>

// torvane-render: renders a sound file, or a generated demo phrase, through the built plug-in.
// Exit codes: 0 rendered, 2 arguments refused (nothing loaded or written), 1 the render failed (nothing
// written, an existing output file kept as it was).

int main (int argc, char** argv)
{
    const auto parsed =
        RenderArguments::parse ({ argv + 1, argv + argc }, juce::File::getCurrentWorkingDirectory());

    switch (parsed.outcome)
    {
    case RenderArguments::Parsed::Outcome::help:
        std::cout << RenderArguments::usage();
        return 0;

    case RenderArguments::Parsed::Outcome::refused:
        std::cerr << "torvane-render: " << parsed.refusal << "\n";

        if (parsed.showUsage)
            std::cerr << "\n" << RenderArguments::usage();

        return 2;

    case RenderArguments::Parsed::Outcome::render:
        break;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    if (const auto error = HostKit::render (parsed.options); error.isNotEmpty())
    {
        std::cerr << "torvane-render: " << error << "\n";
        return 1;
    }

    std::cout << "rendered " << parsed.options.output.getFullPathName() << "\n";
    return 0;
}
