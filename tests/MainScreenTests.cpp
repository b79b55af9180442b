#include "ComponentTestTools.h"
#include "EditorFixture.h"
#include "HostProbe.h"

#include "editor/BackgroundSection.h"
#include "editor/PluginInterface.h"
#include "editor/RealtimeScreen.h"
#include "processor/UndoableStateCommand.h"

namespace
{
class MainScreenTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        openEditor();
        screen = std::make_unique<RealtimeScreen> (*editor);
        screen->setBounds (0, 0, 742, 417);
        processor->addListener (&host);
    }

    void TearDown() override
    {
        processor->removeListener (&host);
        screen.reset();
    }

    // Stores an end point position as one edit on the editor's undo history.
    void editEndPoint (float x)
    {
        auto curve = processor->curveExchange.read();
        curve.endPointX = x;
        editor->perform (UndoableStateCommand::makeCurveAction (*processor, curve), "Curve Change");
    }

    float storedEndPoint() { return processor->curveExchange.read().endPointX; }

    HostProbe host;
    std::unique_ptr<RealtimeScreen> screen;
};

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
} // namespace

// The history holds the edits 10 -> 20 -> 30 of the end point, with the last one undone, so an
// undo leads to 10 and a redo to 30.
TEST_F (MainScreenTest, KeysUndoRedoAndSwallowAPlainSpaceBar)
{
    struct Case
    {
        const char* name;
        int keyCode;
        int modifiers;
        bool running;
        bool used;
        float endPointAfter;
        bool counterMoves;
    };

    const Case cases[] = {
        {"plain space", ' ', 0, false, true, 20.0f, false},
        {"shift space", ' ', shift, false, false, 20.0f, false},
        {"ctrl space", ' ', ctrl, false, false, 20.0f, false},
        {"alt space", ' ', alt, false, false, 20.0f, false},
        {"ctrl z", 'z', ctrl, false, true, 10.0f, true},
        {"ctrl z with caps lock", 'Z', ctrl, false, true, 10.0f, true},
        {"ctrl y", 'y', ctrl, false, true, 30.0f, true},
        {"ctrl y with caps lock", 'Y', ctrl, false, true, 30.0f, true},
        {"ctrl shift z", 'z', ctrl | shift, false, true, 30.0f, true},
        {"ctrl alt z", 'z', ctrl | alt, false, false, 20.0f, false},
        {"ctrl shift y", 'y', ctrl | shift, false, false, 20.0f, false},
        {"plain z", 'z', 0, false, false, 20.0f, false},
        {"ctrl z while the effect runs", 'z', ctrl, true, true, 20.0f, false},
        {"ctrl y while the effect runs", 'y', ctrl, true, true, 20.0f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->undoManager.clearUndoHistory();
        editEndPoint (10.0f);
        editor->undoManager.clearUndoHistory();
        editEndPoint (20.0f);
        editEndPoint (30.0f);
        editor->undoManager.undo();
        processor->isPlatterFallingParameter->setValueNotifyingHost (c.running ? 1.0f : 0.0f);

        const auto counter = processor->stateChangeCounter.load();
        const auto heard = host.stateChanges;

        EXPECT_EQ (screen->keyPressed (juce::KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), 0), screen.get()), c.used);
        EXPECT_EQ (storedEndPoint(), c.endPointAfter);
        EXPECT_EQ (processor->stateChangeCounter.load() != counter, c.counterMoves);

        // The host marks its project as changed only when an undo or redo changed something.
        EXPECT_EQ (host.stateChanges - heard, c.endPointAfter != 20.0f ? 1 : 0);
    }

    processor->isPlatterFallingParameter->setValueNotifyingHost (0.0f);
}

TEST_F (MainScreenTest, UndoWithAnEmptyHistoryStillRefreshesEverySection)
{
    editor->undoManager.clearUndoHistory();
    const auto counter = processor->stateChangeCounter.load();

    EXPECT_TRUE (screen->keyPressed (juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0), screen.get()));
    EXPECT_NE (processor->stateChangeCounter.load(), counter);
    EXPECT_EQ (host.stateChanges, 0);
}

namespace
{
// A focusable spot in the window that notices when the whole window loses the keyboard focus,
// which another window on a shared display can cause at any moment.
class FocusSpot : public juce::Component
{
public:
    FocusSpot() { setWantsKeyboardFocus (true); }

    void focusLost (FocusChangeType) override
    {
        if (getCurrentlyFocusedComponent() == nullptr)
            windowLostFocus = true;
    }

    bool windowLostFocus = false;
};
} // namespace

TEST_F (MainScreenTest, ScreenTakesTheFocusBackWhenTheStateChanges)
{
    if (!showOnDesktop())
        return;

    finishStartUp();
    tick();

    FocusSpot elsewhere;
    editor->addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 10, 10);

    // Something else in the window has the focus when a preset load moves the counter. An attempt
    // during which the window itself lost the focus proves nothing and is made again.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        elsewhere.windowLostFocus = false;
        elsewhere.grabKeyboardFocus();
        tick();

        if (!elsewhere.hasKeyboardFocus (false))
            continue;

        ++processor->stateChangeCounter;
        tick();

        if (elsewhere.windowLostFocus)
            continue;

        EXPECT_NE (dynamic_cast<RealtimeScreen*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
        return;
    }

    GTEST_SKIP() << "the window never kept the keyboard focus long enough";
}

namespace
{
class MainScreenInWindowTest : public EditorFixture
{
protected:
    // The window on the desktop with its main screen showing; null where there is no display.
    juce::ComponentPeer* openInWindow()
    {
        finishStartUp();
        openEditor();

        if (!showOnDesktop())
            return nullptr;

        tick();
        auto* peer = editor->getPeer();
        EXPECT_NE (peer, nullptr);
        return peer;
    }
};
} // namespace

