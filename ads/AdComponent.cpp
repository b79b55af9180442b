/*
 * Builds the advertisement panel: it loads the embedded pictures and fonts, creates three buttons
 * hidden until layout, and hooks the client's ready callback. When the client reports ready,
 * handleAdReady sets adReady, shows either one long close button or a close and link pair, and
 * calls onAdShown. paint draws nothing until then. Button callbacks and the ready callback reach
 * the panel only through SafePointers, so a call made after the panel is gone does nothing.
 * handleClose reports the view through the client and clears adReady, which stops the panel's own
 * painting and makes a repeated close do nothing.
 */
#include "AdComponent.h"

#include "editor/DesktopServices.h"
#include "editor/EmbeddedFonts.h"

#include <BinaryData.h>

namespace
{
// Caption height given to every SvgButton this panel creates.
constexpr float buttonFontHeight = 14.0f;
constexpr float buttonGap = 15.0f;
constexpr float buttonsAboveBottom = 30.0f;
const juce::Point<float> badgePosition{150.0f, 40.0f};
constexpr float logoTop = 60.0f;
// Added to the vertically centred position of the advertisement's picture, in pixels.
constexpr float imageBelowCentre = 34.0f;

// Embedded pictures always parse; should one ever not, an empty picture keeps the panel usable.
std::unique_ptr<juce::Drawable> loadDrawable (const char* data, int size)
{
    if (auto drawable = juce::Drawable::createFromImageData (data, static_cast<size_t> (size)))
        return drawable;

    // An empty composite rather than null keeps the later dereferences valid, such as
    // *longButtonBlack in createButtons and getDrawableBounds in layoutButtons.
    return std::make_unique<juce::DrawableComposite>();
}
} // namespace

AdComponent::AdComponent()
{
    // Kept as the component's name so the interface's own checks can tell the overlays apart.
    setName ("AdComponent");

    // The ready callback is stored in the client, so it checks the pointer before it touches the
    // panel.
    const juce::Component::SafePointer<AdComponent> safeThis (this);

    adManager = std::make_unique<AdManager>();

    // Order matters: createButtons dereferences the button drawables and passes buttonFont, so
    // pictures and fonts must be loaded first.
    loadImages();
    loadFonts();
    createButtons();

    // The panel takes clicks on its own area and its buttons take clicks on theirs.
    setInterceptsMouseClicks (true, true);

    adManager->onAdReady = [safeThis]
    {
        if (auto* self = safeThis.getComponent())
            self->handleAdReady();
    };
}

AdComponent::~AdComponent() = default;

void AdComponent::loadImages()
{
    longButtonBlack = loadDrawable (BinaryData::long_button_black_svg, BinaryData::long_button_black_svgSize);
    adNewIcon = loadDrawable (BinaryData::ad_new_icon_svg, BinaryData::ad_new_icon_svgSize);
    largeLogoName = loadDrawable (BinaryData::large_logo_name_svg, BinaryData::large_logo_name_svgSize);
    shortButtonBlack = loadDrawable (BinaryData::short_button_black_svg, BinaryData::short_button_black_svgSize);
    shortButtonGold = loadDrawable (BinaryData::short_button_gold_svg, BinaryData::short_button_gold_svgSize);
    adBackground = juce::ImageFileFormat::loadFrom (BinaryData::ad_background_png, static_cast<size_t> (BinaryData::ad_background_pngSize));
}

void AdComponent::loadFonts()
{
    highlightFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansBold, 14.0f);
    textFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansRegular, 14.0f);
    buttonFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansLight, 14.0f);
}

void AdComponent::createButtons()
{
    const juce::Component::SafePointer<AdComponent> safeThis (this);

    // Turns a member function pointer into a button callback that runs it only while the panel
    // still exists.
    const auto onPanel = [safeThis] (void (AdComponent::*action)())
    {
        return [safeThis, action]
        {
            if (auto* self = safeThis.getComponent())
                (self->*action)();
        };
    };

    const auto makeButton = [this] (const char* name, const char* caption, const juce::Drawable& look, std::function<void()> onClick)
    {
        return std::make_unique<SvgButton> (name, caption, look, buttonFont, buttonFontHeight, juce::Colours::white, 0.0f, 0.0f, false, std::move (onClick), 0.0f);
    };

    closeButton = makeButton ("Close Button", "Close", *longButtonBlack, onPanel (&AdComponent::handleClose));
    closeButtonSmall = makeButton ("Close Button Small", "Close", *shortButtonBlack, onPanel (&AdComponent::handleClose));
    // The caption is left empty here and set in layoutButtons from the reply's link text.
    adLinkButton = makeButton ("Ad Link Button", "", *shortButtonGold, onPanel (&AdComponent::openAdLink));

    // addChildComponent adds the buttons hidden; layoutButtons makes only the needed ones visible.
    for (auto* button : {closeButton.get(), closeButtonSmall.get(), adLinkButton.get()})
        addChildComponent (button);
}

void AdComponent::handleAdReady()
{
    // Set before layout and the owner's callback, because paint and handleClose both check it.
    adReady = true;
    layoutButtons();

    if (onAdShown)
        onAdShown();
}

// The link button is offered only for an address the desktop layer would really open.
bool AdComponent::hasUsableLink() const
{
    return adManager->linkButtonText.isNotEmpty() && DesktopServices::isSafeWebAddress (adManager->linkUrl);
}

