// The calendar: a map of the school grounds with the golden path of the four
// years winding round the castle from the old oak in the Dark Forest and back,
// the dots and the hat the game draws on it, and the two paths that put them
// on the painted trail.
#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataStoryArt.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

namespace {

// Canvas size in pixels. PaintBackground makes its bitmap exactly this big, and Table and Paper
// cover the whole of it before the map is clipped to its own outline.
constexpr double W = 800, H = 600;
// The map lies on the table; the strip below it stays dark for the game's
// white "Click to Continue" in the bottom right corner.
constexpr double MapL = 14, MapR = 786, MapT = 10, MapB = 556;

struct TPoint {
    double X = 0, Y = 0;
};

// The trail as a dense polyline through the source's points (Catmull-Rom),
// with the distance along it at every vertex.
struct TTrail {
    // Pts and Along run in parallel: Along[i] is the distance in pixels from the start to Pts[i].
    // It starts at 0 and doesn't decrease, which the binary search in At depends on.
    std::vector<TPoint> Pts;
    std::vector<double> Along;
    // The last running distance is the whole length, so the trail needs at least one vertex before
    // this is called.
    double Length() const { return Along.back(); }
    // Turns a distance in pixels into a point by finding the segment that holds it and
    // interpolating along it. Distances outside the trail are pulled to its nearest end, so
    // callers may overshoot a little through rounding.
    TPoint At(double s) const
    {
        s = std::clamp(s, 0.0, Length());
        // upper_bound gives the first vertex beyond s, so the segment runs from i - 1 to i. With
        // Along = {0, 4, 10} and s = 7, i is 2 and t is (7 - 4) / 6 = 0.5, halfway along the
        // second segment. At s = Length() there is no vertex beyond it and the last point is
        // returned.
        const size_t i = static_cast<size_t>(std::upper_bound(Along.begin(), Along.end(), s) - Along.begin());
        if (i == 0) return Pts.front();
        if (i >= Pts.size()) return Pts.back();
        const double t = (s - Along[i - 1]) / std::max(1e-9, Along[i] - Along[i - 1]);
        return {Pts[i - 1].X + (Pts[i].X - Pts[i - 1].X) * t, Pts[i - 1].Y + (Pts[i].Y - Pts[i - 1].Y) * t};
    }
};

// Samples 40 points on each span between neighbouring control points, then sums the chords into
// Along. Four control points give 3 * 40 + 1 = 121 vertices. The list must not be empty, because
// its last point is read unconditionally; PaintCalendar insists on four or more.
TTrail MakeTrail(const std::vector<TPoint>& ctrl)
{
    TTrail t;
    const size_t n = ctrl.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The curve for p1 to p2 also needs a neighbour on each side. The first and last spans
        // have none there, so the end point is used twice.
        const TPoint p0 = ctrl[i == 0 ? 0 : i - 1], p1 = ctrl[i], p2 = ctrl[i + 1], p3 = ctrl[std::min(n - 1, i + 2)];
        for (int k = 0; k < 40; ++k) {
            const double u = k / 40.0, u2 = u * u, u3 = u2 * u;
            // At u = 0 this yields b and at u = 1 it yields c, so the curve passes through the
            // control points themselves and neighbouring spans meet.
            auto f = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
            };
            t.Pts.push_back({f(p0.X, p1.X, p2.X, p3.X), f(p0.Y, p1.Y, p2.Y, p3.Y)});
        }
    }
    // The samples stop at u = 39/40, since u = 1 is the next span's first point. The last span has
    // no successor, so its end is added here; without it the trail would stop short.
    t.Pts.push_back(ctrl.back());
    t.Along.assign(t.Pts.size(), 0);
    for (size_t i = 1; i < t.Pts.size(); ++i)
        t.Along[i] = t.Along[i - 1] + std::hypot(t.Pts[i].X - t.Pts[i - 1].X, t.Pts[i].Y - t.Pts[i - 1].Y);
    return t;
}

// Where the dots and the hat's points lie along the trail, in steps of one
// dot: each year holds 11 dots (its six levels on the even ones); the hat
// walks four points through the summers after years one and three, and one
// step from year two to year three.
constexpr double YearStart[4] = {0, 20, 32, 52};
// PaintCalendar divides the trail's length by this to get the pixels in one step. Year four starts
// at 52 and its last dot is at 62, which leaves 62 to 64 for the way home. A trail 1280 pixels
// long has steps of 20 pixels.
constexpr double TrailSteps = 64; // the last two close the loop at the oak

// Integer division picks the year and the remainder picks the dot in it: i = 25 is year index 2,
// dot 3, so step 32 + 3 = 35. The order matters, because KeysAt turns the index into the key's
// time.
std::vector<double> GoldSteps()
{
    std::vector<double> s;
    for (int i = 0; i < 44; ++i) s.push_back(YearStart[i / 11] + i % 11);
    return s;
}

// Gives 32 points, from step 0 to step 62. Neighbours are two steps apart throughout, across the
// summers and from year two (30) to year three (32) as well, so the hat covers equal stretches of
// trail between keys.
std::vector<double> HatSteps()
{
    std::vector<double> s;
    for (int year = 0; year < 4; ++year) {
        // Levels fall on the even dots, so these steps also occur in GoldSteps: level 3 of year
        // two is 20 + 6 = 26, and the hat stands on a dot there.
        for (int level = 0; level < 6; ++level) s.push_back(YearStart[year] + 2 * level);
        if (year == 0 || year == 2)
            for (int k = 1; k <= 4; ++k) s.push_back(YearStart[year] + 10 + 2 * k);
    }
    return s;
}

// ---- the map ----

