#include "ComponentTestTools.h"
#include "EditorFixture.h"
#include "PaintCheck.h"

#include "ads/AdComponent.h"
#include "editor/CopyrightDialog.h"
#include "editor/CurveComponent.h"
#include "editor/Infobar.h"
#include "editor/SavePresetDialog.h"
#include "editor/SettingsMenu.h"
#include "editor/SvgButton.h"
#include "editor/TopSection.h"

// What each section draws, one table per section: the state it is drawn in, and the areas of its
// picture with the colours they must have. Positions and colours are the design's.

namespace
{
const juce::Colour transparent (0x00000000);
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

template <typename WindowType>
WindowType* findWindowOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<WindowType*> (desktop.getComponent (i)))
            return window;

    return nullptr;
}

// Insets a button's bounds to the part where only its caption can differ from its own fill.
juce::Rectangle<int> captionArea (juce::Component& button)
{
    return button.getBounds().reduced (4);
}

using SectionPaintingTest = EditorFixture;
} // namespace

TEST_F (SectionPaintingTest, TopBar)
{
    openEditor();
    TopSection top (*editor);
    top.setBounds (0, 0, PluginProcessorEditor::baseWidth, PluginProcessorEditor::topSectionHeight);

    // A short name, centred in the strip between the arrows at (371, 15.5).
    processor->preset.presetName = "IIIIII";
    processor->preset.isPresetDirty = false;
    tick();

    PaintChecks::expectPainted (
        snapshotOf (top),
        {
            PaintCheck::text ("preset name, white in the middle", {346, 4, 51, 23}, white, transparent, {282, 0, 179, 31}),
            PaintCheck::fill ("logo's gold centre at (26, 15.5)", {25, 15, 2, 1}, juce::Colour (0xffc8a24a)),
            PaintCheck::fill ("logo's white disc", {22, 15, 2, 1}, white),
            PaintCheck::fill ("nothing left of the logo", {0, 0, 20, 31}, transparent),
        },
        "top-bar");
}

TEST_F (SectionPaintingTest, InformationBar)
{
    openEditor();
    Infobar bar (*editor);
    bar.setBounds (0, 0, PluginProcessorEditor::baseWidth, 28);
    editor->setInfoText ("IIIIII");
    tick();

    const juce::Colour barColour (0xff1f1f1f);

    // The hint is centred in the 550-pixel box around the bar's middle, (371, 14); the bar shows
    // nothing else between its two buttons.
    PaintChecks::expectPainted (
        snapshotOf (bar),
        {
            PaintCheck::text ("hint in the middle", {346, 4, 51, 21}, juce::Colour (0xffe6e6e8), barColour, {51, 0, 614, 28}),
        },
        "information-bar");
}

TEST_F (SectionPaintingTest, CurveEditor)
{
    openEditor();

    // A level line half-way down a 1000 x 401 area, at y 200.5, so the 3-pixel stroke covers rows
    // 199 to 201 exactly. The second control point sits under the end point at (900, 200.5).
    const Model::Curve level{0.0f, 50.0f, 30.0f, 50.0f, 90.0f, 50.0f, 90.0f, 50.0f};
    processor->curveExchange.writerCopy = level;
    processor->curveExchange.write (processor->curveExchange.writerCopy);

    CurveComponent curve (*editor);
    curve.setSize (1000, 401);

    const juce::Colour green (0xff60cc81);

    PaintChecks::expectPainted (
        snapshotOf (curve),
        {
            PaintCheck::fill ("curve, green", {150, 199, 1, 3}, green),
            PaintCheck::fill ("curve, green further on", {450, 199, 1, 3}, green),
            PaintCheck::fill ("nothing above the 3-pixel curve", {150, 198, 1, 1}, transparent),
            PaintCheck::fill ("nothing below the 3-pixel curve", {150, 202, 1, 1}, transparent),
            PaintCheck::fill ("a control point, filled white", {298, 198, 4, 4}, white),
            PaintCheck::fill ("the end point, white over the control point beneath it", {895, 195, 10, 10}, white),
        },
        "curve-editor");
}

