#pragma once

#include "DialogTextInput.h"
#include "JuceDialogCustomLookAndFeel.h"
#include "JuceDialogCustomLookAndFeelWhiteSpacerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SvgButton;

// The modal window in which the user names a preset: a "Preset Name" field with "Cancel" and
// "Save" under it. It saves nothing and never closes itself: the buttons call onSave (with the
// name the field shows) or onCancel, and the dialog host deletes the window at its next tick.
// A desktop window of its own; message thread.
class SavePresetDialog : public juce::AlertWindow
{
public:
    SavePresetDialog (const juce::String& title, const juce::String& message, juce::Component* editorToCentreOn);
    ~SavePresetDialog() override;

    void visibilityChanged() override;
    float getDesktopScaleFactor() const override;
    void resized() override;

    // Adds the name field and the buttons; called once by the host before the window is shown.
    void createComponents();

    const juce::String& getPresetName() const noexcept { return presetName; }
    DialogTextInput* getPresetNameInput() const noexcept { return presetNameInput.get(); }
    SvgButton* getCancelButton() const noexcept { return cancelButton.get(); }
    SvgButton* getSaveButton() const noexcept { return saveButton.get(); }

    static constexpr int dialogWidth = 500;
    static constexpr int buttonGap = 10;
    static constexpr int buttonBottomMargin = 15;
    static constexpr int inputX = 35;
    static constexpr int inputBottomOffset = 115;
    static constexpr float inputWidth = 430.0f;
    static constexpr float inputHeight = 30.0f;

    // The look-and-feel first, so it outlives every component that refers to it.
    JuceDialogCustomLookAndFeel dialogLookAndFeel;
    float scale = 1.0f;
    std::function<void (const juce::String&)> onSave;
    std::function<void()> onCancel;

private:
    void loadFonts();
    void createButtons();
    void placeButtons();

    juce::Font buttonFont{juce::FontOptions (14.0f)};
    std::unique_ptr<juce::Drawable> longButtonBlack;
    std::unique_ptr<juce::Drawable> longButtonWhite;
    std::unique_ptr<SvgButton> cancelButton;
    std::unique_ptr<SvgButton> saveButton;
    juce::String cancelText{"Cancel"};
    juce::String saveText{"Save"};
    std::unique_ptr<DialogTextInput> presetNameInput;
    juce::String presetName;
    std::unique_ptr<JuceDialogCustomLookAndFeelWhiteSpacerComponent> spacer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialog)
};
