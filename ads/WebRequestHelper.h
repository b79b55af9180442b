#pragma once

#include "RequestStream.h"
#include "WebAddressPolicy.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

// Performs one HTTP request at a time for the request thread that owns it, and keeps that
// request's stream where another thread can end it. The server on the other end is not trusted:
// only addresses that pass the request's rule are opened, its first address and every redirect
// alike; replies are read only up to a fixed size; images are measured before their pixels are
// allocated; every failure is an empty result. Each request closes its own stream before it
// returns, so a refused reply does not keep its connection, and whoever frees the helper later
// never has to end a connection. The requests run on the owning request thread; cancel() may come
// from any thread, abort() from any thread but the message thread.
class WebRequestHelper
{
public:
    using Parameters = std::vector<std::pair<juce::String, juce::String>>;
    using DecodeFunction = std::function<juce::Image (const void* data, size_t size)>;

    // The largest reply text, the largest image file and the widest or tallest image accepted.
    static constexpr int maxTextBytes = 64 * 1024;
    static constexpr int maxImageBytes = 2 * 1024 * 1024;
    static constexpr int maxImageSide = 2048;

    // Redirects followed in a row; the next one ends the request.
    static constexpr int maxRedirects = 5;

    WebRequestHelper() = default;

    // The reply body as text, or an empty text on any failure. A POST exactly when requestMethod
    // is the POST request kind (parameters form-encoded in the body), a GET otherwise. Only
    // service endpoints are contacted. Must run on the juce::Thread that owns this helper.
    juce::String performRequest (const juce::URL& url, const Parameters& parameters, const juce::String& requestMethod);

    // The decoded image, or a null image on any failure. Any http or https address is contacted.
    juce::Image downloadImage (const juce::URL& url);

    // Refuses every later stream and makes the request under way stop at its next step. Never
    // blocks, so the message thread may call it; a request held inside the HTTP library (a name
    // lookup, a connect, a stalled body) only notices once the library returns.
    void cancel();

    // cancel(), and ends the connection under way at once. Ending it can block inside the HTTP
    // library for as long as a name lookup takes, so never call this on the message thread.
    void abort();

    // Stand-ins for tests, used by every request opened or decoded after the call; an empty
    // function puts the framework's own back.
    static void installStreamOpener (RequestStream::Opener opener);
    static void installImageDecoder (DecodeFunction decoder);

    juce::CriticalSection lock;
    std::unique_ptr<RequestStream> stream;

private:
    // Creates the stream under the lock; null once cancelled or for an address the rule refuses.
    RequestStream* openStream (const juce::URL& url, bool addParametersToBody, WebAddressPolicy::Rule rule);

    // Connects, following redirects whose targets pass the rule, up to maxRedirects in a row; the
    // stream of the final answer, or null when it failed, was refused or was told to stop.
    RequestStream* connectFollowingRedirects (juce::URL url, const Parameters& parameters, bool isPost, WebAddressPolicy::Rule rule);

    // Frees the stream on the request thread, ending its connection.
    void closeStream();

    juce::String receiveText (const juce::URL& url, const Parameters& parameters, const juce::String& requestMethod);
    bool receiveImageBody (const juce::URL& url, juce::MemoryOutputStream& body);

    // Reads the whole body, up to maxBytes; false when it is larger, the stream fails or the
    // request is told to stop.
    bool readBody (RequestStream& input, juce::MemoryOutputStream& body, int maxBytes) const;

    bool shouldStop() const;

    std::atomic<bool> cancelled{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebRequestHelper)
};
