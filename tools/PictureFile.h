#pragma once

#include <juce_graphics/juce_graphics.h>

// The PNG files the host writes (editor screenshots, spectrograms), and reading one back to check
// what was written. Main thread.
namespace PictureFile
{
// Throws HostFailure when the file cannot be written.
void writePng (const juce::File& file, const juce::Image& picture);

// Throws HostFailure when the file is missing or not a picture the framework can read.
juce::Image read (const juce::File& file);

// "742 x 446"
juce::String describeSize (const juce::Image& picture);
} // namespace PictureFile
