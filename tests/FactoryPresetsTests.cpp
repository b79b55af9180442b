/*
 * Checks the factory presets against their published curves and fade-out flags, and checks that
 * each preset tree equals what a PluginProcessor saves after applying it. It also checks that
 * installFactoryPresets writes the presets into a PresetManager's default folder. A second install
 * restores a deleted file but leaves an edited or backdated one untouched, and skips any name a
 * user preset already holds. The install tests run on a fresh folder under the home directory,
 * which TemporaryRoot deletes when the fixture ends.
 */
#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"

#include <gtest/gtest.h>

namespace
{
// Extension handed to every PresetManager built here, so installed and saved files carry it.
const juce::String extension { ".pfpreset" };

// One expected preset; rows must be in the same order as getFactoryPresets, because the first test
// pairs them by index.
struct ExpectedPreset
{
    const char* name;
    Model::Curve curve;
    bool shouldFadeOut;
};

// The factory presets as published, value by value.
const ExpectedPreset expectedPresets[] = {
    { "Default Preset", { 0, 0, 33, 20, 66, 80, 100, 100 }, true },
    { "Classic Vinyl Platterfall", { 0, 0, 59.83828f, 19.94819f, 26.54986f, 59.32642f, 71.15903f, 100 }, true },
    { "LA Stopover", { 0, 0, 5.66038f, 28.23834f, 2.42588f, 89.89638f, 5.66038f, 100 }, false },
    { "Rio Sunset", { 0, 0, 100, 0, 100, 0, 100, 100 }, true },
    { "Toronto Outro", { 0, 0, 20.3504f, 50.51814f, 0, 32.12435f, 49.73045f, 100 }, true },
};

// Keeps the children's tree order, so comparing the result with a StringArray also checks that
// order.
juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;

    for (const auto& child : tree)
        types.add (child.getType().toString());

    return types;
}

// Uses exact == on each float rather than a tolerance, so the stored values must come back exactly
// as listed.
void expectCurve (const Model::Curve& actual, const Model::Curve& expected)
{
    EXPECT_EQ (actual.startPointX, expected.startPointX);
    EXPECT_EQ (actual.startPointY, expected.startPointY);
    EXPECT_EQ (actual.control1X, expected.control1X);
    EXPECT_EQ (actual.control1Y, expected.control1Y);
    EXPECT_EQ (actual.control2X, expected.control2X);
    EXPECT_EQ (actual.control2Y, expected.control2Y);
    EXPECT_EQ (actual.endPointX, expected.endPointX);
    EXPECT_EQ (actual.endPointY, expected.endPointY);
}

// The destructor removes the folder and everything installed into it.
struct TemporaryRoot
{
    ~TemporaryRoot() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getNonexistentChildFile ("platterfall-factory", "", false);
};

// root is declared before manager, so the folder path exists when the manager is built on it, and
// the folder is deleted only after the manager is destroyed.
class FactoryInstallTest : public ::testing::Test
{
protected:
    // Path of a named preset in the default folder, used to touch installed files directly.
    juce::File fileOf (const char* name) const { return manager.getPresetFile (name, PresetManager::PresetFolder::Default); }

    TemporaryRoot root;
    PresetManager manager { root.folder, extension };
};
} // namespace

TEST (FactoryPresets, HoldThePublishedValuesInOrder)
{
    const auto presets = getFactoryPresets();
    // Checks the count first so the indexed loop cannot run past either array.
    ASSERT_EQ (presets.size(), std::size (expectedPresets));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& expected = expectedPresets[i];
        SCOPED_TRACE (expected.name);

        const auto& preset = presets[i];
        EXPECT_EQ (preset.name, expected.name);

        const auto internalState = preset.state.getChildWithName (Model::Ids::internalState);

        Model::Curve curve;
        ASSERT_TRUE (Model::fromValueTree (internalState.getChildWithName (Model::Ids::curveTree), curve));
        expectCurve (curve, expected.curve);

        // Starts with the opposite flag, so the check fails if fromValueTree leaves the field
        // unchanged.
        Model::Fadeout fadeout { ! expected.shouldFadeOut };
        ASSERT_TRUE (Model::fromValueTree (internalState.getChildWithName (Model::Ids::fadeoutTree), fadeout));
        EXPECT_EQ (fadeout.shouldFadeOut.load(), expected.shouldFadeOut);

        // Starts dirty and unnamed for the same reason: both fields must be overwritten from the
        // tree.
        Model::Preset presetState { true, {} };
        ASSERT_TRUE (Model::fromValueTree (internalState.getChildWithName (Model::Ids::presetTree), presetState));
        EXPECT_FALSE (presetState.isPresetDirty.load());
        EXPECT_EQ (presetState.presetName, expected.name);
    }
}

