/*
 * Holds audio in memory and moves it between WAV files, other sample rates and generated test
 * signals. readWav checks the file, the WAV reader, the channel count, the rate and the length
 * before copying every sample. writeWav hands its stream to the WAV writer. resampledTo
 * interpolates each channel from a zero-padded copy. generate fills every channel sample by sample
 * from the signal functions, using a per-channel seeded Random, then scales the result to the
 * requested peak. Every failure is reported by throwing HostFailure.
 */
#include "AudioClip.h"

#include "HostErrors.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct SignalName
{
    const char* name;
    AudioClip::Signal signal;
};

// parseSignal and getSignalNames both read this table, so a new entry here is accepted by name and
// listed at once.
const SignalName signalNames[] = {
    { "pattern", AudioClip::Signal::pattern },
    { "chirp", AudioClip::Signal::chirp },
    { "tone", AudioClip::Signal::tone },
    { "noise", AudioClip::Signal::noise },
};

// The right channel differs from the left in every signal, so a swapped or duplicated channel
// shows up in any comparison.
double toneSample (double t, int channel)
{
    return std::sin (twoPi * (channel == 0 ? 440.0 : 660.0) * t);
}

double chirpSample (double t, int channel)
{
    // The instantaneous frequency is low·exp(k·local), and the phase is its integral. At local 0
    // it is 80 Hz; at local 2 it is 80·exp(log 62.5), which is 5000 Hz. fmod restarts the sweep
    // every two seconds.
    constexpr double period = 2.0, low = 80.0, high = 5000.0;
    const auto local = std::fmod (t, period);
    const auto k = std::log (high / low) / period;
    const auto phase = twoPi * low * (std::exp (k * local) - 1.0) / k;
    return std::sin (channel == 0 ? phase : phase + juce::MathConstants<double>::halfPi);
}

double pluck (double timeSinceNote, double frequency)
{
    // Times before the note starts give silence.
    if (timeSinceNote < 0.0)
        return 0.0;

    // The attack rises linearly to full level within 1/400 s (2.5 ms), then decays with a 1/6 s
    // time constant. The second sine adds an octave partial at 0.3 of the level.
    const auto envelope = std::exp (-timeSinceNote * 6.0) * std::min (1.0, timeSinceNote * 400.0);
    return envelope * (std::sin (twoPi * frequency * timeSinceNote) + 0.3 * std::sin (twoPi * 2.0 * frequency * timeSinceNote));
}

// Eight-step phrase at 120 beats per minute over a two-note bass line and a kick on each beat.
double patternSample (double t, int channel, juce::Random& random)
{
    static const double melody[] = { 523.25, 659.25, 783.99, 659.25, 587.33, 698.46, 880.00, 698.46 };
    constexpr double step = 0.25;
    // Each step is 0.25 s, an eighth note at 120 bpm. For t = 1.3: stepIndex 5, inStep 0.05, note
    // 698.46 Hz. A bar is 2 s, so the bass note changes every other second.
    const auto stepIndex = static_cast<int> (t / step);
    const auto inStep = t - stepIndex * step;
    const auto bar = static_cast<int> (t / 2.0);

    // The right channel is detuned by a factor of 1.002.
    const auto lead = pluck (inStep, melody[stepIndex % 8] * (channel == 0 ? 1.0 : 1.002));
    const auto bass = 0.6 * std::sin (twoPi * (bar % 2 == 0 ? 65.41 : 73.42) * t);
    const auto inBeat = std::fmod (t, 0.5);
    // The kick restarts every 0.5 s beat, and its pitch falls from 170 Hz toward 50 Hz.
    const auto kick = std::exp (-inBeat * 30.0) * std::sin (twoPi * (50.0 + 120.0 * std::exp (-inBeat * 40.0)) * inBeat);
    // nextDouble is evaluated on every sample, even when the hat is silent. This keeps each
    // channel's random sequence tied only to the sample index.
    const auto hat = (stepIndex % 2 == 1 ? std::exp (-inStep * 60.0) : 0.0) * (random.nextDouble() * 2.0 - 1.0);

    return 0.45 * lead + 0.25 * bass + 0.5 * kick + 0.12 * hat;
}
} // namespace

AudioClip AudioClip::readWav (const juce::File& file)
{
    if (! file.existsAsFile())
        throw HostFailure ("cannot read " + file.getFullPathName().toStdString() + ": no such file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw HostFailure ("cannot open " + file.getFullPathName().toStdString());

    juce::WavAudioFormat format;
    // Passing true deletes the stream if the WAV format rejects it; otherwise the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw HostFailure (file.getFullPathName().toStdString() + " is not a WAV file that can be read");

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0)
        throw HostFailure (file.getFullPathName().toStdString() + " has no channels or no sample rate");

    // AudioBuffer sizes are int, so longer files cannot be held.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw HostFailure (file.getFullPathName().toStdString() + " is too long");

    AudioClip clip;
    clip.sampleRate = reader->sampleRate;
    clip.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));

    if (! reader->read (&clip.samples, 0, clip.getNumSamples(), 0, true, true))
        throw HostFailure ("cannot read the samples of " + file.getFullPathName().toStdString());

    return clip;
}

