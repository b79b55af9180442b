// Proves that the audio thread neither allocates, frees nor locks once the processor is prepared,
// across a whole platterfall. Every heap allocation and release of the process is routed through
// a probe that counts only on a thread that has switched counting on, and only while it has.
//
// Without sanitizers the probe replaces the C allocation functions (which the C++ allocation
// operators and the framework's own buffers end up in) and the mutex lock; under a sanitizer, whose
// runtime owns those symbols, it installs the sanitizer's allocation hooks instead.

#include "processor/EngineManager.h"
#include "processor/PluginProcessor.h"
#include "processor/SlowdownEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>

// A sanitizer's runtime owns the allocation functions; ThreadSanitizer also owns the mutex ones.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLATTERFALL_PROBE_USES_SANITIZER_HOOKS 1
#endif
#if defined(__SANITIZE_THREAD__)
#define PLATTERFALL_PROBE_SKIPS_LOCKS 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define PLATTERFALL_PROBE_USES_SANITIZER_HOOKS 1
#endif
#if __has_feature(thread_sanitizer)
#define PLATTERFALL_PROBE_SKIPS_LOCKS 1
#endif
#endif

#if PLATTERFALL_PROBE_USES_SANITIZER_HOOKS
// The sanitizer runtimes export this; not every compiler installs the header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, size_t),
                                                          void (*freeHook) (const volatile void*));
#endif

namespace
{
std::atomic<long> allocations{0};
std::atomic<long> releases{0};
std::atomic<long> locks{0};

// Constant-initialised, so reading it needs no allocation even inside malloc.
thread_local bool probeActive = false;

void noteAllocation() noexcept
{
    if (probeActive)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void noteRelease() noexcept
{
    if (probeActive)
        releases.fetch_add (1, std::memory_order_relaxed);
}

[[maybe_unused]] void noteLock() noexcept
{
    if (probeActive)
        locks.fetch_add (1, std::memory_order_relaxed);
}

struct ProbeCounts
{
    long allocations = 0;
    long releases = 0;
    long locks = 0;
};

// Counts what the calling thread does while the object lives.
class ScopedProbe
{
public:
    ScopedProbe()
    {
        allocations = 0;
        releases = 0;
        locks = 0;
        probeActive = true;
    }

    ~ScopedProbe() { probeActive = false; }

    static ProbeCounts counts() { return {allocations.load(), releases.load(), locks.load()}; }
};

#if PLATTERFALL_PROBE_USES_SANITIZER_HOOKS
void sanitizerMallocHook (const volatile void*, size_t)
{
    noteAllocation();
}

void sanitizerFreeHook (const volatile void*)
{
    noteRelease();
}

[[maybe_unused]] const int sanitizerHooksInstalled = __sanitizer_install_malloc_and_free_hooks (sanitizerMallocHook, sanitizerFreeHook);
#endif

#if PLATTERFALL_PROBE_SKIPS_LOCKS
constexpr bool locksAreCounted = false;
#else
constexpr bool locksAreCounted = true;
#endif
} // namespace

#if !PLATTERFALL_PROBE_USES_SANITIZER_HOOKS
// glibc's own entry points, which a replacement of the allocation functions may forward to.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer) noexcept
    {
        if (pointer != nullptr)
            noteRelease();

        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        auto* pointer = __libc_memalign (alignment, size);

        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }
}
#endif

#if !PLATTERFALL_PROBE_SKIPS_LOCKS
namespace
{
using MutexFunction = int (*) (pthread_mutex_t*);
std::atomic<MutexFunction> realMutexLock{nullptr};
std::atomic<MutexFunction> realMutexTryLock{nullptr};

MutexFunction resolve (std::atomic<MutexFunction>& slot, const char* name) noexcept
{
    auto function = slot.load();

    if (function == nullptr)
    {
        function = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        slot = function;
    }

    return function;
}
} // namespace

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        noteLock();
        return resolve (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        noteLock();
        return resolve (realMutexTryLock, "pthread_mutex_trylock") (mutex);
    }
}
#endif

