/*
 * Checks SvgButton's static size, scale and colour helpers, then builds real buttons from a
 * generated SVG picture to check their bounds, rendered pixels, ownership of the picture and when
 * the click, enter and exit callbacks run. makePicture and makeButton build the shared fixtures,
 * and Counters records each callback through a reference the button keeps, so a Counters must
 * outlive the button it was passed to. The last test moves a real pointer over a window on the
 * desktop.
 */
#include "ComponentTestTools.h"
#include "editor/SvgButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// A picture of exactly the given size: a transparent frame with an opaque red body.
std::unique_ptr<juce::Drawable> makePicture (int width, int height)
{
    // The width and height each go in twice, once for the canvas and once for the rect, so the
    // four %d values must stay in that order.
    const auto svg = juce::String::formatted ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">"
                                              "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#ff0000\"/></svg>",
                                              width,
                                              height,
                                              width,
                                              height);
    // The byte count is the UTF-8 length, so the parser reads the whole formatted string.
    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

// The button's callbacks capture this by reference and only increment it, so each test reads these
// counts directly.
struct Counters
{
    int clicks = 0;
    int enters = 0;
    int exits = 0;
};

// The 4.7 and 8.9 are the button position, which the bounds test expects truncated to (4, 8); the
// default padding of 3 gives the +3 in the expected sizes.
std::unique_ptr<SvgButton> makeButton (const juce::Drawable& picture, bool disabled, Counters& counters, float padding = 3.0f)
{
    auto button = std::make_unique<SvgButton> (
        "Button", "Text", picture, juce::Font (juce::FontOptions (10.0f)), 14.0f, juce::Colours::black, 4.7f, 8.9f, disabled, [&counters]
        { ++counters.clicks; },
        padding);
    button->setOnMouseEnter ([&counters]
                             { ++counters.enters; });
    button->setOnMouseExit ([&counters]
                            { ++counters.exits; });
    return button;
}

} // namespace

// Each size is the picture size plus the padding, truncated toward zero: 10.6 + 0.3 = 10.9 gives
// 10, while 10.9 + 0.3 = 11.2 gives 11.
TEST (SvgButton, SizeIsThePicturePlusPaddingTruncated)
{
    struct Case
    {
        juce::Rectangle<float> picture;
        float padding;
        juce::Rectangle<int> size;
    };
    const Case cases[] = {
        {{7.0f, 12.0f}, 3.0f, {10, 15}},
        {{103.0f, 21.0f}, 3.0f, {106, 24}},
        {{211.0f, 26.0f}, 3.0f, {214, 29}},
        {{30.0f, 20.0f}, 3.0f, {33, 23}},
        {{10.6f, 10.9f}, 0.3f, {10, 11}},
        {{56.0f, 13.0f}, 0.0f, {56, 13}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (SvgButton::sizeFor (c.picture, c.padding), c.size) << c.picture.toString();

    Counters counters;
    const auto picture = makePicture (103, 21);
    const auto button = makeButton (*picture, false, counters);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (4, 8, 106, 24));

    // -0.5 becomes 0, not -1, so the position is truncated toward zero rather than floored.
    button->setButtonPosition (271.9f, -0.5f);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (271, 0, 106, 24));

    // The size comes only from the picture and padding, so a longer text leaves the width at 106.
    button->setText ("A much longer text than before");
    EXPECT_EQ (button->getText(), "A much longer text than before");
    EXPECT_EQ (button->getBounds().getWidth(), 106);
}