void AdComponent::layoutButtons()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // Positions and sizes are truncated to whole pixels.
    const auto place = [] (SvgButton& button, float x, float y, juce::Rectangle<float> size)
    {
        button.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (size.getWidth()), static_cast<int> (size.getHeight()));
    };

    if (hasUsableLink())
    {
        const auto size = shortButtonBlack->getDrawableBounds();
        // Centres the pair with the gap between them. For example, a 600 px panel and 100 px
        // buttons: the pair is 215 wide, so x0 is 192.5, the close button lands at 192 and the
        // link button at 307.
        const auto x0 = (width - (2.0f * size.getWidth() + buttonGap)) * 0.5f;
        // Bottom edges sit buttonsAboveBottom pixels above the panel's bottom.
        const auto y = height - size.getHeight() - buttonsAboveBottom;

        place (*closeButtonSmall, x0, y, size);
        place (*adLinkButton, x0 + size.getWidth() + buttonGap, y, size);
        adLinkButton->setText (adManager->linkButtonText);
        closeButtonSmall->setVisible (true);
        adLinkButton->setVisible (true);
        return;
    }

    const auto size = longButtonBlack->getDrawableBounds();
    place (*closeButton, (width - size.getWidth()) * 0.5f, height - size.getHeight() - buttonsAboveBottom, size);
    closeButton->setVisible (true);
}

// A close acts once: a second click before the owner hides the panel reports nothing more.
void AdComponent::handleClose()
{
    if (!adReady)
        return;

    // The view is reported before adReady is cleared; registerAdView sends nothing when no
    // identifier is known.
    adManager->registerAdView();
    adReady = false;

    if (onAdClosed)
        onAdClosed();
}

void AdComponent::openAdLink()
{
    // Checked again at click time, so only an address that passes the check is ever opened.
    if (hasUsableLink())
        DesktopServices::get().openWebAddress (adManager->linkUrl);
}

AdComponent::TextLine AdComponent::splitTextLine (const juce::String& adCopy, const juce::String& adCopyHighlighted)
{
    if (adCopyHighlighted.isEmpty())
        return {adCopy, {}, {}};

    const auto index = adCopy.indexOf (adCopyHighlighted);

    if (index < 0)
        return {adCopy, {}, {}};

    // For example, "Try the new sound today" with "new sound" is found at index 8, giving "Try the
    // ", "new sound" and " today".
    return {adCopy.substring (0, index), adCopyHighlighted, adCopy.substring (index + adCopyHighlighted.length())};
}

void AdComponent::paint (juce::Graphics& g)
{
    if (!adReady)
        return;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto image = adManager->adImage;

    // Centres horizontally and vertically, then moves down by belowCentre. For example, a 200x100
    // picture in a 600x400 panel with 34 lands at (200, 184).
    const auto centredImageAt = [&] (const juce::Image& picture, float belowCentre)
    {
        g.drawImageAt (picture,
                       static_cast<int> ((width - static_cast<float> (picture.getWidth())) * 0.5f),
                       static_cast<int> ((height - static_cast<float> (picture.getHeight())) * 0.5f + belowCentre));
    };

    if (adBackground.isValid())
        centredImageAt (adBackground, 0.0f);

    if (adNewIcon != nullptr)
        adNewIcon->draw (g, 1.0f, juce::AffineTransform::translation (badgePosition));

    if (largeLogoName != nullptr)
        largeLogoName->draw (g, 1.0f, juce::AffineTransform::translation ((width - largeLogoName->getDrawableBounds().getWidth()) * 0.5f, logoTop));

    // adImage is null when the download failed, and the card is then drawn without a picture.
    if (image.isValid())
        centredImageAt (image, imageBelowCentre);

    paintTextLine (g, width);
}

void AdComponent::paintTextLine (juce::Graphics& g, float width)
{
    // Fonts are loaded at 14 and resized to textHeight on every paint.
    highlightFont.setHeight (textHeight);
    textFont.setHeight (textHeight);
    g.setColour (juce::Colours::black);

    const auto line = splitTextLine (adManager->adCopy, adManager->adCopyHighlighted);
    // Each part is measured in its own face so that the three parts, drawn side by side, are
    // centred as one line.
    const auto leadingWidth = juce::GlyphArrangement::getStringWidthInt (textFont, line.leading);
    const auto highlightedWidth = juce::GlyphArrangement::getStringWidthInt (highlightFont, line.highlighted);
    const auto trailingWidth = juce::GlyphArrangement::getStringWidthInt (textFont, line.trailing);

    // For example, parts of 50, 80 and 40 px in a 600 px panel start at 215.
    const auto x0 = (width - static_cast<float> (highlightedWidth + leadingWidth + trailingWidth)) * 0.5f;

    const auto drawPart = [&g] (const juce::String& text, const juce::Font& font, float x, int partWidth)
    {
        g.setFont (font);
        g.drawText (text, static_cast<int> (x), textTop, partWidth, static_cast<int> (textHeight), juce::Justification::left, false);
    };

    drawPart (line.leading, textFont, x0, leadingWidth);
    drawPart (line.highlighted, highlightFont, x0 + static_cast<float> (leadingWidth), highlightedWidth);
    drawPart (line.trailing, textFont, x0 + static_cast<float> (leadingWidth + highlightedWidth), trailingWidth);
}
