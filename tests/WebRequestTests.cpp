/*
 * Tests the background web fetchers and the address rules they follow, against a loopback HTTP
 * server that can answer slowly, stall, hang up, redirect or send without end. fetchText and
 * fetchImage start one fetcher thread and pump the message loop until its callback posts a value.
 * Any failure arrives as an empty text or an invalid image rather than as no value. Other tests
 * stop or destroy fetchers mid-read and expect nothing posted, or install a stream opener that
 * records requests and opens nothing, to show that refused addresses never reach a stream. The
 * last tests call WebAddressPolicy's redirect resolution and address checks directly.
 */
#include "LoopbackHttpServer.h"
#include "TestHelpers.h"
#include "ads/AsyncImageFetcher.h"
#include "ads/AsyncWebFetcher.h"
#include "ads/WebAddressPolicy.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>

namespace
{
// Encodes a solid red picture of the given size, for cases that need a real, decodable image of
// known width.
juce::MemoryBlock encode (juce::ImageFileFormat& format, int width, int height)
{
    // The last argument clears the pixels before they are filled.
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock png (int width, int height)
{
    juce::PNGImageFormat format;
    return encode (format, width, height);
}

juce::MemoryBlock jpeg (int width, int height)
{
    juce::JPEGImageFormat format;
    return encode (format, width, height);
}

// A PNG signature and header announcing a picture of 100000 x 100000 pixels: 40 GB once decoded.
juce::MemoryBlock pngHeaderOnly()
{
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    return {bytes, sizeof (bytes)};
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // Takes the UTF-8 bytes without the terminating NUL, so the body length equals the text's byte
    // count.
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

// Sets the status and body only; every other Response field keeps its default.
LoopbackHttpServer::Response responseWith (juce::MemoryBlock body, int status = 200)
{
    LoopbackHttpServer::Response response;
    response.status = status;
    response.body = std::move (body);
    return response;
}

// Runs one text request on its thread and returns what reached the message thread.
std::optional<juce::String> fetchText (const juce::String& address, const juce::String& method = "GET",
                                       const WebRequestHelper::Parameters& parameters = {})
{
    std::optional<juce::String> result;
    // The callback writes into result by reference. If the 10 s wait runs out, the optional stays
    // empty and the fetcher is destroyed on return.
    AsyncWebFetcher fetcher (
        juce::URL (address), parameters, [&] (const juce::String& text)
        { result = text; },
        method);
    // The thread posts its result to the message thread, so the loop below has to be pumped for
    // the callback to run.
    fetcher.startThread();
    TestHelpers::runMessageLoopUntil ([&]
                                      { return result.has_value(); },
                                      10000);
    return result;
}

std::optional<juce::Image> fetchImage (const juce::String& address)
{
    std::optional<juce::Image> result;
    AsyncImageFetcher fetcher (juce::URL (address), [&] (const juce::Image& image)
                               { result = image; });
    fetcher.startThread();
    TestHelpers::runMessageLoopUntil ([&]
                                      { return result.has_value(); },
                                      10000);
    return result;
}

class WebRequestTest : public ::testing::Test
{
protected:
    // A fresh server for every test, so served paths and recorded requests never carry over from
    // one test to the next.
    LoopbackHttpServer server;
};
} // namespace

TEST_F (WebRequestTest, TextRepliesAreReadWholeAndEveryFailureIsPostedAsEmpty)
{
    // A body exactly maxTextBytes long must still come back whole.
    const auto atCap = juce::String::repeatedString ("a", WebRequestHelper::maxTextBytes);

    // Filler that is not NUL bytes: a NUL body reads as an empty text, which would pass for a
    // refusal even if the whole body had been taken.
    LoopbackHttpServer::Response overCapUnannounced;
    // Ten megabytes sent with no length: only a count of the bytes read can refuse it.
    overCapUnannounced.endlessBytes = 10 * 1024 * 1024;
    overCapUnannounced.fillerByte = 'x';

    auto overCapChunked = overCapUnannounced;
    // The same endless body, sent in chunked transfer encoding.
    overCapChunked.chunked = true;

    auto chunked = responseWith (bytesOf ("sent in chunks"));
    chunked.chunked = true;

    LoopbackHttpServer::Response slow = responseWith (bytesOf ("slowly but surely"));
    slow.behaviour = LoopbackHttpServer::Behaviour::slowly;

    LoopbackHttpServer::Response hangUp;
    hangUp.behaviour = LoopbackHttpServer::Behaviour::hangUp;

    // The length 10 covers the three bytes of the mark and the seven bytes of JSON; the mark must
    // not appear in the text.
    juce::MemoryBlock withByteOrderMark ("\xef\xbb\xbf{\"a\":1}", 10);

    struct Case
    {
        const char* name;
        LoopbackHttpServer::Response response;
        juce::String expected;
    };

    // A 404, a 500, an empty body, a hang-up and every body over the cap all yield the same empty
    // text, so an empty reply and a failure look alike to the caller.
    const Case cases[] = {
        {"ok", responseWith (bytesOf ("hello")), "hello"},
        {"not found", responseWith (bytesOf ("missing"), 404), ""},
        {"server error", responseWith (bytesOf ("oops"), 500), ""},
        {"empty body", responseWith ({}), ""},
        {"utf-8 byte-order mark", responseWith (withByteOrderMark), "{\"a\":1}"},
        {"utf-8 text", responseWith (bytesOf (juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"))), juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f")},
        {"exactly at the cap", responseWith (bytesOf (atCap)), atCap},
        {"one byte over the cap", responseWith (bytesOf (atCap + "b")), ""},
        {"endless body without a length", overCapUnannounced, ""},
        {"chunked", chunked, "sent in chunks"},
        {"chunked past the cap", overCapChunked, ""},
        {"slow body", slow, "slowly but surely"},
        {"hang-up", hangUp, ""},
    };

    for (const auto& c : cases)
    {
        // Each case is served at a path made from its name; for example, "one byte over the cap"
        // is served at /one-byte-over-the-cap.
        const auto path = "/" + juce::String (c.name).replaceCharacter (' ', '-');
        server.serve (path, c.response);
        const auto result = fetchText (server.address (path));
        // The ASSERT stops the loop, because a case with no value at all means that nothing was
        // posted within 10 s.
        ASSERT_TRUE (result.has_value()) << c.name;
        EXPECT_EQ (*result, c.expected) << c.name;
    }
}

// A refused connection, an empty address and text that is no address at all each fail before any
// reply, and each still posts an empty text.
TEST_F (WebRequestTest, FailuresBeforeAnyReplyArePostedAsEmpty)
{
    for (const auto& address : {LoopbackHttpServer::refusedAddress ("/nothing"), juce::String(), juce::String ("not an address")})
    {
        const auto result = fetchText (address);
        ASSERT_TRUE (result.has_value()) << address;
        EXPECT_EQ (*result, "") << address;
    }
}

// Only the exact upper-case POST sends the parameters form-encoded in the body. Lower-case post
// and an empty method fall back to GET with the same encoding in the query. A space becomes %20
// and & becomes %26, so the & between parameters stays unambiguous.
TEST_F (WebRequestTest, OnlyTheExactPostKindSendsTheParametersInTheBody)
{
    server.serveText ("/form", "done");
    const WebRequestHelper::Parameters parameters{{"ad_public_id", "a b&c"}, {"instance", "42"}};

    EXPECT_EQ (fetchText (server.address ("/form"), "POST", parameters), juce::String ("done"));
    EXPECT_EQ (fetchText (server.address ("/form"), "post", parameters), juce::String ("done"));
    EXPECT_EQ (fetchText (server.address ("/form"), "", parameters), juce::String ("done"));

    const auto requests = server.requestsFor ("/form");
    // Three fetches leave three recorded requests, in order.
    ASSERT_EQ (requests.size(), 3u);

    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].query, "");
    EXPECT_EQ (requests[0].body, "ad_public_id=a%20b%26c&instance=42");

    for (size_t i : {1u, 2u})
    {
        EXPECT_EQ (requests[i].method, "GET");
        EXPECT_EQ (requests[i].query, "ad_public_id=a%20b%26c&instance=42");
        EXPECT_EQ (requests[i].body, "");
    }
}

// Made on the test thread rather than on a fetcher's thread, the request still reaches the server
// once but returns an empty text.
TEST_F (WebRequestTest, ARequestOutsideAFrameworkThreadConnectsButGivesNothing)
{
    server.serveText ("/plain", "hello");
    WebRequestHelper helper;

    EXPECT_EQ (helper.performRequest (juce::URL (server.address ("/plain")), {}, "GET"), "");
    EXPECT_EQ (server.requestsFor ("/plain").size(), 1u);
}

TEST_F (WebRequestTest, AnnouncingMoreThanTheCapIsRefusedBeforeTheBodyIsRead)
{
    // The body stalls after a few bytes; only a refusal on the announced length can end the
    // request before the server is released.
    auto response = responseWith (bytesOf ("{\"ad_copy\":\"x\"}"));
    // Announces 1 MiB while the real body is a few bytes that stall after the fourth.
    response.announcedLength = 1024 * 1024;
    response.behaviour = LoopbackHttpServer::Behaviour::stallInBody;
    response.stallAfterBytes = 4;
    server.serve ("/big", response);

    const auto result = fetchText (server.address ("/big"));
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (*result, "");
    server.release();
}

TEST_F (WebRequestTest, ImagesAreDecodedOnlyWhenSmallAndReallyImages)
{
    LoopbackHttpServer::Response endless;
    endless.endlessBytes = 64 * 1024 * 1024;

    // Cutting the last 20 bytes leaves a PNG without its end, which must decode to nothing rather
    // than to a partial picture.
    auto truncated = png (40, 30);
    truncated.setSize (truncated.getSize() - 20);

    struct Case
    {
        const char* name;
        LoopbackHttpServer::Response response;
        int expectedWidth; // 0: a null image
    };

    // maxImageSide on one side is accepted, and one more is refused (width for PNG, height for
    // JPEG). Short, non-image, header-only, truncated, oversized-frame and endless bodies all give
    // a null image.
    const Case cases[] = {
        {"png", responseWith (png (3, 2)), 3},
        {"jpeg", responseWith (jpeg (5, 4)), 5},
        {"largest side", responseWith (png (WebRequestHelper::maxImageSide, 1)), WebRequestHelper::maxImageSide},
        {"not found", responseWith (png (3, 2), 404), 0},
        {"empty body", responseWith ({}), 0},
        {"four bytes", responseWith (juce::MemoryBlock ("\x89PNG", 4)), 0},
        {"not an image", responseWith (bytesOf ("<html>hello</html>")), 0},
        {"png too wide", responseWith (png (WebRequestHelper::maxImageSide + 1, 1)), 0},
        {"jpeg too tall", responseWith (jpeg (1, WebRequestHelper::maxImageSide + 1)), 0},
        {"header of a huge png", responseWith (pngHeaderOnly()), 0},
        {"truncated png", responseWith (truncated), 0},
        {"gif of a small screen and a large frame", responseWith (LoopbackHttpServer::smallScreenLargeFrameGif()), 0},
        {"endless body", endless, 0},
    };

    for (const auto& c : cases)
    {
        const auto path = "/" + juce::String (c.name).replaceCharacter (' ', '-');
        server.serve (path, c.response);
        const auto image = fetchImage (server.address (path));
        ASSERT_TRUE (image.has_value()) << c.name;
        // Validity and width are checked apart, so a null image is told from a valid one of the
        // wrong size; a null image reports width 0.
        EXPECT_EQ (image->isValid(), c.expectedWidth > 0) << c.name;

        EXPECT_EQ (image->getWidth(), c.expectedWidth) << c.name;
    }
}

TEST_F (WebRequestTest, AThreadToldToExitWhileReadingPostsNothing)
{
    auto response = responseWith (bytesOf (juce::String::repeatedString ("x", 20000)));
    response.behaviour = LoopbackHttpServer::Behaviour::stallInBody;
    response.stallAfterBytes = 100;
    server.serve ("/stall", response);

    bool posted = false;
    AsyncWebFetcher fetcher (
        juce::URL (server.address ("/stall")), {}, [&] (const juce::String&)
        { posted = true; },
        "GET");
    fetcher.startThread();
    // Waits until the request has reached the server, so that the exit signal lands while the body
    // is being read.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/stall").size() == 1; }));

    fetcher.signalThreadShouldExit();
    // Releasing the stall lets the read return, so the wait checks that the thread leaves without
    // posting, even a failure.
    server.release();
    EXPECT_TRUE (fetcher.waitForThreadToExit (10000));

    // Pumps 100 ms, so that anything the thread had posted would be delivered before posted is
    // checked.
    TestHelpers::runMessageLoopFor (100);
    EXPECT_FALSE (posted);
}

TEST_F (WebRequestTest, DestroyingAThreadWhoseServerStallsCancelsItsConnection)
{
    auto response = responseWith (bytesOf (juce::String::repeatedString ("x", 20000)));
    response.behaviour = LoopbackHttpServer::Behaviour::stallInBody;
    response.stallAfterBytes = 100;
    server.serve ("/stall", response);
    auto stalledImage = responseWith (png (3, 2));
    stalledImage.behaviour = LoopbackHttpServer::Behaviour::stallInBody;
    stalledImage.stallAfterBytes = 20;
    server.serve ("/stall.png", stalledImage);

    bool posted = false;
    auto text = std::make_unique<AsyncWebFetcher> (
        juce::URL (server.address ("/stall")), WebRequestHelper::Parameters{}, [&] (const juce::String&)
        { posted = true; },
        "GET");
    auto image = std::make_unique<AsyncImageFetcher> (juce::URL (server.address ("/stall.png")), [&] (const juce::Image&)
                                                      { posted = true; });
    text->startThread();
    image->startThread();
    // Both requests must be in flight before destruction begins.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requests().size() == 2; }));

    // The server is never released: only cancelling the connections lets the destructors return.
    auto destroyed = std::async (std::launch::async, [&]
                                 {
                                     // Runs on another thread, so a destructor that hangs shows up
                                     // as a timeout instead of freezing the test.
                                     text.reset();
                                     image.reset(); });

    const auto finished = destroyed.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    EXPECT_TRUE (finished);

    // If the destructors hung, releasing the server lets them return so the test can end.
    if (!finished)
        server.release();

    // Waits for the destructors either way, because the lambda refers to fetchers on this stack
    // frame.
    destroyed.wait();
    TestHelpers::runMessageLoopFor (100);
    EXPECT_FALSE (posted);
}

namespace
{
// A redirect reply that sets only the status and the location; an empty location makes a redirect
// without a target.
LoopbackHttpServer::Response redirectTo (const juce::String& location, int status = 302)
{
    LoopbackHttpServer::Response response;
    response.status = status;
    response.location = location;
    return response;
}

// Puts a stand-in in place of the framework's web streams while it exists.
struct ScopedStreamOpener
{
    // Installs the opener for every request made while this object lives; the destructor installs
    // an empty one in its place.
    explicit ScopedStreamOpener (RequestStream::Opener opener) { WebRequestHelper::installStreamOpener (std::move (opener)); }
    ~ScopedStreamOpener() { WebRequestHelper::installStreamOpener ({}); }
};

// Stands in for every stream: records the address of each one a request asks for and opens none, so
// an address that slips past a rule shows at once and is never read.
class RecordingStreamOpener
{
public:
    // Copies under the lock, because the opener runs on fetcher threads while the test reads from
    // its own thread.
    juce::StringArray openedAddresses() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return opened;
    }

private:
    mutable std::mutex mutex;
    juce::StringArray opened;
    // Declared after mutex and opened, so both exist before the opener can run, and the opener is
    // removed before they are destroyed.
    const ScopedStreamOpener scope{[this] (const juce::URL& url, bool) -> std::unique_ptr<RequestStream>
                                   {
                                       const std::lock_guard<std::mutex> guard (mutex);
                                       opened.add (url.toString (false));
                                       // Returning no stream makes each request fail at once.
                                       return nullptr;
                                   }};
};
} // namespace

