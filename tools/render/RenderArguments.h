#pragma once

#include "tools/hostkit/Render.h"

#include <string>
#include <vector>

// The render tool's command line, checked in full before anything is loaded or written: every value is a
// number in its option's range, every option is known and given once, and the files named can be used.
namespace RenderArguments
{
struct Parsed
{
    enum class Outcome
    {
        render,
        help,
        refused
    };

    Outcome outcome = Outcome::refused;
    HostKit::RenderOptions options;
    std::string refusal;    // one line that names the option, the value and what the option accepts
    bool showUsage = false; // the refusal is about the shape of the command line, so the usage follows it
};

// Reads the arguments that follow the program's name; relative paths are taken from the working folder.
Parsed parse (const std::vector<std::string>& arguments, const juce::File& workingFolder);

// Every option with what it accepts and its default.
std::string usage();
} // namespace RenderArguments
