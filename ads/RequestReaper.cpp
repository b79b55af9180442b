#include "RequestReaper.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace
{
// How long the process's exit waits for kept threads. Their connections are ended by then, so only
// a name lookup in progress can hold one longer, and the exit does not wait for that.
constexpr auto exitWait = std::chrono::milliseconds (500);
constexpr auto pollInterval = std::chrono::milliseconds (20);

// Keeps this module mapped until the process ends. Dropping the last reference otherwise unmaps
// its code while a kept thread may still be about to return into it.
void pinModule()
{
    static std::once_flag pinned;
    std::call_once (pinned, []
                    {
#if JUCE_WINDOWS
                        HMODULE module = nullptr;
                        GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                            reinterpret_cast<LPCWSTR> (&pinModule),
                                            &module);
#else
            Dl_info info{};

            // The handle is never closed: that is the point.
            if (dladdr (reinterpret_cast<void*> (&pinModule), &info) != 0 && info.dli_fname != nullptr)
                dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
                    });
}

// Shared between the reaper's thread and its owner, so that a thread still busy at the exit can
// outlive the static that started it.
struct State
{
    struct Kept
    {
        std::unique_ptr<RequestThread> thread;
        bool aborted = false;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Kept> kept;
    bool stopping = false;
};

void reap (const std::shared_ptr<State>& state)
{
    std::unique_lock<std::mutex> lock (state->mutex);

    for (;;)
    {
        std::vector<RequestThread*> toAbort;

        for (auto& k : state->kept)
            if (!std::exchange (k.aborted, true))
                toAbort.push_back (k.thread.get());

        // Only this thread removes entries, so the pointers stay valid while the lock is free.
        lock.unlock();
        for (auto* thread : toAbort)
            thread->abortRequest();
        lock.lock();

        std::vector<std::unique_ptr<RequestThread>> ended;

        for (auto it = state->kept.begin(); it != state->kept.end();)
        {
            if (it->thread->isThreadRunning())
            {
                ++it;
                continue;
            }

            ended.push_back (std::move (it->thread));
            it = state->kept.erase (it);
        }

        lock.unlock();
        ended.clear();
        lock.lock();
        state->changed.notify_all();

        if (state->kept.empty())
        {
            if (state->stopping)
                return;

            state->changed.wait (lock);
        }
        else
        {
            state->changed.wait_for (lock, pollInterval);
        }
    }
}

class Reaper
{
public:
    ~Reaper()
    {
        if (!worker.joinable())
            return;

        std::unique_lock<std::mutex> lock (state->mutex);
        state->stopping = true;
        state->changed.notify_all();
        const auto drained = state->changed.wait_for (lock, exitWait, [this]
                                                      { return state->kept.empty(); });
        lock.unlock();

        if (drained)
            worker.join();
        else
            worker.detach();
    }

    void keep (std::unique_ptr<RequestThread> thread)
    {
        pinModule();
        const std::lock_guard<std::mutex> lock (state->mutex);

        if (!worker.joinable())
            worker = std::thread ([s = state]
                                  { reap (s); });

        state->kept.push_back ({std::move (thread), false});
        state->changed.notify_all();
    }

    int pending()
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        return static_cast<int> (state->kept.size());
    }

    bool waitUntilIdle (int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (state->mutex);
        return state->changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this]
                                        { return state->kept.empty(); });
    }

private:
    std::shared_ptr<State> state = std::make_shared<State>();
    std::thread worker;
};

Reaper& reaper()
{
    static Reaper instance;
    return instance;
}
} // namespace

void RequestReaper::release (std::unique_ptr<RequestThread> thread)
{
    if (thread == nullptr)
        return;

    thread->cancelRequest();

    // One that has ended closed its own connection; freeing it waits for nothing.
    if (!thread->isThreadRunning())
        return;

    reaper().keep (std::move (thread));
}

int RequestReaper::pending()
{
    return reaper().pending();
}

bool RequestReaper::waitUntilIdle (int timeoutMs)
{
    return reaper().waitUntilIdle (timeoutMs);
}
