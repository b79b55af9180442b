#include "AsyncImageFetcher.h"

AsyncImageFetcher::AsyncImageFetcher (const juce::URL& imageUrl, std::function<void (const juce::Image&)> resultCallback)
    : juce::Thread ("Async Image Fetcher Thread", 0)
    , url (imageUrl)
    , onResult (std::move (resultCallback))
{
}

AsyncImageFetcher::~AsyncImageFetcher()
{
    cancelRequest();
    stopThread (-1);
}

void AsyncImageFetcher::cancelRequest()
{
    signalThreadShouldExit();
    webRequest.cancel();
}

void AsyncImageFetcher::run()
{
    const auto image = webRequest.downloadImage (url);

    // The posted call holds copies only, so it stays valid after this object is gone.
    if (!threadShouldExit() && onResult)
        juce::MessageManager::callAsync ([callback = onResult, image]
                                         {
                                             if (callback)
                                                 callback (image); });
}
