/*
 * Drives the processor's processBlock with seeded noise to test how its engine manager creates,
 * prepares and drives the slowdown engine. The tests cover when the platterfall parameter starts
 * and stops a run, when a curve or the fade-out option is passed on, when a re-prepare happens,
 * and what elapsedSeconds publishes. The fixture keeps a copy of each block's input so a test can
 * tell a dry block from a processed one. Several tests set a marker value on the engine directly,
 * then check whether the manager overwrote it.
 */
#include "processor/EngineManager.h"
#include "processor/PluginProcessor.h"
#include "processor/SlowdownEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

namespace
{
// Start point, two control points and end point as x,y pairs. Per these tests the end point's x
// (index 6) sets the run's length in tenths of a second: 5 gives 0.5 s, and 30 at 48 kHz gives
// 144000 samples.
const Model::Curve defaultCurve{0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f};

// Same order as the engine's getCurve(), so the two compare directly.
std::array<float, 8> toArray (const Model::Curve& c)
{
    return {c.startPointX, c.startPointY, c.control1X, c.control1Y, c.control2X, c.control2Y, c.endPointX, c.endPointY};
}

// Index 0 to 7 in the order of toArray().
Model::Curve withValue (Model::Curve curve, int index, float value)
{
    float* values[] = {&curve.startPointX, &curve.startPointY, &curve.control1X, &curve.control1Y,
                       &curve.control2X, &curve.control2Y, &curve.endPointX, &curve.endPointY};
    *values[index] = value;
    return curve;
}

class EngineManagerTest : public ::testing::Test
{
public:
    // As a host does it: the stream details first, then prepareToPlay.
    void prepare (double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Noise in [-1, 1) from a fixed seed, so every run sees the same samples. The input is copied
    // before processBlock overwrites the buffer in place.
    juce::AudioBuffer<float> processNoise (int numSamples, int channels = 2)
    {
        juce::AudioBuffer<float> block (channels, numSamples);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        const juce::AudioBuffer<float> input (block);
        processor.processBlock (block, midi);
        lastInput = input;
        return block;
    }

    void processBlocks (int count, int numSamples = 512)
    {
        for (int i = 0; i < count; ++i)
            processNoise (numSamples);
    }

    // Exact equality per sample: any change by the engine counts as wet.
    bool lastBlockWasDry (const juce::AudioBuffer<float>& output) const
    {
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                if (output.getSample (channel, i) != lastInput.getSample (channel, i))
                    return false;

        return true;
    }

    void setParameter (bool on) { processor.isPlatterFallingParameter->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    void writeCurve (const Model::Curve& curve)
    {
        processor.curveExchange.writerCopy = curve;
        processor.curveExchange.write (processor.curveExchange.writerCopy);
    }

    // Null until the first prepare creates the engine.
    SlowdownEngine& engine() { return *processor.engineManager->engine; }

    PluginProcessor processor;
    juce::MidiBuffer midi;
    juce::Random random{42};
    juce::AudioBuffer<float> lastInput;
};
} // namespace

TEST_F (EngineManagerTest, FirstPrepareCreatesAnIdleEngineWithTheStoredCurveAndOption)
{
    ASSERT_EQ (processor.engineManager->engine, nullptr);

    const Model::Curve curve{0.0f, 0.0f, 10.0f, 50.0f, 20.0f, 90.0f, 30.0f, 100.0f};
    writeCurve (curve);
    processor.fadeout.shouldFadeOut = false;

    prepare (48000.0, 256);

    ASSERT_NE (processor.engineManager->engine, nullptr);
    EXPECT_FALSE (engine().isRunning());
    EXPECT_EQ (engine().getCurve(), toArray (curve));
    EXPECT_FALSE (engine().shouldFadeOut);
    EXPECT_EQ (engine().getSampleRate(), 48000.0f);
    EXPECT_EQ (engine().getNumChannels(), 2);
    EXPECT_EQ (engine().getMaxBlockSize(), 512); // the larger of 256 and the block size seen so far
    // 3 seconds (end x of 30) at 48000 Hz.
    EXPECT_EQ (engine().getDurationSamples(), 144000);
    EXPECT_FALSE (processor.engineManager->needsEngine.load());

    // An idle engine passes input through untouched.
    EXPECT_TRUE (lastBlockWasDry (processNoise (256)));
}

TEST_F (EngineManagerTest, ParameterAlreadyOnAtCreationStartsNothingUntilSwitchedOffAndOn)
{
    // On before the engine exists: only a later off-then-on starts a run.
    setParameter (true);
    prepare (44100.0, 512);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE (lastBlockWasDry (processNoise (512)));
        EXPECT_FALSE (engine().isRunning());
        EXPECT_EQ (processor.elapsedSeconds.load(), 0.0f);
    }

