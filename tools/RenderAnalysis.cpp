/*
 * Compares a rendered clip with the clip that went in, using the renderer's segments to know when
 * the parameter was on or off. measure gives peak, RMS and the largest difference over a sample
 * range of all channels. The describe helpers turn positions and statistics into text with both
 * seconds and sample numbers. checkDry requires off stretches to match the input bit for bit,
 * allowing a release time once the parameter has been on. checkSilentAfter requires on stretches
 * to reach exact zero after a delay. Both print one line per checked segment and return a count of
 * failures.
 */
#include "RenderAnalysis.h"

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
juce::String decibels (double gain)
{
    // Zero reads "silent". gainToDecibels gets a -300 dB floor, so a tiny positive gain prints at
    // most that low instead of minus infinity.
    if (gain <= 0.0)
        return "silent";

    return juce::String (juce::Decibels::gainToDecibels (gain, -300.0), 1) + " dBFS";
}

// Bit patterns, not values: a plug-in that passes audio through must not even flip a zero's sign.
bool sameBits (float a, float b)
{
    // memcmp over the bytes treats 0.0 and -0.0 as different, unlike ==.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

RenderAnalysis::RenderAnalysis (const AudioClip& inputClip, const AudioClip& outputClip,
                                const std::vector<OfflineRenderer::Segment>& renderSegments, int renderBlockSize)
    : input (inputClip), output (outputClip), segments (renderSegments), blockSize (renderBlockSize)
{
}

RenderAnalysis::Stats RenderAnalysis::measure (juce::int64 start, juce::int64 end) const
{
    Stats stats;
    double sumOfSquares = 0.0;
    const auto numChannels = output.getNumChannels();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* out = output.samples.getReadPointer (channel);
        const auto* in = input.samples.getReadPointer (channel);

        // All channels add to one sum of squares, so the RMS is over the channels together: a
        // stereo range of 1000 samples divides by 2000.
        for (auto i = start; i < end; ++i)
        {
            stats.peak = std::max (stats.peak, std::abs (out[i]));
            sumOfSquares += static_cast<double> (out[i]) * static_cast<double> (out[i]);
            stats.maxDifference = std::max (stats.maxDifference, std::abs (out[i] - in[i]));
            stats.identical = stats.identical && sameBits (out[i], in[i]);
        }
    }

    // An empty range gives an RMS of 0 instead of a division by zero.
    const auto count = static_cast<double> (end - start) * numChannels;
    stats.rms = count > 0.0 ? std::sqrt (sumOfSquares / count) : 0.0;
    return stats;
}

juce::String RenderAnalysis::describeSample (juce::int64 sample) const
{
    return juce::String (static_cast<double> (sample) / output.sampleRate, 3) + " s (sample " + juce::String (sample) + ")";
}

juce::String RenderAnalysis::describeRange (juce::int64 start, juce::int64 end) const
{
    return juce::String (static_cast<double> (start) / output.sampleRate, 3) + " s to "
         + juce::String (static_cast<double> (end) / output.sampleRate, 3) + " s (samples "
         + juce::String (start) + " to " + juce::String (end) + ")";
}

juce::String RenderAnalysis::describeStats (const Stats& stats) const
{
    auto text = "peak " + decibels (stats.peak) + ", rms " + decibels (stats.rms);

    // Only set when every sample of every channel in the range matched bit for bit.
    if (stats.identical)
        return text + ", identical to the input";

    return text + ", differs from the input by up to " + decibels (stats.maxDifference);
}

void RenderAnalysis::printSegments() const
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& segment = segments[i];
        std::cout << "segment " << (i + 1) << ": " << describeRange (segment.start, segment.end)
                  << ", Platter Fall " << (segment.on ? "on" : "off") << ": "
                  << describeStats (measure (segment.start, segment.end)) << "\n";
    }
}

void RenderAnalysis::printWindows (double windowSeconds) const
{
    // Each window holds at least one sample, and the last one stops at the clip's end. For
    // example, 0.5 s at 44100 Hz over 100000 samples gives four windows of 22050 samples and one
    // of 11800.
    const auto windowLength = std::max<juce::int64> (1, std::llround (windowSeconds * output.sampleRate));
    const auto length = static_cast<juce::int64> (output.getNumSamples());

    for (juce::int64 start = 0; start < length; start += windowLength)
    {
        const auto end = std::min (length, start + windowLength);
        std::cout << "window " << describeRange (start, end) << ": " << describeStats (measure (start, end)) << "\n";
    }
}

