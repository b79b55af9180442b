/*
 * Runs the advertisement client's requests in turn: the advertisement reply, then the image whose
 * address it names, and, when the panel is closed, the view report. Each request has its own
 * fetcher. Before a new fetcher is made, the old one is handed to RequestReaper, and each handler
 * releases its own fetcher when its result arrives. Results reach the handlers through
 * makeResultCallback, which posts once more to the message queue and drops the call if this object
 * is gone. A std::exception thrown while a request is set up is swallowed, and the request is not
 * sent. Destruction releases all fetchers without waiting for them.
 */
#include "AdManager.h"

#include "JsonInput.h"
#include "RequestReaper.h"
#include "WebAddressPolicy.h"
#include "processor/FixedText.h"

#include <exception>

AdManager::~AdManager()
{
    stopThreads();
}

template <typename Result>
std::function<void (Result)> AdManager::makeResultCallback (void (AdManager::*handler) (const Result&))
{
    // A SafePointer works here because AdManager is a Component.
    return [safeThis = juce::Component::SafePointer<AdManager> (this), handler] (Result result)
    {
        // This is the second post: the fetcher has already posted once to reach this callback.
        juce::MessageManager::callAsync ([safeThis, handler, result]
                                         {
                                             if (auto* manager = safeThis.getComponent())
                                                 (manager->*handler) (result); });
    };
}

juce::String AdManager::instanceIdentifier() const
{
    return settingsManager.getValue (FixedText::get (FixedText::Id::instanceIdKey));
}

// An endpoint that is not https (loopback hosts excepted) is never contacted: the request is then
// treated as failed.
juce::String AdManager::endpoint (bool viewRegistration) const
{
    juce::String address;

    if (serviceAddresses.has_value())
        address = viewRegistration ? serviceAddresses->viewRegistration : serviceAddresses->advertisement;
    else
        address = FixedText::get (viewRegistration ? FixedText::Id::viewRegistrationEndpoint : FixedText::Id::adEndpoint);

    return WebAddressPolicy::isServiceEndpoint (address) ? address : juce::String();
}

void AdManager::fetchAdvertisement()
{
    // A fetcher whose thread has finished does not block a new request; it is released and
    // replaced below.
    if (adFetcher != nullptr && adFetcher->isThreadRunning())
        return;

    try
    {
        const auto instanceId = instanceIdentifier();
        const auto productId = FixedText::get (FixedText::Id::productIdentifier);
        const auto address = endpoint (false);

        // Without an instance identifier, a product identifier or an accepted endpoint, no request
        // is made.
        if (instanceId.isEmpty() || productId.isEmpty() || address.isEmpty())
            return;

        adReply = makeResultCallback<juce::String> (&AdManager::handleAdvertisementReply);

        const WebRequestHelper::Parameters parameters{
            {FixedText::get (FixedText::Id::productFieldName), productId},
            {FixedText::get (FixedText::Id::instanceFieldName), instanceId},
        };

        // The previous fetcher is handed over before it is replaced, so it is never destroyed here
        // while it may still be running.
        RequestReaper::release (std::move (adFetcher));
        adFetcher = std::make_unique<AsyncWebFetcher> (juce::URL (address), parameters, adReply, FixedText::get (FixedText::Id::adRequestKind));
        adFetcher->startThread();
    }
    catch (const std::exception&)
    {
    }
}

void AdManager::handleAdvertisementReply (const juce::String& reply)
{
    // Released first, so even a rejected reply frees the finished thread.
    RequestReaper::release (std::move (adFetcher));

    const auto parsed = JsonInput::parse (reply, maxReplyDepth);
    const auto* object = parsed.getDynamicObject();

    // A rejected reply leaves the previous fields as they were, starts no image download, and
    // never calls onAdReady. A failed request's empty text parses to void and ends here too.
    if (parsed.isVoid() || object == nullptr || object->getProperties().isEmpty())
        return;

    // A missing key reads as an empty string.
    const auto read = [object] (const char* key)
    { return object->getProperty (key).toString(); };

    adPublicId = publicIdFrom (object->getProperty ("ad_public_id"));
    adCopy = read ("ad_copy");
    adCopyHighlighted = read ("ad_copy_highlighted");
    imageUrl = read ("image_url");
    linkUrl = read ("link_url");
    linkButtonText = read ("link_button_text");

    // The panel is told only when the image result comes back, whatever it holds.
    fetchImageFromUrl();
}

// The identifier goes back to the service verbatim, so only what has one plain text is taken:
// the text of an object is a heap address of ours, and that of a huge number "inf". Without it no
// view is reported.
juce::String AdManager::publicIdFrom (const juce::var& value)
{
    // For example, 42 gives "42", while 1.5 or an array gives an empty identifier.
    return value.isString() || value.isInt() || value.isInt64() ? value.toString() : juce::String();
}

void AdManager::fetchImageFromUrl()
{
    try
    {
        imageReady = makeResultCallback<juce::Image> (&AdManager::handleImageReady);
        RequestReaper::release (std::move (imageFetcher));
        imageFetcher = std::make_unique<AsyncImageFetcher> (juce::URL (imageUrl), imageReady);
        imageFetcher->startThread();
    }
    catch (const std::exception&)
    {
    }
}

void AdManager::handleImageReady (const juce::Image& image)
{
    RequestReaper::release (std::move (imageFetcher));

    // A null image is accepted too; onAdReady still fires, and the panel then draws no picture.
    adImage = image;

    if (onAdReady)
        onAdReady();
}

void AdManager::registerAdView()
{
    try
    {
        const auto instanceId = instanceIdentifier();
        const auto address = endpoint (true);

        // Without the advertisement's identifier there is nothing to report, so nothing is sent.
        if (instanceId.isEmpty() || adPublicId.isEmpty() || address.isEmpty())
            return;

        viewReply = makeResultCallback<juce::String> (&AdManager::handleViewReply);

        const WebRequestHelper::Parameters parameters{
            {FixedText::get (FixedText::Id::adFieldName), adPublicId},
            {FixedText::get (FixedText::Id::instanceFieldName), instanceId},
        };

        RequestReaper::release (std::move (viewFetcher));
        viewFetcher = std::make_unique<AsyncWebFetcher> (juce::URL (address), parameters, viewReply, FixedText::get (FixedText::Id::postRequestKind));
        viewFetcher->startThread();
    }
    catch (const std::exception&)
    {
    }
}

void AdManager::handleViewReply (const juce::String&)
{
    // The reply's content is not used; it only marks the fetcher as finished.
    RequestReaper::release (std::move (viewFetcher));
}

void AdManager::stopThreads()
{
    RequestReaper::release (std::move (adFetcher));
    RequestReaper::release (std::move (viewFetcher));
    RequestReaper::release (std::move (imageFetcher));
}