void Table(cairo_t* c)
{
    // The gradient covers the full canvas height, and the grain lines are then laid over it as
    // faint sine waves. At 0.012 radians a pixel, one wave is about 524 pixels long, so a line
    // bends about one and a half times across the table.
    VerticalGradient(c, 0, H, Rgb(0x3b2616), Rgb(0x1e130a));
    cairo_paint(c);
    qv::TRandom rnd(7000);
    for (int k = 0; k < 60; ++k) {
        const double y = rnd.RandomFloat() * H, a = 1 + rnd.RandomFloat() * 3, ph = rnd.RandomFloat() * 6;
        cairo_move_to(c, 0, y);
        for (double x = 0; x <= W; x += 20) cairo_line_to(c, x, y + a * std::sin(x * 0.012 + ph));
        // C++ doesn't fix the order in which function arguments are evaluated. Taking this random
        // number in a statement of its own settles which draw goes to the colour and which to the
        // width.
        const TColour grain{0.9, 0.6, 0.35, 0.03 + rnd.RandomFloat() * 0.05}; // drawn before the width
        Stroke(c, grain, 1 + rnd.RandomFloat());
    }
}

// A map edge that is not quite straight, worn at the corners.
void MapOutline(cairo_t* c, double grow)
{
    // Seeded afresh on each call, so that Paper's shadow, clip and ink line, which use the same
    // grow, get the same wobble and lie on one another.
    qv::TRandom rnd(556);
    // A positive grow pushes the edges outwards and a negative one pulls them in, as for the inner
    // ink line at -9. The function only lays the path, clockwise from the top left; painting or
    // clipping is up to the caller, who should start with an empty path.
    const double l = MapL - grow, r = MapR + grow, t = MapT - grow, b = MapB + grow;
    cairo_move_to(c, l + 8, t);
    for (double x = l + 8; x < r - 8; x += 16) cairo_line_to(c, x, t + (rnd.RandomFloat() - 0.5) * 2.4);
    cairo_line_to(c, r - 6, t + 2);
    for (double y = t + 8; y < b - 8; y += 16) cairo_line_to(c, r + (rnd.RandomFloat() - 0.5) * 2.4, y);
    cairo_line_to(c, r - 3, b - 4);
    for (double x = r - 8; x > l + 8; x -= 16) cairo_line_to(c, x, b + (rnd.RandomFloat() - 0.5) * 2.4);
    cairo_line_to(c, l + 4, b - 2);
    for (double y = b - 8; y > t + 8; y -= 16) cairo_line_to(c, l + (rnd.RandomFloat() - 0.5) * 2.4, y);
    cairo_close_path(c);
}

// Draws the shadow, the clipped parchment and then the edge lines, in that order, so the sheet
// covers its own shadow except for the strip that sticks out at the lower right.
void Paper(cairo_t* c, const TPalette& pal)
{
    cairo_save(c);
    // The shift must be in force while the outline is built, because cairo converts path points to
    // device space as they are added.
    cairo_translate(c, 5, 7);
    MapOutline(c, 0);
    SetColour(c, TColour{0, 0, 0, 0.5});
    cairo_fill(c);
    cairo_restore(c);
    MapOutline(c, 0);
    cairo_save(c);
    // Clipping uses up the path, and restoring the state brings back the old clip but not the
    // path. That is why the outline is built again before it is inked.
    cairo_clip(c);
    Parchment(c, 0, 0, W, H, pal, 2024);
    // Age: darker towards the edges, a few stains.
    RadialGradient(c, W / 2, H / 2, 180, W / 2, H / 2, 520,
                   {{0, TColour{0, 0, 0, 0}}, {1, TColour{0.35, 0.2, 0.05, 0.35}}});
    cairo_paint(c);
    qv::TRandom rnd(99);
    for (int i = 0; i < 7; ++i)
        SoftGlow(c, MapL + rnd.RandomFloat() * (MapR - MapL), MapT + rnd.RandomFloat() * (MapB - MapT),
                 30 + rnd.RandomFloat() * 50, TColour{0.5, 0.32, 0.1, 0.08});
    cairo_restore(c);
    MapOutline(c, 0);
    Ink(c, pal, 1.3, 0.6);
    // Ink leaves its path in place, as OldOak relies on too. Without this the outer edge would be
    // stroked a second time together with the inner line.
    cairo_new_path(c);
    MapOutline(c, -9);
    Stroke(c, pal["ink"].WithAlpha(0.35), 1);
}

// Works on whatever path the caller has laid. The rim is a little more transparent than its alpha
// suggests: a wash at 0.75 gets a rim at 0.675.
void Watercolour(cairo_t* c, const TColour& colour, double alpha)
{
    // A wash: fill, then a darker rim where the paint dried.
    SetColour(c, colour.WithAlpha(alpha));
    // The path has to survive the fill, because the rim is stroked along the same shape.
    cairo_fill_preserve(c);
    Stroke(c, colour.Scaled(0.7).WithAlpha(alpha * 0.9), 2);
}

// Lays a closed, lumpy ellipse and leaves the painting to the caller. The seed decides the lumps,
// so a given seed keeps its shape when other random draws on the map change.
void Blob(cairo_t* c, double cx, double cy, double rx, double ry, uint32_t seed)
{
    qv::TRandom rnd(seed);
    const int n = 14;
    std::vector<TPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * Pi * i / n, k = 0.85 + rnd.RandomFloat() * 0.3;
        p.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
    }
    // The outline starts midway between the last and first vertices. Each curve then uses one
    // vertex as both control points and ends midway to the next, so pieces meet along a shared
    // polygon edge and no corner shows.
    cairo_move_to(c, (p[0].X + p[n - 1].X) / 2, (p[0].Y + p[n - 1].Y) / 2);
    for (int i = 0; i < n; ++i) {
        const TPoint& a = p[static_cast<size_t>(i)];
        // The index wraps, so for i = 13 the next vertex is p[0] and the last curve ends exactly
        // where the outline began.
        const TPoint& b = p[static_cast<size_t>((i + 1) % n)];
        cairo_curve_to(c, a.X, a.Y, a.X, a.Y, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
    }
    cairo_close_path(c);
}

