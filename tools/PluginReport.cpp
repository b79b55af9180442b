/*
 * Builds an ordered list of key/value lines describing a hosted plug-in or a controller's program
 * lists, prints it and checks "key=value" expectations against it. Each constructor fills the list
 * once through the add helpers, so print shows the lines in the order they were added.
 * checkExpectations looks each key up with find and compares through valuesMatch. That accepts
 * exact text, equal numbers, or a parameter id given as text that converts to the reported number.
 */
#include "PluginReport.h"

#include "HostErrors.h"
#include "HostedPlugin.h"

#include <iostream>

namespace
{
juce::String yesNo (bool value) { return value ? "true" : "false"; }

juce::String formatNumber (double value)
{
    // Six decimals, then trailing zeros and the point are dropped: 0.5 prints "0.5", 1.0 prints
    // "1" and 0.0 prints "0". Finer values are rounded to six places.
    return juce::String (value, 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

bool parsesAsNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();

    // Only digits, the point, signs and exponent letters pass, so text such as "on" is never
    // compared as a number.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;

    value = trimmed.getDoubleValue();
    return true;
}

struct NamedLayout
{
    const char* name;
    // A pointer to one of the framework's layout factory functions, called once for the input bus
    // and once for the output bus.
    juce::AudioChannelSet (*create)();
};

// The layouts a host would offer an effect; the answer shows what the plug-in accepts.
const NamedLayout candidateLayouts[] = {
    { "mono", &juce::AudioChannelSet::mono },
    { "stereo", &juce::AudioChannelSet::stereo },
    { "5.1", &juce::AudioChannelSet::create5point1 },
};
} // namespace

PluginReport::PluginReport (HostedPlugin& plugin)
{
    addIdentity (plugin);
    addBuses (plugin.getInstance());
    addParameters (plugin);
}

PluginReport::PluginReport (const std::vector<ControllerProgramLists::ProgramList>& programLists)
{
    addProgramLists (programLists);
}

void PluginReport::add (const juce::String& key, const juce::String& value)
{
    lines.push_back ({ key, value });
}

void PluginReport::addIdentity (HostedPlugin& plugin)
{
    const auto& description = plugin.getDescription();
    auto& instance = plugin.getInstance();

    add ("name", description.name);
    add ("vendor", description.manufacturerName);
    add ("version", description.version);
    add ("category", description.category);
    add ("format", description.pluginFormatName);
    add ("identifier", description.createIdentifierString());
    add ("instrument", yesNo (description.isInstrument));
    add ("accepts-midi", yesNo (instance.acceptsMidi()));
    add ("produces-midi", yesNo (instance.producesMidi()));
    add ("midi-effect", yesNo (instance.isMidiEffect()));
    add ("latency-samples", juce::String (instance.getLatencySamples()));
    add ("tail-seconds", formatNumber (instance.getTailLengthSeconds()));
}

void PluginReport::addBuses (juce::AudioPluginInstance& instance)
{
    add ("input-buses", juce::String (instance.getBusCount (true)));
    add ("output-buses", juce::String (instance.getBusCount (false)));
    add ("inputs", juce::String (instance.getTotalNumInputChannels()));
    add ("outputs", juce::String (instance.getTotalNumOutputChannels()));

    juce::StringArray supported;

    for (const auto& layout : candidateLayouts)
    {
        juce::AudioProcessor::BusesLayout buses;
        // Each candidate puts the same set on one input and one output bus and is only asked
        // about, not applied. The accepted names are joined by spaces, so a stereo-only effect
        // reports "stereo".
        buses.inputBuses.add (layout.create());
        buses.outputBuses.add (layout.create());

        if (instance.checkBusesLayoutSupported (buses))
            supported.add (layout.name);
    }

    add ("layouts", supported.joinIntoString (" "));
}

void PluginReport::addParameters (HostedPlugin& plugin)
{
    const auto parameters = plugin.getOwnParameters();
    add ("parameters", juce::String (parameters.size()));

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        // Keys are numbered from 0 in the order getOwnParameters returns, for example
        // "parameter.0.name".
        const auto prefix = "parameter." + juce::String (i) + ".";
        // When the parameter is a HostedAudioProcessorParameter its identifier is reported;
        // otherwise its index is used as the id.
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

        add (prefix + "name", parameter->getName (1024));
        add (prefix + "id", hosted != nullptr ? hosted->getParameterID() : juce::String (i));
        add (prefix + "default", formatNumber (parameter->getDefaultValue()));
        add (prefix + "value", formatNumber (parameter->getValue()));
        add (prefix + "text", parameter->getCurrentValueAsText());
        add (prefix + "steps", juce::String (parameter->getNumSteps()));
        add (prefix + "boolean", yesNo (parameter->isBoolean()));
        add (prefix + "automatable", yesNo (parameter->isAutomatable()));
    }
}

