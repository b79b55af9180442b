#pragma once

#include "WebRequestHelper.h"

#include <functional>

// The download of one image on a thread of its own; the same life as AsyncWebFetcher. The image
// (null on any failure) reaches the callback on the message thread, unless the thread was told to
// exit first. run() is the request thread; everything else is the message thread.
class AsyncImageFetcher : public juce::Thread
{
public:
    AsyncImageFetcher (const juce::URL& url, std::function<void (const juce::Image&)> onResult);

    // Cancels the download under way and waits until the thread has ended.
    ~AsyncImageFetcher() override;

    void run() override;

    // Tells the thread to exit and ends its connection, without waiting.
    void cancelRequest();

private:
    WebRequestHelper webRequest;
    juce::URL url;
    std::function<void (const juce::Image&)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncImageFetcher)
};
