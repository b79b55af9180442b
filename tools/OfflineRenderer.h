#pragma once

#include "AudioClip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class HostedPlugin;

// Renders a clip through a hosted plug-in block by block, as a host bounces a track offline,
// switching one parameter on and off the way a host's automation does: a new value is set
// between blocks and takes effect with the first block that starts at or after its time.
// Message thread (the render calls the plug-in's audio callback from here).
class OfflineRenderer
{
public:
    struct Switch
    {
        double seconds;
        bool on;
    };

    // A stretch of the render, in samples [start, end), during which the parameter held one value.
    struct Segment
    {
        juce::int64 start;
        juce::int64 end;
        bool on;
    };

    OfflineRenderer (HostedPlugin& plugin, juce::AudioProcessorParameter& parameter, int blockSize);

    // Throws HostFailure when the plug-in refuses the clip's channel layout.
    AudioClip render (const AudioClip& input, const std::vector<Switch>& switches);

    const std::vector<Segment>& getSegments() const noexcept { return segments; }
    int getBlockSize() const noexcept { return blockSize; }

private:
    struct ScheduledValue
    {
        juce::int64 sample;
        float value;
    };

    void applyLayout (int numChannels);
    static std::vector<ScheduledValue> schedule (const std::vector<Switch>& switches, double sampleRate);
    static float valueAt (const std::vector<ScheduledValue>& values, juce::int64 sample);

    HostedPlugin& plugin;
    juce::AudioProcessorParameter& parameter;
    const int blockSize;
    std::vector<Segment> segments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OfflineRenderer)
};
