#pragma once

#include <cstddef>
#include <optional>

// Reads the pixel size that a PNG, JPEG or GIF file announces in its header, without decoding it.
// A few kilobytes of compressed data can announce an image of gigabytes, so a downloaded picture is
// measured here before the framework's decoders allocate anything for it. Pure; any thread.
namespace ImageHeader
{
struct Size
{
    int width = 0;
    int height = 0;
};

// Nothing when the data is none of the three formats or its header is cut short.
std::optional<Size> readSize (const void* data, std::size_t numBytes);
} // namespace ImageHeader
