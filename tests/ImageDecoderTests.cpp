/*
 * Tests ImageDecoder::decode on PNG and JPEG data built in the test itself. Images no larger than
 * maxSide on either side decode at their size. Oversize, progressive with too many scans,
 * malformed, truncated, other-format and empty input all give an invalid image. Baseline JPEG and
 * PNG data come from the framework's writers, and progressive JPEG comes from libjpeg directly
 * through a scan script. A second test checks that decoded pixels equal what the framework's own
 * loader returns.
 */
#include "LoopbackHttpServer.h"
#include "ads/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
// Side limit passed to every decode; the cases probe exactly this size and one more.
constexpr int maxSide = 16;

// Fills a cleared ARGB image with one colour and writes it through the given format into memory.
juce::MemoryBlock encode (juce::ImageFileFormat& format, int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock png (int width, int height, juce::Colour colour = juce::Colours::red)
{
    juce::PNGImageFormat format;
    return encode (format, width, height, colour);
}

juce::MemoryBlock jpeg (int width, int height)
{
    juce::JPEGImageFormat format;
    return encode (format, width, height, juce::Colours::red);
}

// A grey progressive JPEG of the given number of scans: the DC scan, then the AC coefficients one
// band per scan, the last band taking the rest.
juce::MemoryBlock progressiveJpeg (int width, int height, int scans)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error (&errors);
    jpeg_create_compress (&info);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size; it is copied out and freed with free at
    // the end.
    jpeg_mem_dest (&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION> (width);
    info.image_height = static_cast<JDIMENSION> (height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // Called after in_color_space is set, since libjpeg picks its defaults from it.
    jpeg_set_defaults (&info);

    // scans must be at least 1. Scan 0 codes only the DC coefficient. Each later scan i codes band
    // i alone, and the last scan covers i through 63; with 3 scans that gives DC, then band 1,
    // then bands 2 to 63.
    std::vector<jpeg_scan_info> script (static_cast<size_t> (scans));
    script[0] = {1, {0}, 0, 0, 0, 0};

    for (int i = 1; i < scans; ++i)
        script[static_cast<size_t> (i)] = {1, {0}, i, i == scans - 1 ? 63 : i, 0, 0};

    // script must stay alive while compression runs, since libjpeg keeps the pointer.
    info.scan_info = script.data();
    info.num_scans = scans;
    jpeg_start_compress (&info, TRUE);

    std::vector<JSAMPLE> row (static_cast<size_t> (width));

    for (int y = 0; y < height; ++y)
    {
        // A diagonal grey pattern wrapping at 256, so the blocks have non-zero AC coefficients to
        // spread across the scans.
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t> (x)] = static_cast<JSAMPLE> ((x * 7 + y * 13) & 0xff);

        auto* rowPointer = row.data();
        jpeg_write_scanlines (&info, &rowPointer, 1);
    }

    jpeg_finish_compress (&info);
    jpeg_destroy_compress (&info);
    juce::MemoryBlock result (buffer, size);
    std::free (buffer);
    return result;
}

// Appends the first byte of each int's storage, which is its low byte on little-endian machines.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto value : values)
        block.append (&value, 1);

    return block;
}

// Gives the decoded size, or nullopt when decode returns an invalid image, so each case compares
// in one line.
std::optional<std::pair<int, int>> sizeOf (const juce::MemoryBlock& data)
{
    const auto image = ImageDecoder::decode (data.getData(), data.getSize(), maxSide);

    if (!image.isValid())
        return std::nullopt;

    return std::pair{image.getWidth(), image.getHeight()};
}
} // namespace

