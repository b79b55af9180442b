#pragma once

#include "editor/DesktopServices.h"

// Stands in for the operating system's browser, file browser and clipboard while it exists, and
// records what reached them (only what passed the safety checks gets this far).
class RecordingDesktopServices : public DesktopServices
{
public:
    RecordingDesktopServices() { install (this); }
    ~RecordingDesktopServices() override { install (nullptr); }

    juce::StringArray webAddresses;
    juce::Array<juce::File> folders;
    juce::StringArray clipboardTexts;

protected:
    bool launchWebAddress (const juce::String& address) override
    {
        webAddresses.add (address);
        return true;
    }

    bool launchFolder (const juce::File& folder) override
    {
        folders.add (folder);
        return true;
    }

    void putOnClipboard (const juce::String& text) override { clipboardTexts.add (text); }
};
