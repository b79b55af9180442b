#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// Inputs the fuzz targets found harmful, kept as tests: bytes from a host's project or from a preset
// file that a user edited must leave the plug-in running with a state it can save and load again.
namespace
{
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

std::string stateWithCurveValues (const std::string& control1X, const std::string& control1Y)
{
    return "<PLUGINSTATE version=\"1\"><ParameterState version=\"1\"/><InternalState version=\"1\">"
           "<CurveTree version=\"1\" startPointX=\"1.0\" startPointY=\"2.0\" control1X=\"" +
           control1X + "\" control1Y=\"" + control1Y + "\" control2X=\"66.0\" control2Y=\"80.0\" endPointX=\"90.0\" endPointY=\"100.0\"/>"
                                                       "<FadeoutTree version=\"1\" shouldFadeOut=\"0\"/>"
                                                       "<PresetTree version=\"1\" isPresetDirty=\"1\" presetName=\"Edited\"/>"
                                                       "</InternalState></PLUGINSTATE>";
}

juce::MemoryBlock chunkOf (const std::string& xmlText)
{
    juce::MemoryBlock chunk;
    const auto length = static_cast<juce::uint32> (xmlText.size());
    chunk.append ("\x56\x43\x32\x21", 4);
    const auto lengthField = juce::ByteOrder::swapIfBigEndian (length);
    chunk.append (&lengthField, 4);
    chunk.append (xmlText.data(), xmlText.size());
    chunk.append ("", 1);
    return chunk;
}

void restore (PluginProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}

juce::MemoryBlock save (PluginProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

// Texts the framework's XML reader cannot take: lead bytes that announce more continuation bytes
// than follow (the last one right at the end of the text, where a reader that trusts the lead byte
// steps over the end), and processing instructions inside an element followed by text, on which it
// loops for ever.
const std::string unreadableXml[] = {
    "<PLUGINSTATE version=\"1\"><ParameterState version=\"1\"/><InternalState \xff",
    "<PLUGINSTATE version=\"1\"><?x\xf0?><ParameterState version=\"1\"/><InternalState version=\"1\"/></PLUGINSTATE>\xf7",
    "<PLUGINSTATE presetName=\"\xc3\x41\xe2\x82\"><ParameterState/><InternalState/></PLUGINSTATE>",
    "<PLUGINSTATE version=\"1\"><?x?>text<ParameterState version=\"1\"/><InternalState version=\"1\"/></PLUGINSTATE>",
    "<PLUGINSTATE><ParameterState/><InternalState><?xml version=\"1.0\"?> x</InternalState></PLUGINSTATE>",
    "<PLUGINSTATE version=\"1\"><ParameterState/><InternalState><Curve&#x",
    "<PLUGINSTATE version=\"1\"><ParameterState/><InternalState><CurveTree a=\"&#X1f",
    "<!DOCTYPE p [<!ENTITY e \"<a>&#x\">]><PLUGINSTATE><ParameterState/><InternalState>&e;</InternalState></PLUGINSTATE>",
    "<!doctype p [<!ENTITY e \"x\">]><PLUGINSTATE><ParameterState/><InternalState>&e;</InternalState></PLUGINSTATE>",
    "<PLUGINSTATE><ParameterState/><InternalState>&<CurveTree/><PresetTree a=\"&#x1;\"/></InternalState></PLUGINSTATE>",
    "<PLUGINSTATE a=\"R&D\"><ParameterState/><InternalState/></PLUGINSTATE>",
};
} // namespace

// A curve value that is not a finite float (NaN, an infinity, or beyond the float range) counts as
// missing: kept, it would reach the framework's number formatting on the next save, which is
// undefined for NaN, and the curve editor's drawing.
TEST (MalformedInput, CurveValuesThatAreNotFiniteFloatsCountAsMissing)
{
    for (const auto* bad : {"nan", "-nan", "inf", "-inf", "1e39", "-1e300", "1e4004444444444", "1e-400"})
    {
        SCOPED_TRACE (bad);
        PluginProcessor processor;
        restore (processor, chunkOf (declaration + stateWithCurveValues (bad, "20.0")));

        const auto curve = processor.curveExchange.read();
        EXPECT_EQ (curve.startPointX, 1.0f);
        EXPECT_EQ (curve.startPointY, 2.0f);

        for (auto v : {curve.control1X, curve.control1Y, curve.control2X, curve.control2Y, curve.endPointX, curve.endPointY})
            EXPECT_EQ (v, 0.0f);

        EXPECT_FALSE (processor.fadeout.shouldFadeOut.load());
        EXPECT_EQ (processor.preset.presetName, "Edited");

        const auto saved = save (processor);
        restore (processor, saved);
        EXPECT_EQ (save (processor), saved);
    }
}

// Texts on which the framework's own conversions to numbers overflow; they read as the framework
// reads every other text: numbers by their leading digits, flags as true when not zero.
TEST (MalformedInput, NumbersTheFrameworkCannotConvertReadLikeAnyOther)
{
    const std::string state = "<PLUGINSTATE version=\"-2147483648\"><ParameterState version=\"1\"/>"
                              "<InternalState version=\"-2147483648\">"
                              "<CurveTree version=\"-2147483648\" startPointX=\" +7.5xyz\" startPointY=\"abc\" control1X=\"1e-4000000000\""
                              " control1Y=\"4\" control2X=\"5\" control2Y=\"6\" endPointX=\"7\" endPointY=\"8\"/>"
                              "<FadeoutTree version=\"1\" shouldFadeOut=\"-2147483648\"/>"
                              "<PresetTree version=\"99999999999999999999\" isPresetDirty=\" Yes \" presetName=\"N\"/>"
                              "</InternalState></PLUGINSTATE>";
    PluginProcessor processor;
    processor.fadeout.shouldFadeOut = false;
    restore (processor, chunkOf (declaration + state));

    const auto curve = processor.curveExchange.read();
    EXPECT_EQ (curve.startPointX, 7.5f);
    EXPECT_EQ (curve.startPointY, 0.0f);
    EXPECT_EQ (curve.control1X, 0.0f);
    EXPECT_EQ (curve.control1Y, 0.0f); // the tiny value counts as missing, and so does all after it
    EXPECT_TRUE (processor.fadeout.shouldFadeOut.load());
    EXPECT_TRUE (processor.preset.isPresetDirty.load());
    EXPECT_EQ (processor.preset.presetName, "N");
}

TEST (MalformedInput, LargestFiniteFloatIsStillACurveValue)
{
    PluginProcessor processor;
    restore (processor, chunkOf (declaration + stateWithCurveValues ("3.4028234663852886e38", "-1e-40")));

    EXPECT_EQ (processor.curveExchange.read().control1X, std::numeric_limits<float>::max());
    EXPECT_EQ (processor.curveExchange.read().endPointX, 90.0f);
}

TEST (MalformedInput, ChunkWhoseTextTheXmlReaderCannotTakeChangesNothing)
{
    for (const auto& text : unreadableXml)
    {
        SCOPED_TRACE (juce::String::toHexString (text.data(), static_cast<int> (text.size())).toStdString());
        PluginProcessor processor;
        const auto before = save (processor);
        const auto counterBefore = processor.stateChangeCounter.load();

        restore (processor, chunkOf (declaration + text));

        EXPECT_EQ (processor.stateChangeCounter.load(), counterBefore);
        EXPECT_EQ (save (processor), before);
    }
}

// What the guard must not refuse: text after a zero byte, which is not part of the state, and
// processing instructions before the root element.
TEST (MalformedInput, ChunksTheXmlReaderCanTakeStillLoad)
{
    const std::string loadable[] = {
        declaration + stateWithCurveValues ("33.0", "20.0") + std::string (1, '\0') + "\xff<?x?>",
        declaration + "<?app data?>\n<!-- <?x?> -->" + stateWithCurveValues ("33.0", "20.0"),
        declaration + "<!-- &#x41; &lt; &#65; &unknown; -->" + stateWithCurveValues ("33.0", "20.0"),
    };

    for (const auto& text : loadable)
    {
        PluginProcessor processor;
        restore (processor, chunkOf (text));
        EXPECT_EQ (processor.preset.presetName, "Edited");
    }
}

TEST (MalformedInput, PresetFileThatTheXmlReaderCannotTakeIsAParseError)
{
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("platterfall-malformed", "", false);
    {
        PresetManager presets (root, ".pfpreset");

        for (const auto& text : unreadableXml)
        {
            SCOPED_TRACE (juce::String::toHexString (text.data(), static_cast<int> (text.size())).toStdString());
            const auto file = presets.getPresetFile ("Broken", PresetManager::PresetFolder::User);
            ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

            const juce::ValueTree untouched ("Untouched");
            auto tree = untouched;
            EXPECT_EQ (presets.loadPresetFile ("Broken", tree), "XML parse error in: " + file.getFullPathName());
            EXPECT_EQ (tree, untouched);
        }

        // A well-formed file with text beyond ASCII still loads.
        const auto file = presets.getPresetFile ("Fine", PresetManager::PresetFolder::User);
        const std::string fine = declaration + "<PLUGINSTATE name=\"Caf\xc3\xa9 \xf0\x9f\x8e\xb5\"/>";
        ASSERT_TRUE (file.replaceWithData (fine.data(), fine.size()));
        juce::ValueTree tree;
        EXPECT_EQ (presets.loadPresetFile ("Fine", tree), "");
        EXPECT_EQ (tree["name"].toString(), juce::String::fromUTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5"));
    }
    root.deleteRecursively();
}
