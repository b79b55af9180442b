#pragma once

#include "AsyncImageFetcher.h"
#include "AsyncWebFetcher.h"
#include "processor/SettingsManager.h"

#include <functional>
#include <optional>

// The client of the advertisement service: asks for the current advertisement when the editor
// opens, downloads its image, tells the panel when both are in, and reports the view when the
// panel is closed. Each request runs on a request thread of its own; each result comes back
// through two posts to the message thread and is dropped once this object is gone. The reply is
// not trusted: only a strict JSON object of limited depth with at least one property is taken, read
// by a parser that enforces the depth while it reads. Message thread.
class AdManager : public juce::Component
{
public:
    // The deepest nesting of arrays and objects that a reply may have.
    static constexpr int maxReplyDepth = 32;

    // The two endpoints; normally the fixed texts of this build, which tests replace with their
    // own loopback server. Either one is used only when it is https or on a loopback host.
    struct ServiceAddresses
    {
        juce::String advertisement;
        juce::String viewRegistration;
    };

    AdManager() = default;
    ~AdManager() override;

    // Starts the advertisement request, unless one is under way or no identifier is known.
    void fetchAdvertisement();

    // Sends the view report for the advertisement shown, when it has an identifier.
    void registerAdView();

    // Set by the panel; called when the advertisement, image included, is ready.
    std::function<void()> onAdReady;

    // What the panel shows; changed only by an accepted reply and by the image result.
    juce::String adPublicId;
    juce::String adCopy;
    juce::String adCopyHighlighted;
    juce::String imageUrl;
    juce::Image adImage;
    juce::String linkUrl;
    juce::String linkButtonText;

    std::optional<ServiceAddresses> serviceAddresses;

private:
    void fetchImageFromUrl();
    void handleAdvertisementReply (const juce::String& reply);
    void handleImageReady (const juce::Image& image);
    void handleViewReply (const juce::String& reply);

    // Lets go of every request thread without waiting for any: whatever a request is doing (a name
    // lookup, a stalled body, a decode), the closing window does not wait for it.
    void stopThreads();

    static juce::String publicIdFrom (const juce::var& value);

    juce::String instanceIdentifier() const;
    juce::String endpoint (bool viewRegistration) const;

    // Wraps a handler so that the result takes one more turn of the message queue and reaches the
    // handler only while this object still exists.
    template <typename Result>
    std::function<void (Result)> makeResultCallback (void (AdManager::*handler) (const Result&));

    SettingsManager settingsManager;
    std::unique_ptr<AsyncWebFetcher> adFetcher;
    std::unique_ptr<AsyncImageFetcher> imageFetcher;
    std::unique_ptr<AsyncWebFetcher> viewFetcher;
    std::function<void (juce::String)> adReply;
    std::function<void (juce::Image)> imageReady;
    std::function<void (juce::String)> viewReply;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdManager)
};
