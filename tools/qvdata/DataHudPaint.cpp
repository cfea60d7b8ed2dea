// The HUD's painters: the stone, the iron cauldron, the firewood burning
// down, the scroll, the liquid and its splash, the timer bar, the gilded
// cage and its door, the fairies and their halo, and the stone gargoyle.
#include "DataHud.h"

#include "DataPaint.h"

#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace qvdata {

namespace {

// Paints the HUD's pictures with cairo, one cell for each call of PaintHudCell, which reads the
// painter's name and the size from the cell's JSON, makes the pixels and hands them to one
// painter. The painters check the fields they read through src.Fail and draw from back to front,
// so the order of their steps decides what covers what. No state outlives a call: random numbers
// come from local generators seeded by the cell, by a drawing value or by a constant. Pictures
// that must fit together share their geometry, as the cage and its door do through constants, and
// the two scroll pieces through a gradient laid out in screen rows.
TColour Grey(double v, double a = 1) { return {v, v, v, a}; }

// Adds an ellipse to the current path and leaves filling or stroking to the caller. The unit
// circle is traced under a stretched matrix, but the matrix is restored before any stroke, so the
// pen keeps an even width all round. Both radii must be non-zero, since cairo puts the context
// into an error state on a matrix it can't invert.
void Oval(cairo_t* c, double cx, double cy, double rx, double ry)
{
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_scale(c, rx, ry);
    // Without a new subpath cairo would join the arc to the current point with a straight line.
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(c);
}

// A radial gradient stretched to an ellipse.
void Radial(cairo_t* c, double cx, double cy, double rx, double ry, std::initializer_list<TStop> stops)
{
    // The gradient is made on the unit circle, so a stop at 1 falls on the ellipse's edge. Past
    // that edge cairo repeats the last stop, which is why soft glows end in a stop of alpha 0.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    for (const TStop& s : stops) cairo_pattern_add_color_stop_rgba(g, s.At, s.Colour.R, s.Colour.G, s.Colour.B, s.Colour.A);
    cairo_matrix_t m;
    cairo_matrix_init(&m, rx, 0, 0, ry, cx, cy);
    // A pattern matrix maps from the drawing to the pattern, the reverse of the matrix just built,
    // hence the inversion: the point cx + rx, cy must arrive at 1, 0.
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(g, &m);
    cairo_set_source(c, g);
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(g);
}

// Fills an ellipse that fades from the colour at its centre to nothing at its edge. It adds to the
// current path and fills the lot, so call it with an empty path. The operator in force applies,
// which PaintFirewood uses to add light.
void SoftSpot(cairo_t* c, double cx, double cy, double rx, double ry, const TColour& colour)
{
    Radial(c, cx, cy, rx, ry, {{0, colour}, {1, colour.WithAlpha(0)}});
    Oval(c, cx, cy, rx, ry);
    cairo_fill(c);
}

// Speckles of stone or bark over the current clip.
void Speckle(cairo_t* c, qv::TRandom& rnd, double x, double y, double w, double h, int count, double dark, double light)
{
    // Each speckle draws five numbers from the caller's generator: two for the place, then the
    // choice of tone, the alpha and the radius. Changing the count therefore shifts whatever the
    // caller draws at random afterwards.
    for (int i = 0; i < count; ++i) {
        const double px = x + rnd.RandomFloat() * w, py = y + rnd.RandomFloat() * h;
        const bool lighter = rnd.RandomFloat() < 0.45;
        SetColour(c, lighter ? TColour{1, 1, 1, light * rnd.RandomFloat()} : TColour{0, 0, 0, dark * rnd.RandomFloat()});
        // The arc starts no subpath of its own, so the path must be empty on entry; each fill
        // empties it for the next speckle. Dots near the border reach past the box, and the clip
        // has to trim them.
        cairo_arc(c, px, py, 0.4 + rnd.RandomFloat() * 0.9, 0, 2 * Pi);
        cairo_fill(c);
    }
}

// The part above the next lower whole number, from 0 up to but not including 1, also for
// negatives: 1.3 gives 0.3 and -0.25 gives 0.75.
double Frac(double v) { return v - std::floor(v); }

// ---- the stone back ----

void PaintStone(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    // The stone runs from this column to the right edge of the picture. In a cell 200 wide it may
    // begin at 0 to 160; a cell narrower than 40 fails whatever the value.
    const double left = src.Int(cell, "left");
    if (left < 0 || left > w - 40) src.Fail("the stone's \"left\" must leave it 40 pixels or more");
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(cell, "seed", 1)));
    // The courses fill the rows from 12 down to slab, and the last 26 rows are the hearth.
    const double top = 12, slab = h - 26;
    // The silhouette is traced three times, once to clip and twice to stroke, because cairo_clip
    // and Stroke each use up the path. The rounded shoulder spans 112 pixels across and 96 down.
    auto outline = [&] {
        cairo_move_to(c, left, h);
        cairo_line_to(c, left, top + 96);
        cairo_curve_to(c, left, top + 34, left + 44, top, left + 112, top);
        cairo_line_to(c, w, top);
        cairo_line_to(c, w, h);
        cairo_close_path(c);
    };
    // This clip stays in force down to the last restore, so blocks, moss, firelight and rim
    // strokes may overrun the silhouette and are trimmed by it.
    cairo_save(c);
    outline();
    cairo_clip(c);
    LinearGradient(c, 0, top, 0, h, {{0, pal["stone_light"].Scaled(0.92)}, {1, pal["stone_dark"].Scaled(1.15)}});
    cairo_paint(c);
    // Courses of dressed stone, each block its own shade, with mortar and a
    // worn bevel.
    double y = top;
    int row = 0;
    // Courses are 24 to 30 pixels high, and the last is cut to what is left above the hearth. With
    // h = 200 the wall is 174 - 12 = 162 pixels high, which makes six or seven courses.
    while (y < slab) {
        const double rh = std::min(slab - y, 24.0 + rnd.RandomFloat() * 6);
        // Odd courses begin 22 to 32 pixels left of the edge and even ones 4 to 14, so the upright
        // joints are staggered. The clip hides the part that sticks out.
        double x = left - (row % 2 ? 22 : 4) - rnd.RandomFloat() * 10;
        while (x < w) {
            const double bw = 34 + rnd.RandomFloat() * 22;
            const double tone = 0.85 + rnd.RandomFloat() * 0.3;
            const TColour base = pal["stone_light"].Mix(pal["stone_dark"], 0.25 + 0.5 * rnd.RandomFloat()).Scaled(tone);
            // The block is drawn a pixel smaller on each side, so a two-pixel gap shows the
            // background gradient between neighbours as mortar.
            RoundedRect(c, x + 1, y + 1, bw - 2, rh - 2, 3);
            LinearGradient(c, x, y, x + bw * 0.4, y + rh, {{0, base.Scaled(1.12)}, {1, base.Scaled(0.86)}});
            // The path is kept because the clip two lines on needs the same rounded shape; the
            // clip then uses it up, leaving a clean path for the speckles and lines.
            cairo_fill_preserve(c);
            cairo_save(c);
            cairo_clip(c);
            // One speckle for each 14 square pixels, so a block of 40 by 28 gets 80.
            Speckle(c, rnd, x, y, bw, rh, static_cast<int>(bw * rh / 14), 0.3, 0.16);
            // Worn top edge catching the light, shadowed lower edge.
            cairo_move_to(c, x + 3, y + 2.2);
            cairo_line_to(c, x + bw - 3, y + 2.2);
            Stroke(c, TColour{1, 1, 1, 0.13}, 1.4);
            cairo_move_to(c, x + 3, y + rh - 2);
            cairo_line_to(c, x + bw - 3, y + rh - 2);
            Stroke(c, TColour{0, 0, 0, 0.28}, 1.6);
            // Roughly one block in five is cracked. The crack walks down 2 to 5 pixels a step,
            // drifting up to 2.5 sideways, and stops near the lower edge; the block's clip trims
            // any overrun.
            if (rnd.RandomFloat() < 0.22) {
                // A hairline crack.
                double cx = x + bw * (0.2 + rnd.RandomFloat() * 0.6), cy = y + 3;
                cairo_move_to(c, cx, cy);
                while (cy < y + rh - 4) {
                    cx += (rnd.RandomFloat() - 0.5) * 5;
                    cy += 2 + rnd.RandomFloat() * 3;
                    cairo_line_to(c, cx, cy);
                }
                Stroke(c, TColour{0, 0, 0, 0.35}, 0.8);
            }
            // Lifts this block's clip. Clips only ever narrow, so without the restore the next
            // block would be cut by this one and vanish.
            cairo_restore(c);
            x += bw;
        }
        y += rh;
        ++row;
    }
    // A little moss in the lower joints, away from the fire.
    for (int i = 0; i < 7; ++i)
        SoftSpot(c, left + 6 + rnd.RandomFloat() * 28, slab - 70 + rnd.RandomFloat() * 60, 6 + rnd.RandomFloat() * 6,
                 3 + rnd.RandomFloat() * 2, Rgb(0x4f6a3a, 0.35));
    // The hearth slab the firewood lies on.
    cairo_rectangle(c, left, slab, w - left, h - slab);
    // The stops at 0.3 and 0.32 lie so close that they read as an edge. Over 26 rows they fall at
    // about 7.8 and 8.3, parting a pale top face from a dark front face.
    LinearGradient(c, 0, slab, 0, h,
                   {{0, Rgb(0x8a8e9c)}, {0.3, Rgb(0x6e7280)}, {0.32, Rgb(0x4a4e5a)}, {1, Rgb(0x2e303a)}});
    cairo_fill(c);
    cairo_save(c);
    cairo_rectangle(c, left, slab, w - left, h - slab);
    cairo_clip(c);
    Speckle(c, rnd, left, slab, w - left, h - slab, 260, 0.35, 0.15);
    cairo_restore(c);
    cairo_move_to(c, left, slab + 0.5);
    cairo_line_to(c, w, slab + 0.5);
    Stroke(c, TColour{1, 1, 1, 0.35}, 1);
    // Firelight from the hearth warms the stone round the cauldron.
    const double fire = left + (w - left) * 0.42;
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    SoftSpot(c, fire, h - 18, 150, 130, pal["candle"].WithAlpha(0.42));
    SoftSpot(c, fire, h - 14, 70, 44, pal["ember"].WithAlpha(0.35));
    // Shade at the rim, so the stone stands out from the room.
    outline();
    // The silhouette's clip is still active, so only the inner half of each rim stroke shows: 4 of
    // these 8 pixels.
    Stroke(c, TColour{0, 0, 0, 0.45}, 8);
    outline();
    Stroke(c, TColour{0, 0, 0, 0.6}, 2.5);
    cairo_restore(c);
}

// ---- the cauldron ----

struct TCauldronShape {
    // Body is the full width of the belly, and the painters halve it to get a radius. These two
    // have no defaults and are given in the braces where the shape is made; the rim and mouth
    // sizes below are fixed.
    double Cx, Body;
    double RimY = 16, RimRx = 62, RimRy = 11;
    double OpenY = 15, OpenRx = 51, OpenRy = 8;
};

