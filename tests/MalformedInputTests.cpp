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

// Texts that are not well-formed XML, among them some that once got past the framework's reader:
// lead bytes that announce more continuation bytes than follow (the last one right at the end of
// the text), unfinished references, document type declarations, bare ampersands.
const std::string unreadableXml[] = {
    "<PLUGINSTATE version=\"1\"><ParameterState version=\"1\"/><InternalState \xff",
    "<PLUGINSTATE version=\"1\"><?x\xf0?><ParameterState version=\"1\"/><InternalState version=\"1\"/></PLUGINSTATE>\xf7",
    "<PLUGINSTATE presetName=\"\xc3\x41\xe2\x82\"><ParameterState/><InternalState/></PLUGINSTATE>",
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
    for (const auto* bad : {"nan", "-nan", "inf", "-inf", "1e39", "-1e300", "1e4004444444444"})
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
    EXPECT_EQ (curve.control1X, 0.0f); // too small for a float: zero, as the framework reads it
    EXPECT_EQ (curve.control1Y, 4.0f);
    EXPECT_EQ (curve.endPointY, 8.0f);
    EXPECT_TRUE (processor.fadeout.shouldFadeOut.load());
    EXPECT_TRUE (processor.preset.isPresetDirty.load());
    EXPECT_EQ (processor.preset.presetName, "N");
}

