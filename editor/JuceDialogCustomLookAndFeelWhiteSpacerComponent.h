#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An invisible block that only takes up room in a dialog's own layout. Message thread.
class JuceDialogCustomLookAndFeelWhiteSpacerComponent : public juce::Component
{
public:
    JuceDialogCustomLookAndFeelWhiteSpacerComponent() = default;

    void paint (juce::Graphics& g) override;

    static constexpr int size = 5;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceDialogCustomLookAndFeelWhiteSpacerComponent)
};