    EXPECT_TRUE (processor.engineManager->isPlatterFalling.load());

    setParameter (false);
    EXPECT_TRUE (lastBlockWasDry (processNoise (512)));
    EXPECT_FALSE (engine().isRunning());

    setParameter (true);
    EXPECT_FALSE (lastBlockWasDry (processNoise (512)));
    EXPECT_TRUE (engine().isRunning());
}

TEST_F (EngineManagerTest, ElapsedSecondsGrowsWithThePlatterfallAndStopsAtItsDuration)
{
    writeCurve (withValue (defaultCurve, 6, 5.0f)); // half a second: 22050 samples
    prepare (44100.0, 512);
    setParameter (true);

    float previous = -1.0f;
    int blocks = 0;

    for (; blocks < 60; ++blocks)
    {
        processBlocks (1);
        const auto elapsed = processor.elapsedSeconds.load();

        // Published before the block: the position at the block's start.
        EXPECT_EQ (elapsed, juce::jmin (static_cast<float> (blocks * 512) / 44100.0f, 0.5f));
        // Block 43 reports 21504 / 44100, about 0.488 s; from block 44 on the value stays at the
        // 0.5 s duration, so 60 blocks reach the cap.
        EXPECT_GE (elapsed, previous);
        previous = elapsed;
    }

    EXPECT_EQ (previous, 0.5f);

    // Switching off resets the published position to zero on the next block.
    setParameter (false);
    processBlocks (1);
    EXPECT_EQ (processor.elapsedSeconds.load(), 0.0f);
    EXPECT_FALSE (engine().isRunning());

    processBlocks (3);
    EXPECT_EQ (processor.elapsedSeconds.load(), 0.0f);
}

// The controller hands the engine a curve only when one of its values changed. A curve set on the
// engine behind the controller's back shows whether it did.
TEST_F (EngineManagerTest, CurveReachesTheEngineOnlyWhenAValueChanged)
{
    prepare (44100.0, 512);
    const Model::Curve marker{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};

    auto markEngine = [this, &marker]
    {
        engine().setCurve (marker.startPointX, marker.startPointY, marker.control1X, marker.control1Y,
                           marker.control2X, marker.control2Y, marker.endPointX, marker.endPointY);
    };

    for (int index = 0; index < 8; ++index)
    {
        SCOPED_TRACE (index);
        writeCurve (defaultCurve);
        // This block hands the engine the default curve, so the manager holds it.
        processBlocks (1);

        markEngine();
        writeCurve (defaultCurve);
        processBlocks (1);
        EXPECT_EQ (engine().getCurve(), toArray (marker)) << "an identical curve was sent again";

        // Each value in turn differs from the default; index 6 gets 50 rather than 10.5.
        const auto changed = withValue (defaultCurve, index, index == 6 ? 50.0f : 10.5f);
        writeCurve (changed);
        processBlocks (1);
        EXPECT_EQ (engine().getCurve(), toArray (changed));
    }
}

TEST_F (EngineManagerTest, NaNCurveValueIsSentOnceAndANumberReplacingItIsSentAgain)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    prepare (44100.0, 512);

