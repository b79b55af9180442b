#pragma once

#include "../processor/Model.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

// The curve editor's arithmetic, apart from any component: where the handles of a stored curve
// go, how handles push and pull one another, what a set of handles stores, and the progress
// area of a running platterfall. Pure functions; message thread in practice.
namespace CurveGeometry
{
using Point = juce::Point<float>;

// Handle centres in component pixels, indexed by the handles' roles.
enum HandleIndex
{
    startIndex = 0,
    endIndex = 1,
    control1Index = 2,
    control2Index = 3
};

using Centres = std::array<Point, 4>;

// The time axis spans this many seconds from the left edge to the right edge.
inline constexpr float maxDurationSeconds = 10.0f;

// The end point is never dragged closer to the left edge than this share of the width.
inline constexpr float minimumEndShare = 0.05f;

// Centres of a stored curve in a component of w x h pixels, clamped into it: a value out of
// 0..100 % (an old preset, a host chunk) must not put a handle where it cannot be grabbed.
Centres centresFromCurve (const Model::Curve& curve, float w, float h);

// The curve the centres stand for in percent, or nothing when the component is too small to
// divide by.
std::optional<Model::Curve> curveFromCentres (const Centres& centres, float w, float h);

// After the handle at movedIndex moved: a control point lifts the start point above which it is
// dragged, pushes the end point right, and the end point pulls the control points left with it.
void applyHandleRules (Centres& centres, int movedIndex);

// The cubic Bezier point at parameter t.
Point bezierPoint (const Centres& centres, float t);

// The area under the curve from the start point to where the platterfall has got to; empty
// while the progress lies at or left of the start point.
juce::Path makeProgressFill (const Centres& centres, float elapsedSeconds, float w, float h);
} // namespace CurveGeometry
