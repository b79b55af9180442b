/*
 * Loads the first VST3 plug-in found in a bundle and keeps that one instance for a command's run.
 * Construction describes the bundle, instantiates it and lets queued messages run. Destruction
 * releases the plug-in and drains messages before deleting it. Restoring a state also pumps
 * messages, so work the plug-in queues while loading runs before the caller goes on.
 */
#include "HostedPlugin.h"

#include "HostErrors.h"
#include "Vst3Module.h"

namespace
{
// Long enough for the messages a plug-in posts to itself while it starts or loads a state, short
// enough not to be noticed; nothing here depends on a message having run.
constexpr int settleMilliseconds = 20;
} // namespace

HostedPlugin::HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    // The format manager takes ownership of the format object.
    formatManager.addFormat (new juce::VST3PluginFormat());
    description = describeBundle (bundle);

    juce::String error;
    // On failure this returns null and may fill error, which is added to the message only when it
    // is not empty.
    instance = formatManager.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        throw HostFailure ("cannot instantiate " + description.name.toStdString() + " from "
                           + bundle.getFullPathName().toStdString()
                           + (error.isNotEmpty() ? ": " + error.toStdString() : std::string()));

    pumpMessages (settleMilliseconds);
}

HostedPlugin::~HostedPlugin()
{
    // Messages the plug-in posts while releasing are run by the pump below, before reset deletes
    // the instance.
    if (instance != nullptr)
        instance->releaseResources();

    pumpMessages (settleMilliseconds);
    instance.reset();
}

juce::PluginDescription HostedPlugin::describeBundle (const juce::File& bundle)
{
    Vst3Module::checkBundle (bundle);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    // Only the first description is used, so a bundle holding several plug-ins is hosted by its
    // first.
    if (const auto* first = types.getFirst())
        return *first;

    throw HostFailure ("no VST3 plug-in could be loaded from " + bundle.getFullPathName().toStdString());
}

juce::Array<juce::AudioProcessorParameter*> HostedPlugin::getOwnParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> parameters;

    // When the plug-in has no bypass parameter the comparison is with null, so every parameter is
    // kept.
    for (auto* parameter : instance->getParameters())
        if (parameter != instance->getBypassParameter())
            parameters.add (parameter);

    return parameters;
}

juce::AudioProcessorParameter& HostedPlugin::findParameter (const juce::String& name) const
{
    juce::StringArray names;

    for (auto* parameter : getOwnParameters())
    {
        // Names must match exactly, case included. The names seen are collected so the error can
        // list them, or say "none".
        if (parameter->getName (1024) == name)
            return *parameter;

        names.add ("\"" + parameter->getName (1024) + "\"");
    }

    throw HostFailure ("the plug-in has no parameter \"" + name.toStdString() + "\" (it has "
                       + (names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ")).toStdString() + ")");
}

juce::MemoryBlock HostedPlugin::saveState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostedPlugin::restoreState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpMessages (settleMilliseconds);
}

void HostedPlugin::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
