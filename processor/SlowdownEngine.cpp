#include "SlowdownEngine.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The float nearest to 1/12: semitones become octaves by a multiplication, as everywhere else.
constexpr float oneTwelfth = 1.0f / 12.0f;

// Below this the ratio is snapped to 1, so a curve that starts flat passes audio through untouched.
constexpr float unityRatioTolerance = 0.00001f;

constexpr float solvedAtEndTolerance = 0.0000001f;
constexpr float bisectionTolerance = 0.000001f;
constexpr int maxBisectionSteps = 12;

// The four Catmull-Rom taps reach one slot behind and two ahead of the read position, so the ring
// needs at least four slots whatever the sample rate.
constexpr int minHistoryLength = 4;
constexpr int maxHistorySlots = 1 << 30;

float clampToUnit (float value) noexcept
{
    return juce::jlimit (0.0f, 1.0f, value);
}

float clampCurveValue (float value) noexcept
{
    if (std::isnan (value) || value < 0.0f)
        return 0.0f;

    return value > 100.0f ? 100.0f : value;
}

// Rounds half away from zero. Values that are not numbers or do not fit are brought into range, so
// a nonsensical sample rate can never turn into undefined behaviour.
int toSampleCount (float value) noexcept
{
    if (!(value > 0.0f))
        return 0;

    if (value >= 2147483520.0f)
        return std::numeric_limits<int>::max();

    return static_cast<int> (std::round (value));
}

void clearRingRange (float* ring, int length, int start, int count) noexcept
{
    const auto first = juce::jmin (count, length - start);
    juce::FloatVectorOperations::clear (ring + start, first);

    if (count > first)
        juce::FloatVectorOperations::clear (ring, count - first);
}

void copyIntoRing (float* ring, int length, int start, const float* source, int count) noexcept
{
    const auto first = juce::jmin (count, length - start);
    juce::FloatVectorOperations::copy (ring + start, source, first);

    if (count > first)
        juce::FloatVectorOperations::copy (ring, source + first, count - first);
}
} // namespace

//==============================================================================
void SlowdownEngine::prepare (float newSampleRate, int newNumChannels, int newMaxBlockSize)
{
    sampleRate = newSampleRate;
    numChannels = juce::jmax (0, newNumChannels);
    maxBlockSize = juce::jmax (0, newMaxBlockSize);

    const auto previousHistoryLength = historyLength;
    historyLength = computeHistoryLength();

    if (history.getNumChannels() != numChannels || history.getNumSamples() != historyLength)
        history.setSize (numChannels, historyLength);

    clearHistory();
    keepRingPositionsInside (previousHistoryLength);

    if (scratch.getNumChannels() != numChannels || scratch.getNumSamples() != maxBlockSize)
        scratch.setSize (numChannels, maxBlockSize);

    if (tail.getNumChannels() != numChannels || tail.getNumSamples() != tailLength)
        tail.setSize (numChannels, tailLength);

    clearTail();
    updateDurationSamples();
}

void SlowdownEngine::setCurve (float newStartPointX, float newStartPointY,
                               float newControl1X, float newControl1Y,
                               float newControl2X, float newControl2Y,
                               float newEndPointX, float newEndPointY)
{
    startPointX = clampCurveValue (newStartPointX);
    startPointY = clampCurveValue (newStartPointY);
    control1X = clampCurveValue (newControl1X);
    control1Y = clampCurveValue (newControl1Y);
    control2X = clampCurveValue (newControl2X);
    control2Y = clampCurveValue (newControl2Y);
    endPointX = clampCurveValue (newEndPointX);
    endPointY = clampCurveValue (newEndPointY);

    updateDurationSamples();
}

std::array<float, 8> SlowdownEngine::getCurve() const noexcept
{
    return {startPointX, startPointY, control1X, control1Y, control2X, control2Y, endPointX, endPointY};
}

