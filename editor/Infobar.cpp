/*
 * Draws the bottom strip and ties its two buttons to the editor's shared hint text. The buttons
 * write or clear editor.infoText when the mouse enters or leaves them. A 16 ms timer copies that
 * text into shownText whenever the two differ, then lays out and repaints, so paint only ever
 * reads the copy. The constructor's steps depend on one another in order.
 */
#include "Infobar.h"

#include "../processor/FixedText.h"
#include "../processor/PluginProcessor.h"
#include "DesktopServices.h"
#include "EmbeddedFonts.h"
#include "PluginProcessorEditor.h"

#include <BinaryData.h>

namespace
{
constexpr float buttonPadding = 3.0f;
constexpr float buttonFontHeight = 14.0f;
constexpr float textFontHeight = 14.0f;
constexpr float versionFontHeight = 11.0f;
constexpr float versionLabelWidth = 30.0f;
constexpr int infoTextBoxWidth = 550;
constexpr int infoTextBoxHeight = 50;
constexpr int logoRightMargin = 20;
constexpr int logoBottomMargin = 8;
const juce::Point<int> versionButtonPosition{17, 5};
const juce::Colour backgroundColour{0xff1f1f1f};
const juce::Colour infoTextColour{0xffe6e6e8};
const juce::Colour versionLabelColour{0xff878787};
} // namespace

// These are shown in turn, one each time the mouse enters the version label. numJokes fixes the
// array's size, so adding an entry means raising that count.
const std::array<const char*, Infobar::numJokes> Infobar::jokes{
    "Why was the audio engineer a good detective? He could always track the signal.",
    "How many singers does it take to change a light bulb? None, we'll fix it in the mix.",
    "Why did the audio engineer join a dating app? To find someone on the same frequency.",
    "Why couldn't the audio engineer laugh? Her humour was limited.",
    "An audio engineer dropped a subwoofer on his foot today. Said it megahertz.",
    "Why did the singer bring a ladder to the studio? To reach the high notes.",
    "What did the audio engineer say to the lazy musician? 'You need to amp up your game.'",
    "Why did the sound tech die at the zoo? He tried to mic the lion for 'better roar fidelity.'",
    "Why was the audio engineer banned from the bakery? He wouldn't stop compressing the dough.",
    "Why did the audio engineer bring a telescope to the studio? She needed more space in the mix.",
    "Why did the audio engineer break up with the microphone? Too much feedback in the relationship.",
    "meow meow meow meow, meow meow meow meow, meow meow meow meow meow meow meow meow",
};

Infobar::Infobar (PluginProcessorEditor& owner)
    : editor (owner)
    , textFont (juce::FontOptions (textFontHeight))
    , versionFont (juce::FontOptions (textFontHeight))
{
    setName ("Infobar");
    settingsMenu = std::make_unique<SettingsMenu> (editor);
    logo = juce::Drawable::createFromImageData (BinaryData::small_logo_name_svg, static_cast<size_t> (BinaryData::small_logo_name_svgSize));

    // The version label reads versionFont and both buttons read textFont, so the fonts load before
    // either is built.
    loadFonts();
    createVersionLabel();
    // This comes last because the version button draws the label made just above.
    createButtons();

    setInterceptsMouseClicks (true, true);
    addKeyListener (this);
    startTimer (timerIntervalMs);
}

Infobar::~Infobar()
{
    stopTimer();
    removeKeyListener (this);
}

void Infobar::loadFonts()
{
    textFont = EmbeddedFonts::font (EmbeddedFonts::Face::fredoka, textFontHeight);
    versionFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansLight, versionFontHeight);
}

void Infobar::createVersionLabel()
{
    versionLabel = std::make_unique<juce::DrawableText>();
    versionLabel->setText ("v" + FixedText::get (FixedText::Id::versionText));
    versionLabel->setFont (versionFont.withHeight (versionFontHeight), true);
    versionLabel->setColour (versionLabelColour);
    versionLabel->setJustification (juce::Justification::left);

    // A new label measures 50 x 20; it keeps its height and narrows to the version's width.
    const auto labelHeight = versionLabel->getDrawableBounds().getHeight();
    versionLabel->setBoundingBox (juce::Parallelogram<float> ({0.0f, 0.0f, versionLabelWidth, labelHeight}));
}