TEST_F (WebRequestTest, RedirectsAreFollowedOnlyToAddressesTheFirstOneMayUseAndOnlyFiveInARow)
{
    // Nothing here may be contacted: it only counts who tries.
    LoopbackHttpServer ftp;
    // An ftp address on the port of a second loopback server, so any attempt to follow it would
    // show up as an accepted connection there.
    const auto ftpAddress = "ftp://127.0.0.1" + ftp.address ("/x").fromLastOccurrenceOf (":", true, false);
    // 0.0.0.0 reaches this machine too, but it is no loopback name: plain http to it is off-host.
    const auto offHost = "http://0.0.0.0" + server.address ("/arrived").fromLastOccurrenceOf (":", true, false);

    server.serveText ("/arrived", "arrived");
    server.serveText ("/dir/arrived", "arrived in dir");
    server.serve ("/hop0", redirectTo ("/arrived"));
    // /hopN redirects to /hop(N-1) and /hop0 redirects to /arrived, so /hopN needs N + 1
    // redirects: /hop4 takes five and /hop5 takes six.
    for (int hop = 1; hop <= 6; ++hop)
        server.serve ("/hop" + juce::String (hop), redirectTo ("/hop" + juce::String (hop - 1)));
    for (int status : {301, 302, 303, 307, 308})
        server.serve ("/s" + juce::String (status), redirectTo ("/arrived", status));
    // 300 is not among the statuses that are followed.
    server.serve ("/s300", redirectTo ("/arrived", 300));
    // A bare relative location resolves against /dir/, which lands on /dir/arrived.
    server.serve ("/dir/bare", redirectTo ("arrived"));
    // A location starting with // keeps the scheme of the address that answered.
    server.serve ("/scheme-relative", redirectTo ("//" + server.address ("/arrived").fromFirstOccurrenceOf ("//", false, false)));
    server.serve ("/to-ftp", redirectTo (ftpAddress));
    server.serve ("/to-off-host", redirectTo (offHost));
    server.serve ("/to-file", redirectTo ("file:///etc/hostname"));
    server.serve ("/no-location", redirectTo ({}));

    struct Case
    {
        const char* path;
        const char* method;
        juce::String expected;
    };

    // Five redirects after the first answer arrive (/hop4 is five away); a sixth is refused. A
    // POST goes on only where its body goes with it.
    const Case cases[] = {
        {"/s301", "GET", "arrived"},
        {"/s302", "GET", "arrived"},
        {"/s303", "GET", "arrived"},
        {"/s307", "GET", "arrived"},
        {"/s308", "GET", "arrived"},
        {"/s300", "GET", ""},
        {"/hop4", "GET", "arrived"},
        {"/hop5", "GET", ""},
        {"/dir/bare", "GET", "arrived in dir"},
        {"/scheme-relative", "GET", "arrived"},
        {"/to-ftp", "GET", ""},
        {"/to-off-host", "GET", ""},
        {"/to-file", "GET", ""},
        {"/no-location", "GET", ""},
        {"/s307", "POST", "arrived"},
        {"/s308", "POST", "arrived"},
        {"/s301", "POST", ""},
        {"/s302", "POST", ""},
        {"/s303", "POST", ""},
    };

    for (const auto& c : cases)
    {
        // Counts the /arrived requests before the case, so a followed POST can be checked as
        // exactly one new arrival.
        const auto before = server.requestsFor ("/arrived").size();
        // Every case sends id=7, which a GET puts in the query and a POST in the body.
        const auto result = fetchText (server.address (c.path), c.method, {{"id", "7"}});
        ASSERT_TRUE (result.has_value()) << c.path << " " << c.method;
        EXPECT_EQ (*result, c.expected) << c.path << " " << c.method;

        // A followed POST arrives as the same POST, body and all.
        if (juce::String (c.method) == "POST" && c.expected.isNotEmpty())
        {
            const auto arrived = server.requestsFor ("/arrived");
            ASSERT_EQ (arrived.size(), before + 1) << c.path;
            EXPECT_EQ (arrived.back().method, "POST") << c.path;
            EXPECT_EQ (arrived.back().body, "id=7") << c.path;
        }
    }

    // Images may come from any http or https address, but from nothing else.
    LoopbackHttpServer::Response image = responseWith (png (3, 2));
    server.serve ("/image.png", image);
    server.serve ("/img-moved", redirectTo ("/image.png", 301));
    server.serve ("/img-off-host", redirectTo ("http://0.0.0.0" + server.address ("/image.png").fromLastOccurrenceOf (":", true, false)));
    server.serve ("/img-ftp", redirectTo (ftpAddress));
    server.serve ("/img-file", redirectTo ("file:///etc/hostname"));

    // The off-host http redirect that text requests refuse is allowed for images, while ftp and
    // file are refused for both.
    for (const auto& [path, valid] : {std::pair{"/img-moved", true}, {"/img-off-host", true}, {"/img-ftp", false}, {"/img-file", false}})
    {
        const auto result = fetchImage (server.address (path));
        ASSERT_TRUE (result.has_value()) << path;
        EXPECT_EQ (result->isValid(), valid) << path;
    }

    // Neither the text nor the image redirect to ftp ever reached the second server.
    EXPECT_EQ (ftp.acceptedConnections(), 0);
}

