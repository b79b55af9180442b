#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

// Audio held in memory with its sample rate, and the WAV files, test signals and sample-rate
// conversion the host needs around a render. Main thread.
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 44100.0;

    int getNumChannels() const noexcept { return samples.getNumChannels(); }
    int getNumSamples() const noexcept { return samples.getNumSamples(); }
    double getLengthSeconds() const noexcept { return getNumSamples() / sampleRate; }

    // Throws HostFailure when the file is missing or not a WAV file the framework can read.
    static AudioClip readWav (const juce::File& file);

    // Writes 32-bit float samples, so the file holds exactly what the plug-in produced.
    void writeWav (const juce::File& file) const;

    // A copy at another sample rate (windowed-sinc interpolation).
    AudioClip resampledTo (double newSampleRate) const;

    enum class Signal
    {
        pattern, // a short plucked phrase over a bass line and a beat, for listening
        chirp,   // a repeating logarithmic sweep, to see the pitch fall in a spectrogram
        tone,    // steady sines, to measure
        noise    // white noise
    };

    static bool parseSignal (const juce::String& name, Signal& signal);
    static juce::String getSignalNames();

    // Deterministic: the same arguments always give the same samples.
    static AudioClip generate (Signal signal, double seconds, double sampleRate, int numChannels, float peakGain);
};