void Infobar::createButtons()
{
    // Each callback holds this SafePointer and checks it, so a button event that arrives after the
    // bar is deleted does nothing.
    const juce::Component::SafePointer<Infobar> safeThis (this);
    const auto clearHint = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->editor.clearInfoText();
    };

    // The version button is given an empty click action; it only reacts to the mouse entering and
    // leaving.
    versionButton = std::make_unique<SvgButton> (
        "VersionText", juce::String(), *versionLabel, textFont, buttonFontHeight, juce::Colour (0xff000000), 0.0f, 0.0f, false, [] {}, buttonPadding);
    versionButton->setOnMouseEnter ([safeThis]
                                    {
        if (safeThis != nullptr)
            safeThis->showNextJoke(); });
    versionButton->setOnMouseExit (clearHint);

    logoButton = std::make_unique<SvgButton> (
        "BrenvikText", juce::String(), *logo, textFont, buttonFontHeight, juce::Colour (0xff000000), 0.0f, 0.0f, false, [safeThis]
        {
        if (safeThis != nullptr)
            safeThis->logoClicked(); },
        buttonPadding);
    logoButton->setOnMouseEnter ([safeThis]
                                 {
        if (safeThis != nullptr)
            safeThis->editor.setInfoText ("View plugin settings."); });
    logoButton->setOnMouseExit (clearHint);

    // The keyboard belongs to the main screen, whose undo keys must keep working after a click
    // here; with no control in the bar that takes the focus, a click anywhere on it leaves it there.
    for (auto* button : {logoButton.get(), versionButton.get()})
        button->setWantsKeyboardFocus (false);

    addAndMakeVisible (*logoButton);
    addAndMakeVisible (*versionButton);
}

void Infobar::showNextJoke()
{
    // Cycles through the list: after index 11, the next index is (11 + 1) % 12 = 0, so it starts
    // over.
    editor.setInfoText (jokes[static_cast<size_t> (jokeIndex)]);
    jokeIndex = (jokeIndex + 1) % numJokes;
}

// Shift is read from the framework's modifier state at the click: the report is for support
// requests, so it is copied quietly and no menu gets in the way.
void Infobar::logoClicked()
{
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        DesktopServices::get().copyToClipboard (editor.processor.getDebugInfo());
    else
        settingsMenu->openPopup (this);
}

bool Infobar::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Any key pressed with Shift held is reported as handled, so it goes no further; every other
    // key is passed on.
    return key.getModifiers().isShiftDown();
}

void Infobar::resized()
{
    // Both are null until the constructor has built them, and the logo is null if its image data
    // failed to load.
    if (logoButton != nullptr && logo != nullptr)
    {
        const auto logoBounds = logo->getDrawableBounds();
        // Pins the logo near the bottom-right corner by its drawable size: x is the bar's width
        // minus the logo's width minus 20, y is the height minus the logo's height minus 8, both
        // truncated to whole pixels.
        logoButton->setTopLeftPosition (static_cast<int> (static_cast<float> (getWidth()) - logoBounds.getWidth() - static_cast<float> (logoRightMargin)),
                                        static_cast<int> (static_cast<float> (getHeight()) - logoBounds.getHeight() - static_cast<float> (logoBottomMargin)));
    }

    if (versionButton != nullptr)
        versionButton->setTopLeftPosition (versionButtonPosition);
}

juce::String Infobar::textToShow (const juce::String& hint)
{
    return hint.isEmpty() ? FixedText::get (FixedText::Id::defaultInfobarText) : hint;
}

void Infobar::drawInfoText (juce::Graphics& g)
{
    // A 550 x 50 box centred across the bar, starting 39 px above its bottom. In a 742 x 28 bar it
    // spans x 96 to 646 and y -11 to 39, so the centred text sits at y 14, the bar's middle.
    const juce::Rectangle<int> box ((getWidth() - infoTextBoxWidth) / 2, getHeight() - 39, infoTextBoxWidth, infoTextBoxHeight);

    g.setColour (infoTextColour);
    g.setFont (textFont);
    // The final true makes text too wide for the box end in an ellipsis instead of running past
    // it.
    g.drawText (textToShow (shownText), box.toFloat(), juce::Justification::centred, true);
}

void Infobar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    drawInfoText (g);
}

void Infobar::timerCallback()
{
    // Comparing first means an unchanged hint costs only a string comparison per tick.
    if (editor.infoText == shownText)
        return;

    shownText = editor.infoText;
    resized();
    repaint();
}
