#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The one button class of the interface: draws its own copy of a vector picture with an optional
// centred text over it, sizes itself to the picture plus a padding, and reports clicks and the
// mouse entering and leaving through callbacks. The picture is the same in every button state;
// hover feedback is the cursor and whatever the callbacks do. Message thread.
class SvgButton : public juce::Button
{
public:
    SvgButton (const juce::String& name,
               const juce::String& text,
               const juce::Drawable& drawable,
               const juce::Font& font,
               float fontHeight,
               juce::Colour textColour,
               float x,
               float y,
               bool isDisabled,
               std::function<void()> onClick,
               float padding);
    ~SvgButton() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setOnMouseEnter (std::function<void()> callback);
    void setOnMouseExit (std::function<void()> callback);
    void setButtonPosition (float x, float y);

    // The button's size for a picture of the given bounds: the picture plus the padding, each side
    // truncated toward zero.
    static juce::Rectangle<int> sizeFor (juce::Rectangle<float> drawableBounds, float padding);

    // The uniform scale that fits a picture of the given bounds into a button of the given size.
    static float fitScale (juce::Rectangle<float> drawableBounds, float width, float height);

    // The colour the text is drawn in: opaque normally, dimmed when disabled.
    static juce::Colour textColourFor (juce::Colour colour, bool disabled);

    bool usesHandCursor = true;
    bool rendersViaImage = true;

private:
    void paintViaImage (juce::Graphics& g, float width, float height);
    void paintDirectly (juce::Graphics& g, float width, float height);

    std::unique_ptr<juce::Drawable> drawable;
    juce::Font font;
    juce::String text;
    std::function<void()> onClick;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    juce::Colour textColour;
    bool isDisabled;
    float padding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgButton)
};