// Traces the belly as one closed path, with the right half mirroring the left, so a change to one
// side's offsets must be made to the other. It is widest at row 66, where it reaches Body / 2 from
// the centre. The neck ends 58 pixels out, inside the rim's 62, so the rim hides the join.
void CauldronBodyPath(cairo_t* c, const TCauldronShape& s)
{
    const double cx = s.Cx, r = s.Body / 2;
    cairo_move_to(c, cx - 58, 22);
    cairo_curve_to(c, cx - r + 2, 34, cx - r - 1, 50, cx - r, 66);
    cairo_curve_to(c, cx - r + 1, 88, cx - r + 14, 105, cx - 38, 112);
    cairo_curve_to(c, cx - 14, 120, cx + 14, 120, cx + 38, 112);
    cairo_curve_to(c, cx + r - 14, 105, cx + r - 1, 88, cx + r, 66);
    cairo_curve_to(c, cx + r + 1, 50, cx + r - 2, 34, cx + 58, 22);
    cairo_close_path(c);
}

// Draws one leg from row 104 down to 125. The foot moves by twice the lean: with a lean of -3 it
// spans x - 16 to x + 1 instead of x - 10 to x + 7, which splays the outer legs away from the
// belly.
void CauldronLeg(cairo_t* c, double x, double lean, const TPalette& pal)
{
    cairo_move_to(c, x - 6, 104);
    cairo_curve_to(c, x - 6 + lean, 114, x - 8 + lean * 1.6, 120, x - 10 + lean * 2, 124);
    cairo_line_to(c, x + 7 + lean * 2, 125);
    cairo_curve_to(c, x + 6 + lean * 1.4, 118, x + 6 + lean, 112, x + 6, 104);
    cairo_close_path(c);
    LinearGradient(c, x - 10, 0, x + 8, 0, {{0, Rgb(0x0b0c10)}, {0.35, Rgb(0x3a404e)}, {1, Rgb(0x0e1015)}});
    cairo_fill_preserve(c);
    Stroke(c, TColour{0, 0, 0, 0.8}, 1);
    // A warm rim where the fire lights the foot.
    cairo_move_to(c, x - 9 + lean * 2, 124.5);
    cairo_line_to(c, x + 6 + lean * 2, 125);
    Stroke(c, pal["ember"].WithAlpha(0.7), 1.2);
}

// Builds the cauldron from back to front: the outer legs first, so the belly covers their tops,
// then the belly and its band, the middle leg, the handles, and last the rim and mouth, which
// cover the open neck.
void PaintCauldronWhole(cairo_t* c, const TCauldronShape& s, const TPalette& pal)
{
    const double cx = s.Cx, r = s.Body / 2;
    CauldronLeg(c, cx - 44, -3, pal);
    CauldronLeg(c, cx + 44, 3, pal);
    // The iron belly: dark, with a cool sheen on the left and the fire's glow
    // from below.
    CauldronBodyPath(c, s);
    LinearGradient(c, cx - r, 0, cx + r, 0,
           {{0, Rgb(0x090a0e)}, {0.18, Rgb(0x2f3440)}, {0.3, Rgb(0x474d5c)}, {0.44, Rgb(0x22262f)},
            {0.78, Rgb(0x13151b)}, {1, Rgb(0x060709)}});
    cairo_fill_preserve(c);
    cairo_save(c);
    cairo_clip_preserve(c);
    // The belly's path was kept by the clip and has to go now, or the first SoftSpot would add its
    // oval to it and fill both.
    cairo_new_path(c);
    LinearGradient(c, 0, 20, 0, 122,
                   {{0, TColour{0, 0, 0, 0}}, {0.6, TColour{0, 0, 0, 0.15}}, {1, TColour{0, 0, 0, 0.5}}});
    cairo_paint(c);
    // The centre lies at row 128, below the belly's lowest point at about 118, so the clip leaves
    // only the upper part of the glow, as light coming from underneath.
    SoftSpot(c, cx, 128, r * 1.05, 42, pal["ember"].WithAlpha(0.55));
    SoftSpot(c, cx, 126, r * 0.6, 22, pal["candle"].WithAlpha(0.35));
    SoftSpot(c, cx - r * 0.5, 52, 7, 20, TColour{0.85, 0.9, 1, 0.22});
    SoftSpot(c, cx - r * 0.52, 42, 2.4, 4, TColour{1, 1, 1, 0.6});
    // An iron band with rivets round the belly.
    cairo_save(c);
    cairo_translate(c, cx, 38);
    cairo_scale(c, r - 3, 9);
    // Angles from 0 to pi run along the lower half of the ellipse, because y grows downwards. That
    // is the side of the band facing the player.
    cairo_arc(c, 0, 0, 1, 0.08, Pi - 0.08);
    cairo_restore(c);
    Stroke(c, Rgb(0x2b303c), 4.5);
    cairo_save(c);
    cairo_translate(c, cx, 36.2);
    cairo_scale(c, r - 3, 9);
    cairo_arc(c, 0, 0, 1, 0.1, Pi - 0.1);
    cairo_restore(c);
    Stroke(c, TColour{0.7, 0.75, 0.85, 0.25}, 1);
    // Eleven rivets at steps of 15 degrees on the same ellipse as the band; k = 6 lands at the
    // middle, on row 47. Keep the 38, the 9 and r - 3 in step with the band above.
    for (int k = 1; k < 12; ++k) {
        const double a = Pi * k / 12;
        const double rx = cx + (r - 3) * std::cos(a), ry = 38 + 9 * std::sin(a);
        cairo_arc(c, rx, ry, 1.5, 0, 2 * Pi);
        SetColour(c, Rgb(0x596070));
        cairo_fill(c);
        cairo_arc(c, rx - 0.4, ry - 0.5, 0.6, 0, 2 * Pi);
        SetColour(c, TColour{1, 1, 1, 0.5});
        cairo_fill(c);
    }
    cairo_restore(c);
    // The path must be traced afresh, since save and restore don't keep a path. Stroking after the
    // restore lets the outline show at its full width, not just the half inside the clip.
    CauldronBodyPath(c, s);
    Stroke(c, TColour{0, 0, 0, 0.85}, 1.3);
    // The middle leg stands in front.
    CauldronLeg(c, cx, 0, pal);
    // Ring handles at the sides.
    for (double side : {-1.0, 1.0}) {
        Oval(c, cx + side * (r - 8), 30, 4.5, 6.5);
        Stroke(c, Rgb(0x0a0b0e), 3.2);
        Oval(c, cx + side * (r - 8), 30, 4.5, 6.5);
        Stroke(c, TColour{0.55, 0.6, 0.7, 0.45}, 1);
    }
    // The rim: a heavy rolled lip round the mouth.
    Oval(c, cx, s.RimY + 3.5, s.RimRx, s.RimRy);
    // The same oval as the lip, 3.5 pixels lower and nearly black. The lip painted over it leaves
    // a dark crescent below, which gives the rim its thickness.
    SetColour(c, Rgb(0x0c0d11));
    cairo_fill(c);
    Oval(c, cx, s.RimY, s.RimRx, s.RimRy);
    LinearGradient(c, 0, s.RimY - s.RimRy, 0, s.RimY + s.RimRy,
                   {{0, Rgb(0x2a2f3a)}, {0.45, Rgb(0x4c5363)}, {1, Rgb(0x1a1d24)}});
    cairo_fill(c);
    cairo_save(c);
    cairo_translate(c, cx, s.RimY + 2.4);
    cairo_scale(c, s.RimRx - 1, s.RimRy);
    cairo_arc(c, 0, 0, 1, 0.15, Pi - 0.15);
    cairo_restore(c);
    Stroke(c, TColour{0.75, 0.8, 0.9, 0.4}, 1.1);
    // The dark mouth, its far inner wall faintly lit.
    Oval(c, cx, s.OpenY, s.OpenRx, s.OpenRy);
    LinearGradient(c, 0, s.OpenY - s.OpenRy, 0, s.OpenY + s.OpenRy,
                   {{0, Rgb(0x2c313c)}, {0.55, Rgb(0x0b0c10)}, {1, Rgb(0x030304)}});
    cairo_fill(c);
    cairo_save(c);
    cairo_translate(c, cx, s.OpenY);
    cairo_scale(c, s.OpenRx, s.OpenRy);
    cairo_arc(c, 0, 0, 1, 0.05, Pi - 0.05);
    cairo_restore(c);
    Stroke(c, TColour{0.6, 0.65, 0.75, 0.5}, 1);
    Oval(c, cx, s.RimY, s.RimRx, s.RimRy);
    Stroke(c, TColour{0, 0, 0, 0.7}, 1);
}

// Paints the whole cauldron for either part and then, for the front, erases what must not cover
// the liquid. Cutting both from the same drawing keeps them matched pixel for pixel, so the front
// can be laid over the whole with liquid between.
void PaintCauldron(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    const TCauldronShape s{w / 2.0, static_cast<double>(src.Int(cell, "body"))};
    // The belly may be 124 pixels (twice RimRx) up to the cell's width less 4, so a cell 140 wide
    // takes a body of 124 to 136, and no cell under 128 wide passes. The height is needed because
    // the feet reach row 125.
    if (s.Body < 2 * s.RimRx || s.Body > w - 4 || h < 128)
        src.Fail("the cauldron's \"body\" must be wider than its rim and narrower than its cell, 128 or more high");
    PaintCauldronWhole(c, s, pal);
    const std::string part = src.Str(cell, "part");
    if (part == "front") {
        // What lies in front of the liquid: everything below the middle of the
        // mouth, less the mouth itself.
        cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
        // With the CLEAR operator a fill wipes pixels to transparent. This takes the rows above
        // 15, and the oval after it takes the lower half of the mouth, down to row 23. The
        // operator stays set, so anything drawn later here would erase too.
        cairo_rectangle(c, 0, 0, w, s.OpenY);
        cairo_fill(c);
        Oval(c, s.Cx, s.OpenY, s.OpenRx, s.OpenRy);
        cairo_fill(c);
    } else if (part != "whole") {
        src.Fail("cauldron part \"" + part + "\" is not whole or front");
    }
}

// ---- the firewood ----

struct TLog {
    // The log's axis in cell pixels, and half its thickness. The sawn end is drawn at X1, Y1, so
    // the order of the two points decides which end shows it.
    double X0, Y0, X1, Y1, R;
};

