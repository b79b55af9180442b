#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one way to the per-user settings file. Nothing is cached: every call opens the file anew,
// so all instances of the plug-in in all hosts of one user see each other's writes at once.
// Message thread.
class SettingsManager : public juce::Component
{
public:
    // Makes sure the settings file exists.
    SettingsManager();

    // The empty string when the key is missing or the file cannot be read.
    juce::String getValue (const juce::String& key) const;

    // Writes the whole file at once; false when it could not be written.
    bool setValue (const juce::String& key, const juce::String& value);

    static juce::PropertiesFile::Options createOptions();

private:
    static std::unique_ptr<juce::PropertiesFile> createPropertiesFile();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsManager)
};