// A click on the top bar must not leave one of its buttons holding the keyboard: the Return key
// would then press it, loading another preset over the user's edits or stopping a platterfall.
TEST_F (MainScreenInWindowTest, ClicksOnTheTopBarLeaveTheKeysWithTheScreen)
{
    auto* peer = openInWindow();

    if (peer == nullptr)
        return;

    const std::pair<const char*, juce::Point<int>> spots[] = {
        {"beside the logo", {150, 15}},
        {"the start button", {667, 16}},
    };

    for (const auto& [name, spot] : spots)
    {
        SCOPED_TRACE (name);
        clickInWindow (*editor, spot);
        tick();

        const auto presetName = processor->preset.presetName;
        const auto running = processor->isPlatterFallingParameter->get();
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        tick();

        EXPECT_EQ (processor->preset.presetName, presetName);
        EXPECT_EQ (processor->isPlatterFallingParameter->get(), running);
        EXPECT_NE (dynamic_cast<RealtimeScreen*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
    }

    processor->isPlatterFallingParameter->setValueNotifyingHost (0.0f);
}

// The window refuses what is dragged onto it anywhere, as the framework finds a drop target for
// the system's drag: from the component under the pointer up through its parents.
TEST_F (MainScreenInWindowTest, NothingDraggedOntoTheWindowIsTaken)
{
    auto* peer = openInWindow();

    if (peer == nullptr)
        return;

    const std::pair<const char*, juce::Point<int>> spots[] = {
        {"the top bar", {150, 15}},
        {"the curve", {371, 200}},
        {"the information bar", {371, 430}},
    };

    for (const auto& [name, spot] : spots)
    {
        for (const auto* kind : {"files", "text"})
        {
            SCOPED_TRACE (juce::String (name) + ", " + kind);
            juce::ComponentPeer::DragInfo drag;

            if (juce::String (kind) == "files")
                drag.files = {"/tmp/some.wav"};
            else
                drag.text = "some text";

            drag.position = spot;
            EXPECT_FALSE (peer->handleDragMove (drag));
            EXPECT_FALSE (peer->handleDragDrop (drag));
            peer->handleDragExit (drag);
        }
    }
}

// The screen comes back from under the splash picture or an advertisement without the keyboard,
// which the overlay took away; it has to take it back itself, or the undo keys need a click first.
TEST_F (MainScreenInWindowTest, ScreenTakesTheKeysBackWhenAnOverlayGoes)
{
    auto* peer = openInWindow();

    if (peer == nullptr)
        return;
    auto& screen = *editor->pluginInterface->realtimeScreen;

    const std::pair<const char*, std::atomic<bool>*> overlays[] = {
        {"splash picture", &processor->isStartingUp},
        {"advertisement", &processor->isAdShowing},
    };

    for (const auto& [name, flag] : overlays)
    {
        SCOPED_TRACE (name);
        const auto before = processor->fadeout.shouldFadeOut.load();
        editor->setFadeout (!before);
        tick();

        *flag = true;
        tick();
        ASSERT_FALSE (screen.isVisible());
        ASSERT_FALSE (screen.hasKeyboardFocus (true)) << "the test would prove nothing";

        *flag = false;
        tick();
        ASSERT_TRUE (screen.isShowing());

        // Another window on the shared display can hold the system's focus; then no component of
        // this one can have it, and the check proves nothing.
        if (!peer->isFocused())
            GTEST_SKIP() << "the window does not have the system's keyboard focus";

        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
        EXPECT_EQ (processor->fadeout.shouldFadeOut.load(), before);
    }
}

namespace
{
// Counts how often the section really draws, as opposed to reusing its buffered image.
class CountingBackground : public BackgroundSection
{
public:
    using BackgroundSection::BackgroundSection;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        BackgroundSection::paint (g);
    }

    int paints = 0;
};
} // namespace

TEST_F (MainScreenTest, BackgroundPutsThePictureOnTheBottomEdgeAndTheEmblemInTheMiddle)
{
    BackgroundSection background (*editor);
    background.setBounds (0, 0, 742, 417);
    const auto image = background.createComponentSnapshot (background.getLocalBounds(), true, 1.0f);

    const juce::Colour black (0xff000000);
    const juce::Colour picture (0xff161c23);

    EXPECT_EQ (image.getPixelAt (5, 29), black);
    EXPECT_EQ (image.getPixelAt (740, 29), black);
    EXPECT_EQ (image.getPixelAt (5, 30), picture);
    EXPECT_EQ (image.getPixelAt (740, 30), picture);

    // The emblem darkens the picture from its top-left corner at (302, 117) on, not before.
    EXPECT_EQ (image.getPixelAt (301, 117), picture);
    EXPECT_EQ (image.getPixelAt (302, 116), picture);
    EXPECT_LT (image.getPixelAt (302, 117).getBrightness(), picture.getBrightness());
}

TEST_F (MainScreenTest, BackgroundDrawsAnewOnlyAfterTheStateChanged)
{
    // The buffered image is used when the section is painted as part of its parent.
    juce::Component screenArea;
    screenArea.setSize (742, 417);
    CountingBackground background (*editor);
    background.setBounds (screenArea.getLocalBounds());
    screenArea.addAndMakeVisible (background);
    auto snapshot = [&screenArea]
    { return screenArea.createComponentSnapshot (screenArea.getLocalBounds(), true, 1.0f); };

    snapshot();
    tick (2);
    snapshot();
    EXPECT_EQ (background.paints, 1);

    ++processor->stateChangeCounter;
    tick();
    snapshot();
    snapshot();
    EXPECT_EQ (background.paints, 2);
}
