/*
 * Tests the advertisement client on its own against a loopback server. A fetch turns the reply
 * into six text fields, downloads the image and calls onAdReady; registerAdView posts a form.
 * Empty, malformed, non-object or overly deep replies show nothing. Non-web addresses are never
 * contacted, and nothing is sent without an instance identifier. A fetch during another is
 * ignored. Destroying the manager while requests hang returns promptly and hands the threads to
 * RequestReaper. The fixture counts onAdReady calls across every manager it makes and serves a 6
 * by 4 PNG for all tests.
 */
#include "HeldRequest.h"
#include "LoopbackHttpServer.h"
#include "TestHelpers.h"
#include "ads/AdManager.h"
#include "processor/FixedText.h"

#include <gtest/gtest.h>

namespace
{
// Transparent pixels are enough here: the tests check only the decoded size.
juce::MemoryBlock pngBytes (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// JSON arrays nested depth levels; nested (3) gives "[[[]]]".
juce::String nested (int depth)
{
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}

class AdManagerTest : public ::testing::Test
{
protected:
    AdManagerTest()
    {
        // Set before the manager is made. WithoutAnInstanceIdentifierNothingIsSent shows the value
        // is read when a request goes out, not at construction.
        setInstanceIdentifier ("instance-1");
        manager = makeManager();

        LoopbackHttpServer::Response image;
        image.body = pngBytes (6, 4);
        // Served for every test, so the tests that expect nothing to follow a request can check
        // that no image request was made.
        server.serve ("/image.png", image);
    }

    static void setInstanceIdentifier (const juce::String& id)
    {
        SettingsManager().setValue (FixedText::get (FixedText::Id::instanceIdKey), id);
    }

    std::unique_ptr<AdManager> makeManager()
    {
        auto created = std::make_unique<AdManager>();
        created->serviceAddresses = AdManager::ServiceAddresses{server.address ("/ad"), server.address ("/view")};
        // Every manager a test makes adds to the same readyCalls, so tests that make several reset
        // it before each wait.
        created->onAdReady = [this]
        { ++readyCalls; };
        return created;
    }

    // The id is inserted unescaped, so callers pass text that needs no JSON escaping, such as "ad
    // 7&x". The "extra" array is a key the client must ignore.
    juce::String adWithImage (const juce::String& publicId = "ad-7") const
    {
        return "{\"ad_public_id\":\"" + publicId + "\",\"ad_copy\":\"Try the new Brenvik today\",\"ad_copy_highlighted\":\"Brenvik\","
                                                   "\"image_url\":\"" +
               server.address ("/image.png") + "\",\"link_url\":\"https://example.com/offer\","
                                               "\"link_button_text\":\"Learn more\",\"extra\":[1,2,3]}";
    }

    bool waitUntilReady()
    {
        return TestHelpers::runMessageLoopUntil ([this]
                                                 { return readyCalls > 0; });
    }

    // For checks that nothing follows a request: the reply's two hops to the message thread and
    // an image request would all have happened well within this.
    void settle() { TestHelpers::runMessageLoopFor (300); }

    // The server sends the first byte of the body and then holds the connection until release().
    LoopbackHttpServer::Response stalled (const juce::String& body)
    {
        LoopbackHttpServer::Response response;
        response.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
        response.behaviour = LoopbackHttpServer::Behaviour::stallInBody;
        response.stallAfterBytes = 1;
        return response;
    }

    LoopbackHttpServer server;
    int readyCalls = 0;
    std::unique_ptr<AdManager> manager;
};
} // namespace

TEST_F (AdManagerTest, AnAcceptedReplyFillsTheSixFieldsAndDownloadsTheImage)
{
    server.serveText ("/ad", adWithImage());
    manager->fetchAdvertisement();
    ASSERT_TRUE (waitUntilReady());

    EXPECT_EQ (manager->adPublicId, "ad-7");
    EXPECT_EQ (manager->adCopy, "Try the new Brenvik today");
    EXPECT_EQ (manager->adCopyHighlighted, "Brenvik");
    EXPECT_EQ (manager->imageUrl, server.address ("/image.png"));
    EXPECT_EQ (manager->linkUrl, "https://example.com/offer");
    EXPECT_EQ (manager->linkButtonText, "Learn more");
    ASSERT_TRUE (manager->adImage.isValid());
    EXPECT_EQ (manager->adImage.getBounds(), juce::Rectangle<int> (0, 0, 6, 4));

    const auto requests = server.requestsFor ("/ad");
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, FixedText::get (FixedText::Id::adRequestKind));
    // The product field comes before the instance field, as name=value pairs joined by &.
    EXPECT_EQ (requests[0].query, FixedText::get (FixedText::Id::productFieldName) + "=" + FixedText::get (FixedText::Id::productIdentifier) + "&" + FixedText::get (FixedText::Id::instanceFieldName) + "=instance-1");
    EXPECT_EQ (server.requestsFor ("/image.png").size(), 1u);
    EXPECT_EQ (readyCalls, 1);
}

