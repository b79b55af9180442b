/*
 * Builds the four child components in the design space, each hidden at first, and starts a 16 ms
 * timer. The timer copies the scale and the processor's start-up and advertisement flags into
 * cached fields. A tick that finds any of them changed repaints and calls resized, which applies
 * the scale as one transform and picks what is visible. The splash shows during start-up or an
 * advertisement, the advertisement panel sits above it, and the main screen and bar show only when
 * neither flag is set.
 */
#include "PluginInterface.h"

#include "Infobar.h"
#include "PluginProcessorEditor.h"
#include "RealtimeScreen.h"
#include "SplashComponent.h"

#include "../ads/AdComponent.h"
#include "../processor/PluginProcessor.h"

#include <BinaryData.h>

PluginInterface::PluginInterface (PluginProcessorEditor& owner)
    : editor (owner)
{
    const juce::Component::SafePointer<PluginInterface> safeThis{this};

    // Added bottom first; the layout then brings the overlays forward.
    createInfobar();
    createAdComponent (safeThis);
    createSplashComponent();
    createRealtimeScreen();

    // resized dereferences every child, so it must do nothing until all four exist; this flag
    // marks that point.
    isConstructed = true;
    repaint();
    resized();
    startTimer (timerIntervalMs);
}

PluginInterface::~PluginInterface()
{
    // The timer stops first so no tick lays out children that are being destroyed.
    stopTimer();
    splashComponent.reset();
    infobar.reset();
    adComponent.reset();
    realtimeScreen.reset();
}

void PluginInterface::createInfobar()
{
    infobar = std::make_unique<Infobar> (editor);
    infobar->setBounds (0, PluginProcessorEditor::mainScreenHeight, PluginProcessorEditor::baseWidth, PluginProcessorEditor::infobarHeight);
    addChildComponent (*infobar);
}

void PluginInterface::createAdComponent (const juce::Component::SafePointer<PluginInterface>& safeThis)
{
    adComponent = std::make_unique<AdComponent>();

    // The panel may report after this window is gone; only the flag in the processor outlives it,
    // and the next tick applies it.
    const auto setAdShowing = [safeThis] (bool showing)
    {
        if (auto* self = safeThis.getComponent())
        {
            self->editor.processor.isAdShowing = showing;
            self->resized();
        }
    };

    adComponent->onAdClosed = [setAdShowing]
    { setAdShowing (false); };
    adComponent->onAdShown = [setAdShowing]
    { setAdShowing (true); };
    adComponent->setBounds (0, 0, PluginProcessorEditor::baseWidth, PluginProcessorEditor::baseHeight);
    addChildComponent (*adComponent);

    // The one advertisement request of this window; the client decides whether it is sent.
    adComponent->adManager->fetchAdvertisement();
}

void PluginInterface::createSplashComponent()
{
    splashComponent = std::make_unique<SplashComponent>();
    splashComponent->splashDrawable = juce::Drawable::createFromImageData (BinaryData::splash_brenvik_bg_svg,
                                                                           BinaryData::splash_brenvik_bg_svgSize);
    splashComponent->setBounds (0, 0, PluginProcessorEditor::baseWidth, PluginProcessorEditor::baseHeight);
    addChildComponent (*splashComponent);
}

void PluginInterface::createRealtimeScreen()
{
    realtimeScreen = std::make_unique<RealtimeScreen> (editor);
    realtimeScreen->setBounds (0, 0, PluginProcessorEditor::baseWidth, PluginProcessorEditor::mainScreenHeight);
    addChildComponent (*realtimeScreen);
}

void PluginInterface::timerCallback()
{
    auto changed = false;

    // Updates a cached copy and sets changed when it differs from the current value, so the three
    // checks lead to at most one relayout.
    const auto refresh = [&changed] (auto& cached, auto current)
    {
        if (cached != current)
        {
            cached = current;
            changed = true;
        }
    };

    refresh (cachedScale, editor.scalingManager.scale);
    refresh (cachedIsStartingUp, editor.processor.isStartingUp.load());
    refresh (cachedIsAdShowing, editor.processor.isAdShowing.load());

    if (changed && isConstructed)
    {
        repaint();
        resized();
    }
}

void PluginInterface::resized()
{
    if (!isConstructed)
        return;

    setTransform (juce::AffineTransform::scale (cachedScale));

    const auto overlay = cachedIsStartingUp || cachedIsAdShowing;

    realtimeScreen->setVisible (!overlay);

    splashComponent->setVisible (overlay);
    splashComponent->toFront (false);

    adComponent->setVisible (cachedIsAdShowing);

    // toFront moved the splash above every sibling, including the advertisement panel; this puts
    // it back below the panel so the panel is drawn over it.
    if (cachedIsAdShowing)
        splashComponent->toBehind (adComponent.get());

    infobar->setVisible (!overlay);
}
