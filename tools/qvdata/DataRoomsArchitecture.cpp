// Walls, floors, windows and the other fixed parts of a room.
#include "DataRoomsScene.h"

#include <algorithm>
#include <cmath>

namespace qvdata::rooms {

namespace {

// Paints the fixed parts of a room, such as walls, floors, openings and wall hangings, with one
// painter per kind of element. A painter reads its element's settings through the scene, most with
// defaults, and draws on the scene's shared cairo context, so a later element covers an earlier
// one. Beyond paint, painters leave things on the scene: surfaces that objects can stand on,
// lights, and holes to be cut. Random details come from the scene's own generator, so adding or
// dropping a draw changes the details that follow it. Painters are reached through the map that
// AddArchitecturePainters fills, keyed by element kind.
struct TBox {
    double X, Y, W, H;
};

// Missing settings fall back to the full 800 x 600 room, so an element with no position or size
// covers the whole picture.
TBox Box(const TScene& s, double w = 800, double h = 600)
{
    return {s.Num("x", 0), s.Num("y", 0), s.Num("w", w), s.Num("h", h)};
}

// Strokes a light line along the left and top edges and a dark one along the right and bottom, as
// if lit from the upper left. The inset of 0.75 is half the 1.5 line width, which keeps the stroke
// inside the rectangle. Callers must leave no unfinished path behind, since the first stroke would
// draw it too.
void Bevel(cairo_t* c, double x, double y, double w, double h, double light, double dark)
{
    cairo_set_line_width(c, 1.5);
    cairo_set_source_rgba(c, 1, 0.95, 0.85, light);
    cairo_move_to(c, x + 0.75, y + h);
    cairo_line_to(c, x + 0.75, y + 0.75);
    cairo_line_to(c, x + w, y + 0.75);
    cairo_stroke(c);
    cairo_set_source_rgba(c, 0, 0, 0, dark);
    cairo_move_to(c, x + w - 0.75, y);
    cairo_line_to(c, x + w - 0.75, y + h - 0.75);
    cairo_line_to(c, x, y + h - 0.75);
    cairo_stroke(c);
}

// Rows of stone blocks (or bricks), each a little different.
void Masonry(TScene& s, const TBox& b, const TColour& base, double rowH, double minW, double maxW)
{
    cairo_t* c = s.C;
    // The darkened base colour goes down first and stays visible as the mortar: each stone is
    // drawn 1.5 pixels in from its cell on all sides, which leaves 3 pixel joints between
    // neighbours.
    SetColour(c, base.Scaled(0.45));
    cairo_rectangle(c, b.X, b.Y, b.W, b.H);
    cairo_fill(c);
    int row = 0;
    for (double y = b.Y; y < b.Y + b.H; y += rowH, ++row) {
        // Odd rows start left of the box so that the upright joints don't line up. The shift is at
        // most 0.8 of minW, less than the narrowest stone, so the first stone still reaches into
        // the box. With minW 50 it lies between 15 and 40 pixels.
        double x = b.X - (row % 2 ? s.Random(minW * 0.3, minW * 0.8) : 0);
        // Stones are laid until the row is full, so the last one usually runs past the right edge,
        // and the last row can run past the bottom. Masonry does not clip; PaintWall sets a clip
        // before calling it.
        while (x < b.X + b.W) {
            const double w = s.Random(minW, maxW);
            // Each stone gets its own brightness, 0.82 to 1.12 of the base, and up to 15 percent
            // of a brown tint, so that no flat area of a single colour appears.
            const double f = 0.82 + 0.3 * s.Rnd.RandomFloat();
            const TColour stone = base.Scaled(f).Mix(s.Colour("#6a5a48"), s.Random(0, 0.15));
            RoundedRect(c, x + 1.5, y + 1.5, w - 3, rowH - 3, 2.5);
            VerticalGradient(c, y, y + rowH, stone.Mix({1, 1, 1, 1}, 0.08), stone.Scaled(0.82));
            cairo_fill(c);
            Bevel(c, x + 1.5, y + 1.5, w - 3, rowH - 3, 0.16, 0.3);
            // Pits and stains.
            for (int k = 0; k < 3; ++k) {
                SetColour(c, base.Scaled(0.5).WithAlpha(0.12 + 0.1 * s.Rnd.RandomFloat()));
                Ellipse(c, x + s.Random(4, w - 4), y + s.Random(4, rowH - 4), s.Random(1, 4), s.Random(1, 3));
                cairo_fill(c);
            }
            x += w;
        }
    }
}

// Picks the wall covering by style inside a clip on the box, then lays one common shade over it.
// The skirting comes after the clip and the shade, so it keeps its full brightness.
void PaintWall(TScene& s)
{
    const TBox b = Box(s);
    cairo_t* c = s.C;
    const std::string style = s.Str("style", "stone");
    const TColour base = s.Col("colour", "stone_light");
    cairo_save(c);
    // The clip does two jobs: it cuts off stones and blotches that overrun the box, and it limits
    // the cairo_paint of the shade further down, which would otherwise darken the whole picture.
    cairo_rectangle(c, b.X, b.Y, b.W, b.H);
    cairo_clip(c);
    if (style == "stone") {
        // Stone and brick share Masonry and differ in the default row height and in the width
        // range: bricks of 30 to 40 look nearly uniform, stones of 50 to 96 clearly do not. A
        // "block" setting changes the row height only.
        Masonry(s, b, base, s.Num("block", 34), 50, 96);
    } else if (style == "brick") {
        Masonry(s, b, base, s.Num("block", 16), 30, 40);
    } else if (style == "planks") {
        WoodGrain(s, b.X, b.Y, b.W, b.H, base, true);
    } else if (style == "logs") {
        WoodGrain(s, b.X, b.Y, b.W, b.H, base, false);
    } else if (style == "panels") {
        WoodGrain(s, b.X, b.Y, b.W, b.H, base, true);
        const int cols = s.Int("cols", 6), rows = s.Int("rows", 1);
        const double pw = b.W / cols, ph = b.H / rows;
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                // Each panel takes the middle 76 percent of its grid cell, leaving 12 percent on
                // every side as the frame. With a wall 800 wide and 6 columns a cell is 133.3
                // wide, the panel 101.3 and the margin 16.
                const double px = b.X + i * pw + pw * 0.12, py = b.Y + j * ph + ph * 0.12;
                const double w = pw * 0.76, h = ph * 0.76;
                SetColour(c, base.Scaled(1.12).WithAlpha(0.35));
                cairo_rectangle(c, px, py, w, h);
                cairo_fill(c);
                cairo_set_line_width(c, 3);
                cairo_set_source_rgba(c, 0, 0, 0, 0.35);
                cairo_rectangle(c, px, py, w, h);
                cairo_stroke(c);
                Bevel(c, px + 3, py + 3, w - 6, h - 6, 0.18, 0.4);
            }
    } else if (style == "plaster" || style == "wallpaper") {
        FillVertical(c, b.X, b.Y, b.W, b.H, base.Scaled(1.05), base.Scaled(0.85));
        // The number of blotches follows the area, so small and large walls look equally mottled:
        // 800 x 600 gives 200. At an alpha of 0.12 each is faint, and the unevenness comes from
        // their overlap.
        for (int i = 0; i < static_cast<int>(b.W * b.H / 2400); ++i) {
            SetColour(c, base.Scaled(s.Random(0.8, 1.15)).WithAlpha(0.12));
            Ellipse(c, b.X + s.Random(0, b.W), b.Y + s.Random(0, b.H), s.Random(10, 40), s.Random(6, 24));
            cairo_fill(c);
        }
        if (style == "wallpaper") {
            const TColour motif = s.Col("colour2", "gold");
            const double step = s.Num("step", 46);
            // Stripes with a small flower of four petals between them.
            for (double x = b.X; x < b.X + b.W; x += step) {
                SetColour(c, motif.WithAlpha(0.12));
                cairo_rectangle(c, x, b.Y, 3, b.H);
                cairo_fill(c);
                for (double y = b.Y + step / 2; y < b.Y + b.H; y += step) {
                    // Every second column of flowers drops by half a step, giving a staggered
                    // pattern. With step 46 the column at 46 pixels from the left edge has index 1
                    // and moves down 23; the one at 92 has index 2 and stays.
                    const double cx = x + step / 2, cy = y + (static_cast<int>((x - b.X) / step) % 2 ? step / 2 : 0);
                    SetColour(c, motif.WithAlpha(0.2));
                    for (int p = 0; p < 4; ++p) {
                        const double a = p * Pi / 2;
                        Ellipse(c, cx + std::cos(a) * 5, cy + std::sin(a) * 5, 4, 4);
                        cairo_fill(c);
                    }
                    SetColour(c, motif.WithAlpha(0.3));
                    Sparkle(c, cx, cy, 3);
                    cairo_fill(c);
                }
            }
        } else {
            // A few hairline cracks.
            for (int k = 0; k < 3; ++k) {
                // A crack starts in the upper 60 percent of the wall and wanders down in six
                // segments of 4 to 14 pixels, so it ends 24 to 84 pixels lower. The segments form
                // a single path, stroked once, so the translucent colour doesn't double up at the
                // bends.
                double x = b.X + s.Random(0, b.W), y = b.Y + s.Random(0, b.H * 0.6);
                cairo_move_to(c, x, y);
                for (int i = 0; i < 6; ++i) {
                    x += s.Random(-8, 8);
                    y += s.Random(4, 14);
                    cairo_line_to(c, x, y);
                }
                SetColour(c, base.Scaled(0.5).WithAlpha(0.35));
                cairo_set_line_width(c, 0.8);
                cairo_stroke(c);
            }
        }
    } else {
        s.Fail("wall style \"" + style + "\" is not stone, brick, planks, logs, panels, plaster or wallpaper");
    }
    // Darker towards the ceiling and the corners.
    const double shade = s.Num("shade", 0.45);
    // The shade is strongest at the top, nearly gone just below the middle, and returns a little
    // towards the floor. With the default 0.45 the alpha runs from 0.45 over 0.0675 at 55 percent
    // of the height to 0.1575 at the bottom.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.Y, 0, b.Y + b.H);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, shade);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 0, 0, 0, shade * 0.15);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, shade * 0.35);
    cairo_set_source(c, g);
    // Setting the source makes the context hold its own reference to the pattern, so ours can be
    // dropped at once. The other painters here release their gradients in the same way.
    cairo_pattern_destroy(g);
    cairo_paint(c);
    cairo_restore(c);
    // The wainscot rail or skirting.
    if (s.Bool("skirting", false)) {
        const TColour wood = s.Col("skirting_colour", "#4a2e1c");
        FillVertical(c, b.X, b.Y + b.H - 14, b.W, 14, wood.Scaled(1.2), wood.Scaled(0.6));
        StrokeLine(c, b.X, b.Y + b.H - 14, b.X + b.W, b.Y + b.H - 14, wood.Scaled(1.5), 1.5);
    }
}

// Perspective rows: the boundaries between Y0 and Y1, closer together far off.
std::vector<double> PerspectiveRows(double y0, double y1, int n)
{
    // Returns n + 1 boundaries, the first exactly y0 and the last y1; n must be at least 1, since
    // k is divided by it. The power 1.45 crowds the rows at y0: from 400 to 600 with n = 5 the
    // first row is about 19 pixels high and the last about 55.
    std::vector<double> rows;
    for (int k = 0; k <= n; ++k) rows.push_back(y0 + (y1 - y0) * std::pow(static_cast<double>(k) / n, 1.45));
    return rows;
}

// Draws the floor as seen from the front: x positions are measured along the far edge y0 and
// carried down to the near edge along lines from the vanishing point (vx, vy). The clip keeps the
// widening boards and tiles inside the floor's rectangle.
void PaintFloor(TScene& s)
{
    cairo_t* c = s.C;
    const double y0 = s.Num("y"), y1 = s.Num("bottom", 600), x0 = s.Num("x", 0), x1 = x0 + s.Num("w", 800);
    // vy defaults to 500 above the far edge, so y0 has to be read before it. vy must differ from
    // y0, because the projection divides by their distance. A vanishing point further up makes the
    // lines run closer to parallel.
    const double vx = s.Num("vx", 400), vy = s.Num("vy", y0 - 500);
    const std::string style = s.Str("style", "planks");
    const TColour base = s.Col("colour", "#6b4a2e"), second = s.Col("colour2", "#d8d0c0");
    cairo_save(c);
    cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(c);
    // A line from the vanishing point through (X, Y0) reaches Y at:
    auto along = [&](double x, double y) { return vx + (x - vx) * (y - vy) / (y0 - vy); };
    if (style == "planks") {
        SetColour(c, base);
        cairo_paint(c);
        const double plank = s.Num("plank", 34);
        int i = 0;
        for (double x = vx - 60 * plank; x < vx + 60 * plank; x += plank, ++i) {
            const double xa = x, xb = x + plank;
            // The counter i moves on in the loop header even when a plank is skipped, so a plank's
            // joint pattern depends on its place in the row and not on how many planks were drawn
            // before it.
            if (along(xb, y1) < x0 - 50 || along(xa, y1) > x1 + 50) continue;
            cairo_move_to(c, xa, y0);
            cairo_line_to(c, xb, y0);
            cairo_line_to(c, along(xb, y1), y1);
            cairo_line_to(c, along(xa, y1), y1);
            cairo_close_path(c);
            SetColour(c, base.Scaled(0.85 + 0.25 * s.Rnd.RandomFloat()));
            cairo_fill(c);
            StrokeLine(c, xa, y0, along(xa, y1), y1, base.Scaled(0.4), 1.2);
            // Butt joints, staggered.
            const auto rows = PerspectiveRows(y0, y1, 5);
            // Only the inner rows can hold a joint, starting with row 1, so none touches the wall
            // line. The sum of plank and row picks every third row: plank 0 gets row 3, plank 1
            // row 2, plank 2 rows 1 and 4, and then the pattern repeats. A random part of the row
            // height breaks up the regularity.
            for (size_t r = 1; r + 1 < rows.size(); ++r) {
                if ((i + static_cast<int>(r)) % 3 != 0) continue;
                const double y = rows[r] + (rows[r + 1] - rows[r]) * s.Random(0, 0.8);
                StrokeLine(c, along(xa, y) , y, along(xb, y), y, base.Scaled(0.45), 1);
            }
        }
    } else if (style == "checker" || style == "tiles" || style == "flagstones") {
        // Flagstones start from a darker ground than the other two styles, which shows wherever
        // their outlines leave a gap.
        SetColour(c, style == "flagstones" ? base.Scaled(0.5) : base);
        cairo_paint(c);
        const double tile = s.Num("tile", 60);
        const auto rows = PerspectiveRows(y0, y1, s.Int("rows", 7));
        int i = 0;
        for (double x = vx - 40 * tile; x < vx + 40 * tile; x += tile, ++i) {
            for (size_t r = 0; r + 1 < rows.size(); ++r) {
                const double ya = rows[r], yb = rows[r + 1];
                // Odd rows of flagstones move sideways by half a tile, 30 pixels for the default
                // 60, like bricks in a wall. The shift is applied at the far edge, before the
                // projection, so it follows the perspective. Checker and tiles stay on the plain
                // grid.
                const double jitter = style == "flagstones" ? tile * 0.5 * ((r % 2) ? 1 : 0) : 0;
                const double xa = x + jitter, xb = x + tile + jitter;
                if (along(xb, yb) < x0 - 80 || along(xa, yb) > x1 + 80) continue;
                cairo_move_to(c, along(xa, ya), ya);
                cairo_line_to(c, along(xb, ya), ya);
                cairo_line_to(c, along(xb, yb), yb);
                cairo_line_to(c, along(xa, yb), yb);
                cairo_close_path(c);
                TColour t = base;
                // Column plus row decides the colour, so neighbours differ both across and down:
                // column 0, row 0 takes the second colour, column 1, row 0 the base. Tiles and
                // flagstones use only the base colour.
                if (style == "checker") t = ((i + static_cast<int>(r)) % 2) ? base : second;
                t = t.Scaled(0.9 + 0.18 * s.Rnd.RandomFloat());
                if (style == "flagstones") {
                    cairo_save(c);
                    SetColour(c, t);
                    // The fill must keep the path, because the stroke after it draws the outline
                    // of the same tile. A plain cairo_fill would clear the path and the outline
                    // would not appear.
                    cairo_fill_preserve(c);
                    cairo_set_line_width(c, 2.5);
                    SetColour(c, base.Scaled(0.35));
                    cairo_stroke(c);
                    cairo_restore(c);
                } else {
                    SetColour(c, t);
                    cairo_fill_preserve(c);
                    SetColour(c, base.Scaled(0.3).WithAlpha(0.6));
                    cairo_set_line_width(c, 1);
                    cairo_stroke(c);
                }
            }
        }
        if (style == "checker") {
            // The polished marble reflects the room above it.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y0 + 60);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.85, 0.18);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.85, 0);
            cairo_set_source(c, g);
            cairo_pattern_destroy(g);
            cairo_paint(c);
        }
    } else if (style == "earth" || style == "grass" || style == "carpet") {
        FillVertical(c, x0, y0, x1 - x0, y1 - y0, base.Scaled(0.75), base.Scaled(1.05));
        // The count grows with the floor area, with carpet getting fewer specks than earth or
        // grass. A floor of 800 x 200 takes 400 marks as carpet and 1066 as the others.
        const int n = static_cast<int>((x1 - x0) * (y1 - y0) / (style == "carpet" ? 400 : 150));
        for (int i = 0; i < n; ++i) {
            // near runs from 0 at the wall to 1 at the front edge and sizes the marks for depth.
            // Blades of grass grow from 3 to 12 pixels, while specks of earth or carpet grow from
            // 1 to 4 in half-width.
            const double x = s.Random(x0, x1), y = s.Random(y0, y1), near = (y - y0) / (y1 - y0);
            if (style == "grass") {
                const double h = 3 + near * 9;
                StrokeLine(c, x, y, x + s.Random(-2, 2), y - h, second.Scaled(s.Random(0.5, 1.1)).WithAlpha(0.7),
                           0.8 + near);
            } else {
                SetColour(c, (s.Rnd.Random(2) ? base.Scaled(0.7) : base.Scaled(1.2)).WithAlpha(0.3));
                Ellipse(c, x, y, 1 + near * 3, 0.6 + near * 1.5);
                cairo_fill(c);
            }
        }
    } else {
        s.Fail("floor style \"" + style + "\" is not planks, checker, tiles, flagstones, earth, grass or carpet");
    }
    // Shadow where the floor meets the wall.
    SoftShadow(c, x0, y0, x1 - x0, 40, 0.55);
    cairo_restore(c);
    // The floor offers a surface only when the element is named, and then at its front edge y1,
    // across its full width.
    if (s.Element->contains("name")) s.Surface(x0, x1, y1);
}

// The outline of an opening: square, round-topped (arch), pointed (gothic)
// or a circle.
void OpeningPath(cairo_t* c, const std::string& top, double x, double y, double w, double h)
{
    // Only builds the path; filling, stroking or clipping is left to the caller. Any earlier path
    // is dropped first, so callers need not clear it. A name for the top that isn't matched below
    // gives a plain rectangle, without an error.
    cairo_new_path(c);
    if (top == "circle") {
        Ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2);
    } else if (top == "arch") {
        // The half circle has its centre w / 2 below the top, so its crown touches y and its ends
        // meet the straight sides. The opening has to be at least w / 2 high for the sides to run
        // downwards. Angles grow clockwise on the screen because y points down, so Pi to 2 Pi
        // passes over the top.
        const double r = w / 2;
        cairo_move_to(c, x, y + h);
        cairo_line_to(c, x, y + r);
        cairo_arc(c, x + r, y + r, r, Pi, 2 * Pi);
        cairo_line_to(c, x + w, y + h);
        cairo_close_path(c);
    } else if (top == "gothic") {
        // Two arcs of radius W meeting in a point at the top.
        const double sh = w * 0.866;
        // The factor 0.866 is half the square root of 3, the height of an equilateral triangle
        // with side 1. Each arc is centred on the opposite springing point, so both reach (x + w /
        // 2, y). For w = 100 the arcs start 86.6 below the top and meet in the middle, 50 from
        // either side.
        cairo_move_to(c, x, y + h);
        cairo_line_to(c, x, y + sh);
        cairo_arc(c, x + w, y + sh, w, Pi, Pi * 4 / 3);
        cairo_arc(c, x, y + sh, w, Pi * 5 / 3, 2 * Pi);
        cairo_line_to(c, x + w, y + h);
        cairo_close_path(c);
    } else {
        cairo_rectangle(c, x, y, w, h);
    }
}

