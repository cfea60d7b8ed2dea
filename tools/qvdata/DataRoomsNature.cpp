// The outdoors and growing things: sky, hills, trees, rocks, water, plants.
#include "DataRoomsScene.h"

#include <algorithm>
#include <cmath>

namespace qvdata::rooms {

namespace {

// Layers go down back to front and each covers the last: gradient, stars, moon, then clouds. The
// order matters, because the moon's disc must hide the stars behind it and the clouds must veil
// the moon.
void PaintSky(TScene& s)
{
    cairo_t* c = s.C;
    const double y0 = s.Num("y", 0), h = s.Num("h", 420);
    FillVertical(c, 0, y0, 800, h, s.Pal["night_deep"].Scaled(0.7), s.Pal["night_light"]);
    for (int i = 0; i < s.Int("stars", 160); ++i) {
        // Stars stop at 0.8 of the height, 336 of the default 420, which leaves the lighter band
        // near the horizon clear.
        const double x = s.Random(0, 800), y = y0 + s.Random(0, h * 0.8);
        SetColour(c, s.Pal["star"].WithAlpha(s.Random(0.2, 0.9)));
        const double r = s.Random(0.4, 1.4);
        // Radii run from 0.4 to 1.4, so the top fifth of the range turns into sparkles, with a
        // size of about 3.1 to 3.6 after scaling.
        if (r > 1.2) Sparkle(c, x, y, r * 2.6); else cairo_arc(c, x, y, r, 0, 2 * Pi);
        cairo_fill(c);
    }
    // The moon is optional, and the presence of moon_x alone switches it on. After that moon_y is
    // read with no default, so a scene that gives one should give both.
    if (s.Element->contains("moon_x")) {
        const double mx = s.Num("moon_x"), my = s.Num("moon_y"), r = s.Num("moon_r", 30);
        // The halo reaches zero alpha exactly at the edge of the filled circle, five radii out, so
        // no rim shows.
        RadialGradient(c, mx, my, r * 5, s.Pal["star"].WithAlpha(0.3), s.Pal["star"].WithAlpha(0));
        cairo_arc(c, mx, my, r * 5, 0, 2 * Pi);
        cairo_fill(c);
        // The bright point sits up and to the left to make the disc look round. For r = 30 it
        // moves 9 pixels on each axis, and the gradient radius of 42 still reaches almost to the
        // far edge, about 42.7 away.
        RadialGradient(c, mx - r * 0.3, my - r * 0.3, r * 1.4, {1, 0.98, 0.9, 1}, {0.82, 0.8, 0.7, 1});
        cairo_arc(c, mx, my, r, 0, 2 * Pi);
        cairo_fill(c);
        for (int k = 0; k < 6; ++k) {
            SetColour(c, {0.6, 0.58, 0.5, 0.22});
            cairo_arc(c, mx + s.Random(-0.6, 0.6) * r, my + s.Random(-0.6, 0.6) * r, r * s.Random(0.08, 0.2), 0, 2 * Pi);
            cairo_fill(c);
        }
        s.Light(mx, my, r * 14, {0.75, 0.82, 1, 1}, s.Num("moon_light", 0.45), 0.1);
    }
    // Thin clouds drifting across.
    for (int k = 0; k < s.Int("clouds", 4); ++k) {
        const double cx = s.Random(0, 800), cy = y0 + s.Random(h * 0.1, h * 0.55);
        for (int p = 0; p < 6; ++p) {
            SetColour(c, s.Pal["night_light"].Mix({0.8, 0.85, 1, 1}, 0.3).WithAlpha(0.16));
            // Puff centres run from cx - 60 to cx + 50 in steps of 22, less than the smallest
            // half-width of 30, so neighbours overlap. The 0.16 alpha builds up where they do,
            // giving a dense middle and thin ends.
            Ellipse(c, cx + p * 22 - 60, cy + s.Random(-6, 6), s.Random(30, 55), s.Random(8, 14));
            cairo_fill(c);
        }
    }
}

// Rolling silhouettes, far hills or a row of treetops, with their top at Y.
void PaintHills(TScene& s)
{
    cairo_t* c = s.C;
    const double y = s.Num("y"), amp = s.Num("amp", 30), bottom = s.Num("bottom", 600);
    const TColour col = s.Col("colour", "#0c1530");
    const bool trees = s.Str("style", "hills") == "trees";
    // The phase gives each call its own ridge line. The second wave uses twice the phase, so a new
    // value changes the shape instead of just sliding the same profile sideways.
    const double phase = s.Random(0, 10);
    cairo_move_to(c, 0, bottom);
    // Treetops need the finer step: their humps are only about 28 pixels wide (9 times pi), while
    // the hill waves repeat over roughly 565 and 207 pixels.
    for (double x = 0; x <= 800; x += trees ? 3 : 8) {
        // The bracket stays between 0 and 1, so the ridge lies between y - amp and y. With y = 400
        // and amp = 30 that is 370 to 400, and treetops may rise another 15 above it.
        double yy = y - amp * (0.5 + 0.3 * std::sin(x / 90 + phase) + 0.2 * std::sin(x / 33 + phase * 2));
        // Taking the absolute value turns the wave into rounded bumps with sharp dips between
        // them, which read as a row of crowns.
        if (trees) yy -= std::abs(std::sin(x / 9 + phase)) * amp * 0.5;
        cairo_line_to(c, x, yy);
    }
    cairo_line_to(c, 800, bottom);
    cairo_close_path(c);
    VerticalGradient(c, y - amp, bottom, col.Mix(s.Pal["night_light"], 0.15), col);
    cairo_fill(c);
}

// The school on its hill, far away: towers with lit windows.
void PaintCastle(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), scale = s.Num("scale", 1);
    const TColour col = s.Col("colour", "#0a1024");
    // Each row holds a tower's offset from cx, its height and its width, before scaling. Towers
    // stand with their foot at y, so at scale 0.5 the middle one is 75 high and 11 wide.
    const double towers[][3] = {{-60, 70, 14}, {-30, 110, 18}, {0, 150, 22}, {32, 100, 16}, {62, 80, 14}};
    for (const auto& t : towers) {
        const double tx = cx + t[0] * scale, th = t[1] * scale, tw = t[2] * scale;
        SetColour(c, col);
        cairo_rectangle(c, tx - tw / 2, y - th, tw, th);
        cairo_fill(c);
        // The roof overhangs the tower by a fifth of its width on each side. The middle tower, 22
        // wide, gets a roof about 31 wide and 35 high.
        cairo_move_to(c, tx - tw * 0.7, y - th);
        cairo_line_to(c, tx, y - th - tw * 1.6);
        cairo_line_to(c, tx + tw * 0.7, y - th);
        cairo_close_path(c);
        cairo_fill(c);
        for (int k = 0; k < 3; ++k) {
            SetColour(c, s.Pal["candle"].WithAlpha(s.Random(0.5, 0.95)));
            cairo_rectangle(c, tx - 1.5 * scale, y - th + (12 + k * 22) * scale, 3 * scale, 5 * scale);
            cairo_fill(c);
        }
    }
    // The wall comes last so that it joins the towers and hides windows low enough to fall behind
    // it. At scale 1 the 70-high tower keeps only its top window, while the 150-high one shows all
    // three.
    SetColour(c, col);
    cairo_rectangle(c, cx - 70 * scale, y - 40 * scale, 140 * scale, 40 * scale);
    cairo_fill(c);
}

// Builds leaves from overlapping shaded balls scattered over an ellipse, for both tree and bush.
// Centres stay within rx and ry, but the balls stick out by up to 0.45 of the smaller radius, so
// the painted area is larger than the one asked for.
void Foliage(TScene& s, double cx, double cy, double rx, double ry, const TColour& leaf, int blobs)
{
    cairo_t* c = s.C;
    for (int k = 0; k < blobs; ++k) {
        // The square root spreads the balls evenly over the area. A plain random distance would
        // crowd them in the middle, since half the radius encloses only a quarter of the ellipse.
        const double a = s.Random(0, 2 * Pi), d = std::sqrt(s.Rnd.RandomFloat());
        const double bx = cx + std::cos(a) * rx * d, by = cy + std::sin(a) * ry * d, r = s.Random(0.25, 0.45) * std::min(rx, ry);
        // Runs from 1 at the top of the ellipse to -1 at the bottom; the next line ignores
        // negative values, so only the upper half is brightened, by up to 35 percent. The floor of
        // 1 on the divisor avoids dividing by zero for a flat shape.
        const double lift = (cy - by) / std::max(1.0, ry); // lighter on top
        RadialGradient(c, bx - r * 0.3, by - r * 0.4, r * 1.3, leaf.Scaled(1.0 + 0.35 * std::max(0.0, lift)),
                       leaf.Scaled(0.45));
        cairo_arc(c, bx, by, r, 0, 2 * Pi);
        cairo_fill(c);
    }
}

// Here y is the ground line and h the height of the trunk. Only "oak" and "pine" get foliage;
// another kind leaves a bare trunk with its branches. The crown is painted after the branches, so
// it can cover the upper ones.
void PaintTree(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 60), h = s.Num("h", 420);
    const TColour bark = s.Col("colour", "#2e2218"), leaf = s.Col("leaf", "#1d3a24");
    const std::string kind = s.Str("kind", "oak");
    // Roots flaring into the ground.
    cairo_move_to(c, x - w * 0.9, y);
    cairo_curve_to(c, x - w * 0.4, y - 6, x - w * 0.5, y - h * 0.12, x - w * 0.5, y - h * 0.2);
    cairo_line_to(c, x - w * 0.42, y - h);
    cairo_line_to(c, x + w * 0.42, y - h);
    cairo_line_to(c, x + w * 0.5, y - h * 0.2);
    cairo_curve_to(c, x + w * 0.5, y - h * 0.12, x + w * 0.4, y - 6, x + w * 0.9, y);
    cairo_close_path(c);
    // The clip keeps the bark, furrows and moss inside the trunk outline, although they are drawn
    // as wider rectangles and wandering lines. It lasts until the matching restore, which must
    // come before the branches or they would be cut off at the trunk.
    cairo_save(c);
    cairo_clip(c);
    FillCylinder(c, x - w, y - h, 2 * w, h, bark, 0.3);
    // Bark furrows.
    for (int k = 0; k < 9; ++k) {
        const double bx = x + s.Random(-w * 0.4, w * 0.4);
        cairo_move_to(c, bx, y);
        for (double t = 0; t < h; t += 12) cairo_line_to(c, bx + s.Random(-2, 2), y - t);
        SetColour(c, bark.Scaled(0.4).WithAlpha(0.6));
        cairo_set_line_width(c, s.Random(1, 2.5));
        cairo_stroke(c);
    }
    // Moss on the shady side.
    SetColour(c, s.Colour("#3a5a2a").WithAlpha(0.3));
    cairo_rectangle(c, x - w, y - h * 0.4, w * 0.6, h * 0.4);
    cairo_fill(c);
    cairo_restore(c);
    // Cairo does not keep the path in its saved state, so restore leaves it alone. Clearing it
    // here makes sure the next shape starts fresh.
    cairo_new_path(c);
    // A hollow where an owl might sit.
    if (s.Element->contains("hollow_y")) {
        // This is a scene coordinate, not a height above the ground, and so is the second number
        // of each branch below.
        const double hy = s.Num("hollow_y");
        Ellipse(c, x, hy, w * 0.2, w * 0.3);
        SetColour(c, {0.03, 0.02, 0.02, 1});
        cairo_fill(c);
    }
    // Branches: each given as [length, height, direction]; each can be a surface.
    if (s.Element->contains("branches")) {
        int n = 0;
        for (const json& b : s.Src.Get(*s.Element, "branches")) {
            // An entry has exactly two numbers, and the sign of the first gives the direction. The
            // tests run left to right and stop at the first failure, so b[0] and b[1] are looked
            // at only once b is known to be an array of two.
            if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number())
                s.Fail("a branch must be [reach, height]: the reach is negative to the left");
            const double reach = b[0].get<double>(), by = b[1].get<double>();
            // The tip ends 8 pixels above the given height. For a tree at x = 400, the branch
            // [-120, 300] ends at 280, 292.
            const double ex = x + reach, ey = by - 8;
            // The outline starts 26 pixels thick on the trunk's centre line and narrows to a point
            // at the tip, running out along the underside and back along the top.
            cairo_move_to(c, x, by + 14);
            cairo_curve_to(c, x + reach * 0.4, by + 6, x + reach * 0.7, by + 2, ex, ey);
            cairo_curve_to(c, x + reach * 0.7, by - 6, x + reach * 0.4, by - 8, x, by - 12);
            cairo_close_path(c);
            VerticalGradient(c, by - 12, by + 14, bark.Scaled(1.4), bark.Scaled(0.6));
            cairo_fill(c);
            // Twigs and a tuft of leaves at the tip.
            StrokeLine(c, x + reach * 0.8, by - 4, x + reach * 0.95, by - 26, bark.Scaled(1.2), 2);
            StrokeLine(c, x + reach * 0.6, by - 2, x + reach * 0.7, by - 20, bark.Scaled(1.2), 1.5);
            if (kind == "oak") Foliage(s, ex, ey - 16, std::abs(reach) * 0.3, 16, leaf, 10);
            // Numbering starts at 1 and follows the order of the list, so inserting or removing an
            // entry renumbers the surfaces after it. Whatever refers to them by name has to
            // follow.
            ++n;
            // The usable part is the middle half of the branch. Min and max put the ends in order
            // when the reach is negative: x = 400 with reach -120 gives 310 to 370.
            const double sx0 = std::min(x + reach * 0.25, x + reach * 0.75), sx1 = std::max(x + reach * 0.25, x + reach * 0.75);
            s.Surface(sx0, sx1, by - 6, "_branch" + std::to_string(n));
        }
    }
    if (kind == "oak") {
        Foliage(s, x, y - h - 20, s.Num("crown", w * 3), s.Num("crown", w * 3) * 0.6, leaf, 60);
    } else if (kind == "pine") {
        for (int k = 0; k < 6; ++k) {
            // Tiers go from the bottom up, each narrower than the last. They rise by 0.12 h but
            // are 0.22 h tall, so each overlaps the one below. The last reaches 1.17 h, which
            // hides the flat top of the trunk.
            const double ty = y - h * 0.35 - k * h * 0.12, tw = w * (3.2 - k * 0.45);
            cairo_move_to(c, x - tw, ty);
            cairo_line_to(c, x, ty - h * 0.22);
            cairo_line_to(c, x + tw, ty);
            cairo_close_path(c);
            VerticalGradient(c, ty - h * 0.22, ty, leaf.Scaled(1.2), leaf.Scaled(0.5));
            cairo_fill(c);
        }
    }
    s.Surface(x - w * 0.9, x + w * 0.9, y, "_roots");
}

