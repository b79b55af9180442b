#include "SlowdownEngine.h"

#include "GainRamp.h"

#include <cmath>
#include <cstdint>
#include <limits>

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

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

// Read positions below maxExactPosition that are whole multiples of 1 / positionGrain are exact
// doubles, and so are their sums; they are counted in units of 1 / positionGrain.
constexpr int fractionBits = 26;
constexpr double positionGrain = 67108864.0; // 2^fractionBits
constexpr int maxExactPosition = 1 << fractionBits;
constexpr std::int32_t fractionMask = (1 << fractionBits) - 1;
constexpr float fractionUnit = 1.0f / 67108864.0f;
constexpr int unitsRunLength = 32; // 31 steps of at most 2^26 units on top of a fraction stay below 2^31

// One coordinate of the cubic Bezier curve at t; inlined into the bisection's loop.
forcedinline float cubicBezier (float t, float p0, float p1, float p2, float p3) noexcept
{
    const auto u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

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

// A slot number at most a few laps off the ring, brought onto it; cheaper than a division for the
// usual case of at most one lap.
int wrapIntoRing (std::int64_t slot, int length) noexcept
{
    while (slot < 0)
        slot += length;

    while (slot >= length)
        slot -= length;

    return static_cast<int> (slot);
}

// Writes count samples in turn from slot start on, round the ring as often as it takes.
void copyIntoRing (float* ring, int length, int start, const float* source, int count) noexcept
{
    auto slot = start;

    while (count > 0)
    {
        const auto stretch = juce::jmin (count, length - slot);
        juce::FloatVectorOperations::copy (ring + slot, source, stretch);
        source += stretch;
        count -= stretch;
        slot = 0;
    }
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

    hasRememberedEnd = false;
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

    // Before the first prepare the rings hold no channels; such a block passes through.
    const auto channels = juce::jmin (block.getNumChannels(), numChannels,
                                      history.getNumChannels(), tail.getNumChannels());

    if (!running && releaseRemaining > 0)
        playRelease (block, channels, numSamples);

    if (!running || durationSamples < 1 || historyLength < minHistoryLength)
        return;

    const auto ratio = nextBlockRate (numSamples);
    const auto step = static_cast<double> (1.0f / ratio);
    const auto fade = getLevelFade (numSamples);

    if (fade.isSilent)
        recordSilently (block, channels, numSamples, step);
    else
        renderPlayback (block, channels, numSamples, step, fade);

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

namespace
{
// Interpolates sample i of one channel from a ring that already holds every slot it reads,
// without any ring arithmetic; the output replaces the input in place.
template <bool withGain, typename Plan>
inline void interpolateRecordedSample (const float* ring, float* samples, int i, const Plan& plan) noexcept
{
    const auto index = static_cast<size_t> (i);
    const auto* taps = ring + plan.slot[index] - 1;
    const auto yBefore = taps[0];
    const auto y0 = taps[1];
    const auto y1 = taps[2];
    const auto y2 = taps[3];
    const auto m0 = (y1 - yBefore) * 0.5f;
    const auto m1 = (y2 - y0) * 0.5f;
    const auto value = y0 * plan.weightY0[index] + m0 * plan.weightM0[index] + y1 * plan.weightY1[index] + m1 * plan.weightM1[index];

    samples[i] = withGain ? value * plan.gain[index] : value;
}

#if JUCE_USE_SSE_INTRINSICS
// Four samples at a time: each sample's four taps are neighbours in the ring, so one load fetches
// them, and a transpose lines the taps up across the samples. The arithmetic is the scalar
// version's, operation for operation, so the result is the same to the bit.
struct FourSampleWeights
{
    template <typename Plan>
    FourSampleWeights (const Plan& plan, size_t index, bool withGain) noexcept
        : y0 (_mm_loadu_ps (plan.weightY0.data() + index))
        , m0 (_mm_loadu_ps (plan.weightM0.data() + index))
        , y1 (_mm_loadu_ps (plan.weightY1.data() + index))
        , m1 (_mm_loadu_ps (plan.weightM1.data() + index))
        , gain (withGain ? _mm_loadu_ps (plan.gain.data() + index) : _mm_set1_ps (1.0f))
    {
    }

    __m128 y0, m0, y1, m1, gain;
};

template <bool withGain>
inline void interpolateFourSamples (const float* ring, const int* slots, const FourSampleWeights& weights, float* samples) noexcept
{
    auto yBefore = _mm_loadu_ps (ring + slots[0] - 1);
    auto y0 = _mm_loadu_ps (ring + slots[1] - 1);
    auto y1 = _mm_loadu_ps (ring + slots[2] - 1);
    auto y2 = _mm_loadu_ps (ring + slots[3] - 1);
    _MM_TRANSPOSE4_PS (yBefore, y0, y1, y2);

    const auto half = _mm_set1_ps (0.5f);
    const auto m0 = _mm_mul_ps (_mm_sub_ps (y1, yBefore), half);
    const auto m1 = _mm_mul_ps (_mm_sub_ps (y2, y0), half);
    auto value = _mm_add_ps (_mm_mul_ps (y0, weights.y0), _mm_mul_ps (m0, weights.m0));
    value = _mm_add_ps (value, _mm_mul_ps (y1, weights.y1));
    value = _mm_add_ps (value, _mm_mul_ps (m1, weights.m1));

    if (withGain)
        value = _mm_mul_ps (value, weights.gain);

    _mm_storeu_ps (samples, value);
}
#endif

// Samples from..to-1 of one channel, or of two at once (second may be null), so that the slots and
// weights are fetched once for both.
template <bool withGain, typename Plan>
void interpolateRecorded (const float* ring, float* samples, const float* secondRing, float* secondSamples,
                          int from, int to, const Plan& plan) noexcept
{
    auto i = from;

#if JUCE_USE_SSE_INTRINSICS
    for (; i + 4 <= to; i += 4)
    {
        const auto index = static_cast<size_t> (i);
        const auto* slots = plan.slot.data() + index;
        const FourSampleWeights weights (plan, index, withGain);

        interpolateFourSamples<withGain> (ring, slots, weights, samples + i);

        if (secondRing != nullptr)
            interpolateFourSamples<withGain> (secondRing, slots, weights, secondSamples + i);
    }
#endif

    for (; i < to; ++i)
    {
        interpolateRecordedSample<withGain> (ring, samples, i, plan);

        if (secondRing != nullptr)
            interpolateRecordedSample<withGain> (secondRing, secondSamples, i, plan);
    }
}

// The same, sample by sample with the write of each sample before its read, for the samples whose
// taps reach slots the stretch has not written yet, or that wrap round the ring.
template <bool withGain, typename Plan>
void interpolateInOrder (float* ring, int length, int firstWrite, float* samples, int to, const Plan& plan) noexcept
{
    auto write = firstWrite;

    for (int i = 0; i < to; ++i)
    {
        ring[write] = samples[i];

        if (++write == length)
            write = 0;

        const auto index = static_cast<size_t> (i);
        const auto k = plan.slot[index];
        const auto yBefore = ring[k == 0 ? length - 1 : k - 1];
        const auto y0 = ring[k];
        const auto y1 = ring[k + 1 < length ? k + 1 : k + 1 - length];
        const auto y2 = ring[k + 2 < length ? k + 2 : k + 2 - length];
        const auto m0 = (y1 - yBefore) * 0.5f;
        const auto m1 = (y2 - y0) * 0.5f;
        const auto value = y0 * plan.weightY0[index] + m0 * plan.weightM0[index] + y1 * plan.weightY1[index] + m1 * plan.weightM1[index];

        samples[i] = withGain ? value * plan.gain[index] : value;
    }
}

// Writes the channel's samples of the stretch into its ring: the first inOrderCount of them in
// turn with their reads, the rest in one go, ready for interpolateRecorded.
template <bool withGain, typename Plan>
void recordChannel (float* ring, int length, int firstWrite, float* samples, int inOrderCount, int count, const Plan& plan) noexcept
{
    interpolateInOrder<withGain> (ring, length, firstWrite, samples, inOrderCount, plan);

    if (inOrderCount < count)
        copyIntoRing (ring, length, wrapIntoRing (static_cast<std::int64_t> (firstWrite) + inOrderCount, length), samples + inOrderCount, count - inOrderCount);
}
} // namespace

// Each sample is recorded before it is read, so at rate 1 the output is the input without delay;
// below 1 the read falls further behind and never overtakes the write. The read positions, the
// weights and the gains are the same for every channel, so a block goes in stretches: plan the
// stretch once, then run each channel through it.
void SlowdownEngine::renderPlayback (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples, double step, const LevelFade& fade)
{
    auto gain = fade.start;

    for (int offset = 0; offset < numSamples; offset += StretchPlan::capacity)
    {
        const auto count = juce::jmin (StretchPlan::capacity, numSamples - offset);
        const auto firstWrite = writeIndex;
        const auto inOrderCount = planStretch (count, step, !fade.isUnity, gain, fade.step);

        if (inOrderCount > 0)
            zeroUnwrittenSlotsAhead (firstWrite, juce::jmin (inOrderCount + 2, historyLength));

        countWrittenSlots (count);

        for (int channel = 0; channel < numChannelsToUse; ++channel)
        {
            auto* ring = history.getWritePointer (channel);
            auto* samples = block.getWritePointer (channel, offset);

            if (fade.isUnity)
                recordChannel<false> (ring, historyLength, firstWrite, samples, inOrderCount, count, plan);
            else
                recordChannel<true> (ring, historyLength, firstWrite, samples, inOrderCount, count, plan);
        }

        if (inOrderCount == count)
            continue;

        for (int channel = 0; channel < numChannelsToUse; channel += 2)
        {
            const auto hasSecond = channel + 1 < numChannelsToUse;
            const auto* ring = history.getReadPointer (channel);
            auto* samples = block.getWritePointer (channel, offset);
            const auto* secondRing = hasSecond ? history.getReadPointer (channel + 1) : nullptr;
            auto* secondSamples = hasSecond ? block.getWritePointer (channel + 1, offset) : nullptr;

            if (fade.isUnity)
                interpolateRecorded<false> (ring, samples, secondRing, secondSamples, inOrderCount, count, plan);
            else
                interpolateRecorded<true> (ring, samples, secondRing, secondSamples, inOrderCount, count, plan);
        }
    }
}

// Fills the plan for the next count samples (at most a stretch) and moves the ring positions past
// them. Returns how many of them, from the first, have to be written and read in strict turn: those
// whose taps reach slots that this stretch writes only later (the first samples after a start,
// while the read is still within two slots of the write, or a read lapped by the write), and the
// whole stretch when its taps wrap round the ring.
int SlowdownEngine::planStretch (int count, double step, bool withGain, float& gain, float gainStep)
{
    const auto length = historyLength;
    const auto firstWrite = writeIndex;
    auto write = writeIndex;
    auto read = readPosition;
    auto nextGain = gain;

    // Read positions are sums of playback rates, and the rates are floats of 1/8 or more: all of
    // them are whole multiples of 2^-26. Below 2^26 every such multiple is exact in a double, so
    // adding the rate sample by sample never rounds, and position i is exactly the start plus i
    // rates. Counted in units of 2^-26, that is integer arithmetic: the slot is the count's upper
    // bits and the fraction its lower 26, converted to float with the same single rounding as the
    // double difference. Over 32 samples the lower part stays below 2^31, so the compiler can run it
    // four samples at a time. Anything else (a position from an unusual re-prepare, a huge ring,
    // the wrap round the ring) takes the sample-by-sample sum itself.
    const auto onGrain = [] (double value)
    {
        const auto scaled = value * positionGrain;
        return scaled == std::floor (scaled);
    };

    if (length <= maxExactPosition && onGrain (read) && onGrain (step) && read + static_cast<double> (count) * step < static_cast<double> (length))
    {
        const auto startUnits = static_cast<std::int64_t> (read * positionGrain);
        const auto stepUnits = static_cast<std::int32_t> (step * positionGrain);

        for (int base = 0; base < count; base += unitsRunLength)
        {
            const auto originUnits = startUnits + static_cast<std::int64_t> (base) * stepUnits;
            const auto originSlot = static_cast<int> (originUnits >> fractionBits);
            const auto originFraction = static_cast<std::int32_t> (originUnits & fractionMask);
            const auto runLength = juce::jmin (unitsRunLength, count - base);
            for (int i = 0; i < runLength; ++i)
            {
                const auto units = originFraction + i * stepUnits;
                const auto index = static_cast<size_t> (base + i);
                plan.slot[index] = originSlot + (units >> fractionBits);
                plan.setWeights (index, static_cast<float> (units & fractionMask) * fractionUnit);
            }
        }

        read += static_cast<double> (count) * step;
        write = wrapIntoRing (static_cast<std::int64_t> (write) + count, length);
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const auto k = static_cast<int> (read);
            plan.slot[static_cast<size_t> (i)] = k;
            plan.setWeights (static_cast<size_t> (i), static_cast<float> (read - static_cast<double> (k)));

            advanceRingPositions (write, read, step, length);
        }
    }

    if (withGain)
        GainRamp::fill (plan.gain.data(), count, nextGain, gainStep);

    writeIndex = write;
    readPosition = read;
    gain = nextGain;

    // How far the read slot trails the write: it grows by 0 or 1 per sample, so once a sample's
    // taps all lie in written slots, so do those of every later sample, as long as the stretch
    // does not come round to the oldest of them.
    const auto trailAt = [&] (int i)
    {
        return wrapIntoRing (static_cast<std::int64_t> (firstWrite) + i - plan.slot[static_cast<size_t> (i)], length);
    };

    auto first = 0;

    while (first < count && trailAt (first) < 2)
        ++first;

    if (first == count)
        return count;

    const auto lastSlot = plan.slot[static_cast<size_t> (count - 1)];
    const auto firstSlot = plan.slot[static_cast<size_t> (first)];
    const auto staysBehind = trailAt (first) + (count - first) < length;
    const auto tapsInside = firstSlot >= 1 && lastSlot >= firstSlot && lastSlot + 2 < length;

    return staysBehind && tapsInside ? first : count;
}

// A read reaches at most two slots past the newest write, and only the samples planned to be read
// in turn with their writes do. Within the first lap since the ring was last silent, those slots
// may still hold an older run's audio: silencing the ones they can reach keeps the per-sample loop
// free of checks.
void SlowdownEngine::zeroUnwrittenSlotsAhead (int firstSlot, int numSlots)
{
    const auto unwritten = historyLength - historySlotsWritten;

    if (unwritten <= 0 || numSlots <= 0)
        return;

    const auto count = juce::jmin (numSlots, unwritten);

    for (int channel = 0; channel < history.getNumChannels(); ++channel)
        clearRingRange (history.getWritePointer (channel), historyLength, firstSlot, count);
}

void SlowdownEngine::countWrittenSlots (int numSamples)
{
    historySlotsWritten = static_cast<int> (juce::jmin (static_cast<std::int64_t> (historyLength),
                                                        static_cast<std::int64_t> (historySlotsWritten) + numSamples));
}

SlowdownEngine::LevelFade SlowdownEngine::getLevelFade (int numSamples) const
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

    LevelFade fade;
    fade.start = g0;
    fade.step = (g1 - g0) / static_cast<float> (numSamples);
    fade.isUnity = g0 == 1.0f && g1 == 1.0f;
    fade.isSilent = g0 == 0.0f && g1 == 0.0f;
    return fade;
}