// A night sky with stars and, maybe, the moon, filling the current clip.
void NightSky(TScene& s, double x, double y, double w, double h, double moonX, double moonY, double moonR)
{
    cairo_t* c = s.C;
    FillVertical(c, x, y, w, h, s.Pal["night_deep"], s.Pal["night_light"]);
    // The number of stars follows the area: a window of 120 x 200 gets 92. Radii lie between 0.4
    // and 1.3, and those above 1.1, somewhat more than a fifth, become sparkles instead of dots.
    for (int i = 0; i < static_cast<int>(w * h / 260); ++i) {
        SetColour(c, s.Pal["star"].WithAlpha(s.Random(0.25, 0.9)));
        const double sx = s.Random(x, x + w), sy = s.Random(y, y + h), r = s.Random(0.4, 1.3);
        if (r > 1.1) {
            Sparkle(c, sx, sy, r * 2.4);
        } else {
            cairo_arc(c, sx, sy, r, 0, 2 * Pi);
        }
        cairo_fill(c);
    }
    // A radius of 0 means no moon. The halo is painted over the whole current clip and not just a
    // disc, so a caller with a small opening must clip first, as PaintWindow and PaintPicture do.
    // The disc's gradient is centred up and to the left, which makes the moon look round.
    if (moonR > 0) {
        RadialGradient(c, moonX, moonY, moonR * 4, s.Pal["star"].WithAlpha(0.35), s.Pal["star"].WithAlpha(0));
        cairo_paint(c);
        RadialGradient(c, moonX - moonR * 0.3, moonY - moonR * 0.3, moonR * 1.3, {1, 0.98, 0.9, 1}, {0.85, 0.82, 0.7, 1});
        cairo_arc(c, moonX, moonY, moonR, 0, 2 * Pi);
        cairo_fill(c);
        for (int k = 0; k < 5; ++k) {
            SetColour(c, {0.6, 0.58, 0.5, 0.25});
            cairo_arc(c, moonX + s.Random(-0.6, 0.6) * moonR, moonY + s.Random(-0.6, 0.6) * moonR, moonR * s.Random(0.08, 0.22),
                      0, 2 * Pi);
            cairo_fill(c);
        }
    }
}

