#include "Sonogram.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
// About 90 ms per transform: fine enough in frequency to follow a bass line on the logarithmic
// scale, short enough in time to show single notes.
constexpr double transformSeconds = 0.09;

// Each windowed stretch is padded with silence to four times its length before the transform, so
// the bins lie closer than the window's resolution and a tone between two of them is drawn near
// its own pitch rather than at the nearer bin: a semitone and more apart at the bottom of the scale.
constexpr int paddingOrder = 2;

struct ColourStop
{
    float position;
    juce::uint32 argb;
};

// Dark for quiet, bright for loud, and every step between them a different hue, so a level can be
// read off the picture without the colour scale.
const ColourStop colourStops[] = {
    {0.00f, 0xff000004},
    {0.13f, 0xff1c1044},
    {0.25f, 0xff4f127b},
    {0.38f, 0xff812581},
    {0.50f, 0xffb5367a},
    {0.63f, 0xffe55064},
    {0.75f, 0xfffb8761},
    {0.88f, 0xfffec287},
    {1.00f, 0xfffcfdbf},
};

const double frequencyMarks[] = {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0};
const double timeSteps[] = {0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0};
constexpr int maxTimeMarks = 16;

const juce::Colour pictureBackground (0xff16161c);
const juce::Colour gridColour = juce::Colours::white.withAlpha (0.16f);
const juce::Colour textColour (0xffc8c8d0);
constexpr float fontHeight = 11.0f;
constexpr int marginLeft = 44, marginRight = 70, marginTop = 20, marginBottom = 24;
constexpr int colourBarWidth = 10, colourBarGap = 10;

int windowOrderFor (double sampleRate)
{
    return juce::jlimit (8, 16, juce::roundToInt (std::log2 (sampleRate * transformSeconds)));
}

juce::String frequencyLabel (double hz)
{
    return hz >= 1000.0 ? juce::String (juce::roundToInt (hz / 1000.0)) + "k" : juce::String (juce::roundToInt (hz));
}

double timeStepFor (double lengthSeconds)
{
    for (const auto step : timeSteps)
        if (lengthSeconds / step <= maxTimeMarks)
            return step;

    return timeSteps[std::size (timeSteps) - 1];
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    g.drawText (text, area, justification, false);
}
} // namespace

Sonogram::Sonogram (const AudioClip& clip, int numColumns, int numRows)
    : columns (std::max (1, numColumns))
    , rows (std::max (1, numRows))
    , sampleRate (clip.sampleRate)
    , lengthSeconds (clip.getLengthSeconds())
    , topHz (std::min (highestHz, clip.sampleRate / 2.0))
    , windowOrder (windowOrderFor (clip.sampleRate))
    , windowSize (1 << windowOrder)
    , fftSize (windowSize << paddingOrder)
    , window (static_cast<size_t> (windowSize))
    , levels (static_cast<size_t> (columns * rows), floorDb)
{
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), window.size(),
                                                              juce::dsp::WindowingFunction<float>::hann, false);

    // The frequency-only transform works in place on twice the transform's length.
    std::vector<float> frame (static_cast<size_t> (fftSize * 2));
    std::vector<double> power (static_cast<size_t> (fftSize / 2 + 1));

    juce::dsp::FFT fft (windowOrder + paddingOrder);

    for (int column = 0; column < columns; ++column)
        computeColumn (clip, fft, column, frame, power);
}

void Sonogram::computeColumn (const AudioClip& clip, juce::dsp::FFT& fft, int column, std::vector<float>& frame,
                              std::vector<double>& power)
{
    std::fill (power.begin(), power.end(), 0.0);

    const auto length = static_cast<juce::int64> (clip.getNumSamples());
    const auto centre = static_cast<juce::int64> ((column + 0.5) * static_cast<double> (length) / columns);
    const auto start = centre - windowSize / 2;

    for (int channel = 0; channel < clip.getNumChannels(); ++channel)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        const auto* samples = clip.samples.getReadPointer (channel);

        // Before the start and after the end of the clip the transform sees silence.
        for (int i = 0; i < windowSize; ++i)
        {
            const auto index = start + i;

            if (index >= 0 && index < length)
                frame[static_cast<size_t> (i)] = samples[index] * window[static_cast<size_t> (i)];
        }

        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += static_cast<double> (frame[bin]) * frame[bin] / clip.getNumChannels();
    }

    for (int row = 0; row < rows; ++row)
        levels[static_cast<size_t> (row * columns + column)] = levelOfBand (power, row);
}

// A band wider than a bin shows its loudest bin, so a narrow tone stays as bright at the top of
// the picture as at the bottom; a narrower band reads between the two nearest bins.
float Sonogram::levelOfBand (const std::vector<double>& power, int row) const
{
    const auto binHz = sampleRate / fftSize;
    const auto fromBottom = rows - 1 - row;
    const auto low = getBandEdge (fromBottom) / binHz;
    const auto high = getBandEdge (fromBottom + 1) / binHz;
    const auto lastBin = static_cast<double> (power.size() - 1);
    double bandPower = 0.0;

    if (std::floor (high) >= std::ceil (low))
    {
        for (auto bin = static_cast<size_t> (std::ceil (low)); bin <= static_cast<size_t> (std::min (std::floor (high), lastBin)); ++bin)
            bandPower = std::max (bandPower, power[bin]);
    }
    else
    {
        const auto centre = std::min (getRowFrequency (row) / binHz, lastBin);
        const auto below = static_cast<size_t> (std::floor (centre));
        const auto above = std::min (below + 1, power.size() - 1);
        const auto fraction = centre - std::floor (centre);
        bandPower = power[below] + (power[above] - power[below]) * fraction;
    }

    // A full-scale sine gives a magnitude of a quarter of the window's length through the Hann
    // window: that is 0 dB.
    const auto reference = (windowSize / 4.0) * (windowSize / 4.0);
    const auto levelDb = 10.0 * std::log10 (std::max (bandPower / reference, 1.0e-30));
    return std::max (floorDb, static_cast<float> (levelDb));
}

