#include "XmlInput.h"

#include <expat.h>

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace XmlInput
{
namespace
{
    constexpr juce::uint32 chunkMagic = 0x21324356;
    constexpr int chunkHeaderSize = 8;

    //==============================================================================
    // Decoding: what the framework's file reading does, to UTF-8 for the parser.

    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += static_cast<char> (c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char> (0xc0 | (c >> 6));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char> (0xe0 | (c >> 12));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
        else
        {
            out += static_cast<char> (0xf0 | (c >> 18));
            out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
    }

    bool isHighSurrogate (juce::uint32 unit)
    {
        return unit >= 0xd800 && unit <= 0xdbff;
    }
    bool isLowSurrogate (juce::uint32 unit)
    {
        return unit >= 0xdc00 && unit <= 0xdfff;
    }

    // Like the framework: the units after the mark, an odd last byte dropped, up to the first zero
    // unit. Surrogate pairs become one character; a lone surrogate makes the text unreadable.
    std::optional<std::string> decodeUtf16 (const juce::uint8* bytes, std::size_t size)
    {
        const auto bigEndian = bytes[0] == 0xfe;
        const auto numUnits = size / 2 - 1;
        const auto unitAt = [&] (std::size_t i) -> juce::uint32
        {
            const auto* unit = bytes + 2 + 2 * i;
            return bigEndian ? (juce::uint32 (unit[0]) << 8 | unit[1]) : (juce::uint32 (unit[1]) << 8 | unit[0]);
        };

        std::string text;
        text.reserve (numUnits * 3 / 2);

        for (std::size_t i = 0; i < numUnits; ++i)
        {
            auto c = unitAt (i);

            if (c == 0)
                break;

            if (isHighSurrogate (c) && i + 1 < numUnits && isLowSurrogate (unitAt (i + 1)))
                c = 0x10000 + ((c - 0xd800) << 10) + (unitAt (++i) - 0xdc00);
            else if (isHighSurrogate (c) || isLowSurrogate (c))
                return std::nullopt;

            appendUtf8 (text, c);
        }

        return text;
    }

    std::string utf8UpToZero (const char* text, std::size_t maxBytes)
    {
        const auto* end = static_cast<const char*> (std::memchr (text, 0, maxBytes));
        auto length = end != nullptr ? static_cast<std::size_t> (end - text) : maxBytes;

        if (length >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
            return std::string (text + 3, length - 3);

        return std::string (text, length);
    }

    //==============================================================================
    // The framework writes every character outside printable ASCII as a numeric reference, also
    // those that XML 1.0 has no room for (control characters such as the vertical tab that a name
    // pasted from a word processor brings along, lone surrogates, U+FFFE and U+FFFF), and reads them
    // back. The parser refuses such references, so before parsing they become references to
    // stand-ins in a private-use plane, and the stand-ins become the characters again in the values.
    // The plane is reserved for this only when the text holds no character of it already.
    constexpr juce::uint32 standInBase = 0xf0000;
    constexpr juce::uint32 standInEnd = 0x100000;

    bool isXmlCharacter (juce::uint32 c)
    {
        return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
    }

    struct References
    {
        std::string text;
        bool usesStandIns = false;
        bool holdsStandInPlane = false;
    };

    // The reference at text[start] ("&#" seen): its character and the index after its ';', if it
    // is a complete numeric reference.
    std::optional<std::pair<juce::uint32, std::size_t>> readNumericReference (const std::string& text, std::size_t start)
    {
        auto i = start + 2;
        const auto hex = i < text.size() && text[i] == 'x';
        i += hex ? 1 : 0;

        const auto digitsStart = i;
        juce::uint32 value = 0;

        for (; i < text.size(); ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[i]));

            if (digit < 0 || (!hex && digit > 9))
                break;

            value = juce::jmin<juce::uint32> (value * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit), 0x7fffffff);
        }

        if (i == digitsStart || i >= text.size() || text[i] != ';')
            return std::nullopt;

        return std::make_pair (value, i + 1);
    }

    References replaceUnreadableReferences (std::string text)
    {
        References result;

        // A literal character of the plane: U+F0000 to U+FFFFF start with F3 B0 to F3 BF.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (static_cast<juce::uint8> (text[i]) == 0xf3 && (static_cast<juce::uint8> (text[i + 1]) & 0xf0) == 0xb0)
                result.holdsStandInPlane = true;

        std::string out;
        std::size_t copiedUpTo = 0;

        for (auto at = text.find ("&#"); at != std::string::npos; at = text.find ("&#", at + 2))
        {
            const auto reference = readNumericReference (text, at);

            if (!reference)
                continue;

            const auto [c, end] = *reference;
            result.holdsStandInPlane = result.holdsStandInPlane || (c >= standInBase && c < standInEnd);

            if (c == 0 || c >= 0x10000 || isXmlCharacter (c))
                continue;

            out.append (text, copiedUpTo, at - copiedUpTo);
            out += "&#" + std::to_string (standInBase + c) + ";";
            copiedUpTo = end;
            result.usesStandIns = true;
        }

        if (result.usesStandIns)
        {
            out.append (text, copiedUpTo, std::string::npos);
            result.text = std::move (out);
        }
        else
        {
            result.text = std::move (text);
        }

        return result;
    }

    juce::String withStandInsReplaced (const juce::String& value)
    {
        std::vector<juce::juce_wchar> characters;

        for (auto p = value.getCharPointer(); !p.isEmpty();)
        {
            const auto c = static_cast<juce::uint32> (p.getAndAdvance());
            characters.push_back (static_cast<juce::juce_wchar> (c >= standInBase && c < standInEnd ? c - standInBase : c));
        }

        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    //==============================================================================
    // Builds the tree from the parser's events. The open elements are kept on a stack of our own,
    // so nothing here recurses, and the depth is checked before an element is built.
    struct TreeBuilder
    {
        XML_Parser parser = nullptr;
        bool restoreStandIns = false;
        bool refused = false;
        std::vector<juce::ValueTree> open;
        juce::ValueTree root;

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        juce::String valueOf (const XML_Char* text) const
        {
            const auto value = juce::String::fromUTF8 (text);
            return restoreStandIns ? withStandInsReplaced (value) : value;
        }

        static void XMLCALL startElement (void* user, const XML_Char* name, const XML_Char** attributes)
        {
            auto& builder = *static_cast<TreeBuilder*> (user);

            if (static_cast<int> (builder.open.size()) >= maxNestingDepth)
            {
                builder.refuse();
                return;
            }

            juce::ValueTree tree{juce::Identifier (juce::String::fromUTF8 (name))};

            for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
                tree.setProperty (juce::Identifier (juce::String::fromUTF8 (attribute[0])), builder.valueOf (attribute[1]), nullptr);

            if (builder.open.empty())
                builder.root = tree;
            else
                builder.open.back().appendChild (tree, nullptr);

            builder.open.push_back (tree);
        }

        static void XMLCALL endElement (void* user, const XML_Char*)
        {
            static_cast<TreeBuilder*> (user)->open.pop_back();
        }

        // No state of ours has one, and its entities are the classic way to blow text up.
        static void XMLCALL startDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<TreeBuilder*> (user)->refuse();
        }
    };

    juce::ValueTree parseUtf8 (std::string text)
    {
        auto references = replaceUnreadableReferences (std::move (text));

        if (references.usesStandIns && references.holdsStandInPlane)
            return {};

        if (references.text.size() > static_cast<std::size_t> (std::numeric_limits<int>::max()))
            return {};

        // The encoding is given, so the one that the declaration names is ignored, as the framework
        // ignores it.
        const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"),
                                                                                                     &XML_ParserFree);

        if (parser == nullptr)
            return {};

        TreeBuilder builder;
        builder.parser = parser.get();
        builder.restoreStandIns = references.usesStandIns;

        XML_SetUserData (parser.get(), &builder);
        XML_SetElementHandler (parser.get(), TreeBuilder::startElement, TreeBuilder::endElement);
        XML_SetStartDoctypeDeclHandler (parser.get(), TreeBuilder::startDoctype);

        const auto status = XML_Parse (parser.get(), references.text.data(), static_cast<int> (references.text.size()), XML_TRUE);

        if (status != XML_STATUS_OK || builder.refused)
            return {};

        return builder.root;
    }
} // namespace

juce::ValueTree parseText (const void* text, std::size_t maxBytes)
{
    if (text == nullptr)
        return {};

    return parseUtf8 (utf8UpToZero (static_cast<const char*> (text), maxBytes));
}

juce::ValueTree parseChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= chunkHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return {};

    // The same span that getXmlFromBinary parses: the length field, limited by the data.
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return {};

    const auto textBytes = juce::jmin (sizeInBytes - chunkHeaderSize, length);
    return parseText (bytes + chunkHeaderSize, static_cast<std::size_t> (textBytes));
}

juce::ValueTree parseFile (const juce::File& file)
{
    juce::MemoryBlock data;

    if (!file.loadFileAsData (data) || data.isEmpty())
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());

    if (data.getSize() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        auto text = decodeUtf16 (bytes, data.getSize());
        return text ? parseUtf8 (std::move (*text)) : juce::ValueTree();
    }

    return parseText (bytes, data.getSize());
}
} // namespace XmlInput
