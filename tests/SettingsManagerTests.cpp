/*
 * Tests the on-disk settings store and the fixed texts. Each test finds the file through the same
 * options SettingsManager uses, so the tests share one file; several delete it or its folder
 * before constructing a manager. The tests require that the file is created on first use, that a
 * write through one manager is read at once by another, and that keys are case-sensitive. They
 * also require that a repeated identical write still writes the file, and that a folder that
 * cannot be created makes setValue return false without keeping the value.
 */
#include "ads/WebAddressPolicy.h"
#include "processor/FixedText.h"
#include "processor/SettingsManager.h"

#include <gtest/gtest.h>

namespace
{
// Built from SettingsManager::createOptions, so this is the same path every manager in these tests
// reads and writes.
juce::File settingsFile()
{
    return SettingsManager::createOptions().getDefaultFile();
}
} // namespace

TEST (SettingsManager, FirstUseCreatesAnEmptySettingsFile)
{
    auto file = settingsFile();
    // Removing the whole folder makes the constructor create both the folder and the file; the
    // later checks show that a key never written reads back as an empty string.
    file.getParentDirectory().deleteRecursively();
    ASSERT_FALSE (file.exists());

    SettingsManager settings;

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFullPathName().startsWith (juce::File ("~").getFullPathName()));
    EXPECT_EQ (settings.getValue (FixedText::get (FixedText::Id::uiScaleKey)), "");
    EXPECT_EQ (settings.getValue (FixedText::get (FixedText::Id::instanceIdKey)), "");
}

TEST (SettingsManager, WritesAreVisibleToEveryOtherManagerAtOnce)
{
    // Both managers use one file, and neither reloads explicitly, so a value one of them holds
    // from construction would fail these reads.
    SettingsManager writer, reader;

    EXPECT_TRUE (writer.setValue ("uiScale", "1.5"));
    EXPECT_EQ (reader.getValue ("uiScale"), "1.5");

    EXPECT_TRUE (reader.setValue ("uiScale", "1"));
    EXPECT_EQ (writer.getValue ("uiScale"), "1");
}

TEST (SettingsManager, KeysAreCaseSensitive)
{
    SettingsManager settings;
    ASSERT_TRUE (settings.setValue ("caseKey", "lower"));
    ASSERT_TRUE (settings.setValue ("CASEKEY", "upper"));
    EXPECT_EQ (settings.getValue ("caseKey"), "lower");
    EXPECT_EQ (settings.getValue ("CASEKEY"), "upper");
    EXPECT_EQ (settings.getValue ("CaseKey"), "");
}

TEST (SettingsManager, WritingTheSameValueAgainStillWritesTheFile)
{
    SettingsManager settings;
    ASSERT_TRUE (settings.setValue ("same", "value"));

    auto file = settingsFile();
    // With the file gone, a manager that skipped writes of an unchanged value would leave it
    // missing; the test requires the second identical setValue to recreate it.
    ASSERT_TRUE (file.deleteFile());

    EXPECT_TRUE (settings.setValue ("same", "value"));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (settings.getValue ("same"), "value");
}

TEST (SettingsManager, UnwritableFolderFailsQuietly)
{
    auto folder = settingsFile().getParentDirectory();
    folder.deleteRecursively();
    // A plain file where the folder should be makes the settings file impossible to create.
    // setValue must then report false, and getValue returning empty shows the value is not held in
    // memory either.
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder should be"));

    SettingsManager settings;
    EXPECT_FALSE (settings.setValue ("key", "value"));
    EXPECT_EQ (settings.getValue ("key"), "");

    // Removes the blocking file so later tests can create the folder again.
    folder.deleteFile();
}

TEST (FixedText, DecodesReadableTexts)
{
    EXPECT_EQ (FixedText::get (FixedText::Id::versionText), "2.0.2");
    EXPECT_TRUE (FixedText::get (FixedText::Id::presetFileExtension).startsWithChar ('.'));

    EXPECT_TRUE (FixedText::get (FixedText::Id::manualAddress).startsWith ("https://"));

    // A build with tests opens editors here, so its advertisement service is on this machine:
    // plain http is a service endpoint only on a loopback host.
    for (const auto id : { FixedText::Id::adEndpoint, FixedText::Id::viewRegistrationEndpoint })
    {
        EXPECT_TRUE (FixedText::get (id).startsWith ("http://")) << FixedText::get (id);
        EXPECT_TRUE (WebAddressPolicy::isServiceEndpoint (FixedText::get (id))) << FixedText::get (id);
    }
}
