#include "PresetManager.h"

#include "FixedText.h"
#include "PublicDocuments.h"
#include "XmlInput.h"

namespace
{
const juce::String defaultPresetName{"Default Preset"};

// Characters that Windows refuses in a file name; removed everywhere so that presets travel.
constexpr const char* unsafeNameCharacters = "<>:\"/\\|?*";

// The C0 and C1 control characters and DEL: Windows refuses the C0 ones in a file name, and none
// of them shows in a menu as anything but a box.
bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (const auto c = p.getAndAdvance(); !isControlCharacter (c))
            result += c;

    return result;
}

// The longest start of the text that takes at most the given bytes in UTF-8, whole characters only.
juce::String firstBytesOf (const juce::String& text, int maxBytes)
{
    int characters = 0;
    size_t bytes = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++characters)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

        if (bytes > (size_t) maxBytes)
            break;
    }

    return text.substring (0, characters);
}

const juce::StringArray& reservedDeviceNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray result{"CON", "PRN", "AUX", "NUL"};

        for (int n = 1; n <= 9; ++n)
        {
            result.add ("COM" + juce::String (n));
            result.add ("LPT" + juce::String (n));
        }

        return result;
    }();

    return names;
}

// A numbered name. A device name is numbered before its first dot, since Windows reads "con.txt 2"
// as the console still but "con 2.txt" as a file.
juce::String numberedName (const juce::String& base, int number, bool beforeFirstDot)
{
    const auto suffix = " " + juce::String (number);

    if (!beforeFirstDot)
        return base + suffix;

    return base.upToFirstOccurrenceOf (".", false, false) + suffix + base.fromFirstOccurrenceOf (".", true, false);
}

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

PresetManager::FileNameRules PresetManager::FileNameRules::ofThisSystem()
{
#if JUCE_WINDOWS
    constexpr bool reservesDeviceNames = true;
#else
    constexpr bool reservesDeviceNames = false;
#endif

    return {!juce::File::areFileNamesCaseSensitive(), reservesDeviceNames};
}

PresetManager::PresetManager (const juce::File& root, const juce::String& fileExtension, FileNameRules fileNameRules)
    : rootFolder (root)
    , userFolder (root.getChildFile ("User Presets"))
    , defaultFolder (root.getChildFile ("Default Presets"))
    , extension (withLeadingDot (fileExtension))
    , rules (fileNameRules)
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

int PresetManager::getMaxSavedNameBytes() const
{
    return maxFileNameBytes - uniqueNumberBytes - temporaryFileSuffixBytes - (int) extension.getNumBytesAsUTF8();
}

juce::String PresetManager::makeSaveableName (const juce::String& name) const
{
    const auto clean = sanitisePresetName (withoutControlCharacters (name));

    // Sanitised again: a cut that ends on a space would leave a name that finds no file.
    return sanitisePresetName (firstBytesOf (clean, getMaxSavedNameBytes()));
}

bool PresetManager::isReservedDeviceName (const juce::String& name)
{
    // Windows ignores what follows the first dot, and spaces before it, when it looks for a device.
    return reservedDeviceNames().contains (name.upToFirstOccurrenceOf (".", false, false).trimEnd(), true);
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

    const auto taken = getPresetNames (PresetFolder::User);
    const auto isDevice = rules.reservesDeviceNames && isReservedDeviceName (base);

    auto candidate = base;

    for (int n = 2; isTaken (candidate, taken); ++n)
        candidate = numberedName (base, n, isDevice);

    return candidate;
}

bool PresetManager::isTaken (const juce::String& name, const juce::StringArray& userPresetNames) const
{
    // Where the file system ignores case, "live" would overwrite the file of "Live"; a device name
    // can never be a file, so it is as good as taken.
    return userPresetNames.contains (name, rules.ignoresCase) || (rules.reservesDeviceNames && isReservedDeviceName (name));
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
