#include "processor/SlowdownEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using Curve = std::array<float, 8>;

const Curve defaultCurve{0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f};
const Curve stopoverCurve{0.0f, 0.0f, 5.66038f, 28.23834f, 2.42588f, 89.89638f, 5.66038f, 100.0f};
const Curve fullDropFromTheStart{0.0f, 100.0f, 33.0f, 100.0f, 66.0f, 100.0f, 100.0f, 100.0f};

void setCurve (SlowdownEngine& engine, const Curve& c)
{
    engine.setCurve (c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

std::unique_ptr<SlowdownEngine> makeEngine (float sampleRate, int channels, int maxBlock, const Curve& curve, bool fadeOut)
{
    auto engine = std::make_unique<SlowdownEngine>();
    engine->prepare (sampleRate, channels, maxBlock);
    setCurve (*engine, curve);
    engine->shouldFadeOut = fadeOut;
    return engine;
}

// Reproducible noise, a different stream per channel.
struct Noise
{
    explicit Noise (juce::int64 seed)
        : random (seed)
    {
    }

    void fill (juce::AudioBuffer<float>& block)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
    }

    juce::Random random;
};

void fillConstant (juce::AudioBuffer<float>& block, float value)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), value, block.getNumSamples());
}

// Runs blocks of at most blockSize until the position reaches target; the output is discarded. A
// position that stops short (a duration shorter than the test expects) fails at once instead of
// running for ever.
void advanceTo (SlowdownEngine& engine, int target, int blockSize)
{
    Noise noise (1);
    const auto maxBlocks = target / juce::jmax (1, blockSize) + 2;

    for (int blocks = 0; engine.getPositionSamples() < target; ++blocks)
    {
        ASSERT_LT (blocks, maxBlocks) << "the position stopped at " << engine.getPositionSamples() << " short of " << target;

        juce::AudioBuffer<float> block (engine.getNumChannels(), juce::jmin (blockSize, target - engine.getPositionSamples()));
        noise.fill (block);
        engine.process (block);
    }
}

bool isExactSilence (const juce::AudioBuffer<float>& block)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (block.getSample (channel, i) != 0.0f)
                return false;

    return true;
}
} // namespace

//==============================================================================
TEST (SlowdownEngine, HistoryHoldsNinetySixSecondsPlusOneSample)
{
    const struct
    {
        float sampleRate;
        int historyLength;
    } cases[] = {{44100.0f, 4233601}, {48000.0f, 4608001}, {96000.0f, 9216001}, {192000.0f, 18432001}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        SlowdownEngine engine;
        engine.prepare (c.sampleRate, 1, 512);
        EXPECT_EQ (engine.getHistoryLength(), c.historyLength);
    }
}

TEST (SlowdownEngine, DurationFollowsEndPointXAndIgnoresUnusableSampleRates)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    const struct
    {
        float endPointX;
        int durationSamples;
    } cases[] = {{100.0f, 441000}, {0.0f, 44}, {50.0f, 220500}, {5.66038f, 24962}, {250.0f, 441000}, {-3.0f, 44}, {nan, 44}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.endPointX);
        auto curve = defaultCurve;
        curve[6] = c.endPointX;
        auto engine = makeEngine (44100.0f, 1, 512, curve, false);
        EXPECT_EQ (engine->getDurationSamples(), c.durationSamples);
    }

    auto engine = makeEngine (48000.0f, 1, 512, defaultCurve, false);
    ASSERT_EQ (engine->getDurationSamples(), 480000);

    for (const auto rate : {1.0f, 0.0f, -44100.0f, nan})
    {
        engine->prepare (rate, 1, 512);
        setCurve (*engine, stopoverCurve);
        EXPECT_EQ (engine->getDurationSamples(), 480000) << rate;
        setCurve (*engine, defaultCurve);
    }
}

