/*
 * Converts between the stored curve, kept as percentages of the editor's size, and handle centres
 * in pixels; enforces the handle rules during a drag; and evaluates the cubic Bézier through the
 * four centres to draw the progress fill. centresFromCurve clamps into the component, while
 * curveFromCentres refuses sizes below one pixel, so stored percentages stay finite.
 */
#include "CurveGeometry.h"

namespace CurveGeometry
{
namespace
{
    Point centreFor (float xPercent, float yPercent, float w, float h)
    {
        // Percent to pixels, clamped into the component: on a width of 400, 50 % gives 200 and 120
        // % gives 400.
        return {juce::jlimit (0.0f, w, xPercent * 0.01f * w), juce::jlimit (0.0f, h, yPercent * 0.01f * h)};
    }

    // The parameter at which the curve reaches x; the curve's x rises monotonically in practice,
    // since no handle may pass the end point.
    float parameterAtX (const Centres& centres, float x)
    {
        // At or beyond the end point the whole curve counts, so t is 1.
        if (x >= centres[endIndex].x)
            return 1.0f;

        float lo = 0.0f, hi = 1.0f, mid = 0.0f;

        // Twenty halvings narrow t to within 1/2^20 of the crossing, about one millionth.
        for (int step = 0; step < 20; ++step)
        {
            mid = (lo + hi) / 2.0f;

            if (bezierPoint (centres, mid).x >= x)
                hi = mid;
            else
                lo = mid;
        }

        return mid;
    }

    // A control point dragged above the start point carries the start point up with it.
    void lift (Centres& c, int movedIndex, int control)
    {
        // y grows downward, so a smaller y is higher on screen; only a drag of this control point
        // lifts the start.
        if (movedIndex == control && c[(size_t) control].y < c[startIndex].y)
            c[startIndex].y = c[(size_t) control].y;
    }

    // A control point never lies right of the end point: dragged past it, it pushes the end point
    // along; the end point dragged past it pulls it back.
    void pushOrPull (Centres& c, int movedIndex, int control)
    {
        if (c[(size_t) control].x <= c[endIndex].x)
            return;

        // A dragged control point moves the end point; a dragged end point moves the control
        // point; a drag of any other handle changes neither.
        if (movedIndex == control)
            c[endIndex].x = c[(size_t) control].x;
        else if (movedIndex == endIndex)
            c[(size_t) control].x = c[endIndex].x;
    }
} // namespace

Centres centresFromCurve (const Model::Curve& curve, float w, float h)
{
    Centres c;
    c[startIndex] = centreFor (curve.startPointX, curve.startPointY, w, h);
    c[control1Index] = centreFor (curve.control1X, curve.control1Y, w, h);
    c[control2Index] = centreFor (curve.control2X, curve.control2Y, w, h);
    c[endIndex] = centreFor (curve.endPointX, curve.endPointY, w, h);
    return c;
}

std::optional<Model::Curve> curveFromCentres (const Centres& c, float w, float h)
{
    // The negated test also refuses NaN sizes, which a plain w < 1 check would let through.
    if (!(w >= 1.0f && h >= 1.0f))
        return std::nullopt;

    const auto a = 1.0f / w;
    const auto b = 1.0f / h;

    Model::Curve curve;
    // Pixels back to percent: with w = 400, a centre at x = 100 stores 25.
    curve.startPointX = a * c[startIndex].x * 100.0f;
    curve.startPointY = b * c[startIndex].y * 100.0f;
    curve.control1X = a * c[control1Index].x * 100.0f;
    curve.control1Y = b * c[control1Index].y * 100.0f;
    curve.control2X = a * c[control2Index].x * 100.0f;
    curve.control2Y = b * c[control2Index].y * 100.0f;
    curve.endPointX = a * c[endIndex].x * 100.0f;
    curve.endPointY = b * c[endIndex].y * 100.0f;
    return curve;
}

void applyHandleRules (Centres& centres, int movedIndex)
{
    // Each rule acts only when the dragged handle is the control point it names or the end point,
    // so a drag adjusts only the dragged handle's partners.
    lift (centres, movedIndex, control1Index);
    pushOrPull (centres, movedIndex, control1Index);
    lift (centres, movedIndex, control2Index);
    pushOrPull (centres, movedIndex, control2Index);
}

Point bezierPoint (const Centres& c, float t)
{
    // Bernstein weights; they sum to 1, so t = 0 gives the start point and t = 1 the end point.
    const auto u = 1.0f - t;
    const auto b0 = u * u * u;
    const auto b1 = 3.0f * u * u * t;
    const auto b2 = 3.0f * u * t * t;
    const auto b3 = t * t * t;

    return {b0 * c[startIndex].x + b1 * c[control1Index].x + b2 * c[control2Index].x + b3 * c[endIndex].x,
            b0 * c[startIndex].y + b1 * c[control1Index].y + b2 * c[control2Index].y + b3 * c[endIndex].y};
}

juce::Path makeProgressFill (const Centres& c, float elapsedSeconds, float w, float h)
{
    juce::Path fill;
    // Progress spans the full width over maxDurationSeconds: half that time gives x = w / 2.
    const auto progressX = elapsedSeconds * (1.0f / maxDurationSeconds) * w;

    // Nothing to fill until progress passes the start point; the negation also covers NaN.
    if (!(progressX > c[startIndex].x))
        return fill;

    const auto tEnd = parameterAtX (c, progressX);
    constexpr int segments = 50;

    fill.startNewSubPath (c[startIndex]);

    // Fifty even steps of t up to tEnd trace the curve as far as the progress; the path then drops
    // to the bottom edge and returns under the start point, closing the area beneath the curve.
    for (int i = 1; i <= segments; ++i)
        fill.lineTo (bezierPoint (c, juce::jlimit (0.0f, 1.0f, (float) i * (1.0f / segments) * tEnd)));

    fill.lineTo (bezierPoint (c, tEnd).x, h);
    fill.lineTo (c[startIndex].x, h);
    fill.closeSubPath();
    return fill;
}
} // namespace CurveGeometry
