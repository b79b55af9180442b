#pragma once

#include <juce_core/juce_core.h>

// What the operating system does for the editor: open a web address in the browser, show a folder
// in the file browser, put text on the clipboard. Every such request goes through here, so that
// no outside text ever reaches a shell and tests can put a recorder in place of the system.
// Message thread.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Opens the address in the default browser; refuses (false) anything that is not a plain
    // absolute http or https address.
    bool openWebAddress (const juce::String& address);

    // Shows the folder in the file browser; false when it is not an existing folder.
    bool revealFolder (const juce::File& folder);

    void copyToClipboard (const juce::String& text);

    // An absolute http or https URL with a host, and no whitespace, quotes or control characters
    // anywhere: nothing a launcher could read as a second argument or a command.
    static bool isSafeWebAddress (const juce::String& address);

    // The services in use: the system's, unless a stand-in was installed.
    static DesktopServices& get();

    // Puts a stand-in in place of the system's services; nullptr puts the system's back.
    static void install (DesktopServices* standIn);

protected:
    DesktopServices() = default;

    // Called only with input that passed the checks above.
    virtual bool launchWebAddress (const juce::String& address) = 0;
    virtual bool launchFolder (const juce::File& folder) = 0;
    virtual void putOnClipboard (const juce::String& text) = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (DesktopServices)
};
