/*
 * Every read and write builds a fresh properties file from createOptions, reads or changes one
 * key, and lets it go, so nothing outlives a call. The constructor writes the file once when it is
 * missing, so it exists before any read. Creation and every access sit inside try blocks, so a
 * thrown std::exception becomes the empty string or false instead of leaving the call.
 */
#include "SettingsManager.h"

#include "FixedText.h"
#include "PluginProcessor.h"

#include <exception>

SettingsManager::SettingsManager()
{
    if (auto file = createPropertiesFile())
    {
        const auto path = file->getFile();

        // An empty path or a file not yet on disk is saved straight away, empty, so that it
        // exists.
        if (path.getFullPathName().isEmpty() || ! path.exists())
            file->save();
    }
}

juce::PropertiesFile::Options SettingsManager::createOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = PluginProcessor::pluginName;
    options.folderName = FixedText::get (FixedText::Id::settingsFolderName);
    options.filenameSuffix = FixedText::get (FixedText::Id::settingsFileSuffix);
    options.osxLibrarySubFolder = FixedText::get (FixedText::Id::macOSLibrarySubFolder);
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::unique_ptr<juce::PropertiesFile> SettingsManager::createPropertiesFile()
{
    try
    {
        return std::make_unique<juce::PropertiesFile> (createOptions());
    }
    catch (const std::exception&)
    {
        return {};
    }
}

juce::String SettingsManager::getValue (const juce::String& key) const
{
    try
    {
        if (auto file = createPropertiesFile())
            return file->getValue (key);
    }
    catch (const std::exception&)
    {
    }

    return {};
}

bool SettingsManager::setValue (const juce::String& key, const juce::String& value)
{
    try
    {
        if (auto file = createPropertiesFile())
        {
            file->setValue (key, juce::var (value));
            // Saved here and now rather than after the options' delay, so the caller learns at
            // once whether the write succeeded.
            return file->save();
        }
    }
    catch (const std::exception&)
    {
    }

    return false;
}