// Works from back to front: the stone recess, then sky, hills, bars and sheen clipped to the
// opening, and then the frame and the sill outside the clip. At the end it offers the sill as a
// surface and, unless "light" is off, adds the moonlight and an optional shaft.
void PaintWindow(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const std::string top = s.Str("top", "arch");
    const TColour frame = s.Col("frame", "#3b2a1e");
    const double border = s.Num("border", 10);
    // The deep stone recess.
    OpeningPath(c, top, x - border, y - border, w + 2 * border, h + 2 * border);
    VerticalGradient(c, y, y + h, s.Col("stone", "stone_light"), s.Col("stone", "stone_light").Scaled(0.6));
    cairo_fill(c);
    OpeningPath(c, top, x, y, w, h);
    cairo_save(c);
    cairo_clip(c);
    const double moonR = s.Num("moon_r", 0);
    // The moon's position is given relative to the window's upper left corner and turned into room
    // coordinates here, so a window can be moved without touching its moon.
    NightSky(s, x, y, w, h, x + s.Num("moon_x", w * 0.7), y + s.Num("moon_y", h * 0.28), moonR);
    if (s.Bool("hills", true)) {
        // Far hills and the tops of trees.
        cairo_move_to(c, x, y + h);
        // The skyline lies around 78 percent of the height and varies by at most 16 pixels. The
        // window's x goes into the phase of the first wave, so windows at different places don't
        // show the same hills.
        for (double t = 0; t <= w; t += 6) cairo_line_to(c, x + t, y + h * 0.78 - 10 * std::sin(t / 37 + x) - 6 * std::sin(t / 13));
        cairo_line_to(c, x + w, y + h);
        cairo_close_path(c);
        SetColour(c, s.Colour("#0a1128"));
        cairo_fill(c);
    }
    // Panes: lead or wooden glazing bars.
    const int cols = s.Int("cols", 2), rows = s.Int("rows", 3);
    cairo_set_line_width(c, s.Num("bar", 4));
    SetColour(c, frame);
    // Only the inner divisions are drawn, so 2 columns and 3 rows give one upright bar and two
    // cross bars. The upright ones start 10 pixels above the opening, and the clip trims them to
    // the shape of the top.
    for (int i = 1; i < cols; ++i) {
        cairo_move_to(c, x + w * i / cols, y - 10);
        cairo_line_to(c, x + w * i / cols, y + h);
    }
    for (int j = 1; j < rows; ++j) {
        cairo_move_to(c, x, y + h * j / rows);
        cairo_line_to(c, x + w, y + h * j / rows);
    }
    cairo_stroke(c);
    // Glass sheen.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, 0.07);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_paint(c);
    cairo_restore(c);
    // The frame is stroked after the clip has been lifted, because a stroke lies half on each side
    // of its path and the clip would cut away the outer half. Clipping used up the earlier path,
    // so it is built anew.
    OpeningPath(c, top, x, y, w, h);
    SetColour(c, frame);
    cairo_set_line_width(c, s.Num("bar", 4) + 2);
    cairo_stroke(c);
    // The sill.
    const double sillH = s.Num("sill_h", 12), over = s.Num("sill_over", 14);
    FillVertical(c, x - border - over, y + h, w + 2 * (border + over), sillH, s.Col("stone", "stone_light").Scaled(1.15),
                 s.Col("stone", "stone_light").Scaled(0.55));
    SoftShadow(c, x - border - over, y + h + sillH, w + 2 * (border + over), 10, 0.5);
    // The surface ends 4 pixels inside the sill on either side and lies 2 pixels below its back
    // edge, so objects stand on the stone and not on its rim. It is offered whether or not the
    // window has a name.
    s.Surface(x - border - over + 4, x + w + border + over - 4, y + h + 2);
    // Moonlight falls in.
    if (s.Bool("light", true)) {
        s.Light(x + w / 2, y + h / 2, std::max(w, h) * 1.3, s.Pal["night_light"].Mix({0.8, 0.85, 1, 1}, 0.5),
                s.Num("strength", 0.55), 0.12);
        if (s.Element->contains("shaft")) {
            const json& q = s.Src.Get(*s.Element, "shaft");
            TLight l;
            l.Strength = s.Num("shaft_strength", 0.35);
            l.Glow = s.Num("shaft_glow", 0.22);
            l.Colour = {0.65, 0.75, 1, 1};
            // The shaft is a quadrangle whose first two corners lie on the window's sides, 30
            // percent down from the top. The far two come from the source in room coordinates. It
            // is read only when "light" is on.
            l.Shaft = {{x, y + h * 0.3}, {x + w, y + h * 0.3}};
            if (!q.is_array() || q.size() != 2) s.Fail("\"shaft\" must give the two far corners [[x, y], [x, y]]");
            // Round the quadrangle: the far right corner, then the far left.
            for (const json& p : {q[1], q[0]}) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                    s.Fail("\"shaft\" must give the two far corners [[x, y], [x, y]]");
                l.Shaft.emplace_back(p[0].get<double>(), p[1].get<double>());
            }
            s.Lights.push_back(l);
        }
    }
}

void PaintArch(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h"), t = s.Num("t", 16);
    const std::string top = s.Str("top", "arch");
    const TColour stone = s.Col("colour", "stone_light");
    OpeningPath(c, top, x - t, y - t, w + 2 * t, h + t);
    FillVertical(c, x - t, y - t, w + 2 * t, h + t, stone.Scaled(1.1), stone.Scaled(0.7));
    // The outer outline is t wider at both sides and at the top, but not at the foot: it starts at
    // y - t and is h + t high, so it ends at y + h, level with the opening.
    OpeningPath(c, top, x - t, y - t, w + 2 * t, h + t);
    SetColour(c, stone.Scaled(0.4));
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    OpeningPath(c, top, x, y, w, h);
    const TColour inner = s.Col("inner", "#0b0c16");
    // The two circles of the gradient have different centres, at 75 and 60 percent of the height,
    // which puts the lighter spot low in the passage. The inner colour is raised 2.2 times there,
    // and cairo limits each channel to 1.
    cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, y + h * 0.75, 4, x + w / 2, y + h * 0.6, h * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.R * 2.2, inner.G * 2.2, inner.B * 2.2, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, inner.R, inner.G, inner.B, 1);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
    // Voussoir joints.
    if (top != "square") {
        // Eight joints divide the half circle into nine stones of 20 degrees each. They run from
        // the opening's edge, w / 2 from the centre, to the outer edge at w / 2 + t: from 50 to 66
        // for w = 100 and t = 16.
        const double r = w / 2 + t / 2, cx = x + w / 2, cy = y + w / 2;
        for (int k = 1; k < 9; ++k) {
            const double a = Pi + Pi * k / 9;
            StrokeLine(c, cx + std::cos(a) * (w / 2), cy + std::sin(a) * (w / 2), cx + std::cos(a) * (r + t / 2),
                       cy + std::sin(a) * (r + t / 2), stone.Scaled(0.45), 1.2);
        }
    }
}

void PaintPillar(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour stone = s.Col("colour", "stone_light");
    SoftShadow(c, x + w, y, 14, h, 0.0);
    // The shaft leaves 18 pixels free at the top and at the bottom for the capital and the base,
    // which the loop further down draws 8 pixels wider on each side. h must therefore be more than
    // 36.
    FillCylinder(c, x, y + 18, w, h - 36, stone, 0.3);
    // Fluting.
    for (int k = 1; k < 6; ++k) {
        const double fx = x + w * k / 6;
        StrokeLine(c, fx, y + 22, fx, y + h - 22, stone.Scaled(0.6).WithAlpha(0.5), 1.2);
    }
    // Capital and base.
    for (const double by : {y, y + h - 18}) {
        FillCylinder(c, x - 8, by, w + 16, 18, stone.Scaled(1.05), 0.3);
        // The dark line goes on the side facing the shaft: near the lower edge of the capital and
        // near the upper edge of the base. Comparing by with y exactly works, because the list
        // holds a copy of y itself.
        StrokeLine(c, x - 8, by + (by == y ? 17 : 1), x + w + 8, by + (by == y ? 17 : 1), stone.Scaled(0.4), 1.5);
    }
    if (s.Element->contains("name")) s.Surface(x - 6, x + w + 6, y + h - 18);
}

