#pragma once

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

    std::unique_ptr<SlowdownEngine> engine;

private:
    PluginProcessor& processor;
};
