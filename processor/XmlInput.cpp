#include "XmlInput.h"

#include <cstring>

namespace XmlInput
{
namespace
{
    constexpr juce::uint32 chunkMagic = 0x21324356;
    constexpr int chunkHeaderSize = 8;

    struct SequenceForm
    {
        juce::uint8 leadMask;
        juce::uint8 leadValue;
        std::size_t continuationBytes;
        juce::uint32 smallestCodePoint;
    };

    // The lead byte's form decides the length; the smallest code point rules out overlong forms.
    constexpr SequenceForm sequenceForms[] = {
        {0xe0, 0xc0, 1, 0x80},
        {0xf0, 0xe0, 2, 0x800},
        {0xf8, 0xf0, 3, 0x10000},
    };

    const SequenceForm* findForm (juce::uint8 lead)
    {
        for (const auto& form : sequenceForms)
            if ((lead & form.leadMask) == form.leadValue)
                return &form;

        return nullptr;
    }

    // Surrogates pass: the framework writes them one by one when it reads a UTF-16 file.
    bool isAllowedCodePoint (juce::uint32 codePoint, const SequenceForm& form)
    {
        return codePoint >= form.smallestCodePoint && codePoint <= 0x10ffff;
    }

    bool startsWithUtf16ByteOrderMark (const juce::MemoryBlock& data)
    {
        return data.getSize() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data.getData()) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data.getData()));
    }

    bool hasProcessingInstructionInsideAnElement (const char* text, std::size_t maxBytes)
    {
        auto insideRoot = false;

        for (std::size_t i = 0; i + 1 < maxBytes && text[i] != 0; ++i)
        {
            if (text[i] != '<')
                continue;

            const auto next = text[i + 1];

            if (next == '?' && insideRoot)
                return true;

            if (next != '?' && next != '!')
                insideRoot = true;
        }

        return false;
    }

    // Ignoring the case of ASCII letters; the prefix is upper-case ASCII.
    bool startsWith (const char* text, std::size_t length, const char* prefix)
    {
        const auto prefixLength = std::strlen (prefix);

        if (length < prefixLength)
            return false;

        for (std::size_t i = 0; i < prefixLength; ++i)
        {
            const auto c = text[i];
            const auto upper = (c >= 'a' && c <= 'z') ? static_cast<char> (c - 'a' + 'A') : c;

            if (upper != prefix[i])
                return false;
        }

        return true;
    }

    // A document type declaration can define entities, whose text the reader parses again without
    // any of these checks (and which can expand without limit); no state of ours has one.
    bool hasDocumentTypeDeclaration (const char* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            if (text[i] == '<' && (startsWith (text + i, length - i, "<!DOCTYPE") || startsWith (text + i, length - i, "<!ENTITY")))
                return true;

        return false;
    }

    bool isNameCharacter (char c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == ':' || c == '-' || c == '.';
    }

    bool isDecimalDigit (char c)
    {
        return c >= '0' && c <= '9';
    }
    bool isHexDigit (char c)
    {
        return juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (c)) >= 0;
    }

    // Every ampersand has to begin a complete reference (&name;, &#digits; or &#xhex;), as the XML
    // rules ask (we make no exception for comments and CDATA, which our states never hold). The
    // reader steps past the end of the text after an unfinished hexadecimal reference, and it
    // parses the text of an unknown entity, up to the next semicolon, as XML again.
    bool hasIncompleteReference (const char* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            if (text[i] != '&')
                continue;

            auto j = i + 1;
            const auto isCharacterReference = j < length && text[j] == '#';
            const auto isHex = isCharacterReference && j + 1 < length && (text[j + 1] == 'x' || text[j + 1] == 'X');
            j += isHex ? 2 : (isCharacterReference ? 1 : 0);

            const auto isPartOfReference = isHex ? isHexDigit : (isCharacterReference ? isDecimalDigit : isNameCharacter);
            const auto first = j;

            while (j < length && isPartOfReference (text[j]))
                ++j;

            if (j == first || j >= length || text[j] != ';')
                return true;
        }

        return false;
    }

    std::size_t lengthUpToZero (const char* text, std::size_t maxBytes)
    {
        std::size_t length = 0;

        while (length < maxBytes && text[length] != 0)
            ++length;

        return length;
    }
} // namespace

bool isWellFormedUtf8 (const void* text, std::size_t maxBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (text);
    std::size_t i = 0;

    while (i < maxBytes && bytes[i] != 0)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const auto* form = findForm (lead);

        if (form == nullptr || maxBytes - i <= form->continuationBytes)
            return false;

        auto codePoint = static_cast<juce::uint32> (lead & static_cast<juce::uint8> (~form->leadMask));

        for (std::size_t k = 1; k <= form->continuationBytes; ++k)
        {
            const auto next = bytes[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | static_cast<juce::uint32> (next & 0x3f);
        }

        if (!isAllowedCodePoint (codePoint, *form))
            return false;

        i += form->continuationBytes + 1;
    }

    return true;
}

bool isReadableXmlText (const void* text, std::size_t maxBytes)
{
    const auto* chars = static_cast<const char*> (text);
    const auto length = lengthUpToZero (chars, maxBytes);

    return isWellFormedUtf8 (chars, length) && !hasProcessingInstructionInsideAnElement (chars, length) && !hasDocumentTypeDeclaration (chars, length) && !hasIncompleteReference (chars, length);
}

bool chunkTextIsReadable (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= chunkHeaderSize)
        return true;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return true;

    // The same span that getXmlFromBinary parses: the length field, limited by the data.
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return true;

    const auto textBytes = juce::jmin (sizeInBytes - chunkHeaderSize, length);
    return isReadableXmlText (bytes + chunkHeaderSize, static_cast<std::size_t> (textBytes));
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    // The bytes are checked before the framework turns them into a string: its conversion reads
    // past the end of the data after a malformed sequence, too.
    juce::MemoryBlock data;

    if (!file.loadFileAsData (data))
        return {};

    if (!startsWithUtf16ByteOrderMark (data) && !isWellFormedUtf8 (data.getData(), data.getSize()))
        return {};

    const auto text = data.toString();
    const auto* raw = text.toRawUTF8();

    if (!isReadableXmlText (raw, std::strlen (raw)))
        return {};

    return juce::XmlDocument::parse (text);
}
} // namespace XmlInput
