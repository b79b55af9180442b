#include "ComponentTestTools.h"
#include "EditorFixture.h"
#include "RecordingDesktopServices.h"

#include "editor/Infobar.h"
#include "editor/PluginInterface.h"
#include "editor/SvgButton.h"
#include "processor/FixedText.h"

namespace
{
class InfobarTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        finishStartUp();
        openEditor();
        tick();
    }

    Infobar& bar() const { return *editor->pluginInterface->infobar; }

    SvgButton& button (const char* name) const
    {
        auto* found = findComponentNamed<SvgButton> (bar(), name);
        EXPECT_NE (found, nullptr) << name;
        return *found;
    }

    static juce::String defaultText() { return FixedText::get (FixedText::Id::defaultInfobarText); }
};

// Restores the framework's modifier state, which a test sets to stand for keys held down.
struct ScopedModifiers
{
    explicit ScopedModifiers (juce::ModifierKeys held) { juce::ModifierKeys::currentModifiers = held; }
    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};
} // namespace

TEST_F (InfobarTest, ButtonsSitAtTheBarsEdges)
{
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 417, 742, 28));
    EXPECT_EQ (button ("VersionText").getBounds(), juce::Rectangle<int> (17, 5, 33, 23));
    EXPECT_EQ (button ("BrenvikText").getBounds(), juce::Rectangle<int> (666, 7, 59, 16));
}

TEST_F (InfobarTest, ShowsTheEditorsHintOrTheDefaultText)
{
    EXPECT_EQ (bar().getDisplayedText(), defaultText());

    editor->setInfoText ("A hint.");
    EXPECT_EQ (bar().getDisplayedText(), defaultText());
    tick();
    EXPECT_EQ (bar().getDisplayedText(), "A hint.");

    editor->clearInfoText();
    tick();
    EXPECT_EQ (bar().getDisplayedText(), defaultText());
}

// The version label tells the next joke whenever the pointer enters it, and again after every
// click while the pointer stays on it; leaving brings the default text back. Only the clicks need
// the real pointer over the label; the other entries and exits are delivered to the label directly.
TEST_F (InfobarTest, JokesFollowHoverAndClicksInOrder)
{
    if (!showOnDesktop())
        return;

    auto& version = button ("VersionText");
    ASSERT_TRUE (movePointerTo (bar().getScreenBounds().getCentre()));

    const auto joke = [] (int index)
    { return juce::String (Infobar::jokes[static_cast<size_t> (index)]); };
    enum class Event
    {
        pointerOnto,
        click,
        enter,
        leave
    };
    struct Step
    {
        Event event;
        juce::String shown;
    };
    std::vector<Step> steps{
        {Event::pointerOnto, joke (0)},
        {Event::click, joke (1)},
        {Event::click, joke (2)},
        {Event::leave, defaultText()},
    };
    for (int index = 3; index < Infobar::numJokes; ++index)
        steps.insert (steps.end(), {{Event::enter, joke (index)}, {Event::leave, defaultText()}});
    steps.push_back ({Event::enter, joke (0)});

    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));

        switch (steps[i].event)
        {
            case Event::pointerOnto:
                ASSERT_TRUE (movePointerTo (version.getScreenBounds().getCentre()));
                break;
            case Event::click:
                version.clicked();
                break;
            case Event::enter:
                version.mouseEnter (syntheticMouseEvent (version));
                break;
            case Event::leave:
                version.mouseExit (syntheticMouseEvent (version));
                break;
        }

        tick();
        EXPECT_EQ (bar().getDisplayedText(), steps[i].shown);
    }
}

TEST_F (InfobarTest, LogoHintStaysThroughItsClicks)
{
    RecordingDesktopServices recorder;
    ScopedModifiers shift (juce::ModifierKeys::shiftModifier);
    auto& logo = button ("BrenvikText");

    logo.mouseEnter (syntheticMouseEvent (logo));
    EXPECT_EQ (editor->infoText, "View plugin settings.");
    logo.clicked();
    EXPECT_EQ (editor->infoText, "View plugin settings.");
    logo.mouseExit (syntheticMouseEvent (logo));
    EXPECT_EQ (editor->infoText, "");
}

// Shift-click copies the report and opens nothing; a plain click opens the real menu.
TEST_F (InfobarTest, ShiftClickCopiesTheReportAndAPlainClickOpensTheMenu)
{
    if (!showOnDesktop())
        return;

    auto& logo = button ("BrenvikText");
    ASSERT_TRUE (movePointerTo (logo.getScreenBounds().getCentre()));

    {
        RecordingDesktopServices recorder;
        ScopedModifiers shift (juce::ModifierKeys::shiftModifier);
        logo.clicked();
        TestHelpers::runMessageLoopFor (100);

        ASSERT_EQ (recorder.clipboardTexts.size(), 1);
        EXPECT_TRUE (recorder.clipboardTexts[0].contains (FixedText::get (FixedText::Id::versionText)));
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    }

    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    logo.clicked();
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([windowsBefore]
                                                   { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }));

    // It opens at the pointer and, with room above it, unfolds upwards: its bottom edge lies on
    // the pointer's height, so it covers the window rather than whatever lies below it.
    auto* menuWindow = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
    ASSERT_NE (menuWindow, nullptr);
    const auto pointer = juce::Desktop::getMousePosition();
    const auto menuArea = menuWindow->getScreenBounds();
    ASSERT_GT (pointer.y, menuArea.getHeight()) << "no room above the pointer";
    EXPECT_LE (std::abs (menuArea.getBottom() - pointer.y), 8) << menuArea.toString() << " pointer " << pointer.toString();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    TestHelpers::runMessageLoopFor (50);
}

// A look at a joke or a click beside the hint must not take the keyboard away from the main
// screen: the undo keys have to work on afterwards without a click into the curve.
TEST_F (InfobarTest, ClicksOnTheBarLeaveTheUndoKeysWorking)
{
    if (!showOnDesktop())
        return;

    tick();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const std::pair<const char*, juce::Point<int>> spots[] = {
        {"the version label", button ("VersionText").getBounds().getCentre()},
        {"the hint", {371, 14}},
    };

    for (const auto& [name, spot] : spots)
    {
        SCOPED_TRACE (name);
        const auto before = processor->fadeout.shouldFadeOut.load();
        editor->setFadeout (!before);
        tick();

        clickInWindow (*editor, editor->getLocalPoint (&bar(), spot));
        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
        EXPECT_EQ (processor->fadeout.shouldFadeOut.load(), before);
    }
}

TEST_F (InfobarTest, ShiftedKeysStopAtTheBar)
{
    const std::pair<juce::KeyPress, bool> keys[] = {
        {juce::KeyPress ('a', juce::ModifierKeys::shiftModifier, 'A'), true},
        {juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' '), true},
        {juce::KeyPress ('a'), false},
        {juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0), false},
    };

    for (const auto& [key, consumed] : keys)
        EXPECT_EQ (bar().keyPressed (key, &bar()), consumed) << key.getTextDescription();
}
