/*
 * Drives the dialog host inside a real editor. Tests raise or clear the processor's dialog request
 * flags and call tick, so the host opens or closes the licence viewer and the save dialog to
 * match. They then inspect the dialogs, their buttons and the user preset folder. They cover which
 * ticks recreate a dialog, that Escape and window close requests leave dialogs open, and how
 * dialogs outlive editor windows and return in new ones. They also check what Save and Cancel
 * store, the licence text itself and the layout at two scales.
 */
#include "ComponentTestTools.h"
#include "EditorFixture.h"
#include "TestHelpers.h"

#include "editor/CopyrightDialog.h"
#include "editor/DialogsSection.h"
#include "editor/SavePresetDialog.h"
#include "editor/SvgButton.h"
#include "processor/PresetManager.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

namespace
{
// The editor with its dialog host, which raises and clears the processor's request flags as the
// settings menu and the dialogs' buttons do.
class DialogsFixture : public EditorFixture
{
protected:
    DialogsSection& openEditorWithDialogs()
    {
        auto& e = openEditor();
        auto* found = findComponentOfType<DialogsSection> (e);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    DialogsSection& section()
    {
        // Looks the host up again in the current editor, since tests close and reopen editors;
        // with no editor this gives null and a recorded failure.
        auto* found = editor != nullptr ? findComponentOfType<DialogsSection> (*editor) : nullptr;
        EXPECT_NE (found, nullptr);
        return *found;
    }

    // These only set the flags; nothing opens or closes until the host's next tick.
    void requestCopyright (bool raised) { processor->copyrightDialogRequested = raised; }
    void requestSavePreset (bool raised) { processor->savePresetDialogRequested = raised; }

    // Posts a click as the framework does and lets the message loop deliver it.
    static void click (SvgButton& button)
    {
        button.triggerClick();
        TestHelpers::runMessageLoopFor (30);
    }

    juce::StringArray userPresets() const
    {
        // Save writes into the user folder, which the cases below compare with the names they
        // expect.
        return editor->presetManager->getPresetNames (PresetManager::PresetFolder::User);
    }

    SavePresetDialog& openSaveDialog()
    {
        openEditorWithDialogs();
        // The dialog appears at the tick after the flag is raised in an open editor.
        requestSavePreset (true);
        tick();
        auto* dialog = section().getSavePresetDialog();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    // Types into the dialog's name field as a user does: open the field's editor, replace its text.
    static juce::TextEditor& typeName (SavePresetDialog& dialog, const juce::String& text)
    {
        auto& field = *dialog.getPresetNameInput();
        field.showEditor();
        auto& textEditor = *field.getCurrentTextEditor();
        // Selecting everything first makes the insert replace the field's text rather than add to
        // it.
        textEditor.selectAll();
        textEditor.insertTextAtCaret (text);
        TestHelpers::runMessageLoopFor (30);
        // Returned so pressKey can end the edit with Return or Escape.
        return textEditor;
    }

    static void pressKey (juce::TextEditor& textEditor, int keyCode)
    {
        textEditor.keyPressed (juce::KeyPress (keyCode));
        TestHelpers::runMessageLoopFor (30);
    }
};
} // namespace

TEST_F (DialogsFixture, HostOpensAndClosesDialogsAsTheFlagsAskAtEachTick)
{
    struct Step
    {
        const char* what;
        std::optional<bool> copyright, savePreset; // flags raised or cleared before the tick
        bool clearAndRaiseBoth;                    // both flags flicker off and on before the tick
        bool bumpCounter;
        bool copyrightOpen, savePresetOpen;
        bool sameDialogs; // the dialogs that were open stay the very same windows
    };

    // Each row starts from the dialogs the previous row left. After the viewer opens, raising its
    // flag again keeps the same window. Clearing and raising both flags between ticks also keeps
    // both windows, since only the values at the tick count. Bumping the state counter alone
    // neither opens nor recreates anything.
    const Step steps[] = {
        {"nothing raised", {}, {}, false, false, false, false, true},
        {"counter alone", {}, {}, false, true, false, false, true},
        {"licence raised", true, {}, false, false, true, false, false},
        {"licence raised again", true, {}, false, false, true, false, true},
        {"counter with one open", {}, {}, false, true, true, false, true},
        {"save raised too", {}, true, false, false, true, true, false},
        {"both flicker between ticks", {}, {}, true, false, true, true, true},
        {"licence cleared", false, {}, false, false, false, true, false},
        {"save cleared", {}, false, false, false, false, false, false},
        {"both raised at once", true, true, false, false, true, true, false},
        {"both cleared at once", false, false, false, false, false, false, false},
    };

    auto& host = openEditorWithDialogs();
    // A first tick with no flags raised gives the steps a settled start.
    tick();

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto* copyrightBefore = host.getCopyrightDialog();
        const auto* savePresetBefore = host.getSavePresetDialog();

        if (step.copyright)
            requestCopyright (*step.copyright);
        if (step.savePreset)
            requestSavePreset (*step.savePreset);
        if (step.clearAndRaiseBoth)
        {
            requestCopyright (false);
            requestSavePreset (false);
            requestCopyright (true);
            requestSavePreset (true);
        }
        if (step.bumpCounter)
            processor->stateChangeCounter = processor->stateChangeCounter + 1;

        tick();

        auto* copyright = host.getCopyrightDialog();
        auto* savePreset = host.getSavePresetDialog();
        EXPECT_EQ (copyright != nullptr, step.copyrightOpen);
        EXPECT_EQ (savePreset != nullptr, step.savePresetOpen);

        if (step.sameDialogs)
        {
            EXPECT_EQ (copyright, copyrightBefore);
            EXPECT_EQ (savePreset, savePresetBefore);
        }

        for (auto* dialog : {(juce::Component*) copyright, (juce::Component*) savePreset})
        {
            if (dialog != nullptr)
            {
                // isCurrentlyModal(false) counts a dialog as modal even when another modal
                // component is in front of it.
                EXPECT_TRUE (dialog->isCurrentlyModal (false));
                EXPECT_TRUE (dialog->isAlwaysOnTop());
                EXPECT_TRUE (dialog->isOnDesktop());
            }
        }

        if (copyright != nullptr && savePreset != nullptr)
        {
            // Index 0 is the foremost modal component, so with both dialogs open the save dialog
            // is on top.
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent (0), savePreset) << "the save dialog is in front";
        }
    }
}