// Draws a log in its own frame, with x from 0 to len along it and y from -R to R across it. Burn
// chars the bark and adds ash, while heat sets the cracks' number and glow and the look of the
// sawn end. The grain, ash and cracks take their numbers from the shared generator, so each log
// affects the ones drawn after it.
void PaintLog(cairo_t* c, const TLog& g, double burn, double heat, qv::TRandom& rnd, const TPalette& pal)
{
    const double dx = g.X1 - g.X0, dy = g.Y1 - g.Y0, len = std::hypot(dx, dy);
    cairo_save(c);
    cairo_translate(c, g.X0, g.Y0);
    cairo_rotate(c, std::atan2(dy, dx));
    // Bark, charring towards black as the log burns.
    const TColour bark = Rgb(0x5e3c22).Mix(Rgb(0x1a1512), std::min(1.0, burn * 1.1));
    RoundedRect(c, 0, -g.R, len, 2 * g.R, g.R * 0.7);
    LinearGradient(c, 0, -g.R, 0, g.R,
                   {{0, bark.Scaled(0.7)}, {0.3, bark.Scaled(1.35)}, {0.7, bark}, {1, bark.Scaled(0.45)}});
    cairo_fill_preserve(c);
    cairo_save(c);
    cairo_clip(c);
    for (int i = 0; i < 7; ++i) {
        const double y = -g.R + 2 + rnd.RandomFloat() * (2 * g.R - 4);
        const double x = rnd.RandomFloat() * len * 0.5;
        cairo_move_to(c, x, y);
        cairo_curve_to(c, x + len * 0.2, y + 1.2, x + len * 0.3, y - 1, x + len * (0.3 + rnd.RandomFloat() * 0.4), y);
        Stroke(c, TColour{0, 0, 0, 0.35}, 0.9);
    }
    // Ash grey on the burnt wood.
    if (burn > 0.3) {
        // The ash fades in from nothing at burn 0.3, reaching an alpha of 0.7 * 0.7 = 0.49 along
        // one edge at burn 1 and thinning out across the log.
        LinearGradient(c, 0, -g.R, 0, g.R,
                       {{0, Grey(0.62, (burn - 0.3) * 0.7)}, {0.5, Grey(0.5, (burn - 0.3) * 0.25)}, {1, Grey(0.4, 0)}});
        cairo_paint(c);
        Speckle(c, rnd, 0, -g.R, len, 2 * g.R, static_cast<int>(len * burn), 0.2, 0.35);
    }
    // Glowing cracks along the underside.
    const int cracks = static_cast<int>(2 + heat * 7);
    // There are 2 cracks in a cold log and 9 at full heat, each drawn as a wide ember line with a
    // thinner yellow line on top for its core.
    for (int i = 0; i < cracks; ++i) {
        const double x = len * (0.1 + 0.8 * rnd.RandomFloat()), y = g.R * (0.1 + 0.7 * rnd.RandomFloat());
        const double l = 3 + rnd.RandomFloat() * 8 * (0.4 + heat);
        cairo_move_to(c, x, y);
        cairo_line_to(c, x + l * 0.5, y + (rnd.RandomFloat() - 0.5) * 2);
        cairo_line_to(c, x + l, y + (rnd.RandomFloat() - 0.5) * 2);
        Stroke(c, pal["ember"].WithAlpha(0.5 + 0.5 * heat), 1.8);
        cairo_move_to(c, x + l * 0.2, y);
        cairo_line_to(c, x + l * 0.8, y);
        Stroke(c, Rgb(0xffd27a, 0.25 + 0.75 * heat), 0.8);
    }
    cairo_restore(c);
    RoundedRect(c, 0, -g.R, len, 2 * g.R, g.R * 0.7);
    Stroke(c, TColour{0, 0, 0, 0.6}, 1);
    // The sawn end: rings of pale wood, or embers once it burns.
    Oval(c, len - g.R * 0.35, 0, g.R * 0.45, g.R * 0.92);
    // The fill below uses the oval already in the path; this only picks its colours. For a log
    // given the full heat, embers show while burn is under 0.5. The front log gets 0.8 of the heat
    // and so changes to wood earlier, from burn 0.375.
    if (heat > 0.5) {
        Radial(c, len - g.R * 0.35, 0, g.R * 0.45, g.R * 0.92, {{0, Rgb(0xffe9a0)}, {0.5, Rgb(0xff8c2a)}, {1, pal["ember"].Scaled(0.7)}});
    } else {
        const TColour wood = Rgb(0xb88a58).Mix(Rgb(0x2a1d16), std::min(1.0, burn * 1.2));
        Radial(c, len - g.R * 0.35, 0, g.R * 0.45, g.R * 0.92, {{0, wood.Scaled(1.1)}, {0.6, wood}, {1, wood.Scaled(0.6)}});
    }
    cairo_fill_preserve(c);
    Stroke(c, TColour{0, 0, 0, 0.5}, 0.8);
    for (double k : {0.4, 0.7})
        if (heat <= 0.5) {
            Oval(c, len - g.R * 0.35, 0, g.R * 0.45 * k, g.R * 0.92 * k);
            Stroke(c, TColour{0.3, 0.18, 0.08, 0.5}, 0.6);
        }
    cairo_restore(c);
}

// Draws one stage of the fire from "burn", where 0 is fresh and 1 burnt out, with heat as its
// opposite. The layers go ground glow, ash bed, two leaning logs, most of the coals, the front
// logs, a few loose coals and the haze.
void PaintFirewood(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    const double spread = src.Int(cell, "spread"), burn = src.Num(cell, "burn");
    if (spread < 40 || spread > w || burn < 0 || burn > 1)
        src.Fail("firewood needs a \"spread\" of 40 pixels up to its width and a \"burn\" of 0 to 1");
    const double cx = w / 2.0, half = spread / 2, heat = 1 - burn, hh = h;
    qv::TRandom rnd(static_cast<uint32_t>(1 + burn * 1000));
    // The glow of the coals on the ground and a bed of embers and ash.
    SoftSpot(c, cx, h - 10, half * 0.98, 13, pal["candle"].WithAlpha(0.15 + 0.5 * heat));
    // The generator is seeded from burn, 0.5 giving 501, so a stage looks the same each time it is
    // painted, while stages with different seeds lay their coals and cracks differently.
    Oval(c, cx, h - 8, half * (0.75 + 0.15 * heat), 6);
    Radial(c, cx, h - 8, half * 0.9, 6, {{0, Rgb(0x3a2a20).Mix(Grey(0.55), burn * 0.6)}, {1, Rgb(0x1e1814, 0.9)}});
    cairo_fill(c);
    // Longer, fuller logs while the fire is young; stubs at the end.
    const double len = 0.5 + 0.5 * (1 - burn * 0.6), r = 7.5 - 2 * burn;
    // The first two logs lean in from the sides and the last two lie in front, and the drawing
    // below counts on that order. From burn 0 to 1 len falls from 1 to 0.7, r from 7.5 to 5.5, and
    // the top of the first log sinks from row 9 to 23.
    const std::array<TLog, 4> logs{{
        {cx - half * 0.92 * len, hh - 10, cx + half * 0.28, 9 + burn * 14, r},
        {cx + half * 0.92 * len, hh - 11, cx - half * 0.25, 10 + burn * 14, r * 0.95},
        {cx - half * 0.9 * len, hh - 8, cx + half * 0.86 * len, hh - 12, r * 1.1},
        {cx + half * 0.12, hh - 5, cx + half * 0.9 * len, hh - 4, r * 0.8},
    }};
    // Coals glowing in the gaps; fewer and duller as the fire dies. Most lie
    // behind the front logs, a few spill in front.
    const int coals = static_cast<int>(5 + 26 * heat);
    auto coal = [&](double y0, double y1) {
        const double x = cx + (rnd.RandomFloat() * 2 - 1) * half * 0.72, y = y0 + rnd.RandomFloat() * (y1 - y0);
        const double rr = 1.4 + rnd.RandomFloat() * 2.6;
        // Heat gives most of the glow and chance the rest: a dead fire's coals stay at 0.25 or
        // less, while those of a fresh one start from 0.5.
        const double glow = heat * (0.5 + 0.5 * rnd.RandomFloat()) + 0.25 * rnd.RandomFloat();
        Radial(c, x, y, rr, rr, {{0, Rgb(0xfff0b0).Mix(Rgb(0x9a2a10), 1 - glow)}, {0.6, pal["ember"].Scaled(0.6 + 0.5 * glow)}, {1, Rgb(0x2a120a, 0.9)}});
        cairo_arc(c, x, y, rr, 0, 2 * Pi);
        cairo_fill(c);
    };
    for (size_t i = 0; i < 2; ++i) PaintLog(c, logs[i], burn, heat, rnd, pal);
    // A fresh fire has 31 coals here and 7 more in front (31 / 4 in whole numbers); a dead one has
    // 5 and 1.
    for (int i = 0; i < coals; ++i) coal(hh - 20, hh - 8);
    PaintLog(c, logs[2], burn, heat * 0.8, rnd, pal);
    if (burn <= 0.8) PaintLog(c, logs[3], burn, heat, rnd, pal); // burnt away at the end
    for (int i = 0; i < coals / 4; ++i) coal(hh - 5, hh - 2);
    // Heat haze over the wood.
    cairo_set_operator(c, CAIRO_OPERATOR_ADD);
    SoftSpot(c, cx, h - 16, half * 0.8, 16, pal["candle"].WithAlpha(0.12 + 0.3 * heat));
}

// ---- the scroll ----

// Paper shaded by its place on the screen, so the two pieces of the scroll
// meet without a seam.
void Paper(cairo_t* c, double x, double y, double w, double h, double screenTop, const TPalette& pal, uint32_t seed)
{
    cairo_save(c);
    cairo_rectangle(c, x, y, w, h);
    cairo_clip(c);
    // The gradient runs from screen row 140 to 419, turned into rows of this piece by taking off
    // the row it starts on. The top piece starts at 140 and sees 0 to 279, the bottom at 383 and
    // sees -243 to 36. Row 0 of the bottom piece is thus 243 / 279 of the way down, the same tone
    // the top piece has at row 243.
    const double top = 140 - screenTop, bottom = 419 - screenTop;
    // A warm, aged paper: a glow added behind a line must still show on it.
    const TColour paper = pal["parchment_light"].Mix(pal["parchment_dark"], 0.4);
    LinearGradient(c, 0, top, 0, bottom,
           {{0, paper.Mix(pal["parchment_dark"], 0.35)}, {0.25, paper}, {0.8, paper.Mix(pal["parchment_dark"], 0.2)},
            {1, paper.Mix(pal["parchment_dark"], 0.5)}});
    cairo_paint(c);
    LinearGradient(c, x, 0, x + 18, 0,
                   {{0, pal["parchment_dark"].WithAlpha(0.75)}, {1, pal["parchment_dark"].WithAlpha(0)}});
    cairo_paint(c);
    qv::TRandom rnd(seed);
    // Fine fibres in faint ink, one for each 90 square pixels: a sheet of 200 by 225 gets 500.
    for (int i = 0; i < static_cast<int>(w * h / 90); ++i) {
        const double fx = x + rnd.RandomFloat() * w, fy = y + rnd.RandomFloat() * h, len = 3 + rnd.RandomFloat() * 9;
        cairo_move_to(c, fx, fy);
        cairo_line_to(c, fx + len, fy + (rnd.RandomFloat() - 0.5) * 2);
        Stroke(c, pal["ink"].WithAlpha(0.03 + rnd.RandomFloat() * 0.05), 0.8);
    }
    for (int i = 0; i < 5; ++i)
        SoftSpot(c, x + rnd.RandomFloat() * w, y + rnd.RandomFloat() * h, 6 + rnd.RandomFloat() * 12,
                 4 + rnd.RandomFloat() * 8, pal["parchment_dark"].WithAlpha(0.12));
    // The gilt edge along the left.
    cairo_rectangle(c, x, y, 2.2, h);
    LinearGradient(c, 0, y, 0, y + h, {{0, pal["gold_light"]}, {0.5, pal["gold"]}, {1, pal["gold_dark"]}});
    cairo_fill(c);
    cairo_restore(c);
}

