#pragma once

#include "SettingsMenu.h"
#include "SvgButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class PluginProcessorEditor;

// The strip along the bottom of the window: the hint of whatever the mouse is over (or a default
// text), the version label that tells a joke whenever the mouse enters it, and the logo that opens
// the settings menu, or with Shift held copies the diagnostic report. It polls the editor's hint
// text every 16 ms. Message thread.
class Infobar : public juce::Component,
                public juce::KeyListener,
                private juce::Timer
{
public:
    explicit Infobar (PluginProcessorEditor& editor);
    ~Infobar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    // The text the bar shows for a hint: the hint itself, or the default text when there is none.
    static juce::String textToShow (const juce::String& hint);

    // What the bar shows now, as of its last tick.
    juce::String getDisplayedText() const { return textToShow (shownText); }

    static constexpr int numJokes = 12;
    static const std::array<const char*, numJokes> jokes;
    static constexpr int timerIntervalMs = 16;

private:
    void timerCallback() override;
    void loadFonts();
    void createVersionLabel();
    void createButtons();
    void drawInfoText (juce::Graphics& g);
    void showNextJoke();
    void logoClicked();

    PluginProcessorEditor& editor;
    juce::String shownText;
    std::unique_ptr<juce::Drawable> logo;
    std::unique_ptr<juce::DrawableText> versionLabel;
    std::unique_ptr<SvgButton> logoButton;
    std::unique_ptr<SvgButton> versionButton;
    juce::Font textFont;
    juce::Font versionFont;
    std::unique_ptr<SettingsMenu> settingsMenu;
    int jokeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Infobar)
};
