#pragma once

#include "DialogInputBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A single-line text field with a caption above its box, for the dialogs. Clicking it opens the
// framework's in-place editor; every change of the typed text reaches the owner at once through
// onTextChange, so the owner always holds the text the field shows. Message thread.
class DialogTextInput : public juce::Label
{
public:
    DialogTextInput (const juce::String& text, float boxWidth, float boxHeight, float x, float y,
                     std::function<void (juce::String)> textChangeCallback, const juce::String& caption);
    ~DialogTextInput() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void textEditorTextChanged (juce::TextEditor& textEditor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& textEditor) override;

    const juce::String& getCurrentText() const noexcept { return currentText; }

    // Deliberately hides juce::Label::onTextChange: this one carries the text.
    std::function<void (juce::String)> onTextChange;

    static constexpr int maxTextLength = 500;

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;

private:
    void notifyIfChanged (const juce::String& text);

    DialogInputBoxLookAndFeel inputBoxLookAndFeel;
    juce::String currentText;
    juce::String title;
    float titleHeight = 15.0f;
    juce::Font titleFont{juce::FontOptions (14.0f)};
    float inputWidth;
    float inputHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogTextInput)
};
