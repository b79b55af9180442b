/*
 * Drives a CurveComponent of 1000 by 500 pixels on an open editor through CurveGesture presses,
 * drags and releases. It checks both the handle centres on screen and the curve published in the
 * processor's curveExchange. Each test starts from usualCurve, stored before the component is
 * built. A release is expected to commit one undo step named "Curve Change" and mark the preset
 * dirty, except while the effect runs, after a start during the drag, or when the component is
 * under a pixel either way.
 */
#include "CurveGesture.h"
#include "EditorFixture.h"

#include "editor/CurveComponent.h"
#include "processor/UndoableStateCommand.h"

namespace
{
constexpr int width = 1000;
constexpr int height = 500;

// Start (0, 0), control 1 (20, 60), control 2 (50, 90), end (80, 100) in percent.
const Model::Curve usualCurve{0.0f, 0.0f, 20.0f, 60.0f, 50.0f, 90.0f, 80.0f, 100.0f};

using Centres = CurveGeometry::Centres;

// Lists the eight values in the struct's order, so sameCurve compares them exactly and
// expectCurveNear reports a mismatch by its index from 0 to 7.
std::array<float, 8> valuesOf (const Model::Curve& c)
{
    return {c.startPointX, c.startPointY, c.control1X, c.control1Y, c.control2X, c.control2Y, c.endPointX, c.endPointY};
}

bool sameCurve (const Model::Curve& a, const Model::Curve& b)
{
    return valuesOf (a) == valuesOf (b);
}

void expectCurveNear (const Model::Curve& actual, const Model::Curve& expected)
{
    const auto a = valuesOf (actual);
    const auto e = valuesOf (expected);

    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], e[i], 0.001f) << "value " << i;
}

class CurveEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        openEditor();
        storeCurve (usualCurve);
        curve = std::make_unique<CurveComponent> (*editor);
        curve->setSize (width, height);
    }

    void TearDown() override { curve.reset(); }

    void storeCurve (const Model::Curve& c)
    {
        processor->curveExchange.writerCopy = c;
        processor->curveExchange.write (processor->curveExchange.writerCopy);
    }

    Model::Curve storedCurve() { return processor->curveExchange.read(); }

    // The parameter at 1 stands for the effect running and 0 for stopped; the tick lets the change
    // reach the component before the test goes on.
    void setRunning (bool running)
    {
        processor->isPlatterFallingParameter->setValueNotifyingHost (running ? 1.0f : 0.0f);
        tick();
    }

    // Compares in index order start, end, control 1, control 2, to a thousandth of a pixel.
    void expectCentres (const Centres& expected)
    {
        const auto actual = curve->getCentres();

        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_NEAR (actual[i].x, expected[i].x, 0.001f) << "handle " << i;
            EXPECT_NEAR (actual[i].y, expected[i].y, 0.001f) << "handle " << i;
        }
    }

    std::unique_ptr<CurveComponent> curve;
};

// Centres of the usual curve in the 1000 x 500 component: start, end, control 1, control 2.
const Centres usualCentres{{{0.0f, 0.0f}, {800.0f, 500.0f}, {200.0f, 300.0f}, {500.0f, 450.0f}}};
} // namespace

// Each case drags one handle from the usual curve, optionally with the start lowered to
// storedStartY percent (40 % is y 200 here). The expected centres show several rules. Handles stay
// inside the component. The end point keeps the bottom edge and is pushed right by a control point
// dragged past it. The end point stops at 5 % of the width (x 50) and pulls the control points
// along. The start point rises to a control point dragged above it, never drops, and does not
// follow its own drag.
TEST_F (CurveEditorTest, DraggedHandlesKeepToTheEdgesAndToOneAnother)
{
    struct Case
    {
        const char* name;
        float storedStartY;
        const char* handle;
        juce::Point<float> mouse;
        Centres expected;
    };

    const Case cases[] = {
        {"control point beyond the bottom right edges pushes the end point", 0.0f, "Control1Point", {1200.0f, 700.0f}, {{{0.0f, 0.0f}, {1000.0f, 500.0f}, {1000.0f, 500.0f}, {500.0f, 450.0f}}}},
        {"control point beyond the top left edges", 0.0f, "Control2Point", {-50.0f, -80.0f}, {{{0.0f, 0.0f}, {800.0f, 500.0f}, {200.0f, 300.0f}, {0.0f, 0.0f}}}},
        {"end point keeps its height", 0.0f, "EndPoint", {900.0f, 100.0f}, {{{0.0f, 0.0f}, {900.0f, 500.0f}, {200.0f, 300.0f}, {500.0f, 450.0f}}}},
        {"end point stops at 5 % and pulls both control points", 0.0f, "EndPoint", {10.0f, 50.0f}, {{{0.0f, 0.0f}, {50.0f, 500.0f}, {50.0f, 300.0f}, {50.0f, 450.0f}}}},
        {"second control point pushes the end point", 0.0f, "Control2Point", {900.0f, 480.0f}, {{{0.0f, 0.0f}, {900.0f, 500.0f}, {200.0f, 300.0f}, {900.0f, 480.0f}}}},
        {"first control point lifts a lowered start point", 40.0f, "Control1Point", {300.0f, 100.0f}, {{{0.0f, 100.0f}, {800.0f, 500.0f}, {300.0f, 100.0f}, {500.0f, 450.0f}}}},
        {"second control point lifts a lowered start point", 40.0f, "Control2Point", {600.0f, 150.0f}, {{{0.0f, 150.0f}, {800.0f, 500.0f}, {200.0f, 300.0f}, {600.0f, 150.0f}}}},
        {"control point below a lowered start point leaves it", 40.0f, "Control1Point", {300.0f, 250.0f}, {{{0.0f, 200.0f}, {800.0f, 500.0f}, {300.0f, 250.0f}, {500.0f, 450.0f}}}},
        {"start point does not move", 0.0f, "StartPoint", {300.0f, 300.0f}, usualCentres},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto stored = usualCurve;
        stored.startPointY = c.storedStartY;
        storeCurve (stored);
        // Brings the handles to the curve just stored, so each case starts from it rather than
        // from where the previous case's drag left them.
        curve->updatePointPositions();

        CurveGesture gesture (*curve, c.handle);
        gesture.dragTo (c.mouse);
        expectCentres (c.expected);
    }
}

