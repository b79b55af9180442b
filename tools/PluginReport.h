#pragma once

#include "ControllerProgramLists.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class HostedPlugin;

// What a host reads about a loaded plug-in (identity, buses, MIDI, parameters; or its controller's
// program lists) as ordered "key: value" lines, and the check of expected values against them.
// Message thread.
class PluginReport
{
public:
    struct Line
    {
        juce::String key;
        juce::String value;
    };

    explicit PluginReport (HostedPlugin& plugin);
    explicit PluginReport (const std::vector<ControllerProgramLists::ProgramList>& programLists);

    const std::vector<Line>& getLines() const noexcept { return lines; }
    void print() const;

    // Each expectation is "key=value". Prints one line per expectation and returns the number
    // that failed; throws UsageError for an expectation that is not of that form.
    int checkExpectations (const juce::StringArray& expectations) const;

private:
    void add (const juce::String& key, const juce::String& value);
    void addIdentity (HostedPlugin& plugin);
    void addBuses (juce::AudioPluginInstance& instance);
    void addParameters (HostedPlugin& plugin);
    void addProgramLists (const std::vector<ControllerProgramLists::ProgramList>& programLists);
    const Line* find (const juce::String& key) const;
    static bool valuesMatch (const juce::String& key, const juce::String& actual, const juce::String& expected);

    std::vector<Line> lines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginReport)
};
