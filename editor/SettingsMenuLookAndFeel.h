#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings menu's colours on the framework's own menu drawing. Message thread.
class SettingsMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SettingsMenuLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMenuLookAndFeel)
};