// The point (x, y) is the foot of the tree and r its scale, so trees can be sorted by y for
// overlap. With r = 10 a pine's tip is 21 pixels above the foot, and so is the top of a round
// crown.
void Tree(cairo_t* c, double x, double y, double r, const TColour& leaf, const TPalette& pal, bool pine)
{
    Ellipse(c, x + r * 0.3, y + r * 0.2, r * 0.9, r * 0.35);
    SetColour(c, TColour{0.25, 0.15, 0.05, 0.18});
    cairo_fill(c);
    if (pine) {
        cairo_move_to(c, x, y - r * 2.1);
        cairo_line_to(c, x + r * 0.8, y);
        cairo_line_to(c, x - r * 0.8, y);
        cairo_close_path(c);
    } else {
        cairo_move_to(c, x, y);
        cairo_line_to(c, x, y - r * 0.6);
        Stroke(c, Rgb(0x5a3a1e), std::max(1.2, r * 0.22));
        // The crown reaches down to 0.1 r above the foot and is filled after the trunk, so just a
        // short stub of trunk shows below it.
        cairo_arc(c, x, y - r * 1.1, r, 0, 2 * Pi);
    }
    // Both tree shapes share this shading. The gradient's bright centre sits up and to the left,
    // which matches the ground shadow falling to the right.
    const TColour hi = leaf.Mix(TColour{1, 1, 0.8, 1}, 0.3), lo = leaf.Scaled(0.6);
    RadialGradient(c, x - r * 0.4, y - r * 1.5, r * 0.2, x, y - r, r * 1.6, {{0, hi}, {1, lo}});
    FillAndInk(c, pal, 1, 0.65);
}

// Scatters first and paints afterwards. count is an upper limit, since trees too near a keepClear
// point are dropped and not replaced. Each tree kept takes three more random numbers from the
// shared generator, so moving the trail also changes the woods painted after this one.
void Forest(cairo_t* c, qv::TRandom& rnd, double x0, double y0, double x1, double y1, int count, const TPalette& pal,
            const TColour& leaf, double pineShare, const std::vector<TPoint>& keepClear)
{
    std::vector<TPoint> trees;
    for (int i = 0; i < count; ++i) {
        // Braces evaluate their values left to right, so x gets the first draw and y the second.
        const TPoint p{x0 + rnd.RandomFloat() * (x1 - x0), y0 + rnd.RandomFloat() * (y1 - y0)};
        bool clear = true;
        for (const TPoint& k : keepClear)
            if (std::hypot(p.X - k.X, p.Y - k.Y) < 26) clear = false;
        if (clear) trees.push_back(p);
    }
    // Trees lower on the map are nearer the viewer and must be painted later, so that they overlap
    // the ones behind them.
    std::sort(trees.begin(), trees.end(), [](const TPoint& a, const TPoint& b) { return a.Y < b.Y; });
    for (const TPoint& p : trees)
        Tree(c, p.X, p.Y, 9 + rnd.RandomFloat() * 6, leaf.Scaled(0.85 + rnd.RandomFloat() * 0.3), pal,
             rnd.RandomFloat() < pineShare);
}

// The point (x, y) is at the roots; the crown rises to 94 pixels above it (lobe at -70 with radius
// 24). The glow goes first so that it stays behind the trunk and leaves.
void OldOak(cairo_t* c, double x, double y, const TPalette& pal)
{
    SoftGlow(c, x, y - 30, 70, pal["gold_light"].WithAlpha(0.45));
    // A wide trunk with roots, a great crown of lobes.
    cairo_move_to(c, x - 22, y + 4);
    cairo_curve_to(c, x - 12, y - 4, x - 8, y - 20, x - 9, y - 34);
    cairo_line_to(c, x + 9, y - 34);
    cairo_curve_to(c, x + 8, y - 20, x + 12, y - 4, x + 22, y + 4);
    cairo_close_path(c);
    VerticalGradient(c, y - 34, y + 4, Rgb(0x7a5230), Rgb(0x4a2e16));
    FillAndInk(c, pal, 1.2, 0.7);
    // Each lobe is an x offset, a y offset and a radius, relative to the foot of the trunk.
    const double lobes[][3] = {{-26, -52, 20}, {26, -52, 20}, {0, -70, 24}, {-14, -44, 18}, {14, -44, 18}, {0, -50, 20}};
    for (const auto& l : lobes) {
        // cairo_arc draws a line from the current point to the start of the arc. A new sub-path
        // for each lobe keeps such lines from joining the circles.
        cairo_new_sub_path(c);
        cairo_arc(c, x + l[0], y + l[1], l[2], 0, 2 * Pi);
    }
    // Inked before the fill on purpose of shape: the fill then hides the arcs that run inside
    // other lobes and the inner half of the rest, leaving one outline round the whole crown, about
    // 1.3 pixels wide.
    Ink(c, pal, 2.6, 0.7);
    RadialGradient(c, x - 14, y - 76, 6, x, y - 56, 50,
                   {{0, TColour{0.7, 0.78, 0.35, 1}}, {1, TColour{0.22, 0.42, 0.18, 1}}});
    cairo_fill(c);
    // Fairy lights in its branches.
    const double lights[][2] = {{-28, -58}, {20, -70}, {6, -44}, {-8, -78}, {30, -46}, {-18, -40}};
    for (const auto& l : lights) {
        SoftGlow(c, x + l[0], y + l[1], 7, pal["star"].WithAlpha(0.8));
        SetColour(c, pal["star"]);
        Sparkle(c, x + l[0], y + l[1], 3);
        cairo_fill(c);
    }
}