void PaintBush(TScene& s)
{
    const double cx = s.Num("cx"), y = s.Num("y"), w = s.Num("w", 120), h = s.Num("h", 70);
    // The number of balls grows with the width, 20 for the default 120, and never drops below 12,
    // so a small bush still looks full.
    Foliage(s, cx, y - h / 2, w / 2, h / 2, s.Col("colour", "#1f4028"), std::max(12, static_cast<int>(w / 6)));
    // The one property does two jobs: its presence turns the flowers on and its value is their
    // colour.
    if (s.Element->contains("flowers")) {
        const TColour f = s.Col("flowers", "#d05080");
        for (int k = 0; k < static_cast<int>(w / 8); ++k) {
            SetColour(s.C, f.Scaled(s.Random(0.7, 1.1)));
            cairo_arc(s.C, cx + s.Random(-w * 0.45, w * 0.45), y - s.Random(h * 0.2, h * 0.9), s.Random(2, 3.5), 0, 2 * Pi);
            cairo_fill(s.C);
        }
    }
    // At 0.35 w from the centre the leaf ellipse is about 0.86 h high, so a surface at 0.85 h
    // still has leaves under both ends.
    s.Surface(cx - w * 0.35, cx + w * 0.35, y - h * 0.85);
}

// Unlike the tree and bush, this takes x and y as the top left corner, and the hedge extends down
// from there.
void PaintHedge(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h", 80);
    const TColour leaf = s.Col("colour", "#1a3522");
    RoundedRect(c, x, y, w, h, 14);
    VerticalGradient(c, y, y + h, leaf.Scaled(1.2), leaf.Scaled(0.5));
    cairo_fill(c);
    // The count follows the area to keep the density even: 200 by 80 gives 266 leaves. The margins
    // of 4 and 3 match the largest leaf radii, so leaves do not cross the straight edges.
    for (int k = 0; k < static_cast<int>(w * h / 60); ++k) {
        const double lx = s.Random(x + 4, x + w - 4), ly = s.Random(y + 3, y + h - 3);
        SetColour(c, leaf.Scaled(s.Random(0.6, 1.5)).WithAlpha(0.6));
        Ellipse(c, lx, ly, s.Random(2, 4), s.Random(1.5, 3));
        cairo_fill(c);
    }
    s.Surface(x + 6, x + w - 6, y + 4);
}

