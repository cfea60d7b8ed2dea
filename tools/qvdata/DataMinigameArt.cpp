// The mini-games' pictures: the potion room behind both games, the stone
// boards, the letter tiles lit and unlit, the five ropes with the paths their
// items ride on, the ingredients from the emoji font, the help button and the
// glow of a filled slot.
#include "DataGlyphs.h"
#include "DataMinigame.h"
#include "DataPaint.h"

#include "game/minigames/MinigameNames.h"
#include "platform/Random.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qvdata {

namespace {

namespace n = qv::names;

// The rope lines below have this width, and its half, 400, written into their formulas, so a new
// screen size means new formulas as well.
constexpr int ScreenW = 800, ScreenH = 600;
// Items ride along a rope at this speed in path time; the game runs its
// paths at half speed, and spawns one item every 3 / 5.5 s, so neighbours
// come about 49 pixels apart.
constexpr double RopePathSpeed = 180.0;
// Items enter and leave the screen this far outside it.
constexpr double RopeOverrun = 60.0;

// ---- ropes ----

// The line a rope's picture follows, in screen coordinates: its centre line
// and how thick it is drawn.
struct TRopeStyle {
    // One of the names in MinigameNames.h; PaintRope picks the decoration by it and the sheet cell
    // takes it unchanged.
    const char* Name;
    int Y;            // where the game draws the picture
    // It must hold the cord at its lowest and whatever hangs below. The star rope dips to y 28 and
    // its stars are centred 9 lower, at 37, which leaves 7 pixels of the 44 for their lower
    // points.
    int Height;       // of the picture
    double Thickness; // of the cord
    // Must give a sensible value outside the screen too: CordPath asks for x from -4 to 804, and
    // RopePath, with its slope, from -61 to 861.
    double (*Line)(double x); // the cord's centre, in the picture
};

// A rope sagging in the middle, since y grows downwards: about 12 at the screen's edges and 32 at
// x 400. The divisor 440 is wider than half the screen, so the curve runs on smoothly past both
// edges.
double RegularLine(double x) { return 8 + 24 * (1 - std::pow((x - 400) / 440, 2)); }
double StarLine(double x) { return 16 + 12 * std::sin(x / 800 * Pi); }
// The absolute value folds the wave into two swags that meet in a point at x 400: y is 14 at 0,
// 400 and 800, and 30 at 200 and 600.
double BatLine(double x) { return 14 + 16 * std::fabs(std::sin(x / 800 * 2 * Pi)); }
double MoonLine(double x) { return 14 + 18 * (1 - std::pow((x - 400) / 440, 2)); }
// One and a half waves across the screen: y is 32 near x 133, 12 at 400 and 32 again near 667.
double WaveLine(double x) { return 22 + 10 * std::sin(x / 800 * 3 * Pi); }

// The order matters: the plain rope comes first and themed rope k stands at k + 1, which is how
// PaintMinigameArt finds the line for a rope's path file. A new themed rope needs its row at the
// same place here, and a branch in PaintRope, whose last branch takes any name left over.
const TRopeStyle RopeStyles[] = {
    {n::RegularRope.ImageName, n::RegularRope.Y, 44, 8, RegularLine},
    {n::ThemedRopes[0].ImageName, n::ThemedRopes[0].Y, 44, 5, StarLine},
    {n::ThemedRopes[1].ImageName, n::ThemedRopes[1].Y, 48, 5, BatLine},
    {n::ThemedRopes[2].ImageName, n::ThemedRopes[2].Y, 48, 5, MoonLine},
    {n::ThemedRopes[3].ImageName, n::ThemedRopes[3].Y, 48, 7, WaveLine},
};

// Lays the cord's centre line, moved down by offset, as the current path in steps of 4 pixels; the
// caller strokes it. It starts and ends 4 pixels outside the picture so that the cord seems to run
// on past the screen.
void CordPath(cairo_t* c, const TRopeStyle& s, double offset)
{
    for (int x = -4; x <= ScreenW + 4; x += 4) {
        const double y = s.Line(x) + offset;
        if (x == -4)
            cairo_move_to(c, x, y);
        else
            cairo_line_to(c, x, y);
    }
}

void StrokeCord(cairo_t* c, const TRopeStyle& s, const TColour& dark, const TColour& light)
{
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    CordPath(c, s, 1.5);
    Stroke(c, TColour{0, 0, 0, 0.35}, s.Thickness + 2);
    CordPath(c, s, 0);
    Stroke(c, dark, s.Thickness);
    CordPath(c, s, -s.Thickness * 0.22);
    Stroke(c, light, s.Thickness * 0.35);
}

// Twists of a laid rope: short slanted strokes across the cord.
void Twists(cairo_t* c, const TRopeStyle& s, double step, const TColour& colour)
{
    SetColour(c, colour);
    cairo_set_line_width(c, 1.2);
    // The strokes reach exactly from the cord's top to its bottom and lean to the right on the way
    // down: for a cord 8 thick, from (x - 2.4, y - 4) to (x + 2.4, y + 4).
    const double h = s.Thickness / 2;
    for (double x = 0; x < ScreenW; x += step) {
        const double y = s.Line(x);
        cairo_move_to(c, x - h * 0.6, y - h);
        cairo_line_to(c, x + h * 0.6, y + h);
        cairo_stroke(c);
    }
}

// A crescent moon: a disc with a smaller one cut from its upper right.
void Crescent(cairo_t* c, double cx, double cy, double r, const TColour& colour)
{
    // The moon is cut out in a group of its own, because the clearing below would otherwise also
    // wipe the chain and the glow already painted behind it.
    cairo_push_group(c);
    cairo_arc(c, cx, cy, r, 0, 2 * Pi);
    SetColour(c, colour);
    cairo_fill(c);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_arc(c, cx + r * 0.45, cy - r * 0.2, r * 0.82, 0, 2 * Pi);
    cairo_fill(c);
    // Ending the group brings back the drawing state from before it, so the finished crescent is
    // painted over the picture with the normal operator and not with the clearing one.
    cairo_pop_group_to_source(c);
    cairo_paint(c);
}

// Lays a bat's outline as the current path without painting it, so that the caller can fill and
// then edge the same shape. It runs from the head round the left wing, along the bottom and back
// over the right wing, mirrored about cx; w is the full wingspan.
void Bat(cairo_t* c, double cx, double cy, double w)
{
    const double h = w * 0.45;
    cairo_move_to(c, cx, cy - h * 0.2);
    cairo_curve_to(c, cx - w * 0.2, cy - h * 0.9, cx - w * 0.4, cy - h, cx - w * 0.5, cy - h * 0.3);
    cairo_curve_to(c, cx - w * 0.4, cy - h * 0.1, cx - w * 0.33, cy + h * 0.1, cx - w * 0.3, cy + h * 0.35);
    cairo_curve_to(c, cx - w * 0.2, cy + h * 0.1, cx - w * 0.1, cy + h * 0.2, cx, cy + h * 0.45);
    cairo_curve_to(c, cx + w * 0.1, cy + h * 0.2, cx + w * 0.2, cy + h * 0.1, cx + w * 0.3, cy + h * 0.35);
    cairo_curve_to(c, cx + w * 0.33, cy + h * 0.1, cx + w * 0.4, cy - h * 0.1, cx + w * 0.5, cy - h * 0.3);
    cairo_curve_to(c, cx + w * 0.4, cy - h, cx + w * 0.2, cy - h * 0.9, cx, cy - h * 0.2);
    cairo_close_path(c);
}

// Paints a rope across the full screen width, the cord first and its ornaments over it. Ornaments
// are placed by asking s.Line for the cord's height at their x, so they follow the cord when its
// formula changes.
TPixels PaintRope(const TRopeStyle& s, const TPalette& pal)
{
    TPixels px(ScreenW, s.Height);
    TPainter c(px);
    // Held as a string so that the comparisons below go by the text and not by the address of the
    // name.
    const std::string name = s.Name;
    if (name == n::RegularRope.ImageName) {
        // Hemp, the plain rope of the word lessons, with brass rings.
        StrokeCord(c, s, TColour{0.47, 0.33, 0.17, 1}, TColour{0.78, 0.62, 0.38, 0.8});
        Twists(c, s, 6, TColour{0.3, 0.2, 0.09, 0.7});
        for (double x = 60; x < ScreenW; x += 170) {
            const double y = s.Line(x);
            cairo_arc(c, x, y, s.Thickness * 0.9, 0, 2 * Pi);
            SetColour(c, pal["gold_dark"]);
            cairo_set_line_width(c, 3.5);
            // The ring's circle is kept for a second, thinner stroke, which puts a light line down
            // the middle of the dark one.
            cairo_stroke_preserve(c);
            Stroke(c, pal["gold_light"], 1.2);
        }
    } else if (name == n::ThemedRopes[0].ImageName) {
        // A gilt cord hung with stars.
        StrokeCord(c, s, pal["gold_dark"], pal["gold_light"]);
        for (double x = 30; x < ScreenW; x += 64) {
            const double y = s.Line(x) + 9;
            SoftGlow(c, x, y, 9, pal["gold_light"].WithAlpha(0.45));
            GildedSparkle(c, x, y, 7, pal);
        }
    } else if (name == n::ThemedRopes[1].ImageName) {
        // A black cord in swags, bats hanging at its knots.
        StrokeCord(c, s, TColour{0.12, 0.1, 0.14, 1}, TColour{0.42, 0.36, 0.5, 0.7});
        for (double x = 50; x < ScreenW; x += 100) {
            const double y = s.Line(x) + 10;
            Bat(c, x, y, 26);
            SetColour(c, TColour{0.1, 0.07, 0.12, 1});
            cairo_fill_preserve(c);
            Stroke(c, pal["gold_dark"].WithAlpha(0.8), 0.8);
            SetColour(c, pal["ember"]);
            // Both eyes go into one path. Cairo joins the two circles with a straight line, but
            // they start at the same height, so the join encloses no area and the fill does not
            // show it.
            cairo_arc(c, x - 2.5, y - 1, 1.1, 0, 2 * Pi);
            cairo_arc(c, x + 2.5, y - 1, 1.1, 0, 2 * Pi);
            cairo_fill(c);
        }
    } else if (name == n::ThemedRopes[2].ImageName) {
        // A silver chain with crescent moons.
        StrokeCord(c, s, TColour{0.45, 0.48, 0.56, 1}, TColour{0.9, 0.92, 0.98, 0.8});
        Twists(c, s, 9, TColour{0.25, 0.27, 0.34, 0.8});
        for (double x = 40; x < ScreenW; x += 80) {
            const double y = s.Line(x) + 12;
            SoftGlow(c, x, y, 10, pal["star"].WithAlpha(0.35));
            Crescent(c, x, y, 8, pal["star"]);
        }
    } else {
        // A ribbon of sea-blue silk with a gilt edge.
        StrokeCord(c, s, TColour{0.12, 0.32, 0.55, 1}, TColour{0.55, 0.8, 0.95, 0.7});
        // Half the thickness down is the ribbon's lower edge, so the gilt runs along that side.
        CordPath(c, s, s.Thickness / 2);
        Stroke(c, pal["gold"], 1.2);
        for (double x = 25; x < ScreenW; x += 50) {
            SetColour(c, pal["star"].WithAlpha(0.8));
            Sparkle(c, x, s.Line(x) - 1, 2.5);
            cairo_fill(c);
        }
    }
    return px;
}

// The path of a rope's items: their bottom middle on the cord's top, from
// off the left edge to off the right, turned with the cord.
std::unique_ptr<TQVPath> RopePath(const TRopeStyle& s, const std::string& name)
{
    auto path = std::make_unique<TQVPath>();
    path->Name = name;
    double time = 0, lastX = -RopeOverrun, lastY = 0;
    for (double x = -RopeOverrun; x <= ScreenW + RopeOverrun + 0.5; x += 20) {
        // Screen y of the cord's top edge, one pixel in, so that an item touches the cord. On the
        // plain rope at x 400 it is s.Y + 32 - 4 + 1, that is s.Y + 29.
        const double y = s.Y + s.Line(x) - s.Thickness / 2 + 1;
        // Time grows with the distance along the slope and not with x, which keeps the speed even
        // on steep parts. A level step of 20 pixels takes 20 / 180, about 0.11. The first key has
        // no predecessor and stays at time 0.
        if (x > -RopeOverrun) time += std::hypot(x - lastX, y - lastY) / RopePathSpeed;
        // The slope is taken across two pixels, one on either side. On the plain rope at x 0 it is
        // about 0.099, which gives an angle of 5.7 degrees; at the point between the bat rope's
        // swags, x 400, the two sides cancel out and the item lies level.
        const double slope = (s.Line(x + 1) - s.Line(x - 1)) / 2;
        TQVPathKey key;
        key.Time = static_cast<float>(time);
        key.X = static_cast<float>(x);
        key.Y = static_cast<float>(std::round(y));
        key.Angle = static_cast<float>(std::atan(slope) * 180 / Pi);
        key.Scale = 1;
        key.Alpha = 1;
        path->AddKey(key);
        lastX = x;
        lastY = y;
    }
    return path;
}

// ---- the room behind both games ----

void Plank(cairo_t* c, qv::TRandom& rnd, double x, double y, double w, double h)
{
    const double tone = 0.85 + rnd.RandomFloat() * 0.3;
    cairo_rectangle(c, x, y, w, h);
    LinearGradient(c, x, 0, x + w, 0,
                   {{0, TColour{0.2 * tone, 0.11 * tone, 0.06 * tone, 1}},
                    {0.5, TColour{0.3 * tone, 0.17 * tone, 0.09 * tone, 1}},
                    {1, TColour{0.18 * tone, 0.1 * tone, 0.05 * tone, 1}}});
    cairo_fill(c);
    // Grain.
    cairo_set_line_width(c, 0.8);
    // Adding k inside the sine shifts the wave from line to line, so the seven grain lines do not
    // bend in step; the wave moves them at most 2.2 pixels to either side.
    for (int k = 0; k < 7; ++k) {
        const double gx = x + 4 + rnd.RandomFloat() * (w - 8);
        cairo_move_to(c, gx, y);
        for (double yy = y; yy <= y + h; yy += 20)
            cairo_line_to(c, gx + std::sin(yy / 37 + k) * 2.2, yy);
        cairo_set_source_rgba(c, 0.08, 0.04, 0.02, 0.25 + rnd.RandomFloat() * 0.2);
        cairo_stroke(c);
    }
    // A dark line down the left edge marks the joint with the plank before it.
    cairo_rectangle(c, x, y, 1.5, h);
    cairo_set_source_rgba(c, 0, 0, 0, 0.55);
    cairo_fill(c);
}

// Here x is the bottle's middle and base the line it stands on; the glass ends 2 pixels above it.
// With base 108 and h 40 the neck runs from y 68 down to about 83, the shoulders reach full width
// at 96, and the cork tops out at 63.
void Bottle(cairo_t* c, double x, double base, double w, double h, const TColour& glass)
{
    const double neck = w * 0.3;
    cairo_move_to(c, x - neck / 2, base - h);
    cairo_line_to(c, x - neck / 2, base - h * 0.62);
    cairo_curve_to(c, x - w / 2, base - h * 0.55, x - w / 2, base - h * 0.45, x - w / 2, base - h * 0.3);
    cairo_line_to(c, x - w / 2, base - 2);
    cairo_line_to(c, x + w / 2, base - 2);
    cairo_line_to(c, x + w / 2, base - h * 0.3);
    cairo_curve_to(c, x + w / 2, base - h * 0.45, x + w / 2, base - h * 0.55, x + neck / 2, base - h * 0.62);
    cairo_line_to(c, x + neck / 2, base - h);
    cairo_close_path(c);
    // The shading runs from side to side, brightest a third of the way across and dark at both
    // edges, so the flat outline looks round.
    LinearGradient(c, x - w / 2, 0, x + w / 2, 0,
                   {{0, TColour{glass.R * 0.5, glass.G * 0.5, glass.B * 0.5, 0.95}}, {0.35, glass.WithAlpha(0.95)},
                    {1, TColour{glass.R * 0.35, glass.G * 0.35, glass.B * 0.35, 0.95}}});
    cairo_fill(c);
    // Cork and a highlight.
    cairo_rectangle(c, x - neck / 2 - 1, base - h - 5, neck + 2, 6);
    cairo_set_source_rgba(c, 0.55, 0.38, 0.2, 1);
    cairo_fill(c);
    cairo_rectangle(c, x - w / 2 + w * 0.18, base - h * 0.28, w * 0.1, h * 0.22);
    cairo_set_source_rgba(c, 1, 1, 1, 0.35);
    cairo_fill(c);
}

// Here y is the top of the board. The row is filled from left to right with bottles of random
// width and gap until the next one would start within 14 pixels of the right end.
void Shelf(cairo_t* c, qv::TRandom& rnd, double x, double y, double w, const TPalette& pal)
{
    // Bottles first, standing on the board.
    const TColour glass[] = {{0.25, 0.6, 0.3, 1}, {0.6, 0.2, 0.55, 1}, {0.2, 0.4, 0.75, 1}, {0.75, 0.45, 0.15, 1}};
    for (double bx = x + 16; bx < x + w - 14;) {
        const double bw = 14 + rnd.RandomFloat() * 12, bh = 26 + rnd.RandomFloat() * 26;
        // The number drawn picks an entry of glass, so the 4 must stay equal to the number of
        // colours listed there.
        Bottle(c, bx + bw / 2, y, bw, bh, glass[rnd.Random(4)]);
        bx += bw + 6 + rnd.RandomFloat() * 14;
    }
    cairo_rectangle(c, x, y, w, 9);
    VerticalGradient(c, y, y + 9, TColour{0.42, 0.26, 0.13, 1}, TColour{0.16, 0.09, 0.04, 1});
    cairo_fill(c);
    cairo_rectangle(c, x, y + 9, w, 4);
    cairo_set_source_rgba(c, 0, 0, 0, 0.4);
    cairo_fill(c);
    // The half pixel puts a line one pixel wide squarely on one row; on a whole number it would
    // blur over two.
    cairo_move_to(c, x, y + 0.5);
    cairo_line_to(c, x + w, y + 0.5);
    Stroke(c, pal["gold"].WithAlpha(0.7), 1);
}

void Candle(cairo_t* c, double x, double base, const TPalette& pal)
{
    // The glow goes first, so that the wax and the flame stand out against it.
    SoftGlow(c, x, base - 40, 90, pal["candle"].WithAlpha(0.22));
    RoundedRect(c, x - 6, base - 34, 12, 34, 2);
    VerticalGradient(c, base - 34, base, TColour{0.98, 0.93, 0.8, 1}, TColour{0.8, 0.7, 0.52, 1});
    cairo_fill(c);
    Ellipse(c, x, base - 42, 3.5, 8);
    RadialGradient(c, x, base - 40, 9, TColour{1, 0.97, 0.8, 1}, pal["candle"].WithAlpha(0.2));
    cairo_fill(c);
    cairo_rectangle(c, x - 12, base, 24, 5);
    SetColour(c, pal["gold_dark"]);
    cairo_fill(c);
}

// Paints from back to front: panelling, flags, rail, shelves, the shadow over the store, candles,
// frame and vignette. One generator serves planks, flags and shelves in that order, so a seed
// gives the same room again, but a change to an early step reshuffles the later ones.
TPixels PaintBackground(const TSource& src, const json& j, const TPalette& pal)
{
    src.Only(j, {"seed", "wainscot"}, "\"background\"");
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(j, "seed", 7)));
    const double rail = src.Int(j, "wainscot", 252);
    if (rail < 180 || rail > 300) src.Fail("the wainscot rail must lie between y 180 and 300, above the word game's rope");
    TPixels px(ScreenW, ScreenH);
    TPainter c(px);
    // Dark wood panelling above the rail.
    for (double x = 0; x < ScreenW;) {
        const double w = 46 + rnd.RandomFloat() * 20;
        Plank(c, rnd, x, 0, w, rail);
        x += w;
    }
    // Stone flags below it.
    cairo_rectangle(c, 0, rail, ScreenW, ScreenH - rail);
    VerticalGradient(c, rail, ScreenH, pal["stone_dark"].Scaled(0.9), pal["stone_dark"].Scaled(0.55));
    cairo_fill(c);
    // Rows of flags are 40 high at a pitch of 44. The row number shifts the start to the left so
    // that the joints do not line up: by 0, 53, 16 and 69 pixels in the first four rows.
    for (double y = rail + 14, row = 0; y < ScreenH; y += 44, ++row) {
        for (double x = -fmod(row * 53, 90); x < ScreenW; x += 70 + rnd.RandomFloat() * 40) {
            RoundedRect(c, x + 2, y + 2, 68 + rnd.RandomFloat() * 30, 40, 4);
            const double tone = 0.9 + rnd.RandomFloat() * 0.25;
            // The last factor lightens the flags towards the viewer, against a ground that darkens
            // downwards. With the rail at 252 it goes from 0.76 in the first row to 0.98 in the
            // last, at y 574.
            SetColour(c, pal["stone_light"].Mix(pal["stone_dark"], 0.6).Scaled(tone * (0.75 + (y - rail) / 1400)).WithAlpha(0.55));
            cairo_fill_preserve(c);
            cairo_set_source_rgba(c, 0, 0, 0, 0.3);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
        }
    }
    // The rail: dark wood with a gilt moulding.
    cairo_rectangle(c, 0, rail - 6, ScreenW, 16);
    VerticalGradient(c, rail - 6, rail + 10, TColour{0.38, 0.22, 0.1, 1}, TColour{0.12, 0.06, 0.03, 1});
    cairo_fill(c);
    for (double off : {-6.0, 9.0}) {
        cairo_move_to(c, 0, rail + off + 0.5);
        cairo_line_to(c, ScreenW, rail + off + 0.5);
        Stroke(c, pal["gold"], 1.6);
    }
    // Shelves of the potion store, top left, under the word row's air.
    Shelf(c, rnd, 14, 108, 380, pal);
    Shelf(c, rnd, 420, 96, 200, pal);
    // The store stays in the shadow, so the items on the ropes read over it.
    cairo_rectangle(c, 0, 0, ScreenW, rail - 6);
    cairo_set_source_rgba(c, 0.03, 0.015, 0.005, 0.4);
    cairo_fill(c);
    // The height is fixed and does not move with "wainscot": 250 puts the foot on the rail's band
    // when the rail is at its default of 252.
    Candle(c, 600, 250, pal);
    Candle(c, 36, 250, pal);
    // A gilt frame round the whole room and a vignette.
    cairo_rectangle(c, 3, 3, ScreenW - 6, ScreenH - 6);
    Stroke(c, pal["gold_dark"], 6);
    cairo_rectangle(c, 7, 7, ScreenW - 14, ScreenH - 14);
    Stroke(c, pal["gold"], 1.5);
    // The first entry names the pair type, which lets the others be written in bare braces.
    for (const auto& [x, y] : {std::pair{7.0, 7.0}, {ScreenW - 7.0, 7.0}, {7.0, ScreenH - 7.0}, {ScreenW - 7.0, ScreenH - 7.0}}) {
        SetColour(c, pal["gold_light"]);
        Sparkle(c, x, y, 9);
        cairo_fill(c);
    }
    // Clear up to 220 pixels from the middle, then darker to 0.55 black at 560. The corners lie
    // 500 pixels out and so get about 0.45. Coming last, it shades the frame as well.
    RadialGradient(c, ScreenW / 2.0, ScreenH / 2.0, 220, ScreenW / 2.0, ScreenH / 2.0, 560,
                   {{0, TColour{0, 0, 0, 0}}, {1, TColour{0, 0, 0, 0.55}}});
    cairo_paint(c);
    return px;
}

