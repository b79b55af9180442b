/*
 * Builds the licence window on an AlertWindow: the constructor loads the fonts and the button
 * drawable, then createComponents adds a top spacer, a read-only code editor holding the embedded
 * licence text, a bottom spacer and the Ok button, in that order. The button is built from
 * longButtonBlack and the fonts, so createComponents has to follow construction. resized keeps the
 * width fixed and places the text and the button.
 */
#include "CopyrightDialog.h"

#include "EmbeddedFonts.h"
#include "SvgButton.h"

#include <BinaryData.h>

namespace
{
constexpr float textFontHeight = 14.0f;
constexpr int scrollbarThickness = 10;

std::unique_ptr<JuceDialogCustomLookAndFeelWhiteSpacerComponent> makeSpacer()
{
    auto spacer = std::make_unique<JuceDialogCustomLookAndFeelWhiteSpacerComponent>();
    spacer->setSize (JuceDialogCustomLookAndFeelWhiteSpacerComponent::size,
                     JuceDialogCustomLookAndFeelWhiteSpacerComponent::size);
    return spacer;
}

juce::String loadAgreementText()
{
    // Reads the embedded bytes as UTF-8 with their stored size, so no terminating zero is needed.
    return juce::String::fromUTF8 (BinaryData::EULA_txt, BinaryData::EULA_txtSize);
}
} // namespace

CopyrightDialog::CopyrightDialog (const juce::String& title, const juce::String& message,
                                  juce::Component* editorToCentreOn)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, editorToCentreOn)
{
    loadFonts();
    longButtonBlack = juce::Drawable::createFromImageData (BinaryData::long_button_black_svg,
                                                           BinaryData::long_button_black_svgSize);
}

CopyrightDialog::~CopyrightDialog()
{
    // Detaches the look-and-feels from the window and the code editor before any member is
    // destroyed.
    setLookAndFeel (nullptr);
    codeEditor.setLookAndFeel (nullptr);
}

void CopyrightDialog::loadFonts()
{
    textFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansRegular, textFontHeight);
    buttonFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansLight, textFontHeight);
}

void CopyrightDialog::createComponents()
{
    topSpacer = makeSpacer();
    addCustomComponent (topSpacer.get());

    codeEditor.setReadOnly (true);
    codeEditor.setFont (textFont);
    codeEditor.loadContent (loadAgreementText());
    codeEditor.setColour (juce::CodeEditorComponent::backgroundColourId, juce::Colour (0xffffffff));
    codeEditor.setLineNumbersShown (false);
    codeEditor.setScrollbarThickness (scrollbarThickness);
    addCustomComponent (&codeEditor);

    bottomSpacer = makeSpacer();
    addCustomComponent (bottomSpacer.get());

    createButtons();
}

void CopyrightDialog::createButtons()
{
    // The button's callback may run after the dialog is gone; the SafePointer then reads null and
    // the call is skipped.
    const juce::Component::SafePointer<CopyrightDialog> self (this);

    okButton = std::make_unique<SvgButton> (
        juce::String(), okText, *longButtonBlack, buttonFont, textFontHeight,
        juce::Colour (0xffffffff), 0.0f, 0.0f, false,
        [self]
        {
            if (self != nullptr && self->onClose)
                self->onClose();
        },
        0.0f);
    okButton->rendersViaImage = false;
    addCustomComponent (okButton.get());
}

void CopyrightDialog::resized()
{
    // Whatever width the host sets, the window keeps dialogWidth; a setSize to the same size
    // triggers no further resized().
    setSize (dialogWidth, getHeight());

    // At a dialogWidth of 500 the editor is 500 − 20 − 70 = 410 pixels wide, starting at textX.
    codeEditor.setBounds (textX, textY, juce::jmax (0, getWidth() - 20) - 70, textHeight);

    if (okButton != nullptr)
    {
        const auto image = longButtonBlack->getDrawableBounds();
        // Centred horizontally, buttonBottomMargin above the bottom edge: a 200-pixel-wide
        // drawable on the 500-wide dialog sits at x = 150.
        okButton->setButtonPosition ((float) ((getWidth() - (int) image.getWidth()) / 2),
                                     (float) (getHeight() - (int) image.getHeight() - buttonBottomMargin));
    }
}

void CopyrightDialog::visibilityChanged()
{
    // Lays out again when shown, since sizes set while hidden may have changed.
    if (isVisible())
        resized();
}

float CopyrightDialog::getDesktopScaleFactor() const
{
    // The dialog's own scale multiplies the desktop's global one.
    return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}
