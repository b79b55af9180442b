#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Listens to a processor as the plug-in wrapper does and counts what the host hears of state
// outside the parameters: a host marks its project as changed only on these.
class HostProbe : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    int stateChanges = 0;
};
