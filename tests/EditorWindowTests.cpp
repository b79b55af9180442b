/*
 * Tests the editor's preset stepping, saving, loading, fadeout undo, factory preset restoring and
 * stored window scale, judging each action by the processor's state afterwards: preset name, dirty
 * flag, state change counter and fadeout flag. The stepping table calls the static
 * findSteppedPresetName directly, once matching case and once ignoring it. The other tests open an
 * editor through the fixture, and the scale tests open and close several in turn.
 */
#include "ComponentTestTools.h"
#include "EditorFixture.h"

#include "editor/TopSection.h"
#include "processor/PresetManager.h"
#include "processor/SettingsManager.h"

#include <vector>

namespace
{
// One stepping row: the list in order, the start name, and the expected names one step forward and
// one back; a null IgnoringCase field means the same answer both ways.
struct SteppingCase
{
    std::vector<const char*> names;
    const char* current;
    const char* next;
    const char* previous;
    // Where file names ignore case, when that differs.
    const char* nextIgnoringCase = nullptr;
    const char* previousIgnoringCase = nullptr;
};

// Stepping wraps: from "C" in A,B,C the next is "A". An empty list gives an empty name. "b" is
// unlisted where case matters (next "A", previous "B") but is "B" when case is ignored (next "C",
// previous "A"). In A,X,B,X the second X is skipped, so from "B" the next wraps to "A".
const SteppingCase steppingCases[] = {
    {{"A", "B", "C"}, "B", "C", "A"},
    {{"A", "B", "C"}, "C", "A", "B"},
    {{"A", "B", "C"}, "A", "B", "C"},
    // An unlisted name steps from before the first entry; "previous" lands on the second-to-last.
    {{"A", "B", "C"}, "X", "A", "B"},
    {{"A", "B"}, "X", "A", "A"},
    {{"A"}, "A", "A", "A"},
    {{"A"}, "X", "A", "A"},
    {{}, "A", "", ""},
    // Where case matters, names are matched exactly.
    {{"A", "B", "C"}, "b", "A", "B", "C", "A"},
    // A user preset named like a factory preset counts once, at the factory preset's place.
    {{"A", "X", "B", "X"}, "B", "A", "X"},
    {{"A", "X", "B", "X"}, "X", "B", "A"},
    {{"A", "X", "B", "X"}, "Q", "A", "X"},
    // A user preset "rio sunset" beside the factory "Rio Sunset" is a preset of its own, last in
    // the list, where case matters; elsewhere it is the factory preset's file, found at its place.
    {{"Default", "Rio Sunset", "Toronto", "rio sunset"}, "rio sunset", "Default", "Toronto", "Toronto", "Default"},
    {{"Default", "Rio Sunset", "Toronto", "rio sunset"}, "Rio Sunset", "Toronto", "Default"},
};

class EditorWindowTest : public EditorFixture
{
protected:
    // Every test in this fixture starts with the editor open.
    EditorWindowTest() { openEditor(); }

    int counter() const { return processor->stateChangeCounter.load(); }
    juce::String presetName() const { return processor->preset.presetName; }
    bool isDirty() const { return processor->preset.isPresetDirty.load(); }
    PresetManager& presets() const { return *editor->presetManager; }
};
} // namespace

TEST (PresetStepping, FollowsTheListWithNamesOfOneFileCountedOnce)
{
    for (const auto& c : steppingCases)
    {
        juce::StringArray names;

        for (const auto* name : c.names)
            names.add (name);

        for (const auto ignoreCase : {false, true})
        {
            SCOPED_TRACE (names.joinIntoString (",") + " from " + c.current + (ignoreCase ? ", ignoring case" : ""));
            // The ignoring-case answer is used only when the row gives one.
            const auto* next = ignoreCase && c.nextIgnoringCase != nullptr ? c.nextIgnoringCase : c.next;
            const auto* previous = ignoreCase && c.previousIgnoringCase != nullptr ? c.previousIgnoringCase : c.previous;

            EXPECT_EQ (PluginProcessorEditor::findSteppedPresetName (names, c.current, 1, ignoreCase), juce::String (next));
            EXPECT_EQ (PluginProcessorEditor::findSteppedPresetName (names, c.current, -1, ignoreCase), juce::String (previous));
        }
    }
}