void PaintGrass(TScene& s)
{
    cairo_t* c = s.C;
    const double x0 = s.Num("x", 0), x1 = x0 + s.Num("w", 800), y = s.Num("y"), h = s.Num("h", 14);
    const TColour blade = s.Col("colour", "#2e5a2a");
    // Blades grow up from y. The random step is at least 1.5, which guarantees that the loop ends,
    // and with a base 3 pixels wide the closest blades overlap.
    for (double x = x0; x < x1; x += s.Random(1.5, 4)) {
        const double bh = h * s.Random(0.5, 1.2);
        cairo_move_to(c, x - 1.5, y);
        cairo_curve_to(c, x, y - bh * 0.5, x + s.Random(-3, 3), y - bh * 0.8, x + s.Random(-4, 4), y - bh);
        cairo_line_to(c, x + 1.5, y);
        cairo_close_path(c);
        SetColour(c, blade.Scaled(s.Random(0.6, 1.3)));
        cairo_fill(c);
    }
}

// Here y is the middle of the cut top and y + h the ground, so the stump is placed by the face
// that things stand on.
void PaintStump(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), w = s.Num("w", 90), h = s.Num("h", 60);
    const TColour bark = s.Col("colour", "#3a2a1c");
    SoftShadow(c, cx - w * 0.7, y + h - 4, w * 1.4, 10, 0.5);
    cairo_move_to(c, cx - w * 0.7, y + h);
    cairo_curve_to(c, cx - w * 0.45, y + h - 8, cx - w / 2, y + h * 0.6, cx - w / 2, y);
    cairo_line_to(c, cx + w / 2, y);
    cairo_curve_to(c, cx + w / 2, y + h * 0.6, cx + w * 0.45, y + h - 8, cx + w * 0.7, y + h);
    cairo_close_path(c);
    cairo_save(c);
    cairo_clip(c);
    FillCylinder(c, cx - w * 0.7, y, w * 1.4, h, bark, 0.3);
    for (int k = 0; k < 6; ++k) StrokeLine(c, cx + s.Random(-w * 0.4, w * 0.4), y, cx + s.Random(-w * 0.5, w * 0.5), y + h, bark.Scaled(0.4), 1.5);
    cairo_restore(c);
    cairo_new_path(c);
    Ellipse(c, cx, y, w / 2, w * 0.13);
    RadialGradient(c, cx, y, w / 2, s.Colour("#b89068"), s.Colour("#6a4a2a"));
    cairo_fill(c);
    // Rings use the same flattening as the face, 0.13 w to 0.5 w, or 0.26, so they look concentric
    // in perspective. A width of 90 gives six, from 7.2 to 43.2. Change one ratio and the other
    // must follow.
    for (double r = w * 0.08; r < w / 2; r += w * 0.08) {
        SetColour(c, s.Colour("#5a3a20").WithAlpha(0.45));
        cairo_set_line_width(c, 1);
        Ellipse(c, cx, y, r, r * 0.26);
        cairo_stroke(c);
    }
    // Placed slightly in front of the centre of the face. At 0.38 w to the side the ellipse still
    // reaches about 0.08 w down, so the whole line stays on the wood.
    s.Surface(cx - w * 0.38, cx + w * 0.38, y + w * 0.05);
}