void PluginReport::addProgramLists (const std::vector<ControllerProgramLists::ProgramList>& programLists)
{
    add ("program-lists", juce::String (programLists.size()));

    for (size_t i = 0; i < programLists.size(); ++i)
    {
        const auto& list = programLists[i];
        const auto prefix = "program-list." + juce::String (i) + ".";

        add (prefix + "id", juce::String (list.id));
        add (prefix + "name", list.name);
        add (prefix + "programs", juce::String (list.programNames.size()));

        // Program keys nest under their list; for example, the first program of the second list is
        // "program-list.1.program.0".
        for (int program = 0; program < list.programNames.size(); ++program)
            add (prefix + "program." + juce::String (program), list.programNames[program]);
    }
}

void PluginReport::print() const
{
    for (const auto& line : lines)
        std::cout << line.key << ": " << line.value << "\n";
}

const PluginReport::Line* PluginReport::find (const juce::String& key) const
{
    for (const auto& line : lines)
        if (line.key == key)
            return &line;

    return nullptr;
}

// A VST3 host sees a parameter's identifier only as the number the JUCE wrapper derives from the
// text identifier, so an expected text identifier is compared through the same derivation.
bool PluginReport::valuesMatch (const juce::String& key, const juce::String& actual, const juce::String& expected)
{
    if (actual == expected)
        return true;

    // Only parameter id keys with a non-numeric expectation take this path, and its answer is
    // final, with no numeric comparison after it.
    if (key.startsWith ("parameter.") && key.endsWith (".id") && ! expected.containsOnly ("0123456789"))
        return actual == juce::String (juce::VST3ClientExtensions::convertJuceParameterId (expected, true));

    double actualNumber = 0.0, expectedNumber = 0.0;

    // Both sides must look numeric, so "0.50" matches "0.5" and "1" matches "1.0", while text
    // values match only exactly.
    if (parsesAsNumber (actual, actualNumber) && parsesAsNumber (expected, expectedNumber))
        return juce::exactlyEqual (actualNumber, expectedNumber);

    return false;
}

int PluginReport::checkExpectations (const juce::StringArray& expectations) const
{
    int failures = 0;

    for (const auto& expectation : expectations)
    {
        if (! expectation.containsChar ('='))
            throw UsageError ("--expect needs KEY=VALUE, got '" + expectation.toStdString() + "'");

        // The key is trimmed, but the value is taken as written after the first '=', so "a=b=c"
        // expects "b=c" for key "a".
        const auto key = expectation.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto expected = expectation.fromFirstOccurrenceOf ("=", false, false);
        const auto* line = find (key);

        // A missing key counts as a failure and the remaining expectations are still checked.
        if (line == nullptr)
        {
            std::cout << "FAIL " << key << ": the plug-in reports no such key\n";
            ++failures;
        }
        else if (valuesMatch (key, line->value, expected))
        {
            std::cout << "ok   " << key << " = " << line->value << "\n";
        }
        else
        {
            std::cout << "FAIL " << key << ": expected \"" << expected << "\", got \"" << line->value << "\"\n";
            ++failures;
        }
    }

    return failures;
}
