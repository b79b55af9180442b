#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor's interface needs of a screen: it draws, lays itself out and can be told to
// refresh after the processor's state changed. Message thread.
class ScreenInterface : public juce::Component
{
public:
    ~ScreenInterface() override = default;

    void paint (juce::Graphics& g) override = 0;
    void resized() override = 0;

    virtual void refresh() = 0;
};
