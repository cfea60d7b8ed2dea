/*
 * Checks the quad and polygon geometry, mostly with tables of cases: a test builds its shapes,
 * runs one function over the rows and compares with fixed results. Two small builders supply many
 * of the shapes, a four-corner quad for the quad functions and a closed five-point outline for the
 * polygon functions, both in the same corner order with y growing downwards. That order matters
 * because quads are compared corner by corner. The polygon overlap results rest on the edge rule
 * of the point-in-polygon test, so changing that rule moves expected values in both places.
 */
#include "engine/GfxSpriteGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Corners run top-left, top-right, bottom-right, bottom-left: Rect(10, 4, 5, 2) gives (10, 4),
// (15, 4), (15, 6), (10, 6). The builders under test must return this order too, since ExpectQuad
// pairs corners by index.
TPointQuad Rect(float x, float y, float w, float h) { return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

// The first point is repeated as the fifth, so five stored points make four edges. The stored
// count matters to OverlapPolygon, which chooses the polygon to sample by it.
TGfxPolygon ClosedRect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
}

// With the default tolerance of 0 the coordinates must be equal, though -0 still matches 0.
// Callers pass a tolerance when the corners come out of a rotation.
void ExpectQuad(const TPointQuad& got, const TPointQuad& want, float tolerance = 0.0f)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].X, want[i].X, tolerance) << "corner " << i;
        EXPECT_NEAR(got[i].Y, want[i].Y, tolerance) << "corner " << i;
    }
}

// One row serves both scaled builders, and Centred chooses between them. Inputs are doubles and
// wanted corners floats; the fractions in the table, such as 0.25 and 3.75, are exact in both
// types, so the comparison needs no tolerance.
struct ScaledCase {
    const char* Name;
    bool Centred;
    double X, Y, W, H, ScaleX, ScaleY;
    TPointQuad Want;
};

