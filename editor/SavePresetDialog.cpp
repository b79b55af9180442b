/*
 * Builds an alert window for naming a preset. The constructor loads the button font and the two
 * button pictures. createComponents then adds a spacer, the name field and the Cancel and Save
 * buttons as the window's custom components. resized pins the width, centres the buttons near the
 * bottom and places the field above them. Each callback holds a safe pointer, so it does nothing
 * once the window is gone. The field copies each edit into presetName, which Save hands to onSave.
 */
#include "SavePresetDialog.h"

#include "EmbeddedFonts.h"
#include "SvgButton.h"

#include <BinaryData.h>

namespace
{
constexpr float buttonFontHeight = 14.0f;

std::unique_ptr<juce::Drawable> makeDrawable (const char* data, int size)
{
    // Parses the embedded image data into a drawable that the dialog owns.
    return juce::Drawable::createFromImageData (data, (size_t) size);
}
} // namespace

SavePresetDialog::SavePresetDialog (const juce::String& title, const juce::String& message,
                                    juce::Component* editorToCentreOn)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, editorToCentreOn)
{
    loadFonts();
    longButtonBlack = makeDrawable (BinaryData::long_button_black_svg, BinaryData::long_button_black_svgSize);
    longButtonWhite = makeDrawable (BinaryData::long_button_white_svg, BinaryData::long_button_white_svgSize);
}

SavePresetDialog::~SavePresetDialog()
{
    // Clears the window's look-and-feel before the members are destroyed, so the base class never
    // reaches one that is already gone.
    setLookAndFeel (nullptr);
}

void SavePresetDialog::loadFonts()
{
    buttonFont = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansLight, buttonFontHeight);
}

void SavePresetDialog::createComponents()
{
    const juce::Component::SafePointer<SavePresetDialog> self (this);

    spacer = std::make_unique<JuceDialogCustomLookAndFeelWhiteSpacerComponent>();
    spacer->setSize (JuceDialogCustomLookAndFeelWhiteSpacerComponent::size,
                     JuceDialogCustomLookAndFeelWhiteSpacerComponent::size);
    addCustomComponent (spacer.get());

    // The field starts from the current name, empty at first, at a placeholder position that
    // resized replaces.
    presetNameInput = std::make_unique<DialogTextInput> (
        presetName, inputWidth, inputHeight, 0.0f, 0.0f,
        [self] (juce::String typedName)
        {
            if (self != nullptr)
                self->presetName = typedName;
        },
        "Preset Name");
    addCustomComponent (presetNameInput.get());

    createButtons();
}

void SavePresetDialog::createButtons()
{
    const juce::Component::SafePointer<SavePresetDialog> self (this);

    // The lambda captures this for buttonFont; with rendersViaImage off, the buttons draw through
    // paintDirectly.
    const auto makeButton = [this] (const juce::String& buttonText, const juce::Drawable& image,
                                    juce::Colour textColour, std::function<void()> onClick)
    {
        auto button = std::make_unique<SvgButton> (juce::String(), buttonText, image, buttonFont, buttonFontHeight,
                                                   textColour, 0.0f, 0.0f, false, std::move (onClick), 0.0f);
        button->rendersViaImage = false;
        return button;
    };

    // Cancel has a white picture with black text; Save is the inverse.
    cancelButton = makeButton (cancelText, *longButtonWhite, juce::Colour (0xff000000),
                               [self]
                               {
                                   if (self != nullptr && self->onCancel)
                                       self->onCancel();
                               });

    saveButton = makeButton (saveText, *longButtonBlack, juce::Colour (0xffffffff),
                             [self]
                             {
                                 if (self != nullptr && self->onSave)
                                     self->onSave (self->presetName);
                             });

    addCustomComponent (cancelButton.get());
    addCustomComponent (saveButton.get());
}

void SavePresetDialog::placeButtons()
{
    const auto cancelImage = longButtonWhite->getDrawableBounds();
    const auto saveImage = longButtonBlack->getDrawableBounds();
    const auto cw = (int) cancelImage.getWidth();
    const auto ch = (int) cancelImage.getHeight();
    const auto sw = (int) saveImage.getWidth();
    const auto sh = (int) saveImage.getHeight();

    // The two buttons and the gap are centred as one row. For example, a width of 500 with two
    // 200-pixel pictures gives x = (500 - 410) / 2 = 45, and Save starts at 255.
    const auto x = (int) (((float) getWidth() - (float) (cw + buttonGap + sw)) * 0.5f);
    // The row's top comes from Cancel's height; Save shares that top even if its own picture is
    // taller or shorter.
    const auto y = (int) ((float) getHeight() - (float) ch - (float) buttonBottomMargin);

    cancelButton->setBounds (x, y, cw, ch);
    saveButton->setBounds (x + cw + buttonGap, y, sw, sh);
}

void SavePresetDialog::resized()
{
    // Any width the window computes for itself is overridden by the fixed width.
    setSize (dialogWidth, getHeight());

    // The window can be laid out before createComponents has run, so the buttons may not exist
    // yet.
    if (cancelButton != nullptr && saveButton != nullptr)
        placeButtons();

    if (presetNameInput != nullptr)
        presetNameInput->setTopLeftPosition (inputX, (int) ((float) getHeight() - (float) inputBottomOffset));
}

void SavePresetDialog::visibilityChanged()
{
    // Laying out again when the window becomes visible puts the buttons and the field at these
    // positions when it first shows.
    if (isVisible())
        resized();
}

float SavePresetDialog::getDesktopScaleFactor() const
{
    // For example, a dialog scale of 1.5 and a global factor of 2 draw the window at 3.
    return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}
