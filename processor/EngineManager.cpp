#include "EngineManager.h"

#include "PluginProcessor.h"
#include "SlowdownEngine.h"

EngineManager::EngineManager (PluginProcessor& owner) : processor (owner) {}

EngineManager::~EngineManager() = default;

void EngineManager::update()
{
    if (engine == nullptr)
        engine = std::make_unique<SlowdownEngine>();
}

juce::String EngineManager::getDebugText() const
{
    return juce::String ("-- Manager --")
         + (isPlatterFalling.load() ? "\nIs Platter Falling: On" : "\nIs Platter Falling: Off")
         + "\n\n-- Debug Log --"
         + "\nNo log data available.";
}
