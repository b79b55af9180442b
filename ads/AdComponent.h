#pragma once

#include "AdManager.h"
#include "editor/SvgButton.h"

#include <functional>
#include <memory>

// The advertisement panel over the whole window: a card with a badge, the lettering, the
// advertisement's picture and its one text line with one part in bold, and a close button or a
// close and a link button. It owns the advertisement client; when the client reports the
// advertisement ready, it places its buttons and asks its owner to show it, and a close reports
// the view once and asks the owner to hide it. It never shows or hides itself. The link, which
// comes from the server, is offered only when the desktop layer would open it. Message thread.
class AdComponent : public juce::Component
{
public:
    // The text line cut around the part drawn in bold.
    struct TextLine
    {
        juce::String leading;
        juce::String highlighted;
        juce::String trailing;

        bool operator== (const TextLine& other) const
        {
            return leading == other.leading && highlighted == other.highlighted && trailing == other.trailing;
        }
    };

    static constexpr float textHeight = 23.0f;
    static constexpr int textTop = 130;

    AdComponent();
    ~AdComponent() override;

    void paint (juce::Graphics& g) override;

    // Cuts the line at the first occurrence of the highlighted part. A highlight the line does not
    // contain leaves the whole line in the normal face rather than drawing a garbled one.
    static TextLine splitTextLine (const juce::String& adCopy, const juce::String& adCopyHighlighted);

    std::unique_ptr<AdManager> adManager;
    std::function<void()> onAdClosed;
    std::function<void()> onAdShown;

private:
    void loadImages();
    void loadFonts();
    void createButtons();
    void layoutButtons();
    void openAdLink();
    void handleAdReady();
    void handleClose();
    void paintTextLine (juce::Graphics& g, float width);
    bool hasUsableLink() const;

    std::unique_ptr<juce::Drawable> longButtonBlack;
    std::unique_ptr<juce::Drawable> adNewIcon;
    std::unique_ptr<juce::Drawable> largeLogoName;
    juce::Image adBackground;
    std::unique_ptr<juce::Drawable> shortButtonBlack;
    std::unique_ptr<juce::Drawable> shortButtonGold;
    std::unique_ptr<SvgButton> closeButton;
    std::unique_ptr<SvgButton> closeButtonSmall;
    std::unique_ptr<SvgButton> adLinkButton;
    bool adReady = false;
    juce::Font highlightFont{juce::FontOptions (14.0f)};
    juce::Font textFont{juce::FontOptions (14.0f)};
    juce::Font buttonFont{juce::FontOptions (14.0f)};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdComponent)
};