// ---- the stone board ----

TPixels PaintBoard(const TSource& src, const json& b, const TPalette& pal)
{
    const int w = src.Int(b, "width"), h = src.Int(b, "height");
    const TColour tint = b.contains("tint") ? ParseColour(src, src.Str(b, "tint")) : pal["stone_light"];
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(b, "seed", 1)));
    TPixels px(w, h);
    TPainter c(px);
    // Shadow, slab and a worn bevel.
    RoundedRect(c, 4, 6, w - 6, h - 7, 14);
    cairo_set_source_rgba(c, 0, 0, 0, 0.45);
    cairo_fill(c);
    RoundedRect(c, 1, 1, w - 6, h - 7, 14);
    VerticalGradient(c, 0, h, tint.Scaled(1.1), tint.Mix(pal["stone_dark"], 0.7));
    // The outline is kept to become the clip two lines on, which holds the speckles, cracks and
    // moss inside the rounded slab until the state is restored.
    cairo_fill_preserve(c);
    cairo_save(c);
    cairo_clip(c);
    // Speckles and cracks of old stone.
    for (int k = 0; k < w * h / 60; ++k) {
        const double v = rnd.RandomFloat();
        cairo_rectangle(c, rnd.RandomFloat() * w, rnd.RandomFloat() * h, 1.5, 1.5);
        cairo_set_source_rgba(c, v, v, v * 1.05, 0.08 + 0.1 * rnd.RandomFloat());
        cairo_fill(c);
    }
    for (int k = 0; k < 4; ++k) {
        double x = rnd.RandomFloat() * w, y = rnd.RandomFloat() * h;
        cairo_move_to(c, x, y);
        for (int s = 0; s < 5; ++s) {
            // With numbers from 0 to 1 a crack wanders up to 15 pixels to either side per step,
            // but from 5.4 up to 12.6 down, so on the whole it runs downwards.
            x += (rnd.RandomFloat() - 0.5) * 30;
            y += (rnd.RandomFloat() - 0.3) * 18;
            cairo_line_to(c, x, y);
        }
        cairo_set_source_rgba(c, 0.05, 0.05, 0.08, 0.35);
        cairo_set_line_width(c, 1);
        cairo_stroke(c);
    }
    // Moss creeping in from the lower corners.
    for (int k = 0; k < 90; ++k) {
        const bool left = k % 2 == 0;
        // Squaring crowds the moss against the side: a draw of 0.5 lands 15 pixels from the edge,
        // not 30. The product of two draws does the same towards the bottom.
        const double r = rnd.RandomFloat();
        const double x = left ? r * r * 60 : w - 6 - r * r * 60, y = h - 7 - rnd.RandomFloat() * rnd.RandomFloat() * 40;
        cairo_arc(c, x, y, 1.5 + rnd.RandomFloat() * 2.5, 0, 2 * Pi);
        cairo_set_source_rgba(c, 0.25, 0.4 + rnd.RandomFloat() * 0.15, 0.18, 0.35);
        cairo_fill(c);
    }
    cairo_restore(c);
    cairo_set_source_rgba(c, 0.05, 0.05, 0.08, 0.8);
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    // Light on the top edge, a carved sunken panel, its gilt inlay.
    RoundedRect(c, 3, 3, w - 10, h - 11, 12);
    cairo_set_source_rgba(c, 1, 1, 1, 0.12);
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    RoundedRect(c, 9, 9, w - 22, h - 23, 8);
    cairo_set_source_rgba(c, 0, 0, 0, 0.18);
    cairo_fill_preserve(c);
    Stroke(c, pal["gold"].WithAlpha(0.85), 1.6);
    // These are the corners of the sunken panel above: 9 + (w - 22) is w - 13, and 9 + (h - 23) is
    // h - 14. Move them together with it.
    for (const auto& [x, y] : {std::pair{9.0, 9.0}, {w - 13.0, 9.0}, {9.0, h - 14.0}, {w - 13.0, h - 14.0}}) {
        SetColour(c, pal["gold_light"]);
        Sparkle(c, x, y, 5);
        cairo_fill(c);
    }
    return px;
}

