#pragma once

#include "ads/RequestReaper.h"
#include "ads/WebRequestHelper.h"

#include <atomic>
#include <memory>

// Holds every request stream, or every image decode, where no loopback server can: a name lookup
// that never answers blocks both the connect and the cancelling of the stream inside the HTTP
// library, and a busy decode cannot be interrupted at all. Whatever enters waits until release(),
// or at most 30 s. While it exists it stands in for the framework's streams or decoder; its
// destructor releases everything and waits until the reaper has freed the threads it held.
class HeldRequest
{
public:
    enum class Where
    {
        nameLookup,
        decode,
    };

    explicit HeldRequest (Where where)
    {
        if (where == Where::nameLookup)
            WebRequestHelper::installStreamOpener ([gate = gate] (const juce::URL&, bool)
                                                   { return std::make_unique<HeldStream> (gate); });
        else
            WebRequestHelper::installImageDecoder ([gate = gate] (const void*, size_t)
                                                   {
                                                       gate->hold();
                                                       return juce::Image(); });
    }

    ~HeldRequest()
    {
        release();
        RequestReaper::waitUntilIdle (10000);
        WebRequestHelper::installStreamOpener ({});
        WebRequestHelper::installImageDecoder ({});
    }

    void release() { gate->open.signal(); }

    // How many calls have been held so far.
    int entered() const { return gate->entered.load(); }

private:
    struct Gate
    {
        juce::WaitableEvent open{true};
        std::atomic<int> entered{0};

        void hold()
        {
            ++entered;
            open.wait (30000);
        }
    };

    class HeldStream : public RequestStream
    {
    public:
        explicit HeldStream (std::shared_ptr<Gate> g)
            : gate (std::move (g))
        {
        }

        bool connect() override
        {
            gate->hold();
            return false;
        }

        int getStatusCode() override { return 0; }
        juce::String getResponseHeader (const juce::String&) override { return {}; }
        juce::int64 getTotalLength() override { return -1; }
        int read (void*, int) override { return 0; }
        bool isError() override { return true; }
        bool isExhausted() override { return true; }
        void cancel() override { gate->hold(); }

    private:
        std::shared_ptr<Gate> gate;
    };

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};
