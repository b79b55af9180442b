#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One instance of the plug-in in a built VST3 bundle, loaded through the framework's VST3 hosting
// the way a DAW loads it. Lives on the message thread, which in this tool is the main thread; the
// plug-in attaches its own message handling to that thread through the host's run loop, so its
// state calls and timers run here too.
class HostedPlugin
{
public:
    // Throws HostFailure when the bundle is missing, holds no VST3 plug-in or cannot be
    // instantiated.
    HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize);
    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    // The plug-in's own parameters, without the bypass switch that the VST3 wrapper adds.
    juce::Array<juce::AudioProcessorParameter*> getOwnParameters() const;

    // Throws HostFailure naming the parameters there are when none has this name.
    juce::AudioProcessorParameter& findParameter (const juce::String& name) const;

    // The state a host stores in its project, and back.
    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);

    // Lets the plug-in's and the framework's queued messages run for a bounded time.
    static void pumpMessages (int milliseconds);

private:
    static juce::PluginDescription describeBundle (const juce::File& bundle);

    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPlugin)
};
