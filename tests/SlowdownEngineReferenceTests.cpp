// The engine's block processing against a plain, sample-by-sample rendering of the same platterfall:
// one write and one four-tap read per sample and channel, in that order, then the level fade and the
// tail capture. The engine computes the same thing in a faster order; every output sample has to
// come out bit for bit the same, across starts, releases, ring wraps and re-prepares.

#include "processor/SlowdownEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Curve = std::array<float, 8>;

const Curve defaultCurve{0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f};
const Curve flatStartCurve{0.0f, 0.0f, 50.0f, 0.0f, 90.0f, 0.0f, 100.0f, 100.0f};
const Curve fullDropCurve{0.0f, 100.0f, 33.0f, 100.0f, 66.0f, 100.0f, 100.0f, 100.0f};
const Curve stopoverCurve{0.0f, 0.0f, 5.66038f, 28.23834f, 2.42588f, 89.89638f, 5.66038f, 100.0f};
const Curve shortestCurve{0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 90.0f, 0.0f, 100.0f};

// The processing of one block written out sample by sample. Everything outside process() (prepare,
// start, stop, the curve and its ratio) is taken from the engine under test, which must agree on
// it anyway; the history and tail are this model's own.
class SampleBySampleModel
{
public:
    explicit SampleBySampleModel (const SlowdownEngine& engineToFollow)
        : engine (engineToFollow)
    {
    }

    // After the engine's prepare or start: both leave a silent history and tail.
    void resetRings()
    {
        history.assign (static_cast<size_t> (engine.getNumChannels()), std::vector<float> (static_cast<size_t> (engine.getHistoryLength()), 0.0f));
        tail.assign (static_cast<size_t> (engine.getNumChannels()), std::vector<float> (static_cast<size_t> (tailLength), 0.0f));
        follow();
    }

    // After any call on the engine other than process().
    void follow()
    {
        length = engine.getHistoryLength();
        writeIndex = engine.getWriteIndex();
        readPosition = engine.getReadPosition();
        durationSamples = engine.getDurationSamples();
        positionSamples = engine.getPositionSamples();
        shortFadeSamples = engine.getShortFadeSamples();
        tailCaptured = engine.getTailCaptured();
        releaseRemaining = engine.getReleaseRemaining();
        tailIndex = engine.getTailIndex();
        running = engine.isRunning();
    }

    // ratio: the engine's getBlockRate for this block, asked before the engine processes it.
    void process (juce::AudioBuffer<float>& block, float ratio)
    {
        const auto n = block.getNumSamples();
        const auto channels = static_cast<int> (history.size());

        if (!running && releaseRemaining > 0)
            release (block, channels, n);

        if (!running || durationSamples < 1)
            return;

        const auto inc = 1.0f / ratio;
        const auto advance = [this, inc] (int& w, double& r)
        {
            if (++w == length)
                w = 0;

            r += static_cast<double> (inc);

            if (r >= length)
                r -= length;
        };

        juce::AudioBuffer<float> scratch (channels, n);
        auto endWrite = writeIndex;
        auto endRead = readPosition;

        for (int ch = 0; ch < channels; ++ch)
        {
            auto& ring = history[static_cast<size_t> (ch)];
            auto w = writeIndex;
            auto r = readPosition;

            for (int i = 0; i < n; ++i)
            {
                ring[static_cast<size_t> (w)] = block.getSample (ch, i);

                const auto k = static_cast<int> (r);
                const auto x = static_cast<float> (r - static_cast<double> (k));
                const auto at = [&] (int slot)
                { return ring[static_cast<size_t> (((slot % length) + length) % length)]; };
                const auto yBefore = at (k - 1);
                const auto y0 = at (k);
                const auto y1 = at (k + 1);
                const auto y2 = at (k + 2);
                const auto m0 = (y1 - yBefore) * 0.5f;
                const auto m1 = (y2 - y0) * 0.5f;
                const auto x2 = x * x;
                const auto x3 = x2 * x;

                scratch.setSample (ch, i, y0 * (2.0f * x3 - 3.0f * x2 + 1.0f) + m0 * (x3 - 2.0f * x2 + x) + y1 * (3.0f * x2 - 2.0f * x3) + m1 * (x3 - x2));
                advance (w, r);
            }

            endWrite = w;
            endRead = r;
        }

        if (channels == 0)
            for (int i = 0; i < n; ++i)
                advance (endWrite, endRead);

        writeIndex = endWrite;
        readPosition = endRead;

        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, scratch, ch, 0, n);

        fade (block, channels, n);
        positionSamples = static_cast<int> (std::min<std::int64_t> (durationSamples, static_cast<std::int64_t> (positionSamples) + n));

        for (int i = 0; i < std::min (n, tailLength); ++i)
        {
            tailIndex = (tailIndex + 1) % tailLength;

            for (int ch = 0; ch < channels; ++ch)
                tail[static_cast<size_t> (ch)][static_cast<size_t> (tailIndex)] = block.getSample (ch, i);
        }

