#pragma once

#include "editor/PluginProcessorEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// A processor with its editor, as a host holds them, for the tests of every part of the window.
//
// Each test starts without a settings file and without a preset root (both live in the test
// process's private HOME, see TestMain.cpp), so the editor installs the factory presets afresh and
// the scale is the default unless the test stores one with storeScale() before openEditor().
//
// - tick() pumps the message loop until every 16 ms section timer has run at least once more
//   (TestHelpers::runTimersOnce does the same for a component tested without an editor).
// - closeEditor() and the teardown delete the editor first, then the processor, as a host does.
// - showOnDesktop() puts the editor in a real window, for what needs one (menus, modal dialogs,
//   focus, the clipboard): `if (! showOnDesktop()) return;` skips the test where there is no
//   display. CTest runs every test under Xvfb.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture();
    ~EditorFixture() override;

    PluginProcessorEditor& openEditor();
    void closeEditor();

    void tick (int ticks = 1);

    // Waits for the processor's start-up phase to end, after which nothing but the test moves
    // its start-up flag.
    void finishStartUp();

    // The stored scale text; empty stores nothing.
    static void storeScale (const juce::String& text);
    static juce::String readStoredScale();

    [[nodiscard]] bool showOnDesktop();

    std::unique_ptr<PluginProcessor> processor;
    PluginProcessorEditor* editor = nullptr;

private:
    static void removeUserFiles();

    std::unique_ptr<juce::AudioProcessorEditor> ownedEditor;
};
