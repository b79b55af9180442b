#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessorEditor;

// The main screen: the curve editor, the top bar, the background and the dialog host. For now an
// empty area of the window's design space. Message thread.
class RealtimeScreen : public juce::Component
{
public:
    explicit RealtimeScreen (PluginProcessorEditor&) { setName ("RealtimeScreen"); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealtimeScreen)
};
