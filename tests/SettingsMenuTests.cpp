/*
 * Tests the settings popup menu through the menu it builds rather than a shown window. buildMenu
 * captures the editor and processor state at the moment it is called, describe flattens the result
 * to one comparable string, and choose runs an item's action as a click would. Each test gets a
 * freshly opened editor and a new SettingsMenu bound to it. The tests cover item text and enabled
 * state, dialog requests, the undoable fadeout toggle, scaling, preset loading only while idle,
 * desktop services, and actions that run after the menu object is gone.
 */
#include "EditorFixture.h"
#include "RecordingDesktopServices.h"

#include "editor/SettingsMenu.h"
#include "processor/FixedText.h"
#include "processor/PresetManager.h"

namespace
{
// One line per menu level: each item's text, "(off)" after a disabled one, "-" for a separator and
// a submenu's items in brackets.
juce::String describe (const juce::PopupMenu& menu)
{
    // Example: a menu with "A", a separator and a submenu "S" holding one disabled "x" gives "A,
    // -, S [x (off)]".
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            items.add ("-");
            continue;
        }

        auto text = item.text;
        // The submenu's brackets come before " (off)", so a disabled submenu reads "Load Preset
        // [...] (off)", as the expected strings below are written.
        if (item.subMenu != nullptr)
            text << " [" << describe (*item.subMenu) << "]";
        if (!item.isEnabled)
            text << " (off)";
        items.add (text);
    }

    return items.joinIntoString (", ");
}

const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // The second iterator argument searches nested submenus too, so preset names deep inside Load
    // Preset are found; the first match in iteration order wins. The pointer refers into the menu
    // and is only usable while that menu lives.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

class SettingsMenuTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        openEditor();
        menu = std::make_unique<SettingsMenu> (*editor);
    }

    void TearDown() override { menu.reset(); }

    // Chooses the item as the user would from a menu opened now.
    void choose (const juce::String& text)
    {
        // A new menu per call reflects the current state, so the fadeout item's label follows the
        // last toggle; built must outlive the action call because item points into it.
        const auto built = menu->buildMenu();
        const auto* item = findItem (built, text);
        ASSERT_NE (item, nullptr) << text;
        // An ASSERT failing here only returns from choose; the calling test continues after the
        // failure is recorded.
        ASSERT_TRUE (item->action != nullptr) << text;
        item->action();
    }

    void emptyFolder (PresetManager::PresetFolder folder)
    {
        const auto& manager = *editor->presetManager;
        // Only files directly in the folder are deleted, since findChildFiles is called
        // non-recursively.
        const auto& directory = folder == PresetManager::PresetFolder::User ? manager.userFolder : manager.defaultFolder;

        for (const auto& file : directory.findChildFiles (juce::File::findFiles, false))
            file.deleteFile();
    }

    std::unique_ptr<SettingsMenu> menu;
};

// The state set before one buildMenu call; expected holds "@F" where the factory submenu's text is
// substituted.
struct MenuCase
{
    bool fadesOut;
    bool running;
    bool factoryPresets;
    bool userPresets;
    float scale;
    const char* expected;
};
} // namespace

TEST_F (SettingsMenuTest, ItemsFollowTheStateAtOpening)
{
    // Saved as zeta then Alpha, while the expected submenu lists Alpha before zeta, so user
    // presets are not shown in save order.
    editor->savePreset ("zeta");
    editor->savePreset ("Alpha");
    const auto factory = editor->presetManager->getDefaultPresetNames().joinIntoString (", ");
    ASSERT_TRUE (factory.startsWith ("Default Preset, "));

    const juce::String head = "View Licence Agreement, View Manual, -, ";
    const juce::String factoryMenu = "Default Presets [" + factory + "]";
    const MenuCase cases[] = {
        {true, false, true, true, 1.0f, "Disable Fadeout, -, Load Preset ["
                                        "@F, User Presets [Alpha, zeta]], Save Preset, View Preset Folder, -, Scale-up Plugin Dimensions"},
        {false, true, true, true, 1.5f, "Enable Fadeout, -, Load Preset ["
                                        "@F, User Presets [Alpha, zeta]] (off), Save Preset, View Preset Folder, -, Scale-down Plugin Dimensions"},
        {true, false, true, false, 1.25f, "Disable Fadeout, -, Load Preset ["
                                          "@F, User Presets [] (off)], Save Preset, View Preset Folder, -, Scale-down Plugin Dimensions"},
        {true, true, false, false, 1.0f, "Disable Fadeout, -, Load Preset [Default Presets [] (off), User Presets [] (off)] (off), Save Preset, View Preset Folder, -, Scale-up Plugin Dimensions"},
    };

    // Cases run in order on shared folders: once case 3 empties the user folder it stays empty,
    // and case 4 also empties the factory folder. Running disables Load Preset (case 2); scale 1.0
    // shows Scale-up, while 1.25 and 1.5 show Scale-down.
    for (const auto& c : cases)
    {
        if (!c.userPresets)
            emptyFolder (PresetManager::PresetFolder::User);
        if (!c.factoryPresets)
            emptyFolder (PresetManager::PresetFolder::Default);

        processor->fadeout.shouldFadeOut = c.fadesOut;
        processor->isPlatterFallingParameter->setValueNotifyingHost (c.running ? 1.0f : 0.0f);
        editor->scalingManager.setScale (c.scale);

        EXPECT_EQ (describe (menu->buildMenu()), head + juce::String (c.expected).replace ("@F", factoryMenu));
    }
}

