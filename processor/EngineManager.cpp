#include "EngineManager.h"

#include "PluginProcessor.h"
#include "SlowdownEngine.h"

#include <cmath>

namespace
{
// A value counts as changed when it differs from the stored one. NaN is treated as one value of its
// own: NaN against NaN is unchanged, so a NaN does not re-send the curve every block, but a number
// replacing a NaN (or the other way round) is a change, so the engine never keeps a stale value.
bool differs (float previous, float next) noexcept
{
    if (std::isnan (previous) || std::isnan (next))
        return std::isnan (previous) != std::isnan (next);

    return previous < next || previous > next;
}

std::array<float, EngineManager::numCurveValues> toArray (const Model::Curve& c) noexcept
{
    return {c.startPointX, c.startPointY, c.control1X, c.control1Y,
            c.control2X, c.control2Y, c.endPointX, c.endPointY};
}
} // namespace

EngineManager::EngineManager (PluginProcessor& owner)
    : processor (owner)
{
}

EngineManager::~EngineManager() = default;

void EngineManager::update()
{
    const auto next = takeSnapshot();
    const auto creating = needsEngine.load();
    const auto changes = creating ? Changes{} : compareWith (next);

    store (next);

    if (creating)
    {
        // Whatever the parameter says: a parameter that is already on now starts nothing until it
        // has been switched off and on again.
        createEngine();
    }
    else
    {
        if (changes.needsPrepare)
            prepareEngine();

        if (changes.turnedOn || changes.turnedOff)
        {
            switchEngine (next.on);
            publishElapsedTime();
        }
    }

    if (isPlatterFalling.load())
        publishElapsedTime();

    // After a start in the same block: the duration setCurve computes leaves the reset position be.
    if (changes.curveChanged)
        applyCurve();

    if (changes.fadeChanged)
        engine->shouldFadeOut = shouldFadeOut.load();

    if (creating)
        needsEngine = false;
}

juce::String EngineManager::getDebugText() const
{
    return juce::String ("-- Manager --") + (isPlatterFalling.load() ? "\nIs Platter Falling: On" : "\nIs Platter Falling: Off") + "\n\n-- Debug Log --" + "\nNo log data available.";
}

//==============================================================================
EngineManager::Snapshot EngineManager::takeSnapshot() const
{
    Snapshot snapshot;
    snapshot.on = processor.isPlatterFallingParameter->get();
    snapshot.fade = processor.fadeout.shouldFadeOut.load();
    snapshot.curveValues = toArray (processor.curveExchange.read());
    snapshot.rate = processor.currentSampleRate.load();
    snapshot.channels = processor.numChannels.load();
    snapshot.maxBlock = processor.maxSamplesPerBlock.load();
    return snapshot;
}

EngineManager::Changes EngineManager::compareWith (const Snapshot& next) const
{
    Changes changes;

    for (size_t i = 0; i < curve.size(); ++i)
        changes.curveChanged = changes.curveChanged || differs (curve[i].load(), next.curveValues[i]);

    changes.needsPrepare = differs (sampleRate.load(), next.rate) || next.channels != numChannels.load() || next.maxBlock != maxSamplesPerBlock.load();

    changes.fadeChanged = next.fade != shouldFadeOut.load();

    const auto wasOn = isPlatterFalling.load();
    changes.turnedOn = !wasOn && next.on;
    changes.turnedOff = wasOn && !next.on;
    return changes;
}

void EngineManager::store (const Snapshot& next)
{
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = next.curveValues[i];

    sampleRate = next.rate;
    numChannels = next.channels;
    maxSamplesPerBlock = next.maxBlock;
    isPlatterFalling = next.on;
    shouldFadeOut = next.fade;
}

void EngineManager::createEngine()
{
    engine = std::make_unique<SlowdownEngine>();
    prepareEngine();
    applyCurve();
    engine->shouldFadeOut = shouldFadeOut.load();
}

void EngineManager::prepareEngine()
{
    engine->prepare (sampleRate.load(), numChannels.load(), maxSamplesPerBlock.load());
}

void EngineManager::applyCurve()
{
    engine->setCurve (curve[0].load(), curve[1].load(), curve[2].load(), curve[3].load(),
                      curve[4].load(), curve[5].load(), curve[6].load(), curve[7].load());
}

// The engine's own state decides, so an effect that was never started is not stopped, and one
// that is already running is not restarted.
void EngineManager::switchEngine (bool on)
{
    if (!engine->isRunning() && on)
        engine->start();
    else if (engine->isRunning() && !on)
        engine->stop();
}

// The position at the start of the block about to be processed, in seconds, within 0..10.
void EngineManager::publishElapsedTime()
{
    const auto elapsed = static_cast<float> (engine->getPositionSamples()) / engine->getSampleRate();

    if (!(elapsed >= 0.0f))
        processor.elapsedSeconds = 0.0f;
    else
        processor.elapsedSeconds = juce::jmin (elapsed, engine->getMaxDurationSeconds());
}
