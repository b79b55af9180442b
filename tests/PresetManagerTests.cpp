/*
 * Exercises the preset store through its public calls: name sanitising, folder creation, listing,
 * unique naming, saving and loading, each against a throwaway folder under the home directory.
 * Tests that touch files use the fixture, whose members are built in declaration order, so the
 * temporary folder's path is fixed before root is derived from it and the manager creates its
 * folders inside. They are destroyed in reverse, so the manager goes first and the folder is then
 * deleted with everything in it. writePresets saves through the manager itself, so the listing and
 * loading tests also depend on savePresetFile succeeding.
 */
#include "processor/FixedText.h"
#include "processor/PresetManager.h"

#include <gtest/gtest.h>

namespace juce
{
// Lets a failed comparison of name lists show the names.
inline void PrintTo (const StringArray& names, std::ostream* stream)
{
    *stream << "{ " << names.joinIntoString (" | ") << " }";
}

// Found by argument-dependent lookup because it sits in namespace juce, so a failed comparison of
// two files prints their full paths.
inline void PrintTo (const File& file, std::ostream* stream)
{
    *stream << file.getFullPathName();
}
} // namespace juce

namespace
{
// Expected file names in the tests are built by appending this to a sanitised name.
const juce::String extension{".pfpreset"};

// A fresh folder per test; the preset root sits one level below it, so that a path that escaped
// the root would still land somewhere the test can see.
struct TemporaryFolder
{
    TemporaryFolder()
    {
        // The name came from getNonexistentChildFile, so the folder did not exist yet and a
        // leftover folder from another run is never reused.
        folder.createDirectory();
    }

    ~TemporaryFolder()
    {
        // Removes every file a test wrote, including any that left the preset root, since the root
        // is a child of this folder.
        folder.deleteRecursively();
    }

    // Chosen when the object is built: a child of the home directory whose name does not exist at
    // that moment.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getNonexistentChildFile ("platterfall-presets", "", false);
};

// The marker property carries a distinct text for each preset, so after a load the test can tell
// which file was read.
juce::ValueTree makeTree (const juce::String& marker)
{
    juce::ValueTree tree ("PLUGINSTATE");
    tree.setProperty ("version", 1, nullptr);
    tree.setProperty ("marker", marker, nullptr);
    return tree;
}

// Keeps the given order, so each expectation spells out the order the listing must produce.
juce::StringArray namesOf (std::initializer_list<const char*> names)
{
    juce::StringArray result;

    for (const auto* name : names)
        result.add (name);

    return result;
}

class PresetManagerTest : public ::testing::Test
{
protected:
    // Each preset gets its own name as its marker; an empty return means the save succeeded, and a
    // failed ASSERT ends only this helper, not the calling test.
    void writePresets (PresetManager::PresetFolder folder, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            ASSERT_EQ (manager.savePresetFile (name, makeTree (name), folder), "");
    }

    // Folds a load into one string: the marker on success, otherwise the error text, so a single
    // comparison checks both outcomes.
    juce::String loadMarker (const juce::String& name)
    {
        juce::ValueTree tree;
        const auto error = manager.loadPresetFile (name, tree);
        // The tree starts invalid, so a marker is only read when the load reported no error.
        return error.isEmpty() ? tree.getProperty ("marker").toString() : error;
    }

    TemporaryFolder temporary;
    juce::File root = temporary.folder.getChildFile ("root");
    // The constructor creates root and both preset folders, as the
    // ConstructorCreatesTheRootAndBothFolders test checks.
    PresetManager manager{root, extension};
};
} // namespace

