#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginProcessorEditor;

// The main screen's backdrop: black, the background picture along the bottom edge and a faint
// emblem in the centre. Its rendering is kept in an image and drawn anew only when the
// processor's state changed. Message thread.
class BackgroundSection : public juce::Component,
                          private juce::Timer
{
public:
    explicit BackgroundSection (PluginProcessorEditor& editor);
    ~BackgroundSection() override;

    void paint (juce::Graphics& g) override;

    static constexpr int pollIntervalMs = 16;

private:
    void timerCallback() override;

    PluginProcessorEditor& editor;
    std::unique_ptr<juce::Drawable> backgroundDrawable;
    std::unique_ptr<juce::Drawable> watermarkDrawable;
    int lastStateChangeCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundSection)
};
