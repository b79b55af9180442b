/*
 * Paints black with two embedded SVG drawables over it and keeps the result as a cached image; a
 * timer polls the processor's state-change counter every pollIntervalMs and repaints only when
 * that counter has moved.
 */
#include "BackgroundSection.h"

#include "../processor/PluginProcessor.h"
#include "BinaryData.h"
#include "PluginProcessorEditor.h"

BackgroundSection::BackgroundSection (PluginProcessorEditor& e)
    : editor (e)
{
    setName ("BackgroundSection");
    setOpaque (false);

    backgroundDrawable = juce::Drawable::createFromImageData (BinaryData::plugin_background_svg, BinaryData::plugin_background_svgSize);
    watermarkDrawable = juce::Drawable::createFromImageData (BinaryData::large_platterfall_svg, BinaryData::large_platterfall_svgSize);

    repaint();
    // From here the drawing is cached, so the pictures are drawn again only after a repaint().
    setBufferedToImage (true);
    startTimer (pollIntervalMs);
}

BackgroundSection::~BackgroundSection()
{
    stopTimer();
    watermarkDrawable.reset();
    backgroundDrawable.reset();
}

void BackgroundSection::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (0, 0, w, h);

    // The picture sits on the bottom edge; what it leaves above stays black.
    if (backgroundDrawable != nullptr)
        backgroundDrawable->draw (g, 1.0f, juce::AffineTransform::translation (0.0f, (float) (h - backgroundDrawable->getHeight())));

    // Integer division centres the emblem; an odd leftover loses half a pixel.
    if (watermarkDrawable != nullptr)
        watermarkDrawable->draw (g, 1.0f, juce::AffineTransform::translation ((float) ((w - watermarkDrawable->getWidth()) / 2), (float) ((h - watermarkDrawable->getHeight()) / 2)));
}

void BackgroundSection::timerCallback()
{
    const auto counter = editor.processor.stateChangeCounter.load();

    // Most ticks find the counter unchanged and cause no painting at all.
    if (counter != lastStateChangeCounter)
    {
        lastStateChangeCounter = counter;
        repaint();
    }
}
