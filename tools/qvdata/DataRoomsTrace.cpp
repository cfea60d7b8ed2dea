// Hit polygons traced from the outline of an object's picture.
#include "DataRooms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvdata {

namespace {

constexpr int SolidAlpha = 96;

struct TMask {
    int W = 0, H = 0;
    std::vector<uint8_t> Bits;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H && Bits[static_cast<size_t>(y * W + x)]; }
    uint8_t& Ref(int x, int y) { return Bits[static_cast<size_t>(y * W + x)]; }
};

TMask SolidMask(const TPixels& p)
{
    TMask m{p.Width(), p.Height(), std::vector<uint8_t>(static_cast<size_t>(p.Width() * p.Height()))};
    cairo_surface_flush(p.Surface());
    const unsigned char* data = cairo_image_surface_get_data(p.Surface());
    const int stride = cairo_image_surface_get_stride(p.Surface());
    for (int y = 0; y < m.H; ++y)
        for (int x = 0; x < m.W; ++x) {
            uint32_t px;
            std::memcpy(&px, data + y * stride + 4 * x, 4);
            m.Ref(x, y) = (px >> 24) >= SolidAlpha;
        }
    return m;
}

// Grows (or with Grow false shrinks) the shape by a square of radius R, a
// row pass then a column pass. Outside the picture counts as empty when
// growing and as solid when shrinking, so a shape at the edge keeps it.
TMask Morph(const TMask& in, int r, bool grow)
{
    auto pass = [&](const TMask& src, bool rows) {
        TMask out = src;
        for (int y = 0; y < src.H; ++y)
            for (int x = 0; x < src.W; ++x) {
                bool v = !grow;
                for (int d = -r; d <= r && v != grow; ++d) {
                    const int sx = rows ? x + d : x, sy = rows ? y : y + d;
                    const bool inside = sx >= 0 && sy >= 0 && sx < src.W && sy < src.H;
                    const bool bit = inside ? src.At(sx, sy) : !grow;
                    if (bit == grow) v = grow;
                }
                out.Ref(x, y) = v;
            }
        return out;
    };
    return pass(pass(in, true), false);
}

// Labels 4-connected parts; returns the label of the largest and the share
// of the solid pixels it holds.
std::pair<int, double> LargestPart(const TMask& m, std::vector<int>& labels)
{
    labels.assign(m.Bits.size(), 0);
    int next = 0, best = 0;
    size_t bestSize = 0, total = 0;
    std::vector<int> stack;
    for (int y = 0; y < m.H; ++y)
        for (int x = 0; x < m.W; ++x) {
            const size_t i = static_cast<size_t>(y * m.W + x);
            if (!m.Bits[i] || labels[i]) continue;
            ++next;
            size_t size = 0;
            stack.push_back(static_cast<int>(i));
            labels[i] = next;
            while (!stack.empty()) {
                const int k = stack.back();
                stack.pop_back();
                ++size;
                const int kx = k % m.W, ky = k / m.W;
                const int around[4][2] = {{kx + 1, ky}, {kx - 1, ky}, {kx, ky + 1}, {kx, ky - 1}};
                for (const auto& a : around)
                    if (m.At(a[0], a[1]) && !labels[static_cast<size_t>(a[1] * m.W + a[0])]) {
                        labels[static_cast<size_t>(a[1] * m.W + a[0])] = next;
                        stack.push_back(a[1] * m.W + a[0]);
                    }
            }
            total += size;
            if (size > bestSize) {
                bestSize = size;
                best = next;
            }
        }
    return {best, total ? static_cast<double>(bestSize) / total : 0.0};
}

struct TPt {
    double X, Y;
};

// The boundary of the pixels labelled Part, walked along the pixel edges with
// the shape on the right, from the top-left pixel; one corner per turn.
std::vector<TPt> WalkBoundary(const TMask& m, const std::vector<int>& labels, int part)
{
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < m.W && y < m.H && labels[static_cast<size_t>(y * m.W + x)] == part;
    };
    int sx = -1, sy = -1;
    for (int y = 0; y < m.H && sx < 0; ++y)
        for (int x = 0; x < m.W; ++x)
            if (in(x, y)) {
                sx = x;
                sy = y;
                break;
            }
    std::vector<TPt> corners;
    if (sx < 0) return corners;
    // Directions right, down, left, up; the pixels right and left of the edge
    // that leaves corner (x, y) in each direction.
    static const int step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const int rightPx[4][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
    static const int leftPx[4][2] = {{0, -1}, {0, 0}, {-1, 0}, {-1, -1}};
    auto boundary = [&](int x, int y, int d) {
        return in(x + rightPx[d][0], y + rightPx[d][1]) && !in(x + leftPx[d][0], y + leftPx[d][1]);
    };
    int x = sx, y = sy, d = 0;
    const size_t limit = static_cast<size_t>(4 * (m.W + 1) * (m.H + 1));
    for (size_t n = 0; n < limit; ++n) {
        // Prefer turning right, then straight on, then left.
        const int tries[3] = {(d + 1) % 4, d, (d + 3) % 4};
        int nd = -1;
        for (int t : tries)
            if (boundary(x, y, t)) {
                nd = t;
                break;
            }
        if (nd < 0) break; // cannot happen on a closed boundary
        if (nd != d || corners.empty()) corners.push_back({static_cast<double>(x), static_cast<double>(y)});
        d = nd;
        x += step[d][0];
        y += step[d][1];
        if (x == sx && y == sy) break;
    }
    return corners;
}

