#include "WebRequestHelper.h"

#include "ImageDecoder.h"
#include "processor/FixedText.h"

#include <mutex>
#include <stdexcept>
#include <string>

namespace
{
// The framework's web stream, which must never follow a redirect itself: it would follow any
// scheme to any host, before the address rules could look at the target.
class FrameworkRequestStream final : public RequestStream
{
public:
    FrameworkRequestStream (const juce::URL& url, bool addParametersToBody)
        : input (url, addParametersToBody)
    {
        input.withNumRedirectsToFollow (0);
    }

    bool connect() override { return input.connect (nullptr); }
    int getStatusCode() override { return input.getStatusCode(); }
    // A header the reply lacks gives an empty string, which resolveRedirect turns into an empty
    // target.
    juce::String getResponseHeader (const juce::String& name) override { return input.getResponseHeaders()[name]; }
    juce::int64 getTotalLength() override { return input.getTotalLength(); }
    int read (void* buffer, int bytesToRead) override { return input.read (buffer, bytesToRead); }
    bool isError() override { return input.isError(); }
    bool isExhausted() override { return input.isExhausted(); }
    void cancel() override { input.cancel(); }

private:
    juce::WebInputStream input;
};

// Process-wide test hooks; an empty function means the framework stream or ImageDecoder is used.
struct StandIns
{
    std::mutex mutex;
    RequestStream::Opener opener;
    WebRequestHelper::DecodeFunction decoder;
};

StandIns& standIns()
{
    static StandIns instance;
    return instance;
}

std::unique_ptr<RequestStream> createStream (const juce::URL& url, bool addParametersToBody)
{
    auto& s = standIns();
    RequestStream::Opener opener;
    {
        const std::lock_guard<std::mutex> guard (s.mutex);
        // The opener is copied under the lock and called outside it, so an opener that blocks
        // holds no one else up and a concurrent install cannot change it mid-call.
        opener = s.opener;
    }

    if (opener)
        return opener (url, addParametersToBody);

    return std::make_unique<FrameworkRequestStream> (url, addParametersToBody);
}

juce::Image decode (const void* data, size_t size)
{
    auto& s = standIns();
    WebRequestHelper::DecodeFunction decoder;
    {
        const std::lock_guard<std::mutex> guard (s.mutex);
        decoder = s.decoder;
    }

    return decoder ? decoder (data, size) : ImageDecoder::decode (data, size, WebRequestHelper::maxImageSide);
}

// A POST is redirected only where its body goes along unchanged (307, 308): the others turn it
// into a GET without the body, and the view report that it carries would be lost on the way.
bool isFollowedRedirect (int status, bool isPost)
{
    if (status == 307 || status == 308)
        return true;

    // A 302 on a GET is followed. On a POST it is returned as the final answer, which receiveText
    // then refuses for not being 200.
    return !isPost && (status == 301 || status == 302 || status == 303);
}

juce::URL withParameters (juce::URL url, const WebRequestHelper::Parameters& parameters)
{
    // withParameter returns a new URL, so each pair is added to the copy in turn.
    for (const auto& [name, value] : parameters)
        url = url.withParameter (name, value);

    return url;
}
} // namespace

void WebRequestHelper::installStreamOpener (RequestStream::Opener opener)
{
    auto& s = standIns();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.opener = std::move (opener);
}

void WebRequestHelper::installImageDecoder (DecodeFunction decoder)
{
    auto& s = standIns();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.decoder = std::move (decoder);
}

void WebRequestHelper::cancel()
{
    // Only a flag is set, so nothing here can block; the thread notices at its next step.
    cancelled = true;
}

void WebRequestHelper::abort()
{
    // The flag is set before the lock is taken, so an openStream that runs after this sees it and
    // opens nothing.
    cancelled = true;
    // The lock keeps openStream and closeStream from freeing the stream while it is being
    // cancelled. Waiting here is where abort may block.
    const juce::ScopedLock sl (lock);

    if (stream != nullptr)
        stream->cancel();
}

bool WebRequestHelper::shouldStop() const
{
    return cancelled || juce::Thread::currentThreadShouldExit();
}

RequestStream* WebRequestHelper::openStream (const juce::URL& url, bool addParametersToBody, WebAddressPolicy::Rule rule)
{
    const juce::ScopedLock sl (lock);
    // The previous hop's stream is freed first, so one helper holds at most one connection.
    stream.reset();

    // The address is checked without its parameters.
    if (cancelled || !WebAddressPolicy::allows (rule, url.toString (false)))
        return nullptr;

    stream = createStream (url, addParametersToBody);
    return stream.get();
}

void WebRequestHelper::closeStream()
{
    const juce::ScopedLock sl (lock);
    stream.reset();
}