double Sonogram::getBandEdge (double rowsFromBottom) const
{
    return lowestHz * std::pow (topHz / lowestHz, rowsFromBottom / rows);
}

float Sonogram::getLevel (int column, int row) const
{
    jassert (juce::isPositiveAndBelow (column, columns) && juce::isPositiveAndBelow (row, rows));
    return levels[static_cast<size_t> (row * columns + column)];
}

double Sonogram::getRowFrequency (int row) const
{
    return getBandEdge (rows - 1 - row + 0.5);
}

double Sonogram::getColumnSeconds (int column) const
{
    return (column + 0.5) * lengthSeconds / columns;
}

juce::Colour Sonogram::colourForLevel (float levelDb)
{
    const auto position = juce::jlimit (0.0f, 1.0f, 1.0f - levelDb / floorDb);

    for (size_t i = 1; i < std::size (colourStops); ++i)
    {
        const auto& below = colourStops[i - 1];
        const auto& above = colourStops[i];

        if (position <= above.position)
            return juce::Colour (below.argb).interpolatedWith (juce::Colour (above.argb), (position - below.position) / (above.position - below.position));
    }

    return juce::Colour (colourStops[std::size (colourStops) - 1].argb);
}

juce::Image Sonogram::makePicture (const AudioClip& clip, int width, int height)
{
    const juce::Rectangle<int> plot (marginLeft, marginTop, width - marginLeft - marginRight, height - marginTop - marginBottom);
    jassert (!plot.isEmpty());

    const Sonogram spectrogram (clip, plot.getWidth(), plot.getHeight());

    juce::Image picture (juce::Image::RGB, width, height, true);
    juce::Graphics g (picture);
    g.fillAll (pictureBackground);

    {
        juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

        for (int row = 0; row < spectrogram.getNumRows(); ++row)
            for (int column = 0; column < spectrogram.getNumColumns(); ++column)
                pixels.setPixelColour (plot.getX() + column, plot.getY() + row, colourForLevel (spectrogram.getLevel (column, row)));
    }

    g.setFont (juce::FontOptions (fontHeight));

    const auto topHz = std::min (highestHz, clip.sampleRate / 2.0);

    for (const auto hz : frequencyMarks)
    {
        if (hz < lowestHz || hz > topHz)
            continue;

        const auto y = plot.getBottom() - juce::roundToInt (plot.getHeight() * std::log (hz / lowestHz) / std::log (topHz / lowestHz));
        g.setColour (gridColour);
        g.drawHorizontalLine (y, static_cast<float> (plot.getX()), static_cast<float> (plot.getRight()));
        g.setColour (textColour);
        drawLabel (g, frequencyLabel (hz), {0, y - 7, marginLeft - 6, 14}, juce::Justification::centredRight);
    }

    drawLabel (g, "Hz", {0, 0, marginLeft - 6, 12}, juce::Justification::centredRight);

    const auto length = clip.getLengthSeconds();
    const auto step = timeStepFor (length);

    for (int mark = 0; mark * step <= length; ++mark)
    {
        const auto seconds = mark * step;
        const auto x = plot.getX() + juce::roundToInt (plot.getWidth() * seconds / std::max (length, 1.0e-9));
        g.setColour (gridColour);
        g.drawVerticalLine (x, static_cast<float> (plot.getBottom()), static_cast<float> (plot.getBottom() + 4));
        g.setColour (textColour);
        drawLabel (g, juce::String (seconds) + " s", {x - 30, plot.getBottom() + 5, 60, 14}, juce::Justification::centredTop);
    }

    const juce::Rectangle<int> bar (plot.getRight() + colourBarGap, plot.getY(), colourBarWidth, plot.getHeight());

    for (int y = bar.getY(); y < bar.getBottom(); ++y)
    {
        const auto share = static_cast<float> (bar.getBottom() - 1 - y) / static_cast<float> (std::max (1, bar.getHeight() - 1));
        g.setColour (colourForLevel (floorDb * (1.0f - share)));
        g.drawHorizontalLine (y, static_cast<float> (bar.getX()), static_cast<float> (bar.getRight()));
    }

    g.setColour (textColour);

    for (const auto levelDb : {0.0f, floorDb / 2.0f, floorDb})
    {
        const auto y = bar.getY() + juce::roundToInt (static_cast<float> (bar.getHeight() - 1) * levelDb / floorDb);
        drawLabel (g, juce::String (juce::roundToInt (levelDb)) + " dB", {bar.getRight() + 4, y - 7, width - bar.getRight() - 4, 14},
                   juce::Justification::centredLeft);
    }

    return picture;
}