void PaintLog(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 200), h = s.Num("h", 40);
    const TColour bark = s.Col("colour", "#3a2a1c");
    SoftShadow(c, x, y + h - 4, w, 10, 0.5);
    RoundedRect(c, x, y, w, h, h / 2);
    VerticalGradient(c, y, y + h, bark.Scaled(1.3), bark.Scaled(0.45));
    cairo_fill(c);
    for (int k = 0; k < 7; ++k) {
        const double lx = s.Random(x + 10, x + w - 10);
        StrokeLine(c, lx, y + 4, lx + s.Random(10, 30), y + s.Random(4, h - 4), bark.Scaled(0.5), 1.5);
    }
    // The cut end is drawn over the right-hand rounding, after the bark marks, so that it covers
    // any that run into it.
    Ellipse(c, x + w - h * 0.15, y + h / 2, h * 0.18, h / 2);
    RadialGradient(c, x + w - h * 0.15, y + h / 2, h / 2, s.Colour("#b89068"), s.Colour("#6a4a2a"));
    cairo_fill(c);
    SetColour(c, s.Colour("#3e6a30").WithAlpha(0.5));
    Ellipse(c, x + w * 0.3, y + 3, w * 0.15, 4);
    cairo_fill(c);
    // The surface is shortened by 0.4 h at each end to stay off the rounded ends: 16 pixels each
    // for the default height of 40.
    s.Surface(x + h * 0.4, x + w - h * 0.4, y + 3);
}

