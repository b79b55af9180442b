/*
 * Draws the top bar: the logo, the preset name between two arrow buttons, and a start button that
 * swaps places with a cancel button. A timer polls the processor's running parameter, state change
 * counter, preset dirty flag and preset name, caches each one and repaints only when one of them
 * differs; paint draws from those caches, not from the processor. Start and cancel write the
 * platterfall parameter directly, and the arrows call the editor's preset steps. The layout is
 * computed from the width and the buttons' own sizes, so the buttons must exist before the layout
 * is applied.
 */
#include "TopSection.h"

#include "../processor/PluginProcessor.h"
#include "EmbeddedFonts.h"
#include "PluginProcessorEditor.h"

#include <BinaryData.h>

namespace
{
constexpr float buttonPadding = 3.0f;
constexpr float buttonFontHeight = 14.0f;
constexpr float presetNameFontHeight = 13.0f;
// The gap between the bar's centre and the inner edge of each arrow button.
constexpr int arrowDistanceFromCentre = 90;
constexpr int nameStripGap = 15;
constexpr int startButtonRightMargin = 20;
constexpr int startButtonTop = 4;
constexpr float logoLeft = 21.0f;
constexpr float logoCentreY = 15.5f;

// Returns null when the data is not a recognised image; only the logo is checked for that, in
// paint.
std::unique_ptr<juce::Drawable> makeDrawable (const void* data, int size)
{
    return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
}
} // namespace

TopSection::TopSection (PluginProcessorEditor& owner)
    : editor (owner)
    , font (juce::FontOptions (buttonFontHeight))
{
    setOpaque (false);

    pluginLogo = makeDrawable (BinaryData::plugin_logo_svg, BinaryData::plugin_logo_svgSize);
    platterfallImage = makeDrawable (BinaryData::platterfall_button_svg, BinaryData::platterfall_button_svgSize);
    cancelImage = makeDrawable (BinaryData::cancel_button_svg, BinaryData::cancel_button_svgSize);
    arrowLeftImage = makeDrawable (BinaryData::small_white_arrow_left_svg, BinaryData::small_white_arrow_left_svgSize);
    arrowRightImage = makeDrawable (BinaryData::small_white_arrow_right_svg, BinaryData::small_white_arrow_right_svgSize);

    loadFonts();
    createPlatterfallAndCancelButtons();
    createPresetSelectorButtons();
    setInterceptsMouseClicks (true, true);
    // Positions the buttons for the current width; when the owner later sets the bounds, resized
    // runs again.
    resized();
    // Shows start or cancel from the cached isRunning before the first timer tick.
    showRunningState();
    repaint();
    startTimer (timerIntervalMs);
}

TopSection::~TopSection()
{
    stopTimer();
}

void TopSection::loadFonts()
{
    font = EmbeddedFonts::font (EmbeddedFonts::Face::sofiaSansRegular, buttonFontHeight);
}

std::unique_ptr<SvgButton> TopSection::makeButton (const juce::String& name, const juce::Drawable& image, std::function<void()> onClick, const juce::String& hint)
{
    auto button = std::make_unique<SvgButton> (name, juce::String(), image, font, buttonFontHeight, juce::Colour (0xff000000), 0.0f, 0.0f, false, std::move (onClick), buttonPadding);

    // A button holding the keyboard would press itself on Return, loading another preset over the
    // user's edits or stopping a platterfall; a click leaves the focus with the main screen.
    button->setWantsKeyboardFocus (false);

    // The hover callbacks can run after this bar has been deleted; the SafePointer then reads null
    // and the editor's info text is left alone.
    juce::Component::SafePointer<TopSection> safeThis (this);
    button->setOnMouseEnter ([safeThis, hint]
                             {
        if (safeThis != nullptr)
            safeThis->editor.setInfoText (hint); });
    button->setOnMouseExit ([safeThis]
                            {
        if (safeThis != nullptr)
            safeThis->editor.clearInfoText(); });
    return button;
}

void TopSection::createPlatterfallAndCancelButtons()
{
    juce::Component::SafePointer<TopSection> safeThis (this);

    platterfallButton = makeButton (
        "PlatterfallButton",
        *platterfallImage,
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->setPlatterfall (1.0f);
        },
        "Click to manually start a platterfall (you can also use the param).");
    cancelButton = makeButton (
        "CancelButton",
        *cancelImage,
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->setPlatterfall (0.0f);
        },
        "Click to cancel the platterfall in progress.");

    // Both buttons start hidden; showRunningState makes exactly one of them visible.
    addChildComponent (*platterfallButton);
    addChildComponent (*cancelButton);
}

void TopSection::createPresetSelectorButtons()
{
    const juce::Component::SafePointer<TopSection> safeThis (this);
    // Turns an editor member function into a click handler. The check is repeated after the step,
    // so the repaint is skipped if the step led to this bar being deleted.
    const auto stepper = [safeThis] (void (PluginProcessorEditor::*step)())
    {
        return [safeThis, step]
        {
            if (safeThis == nullptr)
                return;

            (safeThis->editor.*step)();

            if (safeThis != nullptr)
                safeThis->repaint();
        };
    };

    presetLeftButton = makeButton ("PresetLeftButton", *arrowLeftImage, stepper (&PluginProcessorEditor::previousPreset), "Click to load the previous preset.");
    presetRightButton = makeButton ("PresetRightButton", *arrowRightImage, stepper (&PluginProcessorEditor::nextPreset), "Click to load the next preset.");

    addAndMakeVisible (*presetLeftButton);
    addAndMakeVisible (*presetRightButton);
}

