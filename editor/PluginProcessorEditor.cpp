#include "PluginProcessorEditor.h"

#include "../processor/PluginProcessor.h"

PluginProcessorEditor::PluginProcessorEditor (PluginProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner)
{
    setSize (baseWidth, baseHeight);
}

PluginProcessorEditor::~PluginProcessorEditor() = default;

void PluginProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1f1f1f));
}