TEST (SlowdownEngine, DefaultCurveHasTheWorkedRatiosWithBlocksOf512)
{
    auto engine = makeEngine (44100.0f, 1, 512, defaultCurve, false);
    engine->start();
    ASSERT_EQ (engine->getDurationSamples(), 441000);

    // The bisection for the first block's end stops at its twelfth midpoint.
    EXPECT_EQ (engine->solveCurveT (100.0f * 512.0f / 441000.0f), 5.0f / 4096.0f);

    const struct
    {
        int position;
        float ratio;
    } cases[] = {{0, 1.00076f}, {44100, 1.16266f}, {220500, 2.85962f}, {440488, 7.99390f}, {441000, 8.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        ASSERT_NO_FATAL_FAILURE (advanceTo (*engine, c.position, 4096));
        ASSERT_EQ (engine->getPositionSamples(), c.position);
        EXPECT_NEAR (engine->getBlockRate (512), c.ratio, 5.0e-6f); // to the six digits given
    }

    // The ended platterfall stays at the full drop.
    ASSERT_NO_FATAL_FAILURE (advanceTo (*engine, 441000, 512));
    juce::AudioBuffer<float> block (1, 512);
    engine->process (block);
    EXPECT_EQ (engine->getPositionSamples(), 441000);
    EXPECT_EQ (engine->getBlockRate (512), 8.0f);
}

TEST (SlowdownEngine, SolveCurveTClampsToTheCurve)
{
    auto engine = makeEngine (44100.0f, 1, 512, {10.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 90.0f, 100.0f}, false);

    EXPECT_EQ (engine->solveCurveT (-5.0f), 0.0f);
    EXPECT_EQ (engine->solveCurveT (10.0f), 0.0f);
    EXPECT_EQ (engine->solveCurveT (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (engine->solveCurveT (90.0f), 1.0f);
    EXPECT_EQ (engine->solveCurveT (120.0f), 1.0f);

    const auto t = engine->solveCurveT (50.0f);
    EXPECT_GT (t, 0.0f);
    EXPECT_LT (t, 1.0f);
}

TEST (SlowdownEngine, CurveValuesAreClampedAndNaNBecomesZero)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    SlowdownEngine engine;
    engine.prepare (44100.0f, 2, 512);
    engine.setCurve (nan, -1.0f, 250.0f, nan, inf, -inf, 40.0f, 1.0e9f);

    const Curve expected{0.0f, 0.0f, 100.0f, 0.0f, 100.0f, 0.0f, 40.0f, 100.0f};
    EXPECT_EQ (engine.getCurve(), expected);
    EXPECT_EQ (engine.getDurationSamples(), 176400);

    // A curve of nothing but NaN is the shortest platterfall, and it still plays finite audio.
    engine.setCurve (nan, nan, nan, nan, nan, nan, nan, nan);
    EXPECT_EQ (engine.getDurationSamples(), 44);

    engine.start();
    Noise noise (7);

    for (int blockIndex = 0; blockIndex < 4; ++blockIndex)
    {
        const auto ratio = engine.getBlockRate (32);
        EXPECT_GE (ratio, 1.0f);
        EXPECT_LE (ratio, 8.0f);

        juce::AudioBuffer<float> block (2, 32);
        noise.fill (block);
        engine.process (block);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 32; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
    }
}

// While the mean ratio is inside the snapping band the read sits exactly on the write.
TEST (SlowdownEngine, FlatStartPassesTheInputThroughUntouched)
{
    auto engine = makeEngine (44100.0f, 2, 512, {0.0f, 0.0f, 50.0f, 0.0f, 90.0f, 0.0f, 100.0f, 100.0f}, false);
    engine->start();
    Noise noise (3);
    int unityBlocks = 0;

    while (engine->getBlockRate (512) == 1.0f)
    {
        juce::AudioBuffer<float> block (2, 512);
        noise.fill (block);
        juce::AudioBuffer<float> input (block);
        engine->process (block);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (channel, i), input.getSample (channel, i)) << unityBlocks << " " << i;

        ++unityBlocks;
    }

    EXPECT_GT (unityBlocks, 10);
}

TEST (SlowdownEngine, OutputIsExactSilenceFromTheEndOfTheCurveOn)
{
    for (const auto fadeOut : {false, true})
    {
        SCOPED_TRACE (fadeOut);
        auto curve = defaultCurve;
        curve[6] = 1.0f; // 4410 samples
        auto engine = makeEngine (44100.0f, 2, 512, curve, fadeOut);
        engine->start();
        ASSERT_NO_FATAL_FAILURE (advanceTo (*engine, 4410, 512));

        Noise noise (11);

        for (int blockIndex = 0; blockIndex < 20; ++blockIndex)
        {
            juce::AudioBuffer<float> block (2, 512);
            noise.fill (block);
            engine->process (block);
            ASSERT_TRUE (isExactSilence (block)) << blockIndex;
        }
    }
}

TEST (SlowdownEngine, ShorterCurveInTheMiddleOfARunSilencesTheNextBlock)
{
    auto engine = makeEngine (44100.0f, 2, 512, defaultCurve, false);
    engine->start();
    ASSERT_NO_FATAL_FAILURE (advanceTo (*engine, 100000, 512));

    auto shorter = defaultCurve;
    shorter[6] = 10.0f; // 44100 samples
    setCurve (*engine, shorter);

    juce::AudioBuffer<float> block (2, 512);
    Noise (5).fill (block);
    engine->process (block);

    EXPECT_TRUE (isExactSilence (block));
    EXPECT_EQ (engine->getPositionSamples(), 44100);
}

// With a constant input the interpolated playback is that constant, so the output is the gain.
TEST (SlowdownEngine, LevelFadesOverTheWholeRunOrOverItsLastMoments)
{
    const struct
    {
        const char* name;
        Curve curve;
        bool fadeOut;
        int blockSize;
    } cases[] = {
        {"default, fade-out on", defaultCurve, true, 512},
        {"default, fade-out off", defaultCurve, false, 512},
        {"default, fade-out off, odd blocks", defaultCurve, false, 100},
        {"stopover, fade-out off", stopoverCurve, false, 512},
        {"stopover, fade-out on", stopoverCurve, true, 333},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeEngine (44100.0f, 1, c.blockSize, c.curve, c.fadeOut);
        engine->start();

        const auto duration = engine->getDurationSamples();
        const auto fadeLength = c.fadeOut ? duration : engine->getShortFadeSamples();
        ASSERT_EQ (engine->getShortFadeSamples(), 13230);
        const auto fadeStart = duration - fadeLength;
        int checkedSamples = 0;

        while (engine->getPositionSamples() < duration)
        {
            const auto position = engine->getPositionSamples();

            // Only once every tap reads recorded samples is the playback exactly the constant.
            const auto settled = engine->getReadPosition() >= 1.0 && engine->getWriteIndex() - engine->getReadPosition() >= 3.0;

            juce::AudioBuffer<float> block (1, c.blockSize);
            fillConstant (block, 1.0f);
            engine->process (block);

            if (!settled)
                continue;

            // A block across the start of a short fade ramps from 1 straight to its end value, and
            // the block across the end ramps down to 0 at its own end.
            const auto straddles = (position < fadeStart && position + c.blockSize > fadeStart) || position + c.blockSize > duration;
            const auto tolerance = straddles ? static_cast<float> (c.blockSize) / static_cast<float> (fadeLength) : 1.0e-4f;

            for (int i = 0; i < c.blockSize && position + i < duration; ++i)
            {
                const auto ideal = juce::jlimit (0.0f, 1.0f, static_cast<float> (duration - position - i) / static_cast<float> (fadeLength));
                ASSERT_NEAR (block.getSample (0, i), ideal, tolerance) << "at " << position + i;
                ++checkedSamples;
            }
        }

        EXPECT_GT (checkedSamples, duration / 2);
    }
}

//==============================================================================
namespace
{
// What the release must play, built from what the engine put out: the tail ring keeps the first
// samples (at most 2048) of every block, the release starts at the newest one and runs on through
// the ring for as many samples as were captured, crossfading to the dry input.
struct TailModel
{
    explicit TailModel (int channels)
        : ring (static_cast<size_t> (channels), std::vector<float> (2048, 0.0f))
    {
    }

    void capture (const juce::AudioBuffer<float>& output)
    {
        for (int i = 0; i < juce::jmin (output.getNumSamples(), 2048); ++i)
        {
            index = (index + 1) % 2048;

            for (size_t channel = 0; channel < ring.size(); ++channel)
                ring[channel][static_cast<size_t> (index)] = output.getSample (static_cast<int> (channel), i);

            captured = juce::jmin (2048, captured + 1);
        }
    }

    float expected (int channel, int releaseSample, float dry) const
    {
        if (releaseSample >= captured)
            return dry;

        const auto dryWeight = captured > 1 ? static_cast<float> (releaseSample) / static_cast<float> (captured - 1) : 1.0f;
        const auto slot = static_cast<size_t> ((index + releaseSample) % 2048);
        return (1.0f - dryWeight) * ring[static_cast<size_t> (channel)][slot] + dryWeight * dry;
    }

    std::vector<std::vector<float>> ring;
    int index = 0;
    int captured = 0;
};
} // namespace

TEST (SlowdownEngine, ReleaseCrossfadesFromTheCapturedTailToTheDryInput)
{
    const struct
    {
        const char* name;
        int runBlockSize;
        int runSamples;
        int releaseBlockSize;
    } cases[] = {
        {"full tail, blocks of 512", 512, 8192, 512},
        {"full tail, blocks of 64", 512, 8192, 64},
        {"full tail, blocks of 700", 512, 8192, 700},
        {"release block longer than the tail", 512, 8192, 5000},
        {"fewer than 2048 captured", 256, 768, 100},
        {"between 1024 and 2048 captured", 300, 1500, 256},
        {"running block longer than the tail", 3000, 9000, 512},
        {"a single captured sample", 1, 1, 64},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeEngine (44100.0f, 2, juce::jmax (c.runBlockSize, c.releaseBlockSize), defaultCurve, false);
        engine->start();

        Noise noise (21);
        TailModel model (2);

        for (int done = 0; done < c.runSamples; done += c.runBlockSize)
        {
            juce::AudioBuffer<float> block (2, c.runBlockSize);
            noise.fill (block);
            engine->process (block);
            model.capture (block);
        }

        engine->stop();
        ASSERT_EQ (engine->getReleaseRemaining(), model.captured);

        // One extra block after the release: it must leave untouched.
        const auto releaseSamples = model.captured + c.releaseBlockSize;

        for (int done = 0; done < releaseSamples; done += c.releaseBlockSize)
        {
            juce::AudioBuffer<float> block (2, c.releaseBlockSize);
            noise.fill (block);
            const juce::AudioBuffer<float> dry (block);
            engine->process (block);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < c.releaseBlockSize; ++i)
                    ASSERT_NEAR (block.getSample (channel, i), model.expected (channel, done + i, dry.getSample (channel, i)), 1.0e-6f)
                        << "channel " << channel << ", release sample " << done + i;
        }

        EXPECT_EQ (engine->getReleaseRemaining(), 0);
        EXPECT_EQ (engine->getTailIndex(), 0);
        EXPECT_FALSE (engine->isRunning());
    }
}

