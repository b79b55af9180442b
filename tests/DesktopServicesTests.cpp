#include "RecordingDesktopServices.h"
#include "TestHelpers.h"
#include "editor/SystemDesktopServices.h"
#include "processor/FixedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
struct AddressCase
{
    const char* address;
    bool accepted;
};

const AddressCase addressCases[] = {
    {"https://www.example.com/manuals/platterfall", true},
    {"http://example.com", true},
    {"HTTPS://Example.com:8443/a?b=c&d=e#top", true},
    {"https://user@example.com/", true},
    {"http://127.0.0.1:8080/x", true},
    {"https://[::1]:443/", true},
    {"https://example.com/a%20b", true},
    {"", false},
    {"example.com", false},
    {"ftp://example.com/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"https://", false},
    {"https:///path-only", false},
    {"https://:80/", false},
    {"https://example.com:/", false},
    {"https://example.com:80a/", false},
    {"https://exa$(touch x)mple.com/", false},
    {"https://example.com/$(id)", true}, // no quote or space: stays one argument, no shell sees it
    {"https://example.com/\"$(touch x)\"", false},
    {"https://example.com/'; rm -rf ~; '", false},
    {"https://example.com/`id`", false},
    {"https://example.com/a b", false},
    {"https://example.com/a\tb", false},
    {"https://example.com/\nsecond", false},
    {"https://example.com/\x7f", false},
    {"https://example.com/a\\b", false},
    {" https://example.com/", false},
    {"https://exa mple.com/", false},
    {"--help https://example.com", false},
};
} // namespace

TEST (DesktopServices, AcceptsOnlyPlainAbsoluteWebAddresses)
{
    for (const auto& c : addressCases)
        EXPECT_EQ (DesktopServices::isSafeWebAddress (juce::String::fromUTF8 (c.address)), c.accepted) << c.address;

    for (const auto* wide : {L"https://example.com/\u00a0", L"https://example.com/\u2028", L"https://example.com/\u3000x"})
        EXPECT_FALSE (DesktopServices::isSafeWebAddress (juce::String (wide)));

    EXPECT_TRUE (DesktopServices::isSafeWebAddress (FixedText::get (FixedText::Id::manualAddress)));
}

TEST (DesktopServices, RefusedAddressesAndMissingFoldersNeverReachTheSystem)
{
    RecordingDesktopServices recorder;
    auto& services = DesktopServices::get();
    ASSERT_EQ (&services, &recorder);

    for (const auto& c : addressCases)
        EXPECT_EQ (services.openWebAddress (juce::String::fromUTF8 (c.address)), c.accepted) << c.address;

    juce::StringArray acceptedAddresses;
    for (const auto& c : addressCases)
        if (c.accepted)
            acceptedAddresses.add (juce::String::fromUTF8 (c.address));
    EXPECT_EQ (recorder.webAddresses, acceptedAddresses);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto plainFile = home.getChildFile ("not-a-folder.txt");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));

    EXPECT_TRUE (services.revealFolder (home));
    EXPECT_FALSE (services.revealFolder (home.getChildFile ("missing")));
    EXPECT_FALSE (services.revealFolder (plainFile));
    ASSERT_EQ (recorder.folders.size(), 1);
    EXPECT_EQ (recorder.folders[0], home);

    services.copyToClipboard ("report");
    EXPECT_EQ (recorder.clipboardTexts, juce::StringArray ("report"));
}

TEST (DesktopServices, StandInIsRemovedWithItsOwner)
{
    {
        RecordingDesktopServices recorder;
        EXPECT_EQ (&DesktopServices::get(), &recorder);
    }

    EXPECT_EQ (&DesktopServices::get(), &SystemDesktopServices::getInstance());
}

