#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Colours of the licence viewer's read-only code editor and its scroll bars. Installed on that
// editor by the dialog host; message thread.
class JuceDialogCodeEditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    JuceDialogCodeEditorLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceDialogCodeEditorLookAndFeel)
};
