#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Reads from the X server what it shows in the area of a window on the desktop, as a person
// would see it. A VST3 editor paints into a native window of its own, embedded in the host's, so
// the framework's snapshot of the host's components cannot see it; the screen can. The window
// must be showing and unobscured. Message thread.
namespace ScreenGrab
{
// Call before anything else in the process uses the X server (before the plug-in is loaded): makes
// Xlib safe for threads and keeps harmless X errors from ending the process. Throws HostFailure
// when there is no X server to ask, with a hint on how to get one.
void prepareDisplay();

// Throws HostFailure when the window is not on the desktop or not wholly on the screen.
juce::Image grabWindowArea (juce::Component& window);
} // namespace ScreenGrab
