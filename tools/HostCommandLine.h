#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

// The arguments of one host command: positional arguments and --options, checked against the
// options that command knows. Every accessor throws UsageError with a message that names the
// option, so a command never has to validate text itself. Main thread.
class HostCommandLine
{
public:
    struct OptionSpec
    {
        const char* name; // without the leading dashes
        bool takesValue;
    };

    HostCommandLine (const juce::StringArray& arguments, const std::vector<OptionSpec>& knownOptions);

    const juce::StringArray& getPositionals() const noexcept { return positionals; }
    juce::String getPositional (int index, const char* what) const;
    void expectPositionalCount (int minimum, int maximum) const;

    bool hasFlag (const char* name) const;
    std::optional<juce::String> getText (const char* name) const;
    juce::String getRequiredText (const char* name) const;
    juce::StringArray getAll (const char* name) const;

    std::optional<double> getNumber (const char* name, double minimum, double maximum) const;
    std::optional<int> getInteger (const char* name, int minimum, int maximum) const;
    std::vector<double> getAllNumbers (const char* name, double minimum, double maximum) const;

    static double parseNumber (const juce::String& text, const juce::String& what, double minimum, double maximum);
    static int parseInteger (const juce::String& text, const juce::String& what, int minimum, int maximum);

private:
    juce::StringArray positionals;
    std::map<juce::String, juce::StringArray> options;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostCommandLine)
};
