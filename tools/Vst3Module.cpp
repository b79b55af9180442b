#include "Vst3Module.h"

#include "HostErrors.h"

#include <utility>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#include <sys/utsname.h>
#endif

namespace
{
using EntryFunction = bool (PLUGIN_API*) (void*);
using ExitFunction = bool (PLUGIN_API*)();
using FactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*) ();

std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

Vst3Module::Vst3Module (const juce::File& bundle)
{
    checkBundle (bundle);
    const auto libraryFile = findLibrary (bundle);
    const auto path = pathOf (libraryFile);

    if (!library.open (libraryFile.getFullPathName()))
    {
        // The loader's own message names the file and says what is missing or wrong.
        auto reason = path;
#if JUCE_LINUX || JUCE_BSD
        if (const auto* error = dlerror())
            reason = error;
#endif
        throw HostFailure ("cannot load " + reason);
    }

    // A module that is not entered has not set up what its factory's objects rely on; hosts
    // refuse it rather than guess.
    const auto entry = reinterpret_cast<EntryFunction> (library.getFunction ("ModuleEntry"));

    if (entry == nullptr)
        throw HostFailure (path + " exports no ModuleEntry");

    if (!entry (library.getNativeHandle()))
        throw HostFailure ("the ModuleEntry of " + path + " failed");

    entered = true;
    const auto getPluginFactory = reinterpret_cast<FactoryFunction> (library.getFunction ("GetPluginFactory"));
    auto* const created = getPluginFactory != nullptr ? getPluginFactory() : nullptr;

    if (created == nullptr)
    {
        exitModule();
        throw HostFailure (path + (getPluginFactory == nullptr ? " exports no GetPluginFactory" : " gives no plug-in factory"));
    }

    // GetPluginFactory hands over a reference the caller releases.
    factory = Steinberg::owned (created);
}

Vst3Module::~Vst3Module()
{
    factory = nullptr;
    exitModule();
}

void Vst3Module::exitModule()
{
    if (!std::exchange (entered, false))
        return;

    if (const auto exit = reinterpret_cast<ExitFunction> (library.getFunction ("ModuleExit")))
        exit();
}

void Vst3Module::checkBundle (const juce::File& bundle)
{
    if (!bundle.exists())
        throw HostFailure ("no VST3 bundle at " + pathOf (bundle));

    if (!bundle.hasFileExtension (".vst3"))
        throw HostFailure (pathOf (bundle) + " is not a VST3 bundle (expected a folder ending in .vst3)");
}

#if JUCE_LINUX || JUCE_BSD

// The layout the SDK gives Linux bundles: Contents/<machine>-linux/<bundle name>.so, the machine
// as uname names it.
juce::File Vst3Module::findLibrary (const juce::File& bundle)
{
    utsname system{};

    if (uname (&system) != 0)
        throw HostFailure ("cannot tell this machine's architecture");

    const auto file = bundle.getChildFile ("Contents")
                          .getChildFile (juce::String (system.machine) + "-linux")
                          .getChildFile (bundle.getFileNameWithoutExtension() + ".so");

    if (!file.existsAsFile())
        throw HostFailure (pathOf (bundle) + " has no library for this machine (expected " + pathOf (file) + ")");

    return file;
}

#else

juce::File Vst3Module::findLibrary (const juce::File&)
{
    throw HostFailure ("this host finds a module's library only in a Linux bundle");
}

#endif