TEST (DesktopServices, SystemClipboardHoldsTheCopiedText)
{
    const juce::String text ("Platterfall report\nline two \u00e9");
    DesktopServices::get().copyToClipboard (text);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), text);
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
// A stand-in xdg-open on the PATH: it records how many arguments it got and the first, and which
// descriptors it holds, and ends at once.
class RecordingLauncher
{
public:
    RecordingLauncher()
        : oldPath (std::getenv ("PATH"))
    {
        const auto launcher = bin.getChildFile ("xdg-open");
        const auto quoted = [] (const juce::File& f)
        { return "\"" + f.getFullPathName() + "\""; };

        bin.createDirectory();
        launcher.replaceWithText ("#!/bin/sh\n"
                                  "ls -l /proc/self/fd > " +
                                      quoted (descriptors) + "\n"
                                                             "printf '%s|%s' \"$#\" \"$1\" > " +
                                      quoted (record) + ".tmp\n"
                                                        "mv " +
                                      quoted (record) + ".tmp " + quoted (record) + "\n",
                                  false,
                                  false,
                                  "\n");
        launcher.setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~RecordingLauncher() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    bool waitForRecord() const
    {
        return TestHelpers::runMessageLoopUntil ([this]
                                                 { return record.existsAsFile(); });
    }

    juce::String arguments() const { return record.loadFileAsString(); }
    juce::String listing() const { return descriptors.loadFileAsString(); }

    // The descriptors the launcher held, without the one its own listing opened.
    juce::StringArray heldDescriptors() const
    {
        juce::StringArray held;

        for (const auto& line : juce::StringArray::fromLines (descriptors.loadFileAsString()))
        {
            const auto name = line.upToFirstOccurrenceOf (" -> ", false, false).fromLastOccurrenceOf (" ", false, false);
            const auto target = line.fromFirstOccurrenceOf (" -> ", false, false);

            if (line.contains (" -> ") && !(target.startsWith ("/proc/") && target.endsWith ("/fd")))
                held.add (name);
        }

        return held;
    }

private:
    juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    juce::File bin = home.getChildFile ("fake-bin");
    juce::File record = home.getChildFile ("opened.txt");
    juce::File descriptors = home.getChildFile ("descriptors.txt");
    juce::String oldPath;
};

// Children of this process that have ended and were never reaped.
int zombieChildren()
{
    int zombies = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        if (!entry.getFile().getFileName().containsOnly ("0123456789"))
            continue;

        // "pid (name) state ppid ...": the name may hold spaces, so read after its closing bracket.
        // The file reports a size of 0, so it is read as a stream rather than by its size.
        std::ifstream file (entry.getFile().getChildFile ("stat").getFullPathName().toStdString());
        const juce::String stat (std::string (std::istreambuf_iterator<char> (file), {}));
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

        if (fields.size() > 2 && fields[0] == "Z" && fields[1].getIntValue() == getpid())
            ++zombies;
    }

    return zombies;
}
} // namespace

// The folder's name would run a command if it ever reached a shell; the launcher must get it as one
// untouched argument instead.
TEST (DesktopServices, FolderReachesTheLauncherAsOneArgumentWithoutAShell)
{
    RecordingLauncher launcher;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto marker = home.getChildFile ("shell-ran");
    const juce::String hostilePart = "a\"$(touch " + marker.getFullPathName() + ")\"b";
    const auto folder = home.getChildFile (hostilePart);
    ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (DesktopServices::get().revealFolder (folder));
    ASSERT_TRUE (launcher.waitForRecord());
    EXPECT_EQ (launcher.arguments(), "1|" + folder.getFullPathName());
    EXPECT_FALSE (marker.exists());
}

// The host's display connection, sockets and files stay the host's, and the launcher, which
// usually ends at once, is never left behind as a zombie of the host.
TEST (DesktopServices, TheLauncherGetsOnlyTheStandardDescriptorsAndLeavesNoZombie)
{
    RecordingLauncher launcher;
    juce::TemporaryFile openFile;
    juce::FileOutputStream held (openFile.getFile());
    ASSERT_TRUE (held.openedOk());

    ASSERT_TRUE (DesktopServices::get().openWebAddress ("https://example.com/offer"));
    ASSERT_TRUE (launcher.waitForRecord());
    EXPECT_EQ (launcher.arguments(), "1|https://example.com/offer");
    EXPECT_EQ (launcher.heldDescriptors().joinIntoString (" "), "0 1 2") << launcher.listing();

    // It has ended by now or very soon; give it time to become a zombie if it is going to.
    TestHelpers::runMessageLoopFor (300);
    EXPECT_EQ (zombieChildren(), 0);
}
#endif