double SegmentDistance(const TPt& p, const TPt& a, const TPt& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

void Simplify(const std::vector<TPt>& pts, size_t a, size_t b, double eps, std::vector<bool>& keep)
{
    if (b <= a + 1) return;
    double worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
        const double d = SegmentDistance(pts[i], pts[a], pts[b]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > eps) {
        keep[at] = true;
        Simplify(pts, a, at, eps, keep);
        Simplify(pts, at, b, eps, keep);
    }
}

// A closed ring simplified: it is cut at its first point and the point
// farthest from it, and each half simplified on its own.
std::vector<TPt> SimplifyRing(const std::vector<TPt>& ring, double eps)
{
    if (ring.size() <= 3) return ring;
    size_t far = 0;
    double farD = -1;
    for (size_t i = 1; i < ring.size(); ++i) {
        const double d = std::hypot(ring[i].X - ring[0].X, ring[i].Y - ring[0].Y);
        if (d > farD) {
            farD = d;
            far = i;
        }
    }
    std::vector<TPt> closed = ring;
    closed.push_back(ring[0]);
    std::vector<bool> keep(closed.size(), false);
    keep[0] = keep[far] = keep.back() = true;
    Simplify(closed, 0, far, eps, keep);
    Simplify(closed, far, closed.size() - 1, eps, keep);
    std::vector<TPt> out;
    for (size_t i = 0; i + 1 < closed.size(); ++i)
        if (keep[i]) out.push_back(closed[i]);
    return out;
}

double Cross(const TPt& o, const TPt& a, const TPt& b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

bool SegmentsCross(const TPt& a, const TPt& b, const TPt& c, const TPt& d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool IsSimple(const std::vector<TPt>& p)
{
    const size_t n = p.size();
    if (n < 3) return false;
    double area = 0;
    for (size_t i = 0; i < n; ++i) area += Cross({0, 0}, p[i], p[(i + 1) % n]);
    if (std::abs(area) < 1) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

std::vector<TPt> ConvexHull(std::vector<TPt> p)
{
    std::sort(p.begin(), p.end(), [](const TPt& a, const TPt& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    std::vector<TPt> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

std::vector<TPt> FitRing(const std::vector<TPt>& ring, int maxPoints)
{
    for (double eps = 0.7; eps < 400; eps *= 1.25) {
        std::vector<TPt> s = SimplifyRing(ring, eps);
        if (s.size() <= static_cast<size_t>(maxPoints) && IsSimple(s)) return s;
    }
    return {};
}

} // namespace

bool SolidAt(const TPixels& picture, int x, int y, int threshold) { return picture.AlphaAt(x, y) >= threshold; }

std::vector<TPoint2> TraceOutline(const TPixels& picture, int maxPoints)
{
    const TMask solid = SolidMask(picture);
    // Close small gaps until one part holds nearly all of the picture, so
    // an object in pieces (sparkles, a pair of cherries) is hit as a whole.
    TMask shape = solid;
    std::vector<int> labels;
    auto [part, share] = LargestPart(shape, labels);
    for (int r = 1; r <= 8 && part && share < 0.9; r += (r < 3 ? 1 : 2)) {
        const TMask grown = Morph(solid, r, true);
        shape = Morph(grown, r, false);
        // Shrinking never takes a pixel the picture had.
        for (size_t i = 0; i < shape.Bits.size(); ++i) shape.Bits[i] = shape.Bits[i] || solid.Bits[i];
        std::tie(part, share) = LargestPart(shape, labels);
    }
    if (!part) return {};
    const std::vector<TPt> ring = WalkBoundary(shape, labels, part);
    std::vector<TPt> fitted = FitRing(ring, maxPoints);
    if (fitted.empty()) fitted = FitRing(ConvexHull(ring), maxPoints);
    std::vector<TPoint2> out;
    for (const TPt& p : fitted)
        out.push_back({static_cast<int32_t>(std::clamp(p.X, 0.0, static_cast<double>(picture.Width()))),
                       static_cast<int32_t>(std::clamp(p.Y, 0.0, static_cast<double>(picture.Height())))});
    return out;
}

} // namespace qvdata