// cx is the middle of the castle and base the y of the ground; heights are measured upwards from
// base. Nothing is hidden by geometry, only by painting order, so parts must be drawn from back to
// front.
void Castle(cairo_t* c, double cx, double base, const TPalette& pal)
{
    const TColour stone = Rgb(0xb8b0a0), roof = Rgb(0x3a4a86), shade = Rgb(0x857c6e);
    auto block = [&](double x, double w, double h) {
        cairo_rectangle(c, x - w / 2, base - h, w, h);
        LinearGradient(c, x - w / 2, 0, x + w / 2, 0, {{0, stone}, {1, shade}});
        FillAndInk(c, pal, 1.2, 0.75);
    };
    // Takes the same x, w and h as the block it covers, plus the roof's own height r, and adds a
    // pennant. The central tower, 122 high with a roof of 46, has its tip 168 above the ground.
    auto cone = [&](double x, double w, double h, double r) {
        cairo_move_to(c, x - w / 2 - 3, base - h);
        cairo_line_to(c, x, base - h - r);
        cairo_line_to(c, x + w / 2 + 3, base - h);
        cairo_close_path(c);
        VerticalGradient(c, base - h - r, base - h, roof.Mix(TColour{1, 1, 1, 1}, 0.25), roof.Scaled(0.7));
        FillAndInk(c, pal, 1.2, 0.75);
        cairo_move_to(c, x, base - h - r);
        cairo_line_to(c, x, base - h - r - 8);
        cairo_line_to(c, x + 9, base - h - r - 5);
        cairo_line_to(c, x, base - h - r - 3);
        SetColour(c, Rgb(0xa8202a));
        FillAndInk(c, pal, 0.8, 0.6);
    };
    // Rows start 10 pixels below height to and go down 16 at a time while they stay more than 8
    // above height from. For from = 86 and to = 122 the rows lie 112 and 96 above the ground.
    // Towers wider than 26 get two columns, narrower ones a single one.
    auto windows = [&](double x, double w, double from, double to) {
        for (double y = base - to + 10; y < base - from - 8; y += 16)
            for (double dx : (w > 26 ? std::vector<double>{-w * 0.22, w * 0.22} : std::vector<double>{0})) {
                RoundedRect(c, x + dx - 2.5, y, 5, 8, 2.5);
                SetColour(c, Rgb(0xf3c35a));
                FillAndInk(c, pal, 0.7, 0.6);
            }
    };
    // Shadow on the ground, back towers, walls, keep and front towers.
    Ellipse(c, cx + 10, base + 2, 120, 14);
    SetColour(c, TColour{0.2, 0.12, 0.05, 0.25});
    cairo_fill(c);
    // Each tuple holds the offset from the middle, the width, the wall height and the roof height.
    // These two come first because the walls in front must cover their feet.
    for (const auto& [x, w, h, r] : {std::tuple{-78.0, 22.0, 70.0, 26.0}, std::tuple{80.0, 22.0, 64.0, 24.0}}) {
        block(cx + x, w, h);
        cone(cx + x, w, h, r);
        windows(cx + x, w, 20, h);
    }
    block(cx - 52, 56, 40);
    block(cx + 52, 56, 36);
    block(cx, 70, 84);
    for (double x : {-30.0, 30.0}) {
        block(cx + x, 12, 98);
        cone(cx + x, 12, 98, 16);
    }
    // This tower stands in front of the keep, which is 84 high, so its windows begin above 86 and
    // the keep's own are added separately.
    block(cx, 26, 122);
    cone(cx, 26, 122, 46);
    windows(cx, 26, 86, 122);
    windows(cx, 70, 24, 84);
    cairo_move_to(c, cx - 10, base);
    cairo_line_to(c, cx - 10, base - 16);
    // With y growing downwards, the half circle from Pi to 2 Pi passes over the top, which gives
    // the gate its arch.
    cairo_arc(c, cx, base - 16, 10, Pi, 2 * Pi);
    cairo_line_to(c, cx + 10, base);
    cairo_close_path(c);
    SetColour(c, Rgb(0x4a2e16));
    FillAndInk(c, pal, 1, 0.7);
    // The front towers come last and overlap the walls and the keep. The one 28 wide gets paired
    // windows, the one 26 wide a single column.
    for (const auto& [x, w, h] : {std::tuple{-48.0, 26.0, 100.0}, std::tuple{50.0, 28.0, 106.0}}) {
        block(cx + x, w, h);
        cone(cx + x, w, h, 36);
        windows(cx + x, w, 30, h);
    }
}

void Lake(cairo_t* c, const TPalette& pal)
{
    Blob(c, 640, 400, 92, 56, 4);
    RadialGradient(c, 620, 386, 10, 640, 400, 110,
                   {{0, TColour{0.55, 0.75, 0.85, 0.85}}, {1, TColour{0.25, 0.45, 0.65, 0.85}}});
    FillAndInk(c, pal, 1.4, 0.6);
    for (int k = 0; k < 9; ++k) {
        // k % 3 is the column and k / 3 the row, with each row shifted 10 pixels to the right. For
        // k = 5 the wave starts at x = 580 + 88 + 10 = 678, y = 392.
        const double x = 580 + (k % 3) * 44 + (k / 3) * 10, y = 372 + (k / 3) * 20;
        cairo_move_to(c, x, y);
        cairo_curve_to(c, x + 5, y - 3, x + 10, y - 3, x + 15, y);
        cairo_move_to(c, x + 15, y);
        cairo_curve_to(c, x + 20, y - 3, x + 25, y - 3, x + 30, y);
    }
    Stroke(c, TColour{1, 1, 1, 0.5}, 1.2);
    // The river feeding it from the hills.
    cairo_move_to(c, 780, 150);
    cairo_curve_to(c, 720, 190, 760, 260, 700, 300);
    cairo_curve_to(c, 680, 320, 676, 340, 668, 350);
    SetColour(c, TColour{0.3, 0.5, 0.7, 0.8});
    // The same path is stroked twice, 9 wide and then 5 wide in a lighter blue, which leaves a
    // bank of 2 pixels showing on either side. Painted after the lake, the river's end lies over
    // the shore.
    cairo_set_line_width(c, 9);
    cairo_stroke_preserve(c);
    Stroke(c, TColour{0.55, 0.75, 0.88, 0.9}, 5);
    // A little boat.
    cairo_move_to(c, 650, 420);
    cairo_line_to(c, 676, 420);
    cairo_line_to(c, 670, 427);
    cairo_line_to(c, 656, 427);
    cairo_close_path(c);
    SetColour(c, Rgb(0x7a4a24));
    cairo_fill(c);
    cairo_move_to(c, 663, 420);
    cairo_line_to(c, 663, 404);
    cairo_line_to(c, 673, 416);
    cairo_close_path(c);
    SetColour(c, TColour{1, 0.98, 0.92, 1});
    FillAndInk(c, pal, 0.8, 0.6);
}

