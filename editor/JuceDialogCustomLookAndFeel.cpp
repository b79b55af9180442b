/*
 * Gives alert windows the dialog look. The constructor loads the colour table into the
 * look-and-feel, drawAlertBox paints a rounded box in those colours, and getTextBox places the
 * title and message inside it. The font methods apply fixed heights to the stored faces on every
 * call.
 */
#include "JuceDialogCustomLookAndFeel.h"

namespace
{
struct ColourEntry
{
    int id;
    juce::uint32 argb;
};

constexpr ColourEntry dialogColours[] = {
    {juce::AlertWindow::backgroundColourId, 0xffffffff},
    {juce::AlertWindow::textColourId, 0xff000000},
    {juce::AlertWindow::outlineColourId, 0xffffffff},
    {juce::TextButton::buttonColourId, 0xff000000},
    {juce::TextButton::textColourOnId, 0xffffffff},
    {juce::TextButton::textColourOffId, 0xffffffff},
};

constexpr float boxInset = 1.0f;
constexpr float cornerSize = 3.0f;
constexpr float outlineThickness = 2.0f;
constexpr int textTop = 30;
constexpr int textBottomMargin = 20;
} // namespace

JuceDialogCustomLookAndFeel::JuceDialogCustomLookAndFeel()
{
    for (const auto& entry : dialogColours)
        setColour (entry.id, juce::Colour (entry.argb));
}

juce::Font JuceDialogCustomLookAndFeel::getAlertWindowTitleFont()
{
    return titleFont.withHeight (titleFontHeight);
}

juce::Font JuceDialogCustomLookAndFeel::getAlertWindowMessageFont()
{
    return messageFont.withHeight (messageFontHeight);
}

juce::Rectangle<int> JuceDialogCustomLookAndFeel::getTextBox (int alertWidth, int alertHeight)
{
    const auto boxWidth = (float) juce::jmax (0, alertWidth - 2);
    const auto boxHeight = (float) juce::jmax (0, alertHeight - 2);
    // The text height is the box height minus the button row and a 20 px margin, clamped at zero.
    // A 300 px window with button height B gives a 298 px box and 278 - B px of text starting at y
    // 30.
    const auto textHeight = (int) (boxHeight - (float) getAlertWindowButtonHeight() - (float) textBottomMargin);

    return {1, textTop, (int) boxWidth, juce::jmax (0, textHeight)};
}

void JuceDialogCustomLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                                const juce::Rectangle<int>& /*textArea*/,
                                                juce::TextLayout& textLayout)
{
    // Colours are looked up on the window, so a dialog that sets its own wins over this table.
    const juce::Rectangle<float> box (boxInset, boxInset, (float) juce::jmax (0, alert.getWidth() - 2),
                                      (float) juce::jmax (0, alert.getHeight() - 2));

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (box, cornerSize);

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (box, cornerSize, outlineThickness);

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The layout goes into getTextBox's box for this window's size rather than into the text area
    // passed in.
    textLayout.draw (g, getTextBox (alert.getWidth(), alert.getHeight()).toFloat());
}
