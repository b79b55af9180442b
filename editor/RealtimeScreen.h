#pragma once

#include "ScreenInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginProcessorEditor;
class BackgroundSection;
class CurveComponent;
class DialogsSection;
class TopSection;

// The main screen above the information bar: background, top bar, curve editor and the dialog
// host. It holds the keyboard focus for the editor's undo and redo keys, swallows a plain space
// bar so the host does not start its transport, and refuses file drops. Message thread.
class RealtimeScreen : public ScreenInterface,
                       private juce::Timer,
                       public juce::FileDragAndDropTarget,
                       private juce::KeyListener
{
public:
    explicit RealtimeScreen (PluginProcessorEditor& editor);
    ~RealtimeScreen() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void refresh() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr int pollIntervalMs = 16;

private:
    void timerCallback() override;
    void undoOrRedo (bool redo);

    PluginProcessorEditor& editor;
    std::unique_ptr<CurveComponent> curveComponent;
    std::unique_ptr<DialogsSection> dialogsSection;
    std::unique_ptr<TopSection> topSection;
    std::unique_ptr<BackgroundSection> backgroundSection;
    int lastStateChangeCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealtimeScreen)
};