//==============================================================================
namespace
{
// The probe has to see what it is meant to see, or a zero below would prove nothing.
TEST (RealtimeProbe, SeesAllocationsBuffersAndLocksOnTheProbedThreadOnly)
{
    {
        ScopedProbe probe;
        juce::AudioBuffer<float> buffer (2, 4096);
        buffer.clear();
    }

    EXPECT_GE (ScopedProbe::counts().allocations, 1);
    EXPECT_GE (ScopedProbe::counts().releases, 1);

    {
        ScopedProbe probe;
        auto text = std::make_unique<std::vector<int>> (100, 1);
        EXPECT_EQ (text->size(), 100u);
    }

    EXPECT_GE (ScopedProbe::counts().allocations, 2);

    if (locksAreCounted)
    {
        std::mutex mutex;
        ScopedProbe probe;
        const std::lock_guard<std::mutex> lock (mutex);
        juce::CriticalSection section;
        const juce::ScopedLock scopedLock (section);
        EXPECT_EQ (ScopedProbe::counts().locks, 2);
    }

    // Another thread's allocations while this one is probed are not counted.
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::thread other ([&go, &done]
                       {
                           while (! go.load())
                               std::this_thread::yield();

                           std::vector<int> elsewhere (1000, 2);
                           done = elsewhere.size() == 1000; });
    long allocationsWhileOtherRan = -1;
    {
        ScopedProbe probe;
        go = true;

        while (!done.load())
            std::this_thread::yield();

        allocationsWhileOtherRan = ScopedProbe::counts().allocations;
    }
    other.join();
    EXPECT_EQ (allocationsWhileOtherRan, 0);
}

class RealtimeAudioThread : public ::testing::Test
{
public:
    void prepare (double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // One block as the host's audio thread runs it, with the probe on for exactly that call.
    void processBlock (int numSamples)
    {
        auto& block = blocks[static_cast<size_t> (blockCounter++ % blocks.size())];
        block.setSize (2, numSamples, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numSamples; ++i)
                block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        ProbeCounts counts;
        {
            ScopedProbe probe;
            processor.processBlock (block, midi);
            counts = ScopedProbe::counts();
        }

        total.allocations += counts.allocations;
        total.releases += counts.releases;
        total.locks += counts.locks;
    }

    void run (int numBlocks)
    {
        const int sizes[] = {512, 256, 100, 512, 37};

        for (int i = 0; i < numBlocks; ++i)
            processBlock (sizes[i % 5]);
    }

    void setParameter (bool on) { processor.isPlatterFallingParameter->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    void writeCurve (const Model::Curve& curve)
    {
        processor.curveExchange.writerCopy = curve;
        processor.curveExchange.write (processor.curveExchange.writerCopy);
    }

    PluginProcessor processor;
    juce::MidiBuffer midi;
    juce::Random random{17};
    std::vector<juce::AudioBuffer<float>> blocks = std::vector<juce::AudioBuffer<float>> (3, juce::AudioBuffer<float> (2, 512));
    int blockCounter = 0;
    ProbeCounts total;
};

TEST_F (RealtimeAudioThread, WholePlatterfallAllocatesAndLocksNothing)
{
    const Model::Curve defaultCurve{0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f};
    const Model::Curve stopover{0.0f, 0.0f, 5.66038f, 28.23834f, 2.42588f, 89.89638f, 5.66038f, 100.0f};
    const Model::Curve quick{0.0f, 0.0f, 10.0f, 60.0f, 20.0f, 90.0f, 30.0f, 100.0f};

    prepare (44100.0, 512);
    ASSERT_NE (processor.engineManager->engine, nullptr);

    run (10); // idle: dry

    setParameter (true); // start
    run (40);

    writeCurve (quick); // curve change while running
    run (20);
    processor.fadeout.shouldFadeOut = false; // fade-out change while running
    run (20);

    writeCurve (stopover); // shorter than the position: the end
    run (20);
    EXPECT_EQ (processor.engineManager->engine->getPositionSamples(), processor.engineManager->engine->getDurationSamples());

    setParameter (false); // stop: the release
    run (2);
    EXPECT_GT (processor.engineManager->engine->getReleaseRemaining(), 0);

    setParameter (true); // restart in the middle of the release
    run (30);
    writeCurve (defaultCurve);
    processor.fadeout.shouldFadeOut = true;
    run (30);

    setParameter (false);
    run (20); // the whole release, then dry again
    EXPECT_EQ (processor.engineManager->engine->getReleaseRemaining(), 0);

    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.releases, 0);

    if (locksAreCounted)
    {
        EXPECT_EQ (total.locks, 0);
    }
}
} // namespace