// For the 30 x 20 picture in a 33 x 23 box the ratios are 1.1 and 1.15, so 1.1 wins; for 7 x 12 in
// 30 x 45 they are about 4.29 and 3.75.
TEST (SvgButton, FitScaleIsTheSmallerOfTheTwoRatios)
{
    struct Case
    {
        juce::Rectangle<float> picture;
        float width, height, scale;
    };
    const Case cases[] = {
        {{56.0f, 13.0f}, 59.0f, 16.0f, 59.0f / 56.0f},
        {{30.0f, 20.0f}, 33.0f, 23.0f, 1.1f},
        {{7.0f, 12.0f}, 30.0f, 45.0f, 3.75f},
        {{103.0f, 21.0f}, 318.0f, 72.0f, 318.0f / 103.0f},
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (SvgButton::fitScale (c.picture, c.width, c.height), c.scale) << c.picture.toString();
}

TEST (SvgButton, TextAlphaIsOpaqueOrDimmed)
{
    EXPECT_EQ (SvgButton::textColourFor (juce::Colour (0x40123456), false), juce::Colour (0xff123456));
    // A disabled button gets alpha 0xb2 (178 of 255, about 70 %) even from an opaque colour; the
    // enabled case shows the input alpha replaced by 0xff.
    EXPECT_EQ (SvgButton::textColourFor (juce::Colour (0xff123456), true), juce::Colour (0xb2123456));
}

// The picture is scaled uniformly to fit and anchored at the top-left corner: a 56 x 13 picture in
// a 59 x 16 button fills the whole width but leaves the bottom rows empty.
TEST (SvgButton, PictureIsScaledToFitFromTheTopLeft)
{
    Counters counters;
    const auto picture = makePicture (56, 13);

    // At scale 59 / 56 the 13-row picture becomes about 13.7 rows tall, so row 15 stays empty
    // while column 58 is still covered.
    for (const auto viaImage : {true, false})
    {
        const auto button = makeButton (*picture, false, counters);
        // The text is cleared so that only the picture is drawn into the snapshot.
        button->setText ({});
        button->rendersViaImage = viaImage;
        const auto snapshot = button->createComponentSnapshot (button->getLocalBounds());
        SCOPED_TRACE (viaImage ? "via image" : "directly");

        EXPECT_EQ (snapshot.getPixelAt (1, 1), juce::Colours::red);
        EXPECT_EQ (snapshot.getPixelAt (55, 12), juce::Colours::red);
        EXPECT_EQ (snapshot.getPixelAt (30, 15).getAlpha(), 0);

        if (viaImage)
            EXPECT_GT (snapshot.getPixelAt (58, 6).getAlpha(), 0xf0); // filtered down, so not quite opaque at the edge
        else
            EXPECT_EQ (snapshot.getPixelAt (58, 6).getAlpha(), 0);
    }
}

TEST (SvgButton, KeepsItsOwnCopyOfThePicture)
{
    Counters counters;
    auto picture = makePicture (7, 12);
    const auto button = makeButton (*picture, false, counters);
    // The caller's picture is destroyed before drawing, so the red pixel proves the button drew
    // from a copy of its own.
    picture.reset();

    button->setText ({});
    const auto snapshot = button->createComponentSnapshot (button->getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (6, 11), juce::Colours::red);
}

TEST (SvgButton, CallbacksRunOnlyWhenEnabled)
{
    const auto picture = makePicture (7, 12);

    for (const auto disabled : {false, true})
    {
        Counters counters;
        const auto button = makeButton (*picture, disabled, counters);
        SCOPED_TRACE (disabled ? "disabled" : "enabled");
        EXPECT_EQ (button->isEnabled(), !disabled);

        // The pointing-hand cursor appears only when enabled, and after the exit both buttons are
        // back to the normal cursor.
        button->mouseEnter (syntheticMouseEvent (*button));
        EXPECT_EQ (button->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), !disabled);
        button->clicked();
        button->mouseExit (syntheticMouseEvent (*button));
        EXPECT_TRUE (button->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));

        const auto expected = disabled ? 0 : 1;
        EXPECT_EQ (counters.clicks, expected);
        EXPECT_EQ (counters.enters, expected); // the mouse is not really over it, so no second enter
        EXPECT_EQ (counters.exits, expected);
    }
}

TEST (SvgButton, ClickCallbackMayDeleteTheButton)
{
    const auto picture = makePicture (7, 12);
    int enters = 0;
    std::unique_ptr<SvgButton> button;
    // The click callback resets the only owner, so the button is destroyed from inside its own
    // clicked().
    button = std::make_unique<SvgButton> (
        "Closing", "", *picture, juce::Font (juce::FontOptions (10.0f)), 14.0f, juce::Colours::black, 0.0f, 0.0f, false, [&button]
        { button.reset(); },
        3.0f);
    button->setOnMouseEnter ([&enters]
                             { ++enters; });

    button->clicked();
    EXPECT_EQ (button, nullptr);
    EXPECT_EQ (enters, 0);
}

// Needs a desktop window and a pointer: a click while the mouse stays over the button runs the
// hover callback again, so a hint that the click replaced comes back.
TEST (SvgButton, ClickWhileOverRunsTheHoverCallbackAgain)
{
    Counters counters;
    const auto picture = makePicture (103, 21);
    const auto button = makeButton (*picture, false, counters);
    juce::Component window;
    window.setBounds (0, 0, 300, 100);
    window.addAndMakeVisible (*button);
    button->setTopLeftPosition (0, 0);
    // Only a window on the desktop gets real pointer moves, and those produce the enter and exit
    // calls counted here.
    window.addToDesktop (0);
    window.setVisible (true);

    ASSERT_TRUE (movePointerTo (button->getScreenBounds().getCentre()));
    ASSERT_TRUE (button->isMouseOver (true));
    EXPECT_EQ (counters.enters, 1);

    button->clicked();
    EXPECT_EQ (counters.clicks, 1);
    // The click runs the hover callback again because the pointer is still over the button, which
    // gives the second enter.
    EXPECT_EQ (counters.enters, 2);

    // The window centre (150, 50) shifted by (60, 20) lands at (210, 70), outside the 106 x 24
    // button at the origin, which triggers the one exit.
    ASSERT_TRUE (movePointerTo (window.getScreenBounds().getCentre().translated (60, 20)));
    EXPECT_EQ (counters.exits, 1);
    window.removeFromDesktop();
}