        tailCaptured = std::min (tailLength, tailCaptured + std::min (n, tailLength));
    }

private:
    void release (juce::AudioBuffer<float>& block, int channels, int n)
    {
        const auto remaining = releaseRemaining;
        const auto captured = tailCaptured;
        const auto m = std::min (remaining, n);

        for (int i = 0; i < m; ++i)
        {
            auto wet = 0.0f;
            auto dry = 1.0f;

            if (captured - 1 > 0)
            {
                dry = juce::jlimit (0.0f, 1.0f, static_cast<float> (captured - remaining + i) / static_cast<float> (captured - 1));
                wet = juce::jlimit (0.0f, 1.0f, 1.0f - dry);
            }

            for (int ch = 0; ch < channels; ++ch)
                block.setSample (ch, i, wet * tail[static_cast<size_t> (ch)][static_cast<size_t> (tailIndex)] + dry * block.getSample (ch, i));

            tailIndex = (tailIndex + 1) % tailLength;
        }

        releaseRemaining -= m;

        if (releaseRemaining <= 0)
        {
            tailIndex = 0;

            for (auto& channel : tail)
                std::fill (channel.begin(), channel.end(), 0.0f);
        }
    }

    void fade (juce::AudioBuffer<float>& block, int channels, int n) const
    {
        const auto fadeLength = engine.shouldFadeOut ? durationSamples : shortFadeSamples;
        const auto remaining = durationSamples - positionSamples;
        auto g0 = 1.0f;
        auto g1 = 1.0f;

        if (fadeLength > 0)
        {
            g0 = juce::jlimit (0.0f, 1.0f, static_cast<float> (remaining) / static_cast<float> (fadeLength));
            g1 = juce::jlimit (0.0f, 1.0f, static_cast<float> (remaining - n) / static_cast<float> (fadeLength));
        }

        if (g0 == 1.0f && g1 == 1.0f)
            return;

        if (g0 == 0.0f && g1 == 0.0f)
        {
            block.clear();
            return;
        }

        const auto step = (g1 - g0) / static_cast<float> (n);

        for (int ch = 0; ch < channels; ++ch)
        {
            auto gain = g0;

            for (int i = 0; i < n; ++i)
            {
                block.setSample (ch, i, block.getSample (ch, i) * gain);
                gain += step;
            }
        }
    }

    static constexpr int tailLength = SlowdownEngine::getTailLength();

    const SlowdownEngine& engine;
    std::vector<std::vector<float>> history, tail;
    int length = 0;
    int writeIndex = 0;
    double readPosition = 0.0;
    int durationSamples = 1;
    int positionSamples = 0;
    int shortFadeSamples = 0;
    int tailCaptured = 0;
    int releaseRemaining = 0;
    int tailIndex = 0;
    bool running = false;
};

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Drives the engine and the model through the same calls and the same input, and compares every
// output sample by its bits.
class Pair
{
public:
    Pair (float sampleRate, int channels, int maxBlock, const Curve& curve, bool fadeOut)
        : channelCount (channels)
        , noise (static_cast<juce::int64> (sampleRate) + channels)
    {
        engine->prepare (sampleRate, channels, maxBlock);
        setCurve (curve);
        engine->shouldFadeOut = fadeOut;
        model.resetRings();
    }

    void prepare (float sampleRate, int maxBlock)
    {
        engine->prepare (sampleRate, channelCount, maxBlock);
        model.resetRings();
    }

    void setCurve (const Curve& c)
    {
        engine->setCurve (c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        model.follow();
    }

    void setFadeOut (bool fadeOut) { engine->shouldFadeOut = fadeOut; }

    void start()
    {
        engine->start();
        model.resetRings();
    }

    void stop()
    {
        engine->stop();
        model.follow();
    }

    // Runs blocks of the given sizes in turn until numSamples have passed; false at the first
    // difference, with the place in failure.
    bool run (int numSamples, std::initializer_list<int> blockSizes)
    {
        const std::vector<int> sizes (blockSizes);
        size_t next = 0;

        for (int done = 0; done < numSamples;)
        {
            const auto size = std::min (sizes[next++ % sizes.size()], numSamples - done);
            juce::AudioBuffer<float> block (channelCount, size);
            fillInput (block);
            juce::AudioBuffer<float> expected (block);

            model.process (expected, engine->getBlockRate (size));
            engine->process (block);
            ++blocksRun;

            for (int ch = 0; ch < channelCount; ++ch)
                for (int i = 0; i < size; ++i)
                    if (bitsOf (block.getSample (ch, i)) != bitsOf (expected.getSample (ch, i)))
                    {
                        failure = "block " + std::to_string (blocksRun) + " (" + std::to_string (size) + " samples), channel " + std::to_string (ch) + ", sample " + std::to_string (i) + ": " + std::to_string (block.getSample (ch, i)) + " instead of " + std::to_string (expected.getSample (ch, i));
                        return false;
                    }

            done += size;
            samplesRun += size;
        }

        return true;
    }

    SlowdownEngine& getEngine() { return *engine; }

    std::string failure;
    std::int64_t samplesRun = 0;

private:
    // Noise with the odd silent stretch and signed zero, so a tap that picks the wrong slot shows.
    void fillInput (juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto roll = noise.nextInt (64);
                const auto value = roll == 0 ? -0.0f : roll == 1 ? 0.0f
                                                                 : noise.nextFloat() * 2.0f - 1.0f;
                block.setSample (ch, i, value);
            }
    }

