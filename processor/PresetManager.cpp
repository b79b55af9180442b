#include "PresetManager.h"

#include "FixedText.h"
#include "PublicDocuments.h"
#include "XmlInput.h"

namespace
{
const juce::String defaultPresetName{"Default Preset"};

// Characters that Windows refuses in a file name; removed everywhere so that presets travel.
constexpr const char* unsafeNameCharacters = "<>:\"/\\|?*";

juce::String withLeadingDot (const juce::String& extension)
{
    return extension.startsWithChar ('.') ? extension : "." + extension;
}

// A path that is empty or holds nothing at all is created; something already there is left to
// fail the write that follows, with its own text.
bool ensureFolderExists (const juce::File& folder)
{
    if (folder.getFullPathName().isNotEmpty() && folder.exists())
        return true;

    return folder.createDirectory().wasOk();
}
} // namespace

juce::File getPresetRootFolder()
{
    return PublicDocuments::getFolder()
        .getChildFile (FixedText::get (FixedText::Id::presetRootFolderName))
        .getChildFile (FixedText::get (FixedText::Id::presetProductFolderName));
}

PresetManager::PresetManager (const juce::File& root, const juce::String& fileExtension)
    : rootFolder (root)
    , userFolder (root.getChildFile ("User Presets"))
    , defaultFolder (root.getChildFile ("Default Presets"))
    , extension (withLeadingDot (fileExtension))
{
    for (const auto* folder : {&rootFolder, &userFolder, &defaultFolder})
        ensureFolderExists (*folder);
}

const juce::File& PresetManager::getFolder (PresetFolder folder) const
{
    return folder == PresetFolder::Default ? defaultFolder : userFolder;
}

juce::File PresetManager::getPresetFile (const juce::String& name, PresetFolder folder) const
{
    const auto cleanName = sanitisePresetName (name);

    if (cleanName.isEmpty())
        return {};

    // Joined by hand rather than with getChildFile, which would read a name starting with "~" as
    // somebody's home folder and lead the file out of the preset folder.
    return juce::File (juce::File::addTrailingSeparator (getFolder (folder).getFullPathName()) + cleanName + extension);
}

juce::String PresetManager::sanitisePresetName (const juce::String& name)
{
    auto cleaned = name.removeCharacters (unsafeNameCharacters).trim();

    while (cleaned.startsWithChar ('.'))
        cleaned = cleaned.substring (1).trimStart();

    return cleaned;
}

juce::StringArray PresetManager::getPresetNames (PresetFolder folder) const
{
    juce::StringArray names;

    for (const auto& file : getFolder (folder).findChildFiles (juce::File::findFiles, false, "*" + extension))
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

juce::StringArray PresetManager::getDefaultPresetNames() const
{
    auto names = getPresetNames (PresetFolder::Default);

    if (const auto index = names.indexOf (defaultPresetName); index > 0)
    {
        names.remove (index);
        names.insert (0, defaultPresetName);
    }

    return names;
}

juce::StringArray PresetManager::getAllPresetNames() const
{
    auto names = getDefaultPresetNames();
    names.addArray (getPresetNames (PresetFolder::User));
    return names;
}

bool PresetManager::presetExists (const juce::String& name) const
{
    return getPresetFile (name, PresetFolder::User).existsAsFile() || getPresetFile (name, PresetFolder::Default).existsAsFile();
}

juce::String PresetManager::makeUniquePresetName (const juce::String& name) const
{
    const auto base = sanitisePresetName (name);

    if (base.isEmpty())
        return {};

    // Where the file system ignores case, "live" would overwrite the file of "Live".
    const auto ignoreCase = !juce::File::areFileNamesCaseSensitive();
    const auto taken = getPresetNames (PresetFolder::User);

    auto candidate = base;

    for (int n = 2; taken.contains (candidate, ignoreCase); ++n)
        candidate = base + " " + juce::String (n);

    return candidate;
}

juce::String PresetManager::savePresetFile (const juce::String& name, const juce::ValueTree& tree, PresetFolder folder) const
{
    if (sanitisePresetName (name).isEmpty())
        return "Preset name is empty";

    const auto& targetFolder = getFolder (folder);

    if (!ensureFolderExists (targetFolder))
        return "Cannot create preset folder: " + targetFolder.getFullPathName();

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return "Could not convert ValueTree to XML";

    const auto file = getPresetFile (name, folder);

    if (!xml->writeTo (file))
        return "Failed to write preset file: " + file.getFullPathName();

    return {};
}

juce::String PresetManager::loadPresetFile (const juce::String& name, juce::ValueTree& tree) const
{
    if (sanitisePresetName (name).isEmpty())
        return "Preset name is empty";

    // A user preset hides a factory preset of the same name.
    auto file = getPresetFile (name, PresetFolder::User);

    if (!file.existsAsFile())
        file = getPresetFile (name, PresetFolder::Default);

    const auto path = file.getFullPathName();

    if (!file.existsAsFile())
        return "Preset file does not exist: " + path;

    // Preset files travel between machines and get edited by hand: read with a parser made for
    // such text, which also never loads other files through a document type declaration.
    const auto loaded = XmlInput::parseFile (file);

    if (!loaded.isValid())
        return "XML parse error in: " + path;

    tree = loaded;
    return {};
}
