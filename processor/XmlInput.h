#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// Reads state text from outside (chunks from a host's project, preset files that users copy around
// and edit) into value trees. The framework's XML reader was never made for hostile text: it
// recurses once per level, trusts lead bytes, and has loops and entity rules of its own. This reads
// with expat instead, which is made for such text, and builds the tree from its events without
// recursion, with the framework's own rules for what becomes of an element: its name the tree's
// type, its attributes string properties, its child elements children, text ignored. Any thread;
// no state.
namespace XmlInput
{
// Deeper text is refused before anything is built: our state is three levels deep.
constexpr int maxNestingDepth = 32;

// The tree of XML text in UTF-8, up to the first zero byte or maxBytes, whichever comes first; a
// UTF-8 byte-order mark is skipped. Invalid when the text is not well-formed XML, has a document
// type declaration, or is nested deeper than maxNestingDepth.
juce::ValueTree parseText (const void* text, std::size_t maxBytes);

// The tree of a state chunk in the framework's binary wrapping (magic number, length, text), read
// from the same span of text as the framework's getXmlFromBinary; invalid where that gives nothing.
juce::ValueTree parseChunk (const void* data, int sizeInBytes);

// The tree of a text file, decoded as the framework decodes files: UTF-16 when it starts with a
// UTF-16 byte-order mark, otherwise UTF-8 with any byte-order mark skipped. The encoding that the
// XML declaration names is not consulted. Invalid when the file cannot be read or parsed.
juce::ValueTree parseFile (const juce::File& file);
} // namespace XmlInput