// The cases show that separators and other path characters are removed without collapsing what
// remains ("a / b" keeps both spaces), that leading dots and spaces go ("../evil" becomes "..evil"
// and then "evil"), and that trailing dots stay ("a.b.").
TEST (PresetManagerNames, SanitisedNames)
{
    const struct
    {
        const char* given;
        const char* expected;
    } cases[] = {
        {"  My/Preset?  ", "MyPreset"},
        {"Live", "Live"},
        {"a / b", "a  b"},
        {"x ?", "x"}, // trimmed again, so the saved file's name finds its file when listed
        {"? x", "x"},
        {"<>:\"/\\|?*", ""},
        {"", ""},
        {" \t ", ""},
        {".", ""},
        {"..", ""},
        {"...", ""},
        {"../evil", "evil"},
        {"..\\..\\evil", "evil"},
        {". hidden", "hidden"},
        {"a.b.", "a.b."},
        {"~", "~"},
        {"~root", "~root"},
        {"Straße ♫", "Straße ♫"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        // The literals are read as UTF-8 because some cases hold non-ASCII text such as "Straße
        // ♫".
        const auto sanitised = PresetManager::sanitisePresetName (juce::CharPointer_UTF8 (c.given));
        EXPECT_EQ (sanitised, juce::String (juce::CharPointer_UTF8 (c.expected)));
        // A sanitised name must come back unchanged, so a name that was listed from disk maps to
        // the same file again.
        EXPECT_EQ (PresetManager::sanitisePresetName (sanitised), sanitised);
    }
}

// A missing leading dot is added, so "pfpreset" and ".pfpreset" give the same result, and an empty
// extension becomes "." alone, which makes the file "Live.".
TEST (PresetManagerNames, ExtensionAlwaysStartsWithADot)
{
    TemporaryFolder temporary;

    const std::pair<const char*, const char*> cases[] = {{"pfpreset", ".pfpreset"}, {".pfpreset", ".pfpreset"}, {"", "."}};

    for (const auto& [given, expected] : cases)
    {
        SCOPED_TRACE (given);
        const PresetManager manager (temporary.folder, given);
        EXPECT_EQ (manager.extension, expected);
        EXPECT_EQ (manager.getPresetFile ("Live", PresetManager::PresetFolder::User).getFileName(), "Live" + juce::String (expected));
    }
}

// Neither "a" nor "b" exists beforehand, so the constructor has to create the whole chain of
// parents as well as both named subfolders.
TEST (PresetManagerFolders, ConstructorCreatesTheRootAndBothFolders)
{
    TemporaryFolder temporary;
    const auto root = temporary.folder.getChildFile ("a").getChildFile ("b");
    const PresetManager manager (root, extension);

    EXPECT_TRUE (root.isDirectory());
    EXPECT_EQ (manager.userFolder, root.getChildFile ("User Presets"));
    EXPECT_EQ (manager.defaultFolder, root.getChildFile ("Default Presets"));
    EXPECT_TRUE (manager.userFolder.isDirectory());
    EXPECT_TRUE (manager.defaultFolder.isDirectory());
}

// The path only: the real root holds the user's own presets, which no test may touch.
TEST (PresetManagerFolders, RootLiesInTheDocumentsFolder)
{
    // On Windows only the two folder names are checked; on other systems the grandparent must also
    // be the documents directory.
    const auto root = getPresetRootFolder();

    EXPECT_EQ (root.getFileName(), FixedText::get (FixedText::Id::presetProductFolderName));
    EXPECT_EQ (root.getParentDirectory().getFileName(), FixedText::get (FixedText::Id::presetRootFolderName));
#if !JUCE_WINDOWS
    EXPECT_EQ (root.getParentDirectory().getParentDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
#endif
}

// A regular file where a directory must go makes every folder creation fail; the constructor still
// returns, saving reports the folder it could not create, and listing and lookup report nothing.
TEST (PresetManagerFolders, RootBelowARegularFileFailsWithTheFolderInTheText)
{
    TemporaryFolder temporary;
    const auto blocker = temporary.folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    const PresetManager manager (blocker.getChildFile ("root"), extension);

    EXPECT_EQ (manager.savePresetFile ("Live", makeTree ("Live"), PresetManager::PresetFolder::User),
               "Cannot create preset folder: " + manager.userFolder.getFullPathName());
    EXPECT_EQ (manager.savePresetFile ("Live", makeTree ("Live"), PresetManager::PresetFolder::Default),
               "Cannot create preset folder: " + manager.defaultFolder.getFullPathName());
    EXPECT_TRUE (manager.getAllPresetNames().isEmpty());
    EXPECT_FALSE (manager.presetExists ("Live"));
}

// Three things that are not presets are put in the user folder: a file with another extension, a
// directory carrying the extension, and a preset file one level down.
TEST_F (PresetManagerTest, ListsPresetFilesOfOneFolderSortedIgnoringCase)
{
    writePresets (PresetManager::PresetFolder::User, {"b", "A", "c"});
    ASSERT_TRUE (manager.userFolder.getChildFile ("notes.txt").replaceWithText ("x"));
    ASSERT_TRUE (manager.userFolder.getChildFile ("folder" + extension).createDirectory());
    ASSERT_TRUE (manager.userFolder.getChildFile ("sub").getChildFile ("deep" + extension).create());

    // Only the three saved presets count, and the sorting ignores case, so "A" comes before "b".
    EXPECT_EQ (manager.getPresetNames (PresetManager::PresetFolder::User), namesOf ({"A", "b", "c"}));
    EXPECT_TRUE (manager.getPresetNames (PresetManager::PresetFolder::Default).isEmpty());
    // A value outside the enum is expected to list the user folder.
    EXPECT_EQ (manager.getPresetNames (static_cast<PresetManager::PresetFolder> (7)), namesOf ({"A", "b", "c"}));
}

// "Default Preset" leads the list only with exact case; "default preset" sorts like any other
// name, after "Alpha".
TEST_F (PresetManagerTest, DefaultPresetComesFirstWhenPresent)
{
    const struct
    {
        std::initializer_list<const char*> files;
        std::initializer_list<const char*> expected;
    } cases[] = {
        {{"Alpha", "Default Preset", "Zulu"}, {"Default Preset", "Alpha", "Zulu"}},
        {{"Zulu", "Alpha"}, {"Alpha", "Zulu"}},
        {{"default preset", "Alpha"}, {"Alpha", "default preset"}},
        {{"Default Preset"}, {"Default Preset"}},
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty default folder; the save in writePresets recreates it, as
        // SaveCreatesAFolderThatWentMissing shows.
        ASSERT_TRUE (manager.defaultFolder.deleteRecursively());
        writePresets (PresetManager::PresetFolder::Default, c.files);
        EXPECT_EQ (manager.getDefaultPresetNames(), namesOf (c.expected));
    }
}

// The defaults come first, in their own order with "Default Preset" at the front, then the sorted
// user presets; a name in both folders appears twice.
TEST_F (PresetManagerTest, AllNamesAreDefaultsThenUserPresetsWithDuplicates)
{
    writePresets (PresetManager::PresetFolder::Default, {"Rio Sunset", "Default Preset"});
    writePresets (PresetManager::PresetFolder::User, {"zed", "Rio Sunset"});

    EXPECT_EQ (manager.getAllPresetNames(), namesOf ({"Default Preset", "Rio Sunset", "Rio Sunset", "zed"}));
}

// Where case matters (Linux) and where it does not and device names are reserved (Windows).
TEST_F (PresetManagerTest, UniqueNamesCountOnlyUserPresetsAsTheFileSystemComparesThem)
{
    // "Rio Sunset" goes to the default folder, so it must never force a suffix; only user presets
    // count as taken.
    writePresets (PresetManager::PresetFolder::User, {"Live", "Live 2", "Solo 3", "nul 2"});
    writePresets (PresetManager::PresetFolder::Default, {"Rio Sunset"});

    // {true, true} switches on the case-insensitive comparison and the reserved-name rule that the
    // Windows column expects; {false, false} switches on neither.
    const PresetManager exact (root, extension, {false, false});
    const PresetManager windows (root, extension, {true, true});

    const struct
    {
        const char* given;
        const char* exactly;
        const char* onWindows;
    } cases[] = {
        {"Live", "Live 3", "Live 3"},
        {"  Li/ve? ", "Live 3", "Live 3"},
        {"Live 2", "Live 2 2", "Live 2 2"},
        {"Solo", "Solo", "Solo"},
        {"live", "live", "live 3"},
        {"Rio Sunset", "Rio Sunset", "Rio Sunset"},
        {"CON", "CON", "CON 2"},
        {"con.txt", "con.txt", "con 2.txt"},
        {"Lpt9", "Lpt9", "Lpt9 2"},
        {"NUL", "NUL", "NUL 3"},
        {"COM10", "COM10", "COM10"},
        {"Console", "Console", "Console"},
        {"???", "", ""},
        {"..", "", ""},
    };

    // Worked cases: "Live" and "Live 2" are taken, so "Live" skips 2 and gets "Live 3"; "Live 2"
    // gains a second suffix rather than counting up; on Windows "NUL" is reserved and "nul 2"
    // matches it without case, so it gets "NUL 3"; "con.txt" takes its suffix before the dot; a
    // name that sanitises to nothing stays empty.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        EXPECT_EQ (exact.makeUniquePresetName (c.given), juce::String (c.exactly));
        EXPECT_EQ (windows.makeUniquePresetName (c.given), juce::String (c.onWindows));
    }
}

// The part before the first dot decides, ignoring case and trailing spaces ("CON .txt",
// "con.tar.gz"); COM and LPT count only with a digit from 1 to 9, and "con 2" is free, which is
// why a " 2" suffix makes a reserved name usable.
TEST (PresetManagerNames, ReservedDeviceNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"CON", true},
        {"con", true},
        {"Con.txt", true},
        {"con.tar.gz", true},
        {"CON .txt", true},
        {"PRN", true},
        {"AUX", true},
        {"NUL", true},
        {"COM1", true},
        {"com9", true},
        {"LPT1", true},
        {"LPT9.x", true},
        {"COM0", false},
        {"COM10", false},
        {"LPT", false},
        {"CONSOLE", false},
        {"ACON", false},
        {"con 2", false},
        {"con 2.txt", false},
        {"", false},
    };

    for (const auto& [name, reserved] : cases)
        EXPECT_EQ (PresetManager::isReservedDeviceName (name), reserved) << name;
}

