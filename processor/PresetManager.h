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

    // How the file system that holds the presets compares names and which it refuses.
    struct FileNameRules
    {
        // Two names that differ only in letter case name the same file.
        bool ignoresCase = false;
        // CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices, with any extension.
        bool reservesDeviceNames = false;

        static FileNameRules ofThisSystem();
    };

    // Creates the root and both folders when they are missing; a failure here is not reported,
    // the operations that need a folder fail with their own texts instead.
    PresetManager (const juce::File& root, const juce::String& fileExtension,
                   FileNameRules fileNameRules = FileNameRules::ofThisSystem());

    // The empty juce::File for a name that sanitises to nothing.
    juce::File getPresetFile (const juce::String& name, PresetFolder folder) const;

    // Trims the name and removes the characters no file system accepts in a file name, then any
    // dots and spaces this leaves at the front and spaces at the end: a sanitised name never names
    // a hidden file, never "." or "..", and sanitises to itself, so a listed name finds its file.
    static juce::String sanitisePresetName (const juce::String& name);

    // The name a new preset is saved under: sanitised, without control characters, and cut on a
    // character boundary to getMaxSavedNameBytes(). Names already on disk are never put through
    // this, so they keep loading under the names they have.
    juce::String makeSaveableName (const juce::String& name) const;

    // ext4 and APFS take at most 255 bytes of UTF-8 per file name, NTFS 255 UTF-16 units, which a
    // name within 255 UTF-8 bytes never exceeds. A saved name leaves room there for the number that
    // makes it unique (" 99"), the extension, and the "_temp" with up to eight hex digits that the
    // framework's safe save gives the temporary sibling it writes first: a name without that room
    // is never written at all.
    static constexpr int maxFileNameBytes = 255;
    static constexpr int uniqueNumberBytes = 3;
    static constexpr int temporaryFileSuffixBytes = 13;
    int getMaxSavedNameBytes() const;

    static bool isReservedDeviceName (const juce::String& name);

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
    const FileNameRules rules;

private:
    bool isTaken (const juce::String& name, const juce::StringArray& userPresetNames) const;
    const juce::File& getFolder (PresetFolder folder) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
