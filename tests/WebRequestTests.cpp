#include "LoopbackHttpServer.h"
#include "TestHelpers.h"
#include "ads/AsyncImageFetcher.h"
#include "ads/AsyncWebFetcher.h"
#include "ads/WebAddressPolicy.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace
{
juce::MemoryBlock encode (juce::ImageFileFormat& format, int width, int height)
{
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
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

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
    AsyncWebFetcher fetcher (
        juce::URL (address), parameters, [&] (const juce::String& text)
        { result = text; },
        method);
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
    LoopbackHttpServer server;
};
} // namespace

TEST_F (WebRequestTest, TextRepliesAreReadWholeAndEveryFailureIsPostedAsEmpty)
{
    const auto atCap = juce::String::repeatedString ("a", WebRequestHelper::maxTextBytes);

    LoopbackHttpServer::Response overCapUnannounced;
    overCapUnannounced.endlessBytes = 10 * 1024 * 1024;

    LoopbackHttpServer::Response slow = responseWith (bytesOf ("slowly but surely"));
    slow.behaviour = LoopbackHttpServer::Behaviour::slowly;

    LoopbackHttpServer::Response hangUp;
    hangUp.behaviour = LoopbackHttpServer::Behaviour::hangUp;

    juce::MemoryBlock withByteOrderMark ("\xef\xbb\xbf{\"a\":1}", 10);

    struct Case
    {
        const char* name;
        LoopbackHttpServer::Response response;
        juce::String expected;
    };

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
        {"slow body", slow, "slowly but surely"},
        {"hang-up", hangUp, ""},
    };

    for (const auto& c : cases)
    {
        const auto path = "/" + juce::String (c.name).replaceCharacter (' ', '-');
        server.serve (path, c.response);
        const auto result = fetchText (server.address (path));
        ASSERT_TRUE (result.has_value()) << c.name;
        EXPECT_EQ (*result, c.expected) << c.name;
    }
}

TEST_F (WebRequestTest, FailuresBeforeAnyReplyArePostedAsEmpty)
{
    for (const auto& address : {LoopbackHttpServer::refusedAddress ("/nothing"), juce::String(), juce::String ("not an address")})
    {
        const auto result = fetchText (address);
        ASSERT_TRUE (result.has_value()) << address;
        EXPECT_EQ (*result, "") << address;
    }
}

TEST_F (WebRequestTest, OnlyTheExactPostKindSendsTheParametersInTheBody)
{
    server.serveText ("/form", "done");
    const WebRequestHelper::Parameters parameters{{"ad_public_id", "a b&c"}, {"instance", "42"}};

    EXPECT_EQ (fetchText (server.address ("/form"), "POST", parameters), juce::String ("done"));
    EXPECT_EQ (fetchText (server.address ("/form"), "post", parameters), juce::String ("done"));
    EXPECT_EQ (fetchText (server.address ("/form"), "", parameters), juce::String ("done"));

    const auto requests = server.requestsFor ("/form");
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

    auto truncated = png (40, 30);
    truncated.setSize (truncated.getSize() - 20);

    struct Case
    {
        const char* name;
        LoopbackHttpServer::Response response;
        int expectedWidth; // 0: a null image
    };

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
        EXPECT_EQ (image->isValid(), c.expectedWidth > 0) << c.name;

        EXPECT_EQ (image->getWidth(), c.expectedWidth) << c.name;
    }
}

TEST_F (WebRequestTest, ImageAddressesThatAreNotWebAddressesAreNeverOpened)
{
    const auto file = juce::File::createTempFile (".png");
    file.replaceWithData (png (3, 2).getData(), png (3, 2).getSize());

    for (const auto& address : {juce::String(), juce::URL (file).toString (false), file.getFullPathName(), juce::String ("file:///dev/zero")})
    {
        const auto image = fetchImage (address);
        ASSERT_TRUE (image.has_value()) << address;
        EXPECT_FALSE (image->isValid()) << address;
    }

    file.deleteFile();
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
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/stall").size() == 1; }));

    fetcher.signalThreadShouldExit();
    server.release();
    EXPECT_TRUE (fetcher.waitForThreadToExit (10000));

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
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requests().size() == 2; }));

    // The server is never released: only cancelling the connections lets the destructors return.
    auto destroyed = std::async (std::launch::async, [&]
                                 {
                                     text.reset();
                                     image.reset(); });

    const auto finished = destroyed.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    EXPECT_TRUE (finished);

    if (!finished)
        server.release();

    destroyed.wait();
    TestHelpers::runMessageLoopFor (100);
    EXPECT_FALSE (posted);
}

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
