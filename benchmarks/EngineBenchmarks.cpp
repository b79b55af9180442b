// Speed of the slowdown engine: throughput while a platterfall runs (against a plain copy of the
// same audio, measured in the same run), the cost of the block in which the effect is triggered
// (against an ordinary running block, and against clearing the whole history as a plain start
// would), and a whole 10-second platterfall rendered offline. Single-threaded, like the audio path.

#include "processor/SlowdownEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both channels of every buffer below; the reporter's share of real time assumes stereo at 48 kHz
// as well.
constexpr int numChannels = 2;

// Builds the engine that each engine benchmark uses: prepared for stereo at the given rate and
// block size, given one fixed curve with fade-out on, and already started, so the first timed
// block already falls inside a platterfall.
std::unique_ptr<SlowdownEngine> makeRunningEngine (float sampleRate, int blockSize)
{
    auto engine = std::make_unique<SlowdownEngine>();
    engine->prepare (sampleRate, numChannels, blockSize);
    engine->setCurve (0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f);
    engine->shouldFadeOut = true;
    engine->start();
    return engine;
}

juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::AudioBuffer<float> noise (numChannels, numSamples);
    // The fixed seed gives the same noise on every run, so separate runs compare; since nextFloat
    // lies in [0, 1), each sample lies in [-1, 1).
    juce::Random random (1);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    return noise;
}

// Copies block.getNumSamples() samples per channel, so source must be at least that long;
// refilling the block each iteration feeds the engine the same noise rather than its own output
// from the block before.
void copyInto (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& source)
{
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::copy (block.getWritePointer (channel), source.getReadPointer (channel), block.getNumSamples());
}

// Keeps the platterfall in its running part rather than in the silent end.
void restartNearTheEnd (SlowdownEngine& engine, int blockSize)
{
    // Restarts as soon as the next block would reach the end: with a duration of 480000 samples
    // and blocks of 512, a position of 479488 already restarts, so timed blocks never reach the
    // silent tail.
    if (engine.getPositionSamples() + blockSize >= engine.getDurationSamples())
    {
        engine.stop();
        engine.start();
    }
}

