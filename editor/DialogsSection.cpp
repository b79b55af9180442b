#include "DialogsSection.h"

#include "CopyrightDialog.h"
#include "PluginProcessorEditor.h"
#include "SavePresetDialog.h"

#include "../processor/PluginProcessor.h"

namespace
{
template <typename Value>
bool updateIfChanged (Value& cached, Value current)
{
    if (cached == current)
        return false;

    cached = current;
    return true;
}
} // namespace

DialogsSection::DialogsSection (PluginProcessorEditor& owner)
    : editor (owner)
{
    setOpaque (true);
    setSize (1, 1);
    refresh();
    startTimer (timerIntervalMs);
}

DialogsSection::~DialogsSection()
{
    stopTimer();

    // Deleted while still modal, without exitModalState: the flags keep their values, so the next
    // editor opens the same dialogs again.
    savePresetDialog.reset();
    copyrightDialog.reset();
}

void DialogsSection::timerCallback()
{
    auto& processor = editor.processor;

    // Every comparison runs, so each cached copy is current after the tick.
    const auto copyrightChanged = updateIfChanged (copyrightRequested, processor.copyrightDialogRequested.load());
    const auto savePresetChanged = updateIfChanged (savePresetRequested, processor.savePresetDialogRequested.load());
    const auto counterChanged = updateIfChanged (lastStateChangeCounter, processor.stateChangeCounter.load());

    if (copyrightChanged || savePresetChanged || counterChanged)
        refresh();
}

void DialogsSection::refresh()
{
    repaint();
    syncDialogs();
}

void DialogsSection::syncDialogs()
{
    syncDialog (copyrightDialog, copyrightRequested, copyrightShown, &DialogsSection::showCopyrightDialog);
    syncDialog (savePresetDialog, savePresetRequested, savePresetShown, &DialogsSection::showSavePresetDialog);
}

// A dialog is created only when its shown flag turns true and deleted only when it turns false,
// so a request that is cleared and raised again between two ticks leaves the open dialog alone.
template <typename Dialog>
void DialogsSection::syncDialog (std::unique_ptr<Dialog>& dialog, bool requested, bool& shown,
                                 void (DialogsSection::*show)())
{
    if (shown == requested)
        return;

    shown = requested;

    if (requested)
    {
        (this->*show)();
        return;
    }

    if (dialog == nullptr)
        return;

    // Shown with deleteWhenDismissed; deleting it right after exitModalState, before the modal
    // manager's asynchronous clean-up, means the framework never deletes it a second time.
    dialog->exitModalState (0);
    dialog.reset();
    refresh();
}

template <typename Dialog, typename Configure>
void DialogsSection::showDialog (std::unique_ptr<Dialog>& dialog, const juce::String& title,
                                 const juce::String& message, Configure&& configure)
{
    const juce::Component::SafePointer<DialogsSection> self (this);

    dialog.reset();
    dialog = std::make_unique<Dialog> (title, message, findParentComponentOfClass<juce::AudioProcessorEditor>());
    dialog->setOpaque (false);
    configure (*dialog, self);
    dialog->scale = editor.scalingManager.scale;
    dialog->setEscapeKeyCancels (false);
    dialog->createComponents();
    dialog->setAlwaysOnTop (true);
    dialog->setLookAndFeel (&dialog->dialogLookAndFeel);

    if constexpr (std::is_same_v<Dialog, CopyrightDialog>)
    {
        auto& text = dialog->getCodeEditor();
        text.setLookAndFeel (&dialog->codeEditorLookAndFeel);

        // A look-and-feel change gives the code editor a new caret even while it is read-only;
        // switching read-only off and on again takes it away.
        text.setReadOnly (false);
        text.setReadOnly (true);
    }

    if (auto* parentEditor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        dialog->centreAroundComponent (parentEditor, dialog->getWidth(), dialog->getHeight());

    dialog->enterModalState (true, nullptr, true);
    dialog->toFront (true);
}

void DialogsSection::showCopyrightDialog()
{
    showDialog (copyrightDialog, "Licence Agreement", {},
                [] (CopyrightDialog& dialog, juce::Component::SafePointer<DialogsSection> self)
                {
                    dialog.onClose = [self]
                    {
                        if (self != nullptr)
                            self->editor.processor.copyrightDialogRequested.store (false);
                    };
                });
}

void DialogsSection::showSavePresetDialog()
{
    showDialog (savePresetDialog, "Save Preset", "Specify the name of the preset.",
                [] (SavePresetDialog& dialog, juce::Component::SafePointer<DialogsSection> self)
                {
                    // Saves only for a request that is still open: a second click before the next
                    // tick would otherwise save the preset again under the next free name.
                    dialog.onSave = [self] (const juce::String& name)
                    {
                        if (self == nullptr)
                            return;

                        if (self->editor.processor.savePresetDialogRequested.exchange (false))
                            self->editor.savePreset (juce::String (name));
                    };

                    dialog.onCancel = [self]
                    {
                        if (self != nullptr)
                            self->editor.processor.savePresetDialogRequested.store (false);
                    };
                });
}
