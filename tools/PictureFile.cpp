/*
 * Writes images as PNG files and reads picture files back, turning each failure into a HostFailure
 * that names the path.
 */
#include "PictureFile.h"

#include "HostErrors.h"

void PictureFile::writePng (const juce::File& file, const juce::Image& picture)
{
    const auto path = file.getFullPathName().toStdString();

    // Checked first so a missing folder, or a path that is a folder, gets its own message instead
    // of a general write failure.
    if (!file.getParentDirectory().isDirectory())
        throw HostFailure ("cannot write " + path + ": its folder does not exist");

    if (file.isDirectory())
        throw HostFailure ("cannot write " + path + ": it is a folder");

    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;

    // The picture is encoded into memory before the file is touched, so a failed encoding leaves
    // any existing file as it was.
    if (!png.writeImageToStream (picture, encoded))
        throw HostFailure ("cannot encode " + path + " as PNG");

    if (!file.replaceWithData (encoded.getData(), encoded.getDataSize()))
        throw HostFailure ("cannot write " + path);
}

juce::Image PictureFile::read (const juce::File& file)
{
    if (!file.existsAsFile())
        throw HostFailure ("cannot read " + file.getFullPathName().toStdString() + ": no such file");

    // Returns an invalid image instead of throwing when the format is unknown or the data cannot
    // be decoded.
    const auto picture = juce::ImageFileFormat::loadFrom (file);

    if (!picture.isValid())
        throw HostFailure (file.getFullPathName().toStdString() + " is not a picture that can be read");

    return picture;
}

juce::String PictureFile::describeSize (const juce::Image& picture)
{
    return juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight());
}
