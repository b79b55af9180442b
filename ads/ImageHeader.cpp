/*
 * Measures an image from its first bytes, without decoding it. Each reader checks its own format's
 * signature and minimum length. PNG and GIF then read width and height at fixed offsets, while
 * JPEG walks segment by segment to the first frame header. readSize offers the same bytes to each
 * reader in turn and returns the first size found.
 */
#include "ImageHeader.h"

#include <cstdint>
#include <cstring>

namespace ImageHeader
{
namespace
{
    using Byte = std::uint8_t;

    int bigEndian16 (const Byte* p)
    {
        // Two bytes as an unsigned 16-bit value, so 0 to 65535; {0x01, 0x02} gives 258.
        return (p[0] << 8) | p[1];
    }
    int littleEndian16 (const Byte* p)
    {
        return p[0] | (p[1] << 8);
    }

    std::optional<Size> readPng (const Byte* data, std::size_t size)
    {
        static constexpr Byte signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

        // Eight signature bytes come first, then the first chunk's length (8 to 11) and type (12
        // to 15). Width sits at 16 and height at 20, so 24 bytes are the least accepted.
        if (size < 24 || std::memcmp (data, signature, sizeof (signature)) != 0 || std::memcmp (data + 12, "IHDR", 4) != 0)
            return std::nullopt;

        // The header stores 31-bit sizes; anything wider is reported as too large rather than negative.
        const auto read32 = [] (const Byte* p)
        {
            const auto value = (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
            // For example, 0x80000000 comes back as 0x7fffffff.
            return value > 0x7fffffffu ? 0x7fffffff : static_cast<int> (value);
        };

        return Size{read32 (data + 16), read32 (data + 20)};
    }

    std::optional<Size> readGif (const Byte* data, std::size_t size)
    {
        // Width and height are the logical screen size, little-endian at offsets 6 and 8.
        if (size < 10 || (std::memcmp (data, "GIF87a", 6) != 0 && std::memcmp (data, "GIF89a", 6) != 0))
            return std::nullopt;

        return Size{littleEndian16 (data + 6), littleEndian16 (data + 8)};
    }

    bool isStartOfFrame (Byte marker)
    {
        // Start-of-frame markers are 0xc0 to 0xcf except 0xc4, 0xc8 and 0xcc, which share the
        // range but carry no frame size.
        return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    }

    // Walks the marker segments up to the first start-of-frame, which holds the size.
    std::optional<Size> readJpeg (const Byte* data, std::size_t size)
    {
        if (size < 4 || data[0] != 0xff || data[1] != 0xd8)
            return std::nullopt;

        std::size_t pos = 2;

        while (pos + 4 <= size)
        {
            if (data[pos] != 0xff)
                return std::nullopt;

            const auto marker = data[pos + 1];

            // A run of 0xff bytes is fill before a marker, so the walk steps one byte and looks
            // again.
            if (marker == 0xff)
            {
                ++pos;
                continue;
            }

            // These markers stand alone without a length field, so only their two bytes are
            // skipped.
            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            {
                pos += 2;
                continue;
            }

            // The length counts its own two bytes but not the marker's, so a segment at 2 with
            // length 16 moves the walk to 20.
            const auto length = static_cast<std::size_t> (bigEndian16 (data + pos + 2));

            if (length < 2)
                return std::nullopt;

            if (isStartOfFrame (marker))
            {
                if (pos + 9 > size)
                    return std::nullopt;

                // After the marker, the length and one precision byte, the frame header holds
                // height at pos+5 and width at pos+7.
                return Size{bigEndian16 (data + pos + 7), bigEndian16 (data + pos + 5)};
            }

            pos += 2 + length;
        }

        return std::nullopt;
    }
} // namespace

std::optional<Size> readSize (const void* data, std::size_t numBytes)
{
    if (data == nullptr)
        return std::nullopt;

    const auto* bytes = static_cast<const Byte*> (data);

    // PNG is tried first, then JPEG, then GIF, and each one rejects short data before reading it.
    for (auto* reader : {readPng, readJpeg, readGif})
        if (auto found = reader (bytes, numBytes))
            return found;

    return std::nullopt;
}
} // namespace ImageHeader
