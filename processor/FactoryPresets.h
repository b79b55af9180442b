#pragma once

#include "Model.h"

#include <vector>

class PresetManager;

// The presets that come with the plug-in, compiled in as curves and fade-out options and built as
// whole plug-in state trees, and their installation into the factory preset folder. Message thread.
struct FactoryPreset
{
    juce::String name;
    juce::ValueTree state;
};

// The five factory presets in their fixed order, built anew on each call.
std::vector<FactoryPreset> getFactoryPresets();

// A "PLUGINSTATE" tree holding the curve, the option and an unmodified preset of that name. Its
// "InternalState" comes before "ParameterState", the reverse of the processor's own tree; readers
// find both by type.
juce::ValueTree createPresetStateTree (const juce::String& name, const Model::Curve& curve, const Model::Fadeout& fadeout);

// Writes each factory preset that is neither a user preset nor a file in the factory folder into
// the factory folder, so a deleted one comes back and an edited one is left alone. Errors are
// ignored: the list simply lacks what could not be written.
void installFactoryPresets (const PresetManager& presetManager);