// What the user types becomes a file name without control characters, short enough to be saved;
// the sanitising rules for names read from disk still apply.
TEST_F (PresetManagerTest, SaveableNamesDropControlCharactersAndFitTheBudget)
{
    // The cases below are built around this budget of 230 bytes.
    ASSERT_EQ (manager.getMaxSavedNameBytes(), 230);

    // Builds strings from UTF-8 bytes, so the multi-byte characters in the cases are read whole.
    const auto utf8 = [] (const char* text)
    { return juce::String::fromUTF8 (text); };
    // With 229 one-byte characters, any case adding two or more bytes goes over the budget.
    const auto a229 = juce::String::repeatedString ("a", 229);

    const struct
    {
        juce::String given;
        juce::String expected;
    } cases[] = {
        {utf8 ("ctl\x01\x1b\tname\x7fx"), "ctlnamex"},
        {utf8 ("a\x1f b~"), "a b~"},
        {utf8 ("a\u0080b\u0085c\u009f"), "abc"},
        {utf8 ("a\u00a0b"), utf8 ("a\u00a0b")}, // a space, no control character
        {utf8 ("\x01 Live \x1f"), "Live"},
        {utf8 ("\t.hidden"), "hidden"},
        {utf8 ("\x01\x02"), ""},
        {" My/Preset? ", "MyPreset"},
        {utf8 ("Stra\u00dfe \u266b"), utf8 ("Stra\u00dfe \u266b")},
        {a229 + " bbbb", a229},                   // a cut that ends on a space
        {a229 + utf8 ("\u00e9"), a229},           // a character the cut would split
        {utf8 ("\x01") + a229 + "a", a229 + "a"}, // control characters go before the cut
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        EXPECT_EQ (manager.makeSaveableName (c.given), c.expected);
    }
}

