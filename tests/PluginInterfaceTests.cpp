#include "EditorFixture.h"
#include "TestHelpers.h"

#include "ads/AdComponent.h"
#include "ads/RequestReaper.h"
#include "editor/Infobar.h"
#include "editor/PluginInterface.h"
#include "editor/RealtimeScreen.h"
#include "editor/SplashComponent.h"

#include <algorithm>
#include <limits>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
class PluginInterfaceTest : public EditorFixture
{
protected:
    PluginInterface& interface() const { return *editor->pluginInterface; }

    // What the user sees: the visible children, bottom first.
    juce::String visibleStack() const
    {
        juce::StringArray names;

        for (auto* child : interface().getChildren())
            if (child->isVisible())
                names.add (child->getName());

        return names.joinIntoString (" < ");
    }

    juce::Rectangle<int> areaInWindow (juce::Component& child) const
    {
        return editor->getLocalArea (&child, child.getLocalBounds());
    }
};

struct OverlayCase
{
    bool startingUp;
    bool adShowing;
    const char* visibleStack;
};

const OverlayCase overlayCases[] = {
    {false, false, "Infobar < RealtimeScreen"},
    {true, false, "SplashComponent"},
    {false, true, "SplashComponent < AdComponent"},
    {true, true, "SplashComponent < AdComponent"},
    {false, false, "Infobar < RealtimeScreen"},
};
} // namespace

TEST_F (PluginInterfaceTest, OverlaysFollowTheStartUpAndAdvertisementFlagsAtTheNextTick)
{
    finishStartUp();
    openEditor();

    // A new window shows the splash picture until its first tick, however long ago start-up ended.
    EXPECT_EQ (visibleStack(), "SplashComponent");
    EXPECT_NE (interface().splashComponent->splashDrawable, nullptr);

    for (const auto& c : overlayCases)
    {
        SCOPED_TRACE (juce::String ("starting up ") + (c.startingUp ? "yes" : "no") + ", ad " + (c.adShowing ? "yes" : "no"));
        processor->isStartingUp = c.startingUp;
        processor->isAdShowing = c.adShowing;
        tick();
        EXPECT_EQ (visibleStack(), c.visibleStack);
    }
}

TEST_F (PluginInterfaceTest, SplashStaysUntilTheProcessorHasStartedUp)
{
    // The processor's own start-up ends on a wall-clock timer, which a loaded machine can reach
    // before the first tick; once it has fired, the flag is driven here instead.
    openEditor();
    EXPECT_EQ (visibleStack(), "SplashComponent");

    finishStartUp();
    tick();
    EXPECT_EQ (visibleStack(), "Infobar < RealtimeScreen");

    processor->isStartingUp = true;
    tick();
    EXPECT_EQ (visibleStack(), "SplashComponent");

    processor->isStartingUp = false;
    tick();
    EXPECT_EQ (visibleStack(), "Infobar < RealtimeScreen");
}

TEST_F (PluginInterfaceTest, AdvertisementCallbacksShowAndHideThePanelWithinATick)
{
    finishStartUp();
    openEditor();
    tick();

    interface().adComponent->onAdShown();
    EXPECT_TRUE (processor->isAdShowing.load());
    tick();
    EXPECT_EQ (visibleStack(), "SplashComponent < AdComponent");

    interface().adComponent->onAdClosed();
    EXPECT_FALSE (processor->isAdShowing.load());
    tick();
    EXPECT_EQ (visibleStack(), "Infobar < RealtimeScreen");
}

TEST_F (PluginInterfaceTest, ACallbackArrivingAfterTheWindowClosedDoesNothing)
{
    openEditor();
    const auto shown = interface().adComponent->onAdShown;
    closeEditor();

    shown();
    EXPECT_FALSE (processor->isAdShowing.load());
}

TEST_F (PluginInterfaceTest, SectionsFillTheWindowAtTheStoredScaleFromTheFirstTick)
{
    storeScale ("1.5");
    openEditor();
    tick();

    EXPECT_EQ (areaInWindow (*interface().splashComponent), juce::Rectangle<int> (0, 0, 1113, 669));
    EXPECT_EQ (areaInWindow (*interface().adComponent), juce::Rectangle<int> (0, 0, 1113, 669));
    EXPECT_EQ (areaInWindow (*interface().realtimeScreen), juce::Rectangle<int> (0, 0, 1113, 626));
    EXPECT_EQ (areaInWindow (*interface().infobar), juce::Rectangle<int> (0, 625, 1113, 43));

    // A scale chosen while the window is open reaches the sections at the next tick.
    editor->scalingManager.setScale (1.0f);
    editor->resizeToScale();
    tick();
    EXPECT_EQ (areaInWindow (*interface().splashComponent), editor->getLocalBounds());
}

TEST (SplashComponent, DrawsItsPictureUpAndLeftOfItsOriginOnWhite)
{
    SplashComponent splash;
    splash.setBounds (0, 0, 40, 30);

    auto marker = std::make_unique<juce::DrawableRectangle>();
    marker->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (20.0f, 10.0f, 4.0f, 4.0f)));
    marker->setFill (juce::Colours::red);
    splash.splashDrawable = std::move (marker);

    const auto image = splash.createComponentSnapshot (splash.getLocalBounds(), true, 1.0f);

    EXPECT_EQ (image.getPixelAt (4, 5), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (7, 8), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (3, 5), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (4, 4), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colours::white);
}

namespace
{
// Bytes in use on the heap of the message thread, where every component, timer and drawable of
// the window is made.
std::optional<size_t> heapInUse()
{
#if defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}
} // namespace

// Hosts and validators open and close the window many times in one session. Whatever a window
// leaves behind (a child nobody deletes, a look-and-feel, a timer's owner) grows with every
// opening, while what the framework keeps for later stops growing after a while. The windows are
// not painted on the screen here: every window draws with typefaces of its own, which the
// framework's glyph caches keep for a while.
TEST_F (EditorFixture, OpeningAndClosingTheWindowLeavesNothingBehind)
{
    if (!heapInUse().has_value())
        GTEST_SKIP() << "needs the C library's heap statistics";

    const auto openAndClose = [this] (int times, bool onDesktop)
    {
        for (int i = 0; i < times; ++i)
        {
            openEditor();

            if (onDesktop)
            {
                EXPECT_TRUE (showOnDesktop());
            }

            tick();
            closeEditor();
        }
    };

    // Read once every advertisement request of the closed windows has ended and been freed, and
    // what they posted has been delivered: a request still in flight is not something left behind.
    const auto settledHeap = []
    {
        EXPECT_TRUE (RequestReaper::waitUntilIdle (5000));
        TestHelpers::runMessageLoopFor (20);
        return static_cast<double> (*heapInUse());
    };

    // The framework's caches fill up over the first twenty or so. What is set up once later on
    // (the request reaper's thread, a cache that grows a step) lands in one round only, while a
    // leak grows every round, so the quietest of three rounds is what a window leaves behind.
    openAndClose (20, false);
    constexpr int openings = 10;
    auto leastGrowthPerOpening = std::numeric_limits<double>::max();

    for (int round = 0; round < 3; ++round)
    {
        const auto heapBefore = settledHeap();
        openAndClose (openings, false);
        leastGrowthPerOpening = std::min (leastGrowthPerOpening, (settledHeap() - heapBefore) / openings);
    }

    EXPECT_LT (leastGrowthPerOpening, 100.0) << "bytes per opening";

    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    openAndClose (3, true);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
