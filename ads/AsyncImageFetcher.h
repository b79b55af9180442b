#pragma once

#include "RequestThread.h"

#include <functional>

// The download of one image on a thread of its own; the same life as AsyncWebFetcher. The image
// (null on any failure) reaches the callback on the message thread, unless the thread was told to
// exit first. run() is the request thread; everything else is the message thread, or
// RequestReaper's.
class AsyncImageFetcher : public RequestThread
{
public:
    AsyncImageFetcher (const juce::URL& url, std::function<void (const juce::Image&)> onResult);

    ~AsyncImageFetcher() override;

    void run() override;

private:
    juce::URL url;
    std::function<void (const juce::Image&)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncImageFetcher)
};