void PaintCurtain(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour cloth = s.Col("colour", "#6b1a2a");
    const std::string side = s.Str("side", "left");
    const double tie = s.Num("tie", 0.6);
    // The drape narrows at the tie-back, hanging from the rod at the top.
    const bool left = side == "left";
    // The tie lies off centre, towards the side the cloth is gathered to. With w = 100 a left
    // curtain is tied at x + 35 and its hem reaches x + 70; a right one is tied at x + 65 and its
    // hem starts at x + 30. Any side other than "left" counts as right.
    const double tx = left ? x + w * 0.35 : x + w * 0.65, ty = y + h * tie;
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + w, y);
    if (left) {
        cairo_curve_to(c, x + w, y + h * 0.3, tx + w * 0.15, ty - h * 0.1, tx, ty);
        cairo_curve_to(c, tx + w * 0.2, ty + h * 0.1, x + w * 0.6, y + h, x + w * 0.7, y + h);
        cairo_line_to(c, x, y + h);
    } else {
        cairo_line_to(c, x + w, y + h);
        cairo_line_to(c, x + w * 0.3, y + h);
        cairo_curve_to(c, x + w * 0.4, y + h, tx - w * 0.2, ty + h * 0.1, tx, ty);
        cairo_curve_to(c, tx - w * 0.15, ty - h * 0.1, x, y + h * 0.3, x, y);
    }
    cairo_close_path(c);
    cairo_save(c);
    // Clipping with preserve keeps the outline, since the same path is filled with the folds a few
    // lines below. The clip stays on for the shadow under the rod, which is a plain rectangle.
    cairo_clip_preserve(c);
    // Folds: repeated soft cylinders across the width.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    // Each fold takes about 18 pixels, with no fewer than three. Stops alternate dark and light
    // and there are 2 * folds + 1 of them, so the cloth starts and ends dark. A width of 90 gives
    // 5 folds and 11 stops; a width of 40 would give 2 and is raised to 3.
    const int folds = std::max(3, static_cast<int>(w / 18));
    for (int k = 0; k <= folds * 2; ++k) {
        const TColour f = (k % 2) ? cloth.Mix({1, 0.9, 0.8, 1}, 0.18) : cloth.Scaled(0.45);
        cairo_pattern_add_color_stop_rgba(g, static_cast<double>(k) / (folds * 2), f.R, f.G, f.B, 1);
    }
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
    SoftShadow(c, x, y, w, 30, 0.4);
    cairo_restore(c);
    // The tie-back cord.
    SetColour(c, s.Pal["gold"]);
    // Drawn once the clip is gone, because the cord is centred on the drape's narrow edge and
    // reaches past the cloth.
    Ellipse(c, tx, ty, w * 0.22, 4);
    cairo_fill(c);
    if (s.Bool("pelmet", false)) {
        FillVertical(c, x - 6, y - 6, w + 12, 22, s.Pal["gold_dark"], s.Pal["gold_dark"].Scaled(0.5));
    }
}

void PaintBeam(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), t = s.Num("t", 22);
    // The far end can be given as x2 and y2; without them the beam is level and "w" long. A brace
    // from (0, 0) to (300, 400) becomes a beam 500 long, drawn straight in a rotated frame, so the
    // wood grain follows its direction.
    const double x2 = s.Num("x2", x + s.Num("w", 100)), y2 = s.Num("y2", y);
    const TColour wood = s.Col("colour", "#4a3020");
    const double a = std::atan2(y2 - y, x2 - x), len = std::hypot(x2 - x, y2 - y);
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, a);
    WoodGrain(s, 0, 0, len, t, wood, false);
    VerticalGradient(c, 0, t, {1, 0.9, 0.8, 0.12}, {0, 0, 0, 0.45});
    cairo_rectangle(c, 0, 0, len, t);
    cairo_fill(c);
    cairo_restore(c);
    // A shadow along its lower edge on the wall behind.
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, a);
    SoftShadow(c, 0, t, len, 14, 0.45);
    cairo_restore(c);
    // A beam offers a surface only when it is named and practically level, with its ends less than
    // 1 pixel apart in height. A sloping brace therefore never holds objects.
    if (std::abs(y2 - y) < 1 && s.Element->contains("name")) s.Surface(std::min(x, x2) + 4, std::max(x, x2) - 4, y + 1);
}

void PaintStairs(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const int steps = s.Int("steps", 6);
    const bool up_left = s.Str("dir", "left") == "left";
    const TColour stone = s.Col("colour", "stone_light");
    const double sh = h / steps, sw = w / steps;
    for (int k = 0; k < steps; ++k) {
        // Step k from the bottom; each runs back from its front edge.
        const double top = y + h - (k + 1) * sh;
        // Each step reaches from its front edge to the high side, so higher steps are shorter.
        // With w = 120 and 6 steps the lowest is 120 wide and the highest 20. For stairs rising to
        // the left the left edge stays put and the right one moves in; otherwise it is the
        // reverse.
        const double sx = up_left ? x : x + k * sw, swidth = w - k * sw;
        FillVertical(c, sx, top, swidth, sh, stone.Scaled(0.85), stone.Scaled(0.55));
        // The tread seen from a little above, and the worn front edge.
        FillVertical(c, sx, top, swidth, std::min(8.0, sh * 0.3), stone.Scaled(1.25), stone.Scaled(1.0));
        StrokeLine(c, sx, top + 0.5, sx + swidth, top + 0.5, stone.Scaled(1.5), 1.5);
        SoftShadow(c, sx, top + std::min(8.0, sh * 0.3), swidth, 8, 0.35);
        for (int j = 0; j < 3; ++j) {
            SetColour(c, stone.Scaled(0.45).WithAlpha(0.4));
            cairo_rectangle(c, sx + s.Random(0, swidth - 12), top + s.Random(8, sh - 3), s.Random(4, 12), 1.2);
            cairo_fill(c);
        }
        // Objects stand on the tread the step above leaves free.
        const double tx = up_left ? x + w - (k + 1) * sw : x + k * sw;
        if (s.Element->contains("name")) s.Surface(tx + 3, tx + sw - 3, top + 2, std::to_string(steps - k));
    }
}

void PaintDoor(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour wood = s.Col("colour", "#4b2c18");
    // The stone surround starts 8 pixels higher and is 8 pixels taller, so it ends level with the
    // door at y + h and the door stands on the floor without a stone strip below it.
    OpeningPath(c, "arch", x - 8, y - 8, w + 16, h + 8);
    SetColour(c, s.Col("stone", "stone_dark"));
    cairo_fill(c);
    OpeningPath(c, "arch", x, y, w, h);
    cairo_save(c);
    cairo_clip(c);
    WoodGrain(s, x, y, w, h, wood, true);
    for (const double by : {y + h * 0.3, y + h * 0.72}) {
        FillVertical(c, x, by, w, 8, s.Colour("#3a3a40"), s.Colour("#15151a"));
        // Nails sit every 16 pixels along each iron band, starting 8 in from the left. The clip on
        // the arch is still on here, so bands and nails can't spill onto the stone.
        for (double bx = x + 8; bx < x + w; bx += 16) {
            SetColour(c, s.Colour("#8a8a90"));
            cairo_arc(c, bx, by + 4, 1.8, 0, 2 * Pi);
            cairo_fill(c);
        }
    }
    cairo_restore(c);
    SetColour(c, s.Pal["gold_dark"]);
    cairo_set_line_width(c, 2.5);
    cairo_arc(c, x + w * 0.78, y + h * 0.55, 6, 0, 2 * Pi);
    cairo_stroke(c);
}