// Apart from the order of its two children, a factory preset is exactly what a processor holding
// that preset saves.
TEST (FactoryPresets, MatchTheTreeAProcessorSavesWithTheirOwnChildOrder)
{
    for (const auto& preset : getFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        const auto& state = preset.state;

        EXPECT_EQ (state.getType(), Model::Ids::pluginState);
        EXPECT_EQ (childTypes (state), juce::StringArray ("InternalState", "ParameterState"));
        EXPECT_EQ (childTypes (state.getChild (0)), juce::StringArray ("CurveTree", "FadeoutTree", "PresetTree"));

        PluginProcessor processor;
        // Flips the fade-out and sets a dirty preset under another name, so the saved tree can
        // match only if applyPluginStateTree overwrote both.
        processor.fadeout.shouldFadeOut = ! processor.fadeout.shouldFadeOut.load();
        processor.preset = Model::Preset { true, "Something Else" };
        processor.applyPluginStateTree (state);

        const auto saved = processor.createPluginStateTree();
        // The processor saves ParameterState first while the factory tree has InternalState first,
        // hence the children are compared by name below.
        EXPECT_EQ (childTypes (saved), juce::StringArray ("ParameterState", "InternalState"));

        for (const auto& type : { Model::Ids::internalState, Model::Ids::parameterState })
            EXPECT_EQ (saved.getChildWithName (type).toXmlString(), state.getChildWithName (type).toXmlString());

        auto savedRoot = saved.createCopy();
        auto factoryRoot = state.createCopy();
        // Strips the children from both copies so only the roots' own properties are compared.
        savedRoot.removeAllChildren (nullptr);
        factoryRoot.removeAllChildren (nullptr);
        EXPECT_EQ (savedRoot.toXmlString(), factoryRoot.toXmlString());
    }
}

TEST (FactoryPresets, DefaultPresetIsTheProcessorsInitialState)
{
    PluginProcessor processor;
    const auto factoryDefault = getFactoryPresets().front().state;

    EXPECT_EQ (processor.createInternalStateTree().toXmlString(),
               factoryDefault.getChildWithName (Model::Ids::internalState).toXmlString());
}

TEST (FactoryPresets, EachCallBuildsNewTrees)
{
    auto first = getFactoryPresets();
    // Changes endPointX in the first child of InternalState, which is CurveTree per the child
    // order checked above, of one call's trees only.
    first.front().state.getChild (0).getChild (0).setProperty ("endPointX", 1.0, nullptr);

    // A fresh call still gives 100, the Default Preset's end point, so trees are not shared
    // between calls.
    EXPECT_EQ (static_cast<double> (getFactoryPresets().front().state.getChild (0).getChild (0).getProperty ("endPointX")), 100.0);
}

TEST_F (FactoryInstallTest, FirstInstallWritesAllFiveAndListsDefaultFirst)
{
    installFactoryPresets (manager);

    EXPECT_EQ (manager.getDefaultPresetNames(),
               juce::StringArray ("Default Preset", "Classic Vinyl Platterfall", "LA Stopover", "Rio Sunset", "Toronto Outro"));
    // Installing writes nothing into the user folder.
    EXPECT_TRUE (manager.getPresetNames (PresetManager::PresetFolder::User).isEmpty());

    // Installed files load and apply like any preset.
    juce::ValueTree loaded;
    // An empty message means the load succeeded.
    ASSERT_EQ (manager.loadPresetFile ("LA Stopover", loaded), "");

    PluginProcessor processor;
    processor.applyPluginStateTree (loaded);
    EXPECT_FALSE (processor.fadeout.shouldFadeOut.load());
    EXPECT_EQ (processor.preset.presetName, "LA Stopover");
    // Row 2 of the table is LA Stopover.
    expectCurve (processor.curveExchange.read(), expectedPresets[2].curve);
}

TEST_F (FactoryInstallTest, DeletedPresetComesBackAndEditedOneIsLeftAlone)
{
    installFactoryPresets (manager);

    ASSERT_TRUE (fileOf ("Rio Sunset").deleteFile());
    ASSERT_TRUE (fileOf ("LA Stopover").replaceWithText ("edited by the user"));
    const auto untouchedTime = fileOf ("Toronto Outro").getLastModificationTime();
    // Backdates one intact file by an hour; if a later install rewrote it, its time would move.
    ASSERT_TRUE (fileOf ("Toronto Outro").setLastModificationTime (untouchedTime - juce::RelativeTime::hours (1)));

    installFactoryPresets (manager);

    EXPECT_EQ (manager.getDefaultPresetNames().size(), 5);
    EXPECT_TRUE (fileOf ("Rio Sunset").existsAsFile());
    EXPECT_EQ (fileOf ("LA Stopover").loadFileAsString(), "edited by the user");
    // The backdated time survives, so an existing intact file is not rewritten.
    EXPECT_EQ (fileOf ("Toronto Outro").getLastModificationTime(), untouchedTime - juce::RelativeTime::hours (1));
}

TEST_F (FactoryInstallTest, UserPresetOfTheSameNameKeepsTheFactoryPresetOut)
{
    auto userTree = createPresetStateTree ("Rio Sunset", Model::Curve { 1, 2, 3, 4, 5, 6, 7, 8 }, Model::Fadeout { false });
    // An empty message means the save succeeded.
    ASSERT_EQ (manager.savePresetFile ("Rio Sunset", userTree, PresetManager::PresetFolder::User), "");

    installFactoryPresets (manager);

    // The factory file is not written at all, so only four default names remain.
    EXPECT_FALSE (fileOf ("Rio Sunset").exists());
    EXPECT_EQ (manager.getDefaultPresetNames(),
               juce::StringArray ("Default Preset", "Classic Vinyl Platterfall", "LA Stopover", "Toronto Outro"));

    juce::ValueTree loaded;
    ASSERT_EQ (manager.loadPresetFile ("Rio Sunset", loaded), "");
    // Loading by name finds the user's tree unchanged.
    EXPECT_EQ (loaded.toXmlString(), userTree.toXmlString());
}
