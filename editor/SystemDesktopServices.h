#pragma once

#include "DesktopServices.h"

#include <juce_events/juce_events.h>

// The operating system's own browser, file browser and clipboard. On Linux the framework's launch
// calls hand their text to /bin/sh, so there the address or folder is given to xdg-open as a
// separate argument instead, with no shell in between, in a process that keeps none of the host's
// descriptors and is not the host's child. Created on first use and deleted when the framework
// shuts down. Message thread.
class SystemDesktopServices : public DesktopServices,
                              private juce::DeletedAtShutdown
{
public:
    ~SystemDesktopServices() override;

    static SystemDesktopServices& getInstance();

protected:
    bool launchWebAddress (const juce::String& address) override;
    bool launchFolder (const juce::File& folder) override;
    void putOnClipboard (const juce::String& text) override;

private:
    SystemDesktopServices() = default;

    bool startOpener (const juce::String& argument);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemDesktopServices)
};