// ---- letters ----

TPixels PaintLetter(const TFace& face, char letter, bool lit, int w, int h, double pixels, const TPalette& pal)
{
    TPixels px(w, h);
    TPainter c(px);
    const std::string text(1, letter);
    const double advance = TextAdvance(face, pixels, text);
    // Each letter is centred sideways by its advance, but the baseline depends on the tile and
    // font size alone, so the letters of a word stand level. For a tile 40 high and 30 pixel type
    // it is 20 + 10.8, rounded to 31.
    const double x = std::round((w - advance) / 2), baseline = std::round(h * 0.5 + pixels * 0.36);
    if (lit) {
        // A gilt-edged tile of parchment, the letter in ink.
        RoundedRect(c, 1.5, 1.5, w - 3, h - 3, 5);
        VerticalGradient(c, 1, h - 1, pal["parchment_light"], pal["parchment_dark"]);
        cairo_fill_preserve(c);
        Stroke(c, pal["gold_dark"], 2.2);
        RoundedRect(c, 3.5, 3.5, w - 7, h - 7, 3.5);
        Stroke(c, pal["gold_light"].WithAlpha(0.9), 1);
        TextPath(c, face, pixels, text, x + 0.8, baseline + 1);
        SetColour(c, pal["gold"].WithAlpha(0.6));
        cairo_fill(c);
        TextPath(c, face, pixels, text, x, baseline);
        SetColour(c, pal["ink"]);
        cairo_fill(c);
    } else {
        // Carved into the board: a hollow with the letter cut in it.
        RoundedRect(c, 1.5, 1.5, w - 3, h - 3, 5);
        VerticalGradient(c, 1, h - 1, TColour{0, 0, 0, 0.45}, TColour{0, 0, 0, 0.2});
        cairo_fill_preserve(c);
        cairo_set_source_rgba(c, 1, 1, 1, 0.16);
        cairo_set_line_width(c, 1.2);
        cairo_stroke(c);
        // A pale copy just below the dark letter reads as light on the lower edge of a cut. It has
        // to come first, or it would cover the letter.
        TextPath(c, face, pixels, text, x, baseline + 1.2);
        cairo_set_source_rgba(c, 1, 1, 1, 0.2);
        cairo_fill(c);
        TextPath(c, face, pixels, text, x, baseline);
        cairo_set_source_rgba(c, 0.06, 0.06, 0.1, 0.85);
        cairo_fill(c);
    }
    return px;
}

