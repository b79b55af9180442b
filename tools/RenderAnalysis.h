#pragma once

#include "AudioClip.h"
#include "OfflineRenderer.h"

#include <vector>

// Measures a render against its input and checks what a platterfall must do to it: audio passes
// bit for bit while the parameter is off, and the output is exactly silent once a platterfall has
// run its course. Prints one line per segment or check. Main thread.
class RenderAnalysis
{
public:
    RenderAnalysis (const AudioClip& input, const AudioClip& output,
                    const std::vector<OfflineRenderer::Segment>& segments, int blockSize);

    void printSegments() const;
    void printWindows (double windowSeconds) const;

    // While the parameter is off the output equals the input bit for bit, except for the first
    // releaseSamples after each switch-off (where the platterfall fades back to the dry input).
    // Returns the number of failed segments.
    int checkDry (int releaseSamples) const;

    // From secondsAfterOn after each switch-on, plus one block for the block in which the
    // platterfall ends, until the switch-off, every output sample is exactly zero. Returns the
    // number of failed segments; a segment too short to check counts as failed.
    int checkSilentAfter (double secondsAfterOn) const;

private:
    struct Stats
    {
        float peak = 0.0f;
        double rms = 0.0;
        float maxDifference = 0.0f;
        bool identical = true;
    };

    Stats measure (juce::int64 start, juce::int64 end) const;
    juce::String describeRange (juce::int64 start, juce::int64 end) const;
    juce::String describeStats (const Stats& stats) const;
    juce::String describeSample (juce::int64 sample) const;
    bool findFirstDifference (juce::int64 start, juce::int64 end, juce::int64& sample, int& channel) const;
    bool findFirstNonZero (juce::int64 start, juce::int64 end, juce::int64& sample, int& channel) const;

    const AudioClip& input;
    const AudioClip& output;
    const std::vector<OfflineRenderer::Segment> segments;
    const int blockSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderAnalysis)
};