TEST_F (SectionPaintingTest, AdvertisementPanel)
{
    AdComponent panel;
    panel.setBounds (0, 0, 742, 446);
    panel.adManager->adCopy = "IIIIII";
    panel.adManager->onAdReady();

    // The text line's box is 23 high at y 130, centred across the panel; above and below it lies
    // the card's plain middle, clear of the badge and the logo lettering.
    const juce::Colour card (0xfffffefd);

    PaintChecks::expectPainted (
        snapshotOf (panel),
        {
            PaintCheck::text ("text line at y 130, centred", {336, 130, 71, 23}, black, card, {230, 92, 282, 80}),
        },
        "advertisement-panel");
}

namespace
{
class DialogPaintingTest : public EditorFixture
{
protected:
    // The dialog as the dialog host opens it, in a window of its own.
    template <typename DialogType>
    DialogType& openDialog (std::atomic<bool>& request)
    {
        openEditor();
        request = true;
        tick();
        auto* dialog = findWindowOnDesktop<DialogType>();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    // The title starts 30 pixels down, centred across the window; nothing is drawn above it.
    static PaintCheck title (const juce::Component& dialog)
    {
        return PaintCheck::text ("title, 30 down and centred", {dialog.getWidth() / 2 - 130, 30, 260, 24}, black, white,
                                 {10, 2, dialog.getWidth() - 20, 52});
    }
};
} // namespace

TEST_F (DialogPaintingTest, SavePresetDialog)
{
    auto& dialog = openDialog<SavePresetDialog> (processor->savePresetDialogRequested);
    auto& field = *dialog.getPresetNameInput();

    PaintChecks::expectPainted (
        snapshotOf (dialog),
        {
            title (dialog),
            PaintCheck::text ("\"Cancel\", black on its white button", captionArea (*dialog.getCancelButton()), black, white),
            PaintCheck::text ("\"Save\", white on its black button", captionArea (*dialog.getSaveButton()), white, black),
            PaintCheck::text ("the field's caption above its box", field.getBounds().withHeight (15), black, white),
            PaintCheck::fill ("the field's empty box", field.getBounds().withTrimmedTop (16).reduced (2), white),
        },
        "save-preset-dialog");

    processor->savePresetDialogRequested = false;
    tick();
}

TEST_F (DialogPaintingTest, LicenceAgreementViewer)
{
    auto& dialog = openDialog<CopyrightDialog> (processor->copyrightDialogRequested);

    PaintChecks::expectPainted (
        snapshotOf (dialog),
        {
            title (dialog),
            PaintCheck::text ("\"Ok\", white on its black button", captionArea (*dialog.getOkButton()), white, black),
        },
        "licence-agreement-viewer");

    processor->copyrightDialogRequested = false;
    tick();
}

TEST_F (SectionPaintingTest, SettingsMenu)
{
    openEditor();

    if (!showOnDesktop())
        return;

    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> windowsBefore;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windowsBefore.add (desktop.getComponent (i));

    const auto findMenuWindow = [&desktop, &windowsBefore]() -> juce::Component*
    {
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (!windowsBefore.contains (desktop.getComponent (i)))
                return desktop.getComponent (i);

        return nullptr;
    };

    SettingsMenu menu (*editor);
    menu.openPopup (editor);
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&findMenuWindow]
                                                   { return findMenuWindow() != nullptr; }));
    auto* menuWindow = findMenuWindow();
    const auto picture = snapshotOf (*menuWindow);
    juce::PopupMenu::dismissAllActiveMenus();
    TestHelpers::runMessageLoopFor (50);

    const juce::Colour menuColour (0xff292a2d);

    PaintChecks::expectPainted (
        picture,
        {
            PaintCheck::fill ("background inside the border, left of the separators", {1, 1, 4, picture.getHeight() - 2}, menuColour),
            PaintCheck::text ("first item's text, white", {10, 1, picture.getWidth() - 20, 22}, white, menuColour),
        },
        "settings-menu");
}
