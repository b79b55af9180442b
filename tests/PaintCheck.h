#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

// One thing a section must show in its picture: an area filled with a colour, or a text (or a thin
// line) in a colour over a known background. Text is never compared pixel for pixel, since glyphs
// come out differently with every font renderer. Instead every pixel in the text's box must be a
// blend of the background and the text's colour, some pixel must be mostly the text's colour, and
// every pixel around the box must still be the background: a text in another colour, a missing
// one and a moved one all fail.
struct PaintCheck
{
    static PaintCheck fill (const char* what, juce::Rectangle<int> area, juce::Colour colour)
    {
        return {what, area, colour, {}, {}, false};
    }

    // `around` holds the box; leave it empty where something else is drawn next to the text.
    static PaintCheck text (const char* what, juce::Rectangle<int> box, juce::Colour colour, juce::Colour background,
                            juce::Rectangle<int> around = {})
    {
        return {what, box, colour, background, around, true};
    }

    const char* what;
    juce::Rectangle<int> area;
    juce::Colour colour;
    juce::Colour background;
    juce::Rectangle<int> around;
    bool isText;
};

namespace PaintChecks
{
// Rounding of colours through the framework's renderer and the PNG-free snapshot stays within this
// per channel; a gradient of a few steps across an area does too.
constexpr int tolerance = 6;

// Strokes of small glyphs are about a pixel wide and rarely cover one pixel whole; a text of a few
// letters has one that covers most of one. A text in a darker shade of the same grey does not.
constexpr float minimumInk = 0.7f;

// Channels premultiplied by alpha, where drawing over a background is a straight line between the
// two colours.
inline std::array<float, 4> premultiplied (juce::Colour c)
{
    const auto alpha = c.getFloatAlpha();
    return {alpha * 255.0f, c.getFloatRed() * alpha * 255.0f, c.getFloatGreen() * alpha * 255.0f, c.getFloatBlue() * alpha * 255.0f};
}

inline bool isNear (juce::Colour actual, juce::Colour expected)
{
    const auto a = premultiplied (actual);
    const auto e = premultiplied (expected);

    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - e[i]) > (float) tolerance)
            return false;

    return true;
}

// How far the pixel lies along the way from the background to the ink (0 background, 1 ink), or
// -1 when it lies off that way, as a pixel of another colour does.
inline float inkCoverage (juce::Colour pixel, juce::Colour ink, juce::Colour background)
{
    const auto p = premultiplied (pixel);
    const auto i = premultiplied (ink);
    const auto b = premultiplied (background);

    float along = 0.0f, length = 0.0f;

    for (size_t c = 0; c < p.size(); ++c)
    {
        along += (p[c] - b[c]) * (i[c] - b[c]);
        length += (i[c] - b[c]) * (i[c] - b[c]);
    }

    const auto coverage = length > 0.0f ? along / length : 0.0f;

    for (size_t c = 0; c < p.size(); ++c)
        if (std::abs (b[c] + coverage * (i[c] - b[c]) - p[c]) > 2.0f * (float) tolerance)
            return -1.0f;

    return coverage;
}

inline bool checkFill (const juce::Image& image, const PaintCheck& check)
{
    for (int y = check.area.getY(); y < check.area.getBottom(); ++y)
        for (int x = check.area.getX(); x < check.area.getRight(); ++x)
            if (!isNear (image.getPixelAt (x, y), check.colour))
            {
                ADD_FAILURE() << check.what << ": (" << x << ", " << y << ") is " << image.getPixelAt (x, y).toDisplayString (true)
                              << ", not " << check.colour.toDisplayString (true);
                return false;
            }

    return true;
}

inline bool checkText (const juce::Image& image, const PaintCheck& check)
{
    auto mostInk = 0.0f;

    for (int y = check.area.getY(); y < check.area.getBottom(); ++y)
        for (int x = check.area.getX(); x < check.area.getRight(); ++x)
        {
            const auto coverage = inkCoverage (image.getPixelAt (x, y), check.colour, check.background);

            if (coverage < 0.0f || coverage > 1.1f)
            {
                ADD_FAILURE() << check.what << ": (" << x << ", " << y << ") is " << image.getPixelAt (x, y).toDisplayString (true)
                              << ", no blend of " << check.colour.toDisplayString (true) << " over "
                              << check.background.toDisplayString (true);
                return false;
            }

            mostInk = juce::jmax (mostInk, coverage);
        }

    if (mostInk < minimumInk)
    {
        ADD_FAILURE() << check.what << ": nothing in " << check.area.toString() << " is mostly " << check.colour.toDisplayString (true)
                      << " over " << check.background.toDisplayString (true) << " (at most " << mostInk << " of the way)";
        return false;
    }

    for (int y = check.around.getY(); y < check.around.getBottom(); ++y)
        for (int x = check.around.getX(); x < check.around.getRight(); ++x)
            if (!check.area.contains (x, y) && !isNear (image.getPixelAt (x, y), check.background))
            {
                ADD_FAILURE() << check.what << ": (" << x << ", " << y << ") outside " << check.area.toString() << " is "
                              << image.getPixelAt (x, y).toDisplayString (true) << ", not the background "
                              << check.background.toDisplayString (true);
                return false;
            }

    return true;
}

// Checks each row. When one fails, or when the environment sets PLATTERFALL_KEEP_PICTURES, the
// picture is written to the temporary folder for a look.
inline void expectPainted (const juce::Image& image, const std::vector<PaintCheck>& checks, const juce::String& pictureName)
{
    auto passed = true;

    for (const auto& check : checks)
        passed = (check.isText ? checkText (image, check) : checkFill (image, check)) && passed;

    if (!passed || juce::SystemStats::getEnvironmentVariable ("PLATTERFALL_KEEP_PICTURES", {}).isNotEmpty())
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (pictureName + ".png");
        juce::FileOutputStream out (file);

        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
            juce::PNGImageFormat().writeImageToStream (image, out);

        std::cout << "the picture is in " << file.getFullPathName() << "\n";
    }
}
} // namespace PaintChecks
