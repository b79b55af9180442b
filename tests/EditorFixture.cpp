/*
 * Sets up and tears down a processor with its editor for each test, deleting the stored settings
 * file and the preset root before the processor is made and again after it is gone. openEditor()
 * always closes any earlier editor first. closeEditor() tells the processor its editor is going
 * before deleting it. tick() and finishStartUp() pump the message loop with a 5 second limit,
 * recording a failed expectation on timeout instead of hanging. storeScale() and readStoredScale()
 * go through the same settings options the processor uses.
 */
#include "EditorFixture.h"

#include "TestHelpers.h"

#include "processor/FixedText.h"
#include "processor/PresetManager.h"
#include "processor/SettingsManager.h"

namespace
{
// Period of the section timers; one tick waits until timers of this period have each run once
// more.
constexpr int sectionTimerPeriodMs = 16;
constexpr int tickTimeoutMs = 5000;
} // namespace

EditorFixture::EditorFixture()
{
    // Removed before the processor exists, so it cannot see a settings file or presets left by an
    // earlier test.
    removeUserFiles();
    processor = std::make_unique<PluginProcessor>();
}

EditorFixture::~EditorFixture()
{
    closeEditor();
    processor.reset();
    removeUserFiles();
}

void EditorFixture::removeUserFiles()
{
    SettingsManager::createOptions().getDefaultFile().deleteFile();
    getPresetRootFolder().deleteRecursively();
}

PluginProcessorEditor& EditorFixture::openEditor()
{
    closeEditor();
    ownedEditor.reset (processor->createEditorIfNeeded());
    editor = dynamic_cast<PluginProcessorEditor*> (ownedEditor.get());
    EXPECT_NE (editor, nullptr);
    return *editor;
}

// As the plug-in wrappers do: the processor forgets its editor, then the editor goes.
void EditorFixture::closeEditor()
{
    editor = nullptr;

    // Only an editor that exists is reported; a second close is a no-op.
    if (ownedEditor != nullptr)
        processor->editorBeingDeleted (ownedEditor.get());

    ownedEditor.reset();
}

void EditorFixture::tick (int ticks)
{
    for (int i = 0; i < ticks; ++i)
        EXPECT_TRUE (TestHelpers::runTimersOnce (sectionTimerPeriodMs, tickTimeoutMs));
}

void EditorFixture::finishStartUp()
{
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([this]
                                                   { return !processor->isStartingUp.load(); },
                                                   tickTimeoutMs));
}

void EditorFixture::storeScale (const juce::String& text)
{
    const auto key = FixedText::get (FixedText::Id::uiScaleKey);

    if (text.isNotEmpty())
    {
        SettingsManager().setValue (key, text);
        return;
    }

    // Empty text removes the key instead of storing an empty value, writing the file directly
    // through the same options.
    juce::PropertiesFile file{SettingsManager::createOptions()};
    file.removeValue (key);
    EXPECT_TRUE (file.save());
}

juce::String EditorFixture::readStoredScale()
{
    return SettingsManager().getValue (FixedText::get (FixedText::Id::uiScaleKey));
}

bool EditorFixture::showOnDesktop()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        // GTEST_SKIP returns from the function it is in, so it runs in a void lambda; the test is
        // marked skipped and the caller still sees false.
        []
        { GTEST_SKIP() << "needs a display (run under xvfb-run)"; }();
        return false;
    }

    if (editor == nullptr)
        return false;

    editor->addToDesktop (0);
    editor->setVisible (true);
    return true;
}