    writeCurve (withValue (defaultCurve, 3, nan));
    processBlocks (1);
    // The NaN reaches the engine as 0.
    EXPECT_EQ (engine().getCurve(), toArray (withValue (defaultCurve, 3, 0.0f)));

    // NaN again is no change.
    engine().setCurve (1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f);
    writeCurve (withValue (defaultCurve, 3, nan));
    processBlocks (1);
    // The marker's first value survives, so a NaN following a NaN was not counted as a change.
    EXPECT_EQ (engine().getCurve()[0], 1.0f);

    writeCurve (withValue (defaultCurve, 3, 40.0f));
    processBlocks (1);
    EXPECT_EQ (engine().getCurve(), toArray (withValue (defaultCurve, 3, 40.0f)));
}

// A re-prepare resets the engine's largest block size to the controller's; a marker size set behind
// the controller's back survives only when there was none.
TEST_F (EngineManagerTest, ReprepareOnlyWhenRateChannelsOrLargestBlockChange)
{
    const struct
    {
        const char* name;
        std::function<void (EngineManagerTest&)> action;
        bool reprepares;
    } cases[] = {
        {"smaller blocks", [] (EngineManagerTest& t)
         { t.processNoise (256); t.processNoise (100); },
         false},
        {"same prepareToPlay again", [] (EngineManagerTest& t)
         { t.prepare (44100.0, 512); t.processNoise (512); },
         false},
        {"larger block", [] (EngineManagerTest& t)
         { t.processNoise (1024); },
         true},
        {"shorter blocks after a larger one", [] (EngineManagerTest& t)
         {
             t.processNoise (1024);
             // The marker is set again after the larger block's re-prepare, so only the shorter
             // blocks that follow are judged.
             t.engine().prepare (44100.0f, 2, 4096);
             t.processNoise (512);
             t.processNoise (1024);
             t.processNoise (256);
         },
         false},
        {"mono block", [] (EngineManagerTest& t)
         { t.processNoise (512, 1); },
         true},
        {"new sample rate", [] (EngineManagerTest& t)
         { t.prepare (48000.0, 512); },
         true},
        {"sample rate off by a fraction", [] (EngineManagerTest& t)
         { t.processor.setRateAndBufferSizeDetails (44100.5, 512); t.processNoise (512); },
         true},
        {"larger announced block", [] (EngineManagerTest& t)
         { t.prepare (44100.0, 2048); },
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processNoise (512); // the block size that prepareToPlay finds last, as after a host's stop
        prepare (44100.0, 512);
        processNoise (512);
        ASSERT_EQ (processor.engineManager->maxSamplesPerBlock.load(), 512);
        ASSERT_EQ (processor.engineManager->numChannels.load(), 2);
        ASSERT_EQ (processor.engineManager->sampleRate.load(), 44100.0f);

        // A marker size of 4096: a re-prepare resets it to the manager's largest block size, so
        // any other value afterwards means one happened.
        engine().prepare (44100.0f, 2, 4096);
        c.action (*this);
        // The outcome is read only from whether the marker size was replaced.
        EXPECT_EQ (engine().getMaxBlockSize() != 4096, c.reprepares);
    }
}

TEST_F (EngineManagerTest, FadeOutOptionFollowsTheProcessorWhileRunning)
{
    prepare (44100.0, 512);
    EXPECT_TRUE (engine().shouldFadeOut);

    setParameter (true);
    processBlocks (2);
    // Changed mid-run; the next block must pass it on without stopping the run.
    processor.fadeout.shouldFadeOut = false;
    processBlocks (1);
    EXPECT_FALSE (engine().shouldFadeOut);
    EXPECT_TRUE (engine().isRunning());
}

// In one block: a larger block re-prepares, the parameter starts, and a new curve arrives. The
// start resets the position, and the curve's duration applies to the run that follows.
TEST_F (EngineManagerTest, PrepareStartAndCurveInTheSameBlock)
{
    prepare (44100.0, 512);
    processBlocks (2);

    setParameter (true);
    writeCurve (withValue (defaultCurve, 6, 1.0f)); // 4410 samples
    processNoise (1024);

    EXPECT_EQ (engine().getMaxBlockSize(), 1024);
    EXPECT_TRUE (engine().isRunning());
    EXPECT_EQ (engine().getDurationSamples(), 4410);
    // The start in this block reset the position, so it holds just this block's 1024 samples;
    // elapsedSeconds, published before the block, is still zero.
    EXPECT_EQ (engine().getPositionSamples(), 1024);
    EXPECT_EQ (processor.elapsedSeconds.load(), 0.0f);
}

TEST_F (EngineManagerTest, SwitchingOnDuringTheReleaseRestartsAtOnce)
{
    prepare (44100.0, 512);
    setParameter (true);
    processBlocks (10);
    setParameter (false);
    processBlocks (1);
    // Ten blocks on, then one off, leave the engine in its release.
    ASSERT_GT (engine().getReleaseRemaining(), 0);

    setParameter (true);
    const auto output = processNoise (512);
    EXPECT_TRUE (engine().isRunning());
    EXPECT_EQ (engine().getPositionSamples(), 512);
    EXPECT_EQ (processor.elapsedSeconds.load(), 0.0f);

    // The same as the first block of a fresh platterfall: nothing of the release is left in it.
    SlowdownEngine fresh;
    // Set up like the processor's engine: 512 block size, the default curve, fade-out on, freshly
    // started.
    fresh.prepare (44100.0f, 2, 512);
    fresh.setCurve (0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f);
    fresh.shouldFadeOut = true;
    fresh.start();
    juce::AudioBuffer<float> expected (lastInput);
    // Fed the same input as the processor's last block, for a sample-exact comparison.
    fresh.process (expected);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i));
}

