/*
 * Tests the advertisement panel against a loopback HTTP server that answers the ad and view
 * addresses locally. The fixture builds a fresh panel whose service addresses point at that
 * server, counts its shown and closed callbacks, and keeps a recording desktop whose opened web
 * addresses the tests read. A test fetches through show, which pumps the message loop until the
 * shown callback fires. It then checks child buttons by name, snapshot pixels, or the requests the
 * server received. One test checks the pure text split, and a window fixture checks the panel
 * inside the full editor and that shutdown does not block on a held name lookup.
 */
#include "EditorFixture.h"
#include "HeldRequest.h"
#include "LoopbackHttpServer.h"
#include "RecordingDesktopServices.h"
#include "TestHelpers.h"

#include "ads/AdComponent.h"
#include "editor/PluginInterface.h"
#include "processor/FixedText.h"

#include <gtest/gtest.h>

namespace
{
// The image starts transparent and is then filled red, so the drawn picture can be found in a
// snapshot by that exact colour.
juce::MemoryBlock redPng (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Escapes text as a JSON string literal, so links with quotes or spaces reach the reply intact;
// the text a"b becomes "a\"b" with its outer quotes.
juce::String quoted (const juce::String& text)
{
    return juce::JSON::toString (juce::var (text));
}

// Returns on the first child with this name; the result is nullptr when no child matches, or when
// the match is not an SvgButton.
SvgButton* buttonNamed (juce::Component& panel, const juce::String& name)
{
    for (auto* child : panel.getChildren())
        if (child->getName() == name)
            return dynamic_cast<SvgButton*> (child);

    return nullptr;
}

// Clicks the named button, hidden or not; false when the panel has no such button.
bool click (juce::Component& panel, const juce::String& name)
{
    auto* button = buttonNamed (panel, name);

    if (button != nullptr)
        button->triggerClick();

    return button != nullptr;
}

// Serves advertisements from a loopback server to one panel laid out as the interface lays it out.
class AdComponentTest : public ::testing::Test
{
protected:
    // The instance identifier must be set, because without one the manager sends nothing. The view
    // address always answers, so the close tests wait only on the request count.
    AdComponentTest()
    {
        SettingsManager().setValue (FixedText::get (FixedText::Id::instanceIdKey), "instance-1");
        server.serveText ("/view", "ok");
        panel = makePanel();
    }

    // Every expected bound and pixel below is measured in this 742 by 446 area. The callbacks
    // capture the fixture, which is safe only because the panel member is destroyed before the
    // counters.
    std::unique_ptr<AdComponent> makePanel()
    {
        auto created = std::make_unique<AdComponent>();
        created->setBounds (0, 0, 742, 446);
        created->adManager->serviceAddresses = AdManager::ServiceAddresses{server.address ("/ad"), server.address ("/view")};
        created->onAdShown = [this]
        { ++shownCalls; };
        created->onAdClosed = [this]
        { ++closedCalls; };
        return created;
    }

    // Builds a reply with all six fields. The copy and its highlight are fixed; the id, link,
    // caption and image address are escaped. An empty image gives "image_url":"".
    static juce::String advertisement (const juce::String& publicId, const juce::String& link, const juce::String& caption,
                                       const juce::String& image = {})
    {
        return "{\"ad_public_id\":" + quoted (publicId) + ",\"ad_copy\":\"Spin down with Brenvik\",\"ad_copy_highlighted\":\"Brenvik\"," + "\"image_url\":" + quoted (image) + ",\"link_url\":" + quoted (link) + ",\"link_button_text\":" + quoted (caption) + "}";
    }

    // The shown count is compared with its value before the fetch, so this also works on a panel
    // that has shown something before. ASSERT_TRUE here returns only from this helper, so the
    // calling test carries on after a failed wait.
    void show (const juce::String& reply)
    {
        server.serveText ("/ad", reply);
        const auto before = shownCalls;
        panel->adManager->fetchAdvertisement();
        ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                       { return shownCalls > before; }));
    }

    // Scale 1 with children included, so snapshot pixel coordinates are panel coordinates.
    juce::Image snapshot() { return panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f); }

    // Members are destroyed in reverse order: the panel goes first, then the counters and desktop
    // its callbacks use, then the server it may still be talking to.
    LoopbackHttpServer server;
    RecordingDesktopServices desktop;
    int shownCalls = 0;
    int closedCalls = 0;
    std::unique_ptr<AdComponent> panel;
};
} // namespace

