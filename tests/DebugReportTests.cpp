/*
 * Checks the text report that a freshly built or reconfigured processor produces. One test pins
 * every line in order. The others change the preset, stream format, bus layout, stored instance
 * identifier or plugin wrapper, then pick single lines by label. Lines that depend on the machine
 * or the build are matched against whole-line regular expressions, and the rest are compared
 * exactly.
 */
#include "processor/EngineManager.h"
#include "processor/FactoryPresets.h"
#include "processor/FixedText.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// Either the exact line or, for what depends on the machine and the build, its shape.
struct ExpectedLine
{
    // The exact line, or a std::regex source when isPattern is set.
    juce::String text;
    bool isPattern = false;
};

ExpectedLine exact (const juce::String& text) { return { text, false }; }
ExpectedLine shaped (const juce::String& pattern) { return { pattern, true }; }

juce::StringArray linesOf (const juce::String& report)
{
    juce::StringArray lines;
    lines.addTokens (report, "\n", "");
    return lines;
}

void expectLines (const juce::String& report, const std::vector<ExpectedLine>& expected)
{
    const auto lines = linesOf (report);
    // A count mismatch fails without stopping the loop, which still compares the lines both sides
    // have, so the first differing line is reported too; the whole report is printed for context.
    EXPECT_EQ (lines.size(), static_cast<int> (expected.size())) << report;

    for (int i = 0; i < juce::jmin (lines.size(), static_cast<int> (expected.size())); ++i)
    {
        const auto& want = expected[static_cast<size_t> (i)];
        const auto& line = lines[i];

        // regex_match needs the entire line to match, so "OS: .+" rejects an OS line with nothing
        // after its label.
        if (want.isPattern)
            EXPECT_TRUE (std::regex_match (line.toStdString(), std::regex (want.text.toStdString()))) << "line " << i << ": " << line;
        else
            EXPECT_EQ (line, want.text) << "line " << i;
    }
}

// The line that starts with the label, without the label.
juce::String valueOf (const juce::String& report, const juce::String& label)
{
    // The first line starting with the label followed by a colon and space wins; "(missing)" tells
    // an absent line apart from one whose value is empty.
    for (const auto& line : linesOf (report))
        if (line.startsWith (label + ": "))
            return line.fromFirstOccurrenceOf (": ", false, false);

    return "(missing)";
}

juce::String instanceId (PluginProcessor& processor)
{
    // The identifier is read from the settings manager under its fixed key, independently of the
    // report.
    return processor.settingsManager.getValue (FixedText::get (FixedText::Id::instanceIdKey));
}
} // namespace

TEST (DebugReport, RightAfterConstructionReadsLineByLine)
{
    PluginProcessor processor;
    const auto report = processor.getDebugInfo();

    // Asserted non-empty so the exact Instance line below cannot pass by comparing two empty
    // values.
    ASSERT_TRUE (instanceId (processor).isNotEmpty());

    // Blank lines are expected as empty entries, because addTokens keeps the empty token between
    // two consecutive line feeds; the heading line keeps its trailing space.
    expectLines (report, {
                             exact ("Debug Info: "),
                             exact (""),
                             exact ("-- Processor --"),
                             exact ("Application: Brenvik Platterfall"),
                             exact ("Version: 2.0.2"),
                             exact ("Format: Unknown Format"),
                             shaped ("OS: .+"),
                             shaped ("DAW: .+"),
                             exact ("Channel Layout: Stereo"),
                             exact ("Sample Rate: 44100"),
                             exact ("Prepare To Play Samples Per Block: 512"),
                             exact ("Current Samples In Block: 512"),
                             exact ("Max Samples Per Block: 512"),
                             exact ("Input Channels: 2"),
                             exact ("Output Channels: 2"),
                             shaped ("Processor: .{0,12}"),
                             exact ("Architecture: 64"),
                             shaped ("RAM: [1-9][0-9]* MB"),
                             exact ("JUCE: v8.0.6"),
                             exact ("Build Type: Release"),
                             shaped ("Build Date: (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4}"),
                             shaped ("Build Time: [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"),
                             exact ("Instance: " + instanceId (processor)),
                             exact ("Product: brenvik-platterfall"),
                             exact ("StartPoint X: 0"),
                             exact ("StartPoint Y: 0"),
                             exact ("Control1 X: 33"),
                             exact ("Control1 Y: 20"),
                             exact ("Control2 X: 66"),
                             exact ("Control2 Y: 80"),
                             exact ("EndPoint X: 100"),
                             exact ("EndPoint Y: 100"),
                             exact ("Preset Name: Default Preset"),
                             exact ("Should Fade Out: Yes"),
                             exact ("-- Manager --"),
                             exact ("Is Platter Falling: Off"),
                             exact (""),
                             exact ("-- Debug Log --"),
                             exact ("No log data available."),
                         });

    // The split hides where the line feeds sit, so the raw text is checked as well: a blank line
    // after the heading, and nothing after the last log line.
    EXPECT_TRUE (report.startsWith ("Debug Info: \n\n-- Processor --\nApplication: "));
    EXPECT_TRUE (report.endsWith ("\n\n-- Debug Log --\nNo log data available."));
}

