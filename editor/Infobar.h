#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessorEditor;

// The information bar along the bottom of the window: hints, jokes, the version and the settings
// button. For now an empty strip of the window's design space. Message thread.
class Infobar : public juce::Component
{
public:
    explicit Infobar (PluginProcessorEditor&) { setName ("Infobar"); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Infobar)
};