// ---- ingredients ----

// The emoji standing on the bottom middle of a square cell: the game turns
// and shrinks an ingredient about that point.
TPixels PaintIngredient(const TSource& src, const TFace& emoji, const std::string& name, const std::string& code, int size)
{
    const uint32_t cp = ParseCodePoint(code);
    if (cp == 0) src.Fail("ingredient \"" + name + "\": emoji \"" + code + "\" is not a hexadecimal code point");
    if (!emoji.Has(cp)) src.Fail("ingredient \"" + name + "\": the emoji font has no picture for U+" + code);
    // Two pixels smaller than the cell on every side, which leaves a margin when the game turns
    // the picture.
    const TPixels picture = RenderEmoji(emoji, cp, size - 4);
    if (picture.Width() == 0) src.Fail("ingredient \"" + name + "\": U+" + code + " has no colour picture");
    TPixels px(size, size);
    TPainter c(px);
    // Centred sideways but set on the bottom: in a cell of 64 a picture 60 wide and 56 high goes
    // to x 2, y 6, and ends 2 pixels above the cell's lower edge.
    const double x = std::round((size - picture.Width()) / 2.0), y = size - 2 - picture.Height();
    // A faint shadow under it, so it reads over the dark panelling.
    Ellipse(c, size / 2.0, size - 3, size * 0.32, 2.5);
    cairo_set_source_rgba(c, 0, 0, 0, 0.35);
    cairo_fill(c);
    cairo_set_source_surface(c, picture.Surface(), x, y);
    cairo_paint(c);
    return px;
}

