#pragma once

#include "ScalingManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginProcessor;
class PluginInterface;
class PresetManager;

// The plug-in window: holds the scale, the component tree, the undo history, the preset files and
// the hint text, and is the one place through which the sections change the processor's state
// (commands, presets, the fade-out option). The host creates one each time it opens the window;
// the processor outlives it. Message thread.
class PluginProcessorEditor : public juce::AudioProcessorEditor
{
public:
    // The design space every section is laid out in; the window is this times the scale.
    static constexpr int baseWidth = 742;
    static constexpr int baseHeight = 446;
    static constexpr int topSectionHeight = 31;
    static constexpr int infobarHeight = 28;
    static constexpr int mainScreenHeight = 417;

    explicit PluginProcessorEditor (PluginProcessor& owner);
    ~PluginProcessorEditor() override;

    void resized() override;

    // Performs the action as one undo transaction and tells the sections and the host.
    void perform (std::unique_ptr<juce::UndoableAction> action, const juce::String& name);

    void setInfoText (const juce::String& text);
    void clearInfoText();

    // Neither does anything while the effect runs.
    void nextPreset();
    void previousPreset();
    void loadPreset (const juce::String& name);

    void savePreset (const juce::String& name);
    void setFadeout (bool shouldFadeOut);

    // A host marks its project as changed, and so saves it, only when told.
    void tellHostStateChanged();

    // Gives the window the size the current scale yields, keeping its position.
    void resizeToScale();

    // A design-space length at a scale, truncated toward zero.
    static int scaledLength (int designLength, float scale);

    // The preset that stepping by +1 (next) or -1 (previous) from the current name reaches, or the
    // empty string when there is none. A name listed twice (a user preset named like a factory
    // preset) counts once, at its first place, or stepping would bounce between the two forever;
    // where file names ignore case, names that differ only in case are the same name.
    static juce::String findSteppedPresetName (juce::StringArray names, const juce::String& currentName, int step,
                                               bool fileNamesIgnoreCase);

    PluginProcessor& processor;
    ScalingManager scalingManager;
    std::unique_ptr<PluginInterface> pluginInterface;
    juce::UndoManager undoManager{30000, 30};
    std::unique_ptr<PresetManager> presetManager;
    juce::String infoText;

private:
    bool isEffectRunning() const;
    void stepPreset (int step);
    void advanceStateChangeCounter();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessorEditor)
};
