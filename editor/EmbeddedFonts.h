#pragma once

#include <juce_graphics/juce_graphics.h>

// Fonts made from the typefaces embedded in the module, so every section draws in the product's
// own faces whatever the system has installed. Message thread.
namespace EmbeddedFonts
{
enum class Face
{
    sofiaSansLight,
    sofiaSansRegular,
    sofiaSansBold,
    fredoka,
};

// A typeface read from the module's own font data; never null.
juce::Typeface::Ptr typeface (Face face);

// That typeface, in its own style, at the given height.
juce::Font font (Face face, float height);
} // namespace EmbeddedFonts
