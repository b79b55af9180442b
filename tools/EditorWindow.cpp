#include "EditorWindow.h"

#include "HostErrors.h"

EditorWindow::EditorWindow (juce::AudioPluginInstance& plugin)
{
    if (!plugin.hasEditor())
        throw HostFailure (plugin.getName().toStdString() + " has no editor");

    editor.reset (plugin.createEditorIfNeeded());

    if (editor == nullptr)
        throw HostFailure (plugin.getName().toStdString() + " did not open its editor");

    setOpaque (true);
    addAndMakeVisible (*editor);
    setSize (editor->getWidth(), editor->getHeight());

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    setTopLeftPosition (display != nullptr ? display->userArea.getTopLeft() : juce::Point<int>());

    // The hosting attaches the plug-in's window once this one is on the desktop and showing.
    addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
    toFront (false);
}

EditorWindow::~EditorWindow()
{
    removeChildComponent (editor.get());
    editor.reset();
    removeFromDesktop();
}

// Black where no editor covers the window, so a plug-in window that never appeared is obvious in
// a screenshot.
void EditorWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void EditorWindow::childBoundsChanged (juce::Component* child)
{
    if (child == editor.get())
        setSize (editor->getWidth(), editor->getHeight());
}
