/*
 * Renders a whole clip through the hosted plug-in in fixed-size blocks while replaying on/off
 * values for one parameter. schedule turns switch times into sorted sample positions, and valueAt
 * picks the value in force at a block's first sample. render applies a change only between blocks
 * and records each stretch with one value as a Segment. Each render releases, re-lays-out and
 * prepares the plug-in at its start and releases it at its end, so every call starts from the
 * clip's layout with the parameter off.
 */
#include "OfflineRenderer.h"

#include "HostErrors.h"
#include "HostedPlugin.h"

#include <algorithm>
#include <cmath>

OfflineRenderer::OfflineRenderer (HostedPlugin& pluginToUse, juce::AudioProcessorParameter& parameterToSwitch, int blockSizeToUse)
    : plugin (pluginToUse), parameter (parameterToSwitch), blockSize (blockSizeToUse)
{
}

void OfflineRenderer::applyLayout (int numChannels)
{
    // The same canonical set goes on the single input and output bus; for example, 2 channels
    // gives stereo in and stereo out.
    const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin.getInstance().setBusesLayout (layout))
        throw HostFailure ("the plug-in does not accept " + set.getDescription().toStdString() + " input and output");
}

std::vector<OfflineRenderer::ScheduledValue> OfflineRenderer::schedule (const std::vector<Switch>& switches, double sampleRate)
{
    std::vector<ScheduledValue> values;

    // Times round to the nearest sample; for example, 0.3 s at 48000 Hz becomes sample 14400.
    for (const auto& s : switches)
        values.push_back ({ static_cast<juce::int64> (std::llround (s.seconds * sampleRate)), s.on ? 1.0f : 0.0f });

    // The sort is stable, so entries at one sample keep their given order. Two entries at the same
    // time with the same value pass the check below as duplicates.
    std::stable_sort (values.begin(), values.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });

    for (size_t i = 1; i < values.size(); ++i)
        if (values[i].sample == values[i - 1].sample && ! juce::exactlyEqual (values[i].value, values[i - 1].value))
            throw UsageError ("the parameter is switched on and off at the same time ("
                              + juce::String (static_cast<double> (values[i].sample) / sampleRate, 6).toStdString() + " s)");

    return values;
}

float OfflineRenderer::valueAt (const std::vector<ScheduledValue>& values, juce::int64 sample)
{
    // Before the first scheduled sample the parameter is off. Later entries overwrite earlier
    // ones, so the last entry at or before the sample wins.
    auto value = 0.0f;

    for (const auto& scheduled : values)
        if (scheduled.sample <= sample)
            value = scheduled.value;

    return value;
}

AudioClip OfflineRenderer::render (const AudioClip& input, const std::vector<Switch>& switches)
{
    auto& instance = plugin.getInstance();
    const auto values = schedule (switches, input.sampleRate);
    const auto numChannels = input.getNumChannels();
    const auto length = input.getNumSamples();

    // The plug-in is released before the layout changes and prepared after, so prepareToPlay sees
    // the clip's channel count, even when the previous render used another layout.
    instance.releaseResources();
    applyLayout (numChannels);
    instance.setNonRealtime (true);

    // The parameter starts off, as in a fresh project; the plug-in only starts on a switch to on.
    auto currentValue = 0.0f;
    parameter.setValue (currentValue);
    instance.prepareToPlay (input.sampleRate, blockSize);

    AudioClip output;
    output.sampleRate = input.sampleRate;
    output.samples.setSize (numChannels, length);

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    segments.clear();
    segments.push_back ({ 0, length, false });

    for (int start = 0; start < length; start += blockSize)
    {
        const auto numSamples = std::min (blockSize, length - start);
        // Only the block's first sample is looked up, so a switch inside a block waits for the
        // next block. With 512-sample blocks, a switch at sample 14400 takes effect at 14848
        // (block 29), not at 14336.
        const auto value = valueAt (values, start);

        if (! juce::exactlyEqual (value, currentValue))
        {
            parameter.setValue (value);
            currentValue = value;
            // The open segment runs to the clip's end until a change closes it here and opens the
            // next one; a value of 0.5 or more counts as on.
            segments.back().end = start;
            segments.push_back ({ start, length, value >= 0.5f });
        }

        // The last block may be shorter than blockSize. Shrinking without reallocating keeps the
        // buffer, and the copy below overwrites its content anyway.
        block.setSize (numChannels, numSamples, false, false, true);

        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, input.samples, channel, start, numSamples);

        // Cleared for each block so MIDI the plug-in left in the buffer is not fed back to it.
        midi.clear();
        instance.processBlock (block, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            output.samples.copyFrom (channel, start, block, channel, 0, numSamples);
    }

    instance.releaseResources();

    // A switch at block 0 leaves an empty first segment; it says nothing.
    segments.erase (std::remove_if (segments.begin(), segments.end(), [] (const auto& s) { return s.end <= s.start; }),
                    segments.end());
    return output;
}
