#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

class PluginProcessor;
class SlowdownEngine;

// Stands between the processor and the engine. Once per block, before the engine runs, it takes a
// snapshot of what the host and the editor may have changed (parameter, fade-out option, curve,
// stream format), compares it with the previous one and turns the differences into calls on the
// engine; it also publishes the running platterfall's elapsed time for the curve editor.
//
// update() runs on the audio thread (and once on the thread the host prepares on) and takes no
// lock. The snapshot fields are atomics because the diagnostic report reads them from the message
// thread.
class EngineManager
{
public:
    explicit EngineManager (PluginProcessor& owner);
    ~EngineManager();

    void update();
    juce::String getDebugText() const;

    static constexpr int numCurveValues = 8;

    std::unique_ptr<SlowdownEngine> engine;

    std::atomic<bool> needsEngine{true};
    std::atomic<float> sampleRate{0.0f};
    std::atomic<int> numChannels{0};
    std::atomic<int> maxSamplesPerBlock{0};
    std::array<std::atomic<float>, numCurveValues> curve{}; // in Model::Curve order
    std::atomic<bool> isPlatterFalling{false};
    std::atomic<bool> shouldFadeOut{false};

private:
    struct Snapshot
    {
        bool on = false;
        bool fade = false;
        std::array<float, numCurveValues> curveValues{};
        float rate = 0.0f;
        int channels = 0;
        int maxBlock = 0;
    };

    struct Changes
    {
        bool curveChanged = false;
        bool needsPrepare = false;
        bool fadeChanged = false;
        bool turnedOn = false;
        bool turnedOff = false;
    };

    Snapshot takeSnapshot() const;
    Changes compareWith (const Snapshot& next) const;
    void store (const Snapshot& next);
    void createEngine();
    void prepareEngine();
    void applyCurve();
    void switchEngine (bool on);
    void publishElapsedTime();

    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineManager)
};
