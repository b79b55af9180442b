#pragma once

#include "SettingsMenuLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessorEditor;

// The pop-up menu behind the information bar's logo: dialogs, the manual, the fade-out option,
// presets, the preset folder and the window size. It is built afresh at every opening from the
// state of that moment and holds nothing in between. Never shown itself; its actions check that it
// still exists before they act. Message thread.
class SettingsMenu : public juce::Component
{
public:
    explicit SettingsMenu (PluginProcessorEditor& editor);
    ~SettingsMenu() override;

    // Builds the menu and shows it at the mouse pointer, unfolding upwards; returns at once.
    void openPopup (juce::Component* targetComponent);

    // The menu as it would open now, each item carrying its own action.
    juce::PopupMenu buildMenu();

    void openManual();
    void revealPresetFolder();

private:
    juce::PopupMenu buildLoadPresetMenu (const juce::Component::SafePointer<SettingsMenu>& safeThis);
    void setScale (float newScale);
    bool isEffectRunning() const;

    PluginProcessorEditor& editor;
    SettingsMenuLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMenu)
};