TEST_F (AdComponentTest, ButtonsFollowTheLinkAndItsCaption)
{
    struct Case
    {
        const char* link;
        const char* caption;
        bool twoButtons;
    };

    // Two buttons need both a non-empty caption and an accepted link. Any other case shows one
    // wide close button in the same row.
    const Case cases[] = {
        {"https://example.com/offer", "Learn more", true},
        {"https://example.com/offer", "", false},
        {"", "Learn more", false},
        // Links the desktop layer would refuse are not offered at all.
        {"javascript:alert(1)", "Learn more", false},
        {"file:///etc/passwd", "Learn more", false},
        {"https://example.com/\"$(touch x)\"", "Learn more", false},
        {"https://example.com/a b", "Learn more", false},
        {"//example.com/offer", "Learn more", false},
    };

    for (const auto& c : cases)
    {
        // A new panel for each case, so visibility left by the previous case cannot carry over.
        panel = makePanel();
        show (advertisement ("ad-1", c.link, c.caption));

        auto* wide = buttonNamed (*panel, "Close Button");
        auto* narrow = buttonNamed (*panel, "Close Button Small");
        auto* link = buttonNamed (*panel, "Ad Link Button");
        ASSERT_TRUE (wide != nullptr && narrow != nullptr && link != nullptr);

        EXPECT_EQ (wide->isVisible(), !c.twoButtons) << c.link;
        EXPECT_EQ (narrow->isVisible(), c.twoButtons) << c.link;
        EXPECT_EQ (link->isVisible(), c.twoButtons) << c.link;

        if (c.twoButtons)
        {
            // The pair spans x 236 to 505 with a 15 pixel gap, so its centre is 370.5. That
            // matches the wide button's 265 + 211 / 2 = 370.5, half of the panel's 742 width.
            EXPECT_EQ (narrow->getBounds(), juce::Rectangle<int> (236, 390, 127, 26));
            EXPECT_EQ (link->getBounds(), juce::Rectangle<int> (378, 390, 127, 26));
            EXPECT_EQ (link->getText(), c.caption);
        }
        else
        {
            EXPECT_EQ (wide->getBounds(), juce::Rectangle<int> (265, 390, 211, 26)) << c.link;
        }

        // Even the hidden link button opens nothing that was refused.
        EXPECT_TRUE (click (*panel, "Ad Link Button"));
        TestHelpers::runMessageLoopFor (20);
        EXPECT_EQ (desktop.webAddresses.size(), c.twoButtons ? 1 : 0) << c.link;
        // Cleared after each case, so the count above is checked one case at a time.
        desktop.webAddresses.clear();
    }
}

// Two clicks give two openings. Following the link neither closes the panel nor reports a view.
TEST_F (AdComponentTest, TheLinkOpensEachTimeAndLeavesThePanelOpen)
{
    show (advertisement ("ad-1", "https://example.com/offer?x=1", "Learn more"));
    EXPECT_TRUE (click (*panel, "Ad Link Button"));
    EXPECT_TRUE (click (*panel, "Ad Link Button"));
    TestHelpers::runMessageLoopFor (50);

    EXPECT_EQ (desktop.webAddresses, juce::StringArray ({"https://example.com/offer?x=1", "https://example.com/offer?x=1"}));
    EXPECT_EQ (closedCalls, 0);
    EXPECT_TRUE (server.requestsFor ("/view").empty());
}

// Two close clicks must give one closed callback and one view report. The body checks for "=ad-9&"
// because the id field is followed by the instance field.
TEST_F (AdComponentTest, ACloseReportsTheViewOnceAndAsksTheOwnerToHide)
{
    show (advertisement ("ad-9", "", ""));
    EXPECT_TRUE (click (*panel, "Close Button"));
    EXPECT_TRUE (click (*panel, "Close Button"));
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/view").size() == 1; }));
    // After the first report arrives, a further 100 ms gives a duplicate time to show up before
    // counting.
    TestHelpers::runMessageLoopFor (100);

    EXPECT_EQ (closedCalls, 1);
    ASSERT_EQ (server.requestsFor ("/view").size(), 1u);
    EXPECT_TRUE (server.requestsFor ("/view")[0].body.contains ("=ad-9&"));
}

TEST_F (AdComponentTest, ACloseWithoutAnAdvertisementIdentifierClosesAndReportsNothing)
{
    // The link and caption are valid, so the two-button layout shows and its small close button is
    // the one clicked.
    show (advertisement ("", "https://example.com/offer", "Learn more"));

    EXPECT_TRUE (click (*panel, "Close Button Small"));
    TestHelpers::runMessageLoopFor (200);

    EXPECT_EQ (closedCalls, 1);
    EXPECT_TRUE (server.requestsFor ("/view").empty());
}