void PaintRock(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), w = s.Num("w", 120), h = s.Num("h", 60);
    const TColour stone = s.Col("colour", "stone_light");
    SoftShadow(c, cx - w * 0.55, y + h - 4, w * 1.1, 10, 0.5);
    cairo_move_to(c, cx - w / 2, y + h);
    cairo_curve_to(c, cx - w * 0.55, y + h * 0.4, cx - w * 0.3, y, cx - w * 0.05, y);
    cairo_curve_to(c, cx + w * 0.25, y - h * 0.05, cx + w * 0.5, y + h * 0.3, cx + w / 2, y + h);
    cairo_close_path(c);
    // This gradient is built by hand because its two circles have different centres: a small
    // bright one up and to the left, and a large dark one near the middle. That gives the stone a
    // lit shoulder.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - w * 0.2, y + h * 0.2, 4, cx, y + h * 0.5, w * 0.7);
    const TColour hi = stone.Scaled(1.25), lo = stone.Scaled(0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, hi.R, hi.G, hi.B, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, lo.R, lo.G, lo.B, 1);
    cairo_set_source(c, g);
    // The context holds its own reference once the pattern is set as source, so it can be released
    // before the fill uses it.
    cairo_pattern_destroy(g);
    cairo_fill(c);
    if (s.Bool("moss", true)) {
        SetColour(c, s.Colour("#3e6a30").WithAlpha(0.45));
        Ellipse(c, cx - w * 0.1, y + h * 0.12, w * 0.25, h * 0.1);
        cairo_fill(c);
    }
    s.Surface(cx - w * 0.3, cx + w * 0.25, y + h * 0.08);
}