//==============================================================================
// The pitch must follow the curve: over each block the read has to advance by exactly the block's
// rate, however far into the ring it is.
TEST (SlowdownEngine, ReadPositionAdvancesAtTheBlockRateThroughoutThePlatterfall)
{
    for (const auto sampleRate : {44100.0f, 192000.0f})
    {
        SCOPED_TRACE (sampleRate);
        constexpr int blockSize = 512;
        auto engine = makeEngine (sampleRate, 1, blockSize, defaultCurve, false);
        engine->start();

        const auto length = static_cast<double> (engine->getHistoryLength());
        juce::AudioBuffer<float> block (1, blockSize);
        double worstError = 0.0;

        while (engine->getPositionSamples() < engine->getDurationSamples())
        {
            const auto expectedRate = 1.0 / static_cast<double> (engine->getBlockRate (blockSize));
            const auto before = engine->getReadPosition();

            block.clear();
            engine->process (block);

            auto advanced = engine->getReadPosition() - before;

            if (advanced < 0.0)
                advanced += length;

            const auto rate = advanced / blockSize;
            worstError = std::max (worstError, std::abs (rate - expectedRate) / expectedRate);
        }

        EXPECT_LT (worstError, 1.0e-4);
    }
}

// A re-prepare in the middle of a run goes on from the same positions over a cleared history: what
// was recorded before it is never heard again.
TEST (SlowdownEngine, RepreparingMidRunPlaysTheOldHistoryBackAsSilence)
{
    auto engine = makeEngine (44100.0f, 2, 512, fullDropFromTheStart, false);
    engine->start();

    juce::AudioBuffer<float> block (2, 512);

    for (int i = 0; i < 80; ++i) // the read, at an eighth of the speed, trails the write by 35000 samples
    {
        fillConstant (block, 0.5f);
        engine->process (block);
    }

    ASSERT_GT (engine->getWriteIndex() - engine->getReadPosition(), 30000.0);
    const auto position = engine->getPositionSamples();

    engine->prepare (44100.0f, 2, 512);
    EXPECT_EQ (engine->getPositionSamples(), position);

    for (int i = 0; i < 20; ++i)
    {
        fillConstant (block, 0.0f);
        engine->process (block);
        ASSERT_TRUE (isExactSilence (block)) << "block " << i;
    }
}

