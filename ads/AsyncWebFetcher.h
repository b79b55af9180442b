#pragma once

#include "WebRequestHelper.h"

#include <functional>

// One text request (GET or form POST) on a thread of its own. The owner creates it with
// everything the request needs, starts it once, and frees it when the reply has arrived or the
// owner goes away; the reply text (empty on any failure) reaches the callback on the message
// thread, unless the thread was told to exit first. run() is the request thread; everything else
// is the message thread.
class AsyncWebFetcher : public juce::Thread
{
public:
    AsyncWebFetcher (const juce::URL& url,
                     const WebRequestHelper::Parameters& parameters,
                     std::function<void (const juce::String&)> onResult,
                     const juce::String& requestMethod);

    // Cancels the request under way and waits until the thread has ended.
    ~AsyncWebFetcher() override;

    void run() override;

    // Tells the thread to exit and ends its connection, without waiting.
    void cancelRequest();

private:
    WebRequestHelper webRequest;
    juce::URL url;
    WebRequestHelper::Parameters parameters;
    std::function<void (const juce::String&)> onResult;
    juce::String requestMethod;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncWebFetcher)
};