// The host owns each dialog and deletes it itself; the framework, which was also told to delete it
// when dismissed, must never get the chance. Neither Escape nor a close request from the window
// manager dismisses a dialog: the very same dialog stays open and modal, its request stands, and
// the editor lives on and closes cleanly with the dialog still open.
TEST_F (DialogsFixture, EscapeAndACloseRequestLeaveEachDialogOpen)
{
    struct DialogKind
    {
        const char* what;
        // A pointer to the flag member, so one loop body can raise either dialog's request on the
        // processor.
        std::atomic<bool> PluginProcessor::*request;
        std::function<juce::Component*(DialogsSection&)> find;
    };

    const DialogKind dialogs[] = {
        {"licence viewer", &PluginProcessor::copyrightDialogRequested,
         [] (DialogsSection& host) -> juce::Component*
         { return host.getCopyrightDialog(); }},
        {"save dialog", &PluginProcessor::savePresetDialogRequested,
         [] (DialogsSection& host) -> juce::Component*
         { return host.getSavePresetDialog(); }},
    };

    struct Attempt
    {
        const char* what;
        std::function<void (juce::ComponentPeer&)> dismiss;
    };

    // Both reach the dialog the way the system delivers them: the key to the focused component
    // of the dialog's window, the close request as the window system's handler passes it on.
    const Attempt attempts[] = {
        {"Escape", [] (juce::ComponentPeer& peer)
         { peer.handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)); }},
        {"close request", [] (juce::ComponentPeer& peer)
         { peer.handleUserClosingWindow(); }},
    };

    for (const auto& kind : dialogs)
    {
        for (const auto& attempt : attempts)
        {
            SCOPED_TRACE (juce::String (attempt.what) + " on the " + kind.what);
            auto& host = openEditorWithDialogs();
            (processor.get()->*kind.request) = true;
            tick();

            // Safe pointers turn null once their component is deleted, which is how a deletion by
            // the framework is noticed.
            const juce::Component::SafePointer<juce::Component> dialog (kind.find (host));
            const juce::Component::SafePointer<juce::Component> window (editor);
            ASSERT_NE (dialog.getComponent(), nullptr);
            ASSERT_NE (dialog->getPeer(), nullptr);

            attempt.dismiss (*dialog->getPeer());
            // Gives any asynchronous dismissal time to run, and the tick lets the host react,
            // before the dialog is checked.
            TestHelpers::runMessageLoopFor (50);
            tick();

            ASSERT_NE (dialog.getComponent(), nullptr) << "the framework deleted the host's dialog";
            EXPECT_EQ (kind.find (section()), dialog.getComponent());
            EXPECT_TRUE (dialog->isCurrentlyModal (false));
            // The request is still raised, so the host has no reason to close the dialog on later
            // ticks.
            EXPECT_TRUE ((processor.get()->*kind.request).load());
            EXPECT_NE (window.getComponent(), nullptr);
            EXPECT_EQ (processor->getActiveEditor(), window.getComponent());

            // Closing the editor removes the still-open dialog with it and leaves no modal
            // component behind.
            closeEditor();
            TestHelpers::runMessageLoopFor (50);
            EXPECT_EQ (dialog.getComponent(), nullptr);
            EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
            (processor.get()->*kind.request) = false;
        }
    }
}