TEST_F (WebRequestTest, ImageAddressesThatAreNotWebAddressesAreNeverOpened)
{
    // The recorder hands back no stream, so a rule that let one through fails here at once instead
    // of reading /dev/zero without end.
    const RecordingStreamOpener recorder;

    // A real picture on this machine must not be shown either, by address or by path.
    const auto file = juce::File::createTempFile (".png");
    // Writes a real PNG, so a null image can only mean that the address was refused.
    file.replaceWithData (png (3, 2).getData(), png (3, 2).getSize());

    // An empty address, a file URL, a bare path and a device file URL.
    for (const auto& address : {juce::String(), juce::URL (file).toString (false), file.getFullPathName(), juce::String ("file:///dev/zero")})
    {
        const auto image = fetchImage (address);
        ASSERT_TRUE (image.has_value()) << address;
        EXPECT_FALSE (image->isValid()) << address;
    }

    file.deleteFile();
    const auto opened = recorder.openedAddresses();
    // The refusal has to come before any stream is asked for, not after one fails to open.
    EXPECT_TRUE (opened.isEmpty()) << opened.joinIntoString (" ");
}

TEST_F (WebRequestTest, AddressesTheRuleRefusesNeverReachAStream)
{
    const RecordingStreamOpener recorder;

    // Plain http off the loopback host is for images only; the rest is for nobody.
    for (const auto* address : {"http://example.com/ad", "file:///etc/hostname", "ftp://127.0.0.1/ad", "/etc/hostname"})
        EXPECT_EQ (fetchText (address), juce::String()) << address;

    for (const auto* address : {"file:///dev/zero", "ftp://127.0.0.1/a.png", "/dev/zero"})
        EXPECT_FALSE (fetchImage (address)->isValid()) << address;

    EXPECT_EQ (recorder.openedAddresses().size(), 0);

    // The two allowed addresses, a loopback text request and an off-host http image, do reach the
    // opener, which shows that it was installed and recording.
    fetchText (server.address ("/ad"));
    fetchImage ("http://example.com/a.png");
    EXPECT_EQ (recorder.openedAddresses().size(), 2);
}