bool RenderAnalysis::findFirstDifference (juce::int64 start, juce::int64 end, juce::int64& sample, int& channel) const
{
    // Samples are the outer loop, so the earliest differing sample wins and, at that sample, the
    // lowest channel; channel is left set to it on success.
    for (auto i = start; i < end; ++i)
        for (channel = 0; channel < output.getNumChannels(); ++channel)
        {
            if (! sameBits (output.samples.getSample (channel, static_cast<int> (i)), input.samples.getSample (channel, static_cast<int> (i))))
            {
                sample = i;
                return true;
            }
        }

    return false;
}

bool RenderAnalysis::findFirstNonZero (juce::int64 start, juce::int64 end, juce::int64& sample, int& channel) const
{
    for (auto i = start; i < end; ++i)
        for (channel = 0; channel < output.getNumChannels(); ++channel)
        {
            // An exact comparison with zero, so -0.0 counts as silence here, unlike in sameBits.
            if (! juce::exactlyEqual (output.samples.getSample (channel, static_cast<int> (i)), 0.0f))
            {
                sample = i;
                return true;
            }
        }

    return false;
}

int RenderAnalysis::checkDry (int releaseSamples) const
{
    int failures = 0;
    bool afterPlatterfall = false;

    for (const auto& segment : segments)
    {
        // Once any on segment has passed, every later off segment gets the release allowance, not
        // only the one right after it.
        if (segment.on)
        {
            afterPlatterfall = true;
            continue;
        }

        // The allowance is clamped to the segment's end, so an off segment shorter than it checks
        // an empty range and is reported ok.
        const auto start = std::min (segment.end, segment.start + (afterPlatterfall ? releaseSamples : 0));
        juce::int64 sample = 0;
        int channel = 0;

        if (findFirstDifference (start, segment.end, sample, channel))
        {
            const auto index = static_cast<int> (sample);
            std::cout << "FAIL dry " << describeRange (start, segment.end) << ": first difference at "
                      << describeSample (sample) << ", channel " << channel << ": input "
                      << juce::String (input.samples.getSample (channel, index), 9) << ", output "
                      << juce::String (output.samples.getSample (channel, index), 9) << "\n";
            ++failures;
        }
        else
        {
            std::cout << "ok   dry " << describeRange (start, segment.end) << ": output equals the input bit for bit\n";
        }
    }

    return failures;
}

int RenderAnalysis::checkSilentAfter (double secondsAfterOn) const
{
    int failures = 0, checked = 0;
    // One block is added to the requested time: at 48000 Hz with 512-sample blocks, 0.1 s gives a
    // delay of 4800 + 512 = 5312 samples from the segment's start.
    const auto delay = std::llround (secondsAfterOn * output.sampleRate) + blockSize;

    for (const auto& segment : segments)
    {
        if (! segment.on)
            continue;

        ++checked;
        const auto start = segment.start + delay;
        juce::int64 sample = 0;
        int channel = 0;

        // An on segment too short to hold the delay counts as a failure instead of being skipped.
        if (start >= segment.end)
        {
            std::cout << "FAIL silent: the parameter was on for only " << describeRange (segment.start, segment.end)
                      << ", too short to reach silence " << secondsAfterOn << " s after the switch\n";
            ++failures;
        }
        else if (findFirstNonZero (start, segment.end, sample, channel))
        {
            std::cout << "FAIL silent " << describeRange (start, segment.end) << ": first non-zero sample at "
                      << describeSample (sample) << ", channel " << channel << ", value "
                      << juce::String (output.samples.getSample (channel, static_cast<int> (sample)), 9)
                      << "; " << describeStats (measure (start, segment.end)) << "\n";
            ++failures;
        }
        else
        {
            std::cout << "ok   silent " << describeRange (start, segment.end) << ": every output sample is zero\n";
        }
    }

    // With no on segment the silence was never tested, so the check fails.
    if (checked == 0)
    {
        std::cout << "FAIL silent: the parameter was never switched on\n";
        ++failures;
    }

    return failures;
}
