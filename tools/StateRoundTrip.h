#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Saves and restores the plug-in's state through fresh hosted instances, as a host does when it
// saves a project and opens it again, and requires every save after a restore to give back the
// same bytes: the default state, and an edited one (so that a restore that does nothing cannot
// pass). Prints one line per check. Message thread.
class StateRoundTrip
{
public:
    StateRoundTrip (const juce::File& bundle, double sampleRate, int blockSize);

    // Returns the number of failed checks.
    int run();

private:
    void check (bool passed, const juce::String& what, const juce::String& detail = {});
    void checkSameBytes (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual, const juce::String& what);
    juce::MemoryBlock saveFresh();
    juce::MemoryBlock restoreIntoFreshAndSave (const juce::MemoryBlock& state);
    void checkDefaultState (const juce::MemoryBlock& saved);
    void checkEditedState (const juce::MemoryBlock& saved);

    // The saved chunk with a preset name, the modified flag, the fade-out option and one curve
    // value changed; empty when the chunk lacks the trees to change.
    static std::unique_ptr<juce::XmlElement> editState (const juce::String& xmlText, juce::String& problem);

    const juce::File bundle;
    const double sampleRate;
    const int blockSize;
    int failures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateRoundTrip)
};
