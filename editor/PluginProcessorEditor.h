#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The plug-in window. Message thread.
class PluginProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int baseWidth = 742;
    static constexpr int baseHeight = 446;

    explicit PluginProcessorEditor (PluginProcessor& owner);
    ~PluginProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    PluginProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessorEditor)
};