TEST_F (WebRequestTest, ARefusedReplyClosesItsConnectionAtOnce)
{
    LoopbackHttpServer::Response endless;
    // Far more than either cap, so the fetch has to stop at the cap instead of reading everything.
    endless.endlessBytes = 256 * 1024 * 1024;
    endless.fillerByte = 'x';
    server.serve ("/endless", endless);

    std::optional<juce::String> text;
    AsyncWebFetcher textFetcher (
        juce::URL (server.address ("/endless")), {}, [&] (const juce::String& t)
        { text = t; },
        "GET");
    textFetcher.startThread();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return text.has_value(); },
                                                   20000));
    // The over-cap text is refused as an empty text.
    EXPECT_EQ (*text, "");

    // The thread object lives on, as it does until its owner goes; its connection must not. A
    // connection left open stays open for good, so the bound only allows for a loaded machine.
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.openConnections() == 0; },
                                                   10000));

    // The same endless reply fetched as an image is refused as well, and its connection has to
    // close in the same way.
    std::optional<juce::Image> image;
    AsyncImageFetcher imageFetcher (juce::URL (server.address ("/endless")), [&] (const juce::Image& i)
                                    { image = i; });
    imageFetcher.startThread();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return image.has_value(); },
                                                   20000));
    EXPECT_FALSE (image->isValid());
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.openConnections() == 0; },
                                                   10000));
}