TEST_F (AdManagerTest, RepliesThatAreNotANonEmptyObjectOfLimitedDepthShowNothing)
{
    // Depth limit cases: with a limit of D containers, the seventh reply has the outer object plus
    // D more, one too many. ReplyValuesAreTakenAsText passes the outer object plus D - 1 arrays,
    // exactly D. "{}" fails because the object must be non-empty, while "{\"other\":1}" is
    // accepted.
    const juce::String replies[] = {
        "",
        "{}",
        "[]",
        "\"x\"",
        "42",
        "not json at all",
        "{\"ad_copy\":\"x\",\"n\":" + juce::String::repeatedString ("{\"a\":", AdManager::maxReplyDepth) + "1" + juce::String::repeatedString ("}", AdManager::maxReplyDepth) + "}",
        // Deep enough to overflow a host's message-thread stack in a recursive parser, and still
        // under the size cap; the second opens with a single-quoted string, which only a lenient
        // parser reads as one.
        "{\"a\":" + nested (30000) + "}",
        "['\"'," + juce::String::repeatedString ("[", 65000),
    };

    for (const auto& reply : replies)
    {
        server.serveText ("/ad", reply);
        auto client = makeManager();
        // Waiting for the count to grow by one confirms the request arrived before settle checks
        // that no ready call followed.
        const auto before = server.requestsFor ("/ad").size();
        client->fetchAdvertisement();
        ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                       { return server.requestsFor ("/ad").size() == before + 1; }));
        settle();

        EXPECT_EQ (readyCalls, 0) << reply.substring (0, 40);
        EXPECT_TRUE (client->adCopy.isEmpty()) << reply.substring (0, 40);
    }

    // No reply here was accepted, so the image address was never requested.
    EXPECT_TRUE (server.requestsFor ("/image.png").empty());
}

TEST_F (AdManagerTest, ReplyValuesAreTakenAsTextAndUnknownKeysAlone)
{
    struct Case
    {
        juce::String reply;
        juce::String publicId;
        juce::String copy;
    };

    // A numeric id becomes its text, "42". Unknown keys are accepted and leave the fields empty.
    // An absent image_url means no image is requested.
    const Case cases[] = {
        {"{\"other\":1}", "", ""},
        {"{\"ad_public_id\":42}", "42", ""},
        {"{\"ad_copy\":\"nested fine\",\"deep\":" + nested (AdManager::maxReplyDepth - 1) + "}", "", "nested fine"},
    };

    for (const auto& c : cases)
    {
        server.serveText ("/ad", c.reply);
        readyCalls = 0;
        auto client = makeManager();
        client->fetchAdvertisement();
        ASSERT_TRUE (waitUntilReady()) << c.reply;

        EXPECT_EQ (client->adPublicId, c.publicId) << c.reply;
        EXPECT_EQ (client->adCopy, c.copy) << c.reply;
        EXPECT_TRUE (client->imageUrl.isEmpty());
        EXPECT_FALSE (client->adImage.isValid()) << c.reply;
    }
}

