#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// One HTTP exchange as a request thread sees it: connect, read the status and a header, read the
// body. Normally the framework's web stream, told never to follow a redirect on its own; tests put
// a stand-in in its place to hold a request where no server can (a name lookup that never
// answers). connect(), the getters and read() run on the request thread that owns the stream;
// cancel() may come from another thread, and may block inside the HTTP library for as long as a
// name lookup takes, so it is never called on the message thread.
class RequestStream
{
public:
    // Creates the stream of one request; parameters travel in the body when addParametersToBody.
    using Opener = std::function<std::unique_ptr<RequestStream> (const juce::URL& url, bool addParametersToBody)>;

    virtual ~RequestStream() = default;

    virtual bool connect() = 0;
    virtual int getStatusCode() = 0;
    virtual juce::String getResponseHeader (const juce::String& name) = 0;
    virtual juce::int64 getTotalLength() = 0;
    virtual int read (void* buffer, int bytesToRead) = 0;
    virtual bool isError() = 0;
    virtual bool isExhausted() = 0;
    virtual void cancel() = 0;
};