TEST (SlowdownEngine, SampleRateDropInALongRunKeepsThePositionsInsideTheShorterRing)
{
    // A drop of a third of a semitone: the read trails the write only slightly, so after a long run
    // both lie beyond the end of the ring that 44.1 kHz needs.
    const Curve shallow{0.0f, 0.0f, 33.0f, 1.0f, 66.0f, 1.0f, 100.0f, 1.0f};
    constexpr int blockSize = 4096;
    auto engine = makeEngine (96000.0f, 1, blockSize, shallow, false);
    engine->start();

    juce::AudioBuffer<float> block (1, blockSize);
    Noise noise (9);

    while (engine->getReadPosition() < 4300000.0)
    {
        noise.fill (block);
        engine->process (block);
    }

    const auto lag = engine->getWriteIndex() - engine->getReadPosition();
    ASSERT_GT (lag, 0.0);

    engine->prepare (44100.0f, 1, blockSize);
    const auto length = engine->getHistoryLength();
    ASSERT_EQ (length, 4233601);

    EXPECT_LT (engine->getWriteIndex(), length);
    EXPECT_GE (engine->getReadPosition(), 0.0);
    EXPECT_LT (engine->getReadPosition(), static_cast<double> (length));
    EXPECT_NEAR (engine->getWriteIndex() - engine->getReadPosition(), lag, 1.0e-6);

    for (int blockIndex = 0; blockIndex < 100; ++blockIndex)
    {
        noise.fill (block);
        engine->process (block);
        ASSERT_LT (engine->getWriteIndex(), length);
        ASSERT_LT (engine->getReadPosition(), static_cast<double> (length));

        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (0, i)));
    }
}

