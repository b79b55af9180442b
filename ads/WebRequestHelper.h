#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// Performs one HTTP request at a time for the request thread that owns it, and keeps that
// request's stream where another thread can cancel it. The server on the other end is not
// trusted: addresses other than http and https are never opened, replies are read only up to a
// fixed size, images are measured before their pixels are allocated, and every failure is an
// empty result.
// The requests run on the owning request thread; cancel() comes from the thread that destroys it.
class WebRequestHelper
{
public:
    using Parameters = std::vector<std::pair<juce::String, juce::String>>;

    // The largest reply text, the largest image file and the widest or tallest image accepted.
    static constexpr int maxTextBytes = 64 * 1024;
    static constexpr int maxImageBytes = 2 * 1024 * 1024;
    static constexpr int maxImageSide = 2048;

    WebRequestHelper() = default;
    ~WebRequestHelper();

    // The reply body as text, or an empty text on any failure. A POST exactly when requestMethod
    // is the POST request kind (parameters form-encoded in the body), a GET otherwise. Must run on
    // the juce::Thread that owns this helper.
    juce::String performRequest (const juce::URL& url, const Parameters& parameters, const juce::String& requestMethod);

    // The decoded image, or a null image on any failure.
    juce::Image downloadImage (const juce::URL& url);

    // Ends the request under way, and refuses any later one: a thread that has not yet opened its
    // stream must not start a connection nobody can stop any more.
    void cancel();

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;

private:
    // Creates the stream under the lock; null once cancelled or for an address that is not http(s).
    juce::WebInputStream* openStream (const juce::URL& url, bool addParametersToBody);

    // Reads the whole body, up to maxBytes; false when it is larger, the stream fails or the
    // thread is told to exit.
    static bool readBody (juce::WebInputStream& input, juce::MemoryOutputStream& body, int maxBytes);

    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebRequestHelper)
};