// An ingredient's name is its pattern's name and, through the game's display
// names, its line on the scroll: lower-case words joined by "_".
void CheckIngredientName(const TSource& src, const std::string& name)
{
    // The test for an empty name must come first, since front and back may not be called on an
    // empty string. "newt_eye" passes; "Newt", "_eye" and "eye2" are refused.
    bool ok = !name.empty() && name.front() != '_' && name.back() != '_' && name.size() <= 16;
    for (char ch : name) ok = ok && ((ch >= 'a' && ch <= 'z') || ch == '_');
    if (!ok)
        src.Fail("ingredient \"" + name + "\": a name is 1 to 16 lower-case letters, words joined by \"_\", "
                 "so the scroll shows it as it reads");
}

} // namespace

TPixels PaintLetterShine(const TPalette& pal)
{
    // Centred on a slot: the game draws it at the slot's middle less (32, 33).
    TPixels px(64, 66);
    TPainter c(px);
    const double cx = 32, cy = 33;
    RayBurst(c, cx, cy, 12, 31, 22, 0.14, 0.1, {1, 0.95, 0.7, 0.85}, {1, 0.8, 0.35, 0});
    // Adding brightens the rays where the glow lies over them, where normal painting would partly
    // hide them. The glow fades to nothing at radius 24, the same as the circle filled, so no rim
    // shows.
    cairo_set_operator(c, CAIRO_OPERATOR_ADD);
    RadialGradient(c, cx, cy, 24, pal["gold_light"].WithAlpha(0.8), pal["gold"].WithAlpha(0));
    cairo_arc(c, cx, cy, 24, 0, 2 * Pi);
    cairo_fill(c);
    return px;
}