void Garden(cairo_t* c, const TPalette& pal)
{
    // Beds in rows and the greenhouse.
    const TColour beds[] = {Rgb(0x8fb05a), Rgb(0xc9a24a), Rgb(0xb86a7a), Rgb(0x7aa86a)};
    for (int i = 0; i < 4; ++i) {
        // Beds are 24 wide and 30 apart, so 6 pixels of paper stay between them. The plants below
        // are centred at 330, which is 318 plus half a bed.
        RoundedRect(c, 318 + i * 30, 420, 24, 44, 4);
        Watercolour(c, beds[i], 0.75);
        // The plants are arcs, and an arc added to a leftover path would be joined to the bed's
        // outline.
        cairo_new_path(c);
        for (int k = 0; k < 4; ++k) {
            cairo_arc(c, 330 + i * 30, 428 + k * 10, 2.2, 0, 2 * Pi);
            SetColour(c, beds[i].Scaled(0.6));
            cairo_fill(c);
        }
    }
    // The greenhouse: glass panes and a white frame.
    const double gx = 470, gy = 440;
    cairo_move_to(c, gx - 34, gy + 24);
    cairo_line_to(c, gx - 34, gy);
    cairo_curve_to(c, gx - 34, gy - 26, gx + 34, gy - 26, gx + 34, gy);
    cairo_line_to(c, gx + 34, gy + 24);
    cairo_close_path(c);
    SetColour(c, TColour{0.75, 0.9, 0.9, 0.7});
    cairo_fill_preserve(c);
    Stroke(c, TColour{0.98, 0.98, 0.95, 1}, 2);
    // Five bars, each ending higher the nearer it is to the middle: 16 above gy at the centre and
    // 9.4 above it at 22 pixels out, so the tops follow the curved roof.
    for (double x = gx - 22; x <= gx + 22; x += 11) {
        cairo_move_to(c, x, gy + 24);
        cairo_line_to(c, x, gy - 16 + std::abs(x - gx) * 0.3);
    }
    cairo_move_to(c, gx - 34, gy + 6);
    cairo_line_to(c, gx + 34, gy + 6);
    cairo_stroke(c);
    cairo_rectangle(c, gx - 36, gy - 20, 72, 46);
    (void)pal;
    cairo_new_path(c);
}

void Fields(cairo_t* c, qv::TRandom& rnd, const TPalette& pal)
{
    // Rolling hills at the top right, fields in patches.
    for (int i = 0; i < 5; ++i) {
        const double x = 560 + i * 46, y = 70 + (i % 2) * 26;
        // A fixed seed for each patch keeps the hills the same shape whatever is drawn from rnd.
        Blob(c, x, y, 34, 20, 30 + static_cast<uint32_t>(i));
        Watercolour(c, (i % 2 ? Rgb(0xb8c070) : Rgb(0xd0b86a)), 0.55);
        cairo_new_path(c);
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(c, x - 22, y - 8 + k * 5);
            cairo_line_to(c, x + 22, y - 10 + k * 5);
        }
        Stroke(c, pal["ink"].WithAlpha(0.15), 0.8);
    }
    // Sheep, because there are always sheep.
    for (int i = 0; i < 4; ++i) {
        // The sheep take numbers from the generator that the woods use next, so changing their
        // count also moves the trees.
        const double x = 590 + rnd.RandomFloat() * 150, y = 120 + rnd.RandomFloat() * 30;
        Ellipse(c, x, y, 5, 3.5);
        SetColour(c, TColour{1, 1, 0.97, 1});
        FillAndInk(c, pal, 0.7, 0.6);
        cairo_arc(c, x + 5, y - 1, 1.8, 0, 2 * Pi);
        SetColour(c, pal["ink"]);
        cairo_fill(c);
    }
}

void Compass(cairo_t* c, double x, double y, double r, const TPalette& pal)
{
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    Stroke(c, pal["ink"].WithAlpha(0.5), 1);
    for (int k = 0; k < 8; ++k) {
        // The angle starts at -Pi / 2, which is up on the page, so k = 0 is north and gets the red
        // needle. Even points are long and odd ones short: for r = 22 they reach 25.3 and 13.2
        // pixels from the centre.
        const double a = k * Pi / 4 - Pi / 2, len = k % 2 ? r * 0.6 : r * 1.15, w = k % 2 ? r * 0.1 : r * 0.16;
        cairo_move_to(c, x + std::cos(a) * len, y + std::sin(a) * len);
        cairo_line_to(c, x + std::cos(a + Pi / 2) * w, y + std::sin(a + Pi / 2) * w);
        cairo_line_to(c, x - std::cos(a) * len * 0.05, y - std::sin(a) * len * 0.05);
        cairo_line_to(c, x + std::cos(a - Pi / 2) * w, y + std::sin(a - Pi / 2) * w);
        cairo_close_path(c);
        SetColour(c, k == 0 ? Rgb(0xa8202a) : (k % 2 ? pal["gold"] : pal["ink"].WithAlpha(0.8)));
        cairo_fill(c);
    }
    const TFace bold(TextFontFolder() / "DejaVuSerif-Bold.ttf");
    const double nw = TextAdvance(bold, 11, "N");
    // The baseline lies 1.2 r + 3 above the centre, just beyond the needle's 1.15 r, so the letter
    // and the red tip don't touch.
    TextPath(c, bold, 11, "N", x - nw / 2, y - r * 1.2 - 3);
    SetColour(c, pal["ink"]);
    cairo_fill(c);
}

