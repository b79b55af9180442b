#pragma once

#include "DesktopServices.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// The operating system's own browser, file browser and clipboard. On Linux the framework's launch
// calls hand their text to /bin/sh, so there the address or folder is given to xdg-open as a
// separate argument instead, with no shell in between. Created on first use and deleted when the
// framework shuts down. Message thread.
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

    // Launchers still running; kept so that each one is reaped once it has finished.
    std::vector<std::unique_ptr<juce::ChildProcess>> openers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemDesktopServices)
};