// Draws a roller centred on row y, with r as half its thickness. Only the left end gets bands and
// a knob, since the callers run the right end to the edge of the cell. The knob is painted after
// the bands and covers part of them.
void Rod(cairo_t* c, double y, double r, double x0, double x1, const TPalette& pal)
{
    cairo_rectangle(c, x0, y - r, x1 - x0, 2 * r);
    LinearGradient(c, 0, y - r, 0, y + r,
           {{0, Rgb(0x3a2010)}, {0.25, Rgb(0x9a6a3a)}, {0.45, Rgb(0x6a4220)}, {1, Rgb(0x24140a)}});
    cairo_fill(c);
    cairo_move_to(c, x0, y - r * 0.5);
    cairo_line_to(c, x1, y - r * 0.5);
    Stroke(c, TColour{1, 0.9, 0.7, 0.25}, 1);
    // Gilded bands and the knob at its end.
    for (double bx : {x0 + 3.0, x0 + 9.0}) {
        cairo_rectangle(c, bx, y - r - 1, 3, 2 * r + 2);
        LinearGradient(c, 0, y - r, 0, y + r, {{0, pal["gold_light"]}, {0.5, pal["gold"]}, {1, pal["gold_dark"]}});
        cairo_fill(c);
    }
    cairo_arc(c, x0 - r * 0.2, y, r + 1.5, 0, 2 * Pi);
    Radial(c, x0 - r * 0.5, y - r * 0.45, r * 1.8, r * 1.8, {{0, pal["star"]}, {0.35, pal["gold_light"]}, {0.7, pal["gold"]}, {1, pal["gold_dark"]}});
    cairo_fill_preserve(c);
    Stroke(c, pal["gold_dark"].Scaled(0.7), 1);
    SetColour(c, pal["star"]);
    Sparkle(c, x0 - r * 0.2, y, r * 0.8);
    cairo_fill(c);
}

// Paints the top or the bottom piece of the scroll. In both the rod is drawn last, so that it
// hides the cut edge of the paper; in the top piece it also hides the upper end of the tassel's
// cord.
void PaintScroll(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    const std::string part = src.Str(cell, "part");
    const double paper = src.Int(cell, "paper");
    const uint32_t seed = static_cast<uint32_t>(src.Int(cell, "seed", 1));
    // The 20 pixels on the left leave room for the knobs, which reach to about column 19, and for
    // the tassel. Together with the 60 on the right this means a cell of at least 80.
    if (paper < 20 || paper > w - 60) src.Fail("the scroll's \"paper\" must begin 20 pixels or more in and leave 60");
    if (part == "top") {
        // The paper starts at row 14, behind the rod that covers rows 2 to 18, so no gap shows
        // between them.
        Paper(c, paper, 14, w - paper, h - 14, 140, pal, seed);
        // The paper comes off the roller in shadow.
        LinearGradient(c, 0, 14, 0, 30, {{0, TColour{0.2, 0.1, 0.05, 0.45}}, {1, TColour{0.2, 0.1, 0.05, 0}}});
        cairo_rectangle(c, paper, 14, w - paper, 16);
        cairo_fill(c);
        // A corded tassel hangs from the knob.
        cairo_move_to(c, 9, 18);
        cairo_curve_to(c, 12, 28, 6, 34, 9, 44);
        Stroke(c, Rgb(0x8a2030), 1.6);
        cairo_move_to(c, 9, 44);
        cairo_curve_to(c, 4, 50, 4, 60, 5, 66);
        cairo_line_to(c, 13, 66);
        cairo_curve_to(c, 14, 60, 14, 50, 9, 44);
        LinearGradient(c, 4, 0, 14, 0, {{0, pal["gold_dark"]}, {0.4, pal["gold_light"]}, {1, pal["gold_dark"]}});
        cairo_fill(c);
        for (double tx : {6.0, 8.0, 10.0, 12.0}) {
            cairo_move_to(c, tx, 52);
            cairo_line_to(c, tx, 66);
            Stroke(c, pal["gold_dark"].WithAlpha(0.6), 0.6);
        }
        cairo_arc(c, 9, 45, 2.4, 0, 2 * Pi);
        SetColour(c, Rgb(0xa02838));
        cairo_fill(c);
        Rod(c, 10, 8, 10, w, pal);
    } else if (part == "bottom") {
        // The paper ends at row 20 and the rod covers rows 15 to 33, which hides its lower edge.
        // The 383 is the screen row this piece is drawn for; moving the piece without changing it
        // would break the match of the shading.
        Paper(c, paper, 0, w - paper, 20, 383, pal, seed);
        LinearGradient(c, 0, 6, 0, 20, {{0, TColour{0.2, 0.1, 0.05, 0}}, {1, TColour{0.2, 0.1, 0.05, 0.5}}});
        cairo_rectangle(c, paper, 6, w - paper, 14);
        cairo_fill(c);
        Rod(c, 24, 9, 10, w, pal);
    } else {
        src.Fail("scroll part \"" + part + "\" is not top or bottom");
    }
}

// ---- the liquid and its splash, in greys the game tints ----

void GreySource(cairo_t* c, double v, double a) { cairo_set_source_rgba(c, v, v, v, a); }

// Paints one frame of the liquid's surface with its swirl and bubbles. Everything that moves is
// worked out from frame / frames, so the frame after the last would equal the first and the run
// loops without a jump.
void PaintLiquid(cairo_t* c, const TSource& src, const json& cell, int frame, int frames, int w, int h)
{
    const int bubbles = src.Int(cell, "bubbles");
    if (bubbles < 0 || bubbles > 24) src.Fail("a liquid has 0 to 24 \"bubbles\"");
    // The surface is 14 pixels high and ends 4 above the bottom of the cell. The rows above it are
    // left for bubbles and thrown drops.
    const double cx = w / 2.0, cy = h - 11, rx = w / 2.0 - 1, ry = 7;
    // The surface: bright at the back where it mirrors the inner wall.
    Oval(c, cx, cy, rx, ry);
    LinearGradient(c, 0, cy - ry, 0, cy + ry, {{0, Grey(0.9)}, {0.35, Grey(0.68)}, {1, Grey(0.36)}});
    cairo_fill(c);
    cairo_save(c);
    Oval(c, cx, cy, rx, ry);
    cairo_clip(c);
    // One full turn over the run; a single still frame stays at 0.
    const double swirl = frames > 1 ? 2 * Pi * frame / frames : 0;
    for (int k = 0; k < 3; ++k) {
        cairo_save(c);
        cairo_translate(c, cx + 3 * std::cos(swirl + k), cy + 0.5);
        cairo_scale(c, rx * (0.3 + 0.22 * k), ry * (0.3 + 0.22 * k));
        // Three arcs of 2.2 radians, at 0.3, 0.52 and 0.74 of the surface's size and started 2.1
        // radians apart. All move with the same swirl, so they keep their spacing.
        cairo_arc(c, 0, 0, 1, swirl + k * 2.1, swirl + k * 2.1 + 2.2);
        cairo_restore(c);
        GreySource(c, 1, 0.16);
        cairo_set_line_width(c, 1.2);
        cairo_stroke(c);
    }
    SoftSpot(c, cx - rx * 0.35, cy - ry * 0.35, rx * 0.35, ry * 0.45, Grey(1, 0.4));
    cairo_restore(c);
    cairo_save(c);
    cairo_translate(c, cx, cy - 0.6);
    cairo_scale(c, rx - 1.5, ry - 0.6);
    cairo_arc(c, 0, 0, 1, Pi + 0.25, 2 * Pi - 0.25);
    cairo_restore(c);
    Stroke(c, Grey(1, 0.55), 1.1);
    Oval(c, cx, cy, rx, ry);
    Stroke(c, Grey(0.15, 0.55), 1);
    // Bubbles swell and burst, each on its own beat through the run.
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(cell, "seed", 1)));
    for (int i = 0; i < bubbles; ++i) {
        // The generator starts from the same seed in each frame, so a bubble keeps its place, size
        // and beat through the run. The square root spreads the bubbles evenly over the area
        // instead of crowding the middle: a draw of 0.25 gives 0.5, then 0.39 of the radius. The
        // 0.78 keeps centres off the rim.
        const double a = rnd.RandomFloat() * 2 * Pi, d = std::sqrt(rnd.RandomFloat()) * 0.78;
        const double bx = cx + std::cos(a) * d * rx, by = cy + std::sin(a) * d * ry;
        // Livelier liquids get larger bubbles: 2 to about 3.7 pixels with one bubble, up to about
        // 8.8 with 24.
        const double size = 2 + rnd.RandomFloat() * (1.5 + bubbles * 0.22);
        // Where the bubble is in its own life. In frame 3 of 8 with an offset of 0.5 it is 0.375 +
        // 0.5 = 0.875, past 0.72, so it is bursting.
        const double t = Frac(static_cast<double>(frame) / std::max(1, frames) + rnd.RandomFloat());
        // The four numbers for a bubble are drawn before this choice and none after it. Drawing
        // one in only one of the branches would shift the later bubbles in some frames and make
        // them jump about.
        if (t < 0.72) {
            // Grows from 35 percent of its size to the full size at the moment it bursts.
            const double r = size * (0.35 + 0.65 * t / 0.72);
            cairo_arc(c, bx, by - r * 0.45, r, 0, 2 * Pi);
            Radial(c, bx - r * 0.3, by - r * 0.8, r * 1.4, r * 1.4, {{0, Grey(0.95, 0.95)}, {0.6, Grey(0.7, 0.85)}, {1, Grey(0.45, 0.9)}});
            cairo_fill_preserve(c);
            Stroke(c, Grey(0.25, 0.6), 0.7);
            cairo_arc(c, bx - r * 0.35, by - r * 0.85, std::max(0.6, r * 0.28), 0, 2 * Pi);
            GreySource(c, 1, 0.95);
            cairo_fill(c);
        } else {
            // The burst: a ring on the surface and a few drops thrown up.
            const double k = (t - 0.72) / 0.28;
            // Here k runs from 0 to 1 over the burst: the ring widens to 2.2 times the bubble's
            // size while it fades to nothing.
            Oval(c, bx, by, size * (1 + 1.2 * k), size * (0.35 + 0.4 * k));
            Stroke(c, Grey(1, 0.7 * (1 - k)), 0.9);
            if (bubbles > 4)
                for (int d2 = -1; d2 <= 1; ++d2) {
                    // Three drops climb 7 pixels as the burst goes on and move apart, the middle
                    // one 2 pixels above the others. Only liquids with 5 bubbles or more throw
                    // them.
                    cairo_arc(c, bx + d2 * size * (0.6 + k), by - size - k * 7 + std::abs(d2) * 2, 0.9, 0, 2 * Pi);
                    GreySource(c, 0.95, 0.9 * (1 - k * 0.5));
                    cairo_fill(c);
                }
        }
    }
}

// The light is centred up and to the left of the drop. Its radius of 1.4 r reaches beyond the far
// edge, about 1.42 r off centre less a hair, so the shading spans the whole drop. The path must be
// empty on entry, because the arc joins whatever is there.
void Drop(cairo_t* c, double x, double y, double r, double alpha)
{
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    Radial(c, x - r * 0.3, y - r * 0.3, r * 1.4, r * 1.4, {{0, Grey(1, alpha)}, {1, Grey(0.6, alpha)}});
    cairo_fill(c);
}

