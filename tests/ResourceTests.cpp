/*
 * Checks the resources compiled into BinaryData. Every resource whose name ends in _svg or _png
 * must decode; an SVG must draw from the origin across exactly the width and height its root
 * element states, and any picture listed in expectedSizes must match that size in pixels. The
 * second test loads each embedded face, checks its family name, and sizes a font with it.
 */
#include "editor/EmbeddedFonts.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
// The caller keeps the index below namedResourceListSize.
juce::String resourceName (int index)
{
    return BinaryData::namedResourceList[index];
}

juce::MemoryBlock resourceData (const juce::String& name)
{
    int size = 0;
    // getNamedResource writes the byte count into size; an unknown name gives a null pointer and
    // an empty block, which then fails the decoding assertions.
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::MemoryBlock (data, static_cast<size_t> (size)) : juce::MemoryBlock();
}

// The sizes every section lays itself out by; a picture drawn at another size moves every button
// built from it.
const std::map<juce::String, juce::Point<int>> expectedSizes{
    {"splash_brenvik_bg_svg", {743, 446}},
    {"plugin_background_svg", {742, 387}},
    {"large_platterfall_svg", {137, 183}},
    {"plugin_logo_svg", {105, 10}},
    {"platterfall_button_svg", {103, 21}},
    {"cancel_button_svg", {103, 21}},
    {"small_white_arrow_left_svg", {7, 12}},
    {"small_white_arrow_right_svg", {7, 12}},
    {"small_logo_name_svg", {56, 13}},
    {"long_button_black_svg", {211, 26}},
    {"long_button_white_svg", {211, 26}},
    {"short_button_black_svg", {127, 26}},
    {"short_button_gold_svg", {127, 26}},
    {"ad_new_icon_svg", {71, 71}},
    {"large_logo_name_svg", {135, 30}},
    {"ad_background_png", {522, 443}},
};
} // namespace

// Every embedded picture parses, and what it draws spans exactly the size it states (and the size
// the layout expects, for the pictures the layout knows).
TEST (Resources, EveryPictureParsesAndDrawsExactlyItsStatedSize)
{
    int pictures = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto name = resourceName (i);
        const auto data = resourceData (name);
        SCOPED_TRACE (name.toStdString());
        juce::Point<int> drawnSize;

        if (name.endsWith ("_svg"))
        {
            const auto svg = juce::parseXML (data.toString());
            ASSERT_NE (svg, nullptr);
            const juce::Point<int> statedSize (svg->getIntAttribute ("width"), svg->getIntAttribute ("height"));

            const auto drawable = juce::Drawable::createFromImageData (data.getData(), data.getSize());
            ASSERT_NE (drawable, nullptr);
            const auto bounds = drawable->getDrawableBounds();
            // Content that starts away from the origin would shift the picture inside the space
            // its stated size reserves.
            EXPECT_EQ (bounds.getPosition(), juce::Point<float>());
            // The size is rounded for the comparison with the layout table, while the stated size
            // is compared with the exact floating-point bounds.
            drawnSize = {juce::roundToInt (bounds.getWidth()), juce::roundToInt (bounds.getHeight())};
            EXPECT_FLOAT_EQ (bounds.getWidth(), static_cast<float> (statedSize.x));
            EXPECT_FLOAT_EQ (bounds.getHeight(), static_cast<float> (statedSize.y));
        }
        else if (name.endsWith ("_png"))
        {
            const auto image = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
            ASSERT_TRUE (image.isValid());
            drawnSize = {image.getWidth(), image.getHeight()};
        }
        else
        {
            // Resources that are not pictures are neither checked nor counted.
            continue;
        }

        ++pictures;
        if (const auto expected = expectedSizes.find (name); expected != expectedSizes.end())
        {
            EXPECT_EQ (drawnSize, expected->second);
        }
    }

    // Guards against a loop that checks nothing, for example if the resources stopped carrying the
    // _svg or _png suffix.
    EXPECT_GE (pictures, 7);
}

TEST (Resources, EmbeddedTypefacesAreTheProductsOwn)
{
    using EmbeddedFonts::Face;
    const std::pair<Face, const char*> faces[] = {
        {Face::sofiaSansLight, "Sofia Sans"},
        {Face::sofiaSansRegular, "Sofia Sans"},
        {Face::sofiaSansBold, "Sofia Sans"},
        {Face::fredoka, "Fredoka"},
    };

    for (const auto& [face, family] : faces)
    {
        const auto typeface = EmbeddedFonts::typeface (face);
        ASSERT_NE (typeface, nullptr);
        // Only the start of the name is compared, so a face name that adds a style after the
        // family still passes.
        EXPECT_TRUE (typeface->getName().startsWith (family)) << typeface->getName();

        const auto font = EmbeddedFonts::font (face, 14.0f);
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        EXPECT_EQ (font.getTypefaceName(), typeface->getName());
        // A width above 30 at height 14 shows that the glyphs have real advances for this text.
        EXPECT_GT (juce::GlyphArrangement::getStringWidth (font, "Platterfall"), 30.0f);
    }

    // Different styles show that Light and Bold load as separate faces.
    EXPECT_NE (EmbeddedFonts::typeface (Face::sofiaSansLight)->getStyle(), EmbeddedFonts::typeface (Face::sofiaSansBold)->getStyle());
}
