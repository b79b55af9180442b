#include "WebRequestHelper.h"

#include "ImageDecoder.h"
#include "WebAddressPolicy.h"
#include "processor/FixedText.h"

#include <stdexcept>
#include <string>

WebRequestHelper::~WebRequestHelper()
{
    const juce::ScopedLock sl (lock);

    if (stream != nullptr)
        stream->cancel();
}

void WebRequestHelper::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled = true;

    if (stream != nullptr)
        stream->cancel();
}

juce::WebInputStream* WebRequestHelper::openStream (const juce::URL& url, bool addParametersToBody)
{
    const juce::ScopedLock sl (lock);
    stream.reset();

    if (cancelled || !WebAddressPolicy::isWebAddress (url.toString (false)))
        return nullptr;

    stream = std::make_unique<juce::WebInputStream> (url, addParametersToBody);
    return stream.get();
}

bool WebRequestHelper::readBody (juce::WebInputStream& input, juce::MemoryOutputStream& body, int maxBytes)
{
    // A server that announces more than we take is refused before its body is read.
    if (input.getTotalLength() > maxBytes)
        return false;

    constexpr int bufferSize = 8192;
    juce::HeapBlock<char> buffer (bufferSize);

    while (!input.isExhausted())
    {
        if (input.isError() || juce::Thread::currentThreadShouldExit())
            break;

        const auto bytesRead = input.read (buffer.get(), bufferSize);

        if (bytesRead < 1)
            break;

        // One that announced nothing, or too little, is stopped as soon as it grows past the cap.
        if (static_cast<juce::int64> (body.getDataSize()) + bytesRead > maxBytes)
            return false;

        body.write (buffer.get(), static_cast<size_t> (bytesRead));
    }

    return !(juce::Thread::currentThreadShouldExit() || input.isError());
}

juce::String WebRequestHelper::performRequest (const juce::URL& url, const Parameters& parameters, const juce::String& requestMethod)
{
    auto request = url;

    for (const auto& [name, value] : parameters)
        request = request.withParameter (name, value);

    const auto isPost = requestMethod == FixedText::get (FixedText::Id::postRequestKind);
    auto* input = openStream (request, isPost);

    if (input == nullptr || !input->connect (nullptr))
        return {};

    const auto* thread = juce::Thread::getCurrentThread();

    if (thread == nullptr || !thread->isThreadRunning() || thread->threadShouldExit())
        return {};

    if (input->isError() || input->getStatusCode() != 200)
        return {};

    juce::MemoryOutputStream body (256);

    if (!readBody (*input, body, maxTextBytes))
        return {};

    return body.toString();
}

juce::Image WebRequestHelper::downloadImage (const juce::URL& url)
{
    try
    {
        auto* input = openStream (url, false);

        if (input == nullptr || !input->connect (nullptr))
            throw std::runtime_error ("Failed to connect to URL.");

        const auto status = input->getStatusCode();

        if (status != 200)
            throw std::runtime_error ("HTTP Request failed with status code: " + std::to_string (status));

        juce::MemoryOutputStream body;

        if (!readBody (*input, body, maxImageBytes) || body.getDataSize() == 0)
            throw std::runtime_error ("Failed to read data from stream.");

        auto image = ImageDecoder::decode (body.getData(), body.getDataSize(), maxImageSide);

        if (!image.isValid())
            throw std::runtime_error ("Failed to load image from data.");

        return image;
    }
    catch (const std::exception&)
    {
        return {};
    }
}