void PaintSplash(cairo_t* c, int frame, int w, int h)
{
    const double cx = w / 2.0, base = h - 6;
    // Eight peaks stand at even steps across the ring with a dip to 0.35 of the height halfway
    // between neighbours. The sine varies the peaks from half to full height without random
    // numbers.
    auto crown = [&](double rx, double height, double alpha) {
        // A ring of water thrown up round the hole, scalloped at its rim.
        cairo_move_to(c, cx - rx, base);
        const int spikes = 7;
        for (int k = 0; k <= spikes; ++k) {
            const double x = cx - rx + 2 * rx * k / spikes;
            const double top = base - height * (0.75 + 0.25 * std::sin(k * 2.3));
            cairo_line_to(c, x, top);
            if (k < spikes) cairo_line_to(c, x + rx / spikes, base - height * 0.35);
        }
        cairo_line_to(c, cx + rx, base);
        cairo_close_path(c);
        LinearGradient(c, 0, base - height, 0, base, {{0, Grey(1, alpha)}, {1, Grey(0.65, alpha * 0.8)}});
        cairo_fill_preserve(c);
        Stroke(c, Grey(0.35, alpha * 0.6), 0.6);
    };
    auto ripple = [&](double rx, double ry, double alpha) {
        Oval(c, cx, base, rx, ry);
        Stroke(c, Grey(1, alpha), 1.1);
    };
    // Here top is a row in the picture, not a height, so callers pass base less the height they
    // want.
    auto jet = [&](double top, double width) {
        cairo_move_to(c, cx - width, base);
        cairo_curve_to(c, cx - width * 0.6, base - 6, cx - width * 0.35, top + 6, cx, top);
        cairo_curve_to(c, cx + width * 0.35, top + 6, cx + width * 0.6, base - 6, cx + width, base);
        cairo_close_path(c);
        LinearGradient(c, cx - width, 0, cx + width, 0,
                       {{0, Grey(0.7, 0.9)}, {0.4, Grey(1, 0.95)}, {1, Grey(0.6, 0.9)}});
        cairo_fill_preserve(c);
        Stroke(c, Grey(0.35, 0.5), 0.6);
    };
    // Impact, rising jet, jet at its highest, and collapse. Any frame from 3 on draws the
    // collapse, so a run longer than four would repeat it.
    switch (frame) {
    case 0:
        ripple(9, 2.6, 0.8);
        crown(8, 8, 0.92);
        Drop(c, cx - 9, base - 10, 1.2, 0.9);
        Drop(c, cx + 8, base - 11, 1.1, 0.9);
        break;
    case 1:
        ripple(12, 3.2, 0.7);
        crown(11, 11, 0.85);
        jet(base - 16, 3.5);
        Drop(c, cx - 12, base - 17, 1.4, 0.95);
        Drop(c, cx + 12, base - 15, 1.3, 0.95);
        Drop(c, cx - 5, base - 21, 1.1, 0.9);
        Drop(c, cx + 6, base - 22, 1.0, 0.9);
        break;
    case 2:
        ripple(14, 3.8, 0.55);
        crown(9, 5, 0.6);
        jet(base - 24, 3);
        Drop(c, cx, base - 28, 1.8, 0.98);
        Drop(c, cx - 13, base - 9, 1.3, 0.9);
        Drop(c, cx + 13, base - 8, 1.2, 0.9);
        Drop(c, cx - 9, base - 19, 1.0, 0.85);
        Drop(c, cx + 9, base - 18, 1.0, 0.85);
        break;
    default:
        ripple(14.5, 4.4, 0.35);
        ripple(8, 2.4, 0.6);
        jet(base - 8, 3.5);
        Drop(c, cx, base - 17, 1.6, 0.95);
        Drop(c, cx + 1, base - 23, 1.1, 0.8);
        Drop(c, cx - 14, base - 2, 1.0, 0.7);
        Drop(c, cx + 14, base - 1, 1.0, 0.7);
        break;
    }
}

// ---- the mini-games' timer ----

void PaintTimer(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    const std::string part = src.Str(cell, "part");
    if (part == "base") {
        // It runs on past the screen's right edge.
        RoundedRect(c, 1, 1, w + 12, h - 2, (h - 2) / 2.0);
        // The ink outline is stroked after the gold fill, and the trough drawn next leaves a gold
        // border about 5 pixels high above and below, where the studs sit.
        LinearGradient(c, 0, 1, 0, h - 1, {{0, pal["gold_light"]}, {0.45, pal["gold"]}, {1, pal["gold_dark"]}});
        cairo_fill_preserve(c);
        Stroke(c, pal["ink"].WithAlpha(0.7), 1);
        RoundedRect(c, 4, 6, w + 8, h - 12, (h - 12) / 2.0);
        LinearGradient(c, 0, 6, 0, h - 6, {{0, Rgb(0x050914)}, {1, pal["night_deep"]}});
        cairo_fill_preserve(c);
        Stroke(c, pal["gold_dark"].Scaled(0.6), 1);
        // A stud pair every 22 pixels from column 18 while inside the cell: a base 100 wide gets
        // them at 18, 40, 62 and 84.
        for (double x = 18; x < w; x += 22) {
            for (double y : {3.4, h - 3.4}) {
                cairo_arc(c, x, y, 1, 0, 2 * Pi);
                SetColour(c, pal["star"]);
                cairo_fill(c);
            }
        }
    } else if (part == "bar") {
        // The bar is painted at its full length, and no time or share is read here.
        RoundedRect(c, 0, 0, w, h, h / 2.0);
        LinearGradient(c, 0, 0, 0, h, {{0, Rgb(0xb8f5a0)}, {0.35, Rgb(0x5fcf52)}, {1, Rgb(0x1f6a26)}});
        cairo_fill(c);
        cairo_move_to(c, 3, 1.3);
        cairo_line_to(c, w - 3, 1.3);
        Stroke(c, TColour{1, 1, 1, 0.55}, 0.9);
        // The seed is a constant, so the sparkles lie the same way each time the bar is painted.
        // They keep 4 pixels off both ends, clear of most of the rounding.
        qv::TRandom rnd(3);
        for (int i = 0; i < 12; ++i) {
            cairo_arc(c, 4 + rnd.RandomFloat() * (w - 8), 2.5 + rnd.RandomFloat() * 2, 0.6 + rnd.RandomFloat() * 0.6, 0, 2 * Pi);
            SetColour(c, TColour{0.9, 1, 0.85, 0.6});
            cairo_fill(c);
        }
    } else {
        src.Fail("timer part \"" + part + "\" is not base or bar");
    }
}

// ---- the cage ----

constexpr double CageCx = 64, CageRx = 40, CageRy = 6, CageTop = 34, CageMid = 68, CageBottom = 104;
// The bars stand at half steps round the ring, so with 14 none lies exactly at the sides where the
// sine is 0: seven fall to the front and seven to the back.
constexpr int CageBars = 14;
// PaintCage leaves the gap in its bars from these values and PaintCageDoor hangs the leaf by them.
// The door spans columns 46 to 82, centred on the cage's 64.
constexpr double DoorLeft = 46, DoorWidth = 36, DoorTop = 60, DoorBottom = 100;

// Strokes the current path twice and uses it up: first in ink 1.4 pixels wider, leaving 0.7 of
// dark edge on each side, then in gold. The gradient runs over rows 0 to 120 whatever the path, so
// bars, rings and door share one fall of light. With back set the gold is duller, for parts that
// lie behind.
void GoldStroke(cairo_t* c, const TPalette& pal, double width, bool back)
{
    // A dark edge under the gold keeps it clear over paper and rooms alike.
    SetColour(c, pal["ink"].WithAlpha(back ? 0.35 : 0.55));
    cairo_set_line_width(c, width + 1.4);
    cairo_stroke_preserve(c);
    if (back)
        LinearGradient(c, 0, 0, 0, 120, {{0, pal["gold"].Scaled(0.85)}, {1, pal["gold_dark"].Scaled(0.8)}});
    else
        LinearGradient(c, 0, 0, 0, 120, {{0, pal["gold_light"]}, {0.5, pal["gold"]}, {1, pal["gold_dark"]}});
    cairo_set_line_width(c, width);
    cairo_stroke(c);
}

// Adds half of a ring to the path: angles 0 to pi give the lower half on the picture, which is the
// near side, and the rest the far side. It starts no subpath, so the path must be empty; the
// stroke that follows each call sees to that.
void CageRing(cairo_t* c, double y, bool front)
{
    cairo_save(c);
    cairo_translate(c, CageCx, y);
    cairo_scale(c, CageRx, CageRy);
    if (front)
        cairo_arc(c, 0, 0, 1, 0, Pi);
    else
        cairo_arc(c, 0, 0, 1, Pi, 2 * Pi);
    cairo_restore(c);
}

// Paints the half of the cage behind its contents or the half before them, as two pictures that
// share one geometry. The coordinates are fixed, about columns 24 to 104 and rows down to 118, and
// don't scale with the cell.
void PaintCage(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    const std::string part = src.Str(cell, "part");
    if (part != "back" && part != "front") src.Fail("cage part \"" + part + "\" is not back or front");
    const bool front = part == "front";
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    if (!front) {
        // The floor, seen from a little above.
        Oval(c, CageCx, CageBottom, CageRx, CageRy);
        Radial(c, CageCx, CageBottom, CageRx, CageRy, {{0, pal["gold_dark"].Scaled(1.1)}, {1, pal["gold_dark"].Scaled(0.55)}});
        cairo_fill(c);
    }
    for (int k = 0; k < CageBars; ++k) {
        const double a = 2 * Pi * (k + 0.5) / CageBars, s = std::sin(a);
        // The sine is positive on the near half of the ring, so each bar is drawn in exactly one
        // of the two parts.
        if ((s > 0) != front) continue;
        const double x = CageCx + CageRx * std::cos(a);
        // The ends follow the ellipse of the rings: a bar straight in front has a sine of 1 and
        // runs from row 40 to 110, a far one from 28 to 98.
        const double yTop = CageTop + CageRy * s, yBottom = CageBottom + CageRy * s;
        // The dome's rib up to the finial.
        cairo_move_to(c, x, yTop);
        // The ribs all meet at row 11 in the centre, where the front part's finial covers the
        // joint.
        cairo_curve_to(c, CageCx + (x - CageCx) * 0.95, 18, CageCx + (x - CageCx) * 0.35, 12, CageCx, 11);
        GoldStroke(c, pal, front ? 1.6 : 1.1, !front);
        // The bar, broken where the door sits.
        if (front && x > DoorLeft - 1 && x < DoorLeft + DoorWidth + 1) {
            // Three front bars fall within the door's span, at about columns 46.6, 64 and 81.4.
            // Each is split into a piece from the ring to 2 pixels above the opening and one from
            // 2 pixels below it.
            cairo_move_to(c, x, yTop);
            cairo_line_to(c, x, DoorTop - 2);
            cairo_move_to(c, x, DoorBottom + 2);
            cairo_line_to(c, x, yBottom);
        } else {
            cairo_move_to(c, x, yTop);
            cairo_line_to(c, x, yBottom);
        }
        GoldStroke(c, pal, front ? 1.8 : 1.2, !front);
    }
    for (double y : {CageTop, CageMid, CageBottom}) {
        CageRing(c, y, front);
        GoldStroke(c, pal, front ? (y == CageBottom ? 3 : 2) : 1.4, !front);
    }
    if (front) {
        // The base band and its pendant.
        cairo_save(c);
        cairo_translate(c, CageCx, CageBottom + 4);
        cairo_scale(c, CageRx - 1, CageRy);
        cairo_arc(c, 0, 0, 1, 0, Pi);
        cairo_restore(c);
        GoldStroke(c, pal, 2.4, false);
        cairo_move_to(c, CageCx, CageBottom + CageRy + 2);
        cairo_curve_to(c, CageCx + 5, CageBottom + CageRy + 5, CageCx + 3, CageBottom + CageRy + 8, CageCx, 118);
        cairo_curve_to(c, CageCx - 3, CageBottom + CageRy + 8, CageCx - 5, CageBottom + CageRy + 5, CageCx, CageBottom + CageRy + 2);
        Radial(c, CageCx - 1, CageBottom + CageRy + 4, 6, 6, {{0, pal["star"]}, {0.5, pal["gold"]}, {1, pal["gold_dark"]}});
        cairo_fill(c);
        // The door's frame, an arch over the gap in the bars.
        cairo_move_to(c, DoorLeft, DoorBottom + 2);
        cairo_line_to(c, DoorLeft, DoorTop + 6);
        cairo_curve_to(c, DoorLeft, DoorTop - 4, DoorLeft + DoorWidth, DoorTop - 4, DoorLeft + DoorWidth, DoorTop + 6);
        cairo_line_to(c, DoorLeft + DoorWidth, DoorBottom + 2);
        GoldStroke(c, pal, 1.6, false);
        // Curled scrolls under the finial and studs round the middle band.
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(c, CageCx, 15);
            cairo_curve_to(c, CageCx + side * 6, 13, CageCx + side * 12, 17, CageCx + side * 11, 22);
            cairo_curve_to(c, CageCx + side * 10, 25, CageCx + side * 6, 24, CageCx + side * 7, 21);
            GoldStroke(c, pal, 1.2, false);
        }
        // Seven studs at even angles along the near half of the middle ring, leaving out its two
        // ends.
        for (int k = 1; k < 8; ++k) {
            const double a = Pi * k / 8;
            cairo_arc(c, CageCx + CageRx * std::cos(a), CageMid + CageRy * std::sin(a), 1.5, 0, 2 * Pi);
            Radial(c, CageCx + CageRx * std::cos(a) - 0.5, CageMid + CageRy * std::sin(a) - 0.5, 2, 2,
                   {{0, pal["star"]}, {1, pal["gold_dark"]}});
            cairo_fill(c);
        }
        // The finial and the ring the cage hangs by.
        cairo_arc(c, CageCx, 11, 3.2, 0, 2 * Pi);
        Radial(c, CageCx - 1, 10, 4, 4, {{0, pal["star"]}, {0.6, pal["gold"]}, {1, pal["gold_dark"]}});
        cairo_fill(c);
        cairo_arc(c, CageCx, 4.5, 3.6, 0, 2 * Pi);
        GoldStroke(c, pal, 1.6, false);
        SetColour(c, pal["star"]);
        Sparkle(c, CageCx + 15, CageMid + CageRy - 1, 2.6);
        cairo_fill(c);
    }
    (void)w;
    (void)h;
}

