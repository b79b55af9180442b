/*
 * Runs one text request on its own RequestThread and posts the reply text to the message thread
 * through a copy of the callback, unless the thread was asked to exit while the request ran.
 */
#include "AsyncWebFetcher.h"

AsyncWebFetcher::AsyncWebFetcher (const juce::URL& urlToFetch,
                                  const WebRequestHelper::Parameters& requestParameters,
                                  std::function<void (const juce::String&)> resultCallback,
                                  const juce::String& method)
    : RequestThread ("Background Web Fetcher Thread")
    , url (urlToFetch)
    , parameters (requestParameters)
    , onResult (std::move (resultCallback))
    , requestMethod (method)
{
}

AsyncWebFetcher::~AsyncWebFetcher()
{
    stopRequest();
}

void AsyncWebFetcher::run()
{
    // The request runs on this thread, so a slow server holds up only this thread.
    const auto text = webRequest.performRequest (url, parameters, requestMethod);

    // The posted call holds copies only, so it stays valid after this object is gone.
    if (!threadShouldExit() && onResult)
        juce::MessageManager::callAsync ([callback = onResult, text]
                                         {
                                             if (callback)
                                                 callback (text); });
}