void PaintFireplace(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour stone = s.Col("colour", "stone_light");
    const double mantel = 18, jamb = w * 0.14;
    // Surround.
    FillVertical(c, x, y + mantel, w, h - mantel, stone.Scaled(1.05), stone.Scaled(0.7));
    Masonry(s, {x, y + mantel, w, h - mantel}, stone, 22, 30, 50);
    // Opening.
    const double ox = x + jamb, oy = y + mantel + h * 0.18, ow = w - 2 * jamb, oh = h - mantel - h * 0.18;
    OpeningPath(c, "arch", ox, oy, ow, oh + ow * 0.1);
    cairo_save(c);
    cairo_clip(c);
    FillVertical(c, ox, oy, ow, oh, s.Colour("#050304"), s.Colour("#1c0d06"));
    const bool lit = s.Bool("lit", true);
    if (lit) {
        // Logs and flames.
        for (int k = 0; k < 3; ++k) {
            SetColour(c, s.Colour("#3a1e10"));
            cairo_save(c);
            // Each log is drawn around its own middle after moving there, so the turn happens in
            // place. The three lie at 30, 50 and 70 percent of the opening, turned by -0.25, 0 and
            // 0.25 radians, which crosses their ends.
            cairo_translate(c, ox + ow * (0.3 + 0.2 * k), oy + oh - 8);
            cairo_rotate(c, (k - 1) * 0.25);
            RoundedRect(c, -ow * 0.22, -5, ow * 0.44, 10, 5);
            cairo_fill(c);
            cairo_restore(c);
        }
        // Tongues of flame: a wide orange layer behind, then narrower and
        // brighter ones, each leaning its own way.
        const double base = oy + oh - 8;
        for (int layer = 0; layer < 3; ++layer) {
            // The layers hold 5, 7 and 9 tongues, each layer lower and narrower than the one
            // behind it. They must be drawn in this order, as the brighter front layers are more
            // opaque and would be dulled by the orange one on top.
            const int n = 5 + layer * 2;
            for (int k = 0; k < n; ++k) {
                const double t = (k + 0.5) / n, fx = ox + ow * (0.18 + 0.64 * t) + s.Random(-4, 4);
                // middle is 1 at the centre and falls towards the sides, giving the fire its
                // peaked outline. Leaving out the random factor, with oh = 100 the centre tongue
                // of the first layer is 70 high and its outermost, at t = 0.1, about 45. In the
                // last layer the centre one is about 39.
                const double middle = 1 - std::abs(t - 0.5) * 1.4;
                const double fh = oh * (0.25 + 0.45 * middle) * (1 - layer * 0.22) * s.Random(0.75, 1.1);
                const double fw = ow * (0.16 - layer * 0.035) * s.Random(0.8, 1.2), lean = s.Random(-0.35, 0.35) * fw;
                cairo_move_to(c, fx - fw, base);
                cairo_curve_to(c, fx - fw * 1.1, base - fh * 0.45, fx + lean - fw * 0.3, base - fh * 0.7, fx + lean * 2, base - fh);
                cairo_curve_to(c, fx + lean + fw * 0.4, base - fh * 0.65, fx + fw * 1.1, base - fh * 0.4, fx + fw, base);
                cairo_close_path(c);
                // The gradient spans just this tongue, from its tip to the logs, and has alpha 0
                // at the tip, so flames fade out instead of ending in a hard edge. It has to be
                // made anew for each tongue, since the heights differ.
                cairo_pattern_t* g = cairo_pattern_create_linear(0, base - fh, 0, base);
                const double a = 0.55 + 0.15 * layer;
                if (layer == 0) {
                    cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 0.2, 0.05, 0.0);
                    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.95, 0.35, 0.08, a);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.55, 0.15, a);
                } else {
                    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.15, 0.0);
                    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 0.75, 0.25, a);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.65, a);
                }
                cairo_set_source(c, g);
                cairo_pattern_destroy(g);
                cairo_fill(c);
            }
        }
        // Embers glowing under the logs.
        RadialGradient(c, ox + ow / 2, base + 4, ow * 0.45, {1, 0.6, 0.2, 0.8}, {0.6, 0.1, 0.0, 0});
        cairo_rectangle(c, ox, base - 20, ow, 30);
        cairo_fill(c);
        // The "glow" setting gives the reach of the light here, while in PaintLight "r" gives the
        // reach and "glow" is the last argument. An unlit fireplace adds no light.
        s.Light(ox + ow / 2, oy + oh * 0.7, s.Num("glow", 320), s.Pal["candle"], 0.95, 0.45);
    }
    cairo_restore(c);
    // Mantel shelf.
    FillVertical(c, x - 14, y, w + 28, mantel, stone.Scaled(1.3), stone.Scaled(0.6));
    SoftShadow(c, x - 14, y + mantel, w + 28, 10, 0.5);
    s.Surface(x - 10, x + w + 10, y + 1);
}

void PaintRug(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), cy = s.Num("cy"), w = s.Num("w"), h = s.Num("h");
    const TColour a = s.Col("colour", "#7a1f26"), b = s.Col("colour2", "gold");
    const bool oval = s.Str("shape", "oval") == "oval";
    // Builds the rug's outline moved inwards by inset; a negative inset makes it larger, which the
    // shadow uses. The inset is smaller in the vertical direction, so the border looks
    // foreshortened like the rug: an oval of 200 x 80 with inset 8 moves in by only 3.2 at the top
    // and bottom.
    auto path = [&](double inset) {
        if (oval)
            Ellipse(c, cx, cy, w / 2 - inset, h / 2 - inset * h / w);
        else {
            const double t = w * 0.08; // perspective: the far edge is narrower
            cairo_move_to(c, cx - w / 2 + t + inset, cy - h / 2 + inset * 0.5);
            cairo_line_to(c, cx + w / 2 - t - inset, cy - h / 2 + inset * 0.5);
            cairo_line_to(c, cx + w / 2 - inset, cy + h / 2 - inset * 0.5);
            cairo_line_to(c, cx - w / 2 + inset, cy + h / 2 - inset * 0.5);
            cairo_close_path(c);
        }
    };
    SetColour(c, {0, 0, 0, 0.35});
    cairo_save(c);
    cairo_translate(c, 0, 4);
    path(-2);
    cairo_fill(c);
    cairo_restore(c);
    // The layers cover one another from the outside in: the whole rug in the border colour, the
    // field 4 percent of the width further in, and a thin ring at 9 percent. Only the uncovered
    // rim of the first layer remains as the border.
    path(0);
    SetColour(c, b.Scaled(0.8));
    cairo_fill(c);
    path(w * 0.04);
    SetColour(c, a);
    cairo_fill(c);
    path(w * 0.09);
    SetColour(c, b.WithAlpha(0.8));
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    // A medallion in the middle.
    SetColour(c, b.WithAlpha(0.55));
    Ellipse(c, cx, cy, w * 0.15, h * 0.15);
    cairo_fill(c);
    SetColour(c, a.Scaled(0.6));
    Ellipse(c, cx, cy, w * 0.08, h * 0.08);
    cairo_fill(c);
}

void PaintBanner(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour cloth = s.Col("colour", "#23306b");
    StrokeLine(c, x - 6, y, x + w + 6, y, s.Pal["gold_dark"], 4);
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + w, y);
    cairo_line_to(c, x + w, y + h);
    // The middle of the lower edge rises by 35 percent of the width, which gives the banner two
    // points. h must be larger than that rise, or the notch would reach the rod.
    cairo_line_to(c, x + w / 2, y + h - w * 0.35);
    cairo_line_to(c, x, y + h);
    cairo_close_path(c);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, cloth.R * 0.5, cloth.G * 0.5, cloth.B * 0.5, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, cloth.R, cloth.G, cloth.B, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, cloth.R * 0.4, cloth.G * 0.4, cloth.B * 0.4, 1);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill_preserve(c);
    SetColour(c, s.Pal["gold"]);
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    const std::string emblem = s.Str("emblem", "star");
    SetColour(c, s.Pal["gold_light"]);
    const double ex = x + w / 2, ey = y + h * 0.38, r = w * 0.28;
    if (emblem == "moon") {
        // The crescent is a full disc partly covered by a slightly smaller one in the cloth's
        // colour, moved right and up. Any emblem other than "moon" gives the star.
        cairo_arc(c, ex, ey, r, 0, 2 * Pi);
        cairo_fill(c);
        SetColour(c, cloth);
        cairo_arc(c, ex + r * 0.4, ey - r * 0.2, r * 0.85, 0, 2 * Pi);
        cairo_fill(c);
    } else {
        Sparkle(c, ex, ey, r);
        cairo_fill(c);
    }
}

// A painting in a gilded frame; the subject is a few soft shapes.
void PaintPicture(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h"), f = s.Num("frame", 8);
    SetColour(c, {0, 0, 0, 0.35});
    cairo_rectangle(c, x - f + 4, y - f + 5, w + 2 * f, h + 2 * f);
    cairo_fill(c);
    FillVertical(c, x - f, y - f, w + 2 * f, h + 2 * f, s.Pal["gold_light"], s.Pal["gold_dark"]);
    SetColour(c, s.Pal["gold_dark"].Scaled(0.6));
    cairo_set_line_width(c, 1.5);
    cairo_rectangle(c, x - f + 2, y - f + 2, w + 2 * f - 4, h + 2 * f - 4);
    cairo_stroke(c);
    cairo_save(c);
    // The subjects are drawn larger than the canvas where that is simpler: the portrait's
    // shoulders, for one, are an ellipse centred just below the lower edge. This clip cuts them at
    // the frame.
    cairo_rectangle(c, x, y, w, h);
    cairo_clip(c);
    const std::string subject = s.Str("subject", "portrait");
    const TColour bg = s.Col("colour", "#2d3a2a");
    FillVertical(c, x, y, w, h, bg.Scaled(1.3), bg.Scaled(0.6));
    if (subject == "portrait") {
        // A robed figure: shoulders, head and a pointed hat.
        const TColour robe = s.Col("colour2", "#3a2050");
        SetColour(c, robe);
        Ellipse(c, x + w / 2, y + h * 1.02, w * 0.45, h * 0.38);
        cairo_fill(c);
        SetColour(c, s.Colour("#d9b48f"));
        Ellipse(c, x + w / 2, y + h * 0.5, w * 0.16, h * 0.14);
        cairo_fill(c);
        SetColour(c, s.Colour("#e8e4dc"));
        cairo_move_to(c, x + w * 0.38, y + h * 0.56);
        cairo_curve_to(c, x + w * 0.4, y + h * 0.8, x + w * 0.5, y + h * 0.86, x + w * 0.5, y + h * 0.86);
        cairo_curve_to(c, x + w * 0.5, y + h * 0.86, x + w * 0.6, y + h * 0.8, x + w * 0.62, y + h * 0.56);
        cairo_close_path(c);
        cairo_fill(c);
        SetColour(c, robe.Scaled(0.8));
        cairo_move_to(c, x + w * 0.28, y + h * 0.42);
        cairo_line_to(c, x + w * 0.55, y + h * 0.05);
        cairo_line_to(c, x + w * 0.72, y + h * 0.42);
        cairo_close_path(c);
        cairo_fill(c);
    } else if (subject == "landscape" || subject == "sea") {
        FillVertical(c, x, y, w, h * 0.6, s.Colour("#36507a"), s.Colour("#c9a070"));
        SetColour(c, subject == "sea" ? s.Colour("#1d3a5a") : s.Colour("#2b3a22"));
        cairo_move_to(c, x, y + h);
        // Hills rise and fall by 12 pixels and the sea by 2 around the lower edge of the sky.
        // Where the line dips below the sky's edge, the background laid over the whole canvas
        // earlier fills the gap.
        for (double t = 0; t <= w; t += 4) cairo_line_to(c, x + t, y + h * 0.6 - (subject == "sea" ? 2 : 12) * std::sin(t / 11));
        cairo_line_to(c, x + w, y + h);
        cairo_fill(c);
        SetColour(c, s.Colour("#f3d9a0"));
        cairo_arc(c, x + w * 0.7, y + h * 0.3, std::min(w, h) * 0.08, 0, 2 * Pi);
        cairo_fill(c);
    } else if (subject == "stars") {
        NightSky(s, x, y, w, h, x + w * 0.3, y + h * 0.35, std::min(w, h) * 0.12);
    } else {
        s.Fail("picture subject \"" + subject + "\" is not portrait, landscape, sea or stars");
    }
    // Old varnish.
    RadialGradient(c, x + w / 2, y + h / 2, std::hypot(w, h) / 2, {0.6, 0.45, 0.2, 0.0}, {0.2, 0.1, 0.0, 0.45});
    cairo_paint(c);
    cairo_restore(c);
}