RequestStream* WebRequestHelper::connectFollowingRedirects (juce::URL url, const Parameters& parameters, bool isPost, WebAddressPolicy::Rule rule)
{
    for (int redirects = 0;; ++redirects)
    {
        // Parameters travel in the body exactly when the request is a POST.
        auto* input = openStream (url, isPost, rule);

        if (input == nullptr || !input->connect() || shouldStop())
            return nullptr;

        if (!isFollowedRedirect (input->getStatusCode(), isPost))
            return input;

        // The first answer counts as redirect 0, so at most maxRedirects are followed, and one
        // more redirect answer gives nothing.
        if (redirects == maxRedirects)
            return nullptr;

        // A redirected POST carries its parameters again; a GET's target names its own query.
        const auto target = WebAddressPolicy::resolveRedirect (url.toString (!isPost), input->getResponseHeader ("Location"));
        // For a GET the base includes its query, so a relative Location is read against the full
        // address. A missing Location resolves to an empty address, which openStream refuses on
        // the next turn.
        url = withParameters (juce::URL (target), isPost ? parameters : Parameters{});
    }
}

bool WebRequestHelper::readBody (RequestStream& input, juce::MemoryOutputStream& body, int maxBytes) const
{
    // A server that announces more than we take is refused before its body is read.
    if (input.getTotalLength() > maxBytes)
        return false;

    // Reads in 8 KiB steps. The loop ends on exhaustion, an error, a stop request or a read that
    // returns nothing.
    constexpr int bufferSize = 8192;
    juce::HeapBlock<char> buffer (bufferSize);

    while (!input.isExhausted())
    {
        if (input.isError() || shouldStop())
            break;

        // With maxBytes 10000, a second full read brings 8192 + 8192 past the cap, and the body is
        // refused before that data is written.
        const auto bytesRead = input.read (buffer.get(), bufferSize);

        if (bytesRead < 1)
            break;

        // One that announced nothing, or too little, is stopped as soon as it grows past the cap.
        if (static_cast<juce::int64> (body.getDataSize()) + bytesRead > maxBytes)
            return false;

        body.write (buffer.get(), static_cast<size_t> (bytesRead));
    }

    // A body cut short by a stop or an error counts as a failure even when some bytes arrived.
    return !(shouldStop() || input.isError());
}

// Closes the connection on this thread as soon as the text is in, rather than leaving it open
// until the next request.
juce::String WebRequestHelper::performRequest (const juce::URL& url, const Parameters& parameters, const juce::String& requestMethod)
{
    auto text = receiveText (url, parameters, requestMethod);
    closeStream();
    return text;
}

juce::String WebRequestHelper::receiveText (const juce::URL& url, const Parameters& parameters, const juce::String& requestMethod)
{
    // Only the fixed POST method name counts as a POST; any other method is sent as a GET.
    const auto isPost = requestMethod == FixedText::get (FixedText::Id::postRequestKind);
    auto* input = connectFollowingRedirects (withParameters (url, parameters), parameters, isPost, WebAddressPolicy::Rule::serviceEndpoint);

    if (input == nullptr)
        return {};

    const auto* thread = juce::Thread::getCurrentThread();

    // Gives nothing when not called on a running framework thread, or when that thread has been
    // told to exit.
    if (thread == nullptr || !thread->isThreadRunning() || thread->threadShouldExit())
        return {};

    // Only an exact 200 is read; every other status, including an unfollowed redirect, gives empty
    // text.
    if (input->isError() || input->getStatusCode() != 200)
        return {};

    juce::MemoryOutputStream body (256);

    if (!readBody (*input, body, maxTextBytes))
        return {};

    return body.toString();
}

bool WebRequestHelper::receiveImageBody (const juce::URL& url, juce::MemoryOutputStream& body)
{
    // The throws only route each failure to the single catch below, which turns it into false.
    try
    {
        auto* input = connectFollowingRedirects (url, {}, false, WebAddressPolicy::Rule::webAddress);

        if (input == nullptr)
            throw std::runtime_error ("Failed to connect to URL.");

        const auto status = input->getStatusCode();

        if (status != 200)
            throw std::runtime_error ("HTTP Request failed with status code: " + std::to_string (status));

        // An empty body fails just as an oversized or interrupted one does.
        if (!readBody (*input, body, maxImageBytes) || body.getDataSize() == 0)
            throw std::runtime_error ("Failed to read data from stream.");

        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

juce::Image WebRequestHelper::downloadImage (const juce::URL& url)
{
    juce::MemoryOutputStream body;
    const auto received = receiveImageBody (url, body);

    // The body is in or refused: either way the connection has nothing more to give.
    closeStream();

    if (!received)
        return {};

    try
    {
        // The decoder refuses a size over the limit before it allocates a pixel.
        auto image = decode (body.getData(), body.getDataSize());

        // An invalid image from the decoder becomes an empty result, the same as a thrown
        // exception.
        if (!image.isValid())
            throw std::runtime_error ("Failed to load image from data.");

        return image;
    }
    catch (const std::exception&)
    {
        return {};
    }
}
