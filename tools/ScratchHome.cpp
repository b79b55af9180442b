/*
 * Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME at one folder, either the one
 * given or a new temporary one. Each variable's earlier value, or its absence, is saved in order,
 * and the destructor puts it back. A folder made here is deleted afterwards.
 */
#include "ScratchHome.h"

#include "HostErrors.h"

#include <cstdlib>

namespace
{
void setEnvironment (const std::string& name, const std::optional<std::string>& value)
{
#if JUCE_WINDOWS
    _putenv_s (name.c_str(), value.value_or ("").c_str());
#else
    if (value.has_value())
        setenv (name.c_str(), value->c_str(), 1);
    else
        unsetenv (name.c_str());
#endif
}
} // namespace

ScratchHome::ScratchHome (std::optional<juce::File> givenFolder)
{
    madeHere = !givenFolder.has_value();
    folder = madeHere ? juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("platterfall-host-home-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false)
                      : *givenFolder;

    // This throws before any variable is touched, so a failed construction leaves the environment
    // as it was and has nothing to restore.
    if (!folder.createDirectory())
        throw HostFailure ("cannot make the home folder " + folder.getFullPathName().toStdString());

    setVariable ("HOME", folder);
    setVariable ("XDG_CONFIG_HOME", folder.getChildFile (".config"));
    setVariable ("XDG_DATA_HOME", folder.getChildFile (".local/share"));
    setVariable ("XDG_CACHE_HOME", folder.getChildFile (".cache"));
}

ScratchHome::~ScratchHome()
{
    for (const auto& variable : saved)
        setEnvironment (variable.name, variable.value);

    if (madeHere)
        folder.deleteRecursively();
}

void ScratchHome::setVariable (const char* name, const juce::File& value)
{
    const auto* old = std::getenv (name);
    // A variable that was unset is saved as nullopt rather than as an empty string, so the
    // destructor can unset it again instead of leaving it set but empty.
    saved.push_back ({name, old != nullptr ? std::optional<std::string> (old) : std::nullopt});
    setEnvironment (name, value.getFullPathName().toStdString());
}