// Numbers too close to zero for a double are zero, not missing: a missing value would zero every
// later value of the curve too.
TEST (MalformedInput, NumbersTooSmallForADoubleReadAsZero)
{
    for (const auto* tiny : {"1e-400", "-1e-400", "0.0000001e-999", "123e-99999999999999999999", ".5E-324"})
    {
        SCOPED_TRACE (tiny);
        PluginProcessor processor;
        restore (processor, chunkOf (declaration + stateWithCurveValues (tiny, "20.0")));

        const auto curve = processor.curveExchange.read();
        EXPECT_EQ (curve.control1X, 0.0f);
        EXPECT_EQ (curve.control1Y, 20.0f);
        EXPECT_EQ (curve.endPointY, 100.0f);
    }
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

// What must still load: text after a zero byte, which is not part of the state, processing
// instructions and comments anywhere, and text between elements, which a state tree ignores.
TEST (MalformedInput, ChunksTheXmlReaderCanTakeStillLoad)
{
    const std::string loadable[] = {
        declaration + stateWithCurveValues ("33.0", "20.0") + std::string (1, '\0') + "\xff<?x?>",
        declaration + "<?app data?>\n<!-- <?x?> -->" + stateWithCurveValues ("33.0", "20.0"),
        declaration + "<!-- &#x41; &lt; &#65; &unknown; -->" + stateWithCurveValues ("33.0", "20.0"),
        declaration + "<PLUGINSTATE version=\"1\"><?x?>text" + stateWithCurveValues ("33.0", "20.0").substr (25),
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

namespace
{
// A state whose "ParameterState" holds a chain of nested elements, so that the whole text is
// nested `depth` levels deep; it loads as the preset "Deep" when it loads at all.
std::string stateNestedTo (int depth)
{
    const auto chain = static_cast<size_t> (depth - 2);
    std::string text = "<PLUGINSTATE version=\"1\"><ParameterState version=\"1\">";
    text.reserve (chain * 7 + 300);

    for (size_t i = 0; i < chain; ++i)
        text += "<a>";

    for (size_t i = 0; i < chain; ++i)
        text += "</a>";

    return text + "</ParameterState><InternalState version=\"1\"><PresetTree version=\"1\" isPresetDirty=\"1\" presetName=\"Deep\"/>"
                  "</InternalState></PLUGINSTATE>";
}

struct PresetFolderFixture
{
    PresetFolderFixture()
        : presets (root, ".pfpreset")
    {
    }
    ~PresetFolderFixture() { root.deleteRecursively(); }

    juce::String load (const void* bytes, size_t size, juce::ValueTree& tree)
    {
        const auto file = presets.getPresetFile ("Loaded", PresetManager::PresetFolder::User);
        EXPECT_TRUE (file.replaceWithData (bytes, size));
        return presets.loadPresetFile ("Loaded", tree);
    }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("platterfall-input", "", false);
    PresetManager presets;
};
} // namespace

// The reader's depth is bounded, not the stack: text nested far deeper than any state is refused
// before it is built, on both roads, and the state's own depth is far from the limit.
TEST (MalformedInput, DeeplyNestedTextIsRefusedOnBothRoads)
{
    PresetFolderFixture folder;

    for (const auto& [depth, loads] : {std::pair{3, true}, std::pair{32, true}, std::pair{33, false}, std::pair{200000, false}})
    {
        SCOPED_TRACE (depth);
        const auto text = declaration + stateNestedTo (depth);

        PluginProcessor processor;
        restore (processor, chunkOf (text));
        EXPECT_EQ (processor.preset.presetName == "Deep", loads);

        juce::ValueTree tree;
        EXPECT_EQ (folder.load (text.data(), text.size(), tree).isEmpty(), loads);
    }
}

// Preset files saved by an editor that writes a byte-order mark, or as UTF-16, load as the
// framework's file reading decodes them; the encoding the declaration names does not matter.
TEST (MalformedInput, PresetFilesWithAByteOrderMarkOrInUtf16Load)
{
    const auto name = juce::String::fromUTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5");
    const auto text = juce::String (declaration) + "<PLUGINSTATE version=\"1\"><ParameterState version=\"1\"/>" + "<InternalState version=\"1\"><PresetTree version=\"1\" isPresetDirty=\"0\" presetName=\"" + name + "\"/></InternalState></PLUGINSTATE>";

    const auto utf16 = [&] (bool bigEndian)
    {
        juce::MemoryOutputStream out;
        out.writeByte (bigEndian ? char (0xfe) : char (0xff));
        out.writeByte (bigEndian ? char (0xff) : char (0xfe));

        for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
            bigEndian ? out.writeShortBigEndian (static_cast<short> (*unit)) : out.writeShort (static_cast<short> (*unit));

        return out.getMemoryBlock();
    };

    juce::MemoryBlock utf8WithMark ("\xef\xbb\xbf", 3);
    utf8WithMark.append (text.toRawUTF8(), text.getNumBytesAsUTF8());

    PresetFolderFixture folder;

    for (const auto& [encoding, bytes] : {std::pair{"UTF-8 with mark", utf8WithMark},
                                          std::pair{"UTF-16 LE", utf16 (false)},
                                          std::pair{"UTF-16 BE", utf16 (true)}})
    {
        SCOPED_TRACE (encoding);
        juce::ValueTree tree;
        ASSERT_EQ (folder.load (bytes.getData(), bytes.getSize(), tree), "");
        EXPECT_EQ (tree.getChildWithName (Model::Ids::internalState).getChildWithName (Model::Ids::presetTree)[Model::Ids::presetName].toString(), name);
    }

    // A lone surrogate is not text.
    const char loneSurrogate[] = {char (0xff), char (0xfe), '<', 0, 'a', 0, char (0x00), char (0xd8), '/', 0, '>', 0};
    juce::ValueTree tree;
    EXPECT_TRUE (folder.load (loneSurrogate, sizeof (loneSurrogate), tree).startsWith ("XML parse error in: "));
}

// The framework writes characters that XML has no room for (control characters, lone surrogates,
// U+FFFE) as numeric references; a state or preset holding one still loads back as it was saved.
TEST (MalformedInput, NamesWithCharactersXmlCannotHoldSurviveSaveAndLoad)
{
    const juce::juce_wchar awkward[] = {'A', 0x0b, 0x07, 0x1f, 0xd83c, 0xfffe, 0xffff, 0xe9, 0};
    const juce::String name{juce::CharPointer_UTF32 (awkward)};

    PluginProcessor source;
    source.preset.presetName = name;
    const auto chunk = save (source);

    PluginProcessor restored;
    restore (restored, chunk);
    EXPECT_EQ (restored.preset.presetName, name);
    EXPECT_EQ (save (restored), chunk);

    PresetFolderFixture folder;
    ASSERT_EQ (folder.presets.savePresetFile ("Awkward", source.createPluginStateTree(), PresetManager::PresetFolder::User), "");
    juce::ValueTree tree;
    ASSERT_EQ (folder.presets.loadPresetFile ("Awkward", tree), "");
    EXPECT_EQ (tree.getChildWithName (Model::Ids::internalState).getChildWithName (Model::Ids::presetTree)[Model::Ids::presetName].toString(), name);

    // Where the text already holds characters of the plane that stands in for them, it is refused
    // rather than read wrongly.
    PluginProcessor other;
    const auto clash = declaration + "<PLUGINSTATE><ParameterState/><InternalState><PresetTree version=\"1\" isPresetDirty=\"0\""
                                     " presetName=\"&#11;&#983051;\"/></InternalState></PLUGINSTATE>";
    restore (other, chunkOf (clash));
    EXPECT_EQ (other.preset.presetName, "Default Preset");
}
