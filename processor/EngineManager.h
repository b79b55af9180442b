#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class PluginProcessor;
class SlowdownEngine;

// Placeholder controller: creates the engine and leaves the audio untouched.
class EngineManager
{
public:
    explicit EngineManager (PluginProcessor& owner);
    ~EngineManager();

    void update();
    juce::String getDebugText() const;

    std::unique_ptr<SlowdownEngine> engine;
    std::atomic<bool> isPlatterFalling { false };

private:
    PluginProcessor& processor;
};
