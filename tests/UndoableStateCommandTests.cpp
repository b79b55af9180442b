/*
 * Tests the undoable actions that set the processor's curve or its fade-out flag. Each test
 * performs actions through a juce::UndoManager and compares a Snapshot of the four things an
 * action touches: the curve, the fade-out flag, the preset's modified flag and the preset name.
 * The tests check that undo restores exactly what each action saw before it ran, that redo repeats
 * the change, and that every action stays an undo step of its own.
 */
#include "processor/PluginProcessor.h"
#include "processor/UndoableStateCommand.h"

#include <gtest/gtest.h>

namespace
{
// The curve a new processor starts with, as the first test checks on a fresh processor.
const Model::Curve initialCurve { 0, 0, 33, 20, 66, 80, 100, 100 };
// Differs from initialCurve in both control points and in the end X, and uses a fraction so a
// non-integer value goes through too.
const Model::Curve editedCurve { 0, 0, 10, 90, 20, 95, 42.5f, 100 };

struct Snapshot
{
    Model::Curve curve;
    bool shouldFadeOut;
    bool isPresetDirty;
    juce::String presetName;
};

// Returns copies, so a snapshot keeps what it saw while later actions change the processor.
Snapshot snapshotOf (PluginProcessor& processor)
{
    return { processor.curveExchange.read(), processor.fadeout.shouldFadeOut.load(),
             processor.preset.isPresetDirty.load(), processor.preset.presetName };
}

void expectState (PluginProcessor& processor, const Snapshot& expected)
{
    const auto actual = snapshotOf (processor);
    const auto& a = actual.curve;
    const auto& e = expected.curve;

    // The eight coordinates are compared in pairs, so each mismatch is reported as a failure of
    // its own.
    for (const auto& [got, want] : { std::pair { a.startPointX, e.startPointX }, { a.startPointY, e.startPointY },
                                     { a.control1X, e.control1X }, { a.control1Y, e.control1Y },
                                     { a.control2X, e.control2X }, { a.control2Y, e.control2Y },
                                     { a.endPointX, e.endPointX }, { a.endPointY, e.endPointY } })
        EXPECT_EQ (got, want);

    EXPECT_EQ (actual.shouldFadeOut, expected.shouldFadeOut);
    EXPECT_EQ (actual.isPresetDirty, expected.isPresetDirty);
    EXPECT_EQ (actual.presetName, expected.presetName);
}

class UndoableStateCommandTest : public ::testing::Test
{
protected:
    // Each action opens its own transaction so that it becomes a separate undo step. An ASSERT in
    // a void helper returns only from the helper, not from the test.
    void performCurve (const Model::Curve& curve)
    {
        undoManager.beginNewTransaction ("Curve Change");
        // perform takes ownership of the raw pointer, hence release(); it returns false when the
        // action reports that it failed.
        ASSERT_TRUE (undoManager.perform (UndoableStateCommand::makeCurveAction (processor, curve).release()));
    }

    void performFadeout (bool shouldFadeOut)
    {
        undoManager.beginNewTransaction ("Fadeout Change");
        ASSERT_TRUE (undoManager.perform (UndoableStateCommand::makeFadeoutAction (processor, Model::Fadeout { shouldFadeOut }).release()));
    }

    // Undoes until nothing is left and counts the steps, which leaves the manager with everything
    // undone.
    int countUndoSteps()
    {
        int steps = 0;

        while (undoManager.undo())
            ++steps;

        return steps;
    }

    // A fresh processor for every test, so each starts from initialCurve, fade-out on, and a clean
    // preset named Default Preset.
    PluginProcessor processor;
    juce::UndoManager undoManager;
};
} // namespace