// The ended platterfall: the block still goes into the history, but it leaves as true zeros (not
// multiplied ones), so nothing needs interpolating.
void SlowdownEngine::recordSilently (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples, double step)
{
    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        copyIntoRing (history.getWritePointer (channel), historyLength, writeIndex, block.getReadPointer (channel), numSamples);
        juce::FloatVectorOperations::clear (block.getWritePointer (channel), numSamples);
    }

    for (int i = 0; i < numSamples; ++i)
        advanceRingPositions (writeIndex, readPosition, step, historyLength);

    countWrittenSlots (numSamples);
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
    const auto shares = getBlockShares (numSamples);
    return meanRatio (pitchRatioAt (shares.first), pitchRatioAt (shares.second));
}

// The same as getBlockRate. A block usually starts where the one before ended, so the curve is
// solved again only for the new end: the start's value is remembered by its share of the run,
// the whole input of that (pure) computation while the curve stays the same.
float SlowdownEngine::nextBlockRate (int numSamples)
{
    const auto shares = getBlockShares (numSamples);
    const auto startRatio = hasRememberedEnd && shares.first == rememberedEndShare ? rememberedEndRatio
                                                                                   : pitchRatioAt (shares.first);
    rememberedEndShare = shares.second;
    rememberedEndRatio = pitchRatioAt (shares.second);
    hasRememberedEnd = true;

    return meanRatio (startRatio, rememberedEndRatio);
}