// The door turned Angle degrees on its left hinge; past 90 it shows its back.
void PaintCageDoor(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int frame, int h)
{
    const json& angles = src.Get(cell, "angles");
    // A run needs at least as many angles as frames; further entries are not read. The lines after
    // this index the array at once and so depend on Fail not returning.
    if (!angles.is_array() || frame >= static_cast<int>(angles.size()) || !angles[static_cast<size_t>(frame)].is_number())
        src.Fail("the door needs one angle in \"angles\" for each of its frames");
    const double a = angles[static_cast<size_t>(frame)].get<double>() * Pi / 180;
    if (a < 0 || a > Pi * 0.9) src.Fail("the door's angles must lie from 0 to 162 degrees");
    // Drawn 3 pixels higher than the cage: shifted down to meet it.
    cairo_translate(c, 0, h - 122);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    // The free edge swings from column 82 when shut (36 * cos 0 right of the hinge) to 46 at 90
    // degrees and 28 at 120. As it comes towards the player it looks up to a fifth taller, most at
    // 90 degrees.
    const double xf = DoorLeft + DoorWidth * std::cos(a), grow = 1 + 0.2 * std::sin(a);
    const double mid = (DoorTop + DoorBottom) / 2, half = (DoorBottom - DoorTop) / 2;
    auto at = [&](double u, double v) {
        // u across the door from the hinge, v down it, both 0..1.
        const double x = DoorLeft + (xf - DoorLeft) * u;
        // The leaf's height grows evenly from the hinge, where it is unchanged, to the free edge.
        // At 60 degrees grow is about 1.173, so the lower free corner lies at row 80 + 20 * 1.173,
        // about 103.5, against 100 at the hinge.
        const double s = 1 + (grow - 1) * u;
        return std::make_pair(x, mid + (v * 2 - 1) * half * s);
    };
    auto line = [&](double u0, double v0, double u1, double v1) {
        const auto p = at(u0, v0), q = at(u1, v1);
        cairo_move_to(c, p.first, p.second);
        cairo_line_to(c, q.first, q.second);
    };
    // Past 90 degrees the cosine turns negative and the player sees the far face, which GoldStroke
    // paints duller.
    const bool back = std::cos(a) < 0;
    // The leaf's arched top.
    const auto tl = at(0, 0.14), tr = at(1, 0.14), peakL = at(0.1, -0.1), peakR = at(0.9, -0.1);
    // The control points use a v of -0.1 to pull the arch above the leaf. Shut, it springs from
    // row 65.6 and peaks near 58.4, which follows the frame in PaintCage, from 66 to a peak of
    // 58.5.
    cairo_move_to(c, tl.first, tl.second);
    cairo_curve_to(c, peakL.first, peakL.second, peakR.first, peakR.second, tr.first, tr.second);
    GoldStroke(c, pal, 1.7, back);
    line(0, 0.14, 0, 1);
    line(1, 0.14, 1, 1);
    line(0, 1, 1, 1);
    GoldStroke(c, pal, 1.7, back);
    for (double u : {0.25, 0.5, 0.75}) line(u, 0.02, u, 1);
    line(0, 0.55, 1, 0.55);
    GoldStroke(c, pal, 1.2, back);
    const auto latch = at(1, 0.55);
    cairo_arc(c, latch.first, latch.second, 1.8, 0, 2 * Pi);
    SetColour(c, back ? pal["gold_dark"] : pal["gold_light"]);
    cairo_fill(c);
}

// ---- the fairies ----

void Wing(cairo_t* c, double x, double y, double angle, double length, double width, double alpha, const TPalette& pal)
{
    // The wing is traced along its own x axis from the root at 0, 0 and then turned, so length
    // runs out from the body and width to both sides. Negative angles lift it, because y grows
    // downwards.
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, angle);
    cairo_move_to(c, 0, 0);
    cairo_curve_to(c, length * 0.3, -width, length * 0.9, -width * 0.9, length, 0);
    cairo_curve_to(c, length * 0.85, width * 0.6, length * 0.3, width * 0.5, 0, 0);
    cairo_close_path(c);
    LinearGradient(c, 0, 0, length, 0,
                   {{0, TColour{0.85, 0.97, 1, alpha}}, {0.6, TColour{0.82, 0.85, 1, alpha * 0.7}},
                    {1, TColour{0.96, 0.8, 1, alpha * 0.45}}});
    cairo_fill_preserve(c);
    Stroke(c, TColour{1, 1, 1, alpha}, 0.7);
    cairo_move_to(c, 1, 0);
    cairo_curve_to(c, length * 0.4, -width * 0.35, length * 0.7, -width * 0.3, length * 0.92, -width * 0.1);
    Stroke(c, TColour{1, 1, 1, alpha * 0.6}, 0.5);
    cairo_restore(c);
    (void)pal;
}

void PaintFairy(cairo_t* c, const TPalette& pal, int frame, int w, int h)
{
    // Cell 0 is never shown in play: it repeats the first beat.
    const double phase = frame == 0 ? 0 : (frame - 1) / 8.0;
    // Frames 1 to 8 cover one beat in eighths. Open is widest halfway through a stroke and
    // narrowest at its ends: in frame 3 the phase is 0.25, so beat is 1 and open 0.55. The
    // absolute value makes the width go through its change twice in a beat.
    const double beat = std::sin(2 * Pi * phase), open = 0.55 + 0.45 * std::abs(std::cos(2 * Pi * phase));
    const double cx = w / 2.0, cy = h / 2.0;
    SoftSpot(c, cx, cy, 15, 13, pal["star"].WithAlpha(0.28));
    // Far wings, body, near wings; she faces left.
    Wing(c, cx + 4, cy - 3, -1.05 + 0.55 * beat, 17, 7 * open, 0.45, pal);
    Wing(c, cx + 4, cy - 1, -0.15 + 0.3 * beat, 10, 4.5 * open, 0.4, pal);
    // Legs trailing behind.
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(c, cx + 2, cy + 8);
    cairo_curve_to(c, cx + 5, cy + 10, cx + 7, cy + 11, cx + 10, cy + 11);
    cairo_move_to(c, cx + 3, cy + 6);
    cairo_curve_to(c, cx + 6, cy + 7, cx + 8, cy + 7, cx + 11, cy + 6);
    Stroke(c, Rgb(0xffd9c4), 1.3);
    // The dress, glowing from within.
    cairo_move_to(c, cx - 4, cy - 4);
    cairo_curve_to(c, cx - 5, cy + 2, cx - 2, cy + 9, cx + 5, cy + 9);
    cairo_curve_to(c, cx + 3, cy + 3, cx + 2, cy - 2, cx - 0.5, cy - 5);
    cairo_close_path(c);
    LinearGradient(c, cx - 5, cy - 5, cx + 5, cy + 9, {{0, Rgb(0xffffff)}, {0.5, Rgb(0xf2c8ff)}, {1, Rgb(0xb59cff)}});
    cairo_fill_preserve(c);
    Stroke(c, TColour{1, 1, 1, 0.8}, 0.6);
    // An arm out in front with a tiny wand and its star.
    cairo_move_to(c, cx - 3, cy - 2);
    cairo_line_to(c, cx - 8, cy);
    Stroke(c, Rgb(0xffd9c4), 1.3);
    cairo_move_to(c, cx - 8, cy);
    cairo_line_to(c, cx - 14, cy - 4);
    Stroke(c, pal["gold_light"], 0.9);
    SoftSpot(c, cx - 15, cy - 5, 4, 4, TColour{1, 1, 0.85, 0.8});
    SetColour(c, TColour{1, 1, 1, 1});
    Sparkle(c, cx - 15, cy - 5, 3.2);
    cairo_fill(c);
    // Head and hair streaming back.
    cairo_move_to(c, cx - 1, cy - 9);
    cairo_curve_to(c, cx + 4, cy - 12, cx + 8, cy - 10, cx + 11, cy - 12);
    cairo_curve_to(c, cx + 8, cy - 7, cx + 4, cy - 6, cx, cy - 5);
    cairo_close_path(c);
    LinearGradient(c, cx, 0, cx + 11, 0, {{0, pal["gold_light"]}, {1, pal["gold"]}});
    cairo_fill(c);
    cairo_arc(c, cx - 3, cy - 8, 3.6, 0, 2 * Pi);
    Radial(c, cx - 4, cy - 9, 4, 4, {{0, Rgb(0xfff0e6)}, {1, Rgb(0xf5c9b0)}});
    cairo_fill(c);
    // Filling closes the arc with a straight chord, which makes a cap of hair over the top of the
    // head.
    cairo_arc(c, cx - 1.8, cy - 10.2, 3.2, Pi * 1.05, Pi * 2.1);
    SetColour(c, pal["gold_light"]);
    cairo_fill(c);
    cairo_arc(c, cx - 5, cy - 8, 0.6, 0, 2 * Pi);
    SetColour(c, Rgb(0x3a2a5a));
    cairo_fill(c);
    SoftSpot(c, cx - 4, cy - 6.6, 1.2, 0.8, Rgb(0xff8aa0, 0.6));
    // The near wings over her back.
    Wing(c, cx + 2, cy - 4, -1.25 + 0.6 * beat, 19, 8 * open, 0.6, pal);
    Wing(c, cx + 2, cy - 2, -0.3 + 0.35 * beat, 11, 5 * open, 0.55, pal);
}

