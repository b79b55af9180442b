#pragma once

#include "Vst3Interfaces.h"

// A VST3 bundle's library loaded with the SDK's entry points alone, as a host without the
// framework loads it: opened, entered (ModuleEntry) and asked for its plug-in factory; on
// destruction the factory is released, the module exited and the library closed, so everything
// made from the factory must be released first. Finds the library inside a Linux bundle only.
class Vst3Module
{
public:
    // Throws HostFailure when the bundle is missing, is not a bundle, has no library for this
    // machine, or the library will not load, enter or give a factory.
    explicit Vst3Module (const juce::File& bundle);
    ~Vst3Module();

    Steinberg::IPluginFactory& getFactory() const noexcept { return *factory; }

    // Throws HostFailure unless the path names an existing .vst3 bundle.
    static void checkBundle (const juce::File& bundle);

private:
    static juce::File findLibrary (const juce::File& bundle);
    void exitModule();

    juce::DynamicLibrary library;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3Module)
};