// Where the block of numSamples from the current position starts and ends, as shares of the run.
std::pair<float, float> SlowdownEngine::getBlockShares (int numSamples) const
{
    auto p0 = 0.0f;
    auto p1 = 0.0f;

    if (durationSamples > 0)
    {
        const auto r = 1.0f / static_cast<float> (durationSamples);
        p0 = clampToUnit (static_cast<float> (positionSamples) * r);
        p1 = clampToUnit (static_cast<float> (static_cast<std::int64_t> (positionSamples) + numSamples) * r);
    }

    return {p0, p1};
}

float SlowdownEngine::pitchRatioAt (float share) const
{
    return std::exp2 (semitonesAt (share) * oneTwelfth);
}

float SlowdownEngine::meanRatio (float startRatio, float endRatio) noexcept
{
    auto ratio = (startRatio + endRatio) * 0.5f;

    if (std::abs (ratio - 1.0f) < unityRatioTolerance)
        ratio = 1.0f;

    return ratio;
}

float SlowdownEngine::semitonesAt (float share) const
{
    const auto t = solveCurveT (endPointX * share);
    return cubicBezier (t, startPointY, control1Y, control2Y, endPointY) * 0.01f * maxPitchDropSemitones;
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
        const auto error = cubicBezier (mid, startPointX, control1X, control2X, endPointX) - target;

        if (std::abs (error) < bisectionTolerance || std::isnan (error))
            break;

        // Chosen without a branch: which half holds the answer is a coin toss that a branch
        // predictor would keep losing.
        const auto above = error >= 0.0f;
        hi = above ? mid : hi;
        lo = above ? lo : mid;
    }

    return mid;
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
