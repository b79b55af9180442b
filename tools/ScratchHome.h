#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

// Points HOME and the XDG folders at one folder for as long as it lives, so that what a plug-in
// keeps per user (its settings file, its preset folders) goes there and never into the real
// user's files. Without a folder given it makes a temporary one and deletes it afterwards; the
// variables get their old values back either way. Set it up before the plug-in is loaded: the
// plug-in reads HOME when it first needs a file. Main thread.
class ScratchHome
{
public:
    // Throws HostFailure when the folder cannot be made.
    explicit ScratchHome (std::optional<juce::File> folder);
    ~ScratchHome();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    struct SavedVariable
    {
        std::string name;
        std::optional<std::string> value;
    };

    void setVariable (const char* name, const juce::File& value);

    juce::File folder;
    bool madeHere = false;
    std::vector<SavedVariable> saved;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratchHome)
};