// The two halves of the framework's setValueNotifyingHost: the audio thread sees the new value at
// its next block, and the host hears of it through the listeners. A click is a single switch, not a
// drag, so no change gesture wraps it.
void TopSection::setPlatterfall (float value)
{
    // When the parameter is missing nothing is written, but the bar is still repainted.
    if (auto* parameter = static_cast<juce::AudioProcessorParameter*> (editor.processor.isPlatterFallingParameter))
    {
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    }

    // The start and cancel buttons swap only when the timer sees the new parameter value, because
    // they follow the cached isRunning.
    repaint();
}

bool TopSection::readIsRunning() const
{
    return editor.processor.isPlatterFallingParameter->get();
}

// Example at width 600 with 20-pixel arrows: leftX = 300 - 90 - 20 = 190, rightX = 390, stripX =
// 190 + 20 + 15 = 225, and the name strip is 390 - 225 - 15 = 150 pixels wide. The start button's
// right edge sits 21 pixels from the bar's right edge.
TopSection::Layout TopSection::computeLayout (int width, juce::Rectangle<int> arrowSize, juce::Rectangle<int> startSize)
{
    const auto w = static_cast<float> (width);
    const auto arrowWidth = arrowSize.getWidth();
    const auto arrowHeight = arrowSize.getHeight();
    // Centres the arrows vertically in the bar's height; the cast drops any half pixel.
    const auto arrowY = static_cast<int> ((static_cast<float> (PluginProcessorEditor::topSectionHeight) - static_cast<float> (arrowHeight)) * 0.5f);
    const auto leftX = static_cast<int> (w * 0.5f - static_cast<float> (arrowDistanceFromCentre) - static_cast<float> (arrowWidth));
    const auto rightX = static_cast<int> (w * 0.5f + static_cast<float> (arrowDistanceFromCentre));
    const auto stripX = leftX + arrowWidth + nameStripGap;

    Layout layout;
    layout.leftArrow = {leftX, arrowY, arrowWidth, arrowHeight};
    layout.rightArrow = {rightX, arrowY, arrowWidth, arrowHeight};
    layout.nameStrip = {stripX, 0, rightX - stripX - nameStripGap, PluginProcessorEditor::topSectionHeight};
    layout.startButton = {width - startButtonRightMargin - startSize.getWidth() - 1, startButtonTop, startSize.getWidth(), startSize.getHeight()};
    return layout;
}

TopSection::Layout TopSection::currentLayout() const
{
    // The buttons' current sizes feed the layout, so a resize moves each button but keeps its
    // size.
    return computeLayout (getWidth(), presetLeftButton->getLocalBounds(), platterfallButton->getLocalBounds());
}

void TopSection::resized()
{
    // resized can run before the constructor has made the buttons; it then does nothing.
    if (presetLeftButton == nullptr || presetRightButton == nullptr || platterfallButton == nullptr || cancelButton == nullptr)
        return;

    const auto layout = currentLayout();
    presetLeftButton->setBounds (layout.leftArrow);
    // The right arrow and the cancel button keep their own sizes and take only the computed
    // position; cancel shares the start button's top-left corner.
    presetRightButton->setBounds (layout.rightArrow.withWidth (presetRightButton->getWidth()));
    cancelButton->setBounds (layout.startButton.withSize (cancelButton->getWidth(), cancelButton->getHeight()));
    platterfallButton->setBounds (layout.startButton);
}

juce::String TopSection::presetNameText (const juce::String& name, bool isDirty)
{
    // A star marks unsaved edits, so "Init" with changes shows as "Init*".
    return isDirty ? name + "*" : name;
}

void TopSection::drawPresetName (juce::Graphics& g)
{
    if (presetLeftButton == nullptr || presetRightButton == nullptr)
        return;

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (font.withHeight (presetNameFontHeight));
    // Drawn in the gap between the arrows and centred there; a name that is too long is cut with
    // an ellipsis.
    g.drawText (presetNameText (lastPresetName, lastPresetDirty), currentLayout().nameStrip.toFloat(), juce::Justification::centred, true);
}

void TopSection::paint (juce::Graphics& g)
{
    drawPresetName (g);

    if (pluginLogo != nullptr)
        pluginLogo->draw (g, 1.0f, juce::AffineTransform::translation (logoLeft, logoCentreY - pluginLogo->getDrawableBounds().getHeight() / 2.0f));

    // Each repaint also brings the buttons' visibility in line with the cached running state.
    showRunningState();
}

// Only one of the two buttons ever shows. The swap follows the polled state, so a start by host
// automation looks the same as a click.
void TopSection::showRunningState()
{
    if (platterfallButton == nullptr || cancelButton == nullptr)
        return;

    cancelButton->setVisible (isRunning);
    platterfallButton->setVisible (!isRunning);
}

void TopSection::timerCallback()
{
    bool changed = false;

    // Each check updates its own cache, so one tick that sees several changes repaints only once.
    if (const auto running = readIsRunning(); running != isRunning)
    {
        isRunning = running;
        changed = true;
    }

    // Nothing is drawn from the counter; a change only forces a repaint.
    if (const auto counter = editor.processor.stateChangeCounter.load(); counter != lastStateChangeCounter)
    {
        lastStateChangeCounter = counter;
        changed = true;
    }

    if (const auto dirty = editor.processor.preset.isPresetDirty.load(); dirty != lastPresetDirty)
    {
        lastPresetDirty = dirty;
        changed = true;
    }

    // The name is compared by value and copied into the cache, which paint reads.
    if (const auto& name = editor.processor.preset.presetName; name != lastPresetName)
    {
        lastPresetName = name;
        changed = true;
    }

    if (changed)
    {
        showRunningState();
        repaint();
    }
}
