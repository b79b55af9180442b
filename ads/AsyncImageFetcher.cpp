#include "AsyncImageFetcher.h"

AsyncImageFetcher::AsyncImageFetcher (const juce::URL& imageUrl, std::function<void (const juce::Image&)> resultCallback)
    : RequestThread ("Async Image Fetcher Thread")
    , url (imageUrl)
    , onResult (std::move (resultCallback))
{
}

AsyncImageFetcher::~AsyncImageFetcher()
{
    stopRequest();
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
