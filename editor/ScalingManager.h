#pragma once

#include "../processor/SettingsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The one scale factor of the user interface, kept in the per-user settings file so that every
// window opens at the size chosen last, in any instance. The editor owns one; it is never shown.
// Message thread.
class ScalingManager : public juce::Component
{
public:
    static constexpr float defaultScale = 1.0f;
    static constexpr float scaleUpFactor = 1.5f;

    // The range of scales a window can sensibly be drawn at; anything else in the settings file
    // (hand-edited, or written by something else) falls back to the default.
    static constexpr float minimumScale = 0.5f;
    static constexpr float maximumScale = 3.0f;

    // Reads the stored scale; stores the default when none is stored or the stored one is unusable.
    ScalingManager();

    // Stores the scale, then makes it current. An unusable scale becomes the default.
    void setScale (float newScale);

    // The scale that a stored text stands for, or nothing when it cannot be used.
    static std::optional<float> parseStoredScale (const juce::String& text);

    static bool isUsableScale (float candidate);

    SettingsManager settingsManager;
    float scale = defaultScale;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalingManager)
};
