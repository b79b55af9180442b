/*
 * Its paint fills with a colour whose alpha is zero, so whatever lies behind shows through.
 */
#include "JuceDialogCustomLookAndFeelWhiteSpacerComponent.h"

void JuceDialogCustomLookAndFeelWhiteSpacerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x00ffffff));
}
