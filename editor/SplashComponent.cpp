/*
 * Fills the component with white, then draws the splash picture, when one is set, shifted by the
 * picture offsets.
 */
#include "SplashComponent.h"

SplashComponent::SplashComponent()
{
    setName ("SplashComponent");
}

SplashComponent::~SplashComponent() = default;

void SplashComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));

    if (splashDrawable != nullptr)
        splashDrawable->draw (g, 1.0f, juce::AffineTransform::translation (pictureOffsetX, pictureOffsetY));
}