// After saving a user "Rio Sunset" beside the factory one, six steps from "Default Preset" visit
// each preset once and wrap to the first again. Two steps back from "Classic Vinyl Platterfall"
// pass "Default Preset" and reach "Toronto Outro".
TEST_F (EditorWindowTest, ArrowsWalkThePresetsAndReachEveryOneDespiteAUserPresetWithAFactoryName)
{
    editor->savePreset ("Rio Sunset");
    editor->loadPreset ("Default Preset");

    juce::StringArray visited;

    for (int i = 0; i < 6; ++i)
    {
        editor->nextPreset();
        // "*" marks a loaded preset without fade-out, to show the file's state arrived.
        visited.add (presetName() + (processor->fadeout.shouldFadeOut.load() ? "" : "*"));
    }

    EXPECT_EQ (visited.joinIntoString ("|"),
               "Classic Vinyl Platterfall|LA Stopover*|Rio Sunset|Toronto Outro|Default Preset|Classic Vinyl Platterfall");

    editor->previousPreset();
    editor->previousPreset();
    EXPECT_EQ (presetName(), "Toronto Outro");
}

// While the platterfall parameter is on, stepping and loading are refused: the counter, the name
// and the pending fadeout undo step all stay, and fadeout stays off.
TEST_F (EditorWindowTest, NothingLoadsWhileTheEffectRuns)
{
    editor->setFadeout (false);
    processor->isPlatterFallingParameter->setValueNotifyingHost (1.0f);
    const auto before = counter();

    editor->nextPreset();
    editor->previousPreset();
    editor->loadPreset ("Rio Sunset");

    EXPECT_EQ (counter(), before);
    EXPECT_EQ (presetName(), "Default Preset");
    EXPECT_TRUE (editor->undoManager.canUndo());
    EXPECT_FALSE (processor->fadeout.shouldFadeOut.load());
}

// One fadeout change marks the preset dirty, moves the counter by exactly one and adds a single
// undo step named "Fadeout Change".
TEST_F (EditorWindowTest, FadeoutChangeIsOneUndoableStepThatMovesTheCounter)
{
    const auto before = counter();
    editor->setFadeout (false);

    EXPECT_FALSE (processor->fadeout.shouldFadeOut.load());
    EXPECT_TRUE (isDirty());
    EXPECT_EQ (counter(), before + 1);
    EXPECT_EQ (editor->undoManager.getUndoDescription(), "Fadeout Change");

    editor->undoManager.undo();
    EXPECT_TRUE (processor->fadeout.shouldFadeOut.load());
}

TEST_F (EditorWindowTest, SavingNextToAnExistingNameNumbersItAndStartsAFreshHistory)
{
    editor->savePreset ("Live");
    editor->setFadeout (false);
    const auto before = counter();

    // The padded name trims to "Live", which exists, so it is saved as "Live 2". A successful save
    // clears the dirty flag and the undo history and moves the counter by one.
    editor->savePreset ("  Live  ");

    EXPECT_EQ (presetName(), "Live 2");
    EXPECT_FALSE (isDirty());
    EXPECT_FALSE (editor->undoManager.canUndo());
    EXPECT_EQ (counter(), before + 1);
    EXPECT_TRUE (presets().getPresetFile ("Live 2", PresetManager::PresetFolder::User).existsAsFile());

    // The written file carries the name it was saved under, clean.
    editor->loadPreset ("Live");
    // Loading another preset first makes loading "Live 2" read its file, whose fadeout-off state
    // then shows.
    editor->loadPreset ("Live 2");
    EXPECT_EQ (presetName(), "Live 2");
    EXPECT_FALSE (isDirty());
    EXPECT_FALSE (processor->fadeout.shouldFadeOut.load());
}

TEST_F (EditorWindowTest, SavingUnderANameOfOnlyRemovedCharactersDoesNothing)
{
    editor->setFadeout (false);
    const auto before = counter();

    // Spaces and characters removed from file names leave an empty name, so nothing is saved and
    // nothing changes.
    editor->savePreset (" :?* ");

    EXPECT_EQ (presetName(), "Default Preset");
    EXPECT_TRUE (isDirty());
    EXPECT_EQ (counter(), before);
    EXPECT_TRUE (presets().getPresetNames (PresetManager::PresetFolder::User).isEmpty());
}

TEST_F (EditorWindowTest, AFailedSaveKeepsThePreviousNameAndModifiedFlag)
{
    editor->setFadeout (false);
    const auto before = counter();

    // A plain file where the user folder should be: no preset can be written there.
    ASSERT_TRUE (presets().userFolder.deleteRecursively());
    // Deleted first so that create() can put a plain file at the folder's path.
    ASSERT_TRUE (presets().userFolder.create().wasOk());

    editor->savePreset ("Nowhere");

    EXPECT_EQ (presetName(), "Default Preset");
    EXPECT_TRUE (isDirty());
    EXPECT_TRUE (editor->undoManager.canUndo());
    EXPECT_EQ (counter(), before);
}

