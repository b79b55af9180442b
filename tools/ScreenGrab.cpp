#include "ScreenGrab.h"

#include "HostErrors.h"

#include <cstdlib>
#include <memory>

#if JUCE_LINUX || JUCE_BSD
// After the framework's headers: Xlib's macros (None, Bool, Status) would break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

struct XImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The framework installs a handler like this one only in applications of its own; in any other
// process Xlib's default handler ends the process on the first error, and the framework's windows
// cause harmless ones (properties of a window manager that is not running, for one).
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

DisplayPtr openDisplay()
{
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        throw HostFailure ("no X display: DISPLAY is not set (run the command under xvfb-run, for example)");

    DisplayPtr display (XOpenDisplay (nullptr));

    if (display == nullptr)
        throw HostFailure (std::string ("cannot open the X display ") + name);

    return display;
}

// One colour channel of a true-colour pixel, as the visual's mask lays it out.
struct Channel
{
    explicit Channel (unsigned long maskToUse)
        : mask (maskToUse)
    {
        for (auto bits = mask; bits != 0 && (bits & 1) == 0; bits >>= 1)
            ++shift;

        maximum = mask >> shift;
    }

    juce::uint8 read (unsigned long pixel) const
    {
        return maximum == 0 ? 0 : static_cast<juce::uint8> (((pixel & mask) >> shift) * 255 / maximum);
    }

    unsigned long mask;
    int shift = 0;
    unsigned long maximum = 0;
};

juce::Image convert (XImage& image, const Visual& visual)
{
    const Channel red (visual.red_mask), green (visual.green_mask), blue (visual.blue_mask);
    juce::Image picture (juce::Image::RGB, image.width, image.height, false);
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const auto pixel = XGetPixel (&image, x, y);
            pixels.setPixelColour (x, y, juce::Colour (red.read (pixel), green.read (pixel), blue.read (pixel)));
        }
    }

    return picture;
}
} // namespace

void ScreenGrab::prepareDisplay()
{
    // The plug-in talks to the X server from a message thread of its own.
    XInitThreads();
    openDisplay();
    XSetErrorHandler (&ignoreError);
}

// The screen's own pixels in the window's area, rather than the window's: what the embedded
// plug-in window shows is on the screen whatever its depth and whoever drew it.
juce::Image ScreenGrab::grabWindowArea (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        throw HostFailure ("the window is not on the desktop");

    auto display = openDisplay();
    const auto handle = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));
    XSync (display.get(), 0);

    XWindowAttributes windowAttributes{}, rootAttributes{};

    if (XGetWindowAttributes (display.get(), handle, &windowAttributes) == 0)
        throw HostFailure ("the X server does not know the window");

    if (windowAttributes.map_state != IsViewable)
        throw HostFailure ("the window is not showing");

    const auto root = windowAttributes.root;
    XGetWindowAttributes (display.get(), root, &rootAttributes);

    int x = 0, y = 0;
    ::Window child{};
    XTranslateCoordinates (display.get(), handle, root, 0, 0, &x, &y, &child);

    const auto width = windowAttributes.width, height = windowAttributes.height;

    if (x < 0 || y < 0 || x + width > rootAttributes.width || y + height > rootAttributes.height)
        throw HostFailure ("the window (" + std::to_string (width) + " x " + std::to_string (height) + " at " + std::to_string (x) + ", " + std::to_string (y) + ") does not fit on the screen (" + std::to_string (rootAttributes.width) + " x " + std::to_string (rootAttributes.height) + ")");

    const auto* visual = rootAttributes.visual;

    if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor))
        throw HostFailure ("the screen has no true-colour visual; run the X server at 24 bits per pixel");

    std::unique_ptr<XImage, XImageDestroyer> image (
        XGetImage (display.get(), root, x, y, static_cast<unsigned int> (width), static_cast<unsigned int> (height), AllPlanes, ZPixmap));

    if (image == nullptr)
        throw HostFailure ("the X server did not return the window's area");

    return convert (*image, *visual);
}

#else

void ScreenGrab::prepareDisplay()
{
    throw HostFailure ("screenshots are taken from an X server, which this system does not have");
}

juce::Image ScreenGrab::grabWindowArea (juce::Component&)
{
    prepareDisplay();
    return {};
}

#endif
