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