void Label(cairo_t* c, const TFace& face, double px, const std::string& text, double cx, double baseline,
           const TColour& colour)
{
    // The text's advance width is halved to centre it on cx; baseline is the y the letters stand
    // on, not their middle.
    const double w = TextAdvance(face, px, text);
    TextPath(c, face, px, text, cx - w / 2, baseline);
    SetColour(c, TColour{0.98, 0.93, 0.8, 0.8});
    cairo_set_line_width(c, 3);
    // The pale halo goes down first and the letters are filled over it. In the other order its
    // stroke would eat 1.5 pixels into the letters.
    cairo_stroke_preserve(c);
    SetColour(c, colour);
    cairo_fill(c);
}

// A small ribbon with a year's name, beside the first dot of that year.
void YearRibbon(cairo_t* c, const TFace& face, const std::string& text, double cx, double cy, const TPalette& pal)
{
    // Leaves 14 pixels on either side of the text. A text 60 wide gives a band of 88, with tails
    // reaching from 42 to 56 pixels from the middle.
    const double w = TextAdvance(face, 13, text) + 28, h = 22;
    // Multiplying by side mirrors one tail into the other. Both are painted before the band, which
    // covers the 2 pixels where they overlap.
    for (int side : {-1, 1}) {
        const double x = cx + side * (w / 2 - 2);
        cairo_move_to(c, x, cy - h / 2 + 5);
        cairo_line_to(c, x + side * 14, cy - h / 2 + 5);
        cairo_line_to(c, x + side * 8, cy + 5);
        cairo_line_to(c, x + side * 14, cy + h / 2 + 5);
        cairo_line_to(c, x, cy + h / 2 + 5);
        cairo_close_path(c);
        SetColour(c, Rgb(0x6a1820));
        FillAndInk(c, pal, 1, 0.6);
    }
    RoundedRect(c, cx - w / 2, cy - h / 2, w, h, 3);
    VerticalGradient(c, cy - h / 2, cy + h / 2, Rgb(0xb8303a), Rgb(0x7a1e28));
    cairo_fill_preserve(c);
    Stroke(c, pal["gold"], 1.2);
    const double tw = TextAdvance(face, 13, text);
    TextPath(c, face, 13, text, cx - tw / 2, cy + 4.5);
    SetColour(c, pal["gold_light"]);
    cairo_fill(c);
}

// The golden trail: a glowing ribbon through the years, dashed through the
// summers, where the hat walks but no dots are drawn.
void Trail(cairo_t* c, const TTrail& t, double step, const TPalette& pal)
{
    // Only lays the path between two positions given in trail steps; the loops below paint it.
    auto stroke = [&](double from, double to) {
        const TPoint p0 = t.At(from * step);
        cairo_move_to(c, p0.X, p0.Y);
        for (double s = from * step; s <= to * step; s += 3) {
            const TPoint p = t.At(s);
            cairo_line_to(c, p.X, p.Y);
        }
        // The 3 pixel stride may stop short of the end, so the exact end point is added and
        // neighbouring stretches meet.
        const TPoint p1 = t.At(to * step);
        cairo_line_to(c, p1.X, p1.Y);
    };
    // Together with the summers these ranges cover 0 to 64 without a gap. The third starts at 30
    // and not at year three's first dot, 32, because no summer lies between years two and three
    // and the ribbon runs on.
    const double years[][2] = {{0, 10}, {20, 30}, {30, 42}, {52, 62}};
    const double summers[][2] = {{10, 20}, {42, 52}, {62, 64}};
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    for (const auto& y : years) {
        stroke(y[0], y[1]);
        // Three strokes on one path, each narrower than the last: a glow of 14, a dark edge of 6
        // and the gold at 3.5. The path must be preserved until the last of them.
        SetColour(c, pal["gold_light"].WithAlpha(0.3));
        cairo_set_line_width(c, 14);
        cairo_stroke_preserve(c);
        SetColour(c, pal["gold_dark"].WithAlpha(0.9));
        cairo_set_line_width(c, 6);
        cairo_stroke_preserve(c);
        Stroke(c, pal["gold"], 3.5);
    }
    // Round caps add half the line width at both ends of a dash, so at width 3 the 6 on and 7 off
    // look like about 9 on and 4 off.
    const double dash[] = {6, 7};
    for (const auto& s : summers) {
        stroke(s[0], s[1]);
        cairo_set_dash(c, dash, 2, 0);
        Stroke(c, pal["gold_dark"].WithAlpha(0.85), 3);
        // The dash pattern stays in cairo's state, so without the reset the ribbons and the
        // title's frame painted later would be dashed too.
        cairo_set_dash(c, nullptr, 0, 0);
    }
}

