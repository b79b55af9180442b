#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The preset root: (public documents folder) / (maker's folder) / (product's folder).
juce::File getPresetRootFolder();

// Names, lists, checks, writes and reads the preset files: one XML file per preset, holding a
// whole plug-in state tree, in "User Presets" (what the user saves) and "Default Presets" (the
// factory presets) under one root. A preset's name is its file name without the extension. Every
// failure comes back as an error text, the empty string meaning success. Message thread only.
class PresetManager
{
public:
    enum class PresetFolder
    {
        User = 0,
        Default = 1
    };

    // Creates the root and both folders when they are missing; a failure here is not reported,
    // the operations that need a folder fail with their own texts instead.
    PresetManager (const juce::File& root, const juce::String& fileExtension);

    // The empty juce::File for a name that sanitises to nothing.
    juce::File getPresetFile (const juce::String& name, PresetFolder folder) const;

    // Trims the name and removes the characters no file system accepts in a file name, then any
    // dots and spaces this leaves at the front and spaces at the end: a sanitised name never names
    // a hidden file, never "." or "..", and sanitises to itself, so a listed name finds its file.
    static juce::String sanitisePresetName (const juce::String& name);

    juce::StringArray getPresetNames (PresetFolder folder) const;
    juce::StringArray getDefaultPresetNames() const;
    juce::StringArray getAllPresetNames() const;

    bool presetExists (const juce::String& name) const;
    juce::String makeUniquePresetName (const juce::String& name) const;

    juce::String savePresetFile (const juce::String& name, const juce::ValueTree& tree, PresetFolder folder) const;
    juce::String loadPresetFile (const juce::String& name, juce::ValueTree& tree) const;

    const juce::File rootFolder;
    const juce::File userFolder;
    const juce::File defaultFolder;
    const juce::String extension;

private:
    const juce::File& getFolder (PresetFolder folder) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
