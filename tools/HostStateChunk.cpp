/*
 * Unwraps a host's saved VST3 state layer by layer: the binary XML wrapper, the base64 component
 * state, the plug-in's chunk and the wrapper's trailing block. It can also rebuild the whole host
 * state around a different chunk. The constructor parses and checks every layer once and throws on
 * the first that fails, so the getters and withPluginChunk always work on a fully split state.
 * makePluginChunk gives chunks in the form splitComponentState expects, so its result can go
 * straight to withPluginChunk.
 */
#include "HostStateChunk.h"

#include "HostErrors.h"

namespace
{
// Compared with the first four bytes read little-endian; any other value means the component state
// does not begin with a plug-in chunk.
constexpr juce::uint32 chunkMagic = 0x21324356;
constexpr size_t chunkHeaderSize = 8;
const char* const componentTag = "IComponent";
} // namespace

HostStateChunk::HostStateChunk (const juce::MemoryBlock& hostState)
{
    hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (hostXml == nullptr || ! hostXml->hasTagName ("VST3PluginState"))
        throw HostFailure ("the host state is not the framework's VST3PluginState block");

    const auto* component = hostXml->getChildByName (componentTag);

    if (component == nullptr)
        throw HostFailure ("the plug-in returned no component state");

    if (! componentState.fromBase64Encoding (component->getAllSubText()))
        throw HostFailure ("the component state in the host state is not valid base64");

    splitComponentState();
}

void HostStateChunk::splitComponentState()
{
    const auto size = componentState.getSize();

    // Even empty XML text needs the 8 header bytes plus the zero byte, so a state of 8 bytes or
    // fewer cannot hold a chunk.
    if (size <= chunkHeaderSize)
        throw HostFailure ("the plug-in's state has " + std::to_string (size) + " bytes, too short for a chunk");

    const auto* bytes = static_cast<const char*> (componentState.getData());
    const auto magic = juce::ByteOrder::littleEndianInt (bytes);
    const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (magic != chunkMagic)
        throw HostFailure ("the plug-in's state does not start with the chunk's magic number");

    // Example: a 100-byte state with length 91 passes (8 + 91 + 1 = 100) and leaves an empty
    // wrapper block; length 92 throws.
    if (chunkHeaderSize + length + 1 > size)
        throw HostFailure ("the chunk's length field (" + std::to_string (length) + ") runs past the state's "
                           + std::to_string (size) + " bytes");

    if (bytes[chunkHeaderSize + length] != 0)
        throw HostFailure ("the chunk's XML text is not followed by a zero byte");

    const auto chunkSize = chunkHeaderSize + length + 1;
    // The kept chunk includes the header and the zero byte, the same form makePluginChunk returns;
    // the XML text below leaves the zero byte out.
    pluginChunk = juce::MemoryBlock (bytes, chunkSize);
    wrapperBlock = juce::MemoryBlock (bytes + chunkSize, size - chunkSize);
    pluginXmlText = juce::String::fromUTF8 (bytes + chunkHeaderSize, static_cast<int> (length));
}

juce::MemoryBlock HostStateChunk::withPluginChunk (const juce::MemoryBlock& newChunk) const
{
    auto newComponentState = newChunk;
    newComponentState.append (wrapperBlock.getData(), wrapperBlock.getSize());

    // Works on a copy, so the parsed host XML stays unchanged and the call can be repeated. The
    // component child exists because the constructor checked it. Only its text is replaced; other
    // children, such as the controller state, are kept.
    auto xml = *hostXml;
    auto* component = xml.getChildByName (componentTag);
    component->deleteAllTextElements();
    component->addTextElement (newComponentState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (xml, result);
    return result;
}

juce::MemoryBlock HostStateChunk::makePluginChunk (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}
