/*
 * Draws a captioned field's label text and, while the in-place editor is open, places and styles
 * that editor instead of drawing the text. The owning field sets titleHeight, and both getTextArea
 * and getEditorArea put their content below that band. drawLabel picks between them by whether the
 * label currently has an editor.
 */
#include "DialogInputBoxLookAndFeel.h"

namespace
{
const juce::Colour black (0xff000000);
const juce::Colour transparent (0x00000000);
// Light blue behind a selection; the selected text itself is set to stay black.
const juce::Colour selection (0xffadd8e6);

// The editor sits a little below the caption band so its text lines up with the drawn label text.
constexpr float editorTopOffset = 3.75f;
} // namespace

DialogInputBoxLookAndFeel::DialogInputBoxLookAndFeel()
{
    setColour (juce::Label::textColourId, black);
    setColour (juce::TextEditor::textColourId, black);
}

juce::Font DialogInputBoxLookAndFeel::getLabelFont (juce::Label&)
{
    return labelFont.withHeight (fontHeight);
}

void DialogInputBoxLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A transparent colour and zero thickness leave the editor with no visible outline.
    g.setColour (transparent);
    g.drawRect (0, 0, width, height, 0);
}

juce::Rectangle<int> DialogInputBoxLookAndFeel::getTextArea (int labelWidth, int labelHeight) const
{
    // The band is capped at the label's height, so a short label gets an empty text area rather
    // than a negative one: with height 10 and titleHeight 15, th is 10 and the area's height is
    // jmax (0, 10 - 10 - 10) = 0.
    const auto th = juce::jmin (labelHeight, (int) titleHeight);
    return {textInset, th + textInset, juce::jmax (0, labelWidth - 2 * textInset),
            juce::jmax (0, labelHeight - th - 2 * textInset)};
}

juce::Rectangle<int> DialogInputBoxLookAndFeel::getEditorArea (int labelWidth, int labelHeight) const
{
    // With titleHeight 15 and a 40-pixel label, y is (int) 18.75 = 18 and the height is 25.
    return {0, (int) (titleHeight + editorTopOffset), labelWidth, (int) ((float) labelHeight - titleHeight)};
}

void DialogInputBoxLookAndFeel::styleEditor (juce::TextEditor& editor, juce::Rectangle<int> area) const
{
    editor.setBounds (area);
    editor.setFont (labelFont.withHeight (fontHeight));

    // Each of these repaints only when the value really changes, so re-applying them from the
    // label's paint does not keep the field repainting.
    editor.applyColourToAllText (black, true);
    editor.setColour (juce::TextEditor::backgroundColourId, transparent);
    editor.setColour (juce::TextEditor::outlineColourId, transparent);
    editor.setColour (juce::TextEditor::highlightedTextColourId, black);
    editor.setColour (juce::TextEditor::highlightColourId, selection);
}

void DialogInputBoxLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (black);
    g.setFont (labelFont.withHeight (fontHeight));

    // While an editor is open the label's own text is not drawn, so it does not show behind the
    // typed text; the editor is restyled on each paint.
    if (auto* editor = label.getCurrentTextEditor())
    {
        styleEditor (*editor, getEditorArea (label.getWidth(), label.getHeight()));
        return;
    }

    g.drawText (label.getText(), getTextArea (label.getWidth(), label.getHeight()),
                juce::Justification::centredLeft, true);
}
