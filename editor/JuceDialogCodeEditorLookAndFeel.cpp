/*
 * Overrides four colour ids of the LookAndFeel_V4 base, for the code editor's highlight and text
 * and the scroll bar's thumb and track; everything else keeps the base look.
 */
#include "JuceDialogCodeEditorLookAndFeel.h"

#include <juce_gui_extra/juce_gui_extra.h>

JuceDialogCodeEditorLookAndFeel::JuceDialogCodeEditorLookAndFeel()
{
    setColour (juce::CodeEditorComponent::highlightColourId, juce::Colour::fromString ("FFCEC9FF"));
    setColour (juce::CodeEditorComponent::defaultTextColourId, juce::Colour (0xff000000));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff000000));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
}
