#include "DialogTextInput.h"

namespace
{
const juce::Colour black (0xff000000);
const juce::Colour white (0xffffffff);
} // namespace

DialogTextInput::DialogTextInput (const juce::String& text, float boxWidth, float boxHeight, float x, float y,
                                  std::function<void (juce::String)> textChangeCallback, const juce::String& caption)
    : juce::Label ({}, text)
    , onTextChange (std::move (textChangeCallback))
    , title (caption)
    , inputWidth (boxWidth)
    , inputHeight (boxHeight)
{
    setLookAndFeel (&inputBoxLookAndFeel);
    inputBoxLookAndFeel.titleHeight = titleHeight;

    setBounds ((int) x, (int) y, (int) inputWidth, (int) (titleHeight + inputHeight));
    setEditable (true, true, false);
    setColour (juce::Label::textColourId, black);
    setColour (juce::TextEditor::textColourId, black);

    currentText = text;

    if (onTextChange)
        onTextChange (currentText);
}

DialogTextInput::~DialogTextInput()
{
    setLookAndFeel (nullptr);
}

void DialogTextInput::mouseEnter (const juce::MouseEvent&)
{
    if (!isBeingEdited())
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void DialogTextInput::mouseExit (const juce::MouseEvent&)
{
    if (!isBeingEdited())
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void DialogTextInput::paint (juce::Graphics& g)
{
    g.setColour (black);
    g.setFont (titleFont);
    g.drawText (title, 0, 0, (int) inputWidth, (int) titleHeight, juce::Justification::left, true);

    g.setColour (white);
    g.fillRoundedRectangle (0.0f, titleHeight, inputWidth, inputHeight, 0.0f);

    g.setColour (black);
    g.drawRoundedRectangle (0.5f, titleHeight + 0.5f, inputWidth - 1.0f, inputHeight - 1.0f, 0.0f, 1.0f);

    setColour (juce::Label::textColourId, black);
    getLookAndFeel().drawLabel (g, *this);
}

juce::TextEditor* DialogTextInput::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setInputRestrictions (maxTextLength, {});
    textEditor->setMouseCursor (juce::MouseCursor::IBeamCursor);
    textEditor->applyColourToAllText (black, true);
    return textEditor;
}

void DialogTextInput::textWasEdited()
{
    setColour (juce::Label::textColourId, black);
}

void DialogTextInput::textEditorTextChanged (juce::TextEditor& textEditor)
{
    // Replaces the label's own handler, which would commit or drop the edit when the editor has
    // lost the focus: the field keeps editing, and the owner already has every change.
    textEditor.applyColourToAllText (black, true);
    notifyIfChanged (textEditor.getText());
}

void DialogTextInput::textEditorEscapeKeyPressed (juce::TextEditor& textEditor)
{
    const juce::Component::SafePointer<DialogTextInput> self (this);
    juce::Label::textEditorEscapeKeyPressed (textEditor);

    if (self == nullptr)
        return;

    // Escape puts the text from before the edit back into the field; the owner must hold that
    // text again, or it would act on a name the user no longer sees.
    notifyIfChanged (getText());
}

void DialogTextInput::notifyIfChanged (const juce::String& text)
{
    if (text != currentText && onTextChange)
    {
        currentText = text;
        onTextChange (currentText);
    }
}
