#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessorEditor;

// The main screen's top bar: preset name, preset arrows, start and cancel. Message thread.
// Stands in until the bar itself is built; it draws nothing and takes no clicks.
class TopSection : public juce::Component
{
public:
    explicit TopSection (PluginProcessorEditor&)
    {
        setName ("TopSection");
        setInterceptsMouseClicks (false, false);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopSection)
};