// The whole road through the processor: run to the end, silence, release, dry again.
TEST_F (EngineManagerTest, PlatterfallEndsInSilenceAndReleasesBackToDry)
{
    writeCurve (withValue (defaultCurve, 6, 2.0f)); // 8820 samples
    prepare (44100.0, 512);
    setParameter (true);
    processBlocks (18); // 9216 samples: past the end

    // Each of the next four blocks is pure silence, the run being over.
    for (int i = 0; i < 4; ++i)
    {
        const auto output = processNoise (512);

        for (int channel = 0; channel < 2; ++channel)
            for (int s = 0; s < 512; ++s)
                ASSERT_EQ (output.getSample (channel, s), 0.0f);
    }

    setParameter (false);
    const auto firstReleaseBlock = processNoise (512);
    EXPECT_FALSE (lastBlockWasDry (firstReleaseBlock));
    EXPECT_EQ (firstReleaseBlock.getSample (0, 0), 0.0f); // the tail is silence, the dry weight 0

    // Four release blocks of 512 make 2048 samples, after which the output is dry again.
    processBlocks (3); // 2048 samples of release in all
    EXPECT_TRUE (lastBlockWasDry (processNoise (512)));
}

TEST_F (EngineManagerTest, DebugTextShowsTheParameterStateOfTheLastUpdate)
{
    EXPECT_EQ (processor.engineManager->getDebugText(),
               "-- Manager --\nIs Platter Falling: Off\n\n-- Debug Log --\nNo log data available.");

    prepare (44100.0, 512);
    setParameter (true);
    // Setting the parameter alone does not change the text; it shows the state of the last
    // processed block.
    EXPECT_TRUE (processor.engineManager->getDebugText().contains ("Off"));

    processBlocks (1);
    EXPECT_EQ (processor.engineManager->getDebugText(),
               "-- Manager --\nIs Platter Falling: On\n\n-- Debug Log --\nNo log data available.");
}
