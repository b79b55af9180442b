#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CopyrightDialog;
class PluginProcessorEditor;
class SavePresetDialog;

// The invisible host of the editor's two modal dialogs. It polls the processor's request flags
// every 16 ms and opens a dialog when its flag is raised and closes it when the flag is cleared;
// the dialogs' buttons only clear the flags. The flags live in the processor, so a dialog that
// was open when the window closed opens again in the next window. Message thread.
class DialogsSection : public juce::Component,
                       private juce::Timer
{
public:
    explicit DialogsSection (PluginProcessorEditor& editor);
    ~DialogsSection() override;

    CopyrightDialog* getCopyrightDialog() const noexcept { return copyrightDialog.get(); }
    SavePresetDialog* getSavePresetDialog() const noexcept { return savePresetDialog.get(); }

    static constexpr int timerIntervalMs = 16;

private:
    void timerCallback() override;
    void refresh();
    void syncDialogs();
    void showCopyrightDialog();
    void showSavePresetDialog();

    // Runs the set-up steps both dialogs share, around the ones each needs for itself.
    template <typename Dialog, typename Configure>
    void showDialog (std::unique_ptr<Dialog>& dialog, const juce::String& title, const juce::String& message,
                     Configure&& configure);

    template <typename Dialog>
    void syncDialog (std::unique_ptr<Dialog>& dialog, bool requested, bool& shown, void (DialogsSection::*show)());

    PluginProcessorEditor& editor;
    std::unique_ptr<CopyrightDialog> copyrightDialog;
    std::unique_ptr<SavePresetDialog> savePresetDialog;
    bool copyrightRequested = false;
    bool savePresetRequested = false;
    bool copyrightShown = false;
    bool savePresetShown = false;
    int lastStateChangeCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogsSection)
};
