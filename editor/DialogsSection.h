#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessorEditor;

// The invisible host that opens and closes the modal dialogs the processor's flags ask for.
// Message thread. Stands in until the host itself is built; it has no size and does nothing.
class DialogsSection : public juce::Component
{
public:
    explicit DialogsSection (PluginProcessorEditor&)
    {
        setName ("DialogsSection");
        setInterceptsMouseClicks (false, false);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogsSection)
};
