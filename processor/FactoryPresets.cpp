#include "FactoryPresets.h"

#include "PresetManager.h"

#include <iterator>

namespace
{
struct FactoryPresetData
{
    const char* name;
    Model::Curve curve;
    bool shouldFadeOut;
};

// Each value is the shortest decimal that gives the stored float. Every curve starts at (0, 0) and
// ends at the full drop; endPointX sets its length (10 seconds at 100).
const FactoryPresetData factoryPresetTable[] = {
    { "Default Preset", { 0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f }, true },
    { "Classic Vinyl Platterfall", { 0.0f, 0.0f, 59.83828f, 19.94819f, 26.54986f, 59.32642f, 71.15903f, 100.0f }, true },
    { "LA Stopover", { 0.0f, 0.0f, 5.66038f, 28.23834f, 2.42588f, 89.89638f, 5.66038f, 100.0f }, false },
    { "Rio Sunset", { 0.0f, 0.0f, 100.0f, 0.0f, 100.0f, 0.0f, 100.0f, 100.0f }, true },
    { "Toronto Outro", { 0.0f, 0.0f, 20.3504f, 50.51814f, 0.0f, 32.12435f, 49.73045f, 100.0f }, true },
};
} // namespace

juce::ValueTree createPresetStateTree (const juce::String& name, const Model::Curve& curve, const Model::Fadeout& fadeout)
{
    juce::ValueTree internalState (Model::Ids::internalState);
    internalState.setProperty (Model::Ids::version, 1, nullptr);
    internalState.appendChild (Model::toValueTree (curve), nullptr);
    internalState.appendChild (Model::toValueTree (fadeout), nullptr);
    internalState.appendChild (Model::toValueTree (Model::Preset { false, name }), nullptr);

    juce::ValueTree parameterState (Model::Ids::parameterState);
    parameterState.setProperty (Model::Ids::version, 1, nullptr);

    juce::ValueTree pluginState (Model::Ids::pluginState);
    pluginState.setProperty (Model::Ids::version, 1, nullptr);
    pluginState.appendChild (internalState, nullptr);
    pluginState.appendChild (parameterState, nullptr);
    return pluginState;
}

std::vector<FactoryPreset> getFactoryPresets()
{
    std::vector<FactoryPreset> presets;
    presets.reserve (std::size (factoryPresetTable));

    for (const auto& data : factoryPresetTable)
        presets.push_back ({ data.name, createPresetStateTree (data.name, data.curve, Model::Fadeout { data.shouldFadeOut }) });

    return presets;
}

void installFactoryPresets (const PresetManager& presetManager)
{
    for (const auto& preset : getFactoryPresets())
        if (! presetManager.presetExists (preset.name))
            presetManager.savePresetFile (preset.name, preset.state, PresetManager::PresetFolder::Default);
}
