/*
 * Builds the editor's main screen from four sections that share the editor. The background covers
 * the whole area, the top bar fills a fixed-height strip, and the curve editor sits below it. The
 * dialog host is added last, so it lies in front. A timer polls the processor's state-change
 * counter and refreshes when the counter moves. Undo and redo bump that counter, so their result
 * shows at the next tick.
 */
#include "RealtimeScreen.h"

#include "../processor/PluginProcessor.h"
#include "BackgroundSection.h"
#include "CurveComponent.h"
#include "DialogsSection.h"
#include "PluginProcessorEditor.h"
#include "TopSection.h"

namespace
{
enum class Shortcut
{
    undo,
    redo
};

struct ShortcutKey
{
    int keyCode;
    int modifiers;
    Shortcut shortcut;
};

// Ctrl+Z and Ctrl+Shift+Z share a key code and differ only by the Shift flag, so they map to
// different actions.
constexpr ShortcutKey shortcutKeys[] = {
    {'z', juce::ModifierKeys::ctrlModifier, Shortcut::undo},
    {'y', juce::ModifierKeys::ctrlModifier, Shortcut::redo},
    {'z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, Shortcut::redo},
};

// The modifiers must match exactly and letters match in either case, so Caps Lock does not
// matter; the text character does not take part.
const ShortcutKey* findShortcut (const juce::KeyPress& key)
{
    const juce::KeyPress withoutText (key.getKeyCode(), key.getModifiers(), 0);

    for (const auto& candidate : shortcutKeys)
        if (withoutText == juce::KeyPress (candidate.keyCode, juce::ModifierKeys (candidate.modifiers), 0))
            return &candidate;

    // Any other key, including a bare z or y, gives null, and keyPressed passes it on.
    return nullptr;
}

bool isPlainSpace (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Space held with Shift, Ctrl or Alt is not plain, so it goes on to the shortcut lookup, which
    // finds nothing.
    return key.getKeyCode() == juce::KeyPress::spaceKey && !(mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}
} // namespace

RealtimeScreen::RealtimeScreen (PluginProcessorEditor& e)
    : editor (e)
{
    setName ("RealtimeScreen");

    backgroundSection = std::make_unique<BackgroundSection> (editor);
    addAndMakeVisible (*backgroundSection);

    topSection = std::make_unique<TopSection> (editor);
    addAndMakeVisible (*topSection);

    curveComponent = std::make_unique<CurveComponent> (editor);
    addAndMakeVisible (*curveComponent);

    dialogsSection = std::make_unique<DialogsSection> (editor);
    addAndMakeVisible (*dialogsSection);

    // Keyboard focus and listening to its own key events are what route the shortcuts into
    // keyPressed.
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    // Lays out the children and draws once before the first timer tick.
    resized();
    refresh();
    startTimer (pollIntervalMs);
}

RealtimeScreen::~RealtimeScreen()
{
    // The timer stops first, so no tick can refresh the screen while its sections are being
    // destroyed.
    stopTimer();
    removeKeyListener (this);
    backgroundSection.reset();
    topSection.reset();
    dialogsSection.reset();
    curveComponent.reset();
}

void RealtimeScreen::visibilityChanged()
{
    if (isShowing())
        grabKeyboardFocus();
}

void RealtimeScreen::paint (juce::Graphics&) {}

void RealtimeScreen::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    backgroundSection->setBounds (0, 0, w, h);
    topSection->setBounds (0, 0, w, PluginProcessorEditor::topSectionHeight);
    curveComponent->setBounds (0, PluginProcessorEditor::topSectionHeight, w, h - PluginProcessorEditor::topSectionHeight);
}

void RealtimeScreen::refresh()
{
    repaint();

    if (isShowing())
        grabKeyboardFocus();
}

void RealtimeScreen::timerCallback()
{
    const auto counter = editor.processor.stateChangeCounter.load();

    // For example, with 3 stored and 4 read, the screen refreshes once and stores 4; later ticks
    // that read 4 do nothing.
    if (counter != lastStateChangeCounter)
    {
        lastStateChangeCounter = counter;
        refresh();
    }
}

bool RealtimeScreen::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A plain space bar would otherwise reach the host, which would start or stop its transport.
    if (isPlainSpace (key))
        return true;

    const auto* shortcut = findShortcut (key);

    if (shortcut == nullptr)
        return false;

    // While the parameter is on, the shortcut is still consumed but nothing is undone or redone.
    if (!editor.processor.isPlatterFallingParameter->get())
        undoOrRedo (shortcut->shortcut == Shortcut::redo);

    return true;
}

void RealtimeScreen::undoOrRedo (bool redo)
{
    auto& processor = editor.processor;
    const auto changedState = redo ? editor.undoManager.redo() : editor.undoManager.undo();

    // The counter is bumped even when nothing was undone, so the next timer tick repaints either
    // way.
    processor.stateChangeCounter.store (processor.stateChangeCounter.load() + 1);

    // Without this a host may not mark its project as changed, and an undone edit would be lost
    // when the project is closed.
    if (changedState)
        editor.tellHostStateChanged();
}

bool RealtimeScreen::isInterestedInFileDrag (const juce::StringArray&)
{
    // Because every drag is refused, files dragged over this screen are not taken.
    return false;
}

void RealtimeScreen::filesDropped (const juce::StringArray&, int, int)
{
    repaint();
}
