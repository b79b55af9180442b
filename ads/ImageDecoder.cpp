#include "ImageDecoder.h"

#include <png.h>

// jpeglib.h needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

// The libraries report a fatal error by jumping back to a setjmp. Every function holding a setjmp
// keeps only plain values in its own frame: what must be destructed (the image, the row pointers,
// the libraries' structs) belongs to the caller, so a jump skips no destructor.
namespace ImageDecoder
{
namespace
{
    using Byte = unsigned char;

    // The image's line starts, taken while its pixels are accessible and kept past the access
    // object's end: a software image's pixels stay where they are.
    std::vector<Byte*> lineStarts (juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        std::vector<Byte*> lines (static_cast<std::size_t> (pixels.height));

        for (int y = 0; y < pixels.height; ++y)
            lines[static_cast<std::size_t> (y)] = pixels.getLinePointer (y);

        return lines;
    }

    //==============================================================================
    struct PngSource
    {
        const Byte* data;
        std::size_t size;
        std::size_t position;
    };

    void readPngBytes (png_structp png, png_bytep out, std::size_t length)
    {
        auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

        if (length > source.size - source.position)
            png_error (png, "data ends early");

        std::memcpy (out, source.data + source.position, length);
        source.position += length;
    }

    [[noreturn]] void failPng (png_structp png, png_const_charp)
    {
        png_longjmp (png, 1);
    }

    void ignorePngWarning (png_structp, png_const_charp) {}

    struct PngDecode
    {
        PngSource source;
        int maxSide;
        juce::Image image;
        std::vector<Byte*> rows;
    };

    // Reads into 8-bit BGRA, which is the framework's ARGB pixel in memory, straight into the image.
    bool readPng (png_structp png, png_infop info, PngDecode& decode)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, &decode.source, readPngBytes);

        // libpng refuses a larger header itself, before it allocates anything for the picture.
        png_set_user_limits (png, static_cast<png_uint_32> (decode.maxSide), static_cast<png_uint_32> (decode.maxSide));

        // Text, colour profiles and unknown chunks are skipped unread: they cost memory and time
        // and change nothing that is drawn.
        png_set_keep_unknown_chunks (png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

        png_read_info (png, info);

        png_set_expand (png);
        png_set_strip_16 (png);
        png_set_gray_to_rgb (png);
        png_set_bgr (png);
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);

        const auto width = png_get_image_width (png, info);
        const auto height = png_get_image_height (png, info);

        if (width == 0 || height == 0 || png_get_rowbytes (png, info) != width * 4)
            return false;

        decode.image = juce::Image (juce::Image::ARGB, static_cast<int> (width), static_cast<int> (height), false);
        decode.rows = lineStarts (decode.image);
        png_read_image (png, decode.rows.data());
        return true;
    }

    void premultiply (juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
    }

    juce::Image decodePng (const Byte* data, std::size_t size, int maxSide)
    {
        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngWarning);

        if (png == nullptr)
            return {};

        auto* info = png_create_info_struct (png);
        PngDecode decode{{data, size, 0}, maxSide, {}, {}};
        const auto ok = info != nullptr && readPng (png, info, decode);
        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);

        if (!ok)
            return {};

        premultiply (decode.image);
        return decode.image;
    }

    //==============================================================================
    struct JpegErrors
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    [[noreturn]] void failJpeg (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
    }

    void ignoreJpegMessage (j_common_ptr, int) {}

    // Called as the file is absorbed, so a file with too many scans stops at the first extra one.
    void limitJpegScans (j_common_ptr info)
    {
        if (reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > maxJpegScans)
            failJpeg (info);
    }

    struct JpegDecode
    {
        jpeg_decompress_struct info;
        JpegErrors errors;
        jpeg_progress_mgr progress;
        int maxSide;
        juce::Image image;
        std::vector<Byte*> lines;
        std::vector<Byte> row;
    };

    bool readJpeg (JpegDecode& decode, const Byte* data, std::size_t size)
    {
        auto& info = decode.info;

        if (setjmp (decode.errors.jump) != 0)
            return false;

        jpeg_mem_src (&info, data, static_cast<unsigned long> (size));

        if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
            return false;

        // The header read so far holds the one frame libjpeg accepts (a second is an error); the
        // buffers it allocates from here on follow its size and components.
        if (static_cast<int> (info.image_width) > decode.maxSide || static_cast<int> (info.image_height) > decode.maxSide || (info.num_components != 1 && info.num_components != 3))
            return false;

        info.out_color_space = JCS_RGB;
        jpeg_start_decompress (&info);

        if (info.output_components != 3)
            return false;

        const auto width = static_cast<int> (info.output_width);
        decode.image = juce::Image (juce::Image::RGB, width, static_cast<int> (info.output_height), false);
        decode.lines = lineStarts (decode.image);
        decode.row.resize (static_cast<std::size_t> (width) * 3);

        while (info.output_scanline < info.output_height)
        {
            auto* row = decode.row.data();
            const auto y = info.output_scanline;

            if (jpeg_read_scanlines (&info, &row, 1) != 1)
                return false;

            auto* pixel = reinterpret_cast<juce::PixelRGB*> (decode.lines[y]);

            for (int x = 0; x < width; ++x, row += 3)
                pixel[x].setARGB (0xff, row[0], row[1], row[2]);
        }

        jpeg_abort_decompress (&info);
        return true;
    }

    juce::Image decodeJpeg (const Byte* data, std::size_t size, int maxSide)
    {
        JpegDecode decode{};
        decode.maxSide = maxSide;
        decode.info.err = jpeg_std_error (&decode.errors.manager);
        decode.errors.manager.error_exit = failJpeg;
        decode.errors.manager.emit_message = ignoreJpegMessage;
        decode.progress.progress_monitor = limitJpegScans;

        if (setjmp (decode.errors.jump) != 0)
            return {};

        jpeg_create_decompress (&decode.info);
        decode.info.progress = &decode.progress;
        decode.info.mem->max_memory_to_use = maxJpegWorkingBytes;

        const auto ok = readJpeg (decode, data, size);
        jpeg_destroy_decompress (&decode.info);
        return ok ? decode.image : juce::Image();
    }
} // namespace

juce::Image decode (const void* data, std::size_t size, int maxSide)
{
    static constexpr Byte pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* bytes = static_cast<const Byte*> (data);

    if (bytes == nullptr || maxSide < 1)
        return {};

    if (size >= sizeof (pngSignature) && std::memcmp (bytes, pngSignature, sizeof (pngSignature)) == 0)
        return decodePng (bytes, size, maxSide);

    if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg (bytes, size, maxSide);

    return {};
}
} // namespace ImageDecoder
