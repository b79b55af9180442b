#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <utility>

// The platterfall itself: records the input into a long history ring and plays it back slower and
// lower along the user's pitch curve, fades the level towards the end, and crossfades from its last
// output back to the dry input when it is stopped.
//
// Owned and driven by EngineManager. Every call comes from the thread that runs the audio callbacks
// (prepare also once from the thread the host prepares on), never two at a time, so nothing here is
// atomic or locked. Only prepare allocates.
class SlowdownEngine
{
public:
    SlowdownEngine() = default;

    // Sizes the buffers for a stream format and clears the history and tail. A re-prepare in the
    // middle of a platterfall goes on from the same positions over the cleared history.
    void prepare (float newSampleRate, int newNumChannels, int newMaxBlockSize);

    // The eight values of a Model::Curve, in its order; each is clamped to 0..100 (NaN becomes 0).
    void setCurve (float newStartPointX, float newStartPointY,
                   float newControl1X, float newControl1Y,
                   float newControl2X, float newControl2Y,
                   float newEndPointX, float newEndPointY);

    void start();
    void stop();

    // Processes one block in place; the block has the prepared channel count.
    void process (juce::AudioBuffer<float>& block);

    // The slow-down ratio (1 or more) of the block of numSamples samples that starts at the current
    // position: the mean of the ratios at the block's two ends.
    float getBlockRate (int numSamples) const;

    // The curve parameter t in 0..1 at which the curve's time coordinate reaches x.
    float solveCurveT (float x) const;

    // Written by the controller: fade over the whole platterfall rather than over its last moments.
    bool shouldFadeOut = false;

    bool isRunning() const noexcept { return running; }
    int getPositionSamples() const noexcept { return positionSamples; }
    int getDurationSamples() const noexcept { return durationSamples; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getMaxDurationSeconds() const noexcept { return maxDurationSeconds; }
    int getNumChannels() const noexcept { return numChannels; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }
    int getHistoryLength() const noexcept { return historyLength; }
    int getWriteIndex() const noexcept { return writeIndex; }
    double getReadPosition() const noexcept { return readPosition; }
    int getShortFadeSamples() const noexcept { return shortFadeSamples; }
    int getTailCaptured() const noexcept { return tailCaptured; }
    int getReleaseRemaining() const noexcept { return releaseRemaining; }
    int getTailIndex() const noexcept { return tailIndex; }
    static constexpr int getTailLength() noexcept { return tailLength; }

    // The stored curve in Model::Curve order.
    std::array<float, 8> getCurve() const noexcept;

private:
    float semitonesAt (float share) const;
    float pitchRatioAt (float share) const;
    static float meanRatio (float startRatio, float endRatio) noexcept;
    std::pair<float, float> getBlockShares (int numSamples) const;
    float nextBlockRate (int numSamples);
    int computeHistoryLength() const;
    void updateDurationSamples();
    void keepRingPositionsInside (int previousHistoryLength);
    void clearHistory();
    void clearTail();
    void zeroUnwrittenSlotsAhead (int firstSlot, int numSlots);
    void countWrittenSlots (int numSamples);
    void playRelease (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples);

    // The level gain of one block: it starts at start and grows by step after each sample.
    struct LevelFade
    {
        float start = 1.0f;
        float step = 0.0f;
        bool isUnity = true;
        bool isSilent = false;
    };

    LevelFade getLevelFade (int numSamples) const;
    void renderPlayback (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples, double step, const LevelFade& fade);
    int planStretch (int count, double step, bool withGain, float& gain, float gainStep);
    void recordSilently (juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples, double step);
    void captureTail (const juce::AudioBuffer<float>& block, int numChannelsToUse, int numSamples);

    float startPointX = 0.0f;
    float startPointY = 0.0f;
    float control1X = 0.0f;
    float control1Y = 0.0f;
    float control2X = 0.0f;
    float control2Y = 0.0f;
    float endPointX = 100.0f;
    float endPointY = 100.0f;

    float maxDurationSeconds = 10.0f;
    float maxPitchDropSemitones = 36.0f;

    int durationSamples = 1;
    int positionSamples = 0;

    // The pitch ratio at the end of the last block, by its share of the run; see nextBlockRate.
    float rememberedEndShare = 0.0f;
    float rememberedEndRatio = 1.0f;
    bool hasRememberedEnd = false;

    float sampleRate = 44100.0f;
    int numChannels = 2;
    int maxBlockSize = 0;

    juce::AudioBuffer<float> history;
    int historyLength = 0;
    int writeIndex = 0;

    // Kept in double precision: a float cannot hold steps of 1/8 sample once the position is in the
    // hundreds of thousands, and the pitch would then leave the curve in audible steps.
    double readPosition = 0.0;

    // How many slots have been written since the history was last known to be silent (saturates at
    // historyLength). Slots beyond it still hold an older run's audio, so start() need not clear the
    // whole ring: process() silences just the few of them that a read can reach before they are
    // written again.
    int historySlotsWritten = 0;

    // What every channel needs for one stretch of a block, worked out once: the slot under the read
    // position, the four interpolation weights of its fraction, and the level gain.
    struct StretchPlan
    {
        static constexpr int capacity = 256;

        std::array<int, capacity> slot{};
        std::array<float, capacity> weightY0{}, weightM0{}, weightY1{}, weightM1{}, gain{};

        // Catmull-Rom: the weights of y0, of the tangent at y0, of y1 and of the tangent at y1.
        void setWeights (size_t index, float x) noexcept
        {
            const auto x2 = x * x;
            const auto x3 = x2 * x;
            weightY0[index] = 2.0f * x3 - 3.0f * x2 + 1.0f;
            weightM0[index] = x3 - 2.0f * x2 + x;
            weightY1[index] = 3.0f * x2 - 2.0f * x3;
            weightM1[index] = x3 - x2;
        }
    };

    StretchPlan plan;

    int shortFadeSamples = 0;
    float shortFadeSeconds = 0.3f;

    static constexpr int tailLength = 2048;
    juce::AudioBuffer<float> tail;
    int tailCaptured = 0;
    int releaseRemaining = 0;
    int tailIndex = 0;

    bool running = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlowdownEngine)
};