void PaintMirror(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h"), f = s.Num("frame", 12);
    const std::string shape = s.Str("shape", "oval");
    // One outline serves the shadow, the frame and the glass: a negative inset enlarges it to the
    // frame's outer edge and 0 gives the glass. A shape other than "oval" or "arch" becomes a
    // rectangle.
    auto path = [&](double inset) {
        if (shape == "oval")
            Ellipse(c, x + w / 2, y + h / 2, w / 2 - inset, h / 2 - inset);
        else
            OpeningPath(c, shape == "arch" ? "arch" : "square", x + inset, y + inset, w - 2 * inset, h - 2 * inset);
    };
    cairo_save(c);
    cairo_translate(c, 5, 6);
    path(-f);
    SetColour(c, {0, 0, 0, 0.4});
    cairo_fill(c);
    cairo_restore(c);
    path(-f);
    VerticalGradient(c, y - f, y + h + f, s.Pal["gold_light"], s.Pal["gold_dark"]);
    cairo_fill(c);
    // Beads along the frame.
    for (int k = 0; k < 40; ++k) {
        // The 40 beads sit 9 degrees apart on an ellipse through the middle of the frame's width.
        // That line fits only the oval, so for other shapes the path is thrown away instead of
        // filled and no beads show.
        const double a = 2 * Pi * k / 40;
        SetColour(c, k % 2 ? s.Pal["gold_light"] : s.Pal["gold_dark"]);
        cairo_arc(c, x + w / 2 + std::cos(a) * (w / 2 + f / 2), y + h / 2 + std::sin(a) * (h / 2 + f / 2), f * 0.22, 0, 2 * Pi);
        if (shape == "oval") cairo_fill(c); else cairo_new_path(c);
    }
    path(0);
    cairo_save(c);
    cairo_clip(c);
    const TColour glass = s.Col("colour", "#8ea4c0");
    FillVertical(c, x, y, w, h, glass.Scaled(0.9), glass.Scaled(0.35));
    // The room behind, faintly: a dark floor line and a window's light.
    SetColour(c, {0.05, 0.06, 0.12, 0.4});
    cairo_rectangle(c, x, y + h * 0.7, w, h * 0.3);
    cairo_fill(c);
    cairo_set_line_width(c, w * 0.08);
    cairo_set_source_rgba(c, 1, 1, 1, 0.22);
    cairo_move_to(c, x + w * 0.2, y + h);
    cairo_line_to(c, x + w * 0.75, y);
    cairo_stroke(c);
    cairo_set_line_width(c, w * 0.03);
    cairo_move_to(c, x + w * 0.38, y + h);
    cairo_line_to(c, x + w * 0.93, y);
    cairo_stroke(c);
    cairo_restore(c);
    // The glass counts as a weak light in its own colour, so a mirror brightens the wall around
    // it. Its default strength of 0.25 is well below the 0.55 of a window.
    s.Light(x + w / 2, y + h / 2, std::max(w, h) * 0.8, glass, s.Num("strength", 0.25), 0.06);
}

// A sheet of parchment on the wall with an ink drawing.
void PaintChart(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    SetColour(c, {0, 0, 0, 0.35});
    cairo_rectangle(c, x + 4, y + 5, w, h);
    cairo_fill(c);
    // The sheet's pattern comes from a seed made of its position, for example 750 at (100, 50), so
    // charts at different places usually differ. Moving a chart changes the look of its parchment.
    Parchment(c, x, y, w, h, s.Pal, static_cast<uint32_t>(x * 7 + y));
    const TColour ink = s.Pal["ink"].WithAlpha(0.8);
    SetColour(c, ink);
    cairo_set_line_width(c, 1.2);
    const std::string kind = s.Str("kind", "stars");
    const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) * 0.38;
    if (kind == "stars" || kind == "zodiac") {
        cairo_arc(c, cx, cy, r, 0, 2 * Pi);
        cairo_stroke(c);
        cairo_arc(c, cx, cy, r * 0.7, 0, 2 * Pi);
        cairo_stroke(c);
        for (int k = 0; k < 12; ++k) {
            // Twelve short spokes, 30 degrees apart, link the inner circle at 0.7 r to the outer
            // one, which leaves the middle free for the constellation.
            const double a = 2 * Pi * k / 12;
            StrokeLine(c, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7, cx + std::cos(a) * r,
                       cy + std::sin(a) * r, ink, 1);
        }
        // A constellation.
        double px = cx - r * 0.4, py = cy;
        // Each line starts at the star before it, so the six stars form a chain. The start of the
        // first line lies left of the centre and carries no star of its own.
        for (int k = 0; k < 6; ++k) {
            const double nx = cx + s.Random(-0.55, 0.55) * r, ny = cy + s.Random(-0.55, 0.55) * r;
            StrokeLine(c, px, py, nx, ny, ink.WithAlpha(0.5), 0.8);
            SetColour(c, ink);
            Sparkle(c, nx, ny, 3);
            cairo_fill(c);
            px = nx;
            py = ny;
        }
    } else if (kind == "anatomy" || kind == "skeleton") {
        // A figure: head, spine, ribs, limbs.
        const double top = y + h * 0.1, unit = h * 0.8 / 8;
        cairo_arc(c, cx, top + unit * 0.6, unit * 0.55, 0, 2 * Pi);
        cairo_stroke(c);
        StrokeLine(c, cx, top + unit * 1.15, cx, top + unit * 4.2, ink, 1.5);
        for (int k = 0; k < 5; ++k) {
            const double ry = top + unit * (1.6 + 0.45 * k);
            cairo_save(c);
            Ellipse(c, cx, ry + unit * 0.15, unit * (0.9 - 0.06 * k), unit * 0.22);
            cairo_restore(c);
            cairo_stroke(c);
        }
        for (int side : {-1, 1}) {
            StrokeLine(c, cx, top + unit * 1.4, cx + side * unit * 1.1, top + unit * 1.5, ink, 1.2);
            StrokeLine(c, cx + side * unit * 1.1, top + unit * 1.5, cx + side * unit * 1.3, top + unit * 3.3, ink, 1.2);
            StrokeLine(c, cx + side * unit * 1.3, top + unit * 3.3, cx + side * unit * 1.4, top + unit * 4.8, ink, 1.2);
            StrokeLine(c, cx, top + unit * 4.3, cx + side * unit * 0.6, top + unit * 6.1, ink, 1.3);
            StrokeLine(c, cx + side * unit * 0.6, top + unit * 6.1, cx + side * unit * 0.65, top + unit * 7.9, ink, 1.3);
        }
        if (kind == "anatomy") {
            SetColour(c, s.Colour("#a02020").WithAlpha(0.6));
            Ellipse(c, cx - unit * 0.2, top + unit * 2.3, unit * 0.3, unit * 0.35);
            cairo_fill(c);
        }
    } else if (kind == "map") {
        cairo_move_to(c, x + w * 0.15, y + h * 0.3);
        // Fourteen corners go round the centre at random distances, flatter vertically than
        // horizontally, which gives a ragged coast. The point set before the loop is the fixed
        // first corner of the same outline.
        for (int k = 0; k < 14; ++k) {
            const double a = 2 * Pi * k / 14;
            cairo_line_to(c, cx + std::cos(a) * r * s.Random(0.6, 1.0), cy + std::sin(a) * r * s.Random(0.5, 0.8));
        }
        cairo_close_path(c);
        SetColour(c, s.Colour("#7a8a50").WithAlpha(0.35));
        cairo_fill_preserve(c);
        SetColour(c, ink);
        cairo_stroke(c);
        SetColour(c, s.Colour("#a02020").WithAlpha(0.7));
        cairo_move_to(c, cx - r * 0.3, cy);
        cairo_line_to(c, cx + r * 0.25, cy - r * 0.2);
        cairo_stroke(c);
        // Compass rose.
        SetColour(c, ink);
        Sparkle(c, x + w * 0.82, y + h * 0.78, std::min(w, h) * 0.1);
        cairo_fill(c);
    } else if (kind == "geometry") {
        cairo_arc(c, cx, cy, r * 0.8, 0, 2 * Pi);
        cairo_stroke(c);
        cairo_move_to(c, cx, cy - r * 0.8);
        cairo_line_to(c, cx + r * 0.7, cy + r * 0.4);
        cairo_line_to(c, cx - r * 0.7, cy + r * 0.4);
        cairo_close_path(c);
        cairo_stroke(c);
        cairo_rectangle(c, cx - r * 0.28, cy - r * 0.1, r * 0.56, r * 0.5);
        cairo_stroke(c);
    } else if (kind == "runes" || kind == "notes" || kind == "text") {
        const double step = kind == "notes" ? h / 6 : 9;
        for (double ly = y + 12; ly < y + h - 8; ly += step) {
            if (kind == "notes") {
                for (int k = 0; k < 5; ++k) StrokeLine(c, x + 8, ly + k * 3, x + w - 8, ly + k * 3, ink.WithAlpha(0.5), 0.6);
                for (double nx = x + 16; nx < x + w - 12; nx += s.Random(8, 16)) {
                    SetColour(c, ink);
                    Ellipse(c, nx, ly + s.Rnd.Random(5) * 3, 2.4, 1.8);
                    cairo_fill(c);
                }
            } else {
                // Strokes of random length and spacing stand in for words. The smallest spacing
                // has to stay above 0, since it alone moves the loop towards its end; the same
                // goes for the notes above.
                for (double lx = x + 8; lx < x + w - 10; lx += s.Random(4, 12))
                    StrokeLine(c, lx, ly, lx + s.Random(2, 8), ly + s.Random(-1, 1), ink.WithAlpha(0.6), 1);
            }
        }
    } else {
        s.Fail("chart kind \"" + kind + "\" is not stars, zodiac, anatomy, skeleton, map, geometry, runes, notes or text");
    }
    // Pins.
    SetColour(c, s.Pal["gold_dark"]);
    for (const double px : {x + 6, x + w - 6}) {
        cairo_arc(c, px, y + 6, 2.5, 0, 2 * Pi);
        cairo_fill(c);
    }
}

