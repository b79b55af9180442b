#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Guards the framework's XML reader against text from outside (state chunks from a host's project,
// preset files). The reader walks UTF-8 by trusting each lead byte, so a malformed sequence at the
// end of the text makes it read past the end of its buffer, and so does an unfinished character
// reference; it parses the text after an ampersand that begins no known reference as XML again; a
// processing instruction inside an element, followed by text, makes it loop for ever; and the
// entities of a document type declaration are parsed again unchecked. Text reaches it only when it
// has none of these. Any thread; no state.
namespace XmlInput
{
// Complete UTF-8 sequences without overlong forms or code points past U+10FFFF, up to the first
// zero byte or maxBytes, whichever comes first.
bool isWellFormedUtf8 (const void* text, std::size_t maxBytes);

// Well-formed UTF-8; no processing instruction after the root element has begun (the XML
// declaration and anything else before the root are fine); no document type declaration; and
// every ampersand the start of a complete reference. Up to the first zero byte or maxBytes.
bool isReadableXmlText (const void* text, std::size_t maxBytes);

// Whether the XML text that the framework's getXmlFromBinary would take from this chunk is
// readable; true also for a chunk that it rejects anyway (no magic number, no length).
bool chunkTextIsReadable (const void* data, int sizeInBytes);

// The document element of a text file, or nothing when the file cannot be read, is not readable
// XML text or does not parse. Files with a UTF-16 byte-order mark are read as UTF-16.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
} // namespace XmlInput
