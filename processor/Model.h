#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// The plug-in's state as plain values, and their value-tree forms. The same tree is the content of
// the state chunk, of every preset file and of the factory presets. Message thread, except for the
// atomic flags, which the audio thread reads.
namespace Model
{
// The four points of one cubic Bezier pitch curve in percent: x is time as a share of the longest
// platterfall, y the pitch drop as a share of the deepest one. Stored as given; the engine clamps.
struct Curve
{
    float startPointX = 0.0f;
    float startPointY = 0.0f;
    float control1X = 0.0f;
    float control1Y = 0.0f;
    float control2X = 0.0f;
    float control2Y = 0.0f;
    float endPointX = 0.0f;
    float endPointY = 0.0f;
};

struct Fadeout
{
    Fadeout() = default;
    explicit Fadeout (bool fade) : shouldFadeOut (fade) {}
    Fadeout (const Fadeout& other) : shouldFadeOut (other.shouldFadeOut.load()) {}
    Fadeout& operator= (const Fadeout& other)
    {
        shouldFadeOut.store (other.shouldFadeOut.load());
        return *this;
    }

    std::atomic<bool> shouldFadeOut { true };
};

struct Preset
{
    Preset() = default;
    Preset (bool dirty, const juce::String& name) : isPresetDirty (dirty), presetName (name) {}
    Preset (const Preset& other) : isPresetDirty (other.isPresetDirty.load()), presetName (other.presetName) {}
    Preset& operator= (const Preset& other)
    {
        isPresetDirty.store (other.isPresetDirty.load());
        presetName = other.presetName;
        return *this;
    }

    std::atomic<bool> isPresetDirty { false };
    juce::String presetName { "Unnamed Preset" };
};

namespace Ids
{
    inline const juce::Identifier version { "version" };
    inline const juce::Identifier curveTree { "CurveTree" };
    inline const juce::Identifier fadeoutTree { "FadeoutTree" };
    inline const juce::Identifier presetTree { "PresetTree" };
    inline const juce::Identifier parameterState { "ParameterState" };
    inline const juce::Identifier internalState { "InternalState" };
    inline const juce::Identifier pluginState { "PLUGINSTATE" };
    inline const juce::Identifier shouldFadeOut { "shouldFadeOut" };
    inline const juce::Identifier isPresetDirty { "isPresetDirty" };
    inline const juce::Identifier presetName { "presetName" };
} // namespace Ids

juce::ValueTree toValueTree (const Curve& curve);
juce::ValueTree toValueTree (const Fadeout& fadeout);
juce::ValueTree toValueTree (const Preset& preset);

// True when every property was found; the value may be partly filled when false.
bool fromValueTree (const juce::ValueTree& tree, Curve& curve);
bool fromValueTree (const juce::ValueTree& tree, Fadeout& fadeout);
bool fromValueTree (const juce::ValueTree& tree, Preset& preset);

// False, leaving the value alone, also when the property is not a finite number in float range.
bool readFloatProperty (const juce::ValueTree& tree, const juce::Identifier& name, float& value);
bool readBoolProperty (const juce::ValueTree& tree, const juce::Identifier& name, std::atomic<bool>& value);
} // namespace Model