// All the main sizes derive from w, and there is no height property. Here y is the rim of the
// basin: at the default 220 the basin goes 55 down from it and the column 99 up.
void PaintFountain(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), w = s.Num("w", 220);
    const TColour stone = s.Col("colour", "stone_light");
    const double h = w * 0.25;
    SoftShadow(c, cx - w / 2 - 10, y + h - 4, w + 20, 12, 0.5);
    FillCylinder(c, cx - w / 2, y, w, h, stone, 0.3);
    Ellipse(c, cx, y, w / 2, w * 0.09);
    SetColour(c, stone.Scaled(1.2));
    cairo_fill(c);
    // The water is inset by 10 pixels at each side so that a stone rim shows around it. The column
    // has to follow, or the water would cover its foot.
    Ellipse(c, cx, y + 2, w / 2 - 10, w * 0.07);
    VerticalGradient(c, y - w * 0.07, y + w * 0.07, s.Colour("#385a80"), s.Colour("#15253a"));
    cairo_fill(c);
    // The column and upper bowl with falling water.
    FillCylinder(c, cx - 10, y - w * 0.45, 20, w * 0.45, stone, 0.3);
    Ellipse(c, cx, y - w * 0.45, w * 0.2, w * 0.04);
    SetColour(c, stone.Scaled(1.15));
    cairo_fill(c);
    // The same curve is mirrored for both sides. It leaves the upper bowl just inside its edge and
    // lands 0.32 w from the centre, which is 70 of the pool's 100 pixels at the default size.
    for (int side : {-1, 1}) {
        cairo_move_to(c, cx + side * w * 0.18, y - w * 0.44);
        cairo_curve_to(c, cx + side * w * 0.26, y - w * 0.36, cx + side * w * 0.3, y - w * 0.2, cx + side * w * 0.32, y);
        cairo_set_source_rgba(c, 0.75, 0.88, 1, 0.35);
        cairo_set_line_width(c, 3);
        cairo_stroke(c);
    }
    s.Surface(cx - w * 0.45, cx + w * 0.45, y - w * 0.03);
}

void PaintFence(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h", 60);
    const TColour iron = s.Col("colour", "#1a1c22");
    // Posts are 14 apart from x, while the rails run the full width. The fence ends on a post only
    // when w is a multiple of 14.
    for (double px = x; px <= x + w; px += 14) {
        StrokeLine(c, px, y + h, px, y, iron, 3);
        SetColour(c, iron);
        cairo_move_to(c, px - 4, y + 2);
        cairo_line_to(c, px, y - 8);
        cairo_line_to(c, px + 4, y + 2);
        cairo_close_path(c);
        cairo_fill(c);
    }
    StrokeLine(c, x, y + 10, x + w, y + 10, iron, 3);
    StrokeLine(c, x, y + h - 10, x + w, y + h - 10, iron, 3);
}

void PaintPath(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y0 = s.Num("y"), y1 = s.Num("bottom", 600), w0 = s.Num("w0", 60), w1 = s.Num("w1", 300);
    const TColour stone = s.Col("colour", "#6a6050");
    for (double y = y0; y < y1;) {
        // Rows get taller and wider towards the viewer. From y = 400 to 600, the position y = 500
        // gives t = 0.5, a row 19 high and 180 wide. If y is not above bottom the loop never runs,
        // so there is no division by zero.
        const double t = (y - y0) / (y1 - y0), row = 6 + t * 26, w = w0 + (w1 - w0) * t;
        for (double x = cx - w / 2; x < cx + w / 2;) {
            // Stone length follows row height, so distant stones shrink too: about 7 to 13 pixels
            // in the first row against nearly 38 to 70 close to the bottom.
            const double sw = row * s.Random(1.2, 2.2);
            RoundedRect(c, x + 1, y + 1, std::min(sw, cx + w / 2 - x) - 2, row - 2, row * 0.3);
            VerticalGradient(c, y, y + row, stone.Scaled(s.Random(0.9, 1.2)), stone.Scaled(0.55));
            cairo_fill(c);
            x += sw;
        }
        y += row;
    }
}

void PaintMist(TScene& s)
{
    cairo_t* c = s.C;
    const double y = s.Num("y"), h = s.Num("h", 80), a = s.Num("alpha", 0.25);
    const TColour col = s.Col("colour", "#8fa8d0");
    for (int k = 0; k < 14; ++k) {
        // Centres may lie 50 pixels outside the 800-wide scene, so the mist does not thin out at
        // the sides.
        const double mx = s.Random(-50, 850), my = y + s.Random(-h * 0.3, h * 0.3), rx = s.Random(80, 200);
        cairo_save(c);
        cairo_translate(c, mx, my);
        // A unit circle is stretched into a wide ellipse, and the gradient is set under the same
        // scale so that it fades to nothing at the edge. Without save and restore, each puff would
        // add its shift and scale to the previous ones.
        cairo_scale(c, rx, h * 0.4);
        RadialGradient(c, 0, 0, 1, col.WithAlpha(a), col.WithAlpha(0));
        cairo_arc(c, 0, 0, 1, 0, 2 * Pi);
        cairo_fill(c);
        cairo_restore(c);
    }
}

