#include "TestHelpers.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The audio thread runs blocks while the message thread changes everything a user or a host can
// change. The assertions catch lost or torn hand-overs; the data races themselves are for
// ThreadSanitizer, which runs this file (label "concurrency").
namespace
{
constexpr int blockSize = 256;
constexpr int minimumBlocks = 300;
constexpr int minimumChanges = 300;
constexpr int maximumChanges = 200000;

Model::Curve curveNumbered (int n)
{
    const auto v = static_cast<float> (n % 100);
    return {0.0f, 0.0f, v, 100.0f - v, 100.0f - v, v, 10.0f + static_cast<float> (n % 90), 100.0f};
}

// Plays the part of the host's audio thread: prepares once, then renders blocks of a sine until
// told to stop, counting blocks and any sample that is not a finite number.
class AudioThread
{
public:
    explicit AudioThread (PluginProcessor& p)
        : processor (p)
        , thread ([this]
                  { run(); })
    {
    }

    ~AudioThread()
    {
        stop();
    }

    void stop()
    {
        shouldStop = true;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks{0};
    std::atomic<int> nonFiniteSamples{0};

private:
    void run()
    {
        processor.prepareToPlay (44100.0, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (!shouldStop.load())
        {
            for (int i = 0; i < blockSize; ++i, phase += 0.0627)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, 0.5f * static_cast<float> (std::sin (phase)));

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite (buffer.getSample (channel, i)))
                        ++nonFiniteSamples;

            ++blocks;
        }
    }

    PluginProcessor& processor;
    std::atomic<bool> shouldStop{false};
    std::thread thread;
};

// One round of what the message thread does while audio runs: a new curve, the fade-out option
// and the parameter flipped, and a full save and restore of the state.
void changeEverything (PluginProcessor& p, int n)
{
    p.curveExchange.writerCopy = curveNumbered (n);
    p.curveExchange.write (p.curveExchange.writerCopy);

    p.fadeout.shouldFadeOut = (n % 2) == 0;
    p.isPlatterFallingParameter->setValueNotifyingHost ((n / 3) % 2 == 0 ? 1.0f : 0.0f);

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}
} // namespace

TEST (Concurrency, ProcessBlockRunsWhileTheMessageThreadChangesCurveOptionParameterAndState)
{
    PluginProcessor p;
    int changes = 0;

    {
        AudioThread audio (p);

        // Both sides must really overlap: keep changing until the audio thread has rendered enough
        // blocks, bounded by a count rather than by a clock.
        while ((changes < minimumChanges || audio.blocks.load() < minimumBlocks) && changes < maximumChanges)
            changeEverything (p, changes++);

        audio.stop();

        EXPECT_GE (audio.blocks.load(), minimumBlocks);
        EXPECT_EQ (audio.nonFiniteSamples.load(), 0);
    }

    // The last round's values are the ones the state holds, after all that restoring.
    const auto last = changes - 1;
    const auto curve = p.curveExchange.read();
    EXPECT_EQ (curve.control1X, curveNumbered (last).control1X);
    EXPECT_EQ (curve.endPointX, curveNumbered (last).endPointX);
    EXPECT_EQ (p.fadeout.shouldFadeOut.load(), (last % 2) == 0);
}

// A host may restore state from a thread of its own while audio runs; the restore reaches the
// message thread later and must land intact.
TEST (Concurrency, StateRestoredFromAHostThreadWhileAudioRunsIsAppliedOnTheMessageThread)
{
    PluginProcessor source;
    source.curveExchange.writerCopy = curveNumbered (42);
    source.curveExchange.write (source.curveExchange.writerCopy);
    source.fadeout.shouldFadeOut = false;
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    PluginProcessor p;
    const auto counterBefore = p.stateChangeCounter.load();

    {
        AudioThread audio (p);

        std::thread host ([&]
                          { p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize())); });
        host.join();

        EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                       { return p.stateChangeCounter.load() != counterBefore && audio.blocks.load() >= minimumBlocks; },
                                                       30000));
        audio.stop();
    }

    EXPECT_EQ (p.stateChangeCounter.load(), counterBefore + 1);
    EXPECT_EQ (p.curveExchange.read().control1X, curveNumbered (42).control1X);
    EXPECT_FALSE (p.fadeout.shouldFadeOut.load());
}

// The message thread reads the curve too (saving state, the editor, undo). Those reads must not
// take the protection away from the slot the audio thread is copying: each published curve has
// eight equal values, so a reader that ever sees two different ones read a slot being filled.
TEST (Concurrency, MessageThreadReadsLeaveTheAudioThreadsSlotProtected)
{
    CurveExchange exchange;
    std::atomic<bool> done{false};
    std::atomic<int> tornReads{0};

    std::thread audio ([&]
                       {
                           while (! done.load())
                           {
                               const auto c = exchange.read();

                               for (auto v : { c.startPointY, c.control1X, c.control1Y, c.control2X, c.control2Y, c.endPointX, c.endPointY })
                                   if (v != c.startPointX)
                                       ++tornReads;
                           } });

    for (int i = 1; i <= 100000; ++i)
    {
        const auto v = static_cast<float> (i);
        exchange.writerCopy = {v, v, v, v, v, v, v, v};
        exchange.write (exchange.writerCopy);
        EXPECT_EQ (exchange.read().endPointY, v);
    }

    done = true;
    audio.join();
    EXPECT_EQ (tornReads.load(), 0);
}