TEST (DebugReport, ShowsTheCurrentStateAndStreamFormat)
{
    PluginProcessor processor;
    // Applying a factory preset replaces the curve points, preset name and fade setting read
    // below.
    processor.applyPluginStateTree (getFactoryPresets()[2].state); // LA Stopover
    // The sample rate and the prepare-to-play size follow this call, while the current and maximum
    // block sizes below stay at 512, so those two are not taken from its block size argument.
    processor.prepareToPlay (48000.0, 256);
    // Set directly on the engine manager; the Manager section then shows On.
    processor.engineManager->isPlatterFalling = true;

    const auto report = processor.getDebugInfo();

    const std::pair<const char*, const char*> expected[] = {
        { "Sample Rate", "48000" },
        { "Prepare To Play Samples Per Block", "256" },
        { "Current Samples In Block", "512" },
        { "Max Samples Per Block", "512" },
        { "Control1 X", "5.66038" },
        { "Control1 Y", "28.2383" },
        { "Control2 X", "2.42588" },
        { "Control2 Y", "89.8964" },
        { "EndPoint X", "5.66038" },
        { "Preset Name", "LA Stopover" },
        { "Should Fade Out", "No" },
        { "Is Platter Falling", "On" },
    };

    for (const auto& [label, value] : expected)
        EXPECT_EQ (valueOf (report, label), value) << label;

    // A second preset changes the reported point, so each call builds the report from the current
    // state.
    processor.applyPluginStateTree (getFactoryPresets()[1].state); // Classic Vinyl Platterfall
    EXPECT_EQ (valueOf (processor.getDebugInfo(), "Control1 X"), "59.8383");
}

TEST (DebugReport, WithoutInputChannelsTheLayoutIsUnknown)
{
    PluginProcessor processor;

    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    // Asserted so the lines below describe a layout the processor accepted: with the input bus
    // disabled it reports 0 inputs and the unknown layout name, while outputs stay at 2.
    ASSERT_TRUE (processor.setBusesLayout (layout));

    const auto report = processor.getDebugInfo();
    EXPECT_EQ (valueOf (report, "Channel Layout"), "Unknown Channel Layout");
    EXPECT_EQ (valueOf (report, "Input Channels"), "0");
    EXPECT_EQ (valueOf (report, "Output Channels"), "2");
}

TEST (DebugReport, WithoutAnInstanceIdentifierTheLineEndsAfterItsLabel)
{
    PluginProcessor processor;
    const auto key = FixedText::get (FixedText::Id::instanceIdKey);
    // Kept so the stored identifier can be put back once the report has been taken.
    const auto saved = instanceId (processor);

    ASSERT_TRUE (processor.settingsManager.setValue (key, {}));
    const auto lines = linesOf (processor.getDebugInfo());
    // Restored before the check, so a failing expectation does not leave the empty identifier
    // behind.
    ASSERT_TRUE (processor.settingsManager.setValue (key, saved));

    // An exact line match: the label and its trailing space with nothing after them.
    EXPECT_TRUE (lines.contains ("Instance: "));
}

TEST (DebugReport, FormatLineNamesThePluginWrapper)
{
    const std::pair<juce::AudioProcessor::WrapperType, const char*> cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "VST3" },
        { juce::AudioProcessor::wrapperType_AAX, "AAX" },
        { juce::AudioProcessor::wrapperType_Undefined, "Unknown Format" },
    };

    for (const auto& [wrapper, name] : cases)
    {
        // The wrapper type applies to the next processor constructed. It is reset straight after,
        // so processors built afterwards report Unknown Format.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        PluginProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        EXPECT_EQ (valueOf (processor.getDebugInfo(), "Format"), name);
    }
}
