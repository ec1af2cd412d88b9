/*
 * Turns the render tool's command-line arguments into a Parsed result, either options ready to
 * render or one refusal line. parse first looks for a help flag anywhere, then hands the arguments
 * to Reader. Reader walks them in order and stops at the first refusal. Numeric options are found
 * in the numberOptions table, range-checked and stored straight into RenderOptions. File options
 * are kept as text until every argument has been read, and only then resolved against the working
 * folder. usage builds its text from the same table, so the ranges and defaults it lists are the
 * ones enforced.
 */
#include "tools/render/RenderArguments.h"

#include "engine/FloatCompare.h"
#include "tools/hostkit/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <variant>

namespace RenderArguments
{
namespace
{
using Options = HostKit::RenderOptions;
using Field = std::variant<double Options::*, float Options::*, int Options::*>;

// One row per numeric option; the same row drives lookup by name, reading, range checking, the
// refusal's "accepted" text and the usage line.
struct NumberOption
{
    const char* name;
    const char* placeholder;
    const char* meaning;
    // Both bounds are inclusive, except that aboveLowest makes the lower bound exclusive.
    double lowest;
    double highest;
    bool aboveLowest; // the lowest value itself is refused
    bool wholeOnly;
    const char* unit;
    // Pointer to the RenderOptions member the value goes into; the variant lets double, float and
    // int members share one table.
    Field field;
};

using namespace HostKit::RenderLimits;
using namespace PluginRanges;

// Mix and gains take the plug-in's own parameter ranges, so no value is clamped without a word. The
// tempo has a ceiling because the demo phrase's note loop grows with it; the plug-in itself holds 20 to
// 400 BPM and takes any tempo above 0.
const NumberOption numberOptions[] = {
    { "--tempo", "BPM", "the host's tempo", 0.0, 1000.0, true, false, "BPM", &Options::tempo },
    { "--mix", "N", "the Reverse knob", reverseMix.lowest, reverseMix.highest, false, false, "",
      &Options::mix },
    { "--input-gain", "DB", "Input Level", inputGainDb.lowest, inputGainDb.highest, false, false, "dB",
      &Options::inputGainDb },
    { "--output-gain", "DB", "Output Level", outputGainDb.lowest, outputGainDb.highest, false, false, "dB",
      &Options::outputGainDb },
    { "--rate", "HZ", "sample rate of the demo phrase", lowestRate, highestRate, false, true, "Hz",
      &Options::sampleRate },
    { "--block", "N", "block size", 1.0, 16384.0, false, true, "samples", &Options::blockSize },
    { "--seconds", "S", "length of the demo phrase", 0.0, longestSeconds, false, false, "s",
      &Options::seconds },
    { "--tail", "S", "silence rendered after the input", 0.0, longestTailSeconds, false, false, "s",
      &Options::tailSeconds },
};

// Compared against the part of an argument before any '=', so "--output=x.wav" matches as well as
// "--output".
const std::string outputOption = "--output";
const std::string inputOption = "--input";
const std::string disengagedOption = "--disengaged";

std::string format (double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

const NumberOption* findNumberOption (const std::string& name)
{
    const auto found = std::find_if (std::begin (numberOptions), std::end (numberOptions),
                                     [&name] (const NumberOption& option) { return option.name == name; });
    return found == std::end (numberOptions) ? nullptr : found;
}

std::string accepted (const NumberOption& option)
{
    // For example, --block reads "whole numbers from 1 to 16384 samples" and --tempo reads "above
    // 0 up to 1000 BPM".
    std::string text = option.wholeOnly ? "whole numbers from " : option.aboveLowest ? "above " : "";
    text += format (option.lowest) + (option.aboveLowest ? " up to " : " to ") + format (option.highest);
    // An empty unit, as with --mix, leaves no trailing space.
    return *option.unit == 0 ? text : text + " " + option.unit;
}

std::string accepted (const std::string& fileOption)
{
    return fileOption == outputOption ? "a path to the WAV file to write" : "a path to a WAV or AIFF file";
}

// The whole text as a decimal number; spaces, words ("inf", "nan"), hexadecimal or anything after the
// number make it no number at all.
std::optional<double> readNumber (const std::string& text)
{
    // The character filter turns away "inf", "nan", "0x10" and any space before strtod sees them;
    // texts it lets through that strtod stops early on, such as "1e" or "+-", are caught by the
    // end check below.
    if (text.empty() || text.find_first_not_of ("0123456789+-.eE") != std::string::npos)
        return std::nullopt;

    char* end = nullptr;
    const double value = std::strtod (text.c_str(), &end);

    // For example, "1.5.2" stops strtod at the second '.', so the text is refused rather than read
    // as 1.5.
    if (end != text.c_str() + text.size())
        return std::nullopt;

    return value;
}

// Stores the value in the option's field; when the option does not accept it, says why instead.
std::string store (const NumberOption& option, const std::string& text, Options& options)
{
    const auto number = readNumber (text);

    if (!number)
        return quoted (text) + " is not a number";

    // "44100.5" is refused for --rate, while "44100.0" and "1e3" pass as whole numbers.
    if (option.wholeOnly && !FloatCompare::exactlyEqual (*number, std::floor (*number)))
        return quoted (text) + " is not a whole number";

    const bool aboveLowest = option.aboveLowest ? *number > option.lowest : *number >= option.lowest;

    // strtod returns infinity for a text like "1e999", which isfinite catches here; otherwise
    // --tempo=0 fails aboveLowest, while --seconds=0 passes.
    if (!std::isfinite (*number) || !aboveLowest || *number > option.highest)
        return quoted (text) + " is out of range";

    // The value is cast to the field's own type, so a float field keeps only float precision.
    std::visit (
        [&options, &number] (auto member)
        {
            using Value = std::remove_reference_t<decltype (options.*member)>;
            options.*member = static_cast<Value> (*number);
        },
        option.field);
    // An empty string means the value was stored; callers test for it with empty().
    return {};
}

double defaultOf (const NumberOption& option)
{
    // Defaults come from a default-constructed RenderOptions, so usage always shows what that
    // struct initialises.
    const Options defaults;
    return std::visit ([&defaults] (auto member) { return static_cast<double> (defaults.*member); },
                       option.field);
}

bool isOptionName (const std::string& argument)
{
    // True only when the text starts with "--", so "--input-gain -6" takes "-6" as the value.
    return argument.rfind ("--", 0) == 0;
}

Parsed refused (std::string line, bool showUsage = false)
{
    Parsed parsed;
    parsed.refusal = std::move (line);
    parsed.showUsage = showUsage;
    return parsed;
}

// Reads the arguments in order, and then checks what only the whole command line shows.
class Reader
{
public:
    Reader (const std::vector<std::string>& argumentsToRead, const juce::File& folder)
        : arguments (argumentsToRead)
        , workingFolder (folder)
    {
    }

    Parsed read()
    {
        // index is a member so valueOf can advance it past a value in the next argument; the
        // loop's ++index then moves beyond that value.
        for (index = 0; index < arguments.size(); ++index)
            if (auto refusal = readOne(); refusal)
                return *refusal;

        if (auto refusal = checkTheWhole(); refusal)
            return *refusal;

        // Outcome is set to render only here; every earlier return keeps Parsed's default of
        // refused.
        parsed.outcome = Parsed::Outcome::render;
        return parsed;
    }

private:
    std::optional<Parsed> readOne()
    {
        const auto& argument = arguments[index];

        // Bare words and a lone "-" are refused here; "-x" passes this test and is then refused as
        // an unknown option.
        if (argument.size() < 2 || argument[0] != '-')
            return refused (quoted (argument) + ": unexpected argument; options start with --", true);

        // The name is everything before the first '=': "--mix=0.5" gives "--mix", while "--mix"
        // without '=' is its own name.
        const auto equals = argument.find ('=');
        const auto name = argument.substr (0, equals);
        const auto* number = findNumberOption (name);

        if (number == nullptr && name != outputOption && name != inputOption && name != disengagedOption)
            return refused (name + ": unknown option", true);

        // The name is recorded before its value is checked, so "--mix=1 --mix=2" is refused at the
        // second even though the first was valid.
        if (!given.insert (name).second)
            return refused (name + ": given more than once");

        if (name == disengagedOption)
        {
            if (equals != std::string::npos)
                return refused (name + ": takes no value, given " + quoted (argument.substr (equals + 1)));

            parsed.options.engaged = false;
            return std::nullopt;
        }

        // Worked out before the value is read, so every refusal below can say what the option
        // accepts.
        const auto what = number != nullptr ? accepted (*number) : accepted (name);
        const auto value = valueOf (argument, equals);

        // "--mix=", a trailing "--mix", and "--mix --tempo 90" all reach here with an empty value.
        if (value.empty())
            return refused (name + ": no value given; accepted: " + what, true);

        // File options keep their raw text; checkTheWhole resolves them once the whole command
        // line is known.
        if (number == nullptr)
            files[name] = value;
        else if (auto why = store (*number, value, parsed.options); !why.empty())
            return refused (name + ": " + why + "; accepted: " + what);

        return std::nullopt;
    }

    // "--name=value", or "--name value" where the next argument is not an option's name.
    std::string valueOf (const std::string& argument, std::string::size_type equals)
    {
        if (equals != std::string::npos)
            return argument.substr (equals + 1);

        // "--output out.wav" consumes "out.wav"; a value that itself starts with "--" can be given
        // only after '='.
        if (index + 1 < arguments.size() && !isOptionName (arguments[index + 1]))
            return arguments[++index];

        return {};
    }

    std::optional<Parsed> checkTheWhole()
    {
        // Checks run in a fixed order: --output present, then --input conflicts, then the input
        // file, then the output file, so the input is judged first.
        if (files.count (outputOption) == 0)
            return refused (outputOption + ": missing; required: " + accepted (outputOption), true);

        if (files.count (inputOption) != 0)
        {
            // Refused wherever --rate stood on the command line, before or after --input.
            if (given.count ("--rate") != 0)
                return refused ("--rate: not used with --input, which renders at the file's own rate");

            if (given.count ("--seconds") != 0)
                return refused ("--seconds: not used with --input, which renders the whole file");

            if (auto refusal = takeFile (inputOption, parsed.options.input); refusal)
                return refusal;
        }

        return takeFile (outputOption, parsed.options.output);
    }

    // The file an option names, from the working folder: never a folder, and one that can be there.
    std::optional<Parsed> takeFile (const std::string& option, juce::File& file)
    {
        // checkTheWhole calls this only for options it has already found in files, so operator[]
        // never adds an empty entry here.
        const auto& text = files[option];
        const auto named = option + ": " + quoted (text);
        file = workingFolder.getChildFile (text);

        if (option == outputOption)
            return takeOutput (named, file);

        // Tested before existence, so a folder gets the folder message rather than "does not
        // exist".
        if (file.isDirectory())
            return refused (named + " is a folder; accepted: " + accepted (option));

        if (!file.existsAsFile())
            return refused (named + " does not exist");

        return std::nullopt;
    }

    // The output is rendered to the file its name leads to; nothing but a regular file is ever replaced.
    static std::optional<Parsed> takeOutput (const std::string& named, juce::File& file)
    {
        using Verdict = HostKit::OutputFile::Verdict;
        const std::string regularFile = "a regular file, a new one, or a link to a regular file";
        // found.file is where a link leads; it differs from file only when the named path is a
        // link.
        const auto found = HostKit::findOutputFile (file);
        // leadsTo names the link's target, and it is used only in the folder and
        // not-a-regular-file messages.
        const auto leadsTo =
            found.file != file
                ? named + " is a link to " + quoted (found.file.getFullPathName().toStdString()) + ", which"
                : named;

        switch (found.verdict)
        {
        case Verdict::writable:
            // The caller's file becomes the link's target, so the render writes there and main
            // reports the target's path.
            file = found.file;
            return std::nullopt;

        case Verdict::brokenLink:
            return refused (named + " is a link that leads to no file; accepted: " + regularFile);

        case Verdict::folder:
            return refused (leadsTo + " is a folder; accepted: " + accepted (outputOption));

        case Verdict::notARegularFile:
            return refused (leadsTo + " is not a regular file; accepted: " + regularFile);

        case Verdict::inMissingFolder:
            // Falls through to the return below, which also covers any verdict not listed in this
            // switch.
            break;
        }

        return refused (named + " is in a folder that does not exist");
    }

    // Held by reference, so the Reader must not outlive the vector; parse builds it as a temporary
    // for one read.
    const std::vector<std::string>& arguments;
    const juce::File workingFolder;
    std::size_t index = 0;
    Parsed parsed;
    std::set<std::string> given;
    std::map<std::string, std::string> files; // the file options' texts, by option name
};
} // namespace

Parsed parse (const std::vector<std::string>& arguments, const juce::File& workingFolder)
{
    // Checked before anything else, so "--help --bogus" prints help; so does "--output -h",
    // because parse catches "-h" before valueOf could take it as a value.
    if (std::any_of (arguments.begin(), arguments.end(),
                     [] (const std::string& argument) { return argument == "--help" || argument == "-h"; }))
    {
        Parsed parsed;
        parsed.outcome = Parsed::Outcome::help;
        return parsed;
    }

    return Reader (arguments, workingFolder).read();
}

std::string usage()
{
    std::ostringstream text;
    // Pads the option column to 20 characters; a longer option pushes its meaning to the right
    // instead of wrapping.
    const auto line = [&text] (const std::string& option, const std::string& meaning)
    { text << "  " << std::left << std::setw (20) << option << meaning << "\n"; };

    text << "usage: torvane-render --output FILE [--input FILE] [options]\n\n"
            "Renders a WAV or AIFF file, or else a generated demo phrase, through the built plug-in and\n"
            "writes a 24-bit stereo WAV file. Options take \"--option value\" or \"--option=value\".\n\n";
    // Continuation lines pass an empty option so their text lines up under the first line's
    // meaning.
    line (outputOption + " FILE", "the WAV file to write; a file already there is replaced only once the");
    line ("", "render is complete, keeping its permissions, and kept as it was when the");
    line ("", "render fails. A link is followed to the file it points to, which is");
    line ("", "replaced while the link stays; a link to nothing, a device, a pipe or a");
    line ("", "socket is refused");
    line (inputOption + " FILE", "a WAV or AIFF file at " + format (lowestRate) + " to " +
                                     format (highestRate) + " Hz, up to " +
                                     std::to_string (longestInputFrames) + " frames");
    line ("", "(" + format (longestSeconds) + " s at " + format (highestRate) +
                  " Hz), rendered at its own rate and length; without it, the");
    line ("", "demo phrase is rendered");

    // One line per table row, in table order, each with its range and its default.
    for (const auto& option : numberOptions)
        line (std::string (option.name) + " " + option.placeholder, std::string (option.meaning) + ": " +
                                                                        accepted (option) + " (default " +
                                                                        format (defaultOf (option)) + ")");

    line (disengagedOption, "render with the plug-in's Engage switch off");
    line ("--help", "print this and exit");
    return text.str();
}
} // namespace RenderArguments