// The panel is transparent at its centre before any advertisement has been shown.
TEST_F (AdComponentTest, DrawsNothingUntilReadyAndTheImageAtItsNaturalSizeBelowTheCentre)
{
    const auto before = snapshot();
    EXPECT_EQ (before.getPixelAt (371, 200).getAlpha(), 0);

    struct Case
    {
        int width;
        int height;
        juce::Point<int> topLeft;
    };

    // A picture larger than the card is not scaled down: it runs past the card and the panel.
    const Case cases[] = {{40, 30, {351, 242}}, {600, 500, {71, 7}}};

    // Both sizes centre on (371, 257). For example, 351 + 40 / 2 = 371 and 242 + 30 / 2 = 257, and
    // 71 + 600 / 2 = 371 and 7 + 500 / 2 = 257. So the image sits below the panel's centre row of
    // 223 whatever its size.
    for (const auto& c : cases)
    {
        LoopbackHttpServer::Response image;
        image.body = redPng (c.width, c.height);
        server.serve ("/image.png", image);

        panel = makePanel();
        show (advertisement ("ad-1", "", "", server.address ("/image.png")));
        const auto drawn = snapshot();

        // The image's left edge is checked by sampling just inside it and one pixel to its left;
        // the top edge is checked one pixel above.
        EXPECT_EQ (drawn.getPixelAt (c.topLeft.x, c.topLeft.y + 20), juce::Colours::red) << c.width;
        EXPECT_NE (drawn.getPixelAt (c.topLeft.x - 1, c.topLeft.y + 20), juce::Colours::red) << c.width;
        EXPECT_NE (drawn.getPixelAt (c.topLeft.x + 10, c.topLeft.y - 1), juce::Colours::red) << c.width;
    }

    // The card itself, centred at (110, 1), with nothing outside it.
    const auto drawn = snapshot();
    EXPECT_EQ (drawn.getPixelAt (371, 30).getAlpha(), 255);
    EXPECT_EQ (drawn.getPixelAt (20, 30).getAlpha(), 0);
}

TEST (AdComponentText, TheLineIsCutAroundTheFirstOccurrenceOfTheHighlight)
{
    struct Case
    {
        const char* copy;
        const char* highlighted;
        AdComponent::TextLine expected;
    };

    // The expected parts are before, highlight and after, cut at the first occurrence only. When
    // the highlight is empty or absent, the whole copy goes into the first part and the other two
    // stay empty.
    const Case cases[] = {
        {"Brenvik spins down", "Brenvik", {"", "Brenvik", " spins down"}},
        {"Try Brenvik today", "Brenvik", {"Try ", "Brenvik", " today"}},
        {"Spin down with Brenvik", "Brenvik", {"Spin down with ", "Brenvik", ""}},
        {"Brenvik after Brenvik", "Brenvik", {"", "Brenvik", " after Brenvik"}},
        {"Nothing in bold", "", {"Nothing in bold", "", ""}},
        {"The highlight is elsewhere", "Brenvik", {"The highlight is elsewhere", "", ""}},
        {"", "Brenvik", {"", "", ""}},
        {"", "", {"", "", ""}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (AdComponent::splitTextLine (c.copy, c.highlighted), c.expected) << c.copy << " / " << c.highlighted;
}

namespace
{
// Adds nothing to EditorFixture; it gives these window tests their own suite name.
class AdInWindowTest : public EditorFixture
{
};
} // namespace

TEST_F (AdInWindowTest, AnAdvertisementShowsOverTheWindowUntilClosed)
{
    LoopbackHttpServer server;
    server.serveText ("/ad", "{\"ad_public_id\":\"ad-1\",\"ad_copy\":\"Hello\"}");
    server.serveText ("/view", "ok");

    finishStartUp();
    openEditor();
    auto& panel = *editor->pluginInterface->adComponent;

    // The window's own request went to this build's loopback address and found nobody; ask again,
    // this time of the test's server.
    panel.adManager->serviceAddresses = AdManager::ServiceAddresses{server.address ("/ad"), server.address ("/view")};
    // The fetch is repeated inside the predicate until the server sees a request. A fetch made
    // while another runs is ignored, so a single call could be lost.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   {
                                                       panel.adManager->fetchAdvertisement();
                                                       return ! server.requestsFor ("/ad").empty(); }));
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return processor->isAdShowing.load(); }));
    // Visibility is checked only after a tick, after which it is expected to follow isAdShowing.
    tick();
    EXPECT_TRUE (panel.isVisible());

    EXPECT_TRUE (click (panel, "Close Button"));
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return !processor->isAdShowing.load(); }));
    tick();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return server.requestsFor ("/view").size() == 1; }));
}

TEST_F (AdInWindowTest, ClosingTheWindowAndDestroyingTheProcessorDoNotWaitForALookupThatNeverAnswers)
{
    HeldRequest held (HeldRequest::Where::nameLookup);
    openEditor();
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return held.entered() == 1; }));

    // The window's own request is held for 30 s unless released.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The measured span covers both closing the editor and destroying the processor, so neither
    // one may wait for the held lookup.
    closeEditor();
    processor.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (took, 1000.0);
}