// Starting leaves the old recording in the ring; it must never be heard. The reference engine gets
// its ring cleared in full (prepare) before every start, as a plain implementation would. The first
// run fills the whole ring; the later ones start over it with curves that fall at once and with
// ones that start near unity, where the read stays right behind the write.
void expectStartsSoundLikeAClearedHistory (float sampleRate, int blocksToFillTheRing)
{
    constexpr int maxBlock = 512;
    auto engine = makeEngine (sampleRate, 2, maxBlock, fullDropFromTheStart, false);
    auto reference = makeEngine (sampleRate, 2, maxBlock, fullDropFromTheStart, false);

    const int blockSizes[] = {512, 100, 7, 301, 64};
    int blockCounter = 0;
    juce::int64 samplesRun = 0;
    Noise noise (13);

    auto run = [&] (int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto size = blockSizes[blockCounter++ % 5];
            samplesRun += size;
            juce::AudioBuffer<float> block (2, size);
            noise.fill (block);
            juce::AudioBuffer<float> expected (block);

            engine->process (block);
            reference->process (expected);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < size; ++i)
                    ASSERT_EQ (block.getSample (channel, i), expected.getSample (channel, i))
                        << "block " << blockCounter << ", channel " << channel << ", sample " << i;
        }
    };

    auto startBoth = [&] (const Curve& curve)
    {
        setCurve (*engine, curve);
        setCurve (*reference, curve);
        reference->prepare (sampleRate, 2, maxBlock);
        engine->start();
        reference->start();
    };

    startBoth (fullDropFromTheStart);
    run (blocksToFillTheRing);
    ASSERT_GT (samplesRun, engine->getHistoryLength());

    engine->stop();
    reference->stop();
    run (3); // part of the release

    startBoth (fullDropFromTheStart);
    run (60);

    engine->stop();
    reference->stop();
    run (40);

    startBoth (defaultCurve);
    run (400);

    engine->stop();
    reference->stop();
    startBoth (stopoverCurve); // at once, before any of the release has played
    run (100);
}

TEST (SlowdownEngine, StartingOverAnOldRecordingSoundsLikeAClearedHistory)
{
    // At 1 kHz the ring is 96001 samples long and the read falls behind at once; at 44.1 kHz the
    // default curve's start keeps the read within a sample or two of the write.
    for (const auto& [sampleRate, blocks] : {std::pair{1000.0f, 500}, std::pair{44100.0f, 21600}})
    {
        SCOPED_TRACE (sampleRate);
        expectStartsSoundLikeAClearedHistory (sampleRate, blocks);
    }
}
