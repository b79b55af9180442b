#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Placeholder engine: passes audio through unchanged.
class SlowdownEngine
{
public:
    void process (juce::AudioBuffer<float>&) {}
};
