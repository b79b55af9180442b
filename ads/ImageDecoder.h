#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decodes a downloaded picture, PNG or JPEG, with libpng and libjpeg themselves. The framework's
// decoders were not made for hostile files: in a build on the system's libraries a damaged PNG
// makes its wrapper jump into a stack frame that has already returned, its JPEG wrapper lets
// libjpeg run on after a fatal error, its GIF decoder writes past its tables for a bad code size,
// and none of them lets a caller bound what they allocate. Here the library reads the header, the
// size is checked before a single pixel is allocated, the pixels go straight into the image, and
// any error of the library ends the decode. Any thread; no state.
namespace ImageDecoder
{
// A progressive JPEG is decoded scan by scan over the whole picture; a file of thousands of
// empty scans would keep a thread busy for minutes. Encoders write about ten.
constexpr int maxJpegScans = 32;

// libjpeg's own budget for its buffers (a progressive or multi-scan file holds every component's
// coefficients at once; at most 24 MiB for three components of 2048 x 2048), on top of the image.
constexpr long maxJpegWorkingBytes = 40L * 1024 * 1024;

// The picture, or a null image when the data is neither PNG nor JPEG, is damaged, or is wider or
// taller than maxSide. GIF is not read: the service sends PNG and JPEG only.
juce::Image decode (const void* data, std::size_t size, int maxSide);
} // namespace ImageDecoder
