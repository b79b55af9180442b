#pragma once

#include "JuceDialogCodeEditorLookAndFeel.h"
#include "JuceDialogCustomLookAndFeel.h"
#include "JuceDialogCustomLookAndFeelWhiteSpacerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

class SvgButton;

// The modal window that shows the end-user licence agreement, read-only, with one "Ok" button.
// It never closes itself: "Ok" only calls onClose, and the dialog host deletes the window at its
// next tick. A desktop window of its own; message thread.
class CopyrightDialog : public juce::AlertWindow
{
public:
    CopyrightDialog (const juce::String& title, const juce::String& message, juce::Component* editorToCentreOn);
    ~CopyrightDialog() override;

    void visibilityChanged() override;
    float getDesktopScaleFactor() const override;
    void resized() override;

    // Adds the text and the button; called once by the host before the window is shown.
    void createComponents();

    juce::CodeEditorComponent& getCodeEditor() noexcept { return codeEditor; }
    SvgButton* getOkButton() const noexcept { return okButton.get(); }

    static constexpr int dialogWidth = 500;
    static constexpr int buttonBottomMargin = 15;
    static constexpr int textX = 35;
    static constexpr int textY = 90;
    static constexpr int textHeight = 150;

    // Look-and-feels first, so they outlive every component that refers to them.
    JuceDialogCustomLookAndFeel dialogLookAndFeel;
    JuceDialogCodeEditorLookAndFeel codeEditorLookAndFeel;
    float scale = 1.0f;
    std::function<void()> onClose;

private:
    void loadFonts();
    void createButtons();

    juce::Font textFont{juce::FontOptions (14.0f)};
    juce::Font buttonFont{juce::FontOptions (14.0f)};
    std::unique_ptr<juce::Drawable> longButtonBlack;
    std::unique_ptr<SvgButton> okButton;
    juce::String okText{"Ok"};
    juce::CodeDocument document;
    juce::CodeEditorComponent codeEditor{document, nullptr};
    std::unique_ptr<JuceDialogCustomLookAndFeelWhiteSpacerComponent> topSpacer;
    std::unique_ptr<JuceDialogCustomLookAndFeelWhiteSpacerComponent> bottomSpacer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopyrightDialog)
};