    int channelCount;
    std::unique_ptr<SlowdownEngine> engine = std::make_unique<SlowdownEngine>();
    SampleBySampleModel model{*engine};
    juce::Random noise;
    int blocksRun = 0;
};
} // namespace

//==============================================================================
// Whole platterfalls and the release after them, at the usual formats and block sizes, odd ones too.
TEST (SlowdownEngineReference, WholeRunsAndReleasesMatchTheSampleBySampleRendering)
{
    const struct
    {
        float sampleRate;
        int channels;
        Curve curve;
        bool fadeOut;
        std::initializer_list<int> blockSizes;
    } cases[] = {
        {48000.0f, 2, defaultCurve, true, {512}},
        {44100.0f, 2, defaultCurve, false, {64}},
        {44100.0f, 1, flatStartCurve, false, {2048}},
        {96000.0f, 1, stopoverCurve, true, {4096, 1, 300}},
        {22050.0f, 3, fullDropCurve, false, {255, 256, 257, 1000}},
        {48000.0f, 2, shortestCurve, false, {7, 129}},
    };

    for (const auto& c : cases)
    {
        const auto maxBlock = static_cast<int> (*std::max_element (c.blockSizes.begin(), c.blockSizes.end()));
        SCOPED_TRACE (std::to_string (c.sampleRate) + " Hz, " + std::to_string (c.channels) + " channels, first block " + std::to_string (*c.blockSizes.begin()));
        Pair pair (c.sampleRate, c.channels, maxBlock, c.curve, c.fadeOut);

        ASSERT_TRUE (pair.run (5000, c.blockSizes)) << "idle: " << pair.failure;
        pair.start();
        const auto runLength = pair.getEngine().getDurationSamples() + 3 * maxBlock;
        ASSERT_TRUE (pair.run (runLength, c.blockSizes)) << "running: " << pair.failure;
        pair.stop();
        ASSERT_TRUE (pair.run (5000, c.blockSizes)) << "release: " << pair.failure;
    }
}

// Low sample rates make the history ring short, so its wrap comes round again and again; long ended
// stretches let the read fall almost a whole ring behind the write before a longer curve brings the
// playback back; re-prepares and restarts land in the middle of all of it.
TEST (SlowdownEngineReference, RingWrapsRestartsAndReprepares)
{
    Pair pair (1000.0f, 2, 700, fullDropCurve, false);
    ASSERT_EQ (pair.getEngine().getHistoryLength(), 96001);

    pair.start();
    ASSERT_TRUE (pair.run (4000, {700, 13})) << pair.failure;
    pair.setCurve (defaultCurve); // the same length, another pitch from the next block on
    ASSERT_TRUE (pair.run (250000, {700, 13, 512, 1})) << pair.failure;

    pair.setCurve (shortestCurve); // the run ends, and the read keeps falling behind in silence
    ASSERT_TRUE (pair.run (140000, {512})) << pair.failure;
    pair.setCurve (defaultCurve); // audible again, with the read anywhere behind the write
    ASSERT_TRUE (pair.run (30000, {700, 3})) << pair.failure;

    pair.setFadeOut (true);
    pair.stop();
    pair.start(); // at once, before any of the release has played
    ASSERT_TRUE (pair.run (20000, {256, 17})) << pair.failure;

    pair.prepare (1000.0f, 700); // same ring, cleared under a running platterfall
    ASSERT_TRUE (pair.run (9000, {700})) << pair.failure;

    pair.prepare (2000.0f, 1024); // a longer ring
    ASSERT_TRUE (pair.run (200000, {1024, 100})) << pair.failure;

    pair.prepare (1000.0f, 1024); // back to the shorter ring, with both positions past its end
    ASSERT_TRUE (pair.run (120000, {1024, 5})) << pair.failure;

    pair.stop();
    ASSERT_TRUE (pair.run (3000, {100})) << pair.failure;
    pair.setCurve (flatStartCurve);
    pair.start();
    ASSERT_TRUE (pair.run (100000, {333})) << pair.failure;

    // A rate so low that the ring is shorter than one block and the short fade rounds to nothing.
    pair.prepare (1.0f, 1024);
    ASSERT_LT (pair.getEngine().getHistoryLength(), 1024);
    ASSERT_TRUE (pair.run (10000, {1024, 31})) << pair.failure;
    pair.setFadeOut (false);
    pair.stop();
    pair.start();
    ASSERT_EQ (pair.getEngine().getShortFadeSamples(), 0);
    ASSERT_TRUE (pair.run (30000, {1024, 31})) << pair.failure;
}
