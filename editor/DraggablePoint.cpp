/*
 * A round handle on the curve editor that the user drags, expecting a CurveComponent as its
 * parent. Presses and drags are ignored while the curve's effect runs. Each drag step clamps the
 * centre into the parent and reports it through pointMoved, and the mouse-up that ends a drag
 * calls commitHandles. centre keeps the float position, and placeAt keeps the component's integer
 * bounds in step with it.
 */
#include "DraggablePoint.h"

#include "CurveComponent.h"
#include "CurveGeometry.h"

#include <utility>

DraggablePoint::DraggablePoint (Kind k, int i, int r)
    : kind (k)
    , index (i)
    , radius (r)
{
    // A square of side 2 * radius around centre.
    setBounds ((int) (centre.x - (float) radius), (int) (centre.y - (float) radius), 2 * radius, 2 * radius);
}

DraggablePoint::~DraggablePoint() = default;

CurveComponent* DraggablePoint::getCurve() const
{
    // Null without a parent or with a parent of another class; a drag then still moves the
    // component but is neither clamped nor reported.
    return dynamic_cast<CurveComponent*> (getParentComponent());
}

bool DraggablePoint::curveIsRunning() const
{
    auto* curve = getCurve();
    return curve != nullptr && curve->isEffectRunning();
}

void DraggablePoint::placeAt (juce::Point<float> newCentre)
{
    centre = newCentre;
    setCentrePosition ((int) centre.x, (int) centre.y);
    repaint();
}

void DraggablePoint::mouseDown (const juce::MouseEvent& e)
{
    if (curveIsRunning())
        return;

    dragger.startDraggingComponent (this, e);
    isDragging = true;
}

void DraggablePoint::mouseDrag (const juce::MouseEvent& e)
{
    // A fixed point still takes mouseDown and sets isDragging, but never moves.
    if (!isDragging || curveIsRunning() || kind == Kind::fixed)
        return;

    dragger.dragComponent (this, e, nullptr);

    if (auto* curve = getCurve())
    {
        // The centre of the bounds the dragger produced is clamped, so the dragger's integer
        // position is replaced by the clamped one.
        placeAt (constrainToParent (getBounds().getCentre(), *curve));
        curve->pointMoved (*this);
    }
}

void DraggablePoint::mouseUp (const juce::MouseEvent&)
{
    // The flag is cleared on every release, so a drag that ends while the effect runs leaves
    // nothing pending for a later release.
    const auto wasDragging = std::exchange (isDragging, false);

    if (!wasDragging || curveIsRunning())
        return;

    if (auto* curve = getCurve())
        curve->commitHandles();
}

juce::Point<float> DraggablePoint::constrainToParent (juce::Point<int> candidate, const CurveComponent& curve) const
{
    const auto w = (float) curve.getWidth();
    const auto h = (float) curve.getHeight();
    const auto cx = (float) candidate.x;
    const auto cy = (float) candidate.y;

    auto x = cx < 0.0f ? 0.0f : juce::jmin (w, cx);
    // A horizontalOnly point keeps its current y whatever the mouse does.
    const auto y = kind == Kind::horizontalOnly ? centre.y : (cy < 0.0f ? 0.0f : juce::jmin (h, cy));

    // Keeps the end point off the left edge: with a width of 400 its x is at least 20.
    if (index == CurveGeometry::endIndex)
        x = juce::jmax (w * CurveGeometry::minimumEndShare, x);

    return {x, y};
}

juce::MouseCursor DraggablePoint::getMouseCursor()
{
    return kind == Kind::fixed ? juce::MouseCursor::NormalCursor : juce::MouseCursor::DraggingHandCursor;
}

void DraggablePoint::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffffffff));
    g.fillEllipse (area);
    g.setColour (juce::Colour (0xff000000));
    g.drawEllipse (area, 1.0f);
}
