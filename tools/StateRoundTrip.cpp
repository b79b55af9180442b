/*
 * Checks that the hosted plug-in's state survives saving and restoring. run saves the default
 * state, restores it into the same instance and then into fresh ones, and compares the bytes each
 * time. It then changes four attributes in the chunk's XML and checks that fresh instances restore
 * and save them back byte for byte. Each check prints an ok or FAIL line and adds to failures,
 * which run returns.
 */
#include "StateRoundTrip.h"

#include "HostErrors.h"
#include "HostStateChunk.h"
#include "HostedPlugin.h"

#include <iostream>

namespace
{
// One attribute to overwrite. tree names a child of the XML's InternalState element, and property
// an attribute that child must already have.
struct Edit
{
    const char* tree;
    const char* property;
    const char* value;
};

// Each value differs from the plug-in's default, so a restore that is ignored shows.
const Edit stateEdits[] = {
    { "CurveTree", "control1Y", "45.5" },
    { "FadeoutTree", "shouldFadeOut", "0" },
    { "PresetTree", "isPresetDirty", "1" },
    { "PresetTree", "presetName", "Round Trip Check" },
};

// This is only called on blocks that differ. If every common byte matches, they differ only in
// length. For example, 10 bytes against 12 with the first 10 equal gives "prefix".
juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto common = std::min (a.getSize(), b.getSize());

    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return "first difference at byte " + juce::String (static_cast<juce::int64> (i));

    return "one is a prefix of the other";
}
} // namespace

StateRoundTrip::StateRoundTrip (const juce::File& bundleToLoad, double rate, int block)
    : bundle (bundleToLoad), sampleRate (rate), blockSize (block)
{
}

void StateRoundTrip::check (bool passed, const juce::String& what, const juce::String& detail)
{
    std::cout << (passed ? "ok   " : "FAIL ") << what << (detail.isNotEmpty() ? ": " + detail : juce::String()) << "\n";

    if (! passed)
        ++failures;
}

void StateRoundTrip::checkSameBytes (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual, const juce::String& what)
{
    if (expected == actual)
        check (true, what, juce::String (static_cast<juce::int64> (actual.getSize())) + " bytes, identical");
    else
        check (false, what, juce::String (static_cast<juce::int64> (expected.getSize())) + " bytes expected, "
                                + juce::String (static_cast<juce::int64> (actual.getSize())) + " bytes saved, "
                                + firstDifference (expected, actual));
}

// Each call loads its own instance, which is destroyed on return, so no state carries over from
// one comparison to the next.
juce::MemoryBlock StateRoundTrip::saveFresh()
{
    HostedPlugin plugin (bundle, sampleRate, blockSize);
    return plugin.saveState();
}

juce::MemoryBlock StateRoundTrip::restoreIntoFreshAndSave (const juce::MemoryBlock& state)
{
    HostedPlugin plugin (bundle, sampleRate, blockSize);
    plugin.restoreState (state);
    return plugin.saveState();
}

int StateRoundTrip::run()
{
    // Reset here so that each run reports only its own failures.
    failures = 0;
    juce::MemoryBlock saved;

    {
        // This instance is scoped so it is gone before checkDefaultState and checkEditedState load
        // the others.
        HostedPlugin plugin (bundle, sampleRate, blockSize);
        saved = plugin.saveState();
        check (! saved.isEmpty(), "save", juce::String (static_cast<juce::int64> (saved.getSize())) + " bytes of host state");

        plugin.restoreState (saved);
        checkSameBytes (saved, plugin.saveState(), "restore into the same instance, save again");
    }

    checkDefaultState (saved);
    checkEditedState (saved);
    return failures;
}

void StateRoundTrip::checkDefaultState (const juce::MemoryBlock& saved)
{
    try
    {
        const HostStateChunk chunk (saved);
        const auto& bytes = chunk.getPluginChunk();
        // The length shown is the chunk's size less 9, the bytes the label gives to the magic
        // number, the length field and the zero byte.
        check (true, "chunk layout", juce::String (static_cast<juce::int64> (bytes.getSize())) + " bytes: magic number, length "
                                         + juce::String (static_cast<juce::int64> (bytes.getSize() - 9)) + ", XML, zero byte");

        const auto xml = juce::parseXML (chunk.getPluginXmlText());
        check (xml != nullptr && xml->hasTagName ("PLUGINSTATE"), "chunk holds PLUGINSTATE",
               chunk.getPluginXmlText().substring (0, 120) + "...");
    }
    catch (const HostFailure& failure)
    {
        // A chunk that HostStateChunk cannot take apart counts as one failure, but the
        // byte-for-byte round trip below still runs.
        check (false, "chunk layout", failure.what());
    }

    checkSameBytes (saved, restoreIntoFreshAndSave (saved), "restore into a second instance, save");
}

void StateRoundTrip::checkEditedState (const juce::MemoryBlock& saved)
{
    try
    {
        const HostStateChunk chunk (saved);
        juce::String problem;
        const auto edited = editState (chunk.getPluginXmlText(), problem);

        if (edited == nullptr)
        {
            check (false, "edited state", problem);
            return;
        }

        const auto editedChunk = HostStateChunk::makePluginChunk (*edited);
        // The edited plug-in chunk replaces the original inside the full host state before the
        // restore. The first comparison then checks that the plug-in saves exactly the edited
        // bytes, not just equivalent XML.
        const auto resaved = restoreIntoFreshAndSave (chunk.withPluginChunk (editedChunk));
        const HostStateChunk resavedChunk (resaved);

        checkSameBytes (editedChunk, resavedChunk.getPluginChunk(), "edited state restored into a fresh instance, saved");
        checkSameBytes (resaved, restoreIntoFreshAndSave (resaved), "that state restored into another instance, saved");
        // Run after the edited restores, so that a restore affecting later fresh instances, and
        // not just its own, shows up as a changed default state.
        check (saveFresh() == saved, "a fresh instance still saves the default state");
    }
    catch (const HostFailure& failure)
    {
        check (false, "edited state", failure.what());
    }
}

std::unique_ptr<juce::XmlElement> StateRoundTrip::editState (const juce::String& xmlText, juce::String& problem)
{
    auto xml = juce::parseXML (xmlText);

    if (xml == nullptr)
    {
        problem = "the chunk's XML does not parse";
        return nullptr;
    }

    // Every edit must find its attribute already present. The first missing one sets problem and
    // returns nothing, so a partly edited tree is never used.
    for (const auto& edit : stateEdits)
    {
        auto* tree = xml->getChildByName ("InternalState") != nullptr
                         ? xml->getChildByName ("InternalState")->getChildByName (edit.tree)
                         : nullptr;

        if (tree == nullptr || ! tree->hasAttribute (edit.property))
        {
            problem = juce::String ("the chunk has no ") + edit.tree + " with " + edit.property;
            return nullptr;
        }

        tree->setAttribute (edit.property, edit.value);
    }

    return xml;
}