void PaintFlowers(TScene& s)
{
    cairo_t* c = s.C;
    const double x0 = s.Num("x"), x1 = x0 + s.Num("w", 200), y = s.Num("y"), h = s.Num("h", 40);
    const TColour a = s.Col("colour", "#c04070"), b = s.Col("colour2", "#e0c050");
    for (double x = x0; x < x1; x += s.Random(5, 10)) {
        const double fh = h * s.Random(0.4, 1);
        StrokeLine(c, x, y, x + s.Random(-3, 3), y - fh, s.Colour("#2a4a22"), 1.2);
        SetColour(c, (s.Rnd.Random(2) ? a : b).Scaled(s.Random(0.7, 1.1)));
        cairo_arc(c, x, y - fh, s.Random(2, 4), 0, 2 * Pi);
        cairo_fill(c);
    }
}

void PaintPond(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), cy = s.Num("cy"), w = s.Num("w", 220), h = s.Num("h", 50);
    // The larger ellipse goes first and shows as a bank around the water, 6 pixels wide at the
    // sides and 4 above and below.
    Ellipse(c, cx, cy, w / 2 + 6, h / 2 + 4);
    SetColour(c, s.Colour("#3a3428"));
    cairo_fill(c);
    Ellipse(c, cx, cy, w / 2, h / 2);
    VerticalGradient(c, cy - h / 2, cy + h / 2, s.Colour("#0d1830"), s.Colour("#2a4a70"));
    cairo_fill(c);
    for (int k = 0; k < 5; ++k) {
        cairo_set_source_rgba(c, 0.8, 0.85, 1, 0.15);
        cairo_set_line_width(c, 1);
        // The ripples are not clipped. At the default size even the widest and most offset one
        // stays inside the water, but a much smaller pond would let them reach the bank.
        Ellipse(c, cx + s.Random(-w * 0.3, w * 0.3), cy + s.Random(-h * 0.2, h * 0.2), s.Random(10, 30), s.Random(2, 4));
        cairo_stroke(c);
    }
}

// A large plant in a pot, for greenhouse benches and corners.
void PaintPlant(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), h = s.Num("h", 120), pot = s.Num("pot", 40);
    const TColour leaf = s.Col("colour", "#2a6a34"), clay = s.Col("pot_colour", "#8a4a2a");
    const std::string kind = s.Str("kind", "fern");
    for (int k = 0; k < 11; ++k) {
        // Eleven leaves fan out around straight up. The outermost lean 1.4 radians, or 1.5 with
        // the jitter, just short of a right angle, so no leaf points below the horizontal.
        const double a = -Pi / 2 + (k - 5) * 0.28 + s.Random(-0.1, 0.1), len = h * s.Random(0.6, 1);
        const double ex = cx + std::cos(a) * len * (kind == "palm" ? 0.9 : 0.6), ey = y - pot * 0.9 + std::sin(a) * len;
        // Stems start below the top of the pot, which is painted afterwards and hides their lower
        // ends.
        cairo_move_to(c, cx, y - pot * 0.9);
        cairo_curve_to(c, cx + (ex - cx) * 0.3, y - pot - len * 0.5, ex - (ex - cx) * 0.1, ey - 10, ex, ey);
        if (kind == "fern" || kind == "palm") {
            cairo_set_line_width(c, kind == "palm" ? 6 : 3);
            SetColour(c, leaf.Scaled(s.Random(0.7, 1.2)));
            cairo_stroke(c);
        } else {
            // Other kinds show a single broad leaf at the tip and no stem. The curve above has to
            // be dropped, or it would be filled together with the ellipse.
            cairo_new_path(c);
            cairo_save(c);
            cairo_translate(c, ex, ey);
            cairo_rotate(c, a + Pi / 2);
            Ellipse(c, 0, 0, h * 0.08, h * 0.18);
            // The path keeps its turned shape after the restore. The gradient is then set in scene
            // coordinates, so leaves are lit from above whatever their angle.
            cairo_restore(c);
            VerticalGradient(c, ey - h * 0.2, ey + h * 0.2, leaf.Scaled(1.25), leaf.Scaled(0.5));
            cairo_fill(c);
        }
        if (kind == "fern")
            for (double t = 0.3; t < 1; t += 0.12) {
                // Leaflets follow the straight line from base to tip, raised by up to 20 pixels at
                // the middle to approximate the bent stem. Steps from 0.3 to 0.9 give six pairs.
                const double px = cx + (ex - cx) * t, py = y - pot * 0.9 + (ey - y + pot * 0.9) * t - std::sin(t * Pi) * 20;
                StrokeLine(c, px, py, px - 8, py - 6, leaf, 2);
                StrokeLine(c, px, py, px + 8, py - 6, leaf.Scaled(0.8), 2);
            }
    }
    // Pot.
    cairo_move_to(c, cx - pot * 0.55, y - pot);
    cairo_line_to(c, cx + pot * 0.55, y - pot);
    cairo_line_to(c, cx + pot * 0.4, y);
    cairo_line_to(c, cx - pot * 0.4, y);
    cairo_close_path(c);
    // FillCylinder shades a straight-sided box, so the clip gives the pot its taper. The rim is
    // wider than the outline and is therefore drawn after the restore.
    cairo_save(c);
    cairo_clip(c);
    FillCylinder(c, cx - pot * 0.6, y - pot, pot * 1.2, pot, clay, 0.3);
    cairo_restore(c);
    FillCylinder(c, cx - pot * 0.62, y - pot - 6, pot * 1.24, 8, clay.Scaled(1.1), 0.3);
}