// The whole ring is not cleared here: that would cost tens of megabytes of writes in the very block
// the user triggers. The one slot a read can reach behind the start is silenced now, and process()
// silences the slots ahead of the write before a read can reach them, so the output is the same as
// from a cleared ring.
void SlowdownEngine::start()
{
    positionSamples = 0;
    writeIndex = 0;
    readPosition = 0.0;

    historySlotsWritten = 0;

    if (historyLength > 0)
        for (int channel = 0; channel < history.getNumChannels(); ++channel)
            history.getWritePointer (channel)[historyLength - 1] = 0.0f;

    shortFadeSamples = toSampleCount (shortFadeSeconds * sampleRate);
    tailCaptured = 0;
    tailIndex = 0;
    clearTail();
    running = true;
}

void SlowdownEngine::stop()
{
    releaseRemaining = juce::jmin (tailCaptured, tailLength);
    positionSamples = 0;
    running = false;
}

//==============================================================================
void SlowdownEngine::process (juce::AudioBuffer<float>& block)
{
    const auto numSamples = block.getNumSamples();

    if (numSamples <= 0)
        return;

    if (scratch.getNumChannels() != numChannels || scratch.getNumSamples() != numSamples)
        scratch.setSize (numChannels, numSamples, false, false, true);

    // Before the first prepare the rings hold no channels; such a block passes through.
    const auto channels = juce::jmin (block.getNumChannels(), numChannels,
                                      history.getNumChannels(), tail.getNumChannels());

    if (!running && releaseRemaining > 0)
        playRelease (block, channels, numSamples);

    if (!running || durationSamples < 1 || historyLength < minHistoryLength)
        return;

    const auto ratio = getBlockRate (numSamples);
    const auto inc = 1.0f / ratio;

    zeroUnwrittenSlotsAhead (numSamples);
    renderPlayback (block, channels, numSamples, inc);

    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::copy (block.getWritePointer (channel), scratch.getReadPointer (channel), numSamples);

    applyLevelFade (block, channels, numSamples);

    positionSamples = static_cast<int> (juce::jmin (static_cast<std::int64_t> (durationSamples),
                                                    static_cast<std::int64_t> (positionSamples) + numSamples));

    captureTail (block, channels, numSamples);
}

// The dry weight runs from 0 at the first release sample to 1 at the last, continuing across
// blocks; the tail is read from the newest captured sample onwards.
void SlowdownEngine::playRelease (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples)
{
    const auto remaining = releaseRemaining;
    const auto captured = tailCaptured;
    const auto count = juce::jmin (remaining, numSamples);
    const auto hasSlope = captured - 1 > 0;
    const auto slopeLength = static_cast<float> (captured - 1);

    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        auto* samples = block.getWritePointer (channel);
        const auto* captures = tail.getReadPointer (channel);
        auto index = tailIndex;

        for (int i = 0; i < count; ++i)
        {
            auto dry = 1.0f;
            auto wet = 0.0f;

            if (hasSlope)
            {
                dry = clampToUnit (static_cast<float> (captured - remaining + i) / slopeLength);
                wet = clampToUnit (1.0f - dry);
            }

            samples[i] = wet * captures[index] + dry * samples[i];

            if (++index == tailLength)
                index = 0;
        }
    }

    tailIndex = (tailIndex + count) % tailLength;
    releaseRemaining -= count;

    if (releaseRemaining <= 0)
    {
        tailIndex = 0;
        clearTail();
    }
}

namespace
{
// One sample on: the write moves by one slot, the read by the block's playback rate, both round the ring.
inline void advanceRingPositions (int& write, double& read, double step, int length) noexcept
{
    if (++write == length)
        write = 0;

    read += step;

    if (read >= length)
        read -= length;
}
} // namespace