TEST (ImageDecoder, DecodesPngAndJpegWithinTheLimitAndNothingElse)
{
    auto truncated = png (8, 8);
    // Drops the last 20 bytes, cutting off the end of the file.
    truncated.setSize (truncated.getSize() - 20);
    auto damaged = png (8, 8);
    const auto* begin = static_cast<const char*> (damaged.getData());
    // Finds the first IDAT tag; the byte flipped is the third one after the tag, inside the
    // compressed pixel data, and the assert keeps it inside the block.
    const auto* pixelData = std::search (begin, begin + damaged.getSize(), "IDAT", "IDAT" + 4);
    ASSERT_LT (pixelData + 6, begin + damaged.getSize());
    damaged[static_cast<size_t> (pixelData - begin) + 6] ^= 0x5a;
    auto manyComponents = jpeg (8, 8);

    // The frame's component count, in the start-of-frame segment the framework's writer puts first.
    for (size_t i = 2; i + 10 < manyComponents.getSize(); ++i)
        if (manyComponents[i] == static_cast<char> (0xff) && manyComponents[i + 1] == static_cast<char> (0xc0))
        {
            // Offset 9 from an FF C0 marker is the component count (2 marker, 2 length, 1
            // precision, 2 height, 2 width); the data still holds only the original components.
            manyComponents[i + 9] = 40;
            break;
        }

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        std::optional<std::pair<int, int>> expected;
    };

    const Case cases[] = {
        {"png", png (7, 3), std::pair{7, 3}},
        {"png at the limit", png (maxSide, maxSide), std::pair{maxSide, maxSide}},
        {"png one wider", png (maxSide + 1, 1), std::nullopt},
        {"png one taller", png (1, maxSide + 1), std::nullopt},
        {"jpeg", jpeg (9, 5), std::pair{9, 5}},
        {"jpeg at the limit", jpeg (maxSide, maxSide), std::pair{maxSide, maxSide}},
        {"jpeg one wider", jpeg (maxSide + 1, 1), std::nullopt},
        {"jpeg one taller", jpeg (1, maxSide + 1), std::nullopt},
        {"progressive jpeg", progressiveJpeg (12, 10, ImageDecoder::maxJpegScans), std::pair{12, 10}},
        {"progressive jpeg of too many scans", progressiveJpeg (12, 10, ImageDecoder::maxJpegScans + 1), std::nullopt},
        {"progressive jpeg one taller", progressiveJpeg (4, maxSide + 1, 10), std::nullopt},
        {"jpeg of 40 components", manyComponents, std::nullopt},
        {"truncated png", truncated, std::nullopt},
        {"damaged png", damaged, std::nullopt},
        {"gif", bytes ({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'}), std::nullopt},
        {"gif of a small screen and a large frame", LoopbackHttpServer::smallScreenLargeFrameGif(), std::nullopt},
        {"png signature only", bytes ({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}), std::nullopt},
        {"jpeg start only", bytes ({0xff, 0xd8, 0xff}), std::nullopt},
        {"text", juce::MemoryBlock ("hello, not a picture", 20), std::nullopt},
        {"nothing", {}, std::nullopt},
    };

    // Comparing optionals checks both whether decoding succeeded and, if so, both sides.
    for (const auto& c : cases)
        EXPECT_EQ (sizeOf (c.data), c.expected) << c.name;
}

TEST (ImageDecoder, PixelsComeOutAsTheFrameworksPremultipliedColours)
{
    const auto halfBlue = juce::Colour (0x802080c0u);
    // The colour has alpha 0x80, so the PNG stores a half-transparent pixel.
    const auto pngData = png (3, 2, halfBlue);
    const auto fromPng = ImageDecoder::decode (pngData.getData(), pngData.getSize(), maxSide);
    ASSERT_TRUE (fromPng.isValid());
    // Compares against the framework's own loader, whose pixels are premultiplied.
    EXPECT_EQ (fromPng.getPixelAt (2, 1).getARGB(), juce::ImageFileFormat::loadFrom (pngData.getData(), pngData.getSize()).getPixelAt (2, 1).getARGB());
    EXPECT_EQ (fromPng.getPixelAt (2, 1).getAlpha(), 0x80);

    const auto jpegData = jpeg (4, 4);
    const auto fromJpeg = ImageDecoder::decode (jpegData.getData(), jpegData.getSize(), maxSide);
    ASSERT_TRUE (fromJpeg.isValid());
    EXPECT_EQ (fromJpeg.getPixelAt (1, 1).getARGB(), juce::ImageFileFormat::loadFrom (jpegData.getData(), jpegData.getSize()).getPixelAt (1, 1).getARGB());
}
