#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The picture that covers the window while the plug-in starts up and behind a showing
// advertisement. Message thread.
class SplashComponent : public juce::Component
{
public:
    SplashComponent();
    ~SplashComponent() override;

    void paint (juce::Graphics& g) override;

    // Where the picture sits relative to the component's origin.
    static constexpr float pictureOffsetX = -16.0f;
    static constexpr float pictureOffsetY = -5.0f;

    std::unique_ptr<juce::Drawable> splashDrawable;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplashComponent)
};