// Each sample is recorded before it is read, so at rate 1 the output is the input without delay;
// below 1 the read falls further behind and never overtakes the write.
void SlowdownEngine::renderPlayback (const juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples, float inc)
{
    const auto length = historyLength;
    const auto step = static_cast<double> (inc);

    auto endWriteIndex = writeIndex;
    auto endReadPosition = readPosition;

    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        const auto* input = block.getReadPointer (channel);
        auto* ring = history.getWritePointer (channel);
        auto* output = scratch.getWritePointer (channel);
        auto w = writeIndex;
        auto r = readPosition;

        for (int i = 0; i < numSamples; ++i)
        {
            ring[w] = input[i];

            const auto k = static_cast<int> (r);
            const auto x = static_cast<float> (r - static_cast<double> (k));

            const auto yBefore = ring[k == 0 ? length - 1 : k - 1];
            const auto y0 = ring[k];
            const auto y1 = ring[k + 1 < length ? k + 1 : k + 1 - length];
            const auto y2 = ring[k + 2 < length ? k + 2 : k + 2 - length];
            const auto m0 = (y1 - yBefore) * 0.5f;
            const auto m1 = (y2 - y0) * 0.5f;

            const auto x2 = x * x;
            const auto x3 = x2 * x;

            output[i] = y0 * (2.0f * x3 - 3.0f * x2 + 1.0f) + m0 * (x3 - 2.0f * x2 + x) + y1 * (3.0f * x2 - 2.0f * x3) + m1 * (x3 - x2);

            advanceRingPositions (w, r, step, length);
        }

        endWriteIndex = w;
        endReadPosition = r;
    }

    if (numChannelsToUse == 0)
    {
        for (int i = 0; i < numSamples; ++i)
            advanceRingPositions (endWriteIndex, endReadPosition, step, length);
    }

    writeIndex = endWriteIndex;
    readPosition = endReadPosition;
    historySlotsWritten = static_cast<int> (juce::jmin (static_cast<std::int64_t> (length),
                                                        static_cast<std::int64_t> (historySlotsWritten) + numSamples));
}

// A read reaches at most two slots past the newest write. Within the first lap since the ring was
// last silent, those slots may still hold an older run's audio; silencing the block's span of them
// up front keeps the per-sample loop free of checks.
void SlowdownEngine::zeroUnwrittenSlotsAhead (int numSamples)
{
    const auto unwritten = historyLength - historySlotsWritten;

    if (unwritten <= 0)
        return;

    const auto count = static_cast<int> (juce::jmin (static_cast<std::int64_t> (numSamples) + 2,
                                                     static_cast<std::int64_t> (unwritten)));

    for (int channel = 0; channel < history.getNumChannels(); ++channel)
        clearRingRange (history.getWritePointer (channel), historyLength, writeIndex, count);
}

void SlowdownEngine::applyLevelFade (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples)
{
    const auto fadeLength = shouldFadeOut ? durationSamples : shortFadeSamples;
    const auto remaining = durationSamples - positionSamples;

    auto g0 = 1.0f;
    auto g1 = 1.0f;

    if (fadeLength > 0)
    {
        g0 = clampToUnit (static_cast<float> (remaining) / static_cast<float> (fadeLength));
        g1 = clampToUnit (static_cast<float> (remaining - numSamples) / static_cast<float> (fadeLength));
    }

    if (g0 == 1.0f && g1 == 1.0f)
        return;

    // Written as true zeros rather than multiplied, so the ended platterfall is exact silence.
    if (g0 == 0.0f && g1 == 0.0f)
    {
        for (int channel = 0; channel < numChannelsToUse; ++channel)
            juce::FloatVectorOperations::clear (block.getWritePointer (channel), numSamples);

        return;
    }

    const auto gainStep = (g1 - g0) / static_cast<float> (numSamples);

    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        auto* samples = block.getWritePointer (channel);
        auto gain = g0;

        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] *= gain;
            gain += gainStep;
        }
    }
}

// Only the block's first tailLength samples are kept; afterwards tailIndex names the newest one.
void SlowdownEngine::captureTail (const juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples)
{
    const auto count = juce::jmin (numSamples, tailLength);
    const auto firstSlot = (tailIndex + 1) % tailLength;

    for (int channel = 0; channel < numChannelsToUse; ++channel)
        copyIntoRing (tail.getWritePointer (channel), tailLength, firstSlot, block.getReadPointer (channel), count);

    tailIndex = (tailIndex + count) % tailLength;
    tailCaptured = juce::jmin (tailLength, tailCaptured + count);
}