TEST_F (AdManagerTest, ImagesFromOutsideTheWebAreNotRead)
{
    const auto file = juce::File::createTempFile (".png");
    const auto bytes = pngBytes (6, 4);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    // The reply itself is accepted and ready still fires; only the file image is left unread.
    server.serveText ("/ad", "{\"ad_copy\":\"x\",\"image_url\":\"" + juce::URL (file).toString (false) + "\"}");
    manager->fetchAdvertisement();
    ASSERT_TRUE (waitUntilReady());
    EXPECT_FALSE (manager->adImage.isValid());
    file.deleteFile();
}

TEST_F (AdManagerTest, EndpointsThatAreNotHttpsOrLoopbackAreNeverContacted)
{
    // A local file that holds a perfectly good advertisement: reading it would show it.
    const auto file = juce::File::createTempFile (".json");
    file.replaceWithText (adWithImage());

    // Both addresses point at the file, and readyCalls stays 0 after settle.
    manager->serviceAddresses = AdManager::ServiceAddresses{juce::URL (file).toString (false), juce::URL (file).toString (false)};
    manager->fetchAdvertisement();
    settle();
    EXPECT_EQ (readyCalls, 0);
    file.deleteFile();
}

TEST_F (AdManagerTest, WithoutAnInstanceIdentifierNothingIsSent)
{
    setInstanceIdentifier ("");
    server.serveText ("/ad", adWithImage());

    // Set by hand so registerAdView has an id to report; with an empty instance identifier,
    // neither it nor the fetch reaches the server.
    manager->adPublicId = "ad-7";
    manager->fetchAdvertisement();
    manager->registerAdView();
    settle();

    EXPECT_TRUE (server.requests().empty());
    EXPECT_EQ (readyCalls, 0);
}

TEST_F (AdManagerTest, TheViewIsReportedAsAFormPostOnlyForAnAdvertisementWithAnIdentifier)
{
    // An id with a space and an ampersand, so the body shows form encoding: "ad 7&x" is sent as
    // ad%207%26x.
    server.serveText ("/ad", adWithImage ("ad 7&x"));
    server.serveText ("/view", "ignored");
    manager->fetchAdvertisement();
    ASSERT_TRUE (waitUntilReady());

    manager->registerAdView();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/view").size() == 1; }));

    const auto view = server.requestsFor ("/view")[0];
    EXPECT_EQ (view.method, "POST");
    EXPECT_EQ (view.query, "");
    EXPECT_EQ (view.body, FixedText::get (FixedText::Id::adFieldName) + "=ad%207%26x&" + FixedText::get (FixedText::Id::instanceFieldName) + "=instance-1");

    // An advertisement without an identifier is not reported.
    server.serveText ("/ad", "{\"ad_copy\":\"x\"}");
    readyCalls = 0;
    auto anonymous = makeManager();
    anonymous->fetchAdvertisement();
    ASSERT_TRUE (waitUntilReady());
    anonymous->registerAdView();
    settle();
    EXPECT_EQ (server.requestsFor ("/view").size(), 1u);
}