// Control 1 dragged to (850, 100) becomes 85 % by 20 % (100 of 500 pixels), and the end point it
// pushes becomes 85 % across too.
TEST_F (CurveEditorTest, ReleaseStoresTheEightPercentagesAsOneUndoStep)
{
    CurveGesture gesture (*curve, "Control1Point");
    gesture.dragTo ({850.0f, 100.0f});
    gesture.release();

    const Model::Curve expected{0.0f, 0.0f, 85.0f, 20.0f, 50.0f, 90.0f, 85.0f, 100.0f};
    expectCurveNear (storedCurve(), expected);
    EXPECT_EQ (editor->undoManager.getUndoDescription(), "Curve Change");
    EXPECT_TRUE (processor->preset.isPresetDirty.load());

    // Undo restores the curve and clears the dirty flag; the handles return only after the tick.
    editor->undoManager.undo();
    tick();
    EXPECT_TRUE (sameCurve (storedCurve(), usualCurve));
    EXPECT_FALSE (processor->preset.isPresetDirty.load());
    EXPECT_FALSE (editor->undoManager.canUndo());
    expectCentres (usualCentres);
}

// A press and release without a drag still commits a step, marks the preset dirty and bumps
// stateChangeCounter while the values stay the same; the flag is cleared each round so the second
// handle must set it again.
TEST_F (CurveEditorTest, ClickWithoutMovementStillCountsAsAnEdit)
{
    for (const auto* handle : {"StartPoint", "Control2Point"})
    {
        SCOPED_TRACE (handle);
        processor->preset.isPresetDirty = false;
        const auto counter = processor->stateChangeCounter.load();

        CurveGesture (*curve, handle).release();

        expectCurveNear (storedCurve(), usualCurve);
        EXPECT_EQ (editor->undoManager.getUndoDescription(), "Curve Change");
        EXPECT_TRUE (processor->preset.isPresetDirty.load());
        EXPECT_NE (processor->stateChangeCounter.load(), counter);
    }

    // Two clicks, two steps.
    EXPECT_TRUE (editor->undoManager.undo());
    EXPECT_TRUE (editor->undoManager.undo());
    EXPECT_FALSE (editor->undoManager.canUndo());
}

TEST_F (CurveEditorTest, HandlesIgnoreTheMouseWhileTheEffectRuns)
{
    setRunning (true);

    CurveGesture gesture (*curve, "Control1Point");
    gesture.dragTo ({600.0f, 100.0f});
    expectCentres (usualCentres);
    gesture.release();

    EXPECT_FALSE (editor->undoManager.canUndo());
    EXPECT_TRUE (sameCurve (storedCurve(), usualCurve));
}

// A start during a drag puts the handles back at the stored curve, and the release commits nothing
// whether the effect has stopped again by then or not. The last setRunning (false) leaves the
// second round starting stopped.
TEST_F (CurveEditorTest, DragCutOffByAStartCommitsNothing)
{
    for (const bool stoppedBeforeRelease : {false, true})
    {
        SCOPED_TRACE (stoppedBeforeRelease ? "stopped again before the release" : "still running at the release");
        CurveGesture gesture (*curve, "EndPoint");
        gesture.dragTo ({600.0f, 500.0f});
        EXPECT_EQ (curve->getCentres()[CurveGeometry::endIndex].x, 600.0f);

        setRunning (true);
        expectCentres (usualCentres);

        if (stoppedBeforeRelease)
            setRunning (false);

        gesture.release();
        EXPECT_FALSE (editor->undoManager.canUndo());
        EXPECT_TRUE (sameCurve (storedCurve(), usualCurve));
        setRunning (false);
    }
}

TEST_F (CurveEditorTest, ComponentBelowOnePixelCommitsNothing)
{
    // A zero width alone, or a zero height alone, is enough for a release to commit nothing.
    for (auto [w, h] : {std::pair{0, height}, {width, 0}})
    {
        curve->setSize (w, h);
        CurveGesture (*curve, "Control1Point").release();

        EXPECT_FALSE (editor->undoManager.canUndo()) << w << " x " << h;
        EXPECT_TRUE (sameCurve (storedCurve(), usualCurve));
    }
}

TEST_F (CurveEditorTest, HandlesOfAStoredCurveOutOfRangeStayWithinReach)
{
    // Values beyond 0 to 100 % in both directions; the handles must still be drawn inside the
    // component while the stored values stay as they are.
    const Model::Curve outOfRange{0.0f, -10.0f, 120.0f, 60.0f, -30.0f, 140.0f, 180.0f, 100.0f};
    storeCurve (outOfRange);
    tick();
    // Bumps stateChangeCounter between the ticks, as a state restore bumps it, so the handles are
    // placed from the out-of-range curve.
    ++processor->stateChangeCounter;
    tick();

    for (auto* child : curve->getChildren())
    {
        const auto centre = child->getBounds().getCentre();
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (centre.x, width) && juce::isPositiveAndNotGreaterThan (centre.y, height))
            << child->getName() << " at " << centre.toString();
    }

    EXPECT_TRUE (sameCurve (storedCurve(), outOfRange));
}
