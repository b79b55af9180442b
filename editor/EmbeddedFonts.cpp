/*
 * Maps each Face value to the matching font data compiled into the binary and builds a typeface or
 * a sized font from it. dataFor is the one table from faces to data; typeface and font both go
 * through it, and each call makes a new typeface from those bytes.
 */
#include "EmbeddedFonts.h"

#include <BinaryData.h>

namespace EmbeddedFonts
{
namespace
{
    struct FontData
    {
        const char* data;
        int size;
    };

    FontData dataFor (Face face)
    {
        switch (face)
        {
            case Face::sofiaSansLight:
                return {BinaryData::SofiaSansLight_ttf, BinaryData::SofiaSansLight_ttfSize};
            case Face::sofiaSansRegular:
                return {BinaryData::SofiaSansRegular_ttf, BinaryData::SofiaSansRegular_ttfSize};
            case Face::sofiaSansBold:
                return {BinaryData::SofiaSansBold_ttf, BinaryData::SofiaSansBold_ttfSize};
            case Face::fredoka:
                return {BinaryData::Fredoka_ttf, BinaryData::Fredoka_ttfSize};
        }

        // A value outside the enum falls out of the switch to this assertion, then to the regular
        // face, so release builds still get a usable font.
        jassertfalse;
        return {BinaryData::SofiaSansRegular_ttf, BinaryData::SofiaSansRegular_ttfSize};
    }
} // namespace

juce::Typeface::Ptr typeface (Face face)
{
    const auto fontData = dataFor (face);
    return juce::Typeface::createSystemTypefaceFor (fontData.data, static_cast<size_t> (fontData.size));
}

juce::Font font (Face face, float height)
{
    // The typeface carries its own family and style; the options take them from it.
    return juce::Font (juce::FontOptions (typeface (face)).withHeight (height));
}
} // namespace EmbeddedFonts