TEST_F (DialogsFixture, DialogOpenWhenTheWindowClosesOpensAgainEmptyInTheNextWindow)
{
    auto& dialog = openSaveDialog();
    typeName (dialog, "Half Typed");
    EXPECT_EQ (dialog.getPresetName(), "Half Typed");

    closeEditor();
    TestHelpers::runMessageLoopFor (50);
    // The request outlives the window, so the next editor opens the dialog again at its first
    // tick.
    EXPECT_TRUE (processor->savePresetDialogRequested.load());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    auto& host = openEditorWithDialogs();
    tick();
    ASSERT_NE (host.getSavePresetDialog(), nullptr);
    // The half-typed name is not carried over; the new dialog starts empty.
    EXPECT_EQ (host.getSavePresetDialog()->getPresetName(), "");
    EXPECT_TRUE (host.getSavePresetDialog()->isCurrentlyModal (false));
}

TEST_F (DialogsFixture, EditorsComeAndGoWithBothDialogsOpen)
{
    requestCopyright (true);
    requestSavePreset (true);

    // Five open-and-close cycles with both requests standing; each new editor shows both dialogs
    // after its first tick, and nothing stays modal once the windows are gone.
    for (int i = 0; i < 5; ++i)
    {
        auto& host = openEditorWithDialogs();
        tick();
        EXPECT_NE (host.getCopyrightDialog(), nullptr);
        EXPECT_NE (host.getSavePresetDialog(), nullptr);
        closeEditor();
    }

    TestHelpers::runMessageLoopFor (50);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (DialogsFixture, SaveStoresExactlyTheNameTheFieldShowsOnce)
{
    struct Case
    {
        const char* what;
        const char* committed; // typed and confirmed with Return; nullptr leaves the field untouched
        const char* pending;   // typed afterwards and dropped with Escape; nullptr types nothing more
        int clicks;            // clicks on "Save" before the host's next tick
        juce::StringArray savedPresets;
    };

    // An untouched field holds no name, so Save stores nothing and leaves the preset name and
    // state counter as they were. Two clicks before a tick still store one preset. A name typed
    // after a committed one and dropped with Escape is not what gets saved.
    const Case cases[] = {
        {"untouched field", nullptr, nullptr, 1, {}},
        {"typed name", "My Preset", nullptr, 1, {"My Preset"}},
        {"double click", "Twice", nullptr, 2, {"Twice"}},
        {"escape restores the shown name", "Shown", "Dropped", 1, {"Shown"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& dialog = openSaveDialog();
        const auto counterBefore = processor->stateChangeCounter.load();
        const auto nameBefore = processor->preset.presetName;

        if (c.committed != nullptr)
            pressKey (typeName (dialog, c.committed), juce::KeyPress::returnKey);
        if (c.pending != nullptr)
            pressKey (typeName (dialog, c.pending), juce::KeyPress::escapeKey);

        for (int i = 0; i < c.clicks; ++i)
            dialog.getSaveButton()->clicked();

        // Save clears the request in every case, even when nothing was stored.
        EXPECT_FALSE (processor->savePresetDialogRequested.load());
        EXPECT_EQ (userPresets().joinIntoString ("|"), c.savedPresets.joinIntoString ("|"));

        if (c.savedPresets.isEmpty())
        {
            EXPECT_EQ (processor->preset.presetName, nameBefore);
            EXPECT_EQ (processor->stateChangeCounter.load(), counterBefore);
        }
        else
        {
            EXPECT_EQ (processor->preset.presetName, c.savedPresets[0]);
        }

        tick();
        EXPECT_EQ (section().getSavePresetDialog(), nullptr) << "the host closes the dialog at its next tick";

        // Removes the saved files so the user folder is empty for the next case and for tests that
        // expect it empty.
        for (const auto& name : c.savedPresets)
            editor->presetManager->getPresetFile (name, PresetManager::PresetFolder::User).deleteFile();

        // Every case works in an editor of its own, opened by openSaveDialog.
        closeEditor();
    }
}

TEST_F (DialogsFixture, SaveHandsOnTheTypedTextUntrimmedAndCancelSavesNothing)
{
    auto& dialog = openSaveDialog();
    std::vector<juce::String> saved;
    int cancels = 0;
    // Replacing the handlers records exactly what each button passes on.
    dialog.onSave = [&saved] (const juce::String& name)
    { saved.push_back (name); };
    dialog.onCancel = [&cancels]
    { ++cancels; };

    typeName (dialog, "  Spaced  Name ");
    click (*dialog.getSaveButton());
    click (*dialog.getCancelButton());

    ASSERT_EQ (saved.size(), 1u);
    // Spaces at both ends and inside the name are kept as typed.
    EXPECT_EQ (saved[0], "  Spaced  Name ");
    EXPECT_EQ (cancels, 1);
    EXPECT_TRUE (dialog.getPresetNameInput()->isBeingEdited()) << "nothing closed the field's editor";

    // With both handlers cleared, further clicks record nothing.
    dialog.onSave = nullptr;
    dialog.onCancel = nullptr;
    click (*dialog.getSaveButton());
    click (*dialog.getCancelButton());
    EXPECT_EQ (saved.size(), 1u);
}

TEST_F (DialogsFixture, CancelClosesTheSaveDialogWithoutSaving)
{
    auto& dialog = openSaveDialog();
    typeName (dialog, "Not Saved");
    // Cancel clears the request; the dialog goes at the following tick, and the user folder stays
    // empty.
    click (*dialog.getCancelButton());

    EXPECT_FALSE (processor->savePresetDialogRequested.load());
    tick();
    EXPECT_EQ (section().getSavePresetDialog(), nullptr);
    EXPECT_TRUE (userPresets().isEmpty());
}

TEST_F (DialogsFixture, LicenceViewerShowsTheWholeAgreementReadOnlyAndOkClosesIt)
{
    // The bundled agreement decoded as UTF-8; the length check guards against comparing with an
    // empty text.
    const auto agreement = juce::String::fromUTF8 (BinaryData::EULA_txt, BinaryData::EULA_txtSize);
    ASSERT_GT (agreement.length(), 1000);

    openEditorWithDialogs();
    requestCopyright (true);
    tick();
    auto* dialog = section().getCopyrightDialog();
    ASSERT_NE (dialog, nullptr);

    auto& text = dialog->getCodeEditor();
    EXPECT_EQ (text.getDocument().getAllContent(), agreement);
    EXPECT_TRUE (text.isReadOnly());

    for (auto* child : text.getChildren())
        EXPECT_EQ (dynamic_cast<juce::CaretComponent*> (child), nullptr) << "a read-only text shows no caret";

    // Inserting at the caret must leave the document unchanged.
    text.insertTextAtCaret ("changed");
    EXPECT_EQ (text.getDocument().getAllContent(), agreement);
    EXPECT_EQ (text.getLookAndFeel().findColour (juce::CodeEditorComponent::highlightColourId),
               juce::Colour (0xffcec9ff));

    // OK clears the request, and the viewer goes at the next tick.
    click (*dialog->getOkButton());
    EXPECT_FALSE (processor->copyrightDialogRequested.load());
    tick();
    EXPECT_EQ (section().getCopyrightDialog(), nullptr);
}

TEST (LicenceAgreementText, IsPlainAsciiWithWindowsLineEnds)
{
    // Read as unsigned bytes so values of 128 and above compare as such rather than as negative
    // chars.
    const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::EULA_txt);
    const auto size = BinaryData::EULA_txtSize;
    ASSERT_GT (size, 0);

    int lineEnds = 0;
    for (int i = 0; i < size; ++i)
    {
        ASSERT_LT (bytes[i], 128) << "at byte " << i;
        ASSERT_NE (bytes[i], 0) << "at byte " << i;

        if (bytes[i] == '\n')
        {
            // Guards the look-back below, which needs a byte before the line feed.
            ASSERT_GT (i, 0);
            EXPECT_EQ (bytes[i - 1], '\r') << "a bare line feed at byte " << i;
            ++lineEnds;
        }
        else if (bytes[i] == '\r')
        {
            // Guards the look-ahead, so a carriage return may not be the last byte.
            ASSERT_LT (i + 1, size);
            EXPECT_EQ (bytes[i + 1], '\n') << "a bare carriage return at byte " << i;
        }
    }

    // More than 100 CR LF pairs, so the text runs to many lines.
    EXPECT_GT (lineEnds, 100);
}

TEST_F (DialogsFixture, DialogGeometryAtBothScales)
{
    for (const auto scale : {1.0f, 1.5f})
    {
        SCOPED_TRACE (scale);
        // The scale is stored before the editor opens, so the dialogs are created with it.
        storeScale (juce::String (scale));
        openEditorWithDialogs();
        requestCopyright (true);
        requestSavePreset (true);
        tick();

        auto& copyright = *section().getCopyrightDialog();
        auto& save = *section().getSavePresetDialog();

        // The dialog's own width is 500 at every scale while its window is scaled instead: at 1.5
        // the peer is 750 pixels wide and 1.5 times the dialog's height, rounded.
        const auto expectScaledWindow = [scale] (const auto& dialog)
        {
            EXPECT_EQ (dialog.getWidth(), 500);
            EXPECT_FLOAT_EQ (dialog.getDesktopScaleFactor(), scale * juce::Desktop::getInstance().getGlobalScaleFactor());
            ASSERT_NE (dialog.getPeer(), nullptr);
            EXPECT_EQ (dialog.getPeer()->getBounds().getWidth(), juce::roundToInt (500.0f * scale));
            EXPECT_EQ (dialog.getPeer()->getBounds().getHeight(), juce::roundToInt ((float) dialog.getHeight() * scale));
        };
        expectScaledWindow (copyright);
        expectScaledWindow (save);

        const auto ch = copyright.getHeight();
        // Child bounds are in the dialog's unscaled coordinates and do not change with scale.
        // Buttons sit 41 above the bottom edge, with OK centred. Cancel and Save have a 10-pixel
        // gap: 34 plus 211 is 245, and Save starts at 255.
        EXPECT_EQ (copyright.getCodeEditor().getBounds(), juce::Rectangle<int> (35, 90, 410, 150));
        EXPECT_EQ (copyright.getOkButton()->getBounds(), juce::Rectangle<int> (144, ch - 41, 211, 26));

        const auto sh = save.getHeight();
        EXPECT_EQ (save.getCancelButton()->getBounds(), juce::Rectangle<int> (34, sh - 41, 211, 26));
        EXPECT_EQ (save.getSaveButton()->getBounds(), juce::Rectangle<int> (255, sh - 41, 211, 26));
        EXPECT_EQ (save.getPresetNameInput()->getBounds(), juce::Rectangle<int> (35, sh - 115, 430, 45));

        // Both dialogs are closed before the editor, so the next scale starts with none open.
        requestCopyright (false);
        requestSavePreset (false);
        tick();
        closeEditor();
    }
}
