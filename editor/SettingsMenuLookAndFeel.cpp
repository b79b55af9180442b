/*
 * Sets five pop-up menu colours on the framework's version-4 look-and-feel from a table of ARGB
 * values. Everything else about menu drawing keeps the framework's defaults.
 */
#include "SettingsMenuLookAndFeel.h"

SettingsMenuLookAndFeel::SettingsMenuLookAndFeel()
{
    const std::pair<int, juce::uint32> menuColours[] = {
        {juce::PopupMenu::backgroundColourId, 0xff292a2d},
        {juce::PopupMenu::textColourId, 0xffffffff},
        {juce::PopupMenu::headerTextColourId, 0xff555555},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff4b4c4f},
        {juce::PopupMenu::highlightedTextColourId, 0xffffffff},
    };

    for (const auto& [id, argb] : menuColours)
        setColour (id, juce::Colour (argb));
}
