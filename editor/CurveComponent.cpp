/*
 * Keeps four draggable handles on the stored pitch curve and draws it. Positions come from the
 * processor's curveExchange through CurveGeometry; during a drag pointMoved applies the handle
 * rules and redraws, and on release commitHandles turns the handles back into percentages and
 * stores them through the editor's undoable perform. A timer polls the running flag, the
 * state-change counter and the elapsed time, and re-reads the curve whenever any of them moved.
 */
#include "CurveComponent.h"

#include "../processor/PluginProcessor.h"
#include "../processor/UndoableStateCommand.h"
#include "PluginProcessorEditor.h"

namespace
{
const juce::Colour progressColour = juce::Colour::fromString ("661A375A");
const juce::Colour curveColour = juce::Colour::fromString ("FF60CC81");
const juce::Colour handleLineColour (0xff808080);
constexpr float curveThickness = 3.0f;
} // namespace

CurveComponent::CurveComponent (PluginProcessorEditor& e)
    : editor (e)
{
    setName ("CurveComponent");
    setInterceptsMouseClicks (true, true);

    using Kind = DraggablePoint::Kind;
    // The start point cannot move, the end point moves only sideways and both control points move
    // freely; the end points get the larger radius.
    start = std::make_unique<DraggablePoint> (Kind::fixed, CurveGeometry::startIndex, endPointRadius);
    end = std::make_unique<DraggablePoint> (Kind::horizontalOnly, CurveGeometry::endIndex, endPointRadius);
    control1 = std::make_unique<DraggablePoint> (Kind::free, CurveGeometry::control1Index, controlPointRadius);
    control2 = std::make_unique<DraggablePoint> (Kind::free, CurveGeometry::control2Index, controlPointRadius);

    start->setName ("StartPoint");
    end->setName ("EndPoint");
    control1->setName ("Control1Point");
    control2->setName ("Control2Point");

    // The end point lies on top where handles overlap.
    for (auto* handle : {start.get(), control1.get(), control2.get(), end.get()})
        addAndMakeVisible (handle);

    // Places the handles from the stored curve at once; before the first resized() the size is
    // zero, so every centre clamps to 0, 0.
    updatePointPositions();
    repaint();
    startTimer (pollIntervalMs);
}

CurveComponent::~CurveComponent()
{
    stopTimer();
    // Releases the handles in the reverse of the order they were added.
    end.reset();
    control2.reset();
    control1.reset();
    start.reset();
}

std::array<DraggablePoint*, 4> CurveComponent::handlesByIndex() const
{
    // Filled by CurveGeometry index, so slot i means the same handle whatever order the members
    // are declared in.
    std::array<DraggablePoint*, 4> handles{};
    handles[CurveGeometry::startIndex] = start.get();
    handles[CurveGeometry::endIndex] = end.get();
    handles[CurveGeometry::control1Index] = control1.get();
    handles[CurveGeometry::control2Index] = control2.get();
    return handles;
}

CurveGeometry::Centres CurveComponent::getCentres() const
{
    CurveGeometry::Centres centres;
    const auto handles = handlesByIndex();

    for (size_t i = 0; i < handles.size(); ++i)
        centres[i] = handles[i]->getCentre();

    return centres;
}

void CurveComponent::updatePointPositions()
{
    const auto centres = CurveGeometry::centresFromCurve (editor.processor.curveExchange.read(), (float) getWidth(), (float) getHeight());
    const auto handles = handlesByIndex();

    for (size_t i = 0; i < handles.size(); ++i)
        handles[i]->placeAt (centres[i]);
}

void CurveComponent::pointMoved (DraggablePoint& moved)
{
    auto centres = getCentres();
    // The rules may move handles other than the dragged one, such as pushing the end point right,
    // so all four are placed again.
    CurveGeometry::applyHandleRules (centres, moved.getIndex());

    const auto handles = handlesByIndex();

    for (auto index : {CurveGeometry::startIndex, CurveGeometry::control1Index, CurveGeometry::control2Index, CurveGeometry::endIndex})
        handles[(size_t) index]->placeAt (centres[(size_t) index]);

    repaint();
}

void CurveComponent::commitHandles()
{
    // A component squeezed below a pixel would store infinite percentages, which the audio
    // thread would then play.
    const auto curve = CurveGeometry::curveFromCentres (getCentres(), (float) getWidth(), (float) getHeight());

    if (!curve.has_value())
        return;

    // The handles are then placed again from the stored curve, so what is drawn matches what was
    // stored.
    editor.perform (UndoableStateCommand::makeCurveAction (editor.processor, *curve), "Curve Change");
    updatePointPositions();
    repaint();
}

void CurveComponent::resized()
{
    updatePointPositions();
    repaint();
}

void CurveComponent::timerCallback()
{
    auto& processor = editor.processor;
    bool changed = false;

    // Each of the three checks below only sets changed; one refresh covers any mix of them in a
    // tick.
    const auto running = processor.isPlatterFallingParameter->get();

    if (running != isRunning)
    {
        isRunning = running;
        changed = true;

        // A drag that the start cut off must not commit when the mouse is released later.
        if (isRunning)
            for (auto* handle : handlesByIndex())
                handle->cancelDrag();
    }

    const auto counter = processor.stateChangeCounter.load();

    if (counter != lastStateChangeCounter)
    {
        lastStateChangeCounter = counter;
        changed = true;
    }

    const auto elapsed = processor.elapsedSeconds.load();

    // An exact comparison suffices: any change in elapsed time moves the progress fill.
    if (elapsed != lastElapsedSeconds)
    {
        lastElapsedSeconds = elapsed;
        changed = true;
    }

    if (changed)
        refresh();
}

void CurveComponent::refresh()
{
    updatePointPositions();
    repaint();
}

void CurveComponent::paint (juce::Graphics& g)
{
    using namespace CurveGeometry;
    const auto c = getCentres();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // Filled first, so the handle lines and the curve lie over it.
    const auto fill = makeProgressFill (c, lastElapsedSeconds, w, h);

    if (!fill.isEmpty())
    {
        g.setColour (progressColour);
        g.fillPath (fill);
    }

    g.setColour (handleLineColour);
    // Each end point joins its own control point: start to control1, end to control2.
    g.drawLine ({c[startIndex], c[control1Index]});
    g.drawLine ({c[endIndex], c[control2Index]});

    juce::Path curve;
    curve.startNewSubPath (c[startIndex]);
    curve.cubicTo (c[control1Index], c[control2Index], c[endIndex]);

    g.setColour (curveColour);
    g.strokePath (curve, juce::PathStrokeType (curveThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