//==============================================================================
void BM_PlainCopy (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    const auto source = makeNoise (blockSize);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    // DoNotOptimize and ClobberMemory keep the compiler from dropping the work as unused; the same
    // pair closes every timed loop below.
    for (auto _ : state)
    {
        copyInto (block, source);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Items are sample frames, so the report gives frames per second, comparable with
    // BM_EngineRunning at the same block size.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_EngineRunning (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto blockSize = static_cast<int> (state.range (0));
    auto engine = makeRunningEngine (48000.0f, blockSize);
    const auto source = makeNoise (blockSize);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (auto _ : state)
    {
        copyInto (block, source);
        engine->process (block);
        restartNearTheEnd (*engine, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// The block in which the user triggers the effect: start() followed by the first process().
void BM_StartingBlock (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    // Here the argument is the sample rate rather than the block size, since the history the
    // engine keeps grows with the rate; the block size stays at 512.
    const auto sampleRate = static_cast<float> (state.range (0));
    constexpr int blockSize = 512;
    auto engine = makeRunningEngine (sampleRate, blockSize);
    const auto source = makeNoise (blockSize);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (auto _ : state)
    {
        // stop() then start() on every iteration makes each timed block the first block after a
        // trigger.
        engine->stop();
        engine->start();
        copyInto (block, source);
        engine->process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}

// The denominator of the starting-block and history-clear ratios: same rate, same block size, but
// the platterfall keeps running.
void BM_RunningBlock (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto sampleRate = static_cast<float> (state.range (0));
    constexpr int blockSize = 512;
    auto engine = makeRunningEngine (sampleRate, blockSize);
    const auto source = makeNoise (blockSize);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (auto _ : state)
    {
        copyInto (block, source);
        engine->process (block);
        restartNearTheEnd (*engine, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}

// What clearing the whole history at the trigger would cost: the ring of the same size, wiped.
void BM_FullHistoryClear (benchmark::State& state)
{
    // Prepared only to read the history length that this rate yields; its own buffers are never
    // touched.
    SlowdownEngine sizing;
    sizing.prepare (static_cast<float> (state.range (0)), 1, 512);
    juce::AudioBuffer<float> ring (numChannels, sizing.getHistoryLength());

    // The engine's ring has long been touched when a trigger comes; a fresh allocation's first
    // touch costs page faults that no trigger pays, so they stay out of the timing.
    const auto clearRing = [&ring]
    {
        for (int channel = 0; channel < ring.getNumChannels(); ++channel)
            juce::FloatVectorOperations::clear (ring.getWritePointer (channel), ring.getNumSamples());
    };

    clearRing();

    for (auto _ : state)
    {
        clearRing();

        benchmark::DoNotOptimize (ring.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}

// A whole platterfall of the longest curve (10 s at 48 kHz, stereo, blocks of 512), offline.
void BM_WholePlatterfall (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    constexpr int blockSize = 512;
    auto engine = makeRunningEngine (48000.0f, blockSize);
    const auto source = makeNoise (blockSize);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (auto _ : state)
    {
        engine->stop();
        engine->start();

        // Relies on process() advancing the position, so one iteration is the whole rendering from
        // trigger to end.
        while (engine->getPositionSamples() < engine->getDurationSamples())
        {
            copyInto (block, source);
            engine->process (block);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Each iteration renders 10 seconds of audio, so kIsRate turns 10 × iterations into seconds of
    // audio per second of wall time; 50 means fifty times faster than real time.
    state.counters["realtime_factor"] = benchmark::Counter (10.0 * static_cast<double> (state.iterations()),
                                                            benchmark::Counter::kIsRate);
}

// Block sizes for the throughput pair; Finalize looks these names up, so a new argument here needs
// a matching entry there.
BENCHMARK (BM_PlainCopy)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (BM_EngineRunning)->Arg (64)->Arg (512)->Arg (2048);
// Sample rates for the trigger-cost benchmarks, reported in microseconds; the reporter converts
// every unit back to nanoseconds.
BENCHMARK (BM_StartingBlock)->Arg (44100)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RunningBlock)->Arg (44100)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullHistoryClear)->Arg (44100)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_WholePlatterfall)->Unit (benchmark::kMillisecond);

//==============================================================================
// Prints the console report, then the ratios between benchmarks of the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // Keeps only single iterations, not the mean, median or deviation rows of repetitions;
        // each repetition appends one value, converted from the run's own time unit.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                nanoseconds[run.benchmark_name()].push_back (run.GetAdjustedRealTime() * toNanoseconds (run.time_unit));
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nRatios (same run; medians of the repetitions):\n");

        // The names built here must match the registered ones exactly, such as
        // "BM_EngineRunning/512"; a name that never ran is skipped.
        for (const auto* size : {"64", "512", "2048"})
            printRatio (std::string ("engine running / plain copy, stereo 48 kHz, blocks of ") + size,
                        std::string ("BM_EngineRunning/") + size, std::string ("BM_PlainCopy/") + size);

        std::printf ("\nShare of a block's real time (stereo 48 kHz):\n");

        for (const auto size : {64, 512, 2048})
        {
            const auto name = "BM_EngineRunning/" + std::to_string (size);
            const auto found = nanoseconds.find (name);

            if (found != nanoseconds.end())
                std::printf ("  %-62s %9.4f %%\n", ("engine running, blocks of " + std::to_string (size)).c_str(),
                             100.0 * median (found->second) / (1.0e9 * size / 48000.0));
        }

        for (const auto* rate : {"44100", "192000"})
        {
            printRatio (std::string ("starting block / running block, ") + rate + " Hz",
                        std::string ("BM_StartingBlock/") + rate, std::string ("BM_RunningBlock/") + rate);
            printRatio (std::string ("full history clear / running block, ") + rate + " Hz",
                        std::string ("BM_FullHistoryClear/") + rate, std::string ("BM_RunningBlock/") + rate);
        }
    }

private:
    // Any unit not listed, nanoseconds included, counts as nanoseconds.
    static double toNanoseconds (benchmark::TimeUnit unit)
    {
        switch (unit)
        {
            case benchmark::kSecond:
                return 1.0e9;
            case benchmark::kMillisecond:
                return 1.0e6;
            case benchmark::kMicrosecond:
                return 1.0e3;
            case benchmark::kNanosecond:
            default:
                return 1.0;
        }
    }

    // Sorts a copy; an even count averages the middle pair, so {4, 1, 3, 2} sorts to 1, 2, 3, 4
    // and gives 2.5.
    static double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    void printRatio (const std::string& label, const std::string& numerator, const std::string& denominator) const
    {
        const auto top = nanoseconds.find (numerator);
        const auto bottom = nanoseconds.find (denominator);

        // Prints nothing when either benchmark did not run, for example when a filter excluded it,
        // or when the denominator's median is zero.
        if (top != nanoseconds.end() && bottom != nanoseconds.end() && median (bottom->second) > 0.0)
            std::printf ("  %-62s %10.2f\n", label.c_str(), median (top->second) / median (bottom->second));
    }

    // Real time per iteration in nanoseconds, keyed by full benchmark name, one value per
    // repetition.
    std::map<std::string, std::vector<double>> nanoseconds;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    // Flags the library did not recognise end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    // The custom reporter takes the place of the default console one, so the ratio tables print
    // after the usual results.
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