// Paints from the bottom layer up. The trail comes after land, water, woods, castle and oak so
// that none of them hides it, and the lettering follows. labels must hold four points, one for
// each year.
TPixels PaintBackground(const TTrail& trail, double step, const std::vector<TPoint>& labels, const TPalette& pal)
{
    TPixels px(static_cast<int>(W), static_cast<int>(H));
    TPainter c(px);
    Table(c);
    Paper(c, pal);
    cairo_save(c);
    // The clip lies one pixel inside the paper's edge, so washes and trees near the border don't
    // spill onto the table. It holds until the restore at the end.
    MapOutline(c, -1);
    cairo_clip(c);
    // One generator serves the meadows, the sheep and the three woods in turn. An extra draw
    // anywhere shifts what comes after it.
    qv::TRandom rnd(1234);
    // Keep the trees off the trail.
    std::vector<TPoint> clear;
    // Samples 10 pixels apart, each with the 26 pixel radius that Forest uses, merge into a lane
    // free of tree feet, about 25 pixels wide on either side of the trail.
    for (double s = 0; s <= trail.Length(); s += 10) clear.push_back(trail.At(s));
    // The oak stands west of where the trail begins and ends.
    const TPoint a = trail.At(0), b = trail.At(trail.Length());
    // Placed 46 pixels left of whichever trail end lies further west and 30 below their middle
    // height. Ends at (100, 300) and (104, 320) put the oak at (54, 340).
    const TPoint oak{std::min(a.X, b.X) - 46, (a.Y + b.Y) / 2 + 30};
    clear.push_back(oak);
    // Land first: meadow washes and the hills, then water, then the woods.
    for (int i = 0; i < 10; ++i) {
        Blob(c, 80 + rnd.RandomFloat() * 640, 60 + rnd.RandomFloat() * 460, 60 + rnd.RandomFloat() * 50,
             40 + rnd.RandomFloat() * 30, 100 + static_cast<uint32_t>(i));
        SetColour(c, Rgb(0x9ab060, 0.12));
        cairo_fill(c);
    }
    Fields(c, rnd, pal);
    Lake(c, pal);
    Garden(c, pal);
    // The Dark Forest on the west, lighter woods elsewhere.
    Blob(c, 110, 300, 100, 170, 8);
    SetColour(c, Rgb(0x2e4a2a, 0.35));
    cairo_fill(c);
    Forest(c, rnd, 30, 130, 200, 470, 70, pal, Rgb(0x2f5a32), 0.55, clear);
    Forest(c, rnd, 250, 140, 330, 200, 8, pal, Rgb(0x6a9a4a), 0.1, clear);
    Forest(c, rnd, 500, 480, 600, 530, 8, pal, Rgb(0x6a9a4a), 0.1, clear);
    Castle(c, 405, 330, pal);
    OldOak(c, oak.X, oak.Y + 2, pal);
    Compass(c, 742, 500, 22, pal);
    Trail(c, trail, step, pal);
    // Names on the map.
    const TFace italic(TextFontFolder() / "DejaVuSerif-Italic.ttf");
    const TFace bold(TextFontFolder() / "DejaVuSerif-Bold.ttf");
    const TColour ink = pal["ink"];
    Label(c, italic, 12, "The Dark Forest", 110, 118, ink);
    Label(c, italic, 11, "the Old Oak", oak.X, oak.Y + 20, ink);
    Label(c, italic, 12, "Quorvale", 405, 350, ink);
    Label(c, italic, 11, "Mirror Lake", 612, 408, ink);
    Label(c, italic, 11, "the Gardens", 400, 484, ink);
    Label(c, italic, 11, "the Hills", 640, 40, ink);
    // The title in a cartouche at the top.
    RoundedRect(c, 250, 18, 300, 46, 8);
    VerticalGradient(c, 18, 64, pal["parchment_light"], pal["parchment_dark"]);
    cairo_fill_preserve(c);
    Stroke(c, pal["gold_dark"], 1.6);
    Label(c, bold, 18, "The School Year", 400, 42, Rgb(0x7a1e28));
    Label(c, italic, 10.5, "the golden path of Quorvale", 400, 57, ink);
    // Each year's ribbon beside its first dot, the summers named along the dashes.
    const char* names[4] = {"Year One", "Year Two", "Year Three", "Year Four"};
    for (int y = 0; y < 4; ++y) YearRibbon(c, bold, names[y], labels[static_cast<size_t>(y)].X, labels[static_cast<size_t>(y)].Y, pal);
    const TPoint centre{405, 300};
    // Steps 15 and 47 are the middles of the summers 10 to 20 and 42 to 52.
    for (double s : {15.0, 47.0}) {
        const TPoint p = trail.At(s * step);
        const double dx = p.X - centre.X, dy = p.Y - centre.Y, len = std::hypot(dx, dy);
        // Subtracting the unit vector from the castle moves the word 22 pixels inwards, to the
        // inner side of the dashes; the extra 4 allows for the text standing on its baseline.
        Label(c, italic, 11, "summer", p.X - dx / len * 22, p.Y - dy / len * 22 + 4, pal["gold_dark"].Scaled(0.8));
    }
    cairo_restore(c);
    return px;
}

TPixels PaintDot(const TSource& src, const json& cell, const TPalette& pal)
{
    const int s = src.Int(cell, "size");
    TPixels px(s, s);
    TPainter c(px);
    // The solid disc fills 0.68 of the radius and the rest of the cell is left for the glow.
    const double r = s / 2.0;
    SoftGlow(c, r, r, r, pal["gold_light"].WithAlpha(0.7));
    cairo_arc(c, r, r, r * 0.68, 0, 2 * Pi);
    RadialGradient(c, r * 0.75, r * 0.7, 0.3, r, r, r * 0.7,
                   {{0, TColour{1, 0.97, 0.8, 1}}, {0.5, pal["gold"]}, {1, pal["gold_dark"]}});
    cairo_fill_preserve(c);
    // The rim scales with the dot but not below 0.8: a dot of 14 gets 1 pixel, while one of 8
    // would get 0.57 and is raised to 0.8.
    Stroke(c, pal["gold_dark"].Scaled(0.7), std::max(0.8, s / 14.0));
    if (s >= 12) {
        SetColour(c, TColour{1, 1, 0.95, 0.95});
        Sparkle(c, r, r, r * 0.45);
        cairo_fill(c);
    }
    return px;
}

