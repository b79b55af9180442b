/*
 * Implements a button that draws its own copy of a vector picture, with optional centred text on
 * top. The button sizes itself to the picture plus the padding. Painting either rasterises the
 * picture at three times the button's size and scales it down, or draws it directly. The disabled
 * flag is fixed at construction and also silences clicks and the hover callbacks.
 */
#include "SvgButton.h"

namespace
{
// The picture is rendered at this multiple of the button's size and filtered down, which keeps
// thin strokes crisp at the fractional scales of the enlarged window.
constexpr float oversampling = 3.0f;
// Out of 255, this dims disabled text to about 70 percent opacity.
constexpr juce::uint8 disabledTextAlpha = 178;
} // namespace

SvgButton::SvgButton (const juce::String& name,
                      const juce::String& buttonText,
                      const juce::Drawable& image,
                      const juce::Font& baseFont,
                      float fontHeight,
                      juce::Colour colour,
                      float x,
                      float y,
                      bool disabled,
                      std::function<void()> clickCallback,
                      float extraSize)
    : juce::Button (name)
    , drawable (image.createCopy())
    , font (baseFont.withHeight (fontHeight))
    , text (buttonText)
    , onClick (std::move (clickCallback))
    , textColour (colour)
    , isDisabled (disabled)
    , padding (extraSize)
{
    // The size comes from the copied picture, and the position is truncated to whole pixels.
    setButtonPosition (x, y);
    setEnabled (!isDisabled);
}

SvgButton::~SvgButton() = default;

juce::Rectangle<int> SvgButton::sizeFor (juce::Rectangle<float> drawableBounds, float extraSize)
{
    // For example, bounds of 200.6 by 40.4 with a padding of 4 give 204 by 44.
    return {static_cast<int> (drawableBounds.getWidth() + extraSize), static_cast<int> (drawableBounds.getHeight() + extraSize)};
}

float SvgButton::fitScale (juce::Rectangle<float> drawableBounds, float width, float height)
{
    // Takes the smaller ratio so the picture fits both ways. For bounds of 100 by 50 in a 300 by
    // 90 area, that is min(1.8, 3) = 1.8.
    return juce::jmin (height / drawableBounds.getHeight(), width / drawableBounds.getWidth());
}

juce::Colour SvgButton::textColourFor (juce::Colour colour, bool disabled)
{
    return colour.withAlpha (disabled ? disabledTextAlpha : static_cast<juce::uint8> (255));
}

void SvgButton::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void SvgButton::setOnMouseEnter (std::function<void()> callback)
{
    onMouseEnter = std::move (callback);
}

void SvgButton::setOnMouseExit (std::function<void()> callback)
{
    onMouseExit = std::move (callback);
}

void SvgButton::setButtonPosition (float x, float y)
{
    const auto size = sizeFor (drawable->getDrawableBounds(), padding);
    setBounds (static_cast<int> (x), static_cast<int> (y), size.getWidth(), size.getHeight());
}

void SvgButton::mouseEnter (const juce::MouseEvent& event)
{
    // The base class runs first, so the button's own hover state updates even when it is disabled.
    juce::Button::mouseEnter (event);

    if (isDisabled)
        return;

    if (usesHandCursor)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (onMouseEnter)
        onMouseEnter();
}

void SvgButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    // The cursor is reset even when the button is disabled, so a hand cursor never outlasts the
    // pointer.
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (!isDisabled && onMouseExit)
        onMouseExit();
}

void SvgButton::clicked()
{
    if (isDisabled)
        return;

    // The click callback may delete this button (a dialog closing itself): it runs from a copy, and
    // the hover callback that follows only when the button is still there.
    juce::Component::SafePointer<SvgButton> self (this);

    if (onClick)
    {
        const auto callback = onClick;
        callback();
    }

    // A click often replaces what the hover showed; running the hover callback again brings it back.
    if (self != nullptr && onMouseEnter && isMouseOver (true))
        onMouseEnter();
}

void SvgButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // Without a picture, only the text is drawn.
    if (drawable != nullptr)
    {
        if (rendersViaImage)
            paintViaImage (g, width, height);
        else
            paintDirectly (g, width, height);
    }

    if (text.isNotEmpty())
    {
        g.setColour (textColourFor (textColour, isDisabled));
        g.setFont (font);
        // Text that does not fit is cut short with an ellipsis.
        g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::Justification::centred, true);
    }
}

void SvgButton::paintViaImage (juce::Graphics& g, float width, float height)
{
    const auto bounds = drawable->getDrawableBounds();
    // For example, a 200 by 40 button renders into a 600 by 120 image.
    const auto imageWidth = static_cast<int> (oversampling * width);
    const auto imageHeight = static_cast<int> (oversampling * height);

    // Empty bounds would make fitScale divide by zero, so nothing is drawn.
    if (bounds.isEmpty() || imageWidth <= 0 || imageHeight <= 0)
        return;

    const auto scale = fitScale (bounds, oversampling * width, oversampling * height);
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);

    {
        juce::Graphics imageGraphics (image);
        // The transform scales the picture and moves its bounds' corner to the origin. With x = 2,
        // y = 3 and a scale of 3, it shifts by -6 and -9.
        drawable->draw (imageGraphics, 1.0f, juce::AffineTransform (scale, 0.0f, -scale * bounds.getX(), 0.0f, scale, -scale * bounds.getY()));
    }

    // The oversized image is filtered down to the button's own size.
    g.drawImage (image, juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::RectanglePlacement::stretchToFit);
}

void SvgButton::paintDirectly (juce::Graphics& g, float width, float height)
{
    // Sizes the drawable to the button, then draws it at full opacity with the button's own
    // transform.
    drawable->setBounds (0, 0, juce::roundToInt (width), juce::roundToInt (height));
    drawable->draw (g, 1.0f, getTransform());
}
