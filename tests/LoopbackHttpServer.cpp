/*
 * Runs the test HTTP server. A background thread polls the listening socket and starts one thread
 * for each accepted connection. That thread reads a single request, records it, looks up the
 * response registered for its path, writes it in the chosen manner and closes the socket. routes
 * and recorded are shared between the test thread and the connection threads under lock. stopping
 * and released let the destructor end every loop within one poll interval.
 */
#include "LoopbackHttpServer.h"

namespace
{
// Every wait on a socket or on released lasts at most this long, so each loop notices stopping
// within about 20 ms.
constexpr int pollMs = 20;

// Statuses not listed here still get a reason phrase, "Status", so the status line stays well
// formed.
juce::String reasonFor (int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system pick a free port. If listening fails, port stays 0 and every address
    // points nowhere.
    const auto listening = listener.createListener (0, "127.0.0.1");
    jassert (listening);
    port = listening ? listener.getBoundPort() : 0;
    acceptThread = std::thread ([this]
                                { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // stopping is set before the joins so the accept loop and every read, send and stall loop end
    // within one poll. The signal wakes a body stalled on released.
    stopping = true;
    released.signal();
    // The accept thread is joined first, so no connection thread can be added while the list is
    // being joined.
    acceptThread.join();

    for (auto& thread : connectionThreads)
        thread.join();

    listener.close();
}

void LoopbackHttpServer::serve (const juce::String& path, Response response)
{
    const juce::ScopedLock sl (lock);
    routes[path] = std::move (response);
}

void LoopbackHttpServer::serveText (const juce::String& path, const juce::String& text, int status)
{
    Response response;
    response.status = status;
    // The text is stored as its UTF-8 bytes, without a terminating zero.
    response.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    serve (path, std::move (response));
}

juce::String LoopbackHttpServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

juce::String LoopbackHttpServer::refusedAddress (const juce::String& path)
{
    // A port that was free a moment ago and that nothing listens on now.
    juce::StreamingSocket probe;
    // Binding to port 0 and closing at once yields a port the system just handed out and that
    // nothing now listens on.
    probe.createListener (0, "127.0.0.1");
    const auto freePort = probe.getBoundPort();
    probe.close();
    return "http://127.0.0.1:" + juce::String (freePort) + path;
}

juce::MemoryBlock LoopbackHttpServer::smallScreenLargeFrameGif()
{
    static constexpr unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0, 0, 0,                   // header, 16 x 16 screen
        ',', 0, 0, 0, 0, 0x20, 0x4e, 0x20, 0x4e, 0x80, 0, 0, 0, 255, 255, 255, // 20000 x 20000 frame
        2, 2, 0x44, 0x01, 0, ';'};                                             // one pixel's data, end
    return {gif, sizeof (gif)};
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    const juce::ScopedLock sl (lock);
    // A copy is returned under the lock, so connection threads may go on recording while the
    // caller reads it.
    return recorded;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requestsFor (const juce::String& path) const
{
    std::vector<Request> matching;

    // Filters a snapshot from requests(), so it never holds the lock while it copies.
    for (auto& request : requests())
        if (request.path == path)
            matching.push_back (request);

    return matching;
}

void LoopbackHttpServer::release()
{
    // released is a manual-reset event: once signalled it stays signalled, so every later stall
    // also goes on without waiting.
    released.signal();
}

LoopbackHttpServer::Response LoopbackHttpServer::responseFor (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    const auto found = routes.find (path);

    if (found != routes.end())
        return found->second;

    Response notFound;
    notFound.status = 404;
    return notFound;
}

void LoopbackHttpServer::acceptLoop()
{
    while (!stopping)
    {
        // The timed wait keeps the loop from blocking in accept, so it can see stopping.
        if (listener.waitUntilReady (true, pollMs) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        if (connection == nullptr)
            continue;

        ++activeConnections;
        ++acceptedCount;
        const juce::ScopedLock sl (lock);
        // Ownership of the socket passes to the new thread. handle deletes it there, and
        // activeConnections falls only after the answer is finished.
        connectionThreads.emplace_back ([this, socket = connection.release()]
                                        {
                                            handle (std::unique_ptr<juce::StreamingSocket> (socket));
                                            --activeConnections; });
    }
}

void LoopbackHttpServer::handle (std::unique_ptr<juce::StreamingSocket> socket)
{
    Request request;

    if (readRequest (*socket, request))
    {
        {
            const juce::ScopedLock sl (lock);
            recorded.push_back (request);
        }

        answer (*socket, responseFor (request.path));
    }

    socket->close();
}

bool LoopbackHttpServer::readRequest (juce::StreamingSocket& socket, Request& request)
{
    juce::MemoryBlock received;
    char buffer[4096];
    int headerEnd = -1;
    int contentLength = 0;

    const auto readMore = [&]
    {
        while (!stopping)
        {
            // A negative result is a socket error, and zero means nothing arrived within the poll.
            // Both end the read only on error or on stopping.
            const auto ready = socket.waitUntilReady (true, pollMs);

            if (ready < 0)
                return false;

            if (ready == 0)
                continue;

            const auto count = socket.read (buffer, sizeof (buffer), false);

            // Zero bytes means the client closed the connection, so an incomplete request is given
            // up.
            if (count <= 0)
                return false;

            received.append (buffer, static_cast<size_t> (count));
            return true;
        }

        return false;
    };

    while (headerEnd < 0)
    {
        // A head that still lacks its blank line after 64 KiB is refused rather than buffered
        // without end.
        if (received.getSize() > 65536 || !readMore())
            return false;

        headerEnd = received.toString().indexOf ("\r\n\r\n");
    }

    const auto head = juce::String::fromUTF8 (static_cast<const char*> (received.getData()), headerEnd);
    auto lines = juce::StringArray::fromLines (head);
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
    const auto target = requestLine[1];

    request.method = requestLine[0];
    // For a target such as "/ad?id=7", path becomes "/ad" and query becomes "id=7". Without a "?",
    // query is empty.
    request.path = target.upToFirstOccurrenceOf ("?", false, false);
    request.query = target.fromFirstOccurrenceOf ("?", false, false);

    for (const auto& line : lines)
    {
        if (line.startsWithIgnoreCase ("Content-Length:"))
            contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();

        if (line.startsWithIgnoreCase ("Expect:") && line.containsIgnoreCase ("100-continue"))
            sendAll (socket, "HTTP/1.1 100 Continue\r\n\r\n", 25);
    }

    // The body starts after the four bytes of the blank line "\r\n\r\n".
    const auto bodyStart = static_cast<size_t> (headerEnd + 4);

    while (received.getSize() < bodyStart + static_cast<size_t> (contentLength))
        if (!readMore())
            return false;

    request.body = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + bodyStart, contentLength);
    return true;
}

bool LoopbackHttpServer::sendAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    // Writes at most 16 KiB at a time and waits until the socket can take more. If stopping
    // interrupts the send, the remaining size is not zero and the result is false.
    while (size > 0 && !stopping)
    {
        const auto ready = socket.waitUntilReady (false, pollMs);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        const auto sent = socket.write (bytes, static_cast<int> (juce::jmin (size, static_cast<size_t> (16384))));

        if (sent <= 0)
            return false;

        bytes += sent;
        size -= static_cast<size_t> (sent);
    }

    return size == 0;
}

void LoopbackHttpServer::answer (juce::StreamingSocket& socket, const Response& response)
{
    if (response.behaviour == Behaviour::hangUp)
        return;

    juce::String head;
    head << "HTTP/1.1 " << response.status << " " << reasonFor (response.status) << "\r\n"
         << "Connection: close\r\n";

    // A negative announcedLength means the real body size is announced.
    const auto length = response.announcedLength >= 0 ? response.announcedLength
                                                      : static_cast<juce::int64> (response.body.getSize());

    // Neither a chunked body nor an endless one announces a length: the first ends with its last
    // chunk, the other when the connection closes.
    if (response.chunked)
        head << "Transfer-Encoding: chunked\r\n";
    else if (response.endlessBytes == 0)
        head << "Content-Length: " << length << "\r\n";

    if (response.location.isNotEmpty())
        head << "Location: " << response.location << "\r\n";

    head << "\r\n";

    if (!sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        return;

    const auto* body = static_cast<const char*> (response.body.getData());
    const auto size = response.body.getSize();

    switch (response.behaviour)
    {
        case Behaviour::answer:
        case Behaviour::hangUp:
            if (!sendBody (socket, response, body, size))
                return;
            break;

        case Behaviour::slowly:
            // The body goes out in 16-byte pieces with a 5 ms pause after each. For example, a
            // 40-byte body is sent as 16, 16 and 8 bytes.
            for (size_t sent = 0; sent < size; sent += 16)
            {
                if (!sendBody (socket, response, body + sent, juce::jmin (size - sent, static_cast<size_t> (16))))
                    return;

                juce::Thread::sleep (5);
            }
            break;

        case Behaviour::stallInBody:
        {
            // The number of bytes sent before the stall is capped at the body's size, so a
            // stallAfterBytes beyond the body sends it all, then waits.
            const auto first = juce::jmin (size, static_cast<size_t> (response.stallAfterBytes));

            if (!sendBody (socket, response, body, first))
                return;

            // Waits until release() or destruction. The loop re-checks stopping after each poll.
            while (!stopping && !released.wait (pollMs))
            {
            }

            if (!sendBody (socket, response, body + first, size - first))
                return;
            break;
        }
    }

    juce::MemoryBlock filler (16384);
    filler.fillWith (static_cast<juce::uint8> (response.fillerByte));

    // Filler goes out in whole 16 KiB blocks until at least endlessBytes have been sent. For
    // example, 20000 becomes two blocks, 32768 bytes.
    for (juce::int64 sent = 0; sent < response.endlessBytes && !stopping; sent += static_cast<juce::int64> (filler.getSize()))
        if (!sendBody (socket, response, filler.getData(), filler.getSize()))
            return;

    if (response.chunked)
        sendAll (socket, "0\r\n\r\n", 5);
}

bool LoopbackHttpServer::sendBody (juce::StreamingSocket& socket, const Response& response, const void* data, size_t size)
{
    if (!response.chunked)
        return sendAll (socket, data, size);

    // An empty chunk would end the body early.
    if (size == 0)
        return true;

    // Each chunk is its size in hex, a line break, the data and another line break. For example,
    // 40 bytes are framed as "28\r\n", the data, then "\r\n".
    const auto sizeLine = juce::String::toHexString (static_cast<juce::int64> (size)) + "\r\n";
    return sendAll (socket, sizeLine.toRawUTF8(), sizeLine.getNumBytesAsUTF8()) && sendAll (socket, data, size) && sendAll (socket, "\r\n", 2);
}
