#include "Sonogram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A sine of the given level on every channel for the first half, silence for the second.
AudioClip toneThenSilence (double sampleRate, double hz, float levelDb, int channels)
{
    AudioClip clip;
    clip.sampleRate = sampleRate;
    const auto half = static_cast<int> (sampleRate);
    clip.samples.setSize (channels, 2 * half);
    clip.samples.clear();

    const auto gain = juce::Decibels::decibelsToGain (levelDb);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < half; ++i)
            clip.samples.setSample (channel, i, gain * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate)));

    return clip;
}

int loudestRow (const Sonogram& spectrogram, int column)
{
    int loudest = 0;

    for (int row = 1; row < spectrogram.getNumRows(); ++row)
        if (spectrogram.getLevel (column, row) > spectrogram.getLevel (column, loudest))
            loudest = row;

    return loudest;
}

double semitonesBetween (double a, double b)
{
    return std::abs (12.0 * std::log2 (a / b));
}

struct ToneCase
{
    double sampleRate;
    double hz;
    float levelDb;
    int channels;
};
} // namespace

class SonogramTone : public testing::TestWithParam<ToneCase>
{
};

// Catches a frequency scale upside down or off, a time scale reversed, a level scale that does
// not put a full-scale sine at 0 dB, and silence that is not drawn as silence.
TEST_P (SonogramTone, ShowsTheToneAtItsPitchAndLevelThenSilence)
{
    const auto [sampleRate, hz, levelDb, channels] = GetParam();
    const Sonogram spectrogram (toneThenSilence (sampleRate, hz, levelDb, channels), 40, 240);

    const int toneColumn = 10, silentColumn = 30;
    ASSERT_LT (spectrogram.getColumnSeconds (toneColumn), 0.9);
    ASSERT_GT (spectrogram.getColumnSeconds (silentColumn), 1.1);

    const auto row = loudestRow (spectrogram, toneColumn);
    EXPECT_LT (semitonesBetween (spectrogram.getRowFrequency (row), hz), 0.5);
    EXPECT_NEAR (spectrogram.getLevel (toneColumn, row), levelDb, 2.0f);
    EXPECT_GT (spectrogram.getRowFrequency (0), spectrogram.getRowFrequency (spectrogram.getNumRows() - 1));

    for (int r = 0; r < spectrogram.getNumRows(); ++r)
        EXPECT_EQ (spectrogram.getLevel (silentColumn, r), Sonogram::floorDb) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P (Cases, SonogramTone,
                          testing::Values (ToneCase{44100.0, 440.0, -6.0f, 2},
                                           ToneCase{48000.0, 3000.0, 0.0f, 1},
                                           ToneCase{96000.0, 100.0, -30.0f, 2},
                                           ToneCase{22050.0, 9000.0, -12.0f, 1}));

// A clip shorter than one transform is read as if silence surrounded it; the picture still has
// exactly the size asked for.
TEST (Sonogram, ClipsShorterThanOneTransformGiveAWholePicture)
{
    for (const auto length : {1, 100, 5000})
    {
        AudioClip clip;
        clip.samples.setSize (2, length);
        clip.samples.clear();
        clip.samples.setSample (0, length / 2, 1.0f);

        const Sonogram spectrogram (clip, 50, 20);

        for (int column = 0; column < 50; ++column)
            for (int row = 0; row < 20; ++row)
                EXPECT_TRUE (std::isfinite (spectrogram.getLevel (column, row)));

        const auto picture = Sonogram::makePicture (clip, 320, 180);
        EXPECT_EQ (picture.getWidth(), 320);
        EXPECT_EQ (picture.getHeight(), 180);
    }
}