void PaintBlackboard(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    SetColour(c, {0, 0, 0, 0.4});
    cairo_rectangle(c, x + 5, y + 6, w, h);
    cairo_fill(c);
    // The wooden frame is painted as a full sheet 10 pixels larger on each side, and the board
    // then covers its middle, so the order of these two calls matters.
    WoodGrain(s, x - 10, y - 10, w + 20, h + 20, s.Col("frame", "#5a3a22"), false);
    FillVertical(c, x, y, w, h, s.Colour("#1f3a30"), s.Colour("#142a22"));
    // Chalk dust clouds and drawings.
    for (int k = 0; k < 10; ++k) {
        SetColour(c, {1, 1, 1, 0.035});
        Ellipse(c, x + s.Random(0, w), y + s.Random(0, h), s.Random(20, 60), s.Random(8, 20));
        cairo_fill(c);
    }
    const TColour chalk{0.93, 0.95, 0.9, 0.75};
    SetColour(c, chalk);
    cairo_set_line_width(c, 1.6);
    const double r = h * 0.28;
    cairo_arc(c, x + w * 0.22, y + h * 0.45, r, 0, 2 * Pi);
    cairo_stroke(c);
    StrokeLine(c, x + w * 0.22 - r, y + h * 0.45, x + w * 0.22 + r, y + h * 0.45, chalk, 1.2);
    cairo_move_to(c, x + w * 0.45, y + h * 0.78);
    cairo_line_to(c, x + w * 0.58, y + h * 0.18);
    cairo_line_to(c, x + w * 0.7, y + h * 0.78);
    cairo_close_path(c);
    cairo_stroke(c);
    // The imitation writing stays between 76 and 95 percent of the width, to the right of the
    // triangle, which ends at 70 percent.
    for (double ly = y + h * 0.2; ly < y + h * 0.8; ly += 14)
        for (double lx = x + w * 0.76; lx < x + w * 0.95; lx += s.Random(5, 11))
            StrokeLine(c, lx, ly, lx + s.Random(2, 6), ly + s.Random(-2, 2), chalk.WithAlpha(0.6), 1.2);
    // The chalk tray.
    FillVertical(c, x - 6, y + h, w + 12, 8, s.Colour("#7a5232"), s.Colour("#3a2414"));
    s.Surface(x, x + w, y + h + 1);
}

void PaintStainedGlass(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    // The stone goes 10 pixels beyond the glass all round, also at the foot, where the sill of the
    // same height drawn at the end covers it.
    OpeningPath(c, "arch", x - 10, y - 10, w + 20, h + 20);
    SetColour(c, s.Col("stone", "stone_dark"));
    cairo_fill(c);
    OpeningPath(c, "arch", x, y, w, h);
    cairo_save(c);
    cairo_clip(c);
    const TColour colours[] = {s.Colour("#2850a0"), s.Colour("#a02838"), s.Colour("#d6a23e"), s.Colour("#2a7a4a"),
                               s.Colour("#6a3a9a")};
    for (double py = y; py < y + h; py += 18)
        for (double px = x; px < x + w; px += 16) {
            // The random number serves as an index into the five colours, so its bound must match
            // the length of the array. Panes are laid out as 16 x 18 rectangles, and the clip
            // gives the outer ones the shape of the arch.
            SetColour(c, colours[s.Rnd.Random(5)].Scaled(s.Random(0.7, 1.1)));
            cairo_rectangle(c, px, py, 16, 18);
            cairo_fill(c);
        }
    SetColour(c, s.Pal["gold_light"].WithAlpha(0.8));
    Sparkle(c, x + w / 2, y + h * 0.4, w * 0.3);
    cairo_fill(c);
    SetColour(c, {0.05, 0.05, 0.08, 1});
    cairo_set_line_width(c, 2);
    // The lead lines use the same start and steps as the panes, so they fall on the seams; a
    // change to the pane size has to be made in both places. They come after the star, which makes
    // it look set in pieces.
    for (double py = y; py < y + h; py += 18) StrokeLine(c, x, py, x + w, py, {0.05, 0.05, 0.08, 1}, 2);
    for (double px = x; px < x + w; px += 16) StrokeLine(c, px, y, px, y + h, {0.05, 0.05, 0.08, 1}, 2);
    cairo_restore(c);
    s.Light(x + w / 2, y + h / 2, std::max(w, h) * 1.2, s.Colour("#b090ff"), s.Num("strength", 0.4), 0.18);
    s.Surface(x - 14, x + w + 14, y + h + 2);
    FillVertical(c, x - 18, y + h, w + 36, 10, s.Col("stone", "stone_light"), s.Col("stone", "stone_dark"));
}

void PaintCobweb(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), r = s.Num("r", 60);
    const bool right = s.Str("corner", "left") == "right";
    const TColour silk{0.85, 0.88, 0.95, 0.35};
    // The web fills a quarter circle below the given corner. Since y points down, 0 to 90 degrees
    // opens to the lower right for a left corner and 90 to 180 degrees to the lower left for a
    // right one.
    const double a0 = right ? Pi / 2 : 0, a1 = a0 + Pi / 2;
    for (int k = 0; k <= 6; ++k) {
        const double a = a0 + (a1 - a0) * k / 6;
        StrokeLine(c, x, y, x + std::cos(a) * r, y + std::sin(a) * r, silk, 0.7);
    }
    // The rings start at 0.2 r and grow by 0.18 r, which makes five of them: for r = 60 they lie
    // at 12, 22.8, 33.6, 44.4 and 55.2. On every other thread the ring is pulled in by 8 percent,
    // so it seems to sag between the threads.
    for (double rr = r * 0.2; rr < r; rr += r * 0.18) {
        cairo_new_path(c);
        for (int k = 0; k <= 6; ++k) {
            const double a = a0 + (a1 - a0) * k / 6, q = rr * (k % 2 ? 0.92 : 1);
            if (k == 0) cairo_move_to(c, x + std::cos(a) * q, y + std::sin(a) * q);
            else cairo_line_to(c, x + std::cos(a) * q, y + std::sin(a) * q);
        }
        SetColour(c, silk);
        cairo_set_line_width(c, 0.6);
        cairo_stroke(c);
    }
}

// Ribs of a vaulted ceiling over the top of the wall.
void PaintVault(TScene& s)
{
    cairo_t* c = s.C;
    const double h = s.Num("h", 90), x0 = s.Num("x", 0), w = s.Num("w", 800);
    const int bays = s.Int("bays", 3);
    const TColour stone = s.Col("colour", "stone_dark");
    FillVertical(c, x0, 0, w, h, stone.Scaled(0.5), stone);
    for (int k = 0; k < bays; ++k) {
        const double bx = x0 + w * k / bays, bw = w / bays;
        cairo_move_to(c, bx, h);
        // The control points lie at 0.2 h, but the curve itself only climbs to 0.4 h in the middle
        // of the bay, or y = 36 for the default 90. Each stroke uses up the path, so the same
        // curve is built again for the thin dark line along the rib.
        cairo_curve_to(c, bx, h * 0.2, bx + bw, h * 0.2, bx + bw, h);
        SetColour(c, stone.Scaled(1.3));
        cairo_set_line_width(c, 10);
        cairo_stroke(c);
        cairo_move_to(c, bx, h);
        cairo_curve_to(c, bx, h * 0.2, bx + bw, h * 0.2, bx + bw, h);
        SetColour(c, stone.Scaled(0.5));
        cairo_set_line_width(c, 2);
        cairo_stroke(c);
    }
}

// An iron-framed glass house over the night sky.
void PaintGlasshouse(TScene& s)
{
    cairo_t* c = s.C;
    const double y0 = s.Num("y", 0), y1 = s.Num("bottom", 420), ridge = s.Num("ridge", 90);
    // The sky, the trees and the mist come first, then the iron bars over them and the reflections
    // on top. This painter works across the fixed width of 800, and its "y" setting moves only the
    // upper edge of the mist.
    NightSky(s, 0, 0, 800, y1, s.Num("moon_x", 520), s.Num("moon_y", 70), s.Num("moon_r", 26));
    // Distant trees through the glass.
    cairo_move_to(c, 0, y1);
    for (double t = 0; t <= 800; t += 8) cairo_line_to(c, t, y1 - 60 - 25 * std::sin(t / 41) - 15 * std::sin(t / 17));
    cairo_line_to(c, 800, y1);
    SetColour(c, s.Colour("#081420"));
    cairo_fill(c);
    // Misted glass.
    SetColour(c, {0.6, 0.75, 0.85, 0.12});
    cairo_rectangle(c, 0, y0, 800, y1 - y0);
    cairo_fill(c);
    const TColour iron = s.Col("colour", "#1e2a26");
    cairo_set_line_width(c, 5);
    SetColour(c, iron);
    for (double x = 0; x <= 800; x += 100) {
        cairo_move_to(c, x, ridge);
        cairo_line_to(c, x, y1);
    }
    for (double y = ridge + 80; y < y1; y += 95) {
        cairo_move_to(c, 0, y);
        cairo_line_to(c, 800, y);
    }
    cairo_stroke(c);
    // The roof slopes up to the ridge.
    cairo_set_line_width(c, 7);
    cairo_move_to(c, 0, ridge);
    cairo_line_to(c, 400, 0);
    cairo_line_to(c, 800, ridge);
    cairo_stroke(c);
    cairo_set_line_width(c, 4);
    for (double x = 0; x <= 800; x += 100) {
        cairo_move_to(c, x, ridge);
        // Bars lean towards the middle as they rise: at the top each keeps only 30 percent of its
        // distance from x = 400. The bar from x = 0 arrives at 280 and the one from x = 800 at
        // 520.
        cairo_line_to(c, 400 + (x - 400) * 0.3, 0);
    }
    cairo_stroke(c);
    StrokeLine(c, 0, ridge, 800, ridge, iron, 8);
    // Reflections on the panes.
    for (double x = 10; x < 800; x += 100) {
        cairo_set_source_rgba(c, 1, 1, 1, 0.06);
        cairo_move_to(c, x + 10, y1);
        cairo_line_to(c, x + 40, ridge);
        cairo_line_to(c, x + 55, ridge);
        cairo_line_to(c, x + 25, y1);
        cairo_close_path(c);
        cairo_fill(c);
    }
    // The light is centred on the moon by reading the same settings with the same defaults as the
    // sky above, so a changed default has to be changed in both calls.
    s.Light(s.Num("moon_x", 520), s.Num("moon_y", 70), 500, {0.7, 0.8, 1, 1}, 0.45, 0.08);
}

