#pragma once

#include "SvgButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginProcessorEditor;

// The strip across the top of the main screen: the logo, the preset name between the previous and
// next arrows, and the start or the cancel button at the right edge. It polls the processor every
// 16 ms and repaints only when the running state, the state counter or the preset changed.
// Message thread.
class TopSection : public juce::Component,
                   private juce::Timer
{
public:
    explicit TopSection (PluginProcessorEditor& editor);
    ~TopSection() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Where the controls go in a bar of the given width, given the sizes of the arrow and the
    // start buttons; the name strip lies between the arrows.
    struct Layout
    {
        juce::Rectangle<int> leftArrow, rightArrow, startButton, nameStrip;
    };
    static Layout computeLayout (int width, juce::Rectangle<int> arrowSize, juce::Rectangle<int> startSize);

    // The preset name as shown: a modified preset's name carries a "*" straight after it.
    static juce::String presetNameText (const juce::String& name, bool isDirty);

    // The preset name as of the last tick, as it is drawn.
    juce::String getShownPresetName() const { return presetNameText (lastPresetName, lastPresetDirty); }

    static constexpr int timerIntervalMs = 16;

private:
    void timerCallback() override;
    void loadFonts();
    void createPlatterfallAndCancelButtons();
    void createPresetSelectorButtons();
    std::unique_ptr<SvgButton> makeButton (const juce::String& name, const juce::Drawable& image, std::function<void()> onClick, const juce::String& hint);
    void setPlatterfall (float value);
    void showRunningState();
    void drawPresetName (juce::Graphics& g);
    bool readIsRunning() const;
    Layout currentLayout() const;

    PluginProcessorEditor& editor;
    juce::Font font;
    std::unique_ptr<juce::Drawable> pluginLogo;
    std::unique_ptr<juce::Drawable> platterfallImage;
    std::unique_ptr<juce::Drawable> cancelImage;
    std::unique_ptr<juce::Drawable> arrowLeftImage;
    std::unique_ptr<juce::Drawable> arrowRightImage;
    std::unique_ptr<SvgButton> platterfallButton;
    std::unique_ptr<SvgButton> cancelButton;
    std::unique_ptr<SvgButton> presetLeftButton;
    std::unique_ptr<SvgButton> presetRightButton;
    bool isRunning = false;
    int lastStateChangeCounter = 0;
    bool lastPresetDirty = false;
    juce::String lastPresetName{"Unknown Preset"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopSection)
};