// Fills the cell with a glow centred on cx that fades to nothing at the nearer side edge, so it
// isn't cut off there. With w = 300 and cx = 76 it spans columns 0 to 152, and the rest stays
// clear because the last stop has alpha 0. The centre must lie strictly between 0 and w, or the
// radius would be zero.
void PaintGlow(cairo_t* c, int w, int h, const TColour& inner, const TColour& mid, double cx)
{
    Radial(c, cx, h / 2.0, std::min(cx, w - cx), h / 2.0, {{0, inner}, {0.4, mid}, {1, mid.WithAlpha(0)}});
    cairo_paint(c);
}

// ---- the gargoyle ----

// The gargoyle drawn in profile facing right, turned about a vertical axis:
// Turn 0 faces right, pi faces left. Points carry a depth, so the wings
// spread apart as it faces the player.
class TGargoylePose {
public:
    double Turn = 0;   // radians about the vertical axis
    double Wing = 0;   // elevation of the wings, -1 down to 1 up
    double Jaw = 0.3;  // 0 shut to 1 wide open
    double Bob = 0;    // pixels up

    // Keeps the palette by reference and the context by pointer, so both must outlive the pose.
    // The pose fields are set after this and before Paint.
    TGargoylePose(cairo_t* c, const TPalette& pal) : C(c), Pal(pal) {}

    void Paint()
    {
        // Facing right or towards the player, side +1 is the nearer wing; past 90 degrees it is
        // the farther one. The body is drawn between them, so the order of the two has to swap at
        // that point.
        const bool facingUs = std::cos(Turn) >= 0;
        // Far wing first when the near side faces the player.
        if (facingUs) {
            WingShape(-1);
            Body();
            WingShape(1);
        } else {
            WingShape(1);
            Body();
            WingShape(-1);
        }
    }

private:
    cairo_t* C;
    const TPalette& Pal;
    // The column the figure turns about. Facing left, x becomes 200 - x, so the mouth at 151 goes
    // to 49.
    static constexpr double Axis = 100;

    // Turns a point of the right-facing drawing into a place on the picture: x shrinks towards the
    // axis with the cosine, and depth z slides sideways with the sine. In pure profile the sine is
    // 0, so depth shows only during a turn.
    std::pair<double, double> P(double x, double y, double z = 0) const
    {
        const double cs = std::cos(Turn), sn = std::sin(Turn);
        // The scale never drops below 0.35 either way, or the body would shrink to a line when
        // seen head on. At 90 degrees the mouth at 151 lands on 100 + 51 * 0.35, about 117.9, and
        // the sign flips just beyond.
        const double s = (cs >= 0 ? 1 : -1) * std::max(std::abs(cs), 0.35);
        return {Axis + (x - Axis) * s + z * sn, y - Bob};
    }
    void MoveTo(double x, double y, double z = 0) const
    {
        const auto p = P(x, y, z);
        cairo_move_to(C, p.first, p.second);
    }
    void LineTo(double x, double y, double z = 0) const
    {
        const auto p = P(x, y, z);
        cairo_line_to(C, p.first, p.second);
    }
    // One depth serves all three points, so a curve lies in one plane even where the point before
    // it had another depth.
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, double z = 0) const
    {
        const auto a = P(x1, y1, z), b = P(x2, y2, z), d = P(x3, y3, z);
        cairo_curve_to(C, a.first, a.second, b.first, b.second, d.first, d.second);
    }
    // Stone: a cool grey lit from the upper left, speckled and outlined.
    void Stone(double shade, double x0, double y0, double x1, double y1) const
    {
        // The ends of the light are turned along with the shape, so the lit side moves to the
        // right when the figure faces left.
        const auto a = P(x0, y0), b = P(x1, y1);
        const TColour light = Pal["stone_light"].Scaled(1.3 * shade), dark = Pal["stone_dark"].Scaled(0.9 * shade);
        LinearGradient(C, a.first, a.second, b.first, b.second, {{0, light}, {0.55, light.Mix(dark, 0.5)}, {1, dark}});
        cairo_fill_preserve(C);
        cairo_save(C);
        cairo_clip_preserve(C);
        // Seeded from the piece's unturned corner, such as 20 * 7 + 100 * 13 = 1440 for the tail,
        // so the seed doesn't change with the pose and the grain of a piece stays much the same
        // between frames.
        qv::TRandom rnd(static_cast<uint32_t>(x0 * 7 + y0 * 13));
        double ex0, ey0, ex1, ey1;
        // The extents have to be read while the path still exists. The path is then dropped,
        // because Speckle fills whatever is in it along with its first dot.
        cairo_path_extents(C, &ex0, &ey0, &ex1, &ey1);
        cairo_new_path(C);
        Speckle(C, rnd, ex0, ey0, ex1 - ex0, ey1 - ey0, static_cast<int>((ex1 - ex0) * (ey1 - ey0) / 10), 0.35, 0.2);
        cairo_restore(C);
        SetColour(C, Rgb(0x15161c, 0.9));
        cairo_set_line_width(C, 1.2);
        cairo_stroke(C);
    }

    void WingShape(int side) const
    {
        // Side +1 is the near wing; the far one sits a little higher and back.
        const double z = side, dark = side > 0 ? 1.0 : 0.72;
        // The shoulder the wing grows from: 108, 74 for the near wing and 115, 71 for the far one,
        // so the far wing shows beside the near one in profile.
        const double sx = 108 + (side > 0 ? 0 : 7), sy = 74 - (side > 0 ? 0 : 3);
        // The arm's angle in radians above straight back: for the near wing -0.45 with Wing at -1,
        // 0.25 at 0 and 0.95 at 1. The far wing is held 0.14 higher.
        const double lift = 0.25 + 0.7 * Wing + (side > 0 ? 0 : 0.14);
        // Angles count from straight back, towards smaller x, and positive ones go up, hence both
        // minus signs.
        auto dir = [](double a, double len) { return std::make_pair(-std::cos(a) * len, -std::sin(a) * len); };
        const auto wrist = dir(lift, 32);
        const double wx = sx + wrist.first, wy = sy + wrist.second;
        // Three fingers fan out from the wrist at these angles added to the arm's. With Wing at 0
        // the near arm ends near 77, 66, and the first finger, at 0.25 + 1.1 = 1.35 radians,
        // reaches up to about 66, 19.
        const double spread[3] = {1.1, 0.45, -0.25}, lengths[3] = {48, 46, 44};
        double tx[3], ty[3];
        for (int k = 0; k < 3; ++k) {
            const auto t = dir(lift + spread[k], lengths[k]);
            tx[k] = wx + t.first;
            ty[k] = wy + t.second;
        }
        // Depth grows with the distance from the shoulder, with the side's sign: 0 at the joint
        // and 24 at the wrist. So both wings stay fixed at the body and spread apart at their tips
        // as the figure turns.
        auto depth = [&](double x, double y) { return z * 0.75 * std::hypot(x - sx, y - sy); };
        // The membrane, scalloped between the fingers, back to the flank.
        MoveTo(sx, sy, depth(sx, sy));
        LineTo(wx, wy, depth(wx, wy));
        LineTo(tx[0], ty[0], depth(tx[0], ty[0]));
        for (int k = 1; k < 3; ++k) {
            // Takes the middle between two fingertips and pulls it 32 percent of the way to the
            // wrist. Used for both control points, it makes the edge of the membrane sag inwards
            // between the fingers.
            const double mx = (tx[k - 1] + tx[k]) / 2 + (wx - (tx[k - 1] + tx[k]) / 2) * 0.32;
            const double my = (ty[k - 1] + ty[k]) / 2 + (wy - (ty[k - 1] + ty[k]) / 2) * 0.32;
            CurveTo(mx, my, mx, my, tx[k], ty[k], depth(tx[k], ty[k]));
        }
        // Where the membrane's trailing edge joins the flank. It lies on the torso's outline,
        // which Body paints over the far wing and under the near one.
        const double bx = 84, by = 88;
        const double mx = (tx[2] + bx) / 2 + (wx - (tx[2] + bx) / 2) * 0.3, my = (ty[2] + by) / 2 + (wy - (ty[2] + by) / 2) * 0.3;
        CurveTo(mx, my, mx, my, bx, by, depth(bx, by));
        cairo_close_path(C);
        const TColour membrane = Rgb(0x5b5a6c).Scaled(dark);
        const auto a = P(wx, wy), b = P(bx, by + 10);
        LinearGradient(C, a.first, a.second, b.first, b.second,
                       {{0, membrane.Scaled(1.3)}, {0.5, membrane}, {1, membrane.Scaled(0.6)}});
        cairo_fill_preserve(C);
        cairo_save(C);
        cairo_clip_preserve(C);
        for (int k = 0; k < 3; ++k) {
            // Folds of the membrane along each finger.
            MoveTo(wx, wy, depth(wx, wy));
            LineTo(tx[k], ty[k], depth(tx[k], ty[k]));
            SetColour(C, TColour{0, 0, 0, 0.18});
            cairo_set_line_width(C, 5);
            cairo_stroke(C);
        }
        cairo_restore(C);
        SetColour(C, Rgb(0x15161c, 0.9));
        cairo_set_line_width(C, 1.1);
        cairo_stroke(C);
        // Bones: the arm and the fingers, ridged stone.
        cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
        MoveTo(sx, sy, depth(sx, sy));
        LineTo(wx, wy, depth(wx, wy));
        SetColour(C, Rgb(0x2a2b33));
        cairo_set_line_width(C, 4.2);
        cairo_stroke(C);
        // The arm is stroked again, narrower and lighter, leaving 0.8 pixels of the dark stroke on
        // each side as an edge. The first stroke used up the path, so it is traced anew.
        MoveTo(sx, sy, depth(sx, sy));
        LineTo(wx, wy, depth(wx, wy));
        SetColour(C, Pal["stone_light"].Scaled(1.15 * dark));
        cairo_set_line_width(C, 2.6);
        cairo_stroke(C);
        for (int k = 0; k < 3; ++k) {
            MoveTo(wx, wy, depth(wx, wy));
            LineTo(tx[k], ty[k], depth(tx[k], ty[k]));
            SetColour(C, Pal["stone_light"].Scaled(1.05 * dark));
            cairo_set_line_width(C, 1.6);
            cairo_stroke(C);
        }
        // A claw at the wrist.
        MoveTo(wx, wy, depth(wx, wy));
        LineTo(wx + 2, wy - 6, depth(wx, wy));
        SetColour(C, Rgb(0x2a2b33));
        cairo_set_line_width(C, 1.6);
        cairo_stroke(C);
    }

    // Three short hooks, 3 pixels apart and curling forward. Pass the depth of the limb they
    // belong to, or they come away from it during a turn.
    void Claws(double x, double y, double z) const
    {
        cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
        for (int k = -1; k <= 1; ++k) {
            MoveTo(x + k * 3, y, z);
            CurveTo(x + k * 3 + 1, y + 3, x + k * 3 + 3, y + 4, x + k * 3 + 4, y + 3, z);
        }
        SetColour(C, Rgb(0x23242b));
        cairo_set_line_width(C, 1.6);
        cairo_stroke(C);
    }

    // Paints from back to front: tail, far legs, torso, near hind leg, arm and head. This order
    // holds for every turn, as only the wings change places. Far limbs have a depth of -4 and near
    // ones 4 or 5, so they part slightly when the figure turns.
    void Body() const
    {
        // Tail with its spade.
        MoveTo(74, 96);
        CurveTo(54, 112, 36, 122, 20, 112);
        CurveTo(30, 118, 52, 110, 72, 90);
        cairo_close_path(C);
        Stone(0.85, 20, 100, 74, 120);
        MoveTo(22, 112);
        LineTo(8, 102);
        LineTo(12, 116);
        LineTo(4, 120);
        LineTo(24, 118);
        cairo_close_path(C);
        Stone(0.8, 4, 100, 24, 120);
        // Far legs.
        MoveTo(96, 100, -4);
        CurveTo(100, 110, 104, 118, 102, 126, -4);
        LineTo(96, 126, -4);
        CurveTo(96, 116, 90, 110, 88, 102, -4);
        cairo_close_path(C);
        Stone(0.7, 88, 100, 104, 126);
        Claws(99, 126, -4);
        // The hunched torso.
        MoveTo(124, 66);
        CurveTo(108, 62, 86, 66, 72, 84);
        CurveTo(64, 96, 76, 108, 92, 108);
        CurveTo(108, 110, 124, 106, 132, 96);
        CurveTo(138, 86, 136, 72, 124, 66);
        cairo_close_path(C);
        Stone(1, 80, 62, 130, 110);
        // Stone has used up the torso's path, so the same curves are traced again, this time to
        // clip the light on the back and the shade of the belly. Change both tracings together.
        cairo_save(C);
        MoveTo(124, 66);
        CurveTo(108, 62, 86, 66, 72, 84);
        CurveTo(64, 96, 76, 108, 92, 108);
        CurveTo(108, 110, 124, 106, 132, 96);
        CurveTo(138, 86, 136, 72, 124, 66);
        cairo_close_path(C);
        cairo_clip(C);
        // SoftSpot works in picture coordinates, so its centres go through P first; otherwise the
        // light would stay put while the body turned or bobbed.
        const auto back = P(108, 70), belly = P(104, 108);
        SoftSpot(C, back.first, back.second, 22, 10, TColour{1, 1, 1, 0.18});
        SoftSpot(C, belly.first, belly.second, 30, 10, TColour{0, 0, 0, 0.35});
        cairo_restore(C);
        // Ribs and the belly plates.
        for (int k = 0; k < 3; ++k) {
            MoveTo(104 + k * 8, 100 - k);
            CurveTo(108 + k * 8, 104 - k, 112 + k * 8, 104 - k, 116 + k * 8, 100 - k);
            SetColour(C, TColour{0, 0, 0, 0.3});
            cairo_set_line_width(C, 1);
            cairo_stroke(C);
        }
        // Haunch and near hind leg.
        MoveTo(78, 92, 5);
        CurveTo(70, 104, 80, 114, 90, 112, 5);
        CurveTo(92, 118, 90, 124, 86, 128, 5);
        LineTo(80, 128, 5);
        CurveTo(80, 120, 78, 116, 74, 108, 5);
        CurveTo(70, 100, 72, 94, 78, 92, 5);
        cairo_close_path(C);
        Stone(1.05, 70, 90, 92, 128);
        Claws(84, 128, 5);
        // The arm, folded under the chest.
        MoveTo(124, 94, 4);
        CurveTo(130, 100, 134, 106, 132, 114, 4);
        LineTo(126, 114, 4);
        CurveTo(126, 108, 122, 102, 118, 98, 4);
        cairo_close_path(C);
        Stone(1.05, 118, 92, 134, 114);
        Claws(130, 114, 4);
        Head();
    }

    // Draws the lower jaw first, then the dark inside, then the skull, whose lower edge overlaps
    // them, and last the fangs, horn, ear, brow and eye.
    void Head() const
    {
        const double mx = 151, my = 77; // the mouth the water leaves by
        // The opening angle in radians: 0.12 when shut, so a narrow gap remains, and 0.62, about
        // 35 degrees, when wide open.
        const double hinge = 0.12 + 0.5 * Jaw;
        // The lower jaw, turned open about its hinge.
        const double hx = mx - 10, hy = my;
        // Turns a point of the jaw about the hinge at 141, 77; with y growing downwards a positive
        // angle drops the tip. At Jaw 1 the tip at 160, 78 moves to about 155.9, 88.9, and at Jaw
        // 0 only to about row 80.
        auto turn = [&](double x, double y) {
            const double dx = x - hx, dy = y - hy;
            return std::make_pair(hx + dx * std::cos(hinge) - dy * std::sin(hinge), hy + dx * std::sin(hinge) + dy * std::cos(hinge));
        };
        const auto j1 = turn(mx + 9, my + 1), j2 = turn(mx + 4, my + 6), j3 = turn(mx - 6, my + 6);
        MoveTo(hx - 4, hy - 2);
        LineTo(j1.first, j1.second);
        CurveTo(j1.first - 1, j1.second + 3, j2.first, j2.second, j3.first, j3.second);
        CurveTo(hx - 8, hy + 6, hx - 8, hy + 2, hx - 4, hy - 2);
        cairo_close_path(C);
        Stone(0.9, hx - 8, hy - 2, j1.first, j1.second + 6);
        // The mouth's dark inside.
        MoveTo(hx - 2, hy - 1);
        LineTo(mx + 10, my - 3);
        // This corner follows the turned jaw, so the dark opening grows with the same angle and
        // meets the jaw at any setting.
        LineTo(j1.first - 1, j1.second - 0.5);
        cairo_close_path(C);
        SetColour(C, Rgb(0x2a1216));
        cairo_fill(C);
        // Skull and snout with the upper jaw's fangs.
        MoveTo(126, 66);
        CurveTo(128, 56, 138, 52, 146, 56);
        CurveTo(152, 59, 156, 64, 162, 70);
        CurveTo(162, 73, 160, 75, mx + 10, my - 3);
        LineTo(hx - 2, hy - 1);
        CurveTo(136, 80, 128, 78, 126, 66);
        cairo_close_path(C);
        Stone(1.1, 128, 54, 156, 80);
        for (double fx : {mx + 6.0, mx + 1.0}) {
            MoveTo(fx, my - 2.2);
            LineTo(fx - 1.2, my + 1.4);
            LineTo(fx - 2.4, my - 2.0);
            cairo_close_path(C);
            SetColour(C, Rgb(0xe8e4d8));
            cairo_fill(C);
        }
        // Horn sweeping back, a pointed ear and the brow.
        MoveTo(134, 58);
        CurveTo(128, 46, 118, 40, 106, 42);
        CurveTo(116, 44, 124, 52, 128, 62);
        cairo_close_path(C);
        Stone(0.95, 106, 40, 134, 62);
        MoveTo(130, 64);
        LineTo(114, 56);
        LineTo(126, 70);
        cairo_close_path(C);
        Stone(0.8, 114, 56, 130, 70);
        MoveTo(140, 61);
        CurveTo(144, 58, 149, 59, 152, 63);
        SetColour(C, Rgb(0x1a1b22));
        cairo_set_line_width(C, 1.8);
        cairo_stroke(C);
        // Its eye burns.
        const auto eye = P(146, 65);
        // Only the centre goes through P, so the eye keeps its round shape at any turn while the
        // head around it narrows.
        SoftSpot(C, eye.first, eye.second, 5, 4, Pal["candle"].WithAlpha(0.7));
        cairo_arc(C, eye.first, eye.second, 1.6, 0, 2 * Pi);
        SetColour(C, Rgb(0xfff0a0));
        cairo_fill(C);
    }
};

