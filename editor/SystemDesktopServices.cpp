/*
 * Keeps one lazily created instance that opens web addresses and folders and puts text on the
 * clipboard. On Linux and BSD both launch calls go through startOpener, which starts xdg-open
 * through DetachedProcess with the target as its own argument; on other systems the framework's
 * URL and File calls do the work.
 */
#include "SystemDesktopServices.h"

#include "DetachedProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
SystemDesktopServices* instance = nullptr;
}

SystemDesktopServices& SystemDesktopServices::getInstance()
{
    if (instance == nullptr)
        instance = new SystemDesktopServices();

    return *instance;
}

SystemDesktopServices::~SystemDesktopServices()
{
    // The pointer is cleared only when it holds this object, so a later getInstance builds a new
    // one instead of returning a deleted object.
    if (instance == this)
        instance = nullptr;
}

bool SystemDesktopServices::launchWebAddress (const juce::String& address)
{
#if JUCE_LINUX || JUCE_BSD
    return startOpener (address);
#else
    return juce::URL (address).launchInDefaultBrowser();
#endif
}

bool SystemDesktopServices::launchFolder (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    return startOpener (folder.getFullPathName());
#else
    folder.revealToUser();
    return true;
#endif
}

void SystemDesktopServices::putOnClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}

bool SystemDesktopServices::startOpener (const juce::String& argument)
{
    return DetachedProcess::start (juce::StringArray{"xdg-open", argument});
}