void AudioClip::writeWav (const juce::File& file) const
{
    const auto path = file.getFullPathName().toStdString();

    if (! file.getParentDirectory().isDirectory())
        throw HostFailure ("cannot write " + path + ": its folder does not exist");

    if (file.isDirectory())
        throw HostFailure ("cannot write " + path + ": it is a folder");

    // FileOutputStream appends to an existing file, so the old file is removed first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        throw HostFailure ("cannot write " + path + ": " + stream->getStatus().getErrorMessage().toStdString());

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate,
                                                                             static_cast<unsigned int> (getNumChannels()),
                                                                             32, {}, 0));

    if (writer == nullptr)
        throw HostFailure ("cannot write " + path + ": no WAV writer for " + std::to_string (getNumChannels())
                           + " channels at " + std::to_string (sampleRate) + " Hz");

    stream.release(); // the writer owns it now

    // Either a failed write or a failed flush throws.
    if (! writer->writeFromAudioSampleBuffer (samples, 0, getNumSamples()) || ! writer->flush())
        throw HostFailure ("cannot write " + path + ": writing failed");
}

AudioClip AudioClip::resampledTo (double newSampleRate) const
{
    // The ratio is input samples per output sample. From 48000 to 44100 Hz it is about 1.088, so
    // 1000 input samples give ceil(918.75) = 919 output samples.
    const auto ratio = sampleRate / newSampleRate;
    const auto outputLength = static_cast<int> (std::ceil (getNumSamples() / ratio));

    // The interpolator reads ahead of its output; silence after the end lets it finish cleanly.
    constexpr int padding = 256;
    juce::AudioBuffer<float> padded (getNumChannels(), getNumSamples() + padding);
    // The buffer is cleared once. Each channel then overwrites only the first getNumSamples
    // samples, so the padding stays silent.
    padded.clear();

    AudioClip result;
    result.sampleRate = newSampleRate;
    result.samples.setSize (getNumChannels(), outputLength);

    for (int channel = 0; channel < getNumChannels(); ++channel)
    {
        padded.copyFrom (channel, 0, samples, channel, 0, getNumSamples());
        // A fresh interpolator for each channel keeps one channel's history out of the next.
        juce::WindowedSincInterpolator interpolator;
        interpolator.process (ratio, padded.getReadPointer (channel), result.samples.getWritePointer (channel), outputLength);
    }

    return result;
}

// The match is exact and case-sensitive. An unknown name returns false and leaves signal
// unchanged.
bool AudioClip::parseSignal (const juce::String& name, Signal& signal)
{
    for (const auto& entry : signalNames)
    {
        if (name == entry.name)
        {
            signal = entry.signal;
            return true;
        }
    }

    return false;
}

juce::String AudioClip::getSignalNames()
{
    juce::StringArray names;

    for (const auto& entry : signalNames)
        names.add (entry.name);

    return names.joinIntoString (", ");
}

AudioClip AudioClip::generate (Signal signal, double seconds, double newSampleRate, int numChannels, float peakGain)
{
    AudioClip clip;
    clip.sampleRate = newSampleRate;
    // For example, 1.5 s at 44100 Hz rounds to 66150 samples.
    clip.samples.setSize (numChannels, static_cast<int> (std::llround (seconds * newSampleRate)));

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Seeding by channel makes the noise differ between channels but repeat identically on
        // every run.
        juce::Random random (1234 + channel);
        auto* out = clip.samples.getWritePointer (channel);

        for (int i = 0; i < clip.getNumSamples(); ++i)
        {
            const auto t = i / newSampleRate;
            double value = 0.0;

            switch (signal)
            {
                case Signal::pattern: value = patternSample (t, channel, random); break;
                case Signal::chirp: value = chirpSample (t, channel); break;
                case Signal::tone: value = toneSample (t, channel); break;
                case Signal::noise: value = random.nextDouble() * 2.0 - 1.0; break;
            }

            out[i] = static_cast<float> (value);
        }
    }

    // Scaled to the requested peak so every signal has the same headroom.
    const auto peak = clip.samples.getMagnitude (0, clip.getNumSamples());

    // An all-zero clip, such as one with no samples, is left as it is rather than divided by zero.
    // A peak of 0.8 with a peakGain of 0.5 gives a gain of 0.625.
    if (peak > 0.0f)
        clip.samples.applyGain (peakGain / peak);

    return clip;
}