// Files that an earlier version saved with control characters in their names keep listing and
// loading under those names.
TEST_F (PresetManagerTest, AnOldFileWithControlCharactersStillLoads)
{
    // Written directly, bypassing the save, so the control character reaches the disk; listing and
    // loading have to accept the name as it stands.
    const juce::String name{"old\x01name"};
    ASSERT_TRUE (manager.userFolder.getChildFile (name + extension).replaceWithText ("<PLUGINSTATE marker=\"old\"/>"));

    EXPECT_EQ (manager.getPresetNames (PresetManager::PresetFolder::User), namesOf ({"old\x01name"}));
    EXPECT_EQ (loadMarker (name), "old");
}

// The save sanitises " My/Preset? " to "MyPreset", writes an XML declaration followed by a blank
// line before the state element, and a second save under the same name overwrites the file.
TEST_F (PresetManagerTest, SavesSanitisedFileThatListsAndLoadsUnderItsName)
{
    ASSERT_EQ (manager.savePresetFile (" My/Preset? ", makeTree ("first"), PresetManager::PresetFolder::User), "");

    const auto file = manager.userFolder.getChildFile ("MyPreset" + extension);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PLUGINSTATE"));
    EXPECT_EQ (manager.getPresetNames (PresetManager::PresetFolder::User), namesOf ({"MyPreset"}));
    EXPECT_TRUE (manager.presetExists ("MyPreset"));

    ASSERT_EQ (manager.savePresetFile ("MyPreset", makeTree ("second"), PresetManager::PresetFolder::User), "");
    EXPECT_EQ (loadMarker ("MyPreset"), "second");
}

