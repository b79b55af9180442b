#include "RecordingDesktopServices.h"
#include "TestHelpers.h"
#include "editor/SystemDesktopServices.h"
#include "processor/FixedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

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
// The folder's name would run a command if it ever reached a shell; the launcher must get it as one
// untouched argument instead. A stand-in xdg-open on the PATH records what it was given.
TEST (DesktopServices, FolderReachesTheLauncherAsOneArgumentWithoutAShell)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto bin = home.getChildFile ("fake-bin");
    const auto record = home.getChildFile ("opened.txt");
    const auto marker = home.getChildFile ("shell-ran");
    ASSERT_TRUE (bin.createDirectory());

    const auto launcher = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (launcher.replaceWithText ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + record.getFullPathName() + ".tmp\"\nmv \"" + record.getFullPathName() + ".tmp\" \"" + record.getFullPathName() + "\"\n",
                                           false,
                                           false,
                                           "\n"));
    ASSERT_TRUE (launcher.setExecutePermission (true));

    const juce::String hostilePart = "a\"$(touch " + marker.getFullPathName() + ")\"b";
    const auto folder = home.getChildFile (hostilePart);
    ASSERT_TRUE (folder.createDirectory());

    const juce::String oldPath (std::getenv ("PATH"));
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    const auto launched = DesktopServices::get().revealFolder (folder);
    const auto recorded = TestHelpers::runMessageLoopUntil ([&]
                                                            { return record.existsAsFile(); });
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    ASSERT_TRUE (launched);
    ASSERT_TRUE (recorded);
    EXPECT_EQ (record.loadFileAsString(), "1|" + folder.getFullPathName());
    EXPECT_FALSE (marker.exists());
}
#endif