//==============================================================================
float SlowdownEngine::getBlockRate (int numSamples) const
{
    auto p0 = 0.0f;
    auto p1 = 0.0f;

    if (durationSamples > 0)
    {
        const auto r = 1.0f / static_cast<float> (durationSamples);
        p0 = clampToUnit (static_cast<float> (positionSamples) * r);
        p1 = clampToUnit (static_cast<float> (static_cast<std::int64_t> (positionSamples) + numSamples) * r);
    }

    const auto s0 = semitonesAt (p0);
    const auto s1 = semitonesAt (p1);

    auto ratio = (std::exp2 (s0 * oneTwelfth) + std::exp2 (s1 * oneTwelfth)) * 0.5f;

    if (std::abs (ratio - 1.0f) < unityRatioTolerance)
        ratio = 1.0f;

    return ratio;
}

float SlowdownEngine::semitonesAt (float share) const
{
    const auto t = solveCurveT (endPointX * share);
    return bezier (t, startPointY, control1Y, control2Y, endPointY) * 0.01f * maxPitchDropSemitones;
}

// Twelve bisection steps are enough for one ratio per block; the last midpoint tried is the answer.
float SlowdownEngine::solveCurveT (float x) const
{
    auto target = x;

    if (std::isnan (target) || target < startPointX)
        target = startPointX;
    else if (target > endPointX)
        target = endPointX;

    if (std::abs (target - startPointX) < solvedAtEndTolerance)
        return 0.0f;

    if (std::abs (target - endPointX) < solvedAtEndTolerance)
        return 1.0f;

    auto lo = 0.0f;
    auto hi = 1.0f;
    auto mid = 0.5f;

    for (int step = 0; step < maxBisectionSteps; ++step)
    {
        mid = (lo + hi) * 0.5f;
        const auto error = bezier (mid, startPointX, control1X, control2X, endPointX) - target;

        if (std::abs (error) < bisectionTolerance || std::isnan (error))
            break;

        if (error >= 0.0f)
            hi = mid;
        else
            lo = mid;
    }

    return mid;
}

float SlowdownEngine::bezier (float t, float p0, float p1, float p2, float p3) noexcept
{
    const auto u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

//==============================================================================
int SlowdownEngine::computeHistoryLength() const
{
    const auto span = std::exp2 (maxPitchDropSemitones * oneTwelfth);
    const auto slots = std::ceil (span * ((maxDurationSeconds + 2.0f) * sampleRate));

    if (!(slots >= static_cast<float> (minHistoryLength - 1)))
        return minHistoryLength;

    if (slots >= static_cast<float> (maxHistorySlots))
        return maxHistorySlots + 1;

    return static_cast<int> (slots) + 1;
}

void SlowdownEngine::updateDurationSamples()
{
    if (!(sampleRate > 1.0f))
        return;

    const auto samples = std::max (endPointX * 0.01f, 0.0001f) * maxDurationSeconds * sampleRate;
    durationSamples = juce::jmax (1, toSampleCount (samples));
}

// A shorter ring (after the sample rate fell) must not leave the write or the read past its end.
// The ring has just been cleared, so only the distance between them still means anything: keep it.
void SlowdownEngine::keepRingPositionsInside (int previousHistoryLength)
{
    const auto length = historyLength;

    if (writeIndex < length && readPosition < static_cast<double> (length))
        return;

    auto lag = static_cast<double> (writeIndex) - readPosition;

    if (lag < 0.0)
        lag += static_cast<double> (previousHistoryLength);

    lag = juce::jlimit (0.0, static_cast<double> (length - 1), lag);

    writeIndex %= length;
    readPosition = static_cast<double> (writeIndex) - lag;

    if (readPosition < 0.0)
        readPosition += static_cast<double> (length);

    if (!(readPosition >= 0.0 && readPosition < static_cast<double> (length)))
        readPosition = 0.0;
}

void SlowdownEngine::clearHistory()
{
    for (int channel = 0; channel < history.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (history.getWritePointer (channel), history.getNumSamples());

    historySlotsWritten = 0;
}

void SlowdownEngine::clearTail()
{
    for (int channel = 0; channel < tail.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (tail.getWritePointer (channel), tail.getNumSamples());
}
