/*
 * Checks the geometry behind the curve editor in a 1000 by 500 pixel area. It covers turning
 * stored percentages into handle centres and back, and building the region that shows progress
 * under the curve. Centres are in pixels, ordered start, end, control 1, control 2. curveHeightAt
 * samples bezierPoint so the fill can be checked against the curve itself.
 */
#include "editor/CurveGeometry.h"

#include <gtest/gtest.h>

using CurveGeometry::Centres;

namespace
{
constexpr float width = 1000.0f;
constexpr float height = 500.0f;

// Start, end, control 1, control 2, in the handles' index order.
const Centres straightFall{{{0.0f, 0.0f}, {800.0f, 400.0f}, {800.0f / 3.0f, 400.0f / 3.0f}, {1600.0f / 3.0f, 800.0f / 3.0f}}};
const Centres lateStart{{{200.0f, 100.0f}, {900.0f, 500.0f}, {400.0f, 100.0f}, {600.0f, 400.0f}}};

// The curve's y where it first reaches x, by a plain scan.
float curveHeightAt (const Centres& centres, float x)
{
    // Samples 100001 points from t = 0 to 1 and returns the height of the first whose x reaches
    // the target; if none does, the end point's height.
    for (int i = 0; i <= 100000; ++i)
        if (const auto p = CurveGeometry::bezierPoint (centres, (float) i / 100000.0f); p.x >= x)
            return p.y;

    return centres[CurveGeometry::endIndex].y;
}
} // namespace

TEST (CurveGeometry, ProgressFillCoversTheAreaUnderTheCurveUpToWhereThePlatterfallHasGot)
{
    struct Case
    {
        const char* name;
        Centres centres;
        float elapsedSeconds;
        bool filled;
        float right; // where the fill ends; the end point's x once the progress passes it
    };

    // In these cases the fill ends at 100 pixels per elapsed second. 4 s reaches x 400 and 5 s x
    // 500. 2 s reaches only x 200, the late start's own x, so nothing is filled. Past the end
    // point at 800, the fill stops there.
    const Case cases[] = {
        {"nothing at the start", straightFall, 0.0f, false, 0.0f},
        {"nothing before a start point right of the left edge", lateStart, 2.0f, false, 0.0f},
        {"half way along a straight curve", straightFall, 4.0f, true, 400.0f},
        {"up to the progress on a bent curve", lateStart, 5.0f, true, 500.0f},
        {"the whole area once the end point is reached", straightFall, 8.0f, true, 800.0f},
        {"no further than the end point", straightFall, 9.5f, true, 800.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fill = CurveGeometry::makeProgressFill (c.centres, c.elapsedSeconds, width, height);
        ASSERT_EQ (!fill.isEmpty(), c.filled);

        if (!c.filled)
            continue;

        const auto bounds = fill.getBounds();
        EXPECT_FLOAT_EQ (bounds.getX(), c.centres[CurveGeometry::startIndex].x);
        EXPECT_NEAR (bounds.getRight(), c.right, 0.01f);
        EXPECT_FLOAT_EQ (bounds.getBottom(), height);

        // Under the curve is filled, above it is not.
        const auto x = (bounds.getX() + bounds.getRight()) / 2.0f;
        const auto curveY = curveHeightAt (c.centres, x);
        // At the middle of the fill, two pixels below the curve is inside it and two pixels above
        // is not.
        EXPECT_TRUE (fill.contains (x, curveY + 2.0f));
        EXPECT_FALSE (fill.contains (x, curveY - 2.0f));
    }
}

TEST (CurveGeometry, StoredValuesOutsideTheRangePlaceHandlesOnTheEdges)
{
    // Start x -20, control 1 y -5, control 2 x 130 and end y 250 all lie outside 0 to 100 %. Each
    // goes to the nearest edge, so 130 % becomes x 1000 and 250 % y 500. In-range values map at 10
    // pixels per % across and 5 down.
    const Model::Curve curve{-20.0f, 0.0f, 50.0f, -5.0f, 130.0f, 50.0f, 80.0f, 250.0f};
    const auto c = CurveGeometry::centresFromCurve (curve, width, height);

    const Centres expected{{{0.0f, 0.0f}, {800.0f, 500.0f}, {500.0f, 0.0f}, {1000.0f, 250.0f}}};

    for (size_t i = 0; i < c.size(); ++i)
    {
        EXPECT_NEAR (c[i].x, expected[i].x, 0.001f) << "handle " << i;
        EXPECT_NEAR (c[i].y, expected[i].y, 0.001f) << "handle " << i;
    }
}

TEST (CurveGeometry, HandlesBecomePercentagesOnlyInAComponentOfAtLeastOnePixel)
{
    // Pixels divide by 10 across and 5 down: lateStart's start (200, 100) becomes 20 % by 20 % and
    // its end (900, 500) 90 % by 100 %.
    const auto curve = CurveGeometry::curveFromCentres (lateStart, width, height);
    ASSERT_TRUE (curve.has_value());
    EXPECT_FLOAT_EQ (curve->startPointX, 20.0f);
    EXPECT_FLOAT_EQ (curve->startPointY, 20.0f);
    EXPECT_FLOAT_EQ (curve->control1X, 40.0f);
    EXPECT_FLOAT_EQ (curve->control1Y, 20.0f);
    EXPECT_FLOAT_EQ (curve->control2X, 60.0f);
    EXPECT_FLOAT_EQ (curve->control2Y, 80.0f);
    EXPECT_FLOAT_EQ (curve->endPointX, 90.0f);
    EXPECT_FLOAT_EQ (curve->endPointY, 100.0f);

    const Centres atOrigin{};

    // A zero width, a zero height, or half a pixel each way gives an empty optional.
    for (auto [w, h] : {std::pair{0.0f, 500.0f}, {1000.0f, 0.0f}, {0.5f, 0.5f}})
        EXPECT_FALSE (CurveGeometry::curveFromCentres (atOrigin, w, h).has_value()) << w << " x " << h;
}