TEST_F (PresetManagerTest, SaveFailuresReportTheirTexts)
{
    // A folder in the way of the file; an empty one would simply be replaced.
    const auto occupied = manager.getPresetFile ("Taken", PresetManager::PresetFolder::User);
    // The child file keeps the directory non-empty, so the write at that path fails.
    ASSERT_TRUE (occupied.getChildFile ("inside").create());

    const struct
    {
        const char* name;
        juce::ValueTree tree;
        juce::String expected;
    } cases[] = {
        {"", makeTree ("x"), "Preset name is empty"},
        {"?*", makeTree ("x"), "Preset name is empty"},
        {"..", makeTree ("x"), "Preset name is empty"},
        {"Live", juce::ValueTree(), "Could not convert ValueTree to XML"},
        {"Taken", makeTree ("x"), "Failed to write preset file: " + occupied.getFullPathName()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (manager.savePresetFile (c.name, c.tree, PresetManager::PresetFolder::User), c.expected);
    }

    // No failed save may leave a file behind that would then be listed.
    EXPECT_EQ (manager.getPresetNames (PresetManager::PresetFolder::User), namesOf ({}));
}

TEST_F (PresetManagerTest, SaveCreatesAFolderThatWentMissing)
{
    // The root is deleted after the constructor has run, so the save has to recreate both the root
    // and the default folder itself.
    ASSERT_TRUE (root.deleteRecursively());

    EXPECT_EQ (manager.savePresetFile ("Live", makeTree ("Live"), PresetManager::PresetFolder::Default), "");
    EXPECT_EQ (manager.getPresetNames (PresetManager::PresetFolder::Default), namesOf ({"Live"}));
}

// Names that try to leave the preset folder either end up as a file inside it or are refused.
TEST_F (PresetManagerTest, NoNameLeadsOutOfItsFolder)
{
    // "~" and "~root" sanitise to themselves and must be saved as plain files, not read as home
    // directories.
    const char* names[] = {"../escaped", "..\\escaped", "/tmp/escaped", "~", "~root", "~/escaped", "..", ".",
                           "C:\\escaped", "a/../../b", ".hidden"};

    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        const auto file = manager.getPresetFile (name, PresetManager::PresetFolder::User);
        const auto error = manager.savePresetFile (name, makeTree (name), PresetManager::PresetFolder::User);

        // A name that sanitises to nothing gets an invalid File and the empty-name error from
        // save, load and exists alike.
        if (PresetManager::sanitisePresetName (name).isEmpty())
        {
            EXPECT_EQ (file, juce::File());
            EXPECT_EQ (error, "Preset name is empty");
            EXPECT_EQ (loadMarker (name), "Preset name is empty");
            EXPECT_FALSE (manager.presetExists (name));
            continue;
        }

        // Every other name becomes a direct child of the user folder and loads back under the name
        // as given, since loading sanitises it the same way.
        EXPECT_EQ (file.getParentDirectory(), manager.userFolder);
        EXPECT_EQ (error, "");
        EXPECT_EQ (loadMarker (name), name);
    }

    // The search covers the whole temporary folder without following links, so a file that escaped
    // into the root, the default folder or above is caught.
    for (const auto& file : temporary.folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        EXPECT_EQ (file.getParentDirectory(), manager.userFolder) << file.getFullPathName();

    // Every listed name has to load, so listing and loading agree on each file.
    for (const auto& name : manager.getPresetNames (PresetManager::PresetFolder::User))
    {
        juce::ValueTree tree;
        EXPECT_EQ (manager.loadPresetFile (name, tree), "") << name;
    }

    // A "~" resolved against the working directory would have left this file behind.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("./~" + extension).exists());
}

// A user file shadows the default preset of the same name, but a directory in the user folder does
// not: the load falls back to the default file, and presetExists agrees.
TEST_F (PresetManagerTest, UserPresetHidesDefaultPresetOfTheSameName)
{
    writePresets (PresetManager::PresetFolder::Default, {"Rio Sunset", "Only Default"});
    ASSERT_EQ (manager.savePresetFile ("Rio Sunset", makeTree ("user copy"), PresetManager::PresetFolder::User), "");
    ASSERT_TRUE (manager.userFolder.getChildFile ("Only Default" + extension).createDirectory());

    EXPECT_EQ (loadMarker ("Rio Sunset"), "user copy");
    EXPECT_EQ (loadMarker ("Only Default"), "Only Default");
    EXPECT_TRUE (manager.presetExists ("Only Default"));
}

// A name missing from both folders reports the default folder's path, the last place looked; a
// user file that fails to parse reports its own path and does not fall back. Every failure leaves
// the passed tree as it was.
TEST_F (PresetManagerTest, LoadFailuresReportTheirTextsAndKeepTheTree)
{
    const auto pathOf = [this] (const char* name, PresetManager::PresetFolder folder)
    { return manager.getPresetFile (name, folder).getFullPathName(); };

    const struct
    {
        const char* name;
        const char* userContent; // nullptr: no user file
        juce::String expected;
    } cases[] = {
        {"Missing", nullptr, "Preset file does not exist: " + pathOf ("Missing", PresetManager::PresetFolder::Default)},
        {"Empty", "", "XML parse error in: " + pathOf ("Empty", PresetManager::PresetFolder::User)},
        {"Text", "just some words", "XML parse error in: " + pathOf ("Text", PresetManager::PresetFolder::User)},
        {"Cut", "<?xml version=\"1.0\"?>\n<PLUGINSTATE version=\"1\"><Intern", "XML parse error in: " + pathOf ("Cut", PresetManager::PresetFolder::User)},
        {"", nullptr, "Preset name is empty"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.userContent != nullptr)
        {
            // replaceWithText creates the file at the path the manager resolves for that name.
            ASSERT_TRUE (manager.getPresetFile (c.name, PresetManager::PresetFolder::User).replaceWithText (c.userContent));
        }

        auto tree = makeTree ("before");
        EXPECT_EQ (manager.loadPresetFile (c.name, tree), c.expected);
        EXPECT_EQ (tree.getProperty ("marker").toString(), "before");
    }
}

// The save goes to the default folder and the load names no folder, so it has to find the file
// there.
TEST_F (PresetManagerTest, LoadGivesBackTheSavedTree)
{
    auto saved = makeTree ("round trip");
    juce::ValueTree child ("InternalState");
    child.setProperty ("value", 59.83827972412109375, nullptr);
    child.setProperty ("flag", true, nullptr);
    saved.appendChild (child, nullptr);

    ASSERT_EQ (manager.savePresetFile ("Round Trip", saved, PresetManager::PresetFolder::Default), "");

    juce::ValueTree loaded;
    ASSERT_EQ (manager.loadPresetFile ("Round Trip", loaded), "");
    EXPECT_EQ (loaded.getType().toString(), "PLUGINSTATE");
    EXPECT_EQ (loaded.toXmlString(), saved.toXmlString());
    // The double goes through text and back; converted to float it must equal 59.83828f, so at
    // least float precision survives the round trip.
    EXPECT_EQ (static_cast<float> (static_cast<double> (loaded.getChild (0).getProperty ("value"))), 59.83828f);
}

// A preset that someone passed around must not be able to read other files of this machine.
TEST_F (PresetManagerTest, ExternalEntitiesInAPresetAreNotResolved)
{
    const auto secret = temporary.folder.getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("private words"));

    // The DOCTYPE defines a parameter entity that names the secret file and a general entity built
    // from it, which the marker then uses.
    const auto preset = juce::String ("<?xml version=\"1.0\"?>\n<!DOCTYPE PLUGINSTATE [<!ENTITY % file SYSTEM \"") + secret.getFullPathName() + "\"> <!ENTITY leak %file; >]>\n<PLUGINSTATE version=\"1\" marker=\"&leak;\"/>";
    ASSERT_TRUE (manager.getPresetFile ("Shared", PresetManager::PresetFolder::User).replaceWithText (preset));

    juce::ValueTree tree;
    // The result is ignored: a parse error and an unresolved entity both pass, as long as the
    // secret text never reaches the marker.
    manager.loadPresetFile ("Shared", tree);
    EXPECT_FALSE (tree.getProperty ("marker").toString().contains ("private"));
}