// The student's hat, as it walks the trail: its bottom centre stands on the point.
TPixels PaintHat(const TSource& src, const json& cell, const TPalette& pal)
{
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    TPixels px(w, h);
    TPainter c(px);
    // The hat is drawn in units of 40 by 46 and scaled to the cell, so a cell of other proportions
    // stretches it. The brim comes first, then the cone over it, then the band and stars.
    cairo_scale(c, w / 40.0, h / 46.0);
    const TColour hat = Rgb(0x4b2f86);
    Ellipse(c, 20, 41, 18, 4.5);
    VerticalGradient(c, 36, 46, hat.Mix(TColour{1, 1, 1, 1}, 0.2), hat.Scaled(0.6));
    FillAndInk(c, pal, 1.2, 0.8);
    cairo_move_to(c, 9, 40);
    cairo_curve_to(c, 11, 28, 16, 16, 26, 2);
    cairo_curve_to(c, 24, 12, 27, 26, 31, 40);
    cairo_curve_to(c, 24, 42, 16, 42, 9, 40);
    cairo_close_path(c);
    const TColour lit = hat.Mix(TColour{1, 1, 1, 1}, 0.3), dim = hat.Scaled(0.6);
    LinearGradient(c, 9, 0, 31, 0, {{0, lit}, {1, dim}});
    FillAndInk(c, pal, 1.2, 0.8);
    cairo_move_to(c, 10.5, 36);
    cairo_curve_to(c, 16, 38, 24, 38, 30, 36);
    cairo_line_to(c, 29.5, 32);
    cairo_curve_to(c, 24, 34, 16, 34, 11.5, 32);
    cairo_close_path(c);
    SetColour(c, pal["gold"]);
    cairo_fill(c);
    SoftGlow(c, 20, 22, 7, pal["gold_light"].WithAlpha(0.6));
    SetColour(c, pal["gold_light"]);
    Sparkle(c, 20, 22, 4.5);
    cairo_fill(c);
    SetColour(c, pal["gold_light"]);
    Sparkle(c, 26, 3, 3);
    cairo_fill(c);
    return px;
}

// Converts step positions into path keys by multiplying with the pixels in a step and looking the
// point up on the trail. Because step and trail are the ones the background was painted with, the
// keys land on the painted ribbon.
std::unique_ptr<TQVPath> KeysAt(const std::string& name, const TTrail& trail, double step, const std::vector<double>& steps)
{
    auto p = std::make_unique<TQVPath>();
    p->Name = name;
    for (size_t k = 0; k < steps.size(); ++k) {
        const TPoint at = trail.At(steps[k] * step);
        TQVPathKey key;
        // One key a second: the calendar expects point k at time k - 1.
        key.Time = static_cast<float>(k);
        // Keys are rounded to whole pixels, which puts them at most half a pixel off the trail in
        // each direction.
        key.X = static_cast<float>(std::round(at.X));
        key.Y = static_cast<float>(std::round(at.Y));
        key.Scale = 1;
        key.Alpha = 1;
        p->AddKey(key);
    }
    return p;
}

} // namespace

// Checks the description, builds the trail, and derives from that one trail the background, the
// dot path and the hat path, so the three agree. The sprites for the dots and hat are painted and
// packed in between. The code after each check relies on Fail not returning.
TArtSource PaintCalendar(const TSource& src, const json& j, const TPalette& pal)
{
    src.Only(j, {"sheet", "patterns", "gap", "cells", "background", "trail", "year_labels", "gold_path", "hat_path"},
             "the calendar");
    TArtSource art{src.File, {}, {}, {}};
    const json& pts = src.Get(j, "trail");
    if (!pts.is_array() || pts.size() < 4) src.Fail("\"trail\" must list at least four points of the golden path");
    std::vector<TPoint> ctrl;
    for (const json& p : pts) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            src.Fail("a point of \"trail\" is [x, y]");
        ctrl.push_back({p[0].get<double>(), p[1].get<double>()});
        // With the map's edges this allows x from 34 to 766 and y from 30 to 536, limits included.
        // It tests the control points, not the curve between them.
        if (ctrl.back().X < MapL + 20 || ctrl.back().X > MapR - 20 || ctrl.back().Y < MapT + 20 || ctrl.back().Y > MapB - 20)
            src.Fail("the golden path must stay on the map, 20 pixels inside its edges");
    }
    const TTrail trail = MakeTrail(ctrl);
    // Steps are equal lengths along the curve, however unevenly the control points are spaced. The
    // minimum of 18 below means a trail of at least 64 * 18 = 1152 pixels.
    const double step = trail.Length() / TrailSteps;
    // The dots are 14 pixels at most: they must not touch.
    if (step < 18) src.Fail("the golden path is too short for its 44 dots: make it longer");
    const json& at = src.Get(j, "year_labels");
    if (!at.is_array() || at.size() != 4) src.Fail("\"year_labels\" must place the four years' ribbons, [x, y] each");
    std::vector<TPoint> labels;
    for (const json& p : at) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) src.Fail("a year label is [x, y]");
        labels.push_back({p[0].get<double>(), p[1].get<double>()});
    }
    art.Pictures.push_back({src.Str(src.Get(j, "background"), "name"), PaintBackground(trail, step, labels, pal)});
    TArtSheet sheet;
    sheet.Name = src.Str(j, "sheet");
    sheet.PatternList = src.Str(j, "patterns");
    std::vector<TSheetCell> cells;
    for (const json& cell : src.Get(j, "cells")) {
        const std::string painter = src.Str(cell, "painter");
        TSheetCell one;
        one.Name = src.Str(cell, "name");
        if (painter == "dot")
            one.Pixels = PaintDot(src, cell, pal);
        else if (painter == "hat")
            one.Pixels = PaintHat(src, cell, pal);
        else
            src.Fail("painter \"" + painter + "\" is not one the calendar uses (dot, hat)");
        cells.push_back(std::move(one));
    }
    sheet.Sheet = PackSheet(cells, src.Int(j, "gap", 2), 1024);
    art.Sheets.push_back(std::move(sheet));
    // The same name goes into the list entry and into the path itself, so the two must be kept
    // alike. This path has 44 keys at times 0 to 43; the hat's has 32, at times 0 to 31.
    art.Paths.push_back({src.Str(j, "gold_path"), KeysAt(src.Str(j, "gold_path"), trail, step, GoldSteps())});
    art.Paths.push_back({src.Str(j, "hat_path"), KeysAt(src.Str(j, "hat_path"), trail, step, HatSteps())});
    return art;
}

} // namespace qvdata
