#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The state a JUCE host keeps for a VST3 plug-in, taken apart: the host's XML wrapper
// ("VST3PluginState" with the component and controller states in base64), the component state
// inside it, and at the front of that the plug-in's own chunk (magic number, length, XML text,
// zero byte) followed by the block the VST3 wrapper appends for itself. Message thread.
class HostStateChunk
{
public:
    // Throws HostFailure saying which layer is malformed.
    explicit HostStateChunk (const juce::MemoryBlock& hostState);

    const juce::MemoryBlock& getComponentState() const noexcept { return componentState; }
    const juce::MemoryBlock& getPluginChunk() const noexcept { return pluginChunk; }
    const juce::String& getPluginXmlText() const noexcept { return pluginXmlText; }

    // The same host state with the plug-in's chunk replaced and everything else kept.
    juce::MemoryBlock withPluginChunk (const juce::MemoryBlock& newChunk) const;

    // The chunk the framework's copyXmlToBinary makes of this element.
    static juce::MemoryBlock makePluginChunk (const juce::XmlElement& xml);

private:
    void splitComponentState();

    std::unique_ptr<juce::XmlElement> hostXml;
    juce::MemoryBlock componentState;
    juce::MemoryBlock pluginChunk;
    juce::MemoryBlock wrapperBlock;
    juce::String pluginXmlText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostStateChunk)
};
