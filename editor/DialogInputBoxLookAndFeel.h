#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the dialogs' captioned text field: draws the label's text under the caption band,
// keeps the in-place editor inside the box with black text and no outline. Owned and installed by
// the field; message thread.
class DialogInputBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogInputBoxLookAndFeel();

    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    // Where the label's text goes when no editor is open, for a label of the given size.
    juce::Rectangle<int> getTextArea (int labelWidth, int labelHeight) const;
    // Where the open editor goes: under the caption band, with the box's full height.
    juce::Rectangle<int> getEditorArea (int labelWidth, int labelHeight) const;

    int textInset = 5;
    float titleHeight = 0.0f; // set by the owning field to its caption band's height
    juce::Font labelFont{juce::FontOptions (14.0f)};

    static constexpr float fontHeight = 14.0f;

private:
    void styleEditor (juce::TextEditor& editor, juce::Rectangle<int> area) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogInputBoxLookAndFeel)
};