// Absolute locations pass unchanged whatever their scheme. A // location takes the base's scheme,
// and a path replaces both path and query. A relative name replaces the last path segment, a query
// alone keeps the path, and a fragment alone keeps both path and query.
TEST (WebAddressPolicy, RedirectTargetsAreReadAgainstTheAddressThatAnswered)
{
    struct Case
    {
        const char* location;
        const char* expected;
    };

    const char* base = "http://127.0.0.1:8080/v1/ads/current?p=1#top";
    const Case cases[] = {
        {"https://cdn.example.com/a.png", "https://cdn.example.com/a.png"},
        {"ftp://127.0.0.1/x", "ftp://127.0.0.1/x"},
        {"//127.0.0.2:9/x", "http://127.0.0.2:9/x"},
        {"/other", "http://127.0.0.1:8080/other"},
        {"next?q=2", "http://127.0.0.1:8080/v1/ads/next?q=2"},
        {"?q=2", "http://127.0.0.1:8080/v1/ads/current?q=2"},
        {"#end", "http://127.0.0.1:8080/v1/ads/current?p=1#end"},
        {"", ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (WebAddressPolicy::resolveRedirect (base, c.location), c.expected) << c.location;

    // A base with no path counts as the root, so "a" becomes /a.
    EXPECT_EQ (WebAddressPolicy::resolveRedirect ("http://127.0.0.1:8080", "a"), "http://127.0.0.1:8080/a");
    // A relative location against a file base resolves to nothing.
    EXPECT_EQ (WebAddressPolicy::resolveRedirect ("file:///etc/", "passwd"), "");
}

// isWebAddress accepts http and https in any letter case and nothing else. isServiceEndpoint also
// needs https or a loopback host: any 127.x.x.x, localhost or [::1]. A name that merely begins
// with a loopback name is not loopback, and user info before the host does not affect the check.
TEST (WebAddressPolicy, ServiceEndpointsAreHttpsOrOnALoopbackHost)
{
    struct Case
    {
        const char* address;
        bool web;
        bool endpoint;
    };

    const Case cases[] = {
        {"https://api.example.com/v1/ads", true, true},
        {"HTTPS://api.example.com:8443/v1?x=1", true, true},
        {"http://api.example.com/v1/ads", true, false},
        {"http://127.0.0.1:8080/ad", true, true},
        {"http://127.1.2.3/ad", true, true},
        {"http://localhost:9/ad", true, true},
        {"http://[::1]:9/ad", true, true},
        {"http://127.0.0.1.example.com/ad", true, false},
        {"http://localhost.example.com/ad", true, false},
        {"http://user@127.0.0.1:9/ad", true, true},
        {"file:///etc/passwd", false, false},
        {"/dev/zero", false, false},
        {"ftp://127.0.0.1/ad", false, false},
        {"", false, false},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (WebAddressPolicy::isWebAddress (c.address), c.web) << c.address;
        EXPECT_EQ (WebAddressPolicy::isServiceEndpoint (c.address), c.endpoint) << c.address;
    }
}
