/*
 * Builds the four-corner quads that images are drawn into and answers whether quads or polygons
 * overlap. The quad builders return top-left, top-right, bottom-right, bottom-left, and the quad
 * overlap test relies on that walk round the outline. Polygons are stored closed, with the last
 * point repeating the first, so their tests count one corner fewer than the points held. The
 * polygon overlap test walks the edges of one polygon pixel by pixel and puts each sample to the
 * point test, skipping stretches outside the other polygon's bounds.
 */
#include "engine/GfxSpriteGeometry.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

TPointF Pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

TPointQuad Rect(double x, double y, double w, double h)
{
    return {Pt(x, y), Pt(x + w, y), Pt(x + w, y + h), Pt(x, y + h)};
}

// Integer bounds of the corners the even-odd test reads (the stored closing
// point is never read). Samples farther out than one pixel cannot be inside,
// so sampling may skip them; this keeps long edges far away cheap.
struct Bounds {
    int64_t MinX, MinY, MaxX, MaxY;
};

Bounds CornerBounds(const TGfxPolygon& poly)
{
    // Needs a non-empty polygon: with no points the subtraction would wrap round and poly[0] would
    // not exist. OverlapPolygon checks this before calling.
    const size_t n = poly.size() - 1;
    double minX = poly[0].X, maxX = poly[0].X, minY = poly[0].Y, maxY = poly[0].Y;
    for (size_t i = 1; i < n; ++i) {
        minX = std::min<double>(minX, poly[i].X);
        maxX = std::max<double>(maxX, poly[i].X);
        minY = std::min<double>(minY, poly[i].Y);
        maxY = std::max<double>(maxY, poly[i].Y);
    }
    // Rounds outward and then adds one pixel, so corners from 2.5 to 7.2 give the range 1 to 9.
    return {qv::SafeToInt64(std::floor(minX)) - 1, qv::SafeToInt64(std::floor(minY)) - 1,
            qv::SafeToInt64(std::ceil(maxX)) + 1, qv::SafeToInt64(std::ceil(maxY)) + 1};
}

// Tests the samples of the edge P..Q against L; true at the first one inside.
bool SampleEdge(TPointF p, TPointF q, const TGfxPolygon& l, const Bounds& b)
{
    const double px = p.X, py = p.Y, qx = q.X, qy = q.Y;
    // Samples sit on whole pixels between the rounded ends, so an edge from 0.4 to 3.6 is sampled
    // at 0 to 4, slightly past both ends.
    const int64_t x0 = qv::Round(std::min(px, qx));
    const int64_t x1 = qv::Round(std::max(px, qx));
    const int64_t y0 = qv::Round(std::min(py, qy));
    const int64_t y1 = qv::Round(std::max(py, qy));
    // Catches edges within one pixel column, zero-length ones included. The branches below can
    // therefore divide by the longer extent without it being zero.
    if (x0 == x1) {
        for (int64_t y = std::max(y0, b.MinY), ye = std::min(y1, b.MaxY); y <= ye; ++y)
            if (PointInPolygon(Pt(static_cast<double>(x0), static_cast<double>(y)), l)) return true;
    } else if (std::fabs(px - qx) >= std::fabs(py - qy)) {
        // Steps along the longer axis so that neighbouring samples differ by at most one pixel on
        // the other axis too. From (0, 0) to (4, 2) the slope is 0.5 and x = 3 tests (3, 1.5).
        const double slope = (qy - py) / (qx - px);
        for (int64_t x = std::max(x0, b.MinX), xe = std::min(x1, b.MaxX); x <= xe; ++x) {
            const double fx = static_cast<double>(x);
            if (PointInPolygon(Pt(fx, py + slope * (fx - px)), l)) return true;
        }
    } else {
        const double slope = (qx - px) / (qy - py);
        for (int64_t y = std::max(y0, b.MinY), ye = std::min(y1, b.MaxY); y <= ye; ++y) {
            const double fy = static_cast<double>(y);
            if (PointInPolygon(Pt(px + slope * (fy - py), fy), l)) return true;
        }
    }
    return false;
}

} // namespace

TPointQuad QuadScaled(double X, double Y, double W, double H, double ScaleX, double ScaleY)
{
    // Only the size is rounded; a fractional X or Y stays. A width of 5 at scale 0.5 is 2.5 and
    // becomes 2.
    return Rect(X, Y, static_cast<double>(qv::Round(W * ScaleX)), static_cast<double>(qv::Round(H * ScaleY)));
}