// Ivy or vines hanging from Y along the top of a wall.
void PaintVines(TScene& s)
{
    cairo_t* c = s.C;
    const double x0 = s.Num("x", 0), x1 = x0 + s.Num("w", 800), y = s.Num("y", 0), h = s.Num("h", 120);
    const TColour leaf = s.Col("colour", "#2a5a30");
    for (double x = x0; x < x1; x += s.Random(18, 40)) {
        const double len = h * s.Random(0.3, 1);
        cairo_move_to(c, x, y);
        cairo_curve_to(c, x + s.Random(-12, 12), y + len * 0.4, x + s.Random(-12, 12), y + len * 0.7, x + s.Random(-6, 6), y + len);
        SetColour(c, s.Colour("#2a3a1a"));
        cairo_set_line_width(c, 1.2);
        cairo_stroke(c);
        // Leaves start 8 pixels down and scatter around the vine's starting x, not along its
        // curve; the stem's sideways drift of at most 12 keeps the two together.
        for (double t = 8; t < len; t += s.Random(7, 12)) {
            SetColour(c, leaf.Scaled(s.Random(0.6, 1.3)));
            cairo_save(c);
            cairo_translate(c, x + s.Random(-8, 8), y + t);
            cairo_rotate(c, s.Random(-1, 1));
            Ellipse(c, 0, 0, 4.5, 3);
            // Restoring before the fill is fine, because the path was already fixed in place, and
            // it stops the turn from carrying over to the next leaf.
            cairo_restore(c);
            cairo_fill(c);
        }
    }
}

void PaintMushroomGiant(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), h = s.Num("h", 90), w = s.Num("w", 90);
    const TColour cap = s.Col("colour", "#8a2a3a");
    // The stalk goes 0.05 h higher than the base of the cap, which is painted over it, so no gap
    // shows between them.
    FillCylinder(c, cx - w * 0.12, y - h * 0.75, w * 0.24, h * 0.75, s.Colour("#d8ccb0"), 0.35);
    cairo_move_to(c, cx - w / 2, y - h * 0.7);
    // A curve stays below its control points: with those at 1.15 h the cap peaks near 1.04 h,
    // about 93 for the default 90. The gradient therefore starts at 1.05 h.
    cairo_curve_to(c, cx - w / 2, y - h * 1.15, cx + w / 2, y - h * 1.15, cx + w / 2, y - h * 0.7);
    cairo_close_path(c);
    VerticalGradient(c, y - h * 1.05, y - h * 0.7, cap.Scaled(1.3), cap.Scaled(0.55));
    cairo_fill(c);
    for (int k = 0; k < 6; ++k) {
        SetColour(c, {1, 0.95, 0.85, 0.8});
        Ellipse(c, cx + s.Random(-w * 0.35, w * 0.35), y - h * s.Random(0.8, 0.98), s.Random(2, 5), s.Random(1.5, 3));
        cairo_fill(c);
    }
    // A faint glow under the cap, as forest mushrooms give.
    s.Light(cx, y - h * 0.7, w * 1.6, s.Col("glow", "#7af0c0"), s.Num("strength", 0.35), 0.2);
}

} // namespace

// The painters are private to this file, so this table is how the rest of the program reaches
// them; a new one needs its own line here. Assigning by key replaces an entry already in the map
// under the same name.
void AddNaturePainters(std::map<std::string, TElementPainter>& m)
{
    m["sky"] = PaintSky;
    m["hills"] = PaintHills;
    m["castle"] = PaintCastle;
    m["tree"] = PaintTree;
    m["bush"] = PaintBush;
    m["hedge"] = PaintHedge;
    m["grass"] = PaintGrass;
    m["stump"] = PaintStump;
    m["log"] = PaintLog;
    m["rock"] = PaintRock;
    m["fountain"] = PaintFountain;
    m["fence"] = PaintFence;
    m["path"] = PaintPath;
    m["mist"] = PaintMist;
    m["flowers"] = PaintFlowers;
    m["pond"] = PaintPond;
    m["plant"] = PaintPlant;
    m["vines"] = PaintVines;
    m["giant_mushroom"] = PaintMushroomGiant;
}

} // namespace qvdata::rooms