// The name field takes 500 characters, more than a file name holds. A long name is saved cut on a
// character boundary, short enough that its file, numbered and first written as a temporary
// sibling, still fits; the preset is known by that name afterwards.
TEST_F (EditorWindowTest, ALongNameIsSavedShortenedAndKnownByTheShortName)
{
    // The top section's shown name is checked after a timer tick, after the save and reload.
    auto* top = findComponentOfType<TopSection> (*editor);
    ASSERT_NE (top, nullptr);

    const auto repeated = [] (const char* utf8, int count)
    { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), count); };

    // The saved names stay within 230 UTF-8 bytes: 115 two-byte characters make 230, 76 three-byte
    // ones 228 (77 would be 231), 57 four-byte ones 228, and "x" plus 76 three-byte ones 229.
    // Cutting 229 a's, a space and b's at 230 leaves a trailing space, which is dropped.
    const struct
    {
        const char* what;
        juce::String typed;
        juce::String saved;
    } cases[] = {
        {"230 ASCII", repeated ("a", 230), repeated ("a", 230)},
        {"240 ASCII", repeated ("a", 240), repeated ("a", 230)},
        {"500 ASCII", repeated ("a", 500), repeated ("a", 230)},
        {"two-byte", repeated ("\xc3\xa9", 240), repeated ("\xc3\xa9", 115)},
        {"three-byte", repeated ("\xe6\xbc\xa2", 240), repeated ("\xe6\xbc\xa2", 76)},
        {"four-byte", repeated ("\xf0\x9f\x8e\xb5", 240), repeated ("\xf0\x9f\x8e\xb5", 57)},
        {"mixed", "x" + repeated ("\xe6\xbc\xa2", 240), "x" + repeated ("\xe6\xbc\xa2", 76)},
        {"cut after a space", repeated ("a", 229) + " " + repeated ("b", 20), repeated ("a", 229)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Emptied for each case, so the first save is unnumbered and the user list holds only that
        // name.
        ASSERT_TRUE (presets().userFolder.deleteRecursively());

        editor->savePreset (c.typed);
        EXPECT_EQ (presetName(), c.saved);
        EXPECT_EQ (presets().getPresetNames (PresetManager::PresetFolder::User).joinIntoString ("|"), c.saved);

        // The same text again finds its shortened name taken and numbers it.
        editor->savePreset (c.typed);
        EXPECT_EQ (presetName(), c.saved + " 2");

        editor->loadPreset ("Default Preset");
        editor->loadPreset (c.saved);
        EXPECT_EQ (presetName(), c.saved);
        // Lets the top section's timer pick up the new name before it is read.
        tick();
        EXPECT_EQ (top->getShownPresetName(), c.saved);
    }
}

// Room is left for every number up to 99, the extension and the safe save's temporary file.
TEST_F (EditorWindowTest, TheNinetyNinthCopyOfALongNameIsStillSaved)
{
    // The longest ASCII name the previous test shows being kept.
    const auto saved = juce::String::repeatedString ("a", 230);

    // Empty files for numbers 2 to 98, plus the unnumbered one, leave 99 as the only free number.
    for (int n = 2; n < 99; ++n)
        ASSERT_TRUE (presets().getPresetFile (saved + " " + juce::String (n), PresetManager::PresetFolder::User).create().wasOk());

    ASSERT_TRUE (presets().getPresetFile (saved, PresetManager::PresetFolder::User).create().wasOk());

    editor->savePreset (juce::String::repeatedString ("a", 500));

    EXPECT_EQ (presetName(), saved + " 99");
    juce::ValueTree tree;
    EXPECT_EQ (presets().loadPresetFile (saved + " 99", tree), "");
}

// A file with parameter state only leaves fadeout, name and dirty flag as they were, yet still
// clears the undo history and moves the counter once.
TEST_F (EditorWindowTest, APresetWithoutInternalStateChangesNothingButTheHistoryAndCounter)
{
    editor->setFadeout (false);
    const auto before = counter();
    const auto file = presets().getPresetFile ("Half", PresetManager::PresetFolder::User);
    ASSERT_TRUE (file.replaceWithText ("<PLUGINSTATE><ParameterState/></PLUGINSTATE>"));

    editor->loadPreset ("Half");

    EXPECT_FALSE (processor->fadeout.shouldFadeOut.load());
    EXPECT_EQ (presetName(), "Default Preset");
    EXPECT_TRUE (isDirty());
    EXPECT_FALSE (editor->undoManager.canUndo());
    EXPECT_EQ (counter(), before + 1);
}