TPointQuad QuadScaledCentred(double X, double Y, double W, double H, double ScaleX, double ScaleY)
{
    if (ScaleX == 1.0 && ScaleY == 1.0) return Rect(X, Y, W, H);
    const double sw = W * ScaleX;
    const double sh = H * ScaleY;
    // Offset and size are rounded separately. With X = 100, W = 10 and ScaleX = 2 the offset is -5
    // and the width 20, so the quad runs from 95 to 115.
    return Rect(X + static_cast<double>(qv::Round((W - sw) * 0.5)), Y + static_cast<double>(qv::Round((H - sh) * 0.5)),
                static_cast<double>(qv::Round(sw)), static_cast<double>(qv::Round(sh)));
}

TPointQuad QuadRotatedScaled(TPointF Position, TPointF Size, TPointF Middle, double Angle, double ScaleX,
                             double ScaleY)
{
    // Corners are taken relative to Middle, which puts the pivot at the origin, where neither
    // scaling nor turning moves it.
    const double left = -static_cast<double>(Middle.X);
    const double top = -static_cast<double>(Middle.Y);
    const double right = left + Size.X;
    const double bottom = top + Size.Y;
    const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const double c = std::cos(Angle);
    const double s = std::sin(Angle);
    TPointQuad q;
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0] * ScaleX;
        const double y = corners[i][1] * ScaleY;
        // Scaling comes before the turn, so it acts along the image's own axes, and Position is
        // added last. A quarter turn takes (1, 0) to (0, 1), which is downwards on screen.
        q[i] = Pt(x * c - y * s + Position.X, y * c + x * s + Position.Y);
    }
    return q;
}

bool OverlapQuad(const TPointQuad& A, const TPointQuad& B)
{
    for (const TPointF& p : B) {
        bool inside = true;
        for (int i = 0; i < 4 && inside; ++i) {
            const TPointF& a0 = A[i];
            const TPointF& a1 = A[(i + 1) % 4];
            const TPointF& a2 = A[(i + 2) % 4];
            // In a rectangle the next edge, a1 to a2, is perpendicular to the edge a0 to a1 and
            // points inwards, so a dot product of zero or more puts p on the inner side. For a
            // square from (0, 0) to (10, 10) the first round checks p.Y >= 0. A must therefore be
            // a rectangle, turned or not.
            const double dot = (static_cast<double>(a2.X) - a1.X) * (static_cast<double>(p.X) - a0.X) +
                               (static_cast<double>(a2.Y) - a1.Y) * (static_cast<double>(p.Y) - a0.Y);
            inside = static_cast<float>(dot) >= 0.0f;
        }
        if (inside) return true;
    }
    return false;
}

bool PointInPolygon(TPointF P, const TGfxPolygon& Poly)
{
    if (Poly.size() < 2) return false;
    const size_t n = Poly.size() - 1;
    const double px = P.X, py = P.Y;
    TPointF p1 = Poly[0];
    int count = 0;
    for (size_t i = 1; i <= n; ++i) {
        // The modulo leads the last edge back to point 0 without reading the stored closing point.
        const TPointF p2 = Poly[i % n];
        const double x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
        // Counts edges crossed towards larger x. Leaving out the lower y bound keeps a corner
        // shared by two edges from counting twice, and y1 != y2 guards the division. In a square
        // from 0 to 10, the point (10, 5) meets only the right edge and is inside; (0, 5) meets
        // both sides and is outside.
        if (py > std::min(y1, y2) && py <= std::max(y1, y2) && px <= std::max(x1, x2) && y1 != y2) {
            const double x = (py - y1) * (x2 - x1) / (y2 - y1) + x1;
            if (x1 == x2 || px <= x) ++count;
        }
        p1 = p2;
    }
    return (count % 2) == 1;
}

bool OverlapPolygon(const TGfxPolygon& A, const TGfxPolygon& B)
{
    // Smaller means fewer points, not less area; on a tie B is the one whose edges are walked.
    const TGfxPolygon& s = A.size() < B.size() ? A : B;
    const TGfxPolygon& l = A.size() < B.size() ? B : A;
    if (s.empty() || l.empty()) return false;
    if (l.size() >= 2 && s.size() >= 2 && s.front() == s.back()) {
        const Bounds b = CornerBounds(l);
        for (size_t e = 0; e + 1 < s.size(); ++e)
            if (SampleEdge(s[e], s[e + 1], l, b)) return true;
    }
    // Catches s enclosing l, where no edge of s enters l. It is also the whole test when s is not
    // closed.
    return PointInPolygon(s[0], l) || PointInPolygon(l[0], s);
}