void PaintZodiacWheel(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), cy = s.Num("cy"), r = s.Num("r");
    const TColour gold = s.Pal["gold"];
    RadialGradient(c, cx, cy, r * 1.3, s.Pal["night_light"].WithAlpha(0.5), s.Pal["night_deep"].WithAlpha(0));
    // The gradient fades to alpha 0 at 1.3 r, so the wheel gets a soft halo. The solid disc, the
    // rings and the signs are then drawn over it.
    cairo_arc(c, cx, cy, r * 1.3, 0, 2 * Pi);
    cairo_fill(c);
    RadialGradient(c, cx, cy, r, s.Pal["night_light"], s.Pal["night_deep"]);
    cairo_arc(c, cx, cy, r, 0, 2 * Pi);
    cairo_fill(c);
    for (const double rr : {r, r * 0.72, r * 0.3}) {
        SetColour(c, gold);
        cairo_set_line_width(c, rr == r ? 5 : 2);
        cairo_arc(c, cx, cy, rr, 0, 2 * Pi);
        cairo_stroke(c);
    }
    const TFace face(TextFontFolder() / "DejaVuSans.ttf");
    for (int k = 0; k < 12; ++k) {
        // Sector 0 starts at the top, hence the quarter turn taken off, and the sectors go
        // clockwise because y points down. The loop covers the twelve zodiac characters that
        // follow one another in Unicode from U+2648.
        const double a = 2 * Pi * k / 12 - Pi / 2;
        StrokeLine(c, cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72, cx + std::cos(a) * r, cy + std::sin(a) * r,
                   gold, 2);
        // Each sign in the middle of its sector, upright.
        const double m = a + Pi / 12, gx = cx + std::cos(m) * r * 0.86, gy = cy + std::sin(m) * r * 0.86;
        const double px = r * 0.17;
        // The first call is used only for the width of the sign, which the second needs to centre
        // it on gx. The baseline is lowered by 0.36 of the size, so the sign also sits about
        // centred in height.
        const double adv = GlyphPath(c, face, px, 0x2648 + static_cast<uint32_t>(k), 0, 0, true);
        GlyphPath(c, face, px, 0x2648 + static_cast<uint32_t>(k), gx - adv / 2, gy + px * 0.36, false);
        SetColour(c, s.Pal["gold_light"]);
        cairo_fill(c);
    }
    SetColour(c, s.Pal["gold_light"]);
    Sparkle(c, cx, cy, r * 0.26);
    cairo_fill(c);
    s.Light(cx, cy, r * 1.6, s.Pal["gold_light"], 0.5, 0.15);
}

void PaintPipes(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const int n = s.Int("count", 15);
    const TColour metal = s.Col("colour", "gold");
    FillVertical(c, x - 10, y + h, w + 20, 40, s.Colour("#3a2214"), s.Colour("#1a0e08"));
    for (int k = 0; k < n; ++k) {
        // dist is 0 for the middle pipe and close to 1 for the outermost, so the pipes get shorter
        // towards both sides. With 15 pipes, number 7 has the full height h and number 0 has a
        // dist of about 0.93 and 49 percent of h. All of them stand on the line y + h.
        const double pw = w / n, px = x + k * pw, dist = std::abs(k - (n - 1) / 2.0) / (n / 2.0);
        const double ph = h * (1 - 0.55 * dist);
        FillCylinder(c, px + 2, y + h - ph, pw - 4, ph, metal.Scaled(0.9), 0.35);
        SetColour(c, {0, 0, 0, 0.7});
        Ellipse(c, px + pw / 2, y + h - ph * 0.2, pw * 0.3, pw * 0.15);
        cairo_fill(c);
        SetColour(c, metal.Scaled(0.5));
        Ellipse(c, px + pw / 2, y + h - ph, (pw - 4) / 2, 2);
        cairo_fill(c);
    }
    s.Surface(x, x + w, y + h + 1);
}

// The astronomy room's great window: a stone frame whose panes are cut out
// of the painting, so the scrolling sky shows through them.
void PaintSkylight(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h"), bar = s.Num("bar", 6);
    const int cols = s.Int("cols", 3), rows = s.Int("rows", 2);
    const double border = s.Num("border", 14);
    // The limits apply to the glass opening and not to its stone border, which may reach beyond
    // them.
    if (x < 228 || x + w > 700 || y < 0 || y + h > 252)
        s.Fail("a skylight must lie where the sky is drawn (x 228 to 700, y 0 to 252)");
    const TColour stone = s.Col("stone", "stone_light"), frame = s.Col("frame", "#2a2430");
    OpeningPath(c, "arch", x - border, y - border, w + 2 * border, h + 2 * border);
    VerticalGradient(c, y, y + h, stone, stone.Scaled(0.55));
    cairo_fill(c);
    OpeningPath(c, "arch", x, y, w, h);
    SetColour(c, frame);
    cairo_fill(c);
    // Each pane, the upper ones ending in the arch.
    const double r = w / 2 - bar;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            // Each pane gives up half a bar on every side, so neighbours are one full bar apart.
            // With w = 300, 3 columns and a bar of 6, a pane is 94 wide and starts 3 pixels inside
            // its cell.
            const double px = x + w * i / cols + bar / 2, py = y + h * j / rows + bar / 2;
            const double pw = w / cols - bar, ph = h / rows - bar;
            // The hole is stored as a function and drawn on another context later, after this
            // painter has returned. It must therefore capture by value; references to these local
            // measures would be dangling by then.
            s.Holes.push_back([=](cairo_t* hc) {
                // Every hole clips to the arch and then fills its rectangle, so upper panes end in
                // the curve and lower ones stay square. Clips only ever shrink, so without the
                // save and restore each hole would be limited by the clips of those before it.
                cairo_save(hc);
                cairo_move_to(hc, x + bar, y + h);
                cairo_line_to(hc, x + bar, y + r + bar);
                cairo_arc(hc, x + w / 2, y + r + bar, r, Pi, 2 * Pi);
                cairo_line_to(hc, x + w - bar, y + h);
                cairo_close_path(hc);
                cairo_clip(hc);
                cairo_rectangle(hc, px, py, pw, ph);
                cairo_fill(hc);
                cairo_restore(hc);
            });
        }
    // A brass ring in the arch's crown, and the sill.
    SetColour(c, s.Pal["gold"]);
    cairo_set_line_width(c, 3);
    cairo_arc(c, x + w / 2, y + r + bar, r * 0.35, Pi, 2 * Pi);
    cairo_stroke(c);
    const double over = s.Num("sill_over", 16);
    FillVertical(c, x - border - over, y + h, w + 2 * (border + over), 12, stone.Scaled(1.15), stone.Scaled(0.5));
    s.Surface(x - border - over + 4, x + w + border + over - 4, y + h + 2);
    s.Light(x + w / 2, y + h * 0.6, std::max(w, h) * 1.4, {0.7, 0.8, 1, 1}, s.Num("strength", 0.6), 0.12);
}

// Adds a light without painting a lamp, for a source that another element or the background
// already shows.
void PaintLight(TScene& s)
{
    s.Light(s.Num("x"), s.Num("y"), s.Num("r", 200), s.Col("colour", "candle"), s.Num("strength", 0.8),
            s.Num("glow", 0.3));
}

void PaintShade(TScene& s)
{
    // A patch of shadow (under a table, in a corner).
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    RadialGradient(c, x + w / 2, y + h / 2, std::max(w, h) / 2, {0, 0, 0, s.Num("alpha", 0.5)}, {0, 0, 0, 0});
    cairo_save(c);
    // The circle is squeezed into an ellipse by scaling around the patch's middle: 100 x 40 gives
    // half-axes of 50 and 20. Points are transformed as they join the path, so the shape survives
    // the restore and is filled afterwards. The lower limit of 1 avoids dividing by a width of 0.
    cairo_translate(c, x + w / 2, y + h / 2);
    cairo_scale(c, 1, h / std::max(1.0, w));
    cairo_translate(c, -(x + w / 2), -(y + h / 2));
    cairo_arc(c, x + w / 2, y + h / 2, w / 2, 0, 2 * Pi);
    cairo_restore(c);
    cairo_fill(c);
}

// A plain surface for objects without anything painted (a ledge the
// background already shows).
void PaintLedge(TScene& s)
{
    // The surface is registered in any case, even without a name; "draw" decides only whether a
    // stone edge and its shadow are painted.
    s.Surface(s.Num("x"), s.Num("x") + s.Num("w"), s.Num("y"));
    if (s.Bool("draw", true)) {
        const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), t = s.Num("t", 10);
        const TColour stone = s.Col("colour", "stone_light");
        FillVertical(s.C, x, y, w, t, stone.Scaled(1.2), stone.Scaled(0.6));
        SoftShadow(s.C, x, y + t, w, 8, 0.5);
    }
}

} // namespace

// Links the kind names used in the room sources to their painters, and is the one entry point
// other code has to this file's painters. A new painter has no effect until it is listed here, and
// a name already in the map is replaced, so names must be unique among all painters.
void AddArchitecturePainters(std::map<std::string, TElementPainter>& m)
{
    m["wall"] = PaintWall;
    m["floor"] = PaintFloor;
    m["window"] = PaintWindow;
    m["arch"] = PaintArch;
    m["pillar"] = PaintPillar;
    m["curtain"] = PaintCurtain;
    m["beam"] = PaintBeam;
    m["stairs"] = PaintStairs;
    m["door"] = PaintDoor;
    m["fireplace"] = PaintFireplace;
    m["rug"] = PaintRug;
    m["banner"] = PaintBanner;
    m["picture"] = PaintPicture;
    m["mirror"] = PaintMirror;
    m["chart"] = PaintChart;
    m["blackboard"] = PaintBlackboard;
    m["stained_glass"] = PaintStainedGlass;
    m["cobweb"] = PaintCobweb;
    m["vault"] = PaintVault;
    m["glasshouse"] = PaintGlasshouse;
    m["zodiac_wheel"] = PaintZodiacWheel;
    m["pipes"] = PaintPipes;
    m["skylight"] = PaintSkylight;
    m["light"] = PaintLight;
    m["shade"] = PaintShade;
    m["ledge"] = PaintLedge;
}

} // namespace qvdata::rooms
