#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A window of the host's own on the desktop that shows a hosted plug-in's editor, the way a DAW
// shows it: the framework's VST3 hosting embeds the plug-in's own native window in it. The window
// has no frame and always takes the editor's size, so it shows the editor and nothing else.
// Message thread.
class EditorWindow : public juce::Component
{
public:
    // Throws HostFailure when the plug-in has no editor.
    explicit EditorWindow (juce::AudioPluginInstance& plugin);

    // Closes the editor before the window goes, as a host does.
    ~EditorWindow() override;

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};
