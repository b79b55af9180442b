#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of both modal dialogs: a white rounded box with the title and message in black, in the
// framework's default typeface. Installed on each dialog window by the dialog host; message thread.
class JuceDialogCustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    JuceDialogCustomLookAndFeel();

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    // Where drawAlertBox puts the title and message of a window of the given size: 30 px below its
    // top edge, with room for the (unused) framework button row left free at the bottom.
    juce::Rectangle<int> getTextBox (int alertWidth, int alertHeight);

    // The faces the sizes above are applied to; asking for a font never changes them.
    juce::Font titleFont{juce::FontOptions (14.0f)};
    juce::Font messageFont{juce::FontOptions (14.0f)};

    static constexpr float titleFontHeight = 20.0f;
    static constexpr float messageFontHeight = 16.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceDialogCustomLookAndFeel)
};
