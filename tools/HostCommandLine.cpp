/*
 * Splits one command's arguments into positional arguments and --options, then hands out typed,
 * range-checked values from them on request. The constructor checks each option against the
 * command's OptionSpec list and keeps every value given under its name, so a repeated option keeps
 * all its values in order. The single-value accessors (getText and those built on it) refuse a
 * repeat, while getAll and getAllNumbers return every value. Each refusal throws UsageError with a
 * message that names the option or argument, and the static parsers serve commands that parse text
 * outside this class.
 */
#include "HostCommandLine.h"

#include "HostErrors.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// Linear search with an exact, case-sensitive name match; returns a pointer into specs, so it is
// valid only while that vector lives.
const HostCommandLine::OptionSpec* findSpec (const std::vector<HostCommandLine::OptionSpec>& specs, const juce::String& name)
{
    for (const auto& spec : specs)
        if (name == spec.name)
            return &spec;

    return nullptr;
}

// Turns the label of a value, such as "--seconds", into the std::string that UsageError messages
// are built from.
std::string describe (const juce::String& what) { return what.toStdString(); }
} // namespace

HostCommandLine::HostCommandLine (const juce::StringArray& arguments, const std::vector<OptionSpec>& knownOptions)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Only text starting with two dashes is an option: "-h", "file.wav" and a bare "--" all
        // stay positional, in their original order.
        if (! argument.startsWith ("--") || argument == "--")
        {
            positionals.add (argument);
            continue;
        }

        // Both "--name value" and "--name=value" are accepted, as most tools do.
        auto name = argument.substring (2);
        std::optional<juce::String> inlineValue;

        // The split is at the first '=', so "--expect a=b" gives name "expect" and value "a=b",
        // and "--x=" gives an empty value.
        if (name.containsChar ('='))
        {
            inlineValue = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
        }

        const auto* spec = findSpec (knownOptions, name);

        if (spec == nullptr)
            throw UsageError ("unknown option --" + name.toStdString());

        // For a flag an empty string is stored, so hasFlag finds the name and getText returns
        // empty text rather than nullopt.
        if (! spec->takesValue)
        {
            if (inlineValue.has_value())
                throw UsageError ("option --" + name.toStdString() + " takes no value");

            options[name].add ({});
            continue;
        }

        if (inlineValue.has_value())
        {
            options[name].add (*inlineValue);
            continue;
        }

        // The next argument is taken as the value whatever it looks like, so "--output
        // --check-dry" gives --output the value "--check-dry".
        if (i + 1 >= arguments.size())
            throw UsageError ("option --" + name.toStdString() + " needs a value");

        options[name].add (arguments[++i]);
    }
}

juce::String HostCommandLine::getPositional (int index, const char* what) const
{
    // A negative index is not checked here.
    if (index >= positionals.size())
        throw UsageError (std::string ("missing ") + what);

    return positionals[index];
}

void HostCommandLine::expectPositionalCount (int minimum, int maximum) const
{
    if (positionals.size() < minimum)
        throw UsageError ("too few arguments");

    // positionals[maximum] is the first argument past the allowed count; with maximum 1 and three
    // positionals, the second is named.
    if (positionals.size() > maximum)
        throw UsageError ("unexpected argument '" + positionals[maximum].toStdString() + "'");
}

bool HostCommandLine::hasFlag (const char* name) const
{
    // True for any known option given at least once, with or without a value.
    return options.find (name) != options.end();
}

std::optional<juce::String> HostCommandLine::getText (const char* name) const
{
    const auto it = options.find (name);

    if (it == options.end())
        return std::nullopt;

    // A single-value option given twice is refused rather than letting the last one silently win.
    if (it->second.size() > 1)
        throw UsageError (std::string ("option --") + name + " given more than once");

    return it->second[0];
}

juce::String HostCommandLine::getRequiredText (const char* name) const
{
    if (auto text = getText (name))
        return *text;

    throw UsageError (std::string ("option --") + name + " is required");
}

juce::StringArray HostCommandLine::getAll (const char* name) const
{
    const auto it = options.find (name);
    // Returns values in command-line order, or an empty array when the option was not given.
    return it == options.end() ? juce::StringArray {} : it->second;
}

std::optional<double> HostCommandLine::getNumber (const char* name, double minimum, double maximum) const
{
    // The label passed on is "--" plus the name, so messages read "--scale: ...".
    if (auto text = getText (name))
        return parseNumber (*text, juce::String ("--") + name, minimum, maximum);

    return std::nullopt;
}

std::optional<int> HostCommandLine::getInteger (const char* name, int minimum, int maximum) const
{
    if (auto text = getText (name))
        return parseInteger (*text, juce::String ("--") + name, minimum, maximum);

    return std::nullopt;
}

std::vector<double> HostCommandLine::getAllNumbers (const char* name, double minimum, double maximum) const
{
    std::vector<double> numbers;

    // The first bad value throws, so no partial list is returned.
    for (const auto& text : getAll (name))
        numbers.push_back (parseNumber (text, juce::String ("--") + name, minimum, maximum));

    return numbers;
}

// juce::String::getDoubleValue reads "12abc" as 12 and "abc" as 0; a host that renders the wrong
// thing because of a typo is worse than one that refuses, so the whole text must be a number.
double HostCommandLine::parseNumber (const juce::String& text, const juce::String& what, double minimum, double maximum)
{
    const auto trimmed = text.trim().toStdString();
    char* end = nullptr;
    errno = 0;
    // errno is cleared first so that ERANGE can only come from this strtod call.
    const auto value = std::strtod (trimmed.c_str(), &end);

    // Trailing text makes end stop short of '\0' ("12abc" stops at 'a'), and "inf" or "nan" parse
    // but fail isfinite; surrounding spaces were already trimmed away.
    if (trimmed.empty() || end == nullptr || *end != '\0' || errno == ERANGE || ! std::isfinite (value))
        throw UsageError (describe (what) + ": '" + text.toStdString() + "' is not a number");

    if (value < minimum || value > maximum)
        throw UsageError (describe (what) + ": " + text.toStdString() + " is out of range ("
                          + juce::String (minimum).toStdString() + " to " + juce::String (maximum).toStdString() + ")");

    return value;
}

int HostCommandLine::parseInteger (const juce::String& text, const juce::String& what, int minimum, int maximum)
{
    const auto trimmed = text.trim().toStdString();
    char* end = nullptr;
    errno = 0;
    // Base 10 only, so "0x10" stops at 'x' and "12.5" stops at '.', and both are refused.
    const auto value = std::strtol (trimmed.c_str(), &end, 10);

    if (trimmed.empty() || end == nullptr || *end != '\0' || errno == ERANGE)
        throw UsageError (describe (what) + ": '" + text.toStdString() + "' is not a whole number");

    // The range test is done on the long result, so the cast back to int below cannot overflow.
    if (value < minimum || value > maximum)
        throw UsageError (describe (what) + ": " + text.toStdString() + " is out of range ("
                          + std::to_string (minimum) + " to " + std::to_string (maximum) + ")");

    return static_cast<int> (value);
}