TEST_F (AdManagerTest, OnlyATextOrIntegerIdentifierIsReportedBack)
{
    server.serveText ("/view", "ignored");

    struct Case
    {
        const char* value;
        const char* sent; // nullptr: no view report at all
    };

    // Integers are reported as text, including negative ones and those past 32 bits such as
    // 5000000000. Empty strings, fractions, exponent forms, a value too large for 64 bits,
    // booleans, null, objects and arrays send no report.
    const Case cases[] = {
        {"\"ad-7\"", "ad-7"},
        {"42", "42"},
        {"-3", "-3"},
        {"5000000000", "5000000000"},
        {"\"\"", nullptr},
        {"4.5", nullptr},
        {"1e300", nullptr},
        {"18446744073709551616", nullptr},
        {"true", nullptr},
        {"null", nullptr},
        {"{\"a\":1}", nullptr},
        {"[1]", nullptr},
    };

    // Every client stays alive to the end: freeing one would cancel a report still on its way.
    std::vector<std::unique_ptr<AdManager>> clients;
    juce::StringArray expected;

    for (const auto& c : cases)
    {
        server.serveText ("/ad", "{\"ad_copy\":\"x\",\"ad_public_id\":" + juce::String (c.value) + "}");
        readyCalls = 0;
        auto& client = clients.emplace_back (makeManager());
        client->fetchAdvertisement();
        ASSERT_TRUE (waitUntilReady()) << c.value;
        client->registerAdView();

        if (c.sent != nullptr)
            expected.add (FixedText::get (FixedText::Id::adFieldName) + "=" + c.sent + "&" + FixedText::get (FixedText::Id::instanceFieldName) + "=instance-1");
    }

    // Each client posts on its own, so reports may arrive in any order. The wait stops at the
    // expected count, then settle lets any unexpected extra report arrive. Both lists are sorted
    // before comparing.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return static_cast<int> (server.requestsFor ("/view").size()) >= expected.size(); }));
    settle();
    juce::StringArray sent;

    for (const auto& request : server.requestsFor ("/view"))
        sent.add (request.body);

    sent.sort (false);
    expected.sort (false);
    EXPECT_EQ (sent.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (AdManagerTest, ASecondFetchWhileOneRunsIsIgnoredAndOneAfterItEndsIsSent)
{
    // The stalled body keeps the first fetch running, so the second call below falls inside it.
    server.serve ("/ad", stalled (adWithImage()));
    manager->fetchAdvertisement();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/ad").size() == 1; }));

    manager->fetchAdvertisement();
    server.release();
    ASSERT_TRUE (waitUntilReady());
    // The ignored fetch made no request, and ready fired only once for the first.
    EXPECT_EQ (server.requestsFor ("/ad").size(), 1u);

    manager->fetchAdvertisement();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return readyCalls == 2; }));
    EXPECT_EQ (server.requestsFor ("/ad").size(), 2u);
}

TEST_F (AdManagerTest, ClosingWhileAllThreeRequestsStallReturnsPromptlyAndRunsNoHandler)
{
    server.serveText ("/ad", adWithImage());
    server.serve ("/image.png", stalled ("not yet an image"));
    server.serve ("/view", stalled ("ok"));

    // The reply is answered at once, but the image download stalls.
    manager->fetchAdvertisement();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/image.png").size() == 1; }));
    // The fields are filled while the image is still stalled, so registerAdView below has an id to
    // send.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return manager->adPublicId.isNotEmpty(); }));

    manager->registerAdView();
    server.serve ("/ad", stalled (adWithImage()));
    manager->fetchAdvertisement();
    // Four requests are now hanging or done: the ad, the stalled image, the stalled view, and the
    // second, stalled ad.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requests().size() == 4; }));

    // The servers would hold the threads for ever; the close must not wait for them at all.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    manager.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (took, 1000.0);

    // The kept threads' connections are ended for them, without the server's help.
    EXPECT_TRUE (RequestReaper::waitUntilIdle (10000));
    // Released only after the reaper is idle, so the release cannot be what ended the threads.
    // settle then confirms that no late handler raised readyCalls.
    server.release();
    settle();
    EXPECT_EQ (readyCalls, 0);
}

TEST_F (AdManagerTest, ClosingDoesNotWaitForALookupThatNeverAnswersOrForABusyDecode)
{
    server.serveText ("/ad", adWithImage());

    // One pass holds the name lookup and one holds the image or reply decode; each pass makes its
    // own manager.
    for (const auto where : {HeldRequest::Where::nameLookup, HeldRequest::Where::decode})
    {
        HeldRequest held (where);
        manager = makeManager();
        manager->fetchAdvertisement();
        ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                       { return held.entered() == 1; }));

        // Each hold lasts 30 s unless released; the bound only has to tell a wait from none.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        manager.reset();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_LT (took, 1000.0);
        // Right after destruction, the held thread must be in the reaper's care rather than
        // joined.
        EXPECT_GE (RequestReaper::pending(), 1);

        // Once the lookup or decode returns, the thread ends on its own and reports to nobody.
        held.release();
        EXPECT_TRUE (RequestReaper::waitUntilIdle (10000));
        settle();
        EXPECT_EQ (readyCalls, 0);
    }
}