TEST(QuadBuilders, ScaledSizesRoundHalvesToEven)
{
    // In the rounding row 10 x 0.25 = 2.5 and 14 x 0.25 = 3.5 are exact ties, so rounding halves
    // upwards would give 3 instead of 2 for the first. In the last row the width 10.5 rounds to
    // 10, its offset (10.5 - 10) x 0.5 = 0.25 rounds to 0, and the height 20 gives the offset (10
    // - 20) x 0.5 = -5.
    const ScaledCase cases[] = {
        {"half size", false, 10, 20, 100, 50, 0.5, 0.5, Rect(10, 20, 50, 25)},
        {"2.5 -> 2, 3.5 -> 4", false, 0, 0, 10, 14, 0.25, 0.25, Rect(0, 0, 2, 4)},
        {"grows from top-left", false, 5, 5, 10, 10, 2.0, 3.0, Rect(5, 5, 20, 30)},
        {"fractional position kept", false, 0.25, 0.75, 7, 7, 1.0, 1.0, Rect(0.25f, 0.75f, 7, 7)},
        {"centred half size", true, 0, 0, 100, 100, 0.5, 0.5, Rect(25, 25, 50, 50)},
        {"centred unit scale keeps fractions", true, 0.5, 1.25, 10.5, 3.75, 1.0, 1.0, Rect(0.5f, 1.25f, 10.5f, 3.75f)},
        // sw = 5, offset (10 - 5) * 0.5 = 2.5 -> 2; sh = 15, offset -2.5 -> -2.
        {"centred offsets round to even", true, 0, 0, 10, 10, 0.5, 1.5, Rect(2, -2, 5, 15)},
        // One axis at 1.0 is not the unscaled shortcut: the width is rounded.
        {"centred one axis scaled", true, 0, 0, 10.5, 10, 1.0, 2.0, Rect(0, -5, 10, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPointQuad q = c.Centred ? QuadScaledCentred(c.X, c.Y, c.W, c.H, c.ScaleX, c.ScaleY)
                                       : QuadScaled(c.X, c.Y, c.W, c.H, c.ScaleX, c.ScaleY);
        ExpectQuad(q, c.Want);
    }
}

// Each corner is taken relative to Middle, scaled, turned and then moved to Position. In the half
// turn the corner (0, 0) becomes (-2, -1), turns to (2, 1) and lands on (12, 11). A quarter turn
// maps (x, y) to (-y, x), which looks clockwise because y grows downwards.
TEST(QuadBuilders, RotatedScaledTurnsAboutTheMiddle)
{
    const double pi = std::numbers::pi;
    struct Case {
        const char* Name;
        // Middle is measured in the unscaled quad from its top-left corner, and Position is where
        // that pivot ends up, not where the top-left corner goes. The two agree when Middle is (0,
        // 0), as in the identity row.
        TPointF Position, Size, Middle;
        double Angle, ScaleX, ScaleY;
        TPointQuad Want;
    } cases[] = {
        {"identity", {3, 4}, {10, 6}, {0, 0}, 0, 1, 1, Rect(3, 4, 10, 6)},
        {"pivot lands on position", {50, 60}, {10, 6}, {5, 3}, 0, 1, 1, Rect(45, 57, 10, 6)},
        {"quarter turn clockwise", {0, 0}, {10, 0}, {0, 0}, pi / 2, 1, 1, {{{0, 0}, {0, 10}, {0, 10}, {0, 0}}}},
        {"scale about the pivot", {100, 100}, {10, 20}, {5, 10}, 0, 2, 0.5, Rect(90, 95, 20, 10)},
        {"half turn about the centre", {10, 10}, {4, 2}, {2, 1}, pi, 1, 1, {{{12, 11}, {8, 11}, {8, 9}, {12, 9}}}},
        // Scale applies before the turn: 2 x 1 scaled to 4 x 1, then turned.
        {"scale then turn", {0, 0}, {2, 1}, {0, 0}, pi / 2, 2, 1, {{{0, 0}, {0, 4}, {-1, 4}, {-1, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The double nearest to pi is not pi itself, so the sine and cosine leave tiny remainders
        // where the table has whole numbers. An exact comparison would fail on them.
        ExpectQuad(QuadRotatedScaled(c.Position, c.Size, c.Middle, c.Angle, c.ScaleX, c.ScaleY), c.Want, 1e-5f);
    }
}

// The test is one-sided: it asks whether a corner of B lies in A, edges included. Swapping the
// arguments can change the answer, as the first two rows show with the same pair of quads.
TEST(QuadOverlap, OnlyTheCornersOfTheSecondQuadAreTested)
{
    const TPointQuad unit = Rect(0, 0, 1, 1);
    const TPointQuad big = Rect(-5, -5, 20, 20);
    struct Case {
        const char* Name;
        // The order of A and B is part of each case. The diamond rows also rule out a bounding-box
        // shortcut: the diamond holds points with |x - 5| + |y - 5| up to 5, so (4, 4) with 2 is
        // inside, while (8, 8) with 6 is outside although it lies within the box from 0 to 10.
        TPointQuad A, B;
        bool Want;
    } cases[] = {
        {"larger B around A", unit, big, false},
        {"small B inside A", big, unit, true},
        {"shared corner counts", unit, Rect(1, 1, 3, 3), true},
        {"B touching an edge", Rect(0, 0, 10, 10), Rect(10, 4, 5, 2), true},
        {"B just beyond the edge", Rect(0, 0, 10, 10), Rect(10.01f, 4, 5, 2), false},
        {"crossing without corners inside", Rect(0, 4, 10, 2), Rect(4, 0, 2, 10), false},
        {"one corner inside", Rect(0, 0, 10, 10), Rect(8, 8, 5, 5), true},
        {"rotated diamond around the unit square", unit, {{{0.5f, -1}, {2, 0.5f}, {0.5f, 2}, {-1, 0.5f}}}, false},
        {"diamond A with B corner inside", {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}}, Rect(4, 4, 20, 20), true},
        {"diamond A with B corner outside", {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}}, Rect(8, 8, 20, 20), false},
        // 0.25 x -1.4e-45 is below the smallest float: as a float it is -0,
        // which passes the test although the exact product is negative.
        {"a product below float resolution counts as zero", Rect(0, 0, 0.25f, 0.25f),
         {{{-std::numeric_limits<float>::denorm_min(), 0.1f}, {-5, 0.1f}, {-5, 5}, {-1, 5}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(OverlapQuad(c.A, c.B), c.Want);
    }
}

// Giving the right and bottom edges to a shape, but not the left and top ones, lets neighbours
// share a border without both claiming it. The point (10, 5) belongs to this square and not to one
// that starts at x = 10. A corner needs both of its edges to be owned, so bottom-right counts and
// bottom-left does not.
TEST(PolygonTest, EvenOddRuleOwnsRightAndBottomEdges)
{
    const TGfxPolygon square = ClosedRect(0, 0, 10, 10);
    // The hypotenuse is the line x + y = 10 and bounds the triangle on the right, so (5, 5) on it
    // counts as inside, like the right edge of the square.
    const TGfxPolygon triangle = {{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    // A concave "U": the notch between x 3..7 above y 5 is outside.
    const TGfxPolygon cup = {{0, 0}, {3, 0}, {3, 5}, {7, 5}, {7, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    struct Case {
        const char* Name;
        // A pointer lets many rows share one outline without copying it; the outlines are locals
        // declared before the table and outlive it.
        const TGfxPolygon* Poly;
        TPointF P;
        bool Want;
    } cases[] = {
        {"centre", &square, {5, 5}, true},
        {"right edge", &square, {10, 5}, true},
        {"bottom edge", &square, {5, 10}, true},
        {"bottom-right corner", &square, {10, 10}, true},
        {"left edge", &square, {0, 5}, false},
        {"top edge", &square, {5, 0}, false},
        {"top-left corner", &square, {0, 0}, false},
        {"bottom-left corner", &square, {0, 10}, false},
        {"right of the square", &square, {11, 5}, false},
        {"below the square", &square, {5, 10.5f}, false},
        {"inside the triangle", &triangle, {2, 2}, true},
        {"beyond the hypotenuse", &triangle, {6, 6}, false},
        {"on the hypotenuse", &triangle, {5, 5}, true},
        {"in the notch", &cup, {5, 2}, false},
        {"below the notch", &cup, {5, 8}, true},
        {"left arm", &cup, {1.5f, 2}, true},
        {"right arm", &cup, {8.5f, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PointInPolygon(c.P, *c.Poly), c.Want);
    }
}

TEST(PolygonTest, TheStoredClosingPointIsNeverRead)
{
    // The last point stands in for the first; it is never read, so its value
    // does not matter.
    const TGfxPolygon open = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {500, 500}};
    EXPECT_TRUE(PointInPolygon({5, 5}, open));
    // Reading the stored (500, 500) would add an edge from there back to (0, 0), which runs
    // straight through (200, 200). The expected answer holds because the last edge goes from (0,
    // 10) to (0, 0) instead.
    EXPECT_FALSE(PointInPolygon({200, 200}, open));
    // One stored point is only a closing point and leaves no edge to cross, so even that very
    // point is outside. The empty polygon below has no closing point to leave out and must still
    // give false.
    EXPECT_FALSE(PointInPolygon({0, 0}, TGfxPolygon{{0, 0}}));
    EXPECT_FALSE(PointInPolygon({0, 0}, TGfxPolygon{}));
}

TEST(PolygonOverlap, PixelSquareHitsWhenACornerIsInside)
{
    // Hit shapes have more points than the pixel square, so the square's
    // edges are the ones sampled; at whole-pixel positions the samples are
    // its corners. Collinear extra points leave the shapes as they were.
    const TGfxPolygon square = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // The long side is the line x + y = 40. The pixel corner (20, 20) lies on it and counts, while
    // (21, 20) is one step past it and does not.
    const TGfxPolygon triangle = {{0, 0}, {20, 0}, {40, 0}, {20, 20}, {0, 40}, {0, 0}};
    struct Case {
        const char* Name;
        const TGfxPolygon* Poly;
        // Top-left corner of a pixel square of size 1. At (-1, 4) its right side lies on the
        // shape's left edge, which the shape does not own. At (-1, -1) the hit comes from the
        // other direction: the shape's first point (0, 0) is the pixel square's own bottom-right
        // corner.
        float X, Y;
        bool Want;
    } cases[] = {
        {"well inside", &square, 4, 4, true},
        {"touching the left edge from outside", &square, -1, 4, false},
        {"touching the top edge from outside", &square, 4, -1, false},
        {"top-left corner on the right edge", &square, 10, 4, true},
        {"top-left corner on the bottom-right corner", &square, 10, 10, true},
        {"just right of the square", &square, 11, 4, false},
        {"the shape's first point on the square's bottom-right", &square, -1, -1, true},
        {"inside the triangle", &triangle, 19, 20, true},
        {"top-left corner on the hypotenuse", &triangle, 20, 20, true},
        {"beyond the hypotenuse", &triangle, 21, 20, false},
        {"far away", &square, 500, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGfxPolygon pixel = ClosedRect(c.X, c.Y, 1, 1);
        EXPECT_EQ(OverlapPolygon(pixel, *c.Poly), c.Want);
        // The pixel square has 5 points against 6, so it is the sampled one whichever way round
        // the arguments come, and the result must not depend on their order.
        EXPECT_EQ(OverlapPolygon(*c.Poly, pixel), c.Want);
    }
}

TEST(PolygonOverlap, SamplesTheSmallerPolygonsEdgesThenTestsContainment)
{
    const TGfxPolygon big = ClosedRect(0, 0, 100, 100);
    // The same square as big with a sixth, collinear point. It has more points than the sliver, so
    // the sliver's edges are the ones sampled.
    const TGfxPolygon big6 = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    // A bar across the square: no corner of either lies inside the other,
    // only the sampled edges find the overlap.
    const TGfxPolygon bar = {{-10, 40}, {110, 40}, {110, 60}, {-10, 60}, {-10, 40}};
    const TGfxPolygon tall6 = {{40, -10}, {50, -10}, {60, -10}, {60, 110}, {40, 110}, {40, -10}};
    // Same outline as tall6 with one point fewer. Against openBar the counts are then equal and
    // this closed polygon is sampled; tall6 would leave the sampling to openBar, which is not
    // closed.
    const TGfxPolygon tall5 = {{40, -10}, {60, -10}, {60, 110}, {40, 110}, {40, -10}};
    // The same bar left open is not sampled.
    const TGfxPolygon openBar = {{-10, 40}, {110, 40}, {110, 60}, {-10, 60}, {-10, 61}};
    // A steep sliver through the square: its long edges are mostly vertical.
    const TGfxPolygon sliver = {{-5, -50}, {-4, -50}, {105, 150}, {104, 150}, {-5, -50}};
    // No edge of big passes through this square. When big is the second of two equal counts its
    // samples all miss, and the containment test has to find the overlap.
    const TGfxPolygon inner = ClosedRect(40, 40, 5, 5);
    const TGfxPolygon apart = ClosedRect(200, 0, 10, 10);
    const TGfxPolygon single = {{50, 50}};
    struct Case {
        const char* Name;
        const TGfxPolygon* A;
        const TGfxPolygon* B;
        bool Want;
    } cases[] = {
        {"bar across", &big, &bar, true},
        {"cross of bars", &bar, &tall6, true},
        {"open bar is not sampled", &openBar, &tall6, false},
        // With as many points on both sides the second is sampled.
        {"equal sizes sample the second", &openBar, &tall5, true},
        {"steep sliver through the square", &sliver, &big6, true},
        {"small inside large", &inner, &big, true},
        {"large around small", &big, &inner, true},
        {"apart", &big, &apart, false},
        {"single point inside", &single, &big, true},
        {"single point outside", &single, &apart, false},
        {"empty", &big, nullptr, false},
    };
    const TGfxPolygon empty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A null B in the table stands for the empty polygon, which must report no overlap.
        EXPECT_EQ(OverlapPolygon(*c.A, c.B ? *c.B : empty), c.Want);
    }
}

} // namespace