// Reads the source once and paints in a fixed order: room, boards, letters, ropes with their
// paths, ingredients, help button. Ranges and names are checked just before the step that uses
// them, and each sheet is packed with the same gap.
TArtSource PaintMinigameArt(const fs::path& file, const TPalette& pal)
{
    const TSource src{file};
    return WithSource(file, [&] {
        const json j = LoadJson(file);
        // "puzzles" is accepted although nothing here paints it, because the same file also holds
        // the word game's puzzles.
        src.Only(j, {"background", "boards", "letters", "ingredients", "help", "puzzles", "gap"}, "the mini-games");
        TArtSource art{file, {}, {}, {}};
        const int gap = src.Int(j, "gap", 2);
        if (gap < 1 || gap > 16) src.Fail("\"gap\" must be 1 to 16 pixels");

        art.Pictures.push_back({n::MinigameBackground, PaintBackground(src, src.Get(j, "background"), pal)});
        std::set<int> boards;
        for (const json& b : src.Get(j, "boards")) {
            src.Only(b, {"number", "width", "height", "tint", "seed"}, "a board");
            const int number = src.Int(b, "number");
            // insert reports false for a number already in the set, so a second board 3 is refused
            // here; the number becomes part of the picture's name, and two boards would claim the
            // same one.
            if (number < 1 || number > 99 || !boards.insert(number).second)
                src.Fail("board numbers are 1 to 99, each once");
            art.Pictures.push_back({n::StoneBoardImage(number), PaintBoard(src, b, pal)});
        }

        const json& letters = src.Get(j, "letters");
        src.Only(letters, {"width", "height", "pixels", "font"}, "\"letters\"");
        const int lw = src.Int(letters, "width"), lh = src.Int(letters, "height");
        if (lw < 16 || lw > 64 || lh < 16 || lh > 64) src.Fail("letters are 16 to 64 pixels wide and high");
        const TFace face(TextFontFolder() / src.Str(letters, "font"));
        const double pixels = src.Num(letters, "pixels");
        std::vector<TSheetCell> cells;
        // Makes 52 cells: the lit letters named "a" to "z", then the unlit ones under the same
        // names with the prefix in front.
        for (bool lit : {true, false})
            for (char ch = 'a'; ch <= 'z'; ++ch)
                cells.push_back({(lit ? "" : n::UnlitLetterPrefix) + std::string(1, ch),
                                 PaintLetter(face, ch, lit, lw, lh, pixels, pal)});
        art.Sheets.push_back({n::LettersSheet, "", PackSheet(cells, gap, 1024)});

        std::vector<TSheetCell> ropes;
        for (const TRopeStyle& s : RopeStyles) ropes.push_back({s.Name, PaintRope(s, pal)});
        art.Sheets.push_back({n::RopeSheet, "", PackSheet(ropes, gap, 1024)});
        art.Paths.push_back({PathStemOf(n::RegularRope.PathFile), RopePath(RopeStyles[0], "path_regular")});
        // RopeStyles starts with the plain rope, hence k + 1. Path and file share one stem, taken
        // from the name the game uses, so the two cannot drift apart.
        for (size_t k = 0; k < n::ThemedRopes.size(); ++k)
            art.Paths.push_back({PathStemOf(n::ThemedRopes[k].PathFile),
                                 RopePath(RopeStyles[k + 1], PathStemOf(n::ThemedRopes[k].PathFile))});

        const json& ingredients = src.Get(j, "ingredients");
        src.Only(ingredients, {"size", "cells"}, "\"ingredients\"");
        const int size = src.Int(ingredients, "size");
        if (size < 32 || size > 128) src.Fail("ingredients are 32 to 128 pixels square");
        const TFace emoji(EmojiFontFile());
        std::vector<TSheetCell> kinds;
        std::set<std::string> seen;
        for (const json& cell : src.Get(ingredients, "cells")) {
            src.Only(cell, {"name", "emoji"}, "an ingredient");
            const std::string name = src.Str(cell, "name");
            // The name is checked before it is entered in the set or given to a cell, so the
            // messages that follow quote a well-formed one.
            CheckIngredientName(src, name);
            if (!seen.insert(name).second) src.Fail("ingredient \"" + name + "\" is listed twice");
            kinds.push_back({name, PaintIngredient(src, emoji, name, src.Str(cell, "emoji"), size)});
        }
        // The recipe is six different kinds: fewer would leave the game drawing for ever.
        if (static_cast<int>(kinds.size()) < n::RecipeLength)
            src.Fail("the potion game needs at least " + std::to_string(n::RecipeLength) +
                     " ingredients for a recipe of different ones; the source lists " + std::to_string(kinds.size()));
        art.Sheets.push_back({n::IngredientsSheet, "", PackSheet(kinds, gap, 1024)});

        // The help button, painted as the skin paints its buttons.
        const json& help = src.Get(j, "help");
        src.Only(help, {"sheet", "caption", "width", "height"}, "\"help\"");
        std::vector<TSheetCell> buttons;
        // One cell for each of four button states, "help_normal" to "help_disabled". The
        // description is put together as JSON because PaintSkinCell takes it in that form; only
        // the state differs between the four.
        for (const char* state : {"normal", "hover", "down", "disabled"}) {
            json cell = {{"painter", "button"}, {"state", state}, {"caption", src.Str(help, "caption")},
                         {"width", src.Int(help, "width")}, {"height", src.Int(help, "height")}, {"sparkles", false}};
            buttons.push_back({std::string("help_") + state, PaintSkinCell(src, cell, pal)});
        }
        art.Sheets.push_back({src.Str(help, "sheet"), "", PackSheet(buttons, gap, 1024)});
        return art;
    });
}

// Cuts at the last dot, so "a.b.qvpth" gives "a.b". Without a dot rfind returns npos and the whole
// name comes back.
std::string PathStemOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// Takes number and size as the file gives them, in the file's order; the range of the numbers and
// their being different are checked in PaintMinigameArt.
std::vector<TMinigameBoard> MinigameBoards(const TSource& src, const json& j)
{
    std::vector<TMinigameBoard> boards;
    for (const json& b : src.Get(j, "boards")) boards.push_back({src.Int(b, "number"), src.Int(b, "width"), src.Int(b, "height")});
    return boards;
}

} // namespace qvdata