TEST_F (SettingsMenuTest, DialogItemsRaiseTheirRequests)
{
    choose ("View Licence Agreement");
    EXPECT_TRUE (processor->copyrightDialogRequested.load());
    EXPECT_FALSE (processor->savePresetDialogRequested.load());

    choose ("Save Preset");
    EXPECT_TRUE (processor->savePresetDialogRequested.load());
}

TEST_F (SettingsMenuTest, FadeoutItemIsOneUndoableChange)
{
    processor->fadeout.shouldFadeOut = true;
    choose ("Disable Fadeout");

    EXPECT_FALSE (processor->fadeout.shouldFadeOut.load());
    EXPECT_EQ (editor->undoManager.getUndoDescriptions(), juce::StringArray ("Fadeout Change"));
    EXPECT_NE (findItem (menu->buildMenu(), "Enable Fadeout"), nullptr);

    editor->undoManager.undo();
    EXPECT_TRUE (processor->fadeout.shouldFadeOut.load());
}

TEST_F (SettingsMenuTest, ScaleItemsResizeTheWindowInPlaceAndStoreTheScale)
{
    editor->setTopLeftPosition (40, 50);

    choose ("Scale-up Plugin Dimensions");
    // At scale 1.5 the 742 x 446 editor becomes 1113 x 669 (742 * 1.5, 446 * 1.5), with its
    // top-left corner kept at (40, 50).
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (40, 50, 1113, 669));
    EXPECT_EQ (readStoredScale().getFloatValue(), 1.5f);

    choose ("Scale-down Plugin Dimensions");
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (40, 50, 742, 446));
    EXPECT_EQ (readStoredScale().getFloatValue(), 1.0f);
}

TEST_F (SettingsMenuTest, PresetItemsLoadByNameOnlyWhileIdle)
{
    editor->savePreset ("Mine");
    processor->preset.presetName = "Elsewhere";

    processor->isPlatterFallingParameter->setValueNotifyingHost (1.0f);
    // While the parameter says running, the preset item's action leaves the loaded name unchanged.
    choose ("Mine");
    EXPECT_EQ (processor->preset.presetName, "Elsewhere");

    processor->isPlatterFallingParameter->setValueNotifyingHost (0.0f);
    choose ("Mine");
    EXPECT_EQ (processor->preset.presetName, "Mine");

    // Found inside the Default Presets submenu by findItem's recursive search.
    choose ("Default Preset");
    EXPECT_EQ (processor->preset.presetName, "Default Preset");
}

TEST_F (SettingsMenuTest, ManualAndFolderGoThroughTheDesktopServices)
{
    // Opening requests go to this recorder, so the test reads what would have been opened instead
    // of launching anything.
    RecordingDesktopServices recorder;

    choose ("View Manual");
    EXPECT_EQ (recorder.webAddresses, juce::StringArray (FixedText::get (FixedText::Id::manualAddress)));

    choose ("View Preset Folder");
    ASSERT_EQ (recorder.folders.size(), 1);
    EXPECT_EQ (recorder.folders[0], getPresetRootFolder());

    // With the preset root deleted, View Preset Folder records nothing more, so the count stays at
    // one.
    getPresetRootFolder().deleteRecursively();
    choose ("View Preset Folder");
    EXPECT_EQ (recorder.folders.size(), 1);
}

TEST_F (SettingsMenuTest, ItemsChosenAfterTheMenuIsGoneDoNothing)
{
    // The built menu outlives the SettingsMenu; each action must then do nothing: no dialog
    // request, fadeout and width unchanged.
    const auto built = menu->buildMenu();
    menu.reset();

    for (const auto* text : {"View Licence Agreement", "Save Preset", "Disable Fadeout", "Scale-up Plugin Dimensions"})
    {
        const auto* item = findItem (built, text);
        ASSERT_NE (item, nullptr) << text;
        item->action();
    }

    EXPECT_FALSE (processor->copyrightDialogRequested.load());
    EXPECT_FALSE (processor->savePresetDialogRequested.load());
    EXPECT_TRUE (processor->fadeout.shouldFadeOut.load());
    EXPECT_EQ (editor->getWidth(), 742);
}
