#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginProcessorEditor;
class RealtimeScreen;
class AdComponent;
class Infobar;
class SplashComponent;

// The root of everything the window shows: builds the main screen, the information bar, the
// advertisement panel and the splash picture in the design space, scales them with one transform
// and decides from the processor's start-up and advertisement flags which of them are visible.
// Message thread.
class PluginInterface : public juce::Component,
                        private juce::Timer
{
public:
    explicit PluginInterface (PluginProcessorEditor& editor);
    ~PluginInterface() override;

    void resized() override;

    PluginProcessorEditor& editor;
    std::unique_ptr<RealtimeScreen> realtimeScreen;
    std::unique_ptr<AdComponent> adComponent;
    std::unique_ptr<Infobar> infobar;
    std::unique_ptr<SplashComponent> splashComponent;

    // The layout works from these copies only; the timer alone refreshes them.
    float cachedScale = 1.0f;
    bool cachedIsStartingUp = true;
    bool cachedIsAdShowing = false;
    bool isConstructed = false;

    static constexpr int timerIntervalMs = 16;

private:
    void timerCallback() override;
    void createInfobar();
    void createAdComponent (const juce::Component::SafePointer<PluginInterface>& safeThis);
    void createSplashComponent();
    void createRealtimeScreen();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginInterface)
};