// Sets the pose for one frame of a run and paints it. The fly and shoot poses take frame / frames
// and so loop, while the turn divides by one frame less in order to reach its end in the last
// frame.
void PaintGargoyle(cairo_t* c, const TSource& src, const json& cell, const TPalette& pal, int frame, int frames)
{
    const std::string pose = src.Str(cell, "pose");
    TGargoylePose g(c, pal);
    const double phase = static_cast<double>(frame) / std::max(1, frames);
    if (pose == "fly") {
        // In a run of 8, frame 2 has a phase of 0.25: the wings are fully up at 1 and Bob is -2,
        // so the body hangs 2 pixels low. In frame 6 both are reversed.
        g.Wing = std::sin(2 * Pi * phase);
        g.Bob = -2 * g.Wing; // the down beat lifts it
        g.Jaw = 0.25;
    } else if (pose == "shoot") {
        // Hovering with short beats, jaws wide.
        g.Wing = 0.3 + 0.35 * std::sin(2 * Pi * phase);
        // The wings move only between -0.05 and 0.65 here, and the body rises with them, unlike in
        // flight.
        g.Bob = 1.5 * std::sin(2 * Pi * phase);
        g.Jaw = 1;
    } else if (pose == "turn") {
        // Frame 0 faces right as it sprayed; the last faces left as it flies
        // off.
        g.Turn = Pi * frame / std::max(1, frames - 1);
        // Five frames turn by 0, 45, 90, 135 and 180 degrees. A run of one stays at 0, because the
        // divisor is held at 1 or more.
        g.Wing = 0.45;
        g.Jaw = 0.4;
    } else {
        src.Fail("gargoyle pose \"" + pose + "\" is not fly, shoot or turn");
    }
    // Paint reads the fields as they stand, so it has to come after the pose is set.
    g.Paint();
}

} // namespace

TPixels PaintHudCell(const TSource& src, const json& cell, const TPalette& pal, int frame, int frames)
{
    const std::string painter = src.Str(cell, "painter");
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    // Checked before the pixels are made, so a bad size can't ask for a huge or empty picture.
    // Painters with larger needs test them on their own.
    if (w < 4 || h < 4 || w > 512 || h > 512) src.Fail("a HUD picture must be 4 to 512 pixels wide and high");
    TPixels px(w, h);
    TPainter c(px);
    // Names are matched exactly, and one that fits no branch fails at the end. Only liquid,
    // splash, cage_door, gargoyle and fairy receive the frame number; the others give the same
    // picture for any frame.
    if (painter == "stone")
        PaintStone(c, src, cell, pal, w, h);
    else if (painter == "cauldron")
        PaintCauldron(c, src, cell, pal, w, h);
    else if (painter == "firewood")
        PaintFirewood(c, src, cell, pal, w, h);
    else if (painter == "scroll")
        PaintScroll(c, src, cell, pal, w, h);
    else if (painter == "liquid")
        PaintLiquid(c, src, cell, frame, frames, w, h);
    else if (painter == "splash")
        PaintSplash(c, frame, w, h);
    else if (painter == "timer")
        PaintTimer(c, src, cell, pal, w, h);
    else if (painter == "cage")
        PaintCage(c, src, cell, pal, w, h);
    else if (painter == "cage_door")
        PaintCageDoor(c, src, cell, pal, frame, h);
    else if (painter == "gargoyle")
        PaintGargoyle(c, src, cell, pal, frame, frames);
    else if (painter == "fairy")
        PaintFairy(c, pal, frame, w, h);
    // Both are added over the scene, and the halo twice a frame.
    else if (painter == "halo")
        PaintGlow(c, w, h, TColour{1, 0.96, 0.8, 0.14}, TColour{1, 0.85, 0.55, 0.05}, w / 2.0);
    else if (painter == "line_glow")
        PaintGlow(c, w, h, TColour{1, 0.72, 0.25, 1}, TColour{1, 0.6, 0.15, 0.55}, std::min(w - 1.0, 76.0));
    else
        src.Fail("HUD painter \"" + painter + "\" is unknown");
    return px;
}

} // namespace qvdata
