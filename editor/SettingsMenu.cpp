/*
 * Builds the settings pop-up menu afresh at each opening, reading its labels and enabled states
 * from the state of that moment. These are the fade-out flag, the current scale and whether the
 * platter-falling parameter is on. Every item's action is wrapped by guarded, which holds a safe
 * pointer to this menu. The dialog items only raise request flags on the processor. Preset
 * loading, fade-out and resizing go through the editor, and a scale change is stored in the
 * scaling manager before the editor resizes.
 */
#include "SettingsMenu.h"

#include "../processor/FixedText.h"
#include "../processor/PluginProcessor.h"
#include "../processor/PresetManager.h"
#include "DesktopServices.h"
#include "PluginProcessorEditor.h"
#include "ScalingManager.h"

namespace
{
// Wraps an action so that it runs only while the menu that built it still exists; the editor may
// have closed while the menu was open.
std::function<void()> guarded (const juce::Component::SafePointer<SettingsMenu>& safeThis, std::function<void (SettingsMenu&)> action)
{
    // The safe pointer is copied and the action moved into the closure, so the item owns both
    // after this function returns.
    return [safeThis, action = std::move (action)]
    {
        if (auto* menu = safeThis.getComponent())
            action (*menu);
    };
}
} // namespace

SettingsMenu::SettingsMenu (PluginProcessorEditor& owner)
    : editor (owner)
{
}

SettingsMenu::~SettingsMenu() = default;

bool SettingsMenu::isEffectRunning() const
{
    // Read each time the menu is built; while it is true, Load Preset is disabled.
    return editor.processor.isPlatterFallingParameter->get();
}

juce::PopupMenu SettingsMenu::buildLoadPresetMenu (const juce::Component::SafePointer<SettingsMenu>& safeThis)
{
    juce::StringArray defaultNames, userNames;

    // Without a preset manager both lists stay empty, so both submenus appear disabled.
    if (editor.presetManager != nullptr)
    {
        defaultNames = editor.presetManager->getDefaultPresetNames();
        userNames = editor.presetManager->getPresetNames (PresetManager::PresetFolder::User);
    }

    // The lambda takes safeThis by reference, which holds only because it runs inside this
    // function; guarded copies the pointer for each item.
    const auto presetItems = [&safeThis] (const juce::StringArray& names)
    {
        juce::PopupMenu menu;

        for (const auto& name : names)
            menu.addItem (name, guarded (safeThis, [name] (SettingsMenu& m)
                                         { m.editor.loadPreset (name); }));

        return menu;
    };

    juce::PopupMenu loadMenu;
    // An empty list leaves its submenu present but disabled.
    loadMenu.addSubMenu ("Default Presets", presetItems (defaultNames), !defaultNames.isEmpty());
    loadMenu.addSubMenu ("User Presets", presetItems (userNames), !userNames.isEmpty());
    return loadMenu;
}

juce::PopupMenu SettingsMenu::buildMenu()
{
    const juce::Component::SafePointer<SettingsMenu> safeThis (this);
    // The label and the action both use this snapshot; the item always sets the opposite of the
    // value at build time.
    const auto fadesOut = editor.processor.fadeout.shouldFadeOut.load();
    // Any scale other than 1.0, such as 1.5 or a stored 2.0, offers the scale-down item.
    const auto isScaledUp = editor.scalingManager.scale != ScalingManager::defaultScale;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);

    menu.addItem ("View Licence Agreement", guarded (safeThis, [] (SettingsMenu& m)
                                                     { m.editor.processor.copyrightDialogRequested.store (true); }));
    menu.addItem ("View Manual", guarded (safeThis, [] (SettingsMenu& m)
                                          { m.openManual(); }));
    menu.addSeparator();

    menu.addItem (fadesOut ? "Disable Fadeout" : "Enable Fadeout", guarded (safeThis, [fadesOut] (SettingsMenu& m)
                                                                            { m.editor.setFadeout (!fadesOut); }));
    menu.addSeparator();

    menu.addSubMenu ("Load Preset", buildLoadPresetMenu (safeThis), !isEffectRunning());
    menu.addItem ("Save Preset", guarded (safeThis, [] (SettingsMenu& m)
                                          { m.editor.processor.savePresetDialogRequested.store (true); }));
    menu.addItem ("View Preset Folder", guarded (safeThis, [] (SettingsMenu& m)
                                                 { m.revealPresetFolder(); }));
    menu.addSeparator();

    // The item toggles between the default scale of 1.0 and 1.5.
    if (isScaledUp)
        menu.addItem ("Scale-down Plugin Dimensions", guarded (safeThis, [] (SettingsMenu& m)
                                                               { m.setScale (ScalingManager::defaultScale); }));
    else
        menu.addItem ("Scale-up Plugin Dimensions", guarded (safeThis, [] (SettingsMenu& m)
                                                             { m.setScale (ScalingManager::scaleUpFactor); }));

    return menu;
}

void SettingsMenu::openPopup (juce::Component* targetComponent)
{
    // The framework ignores the preferred direction for an empty target area, which is what its
    // own mouse-position option gives, so the menu is aligned to the one pixel under the pointer.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (targetComponent)
                             .withTargetScreenArea (juce::Rectangle<int> (1, 1).withPosition (juce::Desktop::getMousePosition()))
                             .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::upwards);

    buildMenu().showMenuAsync (options);
}

// The window keeps its place on screen and only changes size; the interface picks up the new scale
// as its transform at its next tick.
void SettingsMenu::setScale (float newScale)
{
    // The new scale is stored and made current before the editor is asked to resize.
    editor.scalingManager.setScale (newScale);
    editor.resizeToScale();
}

void SettingsMenu::openManual()
{
    DesktopServices::get().openWebAddress (FixedText::get (FixedText::Id::manualAddress));
}

void SettingsMenu::revealPresetFolder()
{
    DesktopServices::get().revealFolder (getPresetRootFolder());
}
