/*
 * Checks the dialog look-and-feel's fixed alert fonts, its text-box arithmetic and how its alert
 * box picks colours, plus a spacer component that paints nothing. Fonts and the text box are read
 * straight from getters; the box and the spacer are drawn into ARGB images, and single pixels are
 * compared.
 */
#include "editor/JuceDialogCustomLookAndFeel.h"
#include "editor/JuceDialogCustomLookAndFeelWhiteSpacerComponent.h"

#include <gtest/gtest.h>

TEST (JuceDialogCustomLookAndFeel, TitleAndMessageSizesDoNotDependOnOrChangeTheMembers)
{
    for (const auto memberHeight : {9.0f, 14.0f, 31.0f})
    {
        JuceDialogCustomLookAndFeel lookAndFeel;
        lookAndFeel.titleFont = lookAndFeel.titleFont.withHeight (memberHeight);
        lookAndFeel.messageFont = lookAndFeel.messageFont.withHeight (memberHeight);

        // Read twice, so a getter that wrote its result back into the member would show up in the
        // second round.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowTitleFont().getHeight(), 20.0f);
            EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), 16.0f);
        }

        // The members keep the heights set above, so the getters neither read nor change them.
        EXPECT_FLOAT_EQ (lookAndFeel.titleFont.getHeight(), memberHeight);
        EXPECT_FLOAT_EQ (lookAndFeel.messageFont.getHeight(), memberHeight);
    }

    JuceDialogCustomLookAndFeel fresh;
    EXPECT_FLOAT_EQ (fresh.titleFont.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (fresh.messageFont.getHeight(), 14.0f);
    EXPECT_EQ (fresh.getAlertWindowButtonHeight(), 40);
}

TEST (JuceDialogCustomLookAndFeel, TextBoxStartsThirtyPixelsDownAndLeavesSixtyForTheButtonRow)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected;
    };

    // The box sits at x 1, y 30, is 2 narrower and 62 shorter than the window, and never drops
    // below zero: 500 by 300 gives 498 by 238, while 500 by 62 and 40 by 20 give zero height.
    const Case cases[] = {
        {100, 100, {1, 30, 98, 38}},
        {500, 300, {1, 30, 498, 238}},
        {500, 62, {1, 30, 498, 0}},
        {40, 20, {1, 30, 38, 0}},
        {0, 0, {1, 30, 0, 0}},
    };

    JuceDialogCustomLookAndFeel lookAndFeel;

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTextBox (c.width, c.height), c.expected) << c.width << " x " << c.height;
}

namespace
{
juce::Image drawBoxOf (juce::AlertWindow& alert, JuceDialogCustomLookAndFeel& lookAndFeel)
{
    // Cleared to transparent so untouched pixels keep alpha 0; an empty layout is passed in place
    // of message text.
    juce::Image image (juce::Image::ARGB, alert.getWidth(), alert.getHeight(), true);
    juce::Graphics g (image);
    juce::TextLayout layout;
    lookAndFeel.drawAlertBox (g, alert, alert.getLocalBounds(), layout);
    return image;
}
} // namespace

TEST (JuceDialogCustomLookAndFeel, BoxUsesTheWindowsOwnColoursBeforeItsTable)
{
    JuceDialogCustomLookAndFeel lookAndFeel;
    juce::AlertWindow alert ("Box", {}, juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (&lookAndFeel);
    alert.setSize (200, 100);

    const auto defaults = drawBoxOf (alert, lookAndFeel);
    // With no colours set on the window, both the centre and the pixel one in from the edge come
    // out white.
    EXPECT_EQ (defaults.getPixelAt (100, 50), juce::Colours::white);
    EXPECT_EQ (defaults.getPixelAt (1, 50), juce::Colours::white);
    EXPECT_EQ (defaults.getPixelAt (0, 0).getAlpha(), 0) << "the rounded corner stays clear";

    // Colours set on the window itself take over: the centre shows the background, and pixels next
    // to the edges show the outline.
    alert.setColour (juce::AlertWindow::backgroundColourId, juce::Colours::red);
    alert.setColour (juce::AlertWindow::outlineColourId, juce::Colours::blue);

    const auto custom = drawBoxOf (alert, lookAndFeel);
    EXPECT_EQ (custom.getPixelAt (100, 50), juce::Colours::red);
    EXPECT_EQ (custom.getPixelAt (1, 50), juce::Colours::blue);
    EXPECT_EQ (custom.getPixelAt (100, 1), juce::Colours::blue);

    // Detaches the look-and-feel, so the window holds no pointer to it when both are destroyed.
    alert.setLookAndFeel (nullptr);
}

TEST (JuceDialogCustomLookAndFeelWhiteSpacerComponent, DrawsNothingOverAColouredBackground)
{
    JuceDialogCustomLookAndFeelWhiteSpacerComponent spacer;
    spacer.setSize (5, 5);

    juce::Image image (juce::Image::ARGB, 5, 5, true);
    // A green ground makes any drawing by the spacer, white or otherwise, change some pixel.
    image.clear (image.getBounds(), juce::Colours::green);
    juce::Graphics g (image);
    spacer.paintEntireComponent (g, false);

    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::green);
}
