/*
 * Keeps one interface scale under a single settings key. The constructor uses the stored text when
 * parseStoredScale accepts it and otherwise writes the default.
 */
#include "ScalingManager.h"

#include "../processor/FixedText.h"

#include <cmath>

ScalingManager::ScalingManager()
{
    const auto stored = settingsManager.getValue (FixedText::get (FixedText::Id::uiScaleKey));

    if (const auto parsed = parseStoredScale (stored))
        scale = *parsed;
    else
        setScale (defaultScale);
}

void ScalingManager::setScale (float newScale)
{
    if (!isUsableScale (newScale))
        newScale = defaultScale;

    // A failed write leaves this window at the new scale; later windows read the old one.
    settingsManager.setValue (FixedText::get (FixedText::Id::uiScaleKey), juce::String (newScale));
    scale = newScale;
}

std::optional<float> ScalingManager::parseStoredScale (const juce::String& text)
{
    if (text.trim().isEmpty())
        return std::nullopt;

    // Text that is not a number reads as 0, which is below the minimum and is rejected.
    const auto value = text.getFloatValue();

    if (!isUsableScale (value))
        return std::nullopt;

    return value;
}

bool ScalingManager::isUsableScale (float candidate)
{
    // NaN and infinities fail the isfinite check; both ends of the range, 0.5 and 3.0, are
    // accepted.
    return std::isfinite (candidate) && candidate >= minimumScale && candidate <= maximumScale;
}
