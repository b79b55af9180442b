#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 for the network tests: each path answers as the test tells it
// to (normally, with an error status or a redirect, with an odd, chunked or endless body, slowly,
// hanging up, or stalling in the middle of the body until released) and every request is recorded. It listens from
// construction to destruction on a port of its own; each connection is served on its own thread
// and closed after one answer.
class LoopbackHttpServer
{
public:
    enum class Behaviour
    {
        answer,      // status, headers and body at once
        slowly,      // the body a few bytes at a time, with pauses
        hangUp,      // close the connection without answering
        stallInBody, // send stallAfterBytes of the body, then wait for release() before the rest
    };

    struct Response
    {
        int status = 200;
        juce::MemoryBlock body;
        Behaviour behaviour = Behaviour::answer;
        int stallAfterBytes = 0;
        // Streams this many bytes of filler after the body, with no length announced.
        juce::int64 endlessBytes = 0;
        // The byte the endless filler is made of.
        char fillerByte = 0;
        // Announces this length instead of the body's own.
        juce::int64 announcedLength = -1;
        // Sends the body (and any filler) in chunks, with no length announced.
        bool chunked = false;
        // Sent as the Location header when not empty.
        juce::String location;
    };

    struct Request
    {
        juce::String method;
        juce::String path;
        juce::String query;
        juce::String body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    void serve (const juce::String& path, Response response);
    void serveText (const juce::String& path, const juce::String& text, int status = 200);

    // "http://127.0.0.1:<port><path>"
    juce::String address (const juce::String& path) const;

    // An address on which nothing listens, so a connection to it is refused.
    static juce::String refusedAddress (const juce::String& path);

    // A GIF whose logical screen is 16 x 16 and whose one frame is 20000 x 20000: a decoder that
    // sizes its image from the frame, as the framework's does, allocates 1.2 GB for 35 bytes.
    static juce::MemoryBlock smallScreenLargeFrameGif();

    std::vector<Request> requests() const;
    std::vector<Request> requestsFor (const juce::String& path) const;

    // How many connections are being answered right now, stalled ones included.
    int openConnections() const { return activeConnections.load(); }

    // How many connections were accepted, whether or not they sent a request.
    int acceptedConnections() const { return acceptedCount.load(); }

    // Lets every stalled body go on.
    void release();

private:
    void acceptLoop();
    void handle (std::unique_ptr<juce::StreamingSocket> socket);
    bool readRequest (juce::StreamingSocket& socket, Request& request);
    void answer (juce::StreamingSocket& socket, const Response& response);
    bool sendAll (juce::StreamingSocket& socket, const void* data, size_t size);
    bool sendBody (juce::StreamingSocket& socket, const Response& response, const void* data, size_t size);
    Response responseFor (const juce::String& path) const;

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> activeConnections{0};
    std::atomic<int> acceptedCount{0};
    juce::WaitableEvent released{true};
    mutable juce::CriticalSection lock;
    std::map<juce::String, Response> routes;
    std::vector<Request> recorded;
    std::vector<std::thread> connectionThreads;
    std::thread acceptThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopbackHttpServer)
};