// Reopening the editor rewrites the missing factory file but leaves the changed one as it is.
TEST_F (EditorWindowTest, EachOpeningRestoresADeletedFactoryPresetAndKeepsAnEditedOne)
{
    const auto deleted = presets().getPresetFile ("LA Stopover", PresetManager::PresetFolder::Default);
    const auto edited = presets().getPresetFile ("Rio Sunset", PresetManager::PresetFolder::Default);
    ASSERT_TRUE (deleted.deleteFile());
    const juce::String editedText{"<PLUGINSTATE><ParameterState/></PLUGINSTATE>"};
    ASSERT_TRUE (edited.replaceWithText (editedText));

    closeEditor();
    openEditor();

    EXPECT_TRUE (deleted.existsAsFile());
    EXPECT_EQ (edited.loadFileAsString(), editedText);
}

// The flag is cleared both when the window closes and when one opens.
TEST_F (EditorWindowTest, AnAdvertisementFlagLeftByAnEarlierWindowIsCleared)
{
    processor->isAdShowing = true;
    closeEditor();
    EXPECT_FALSE (processor->isAdShowing.load());

    processor->isAdShowing = true;
    openEditor();
    EXPECT_FALSE (processor->isAdShowing.load());
}

// Unscaled the window is 742 by 446. At 1.5 it is 1113 by 669; at 1.25, 927.5 and 557.5 come out
// as 927 by 557. Empty, unparsable, zero, negative, non-finite and huge texts open at scale 1 and
// are stored back as "1".
TEST_F (EditorFixture, WindowOpensAtAUsableStoredScale)
{
    struct ScaleCase
    {
        const char* stored;
        int width, height;
        const char* storedAfterwards;
    };

    const ScaleCase cases[] = {
        {"", 742, 446, "1"},
        {"1.5", 1113, 669, "1.5"},
        {"1.25", 927, 557, "1.25"},
        {"abc", 742, 446, "1"},
        {"0", 742, 446, "1"},
        {"-1", 742, 446, "1"},
        {"nan", 742, 446, "1"},
        {"inf", 742, 446, "1"},
        {"1e9", 742, 446, "1"},
    };

    const auto settingsFile = SettingsManager::createOptions().getDefaultFile();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        storeScale (c.stored);

        // A usable stored scale is only read: a file written again, even with the same text, would
        // show a later modification time.
        const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        // Backdated an hour so that any rewrite, even with the same bytes, shows in the
        // modification time.
        ASSERT_TRUE (settingsFile.setLastModificationTime (past));
        juce::MemoryBlock bytesBefore;
        ASSERT_TRUE (settingsFile.loadFileAsData (bytesBefore));

        auto& window = openEditor();

        EXPECT_EQ (window.getWidth(), c.width);
        EXPECT_EQ (window.getHeight(), c.height);
        EXPECT_EQ (readStoredScale(), c.storedAfterwards);

        // Only a usable text, one stored back unchanged, must leave the file untouched.
        if (juce::String (c.stored) == c.storedAfterwards)
        {
            juce::MemoryBlock bytesAfter;
            EXPECT_TRUE (settingsFile.loadFileAsData (bytesAfter));
            EXPECT_EQ (bytesAfter, bytesBefore);
            // Compared in whole seconds, since file systems can keep modification times coarser
            // than milliseconds.
            EXPECT_EQ (settingsFile.getLastModificationTime().toMilliseconds() / 1000, past.toMilliseconds() / 1000);
        }

        closeEditor();
    }
}

TEST_F (EditorFixture, AScaleChosenInOneWindowOpensTheNext)
{
    auto& window = openEditor();
    // The expected 1113 by 669 and stored "1.5" follow from this factor; resizing stores the scale
    // for the next window.
    window.scalingManager.setScale (ScalingManager::scaleUpFactor);
    window.resizeToScale();
    EXPECT_EQ (window.getWidth(), 1113);
    EXPECT_EQ (readStoredScale(), "1.5");

    closeEditor();
    // The new editor reads the stored 1.5 and opens 669 high.
    EXPECT_EQ (openEditor().getHeight(), 669);
}
