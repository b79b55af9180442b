#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace
{
// Every test process gets a fresh home of its own, so settings files and preset folders never
// touch a real user's files.
juce::File makeTemporaryHome()
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("platterfall-tests-" + juce::String (juce::Time::currentTimeMillis()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    home.createDirectory();

    const auto path = home.getFullPathName();
    setenv ("HOME", path.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    return home;
}

// The framework gives its windows the window-manager protocols only through atoms that it expects
// to exist already, which a bare virtual display without a window manager lacks: the first window
// a test opens there would die of an X error. A desktop session always has them. The connection
// stays open while the tests run: a virtual display forgets its atoms when its last client leaves.
void prepareDisplay()
{
#if JUCE_LINUX
    static auto* display = XOpenDisplay (nullptr);

    if (display != nullptr)
        for (const auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                 "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
            XInternAtom (display, name, False);

    // Windows come and go quickly in the tests, and the framework can ask about a window the
    // server has just destroyed. A host has an X error handler for that; the framework installs
    // one only in a standalone application, and without one Xlib ends the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    testing::InitGoogleTest (&argc, argv);
    prepareDisplay();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
