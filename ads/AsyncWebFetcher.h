#pragma once

#include "RequestThread.h"

#include <functional>

// One text request (GET or form POST) on a thread of its own. The owner creates it with
// everything the request needs, starts it once, and lets go of it when the reply has arrived or
// the owner goes away (RequestReaper::release); the reply text (empty on any failure) reaches the
// callback on the message thread, unless the thread was told to exit first. run() is the request
// thread; everything else is the message thread, or RequestReaper's.
class AsyncWebFetcher : public RequestThread
{
public:
    AsyncWebFetcher (const juce::URL& url,
                     const WebRequestHelper::Parameters& parameters,
                     std::function<void (const juce::String&)> onResult,
                     const juce::String& requestMethod);

    ~AsyncWebFetcher() override;

    void run() override;

private:
    juce::URL url;
    WebRequestHelper::Parameters parameters;
    std::function<void (const juce::String&)> onResult;
    juce::String requestMethod;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncWebFetcher)
};
