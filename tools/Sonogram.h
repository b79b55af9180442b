#pragma once

#include "AudioClip.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace juce::dsp
{
class FFT;
}

// The levels of a clip over time and frequency, and a picture of them: time runs left to right,
// frequency bottom to top on a logarithmic scale (so a pitch that falls by equal intervals falls
// in a straight line), and the level is a colour from black through purple and orange to pale
// yellow. The levels come from Hann-windowed short-time transforms with the framework's FFT,
// in dB relative to a full-scale sine, the channels' powers averaged. Main thread.
class Sonogram
{
public:
    static constexpr float floorDb = -100.0f;
    static constexpr double lowestHz = 30.0;
    static constexpr double highestHz = 20000.0;

    // A grid of columns x rows levels; each column is one transform centred on its share of the
    // clip, each row one band of the logarithmic scale. Row 0 is the highest band.
    Sonogram (const AudioClip& clip, int columns, int rows);

    int getNumColumns() const noexcept { return columns; }
    int getNumRows() const noexcept { return rows; }

    // In dB relative to a full-scale sine, never below floorDb.
    float getLevel (int column, int row) const;

    // The band's centre, and the time at the centre of the column's transform.
    double getRowFrequency (int row) const;
    double getColumnSeconds (int column) const;

    static juce::Colour colourForLevel (float levelDb);

    // A picture of width x height: the levels in a plot framed by a frequency scale on the left,
    // a time scale below and the colour scale on the right.
    static juce::Image makePicture (const AudioClip& clip, int width, int height);

private:
    double getBandEdge (double rowsFromBottom) const;
    void computeColumn (const AudioClip& clip, juce::dsp::FFT& fft, int column, std::vector<float>& frame, std::vector<double>& power);
    float levelOfBand (const std::vector<double>& power, int row) const;

    const int columns, rows;
    const double sampleRate, lengthSeconds, topHz;
    const int windowOrder, windowSize, fftSize;
    std::vector<float> window;
    std::vector<float> levels; // row by row

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sonogram)
};