TEST_F (UndoableStateCommandTest, CurveEditUndoesAndRedoesWithTheModifiedFlag)
{
    const Snapshot before { initialCurve, true, false, "Default Preset" };
    const Snapshot after { editedCurve, true, true, "Default Preset" };

    expectState (processor, before);
    performCurve (editedCurve);
    expectState (processor, after);

    // Two rounds show that an action still holds both of its states after a full undo and redo.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (undoManager.undo());
        expectState (processor, before);
        ASSERT_TRUE (undoManager.redo());
        expectState (processor, after);
    }
}

// An edit that changes nothing still marks the preset; its undo brings back whatever flag it had.
TEST_F (UndoableStateCommandTest, SameCurveStillMarksThePresetAndUndoRestoresTheFlag)
{
    for (const bool wasDirty : { false, true })
    {
        SCOPED_TRACE (wasDirty);
        // Setting the preset directly gives the action a known flag to remember.
        processor.preset = Model::Preset { wasDirty, "Live" };

        // Performing the current curve changes nothing, yet the preset is still marked as
        // modified.
        performCurve (processor.curveExchange.read());
        expectState (processor, { initialCurve, true, true, "Live" });

        ASSERT_TRUE (undoManager.undo());
        expectState (processor, { initialCurve, true, wasDirty, "Live" });
    }
}

TEST_F (UndoableStateCommandTest, FadeoutAndCurveEditsUndoneInReverseRestoreEverything)
{
    processor.preset = Model::Preset { false, "Alpha" };
    const auto start = snapshotOf (processor);

    // A fade-out edit marks the preset as well and leaves the curve alone.
    performFadeout (false);
    expectState (processor, { initialCurve, false, true, "Alpha" });

    // The preset was saved under a new name in between; each action restores the name it saw.
    processor.preset = Model::Preset { false, "Beta" };
    performCurve (editedCurve);
    const auto end = snapshotOf (processor);
    expectState (processor, { editedCurve, false, true, "Beta" });

    // Undoing the curve edit restores the flag it saw (clean) under the name it saw (Beta), not
    // the flag that the fade-out action had set.
    ASSERT_TRUE (undoManager.undo());
    expectState (processor, { initialCurve, false, false, "Beta" });
    // Undoing the fade-out restores Alpha and the clean flag, which equals the start.
    ASSERT_TRUE (undoManager.undo());
    expectState (processor, start);
    EXPECT_FALSE (undoManager.canUndo());

    // Redo replays each action's own after-state: first the fade-out as it was under Alpha, then
    // the curve edit under Beta.
    ASSERT_TRUE (undoManager.redo());
    expectState (processor, { initialCurve, false, true, "Alpha" });
    ASSERT_TRUE (undoManager.redo());
    expectState (processor, end);
    EXPECT_FALSE (undoManager.canRedo());
}

TEST_F (UndoableStateCommandTest, EachActionIsOneUnitAndNeverMerged)
{
    // Keeps at most 3 units and at least 1 transaction. Three of five steps survive only if each
    // action counts as exactly one unit.
    juce::UndoManager limited (3, 1);

    for (int i = 0; i < 5; ++i)
    {
        limited.beginNewTransaction();
        limited.perform (UndoableStateCommand::makeCurveAction (processor, Model::Curve { 0, 0, 0, 0, 0, 0, static_cast<float> (i), 100 }).release());
    }

    int steps = 0;

    while (limited.undo())
        ++steps;

    EXPECT_EQ (steps, 3);
    // The kept steps are those for i = 4, 3 and 2. Undoing them ends in the state before i = 2,
    // which is the curve from i = 1 with endPointX 1.
    EXPECT_EQ (processor.curveExchange.read().endPointX, 1.0f);

    // Two edits in one transaction stay two actions.
    performCurve (editedCurve);
    // Performed without a new transaction, so it joins the curve edit's transaction.
    undoManager.perform (UndoableStateCommand::makeFadeoutAction (processor, Model::Fadeout { false }).release());
    // Two actions in one transaction show that neither was merged into the other, while together
    // they still undo as a single step.
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 2);
    EXPECT_EQ (countUndoSteps(), 1);
}
