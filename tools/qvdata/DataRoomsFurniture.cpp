// Furniture and fittings: what objects stand on, and the lights.
#include "DataRoomsScene.h"

#include <algorithm>
#include <cmath>

namespace qvdata::rooms {

namespace {

// Draws furniture, fittings, lights and clutter into a room picture with cairo, one painter
// function per kind of element. AddFurniturePainters stores the painters in a map by name. A
// painter reads its element's measurements and colours from the scene, many with defaults, and
// paints back to front, since later shapes cover earlier ones. Many then pass the scene a Surface,
// the line on which objects can stand, and the burning or glowing ones pass it a Light. The
// painters share the scene's cairo context and its random generator, so a clip or transform must
// be undone before a painter returns. Heights are measured downwards, so y - h lies above y.
const TColour Brass{0.78, 0.6, 0.28, 1};
// Iron is nearly black, so most uses brighten it with Scaled: a factor of 2 turns 0.16 into 0.32.
// Changing it here shifts the bands, hoops, stands and lantern frames together.
const TColour Iron{0.16, 0.16, 0.19, 1};

// A board seen from a little above: its top face and its front edge.
void Board(TScene& s, double x, double y, double w, double depth, double t, const TColour& wood)
{
    cairo_t* c = s.C;
    // The top face is a trapezoid rising depth above y, with its back edge drawn in by 0.4 of the
    // depth at both ends. With depth 26 the back edge is 10.4 shorter on each side. So y is the
    // front edge of the top, not its highest point, and the front face hangs t below it.
    cairo_move_to(c, x + depth * 0.4, y - depth);
    cairo_line_to(c, x + w - depth * 0.4, y - depth);
    cairo_line_to(c, x + w, y);
    cairo_line_to(c, x, y);
    cairo_close_path(c);
    VerticalGradient(c, y - depth, y, wood.Scaled(0.75), wood.Scaled(1.1));
    cairo_fill(c);
    WoodGrain(s, x, y, w, t, wood.Scaled(0.9), false);
    // A pale line along the front edge and a dark strip at the bottom give the board its
    // thickness. Both go on after the grain, which would otherwise cover them.
    StrokeLine(c, x, y + 0.5, x + w, y + 0.5, wood.Mix({1, 0.95, 0.8, 1}, 0.35), 1.2);
    SetColour(c, {0, 0, 0, 0.25});
    cairo_rectangle(c, x, y + t - 2, w, 2);
    cairo_fill(c);
}

// Paints the shadow, then the brackets, then the board, so the board hides the joints. The
// standing line is pulled in 3 from either end and lies exactly on the front edge y.
void PaintShelf(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), t = s.Num("t", 10);
    const TColour wood = s.Col("colour", "#5c3a22");
    SoftShadow(c, x + 4, y + t, w - 8, 16, 0.55);
    if (s.Bool("brackets", true))
        for (const double bx : {x + w * 0.12, x + w * 0.88 - 8}) {
            // Each bracket is a right triangle, 8 wide and 22 deep, hanging from the underside of
            // the board. Taking 8 off the right-hand position keeps the pair symmetrical: for w =
            // 200 they cover 24 to 32 and 168 to 176.
            cairo_move_to(c, bx, y + t);
            cairo_line_to(c, bx + 8, y + t);
            cairo_line_to(c, bx + 8, y + t + 22);
            cairo_close_path(c);
            SetColour(c, wood.Scaled(0.6));
            cairo_fill(c);
        }
    Board(s, x, y, w, s.Num("depth", 8), t, wood);
    s.Surface(x + 3, x + w - 3, y);
}

// Spines of books standing in a row from X0 to X1 on a shelf at Y, at most
// MaxH tall; Gaps leaves room for objects.
void BookRow(TScene& s, double x0, double x1, double y, double maxH, double density)
{
    cairo_t* c = s.C;
    // The index below is Random(8), so this list must keep eight entries or that number must
    // change with it.
    const TColour spines[] = {s.Colour("#6b1d1d"), s.Colour("#1d3b6b"), s.Colour("#2d5a2a"), s.Colour("#5a3a1a"),
                              s.Colour("#4a2a5a"), s.Colour("#7a5a20"), s.Colour("#2a2a30"), s.Colour("#803a1a")};
    double x = x0;
    // Walks from left to right, and each turn either leaves a gap or places a run of books. It
    // stops within 6 of x1, because a book may be as narrow as that. The last one can still reach
    // past x1, as a book may be up to 13 wide.
    while (x < x1 - 6) {
        // A higher density means fewer gaps: at 0.65 roughly a third of the turns skip 20 to 60
        // units. The test is made once per run, not per book, so books stay in groups.
        if (s.Rnd.RandomFloat() > density) {
            x += s.Random(20, 60); // a gap
            continue;
        }
        // Gives 3 to 10 books, fewer if the row fills up first.
        const int run = 3 + s.Rnd.Random(8);
        for (int k = 0; k < run && x < x1 - 6; ++k) {
            const double bw = s.Random(6, 13), bh = maxH * s.Random(0.62, 0.95);
            const TColour col = spines[s.Rnd.Random(8)].Scaled(s.Random(0.7, 1.15));
            // Only the last book of a run may lean, about one time in three, so that it never
            // tilts into a neighbour already placed to its right.
            const bool lean = k == run - 1 && s.Rnd.Random(3) == 0;
            cairo_save(c);
            // Moves the origin to the book's bottom left corner, so that the lean turns the book
            // about its foot and the rest can be drawn from 0 upwards. The matching restore is
            // needed before x is used again.
            cairo_translate(c, x, y);
            if (lean) cairo_rotate(c, 0.28);
            // A gradient across the width, bright at about a third and dark at both edges, makes
            // the spine look round.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, bw, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, col.R * 0.5, col.G * 0.5, col.B * 0.5, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.35, col.R, col.G, col.B, 1);
            cairo_pattern_add_color_stop_rgba(g, 1, col.R * 0.45, col.G * 0.45, col.B * 0.45, 1);
            cairo_set_source(c, g);
            // cairo_set_source takes its own reference to the pattern, so it can be released at
            // once. The other hand-made patterns in these painters are released the same way.
            cairo_pattern_destroy(g);
            cairo_rectangle(c, 0, -bh, bw, bh);
            cairo_fill(c);
            // Gilt bands.
            SetColour(c, s.Pal["gold"].WithAlpha(0.7));
            cairo_rectangle(c, 0.5, -bh * 0.85, bw - 1, 1.5);
            cairo_rectangle(c, 0.5, -bh * 0.2, bw - 1, 1.5);
            cairo_fill(c);
            cairo_restore(c);
            // A leaning book needs extra room, because its top moves right by about 0.28 of its
            // height. A book 10 wide and 40 tall advances x by 21.2 when leaning and by 10.5 when
            // upright.
            x += lean ? bw + bh * 0.28 : bw + 0.5;
        }
    }
}

// Works from the back of the case outwards: back panel, then per shelf the books, a shadow and the
// board, and finally the side posts and cornice. The posts come after the books so that they cover
// an upright book running past the end of its row.
void PaintBookcase(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const int shelves = s.Int("shelves", 4);
    const TColour wood = s.Col("colour", "#4e311d");
    const double side = s.Num("side", 12), top = 18;
    SetColour(c, {0, 0, 0, 0.4});
    cairo_rectangle(c, x + 6, y + 6, w, h);
    cairo_fill(c);
    // The dark back of the case.
    FillVertical(c, x, y, w, h, wood.Scaled(0.3), wood.Scaled(0.2));
    // Divides the height left between the cornice and a 10-unit plinth into equal compartments.
    // With h = 228 and 4 shelves each is 50, and the boards lie at y + 68, 118, 168 and 218. The
    // shelf count must not be zero.
    const double inner = (h - top - 10) / shelves;
    const double density = s.Num("books", 0.65);
    for (int k = 0; k < shelves; ++k) {
        const double sy = y + top + inner * (k + 1);
        // Books stand 1 above the board line and are limited to 12 less than the compartment,
        // which leaves air above them. The board drawn next has a top face 5 deep, which covers
        // their feet. A density of 0 leaves the shelves bare.
        if (density > 0) BookRow(s, x + side + 2, x + w - side - 2, sy - 1, inner - 12, density);
        SoftShadow(c, x + side, sy - inner + 2, w - 2 * side, 16, 0.5);
        Board(s, x + side, sy, w - 2 * side, 5, 8, wood);
        // Each shelf gets its own surface name, counted from "1" at the top. Scene data that
        // refers to these names depends on this order.
        s.Surface(x + side + 2, x + w - side - 2, sy, std::to_string(k + 1));
    }
    // Sides and cornice.
    WoodGrain(s, x, y, side, h, wood, true);
    WoodGrain(s, x + w - side, y, side, h, wood, true);
    // A half-transparent cylinder over the grain rounds the posts without hiding the wood beneath.
    FillCylinder(c, x, y, side, h, wood.WithAlpha(0.5), 0.4);
    FillCylinder(c, x + w - side, y, side, h, wood.WithAlpha(0.5), 0.4);
    WoodGrain(s, x - 6, y, w + 12, top, wood.Scaled(1.1), false);
    StrokeLine(c, x - 6, y + top, x + w + 6, y + top, wood.Scaled(0.4), 2);
    // The top of the case is a further surface named "_top", which can be switched off, for
    // instance where there is no headroom.
    if (s.Bool("top", true)) s.Surface(x - 2, x + w + 2, y + 1, "_top");
}

// Draws what holds a table top up, from y down to y + h. "trestle" gives two splayed supports with
// a crossbar and "none" gives nothing. Any other style, including the default "four" and an
// unknown word, gives two front legs with a rail between them. It must run before the top is
// painted, so that the top covers the upper ends.
void Legs(TScene& s, double x, double y, double w, double h, double legW, const TColour& wood, const std::string& style)
{
    cairo_t* c = s.C;
    if (style == "trestle") {
        for (const double lx : {x + w * 0.15, x + w * 0.85}) {
            cairo_move_to(c, lx - 4, y);
            cairo_line_to(c, lx + 4, y);
            // Each support widens from 8 at the top to 36 at the floor.
            cairo_line_to(c, lx + 18, y + h);
            cairo_line_to(c, lx - 18, y + h);
            cairo_close_path(c);
            SetColour(c, wood.Scaled(0.6));
            cairo_fill(c);
        }
        FillVertical(c, x + w * 0.15, y + h * 0.55, w * 0.7, 8, wood.Scaled(0.7), wood.Scaled(0.4));
    } else if (style == "none") {
    } else {
        for (const double lx : {x + 6, x + w - 6 - legW}) FillCylinder(c, lx, y, legW, h, wood, 0.35);
        FillVertical(c, x + 6, y, w - 12, 14, wood.Scaled(0.75), wood.Scaled(0.45));
    }
}

// Paints floor shadow, legs and top in that order. The cloth style lays a coloured board and a
// hanging front over the legs, while the other styles get a plain board.
void PaintTable(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h", 80), depth = s.Num("depth", 26);
    const TColour wood = s.Col("colour", "#5a3820");
    const std::string style = s.Str("style", "wood");
    // Shadow on the floor beneath.
    RadialGradient(c, x + w / 2, y + h, w * 0.6, {0, 0, 0, 0.45}, {0, 0, 0, 0});
    // The arc is built under a flattening scale, which turns the circle into an ellipse lying on
    // the floor. Cairo keeps the finished path when the state is restored, so the fill below still
    // uses the flat shape, while the gradient set earlier keeps its round form.
    cairo_save(c);
    cairo_translate(c, 0, y + h);
    cairo_scale(c, 1, 0.15);
    cairo_arc(c, x + w / 2, 0, w * 0.6, 0, 2 * Pi);
    cairo_restore(c);
    cairo_fill(c);
    Legs(s, x, y, w, h, s.Num("leg", 12), wood, s.Str("legs", "four"));
    if (style == "cloth") {
        const TColour cloth = s.Col("cloth", "#7a1f26");
        Board(s, x, y, w, depth, 6, cloth);
        // The cloth hangs over the front in folds.
        const double drop = s.Num("drop", 34);
        cairo_move_to(c, x - 4, y);
        cairo_line_to(c, x + w + 4, y);
        cairo_line_to(c, x + w + 6, y + drop);
        // Runs from right to left along the hem, continuing the outline from the right-hand
        // corner. Each step adds one scallop 12 wide whose control points lie 4 lower, so the
        // curve itself sags 3 below the drop line.
        for (double t = w + 6; t >= -6; t -= 12) cairo_curve_to(c, x + t - 3, y + drop + 4, x + t - 9, y + drop + 4, x + t - 12, y + drop);
        cairo_close_path(c);
        cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
        // Puts 21 stops across the cloth, dark on even numbers and full colour on odd ones, which
        // reads as ten vertical folds. On a table 240 wide the bright ridges are 24 apart.
        for (int k = 0; k <= 20; ++k) {
            const TColour f = (k % 2) ? cloth : cloth.Scaled(0.7);
            cairo_pattern_add_color_stop_rgba(g, k / 20.0, f.R, f.G, f.B, 1);
        }
        cairo_set_source(c, g);
        cairo_pattern_destroy(g);
        cairo_fill(c);
        StrokeLine(c, x - 4, y + drop - 3, x + w + 4, y + drop - 3, s.Pal["gold"].WithAlpha(0.7), 2);
    } else {
        // Stone asks for the same "colour" setting again but with another default, so a stone
        // table without a colour gets a stone top. The legs keep the wood colour in either case.
        Board(s, x, y, w, depth, s.Num("t", 12), style == "stone" ? s.Col("colour", "stone_light") : wood);
    }
    // Objects stand a little way back on the top face rather than on its front edge. With the
    // default depth of 26 that is 7.8 above y.
    s.Surface(x + 6, x + w - 6, y - depth * 0.3);
}

// Builds two pedestals, each 30% of the width, with three drawers apiece, and a knee space between
// them. The top goes on last and overhangs by 6 on both sides, but the surface keeps to the width
// of the body.
void PaintDesk(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h", 90), depth = s.Num("depth", 24);
    const TColour wood = s.Col("colour", "#4a2c18");
    SoftShadow(c, x - 10, y + h - 4, w + 20, 14, 0.5);
    // Pedestals of drawers.
    const double pw = w * 0.3;
    for (const double px : {x, x + w - pw}) {
        WoodGrain(s, px, y, pw, h, wood.Scaled(0.85), true);
        for (int k = 0; k < 3; ++k) {
            // The first 16 units are left for the desk top, and the rest is split into three. With
            // h = 90 the drawers are spaced 24.7 apart, and each knob sits half a space below the
            // start of its drawer.
            const double dy = y + 16 + k * (h - 16) / 3;
            SetColour(c, {0, 0, 0, 0.4});
            cairo_set_line_width(c, 1.5);
            cairo_rectangle(c, px + 5, dy + 3, pw - 10, (h - 16) / 3 - 6);
            cairo_stroke(c);
            SetColour(c, Brass);
            cairo_arc(c, px + pw / 2, dy + (h - 16) / 6, 2.5, 0, 2 * Pi);
            cairo_fill(c);
        }
    }
    // The upper 35% between the pedestals is a wooden rail. The darkness below it stands for the
    // open knee space.
    FillVertical(c, x + pw, y, w - 2 * pw, h * 0.35, wood.Scaled(0.7), wood.Scaled(0.4));
    SetColour(c, {0, 0, 0, 0.55});
    cairo_rectangle(c, x + pw, y + h * 0.35, w - 2 * pw, h * 0.65);
    cairo_fill(c);
    Board(s, x - 6, y, w + 12, depth, 12, wood);
    s.Surface(x, x + w, y - depth * 0.3);
}

// Paints the body once and then a front chosen by style: "drawers" for a grid, "glass" for two
// glazed doors, and any other word for two panelled doors. The cornice comes last because it
// overlaps the top of the body.
void PaintCabinet(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour wood = s.Col("colour", "#4e301c");
    const std::string style = s.Str("style", "drawers");
    SetColour(c, {0, 0, 0, 0.4});
    cairo_rectangle(c, x + 6, y + 6, w, h);
    cairo_fill(c);
    WoodGrain(s, x, y, w, h, wood, true);
    FillCylinder(c, x, y, w, h, wood.WithAlpha(0.25), 0.3);
    if (style == "drawers") {
        const int rows = s.Int("rows", 4), cols = s.Int("cols", 1);
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                // Cells share the front inside a margin of 6 at the sides and 14 at the top, and
                // each drawer is 4 narrower and 5 lower than its cell to leave the dividing bars.
                // With w = 112 and 2 columns the spacing is 50 and a drawer is 46 wide. Neither
                // rows nor cols may be zero.
                const double dx = x + 6 + i * (w - 12) / cols, dy = y + 14 + j * (h - 20) / rows;
                const double dw = (w - 12) / cols - 4, dh = (h - 20) / rows - 5;
                SetColour(c, wood.Scaled(1.12));
                cairo_rectangle(c, dx, dy, dw, dh);
                cairo_fill(c);
                SetColour(c, {0, 0, 0, 0.45});
                cairo_set_line_width(c, 1.5);
                cairo_rectangle(c, dx, dy, dw, dh);
                cairo_stroke(c);
                SetColour(c, Brass);
                // With three or more columns the drawers are narrow, so they get a small square
                // plate instead of the 20-wide bar handle.
                if (cols > 2) {
                    cairo_rectangle(c, dx + dw / 2 - 5, dy + dh / 2 - 3, 10, 6);
                    cairo_fill(c);
                } else {
                    RoundedRect(c, dx + dw / 2 - 10, dy + dh / 2 - 2, 20, 4, 2);
                    cairo_fill(c);
                }
            }
    } else {
        // Two doors, glazed or panelled.
        for (int k = 0; k < 2; ++k) {
            const double dx = x + 6 + k * (w - 12) / 2, dw = (w - 12) / 2 - 3;
            if (style == "glass") {
                FillVertical(c, dx + 6, y + 18, dw - 12, h - 32, s.Colour("#1c2430"), s.Colour("#0c1018"));
                // A faint slanted band of white stands for a reflection on the glass. It is
                // painted before the bars so that they stay in front of it.
                cairo_set_source_rgba(c, 1, 1, 1, 0.08);
                cairo_move_to(c, dx + 10, y + h - 14);
                cairo_line_to(c, dx + dw - 14, y + 22);
                cairo_line_to(c, dx + dw - 6, y + 22);
                cairo_line_to(c, dx + 18, y + h - 14);
                cairo_fill(c);
                for (int j = 1; j < 3; ++j)
                    StrokeLine(c, dx + 6, y + 18 + (h - 32) * j / 3, dx + dw - 6, y + 18 + (h - 32) * j / 3,
                               wood.Scaled(0.7), 3);
            } else {
                SetColour(c, {0, 0, 0, 0.35});
                cairo_set_line_width(c, 3);
                cairo_rectangle(c, dx + 8, y + 20, dw - 16, h - 36);
                cairo_stroke(c);
            }
            SetColour(c, Brass);
            // The knobs sit where the doors meet: on the right edge of the left door and the left
            // edge of the right one. With w = 212 they are at x + 99 and x + 112.
            cairo_arc(c, k == 0 ? dx + dw - 4 : dx + 6, y + h / 2, 3, 0, 2 * Pi);
            cairo_fill(c);
        }
    }
    // Cornice.
    FillVertical(c, x - 6, y - 4, w + 12, 12, wood.Scaled(1.25), wood.Scaled(0.6));
    s.Surface(x - 2, x + w + 2, y - 3);
}

void PaintChest(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour wood = s.Col("colour", "#5a3418");
    SoftShadow(c, x - 6, y + h - 3, w + 12, 12, 0.55);
    // The lid takes the upper 30% of the height and the body the rest, so y is the level of the
    // lid's control points, not of its actual crown.
    const double lid = h * 0.3;
    WoodGrain(s, x, y + lid, w, h - lid, wood, false);
    // Curved lid.
    cairo_move_to(c, x, y + lid);
    cairo_curve_to(c, x, y, x + w, y, x + w, y + lid);
    cairo_close_path(c);
    VerticalGradient(c, y, y + lid, wood.Scaled(1.25), wood.Scaled(0.7));
    cairo_fill(c);
    // Iron bands over lid and body, and a lock.
    cairo_save(c);
    cairo_move_to(c, x, y + lid);
    cairo_curve_to(c, x, y, x + w, y, x + w, y + lid);
    cairo_line_to(c, x + w, y + h);
    cairo_line_to(c, x, y + h);
    cairo_close_path(c);
    cairo_clip(c);
    for (const double bx : {x + w * 0.15, x + w * 0.85 - 8}) FillCylinder(c, bx, y, 8, h, Iron.Scaled(2), 0.4);
    cairo_restore(c);
    StrokeLine(c, x, y + lid, x + w, y + lid, Iron, 3);
    SetColour(c, Brass);
    RoundedRect(c, x + w / 2 - 8, y + lid - 4, 16, 16, 2);
    cairo_fill(c);
    SetColour(c, Iron);
    cairo_arc(c, x + w / 2, y + lid + 3, 2, 0, 2 * Pi);
    cairo_fill(c);
    // A curve with both control points at y rises through three quarters of the lid, so its crown
    // is at y + lid * 0.25. With h = 100 that is 7.5 below y, and objects stand exactly there.
    s.Surface(x + w * 0.12, x + w * 0.88, y + lid * 0.25);
}

// Builds the bulging outline once and uses it as a clip for the staves and hoops, then paints the
// round lid over the top. All the vertical curves follow from ry, which is 14% of the width.
void PaintBarrel(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour wood = s.Col("colour", "#6a4222");
    const double ry = w * 0.14;
    SoftShadow(c, x - 6, y + h - 4, w + 12, 12, 0.5);
    // The bulging body, staves and hoops.
    cairo_move_to(c, x + w * 0.06, y + ry);
    cairo_curve_to(c, x - w * 0.04, y + h * 0.4, x - w * 0.04, y + h * 0.6, x + w * 0.06, y + h - ry * 0.3);
    cairo_curve_to(c, x + w * 0.3, y + h + ry * 0.6, x + w * 0.7, y + h + ry * 0.6, x + w * 0.94, y + h - ry * 0.3);
    cairo_curve_to(c, x + w * 1.04, y + h * 0.6, x + w * 1.04, y + h * 0.4, x + w * 0.94, y + ry);
    cairo_close_path(c);
    cairo_save(c);
    cairo_clip(c);
    // The fill starts 4 outside x because the sides bulge past it by about 1.5% of the width, or
    // 1.5 for a barrel 100 wide. The clip trims the surplus.
    FillCylinder(c, x - 4, y, w + 8, h + ry, wood, 0.35);
    for (int k = 1; k < 7; ++k) StrokeLine(c, x + w * k / 7, y, x + w * k / 7, y + h + ry, wood.Scaled(0.4), 1);
    for (const double hy : {0.18, 0.38, 0.62, 0.82})
        FillCylinder(c, x - 4, y + h * hy - 3, w + 8, 6, Iron.Scaled(2.2), 0.35);
    cairo_restore(c);
    // Drops any path left from the body before the lid is outlined, since cairo would otherwise
    // join the two into one shape.
    cairo_new_path(c);
    Ellipse(c, x + w / 2, y + ry, w * 0.44, ry);
    VerticalGradient(c, y, y + 2 * ry, wood.Scaled(0.6), wood.Scaled(1.05));
    cairo_fill(c);
    SetColour(c, Iron.Scaled(2));
    cairo_set_line_width(c, 2.5);
    // Filling uses up the path, so the same ellipse is outlined a second time for the iron rim.
    Ellipse(c, x + w / 2, y + ry, w * 0.44, ry);
    cairo_stroke(c);
    // The line lies slightly in front of the middle of the lid. For w = 100 the lid spans y to y +
    // 28 and objects stand at y + 18.2.
    s.Surface(x + w * 0.12, x + w * 0.88, y + ry * 1.3);
}

void PaintCrate(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h"), depth = s.Num("depth", 14);
    const TColour wood = s.Col("colour", "#8a6236");
    SoftShadow(c, x - 4, y + h - 3, w + 8, 12, 0.5);
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + depth, y - depth * 0.7);
    cairo_line_to(c, x + w + depth * 0.6, y - depth * 0.7);
    cairo_line_to(c, x + w, y);
    cairo_close_path(c);
    SetColour(c, wood.Scaled(1.1));
    cairo_fill(c);
    cairo_move_to(c, x + w, y);
    cairo_line_to(c, x + w + depth * 0.6, y - depth * 0.7);
    cairo_line_to(c, x + w + depth * 0.6, y + h - depth * 0.7);
    cairo_line_to(c, x + w, y + h);
    cairo_close_path(c);
    SetColour(c, wood.Scaled(0.55));
    cairo_fill(c);
    WoodGrain(s, x, y, w, h, wood, false);
    // Frame boards and a brace.
    SetColour(c, wood.Scaled(0.75));
    cairo_set_line_width(c, 7);
    cairo_rectangle(c, x + 3.5, y + 3.5, w - 7, h - 7);
    cairo_stroke(c);
    cairo_move_to(c, x + 6, y + h - 6);
    cairo_line_to(c, x + w - 6, y + 6);
    cairo_stroke(c);
    SetColour(c, {0, 0, 0, 0.35});
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, x, y, w, h);
    cairo_stroke(c);
    // Objects stand on the top face, 3.5 above its front edge at the default depth, and may go a
    // little past x + w because that face leans right.
    s.Surface(x + 4, x + w + depth * 0.3 - 4, y - depth * 0.25);
}

// Places everything from the head end: "left" puts the headboard at x, and any other word puts it
// at the right. The bed is painted from headboard to blanket, with y as the top of the mattress.
void PaintBed(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const TColour wood = s.Col("colour", "#4a2a18"), cover = s.Col("cover", "#5a2040");
    const bool headLeft = s.Str("head", "left") == "left";
    SoftShadow(c, x - 10, y + h - 6, w + 20, 16, 0.5);
    // Headboard.
    const double hbW = 26, hbX = headLeft ? x : x + w - hbW, hbTop = y - h * 0.9;
    WoodGrain(s, hbX, hbTop, hbW, y + h - hbTop, wood, true);
    FillCylinder(c, hbX, hbTop, hbW, y + h - hbTop, wood.WithAlpha(0.4), 0.35);
    SetColour(c, Brass);
    cairo_arc(c, hbX + hbW / 2, hbTop, 9, 0, 2 * Pi);
    cairo_fill(c);
    // Frame, mattress, blanket and pillow.
    const double bx = headLeft ? x + hbW : x, bw = w - hbW;
    WoodGrain(s, bx, y + h * 0.55, bw, h * 0.45, wood.Scaled(0.85), false);
    RoundedRect(c, bx, y, bw, h * 0.6, 10);
    VerticalGradient(c, y, y + h * 0.6, s.Colour("#e8e0d0"), s.Colour("#a8a090"));
    cairo_fill(c);
    const double pillowX = headLeft ? bx + 6 : bx + bw - 66;
    RoundedRect(c, pillowX, y - 14, 60, 26, 12);
    VerticalGradient(c, y - 14, y + 12, s.Colour("#f4eee2"), s.Colour("#b8b0a0"));
    cairo_fill(c);
    // The blanket leaves 70 units free at the head, enough for the pillow, which is 60 wide and
    // set in by 6.
    const double cx0 = headLeft ? bx + 70 : bx, cx1 = headLeft ? bx + bw : bx + bw - 70;
    cairo_move_to(c, cx0, y + 4);
    cairo_curve_to(c, cx0 + 20, y - 4, cx1 - 20, y - 2, cx1, y + 2);
    // The lower corner at the foot end is pushed out by 6 so that the blanket flares there, while
    // the corner near the pillow stays straight. Which corner moves depends on the side of the
    // head.
    cairo_line_to(c, cx1 + (headLeft ? 6 : 0), y + h * 0.75);
    cairo_line_to(c, cx0 - (headLeft ? 0 : 6), y + h * 0.75);
    cairo_close_path(c);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h * 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0, cover.R * 1.2, cover.G * 1.2, cover.B * 1.2, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, cover.R * 0.55, cover.G * 0.55, cover.B * 0.55, 1);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
    // A quilted pattern on the blanket.
    for (double qx = cx0 + 16; qx < cx1 - 8; qx += 22) {
        SetColour(c, s.Pal["gold"].WithAlpha(0.35));
        Sparkle(c, qx, y + h * 0.35, 5);
        cairo_fill(c);
    }
    // Only the blanket counts as a place for objects. The pillow and the headboard are left out.
    s.Surface(cx0 + 6, cx1 - 6, y + 2);
}

// An armchair uses the cushion colour for back, arms and seat, with rounder corners. The other
// styles are wood throughout, and the cushion colour then has no effect.
void PaintChair(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 60), h = s.Num("h", 110);
    const TColour wood = s.Col("colour", "#4a2a18"), cushion = s.Col("cushion", "#6b1d2a");
    const bool arm = s.Str("style", "wooden") == "armchair";
    SoftShadow(c, x - 6, y + h - 4, w + 12, 12, 0.5);
    // The seat lies 55% of the way down, at y + 60.5 for the default height. The back reaches 6
    // below this line so that the seat, painted later, hides the join.
    const double seat = y + h * 0.55;
    // Back.
    RoundedRect(c, x + w * 0.1, y, w * 0.8, seat - y + 6, arm ? 18 : 6);
    VerticalGradient(c, y, seat, (arm ? cushion : wood).Scaled(1.15), (arm ? cushion : wood).Scaled(0.6));
    cairo_fill(c);
    if (arm)
        for (const double ax : {x - 4, x + w - 12}) {
            RoundedRect(c, ax, seat - 24, 16, 44, 7);
            VerticalGradient(c, seat - 24, seat + 20, cushion.Scaled(1.1), cushion.Scaled(0.5));
            cairo_fill(c);
        }
    // Seat and legs.
    FillVertical(c, x, seat, w, 12, (arm ? cushion : wood).Scaled(1.1), (arm ? cushion : wood).Scaled(0.6));
    // The legs fill what is left below the 12-thick seat: 37.5 at the default height. They end
    // exactly at y + h, where the shadow lies.
    for (const double lx : {x + 4, x + w - 10}) FillCylinder(c, lx, seat + 12, 6, y + h - seat - 12, wood, 0.4);
    s.Surface(x + 6, x + w - 6, seat + 2);
}

// Everything is sized from the width: for w = 120 the radius is 60 and the pot is 90 high. Legs
// come first so that the belly hides their upper ends, then the rim, and the brew inside it.
void PaintCauldron(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), w = s.Num("w", 120);
    const TColour brew = s.Col("brew", "#5adb6a");
    const double r = w / 2, h = w * 0.75;
    SoftShadow(c, cx - r - 10, y + h - 6, w + 20, 14, 0.55);
    for (const double lx : {cx - r * 0.6, cx + r * 0.6 - 6}) {
        SetColour(c, Iron);
        cairo_rectangle(c, lx, y + h * 0.7, 6, h * 0.35);
        cairo_fill(c);
    }
    Ellipse(c, cx, y + h * 0.52, r, h * 0.5);
    // The bright centre is moved up and to the left of the belly, which gives the metal a
    // highlight on that side.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, y + h * 0.35, 2, cx, y + h * 0.5, r * 1.1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.36, 0.42, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.05, 0.07, 1);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
    // Rim and brew.
    Ellipse(c, cx, y + 8, r * 0.9, 10);
    SetColour(c, Iron.Scaled(2.3));
    cairo_fill(c);
    Ellipse(c, cx, y + 9, r * 0.78, 7);
    RadialGradient(c, cx, y + 9, r * 0.8, brew.Mix({1, 1, 1, 1}, 0.4), brew.Scaled(0.5));
    cairo_fill(c);
    for (int k = 0; k < 6; ++k) {
        SetColour(c, brew.Mix({1, 1, 1, 1}, 0.5).WithAlpha(0.7));
        // Bubbles lie between 14 above and 12 below the rim line y, so some appear to have risen
        // out of the brew.
        cairo_arc(c, cx + s.Random(-r * 0.6, r * 0.6), y + s.Random(2, 12) - s.Random(0, 16), s.Random(2, 5), 0, 2 * Pi);
        cairo_stroke(c);
    }
    // The light takes the brew's colour, so changing the brew also changes the tint of the glow.
    // Its reach grows with the pot: 264 for the default width.
    s.Light(cx, y, w * 2.2, brew, s.Num("strength", 0.6), 0.35);
    s.Surface(cx - r * 0.8, cx + r * 0.8, y + 6);
}

// The shaft is painted first and reaches 2 units into both the cap and the base. These are painted
// over it, so no gap shows at the joints.
void PaintPedestal(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 60), h = s.Num("h", 100);
    const TColour stone = s.Col("colour", "stone_light");
    SoftShadow(c, x - 10, y + h - 4, w + 20, 12, 0.5);
    FillCylinder(c, x + w * 0.15, y + 12, w * 0.7, h - 24, stone, 0.3);
    FillCylinder(c, x - 4, y, w + 8, 14, stone.Scaled(1.1), 0.3);
    FillCylinder(c, x - 2, y + h - 14, w + 4, 14, stone, 0.3);
    s.Surface(x, x + w, y + 2);
}

// Here x is the middle of the candle and y its foot, unlike the boxes above, where x is the left
// edge. The wax, wick and flame are stacked upwards from y, so with h = 30 the flame starts at y -
// 32 and the light is centred at y - 38.
void PaintCandle(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), h = s.Num("h", 30), w = s.Num("w", 9);
    // A brass holder, the wax with drips, and the flame.
    SetColour(c, Brass);
    Ellipse(c, x, y, w * 1.3, 3.5);
    cairo_fill(c);
    FillCylinder(c, x - w / 2, y - h, w, h, s.Col("colour", "#f0e6c8"), 0.3);
    SetColour(c, s.Col("colour", "#f0e6c8"));
    Ellipse(c, x, y - h, w / 2, 2);
    cairo_fill(c);
    StrokeLine(c, x, y - h, x, y - h - 3, {0.1, 0.1, 0.1, 1}, 1);
    Flame(c, x, y - h - 2, s.Num("flame", 12), s.Pal);
    s.Light(x, y - h - 8, s.Num("r", 170), s.Pal["candle"], s.Num("strength", 0.85), s.Num("glow", 0.3));
}

// Spreads the arms evenly over span, each ending in a candle with its own flame, but gives the
// scene a single light for the whole piece.
void PaintCandelabra(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), h = s.Num("h", 120);
    const int arms = s.Int("arms", 3);
    const double span = s.Num("span", 50);
    SetColour(c, s.Pal["gold_dark"]);
    Ellipse(c, x, y, 16, 5);
    cairo_fill(c);
    FillCylinder(c, x - 3, y - h, 6, h, s.Pal["gold"], 0.35);
    for (int k = 0; k < arms; ++k) {
        // With 3 arms and a span of 50 the candles are at x - 25, x and x + 25, and the one with
        // index arms / 2 is raised by 16. The max keeps the division valid when there is just one
        // arm.
        const double ax = x - span / 2 + span * k / std::max(1, arms - 1), ay = y - h - (k == arms / 2 ? 16 : 0);
        cairo_move_to(c, x, y - h + 16);
        // The arm leaves the stem 16 below its top, sags through control points 14 lower, and
        // rises to the candle.
        cairo_curve_to(c, x, y - h + 30, ax, y - h + 30, ax, ay);
        SetColour(c, s.Pal["gold"]);
        cairo_set_line_width(c, 3);
        cairo_stroke(c);
        FillCylinder(c, ax - 3.5, ay - 20, 7, 20, s.Colour("#f0e6c8"), 0.3);
        Flame(c, ax, ay - 22, 10, s.Pal);
    }
    s.Light(x, y - h - 20, s.Num("r", 230), s.Pal["candle"], s.Num("strength", 0.85), 0.3);
}

// Hangs two flattened rings from the top edge of the picture, where the chain starts at 0. The
// second ring is 60% as wide and 18 higher.
void PaintChandelier(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), w = s.Num("w", 160);
    StrokeLine(c, cx, 0, cx, y - 20, s.Pal["gold_dark"], 3);
    for (int ring = 0; ring < 2; ++ring) {
        const double rw = w / 2 * (ring ? 0.6 : 1), ry = y + ring * -18;
        SetColour(c, s.Pal["gold"]);
        cairo_set_line_width(c, 3);
        Ellipse(c, cx, ry, rw, rw * 0.18);
        cairo_stroke(c);
        const int n = ring ? 5 : 8;
        for (int k = 0; k < n; ++k) {
            // Candles are spaced evenly round the ring, and 0.18 flattens the circle as seen from
            // the side. The inner ring is turned by 0.3 radians so that its candles do not line up
            // with the outer ones.
            const double a = 2 * Pi * k / n + ring * 0.3, bx = cx + std::cos(a) * rw, by = ry + std::sin(a) * rw * 0.18;
            // A negative sine means the far side. Of the 8 outer candles the three at the back are
            // skipped, and of the 5 inner ones two, which leaves 8 in total.
            if (std::sin(a) < -0.2) continue; // hidden behind the ring
            FillCylinder(c, bx - 3, by - 16, 6, 16, s.Colour("#f0e6c8"), 0.3);
            Flame(c, bx, by - 18, 9, s.Pal);
            // Crystal drops.
            SetColour(c, {0.85, 0.9, 1, 0.7});
            Ellipse(c, bx, by + 9, 2.5, 5);
            cairo_fill(c);
        }
    }
    s.Light(cx, y - 20, s.Num("r", 380), s.Pal["candle"], s.Num("strength", 0.9), 0.35);
}

// The glass runs from 0.3 of size above y to 0.6 below it, so its middle is at y + size * 0.15,
// which is where both the gradient and the light are centred. The chain starts at "top", by
// default the upper edge of the picture.
void PaintLantern(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), size = s.Num("size", 30), top = s.Num("top", 0);
    StrokeLine(c, x, top, x, y - size * 0.6, Iron.Scaled(1.6), 2);
    SetColour(c, Iron.Scaled(1.5));
    cairo_move_to(c, x - size * 0.45, y - size * 0.3);
    cairo_line_to(c, x, y - size * 0.65);
    cairo_line_to(c, x + size * 0.45, y - size * 0.3);
    cairo_close_path(c);
    cairo_fill(c);
    RoundedRect(c, x - size * 0.35, y - size * 0.3, size * 0.7, size * 0.9, 3);
    RadialGradient(c, x, y + size * 0.15, size * 0.6, {1, 0.9, 0.6, 1}, s.Pal["candle"].Scaled(0.8));
    cairo_fill(c);
    cairo_set_line_width(c, 2);
    SetColour(c, Iron.Scaled(1.5));
    // The outline has to be built again for the frame, because filling the glass has used it up.
    RoundedRect(c, x - size * 0.35, y - size * 0.3, size * 0.7, size * 0.9, 3);
    cairo_stroke(c);
    StrokeLine(c, x, y - size * 0.3, x, y + size * 0.6, Iron.Scaled(1.5), 1.5);
    FillVertical(c, x - size * 0.42, y + size * 0.6, size * 0.84, 5, Iron.Scaled(2), Iron);
    s.Light(x, y + size * 0.15, s.Num("r", 220), s.Pal["candle"], s.Num("strength", 0.8), 0.35);
}

// A fire bowl on a stand; the game's fire particles burn over its rim.
void PaintBrazier(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 40), h = s.Num("h", 70);
    SoftShadow(c, x - w / 2 - 6, y + h - 4, w + 12, 10, 0.5);
    for (const double dx : {-0.35, 0.0, 0.35}) {
        // The same three factors set the legs narrow under the bowl and wide on the floor. With w
        // = 40 the outer ones go from 4.2 to 18.2 off centre. The bowl is painted next and hides
        // their tops.
        StrokeLine(c, x + dx * w * 0.3, y + 8, x + dx * w * 1.3, y + h, Iron.Scaled(1.8), 3);
    }
    cairo_move_to(c, x - w / 2, y);
    cairo_curve_to(c, x - w / 2, y + w * 0.45, x + w / 2, y + w * 0.45, x + w / 2, y);
    cairo_close_path(c);
    VerticalGradient(c, y, y + w * 0.35, Brass.Scaled(0.9), Brass.Scaled(0.35));
    cairo_fill(c);
    Ellipse(c, x, y, w / 2, 4);
    RadialGradient(c, x, y, w / 2, {1, 0.8, 0.35, 1}, {0.7, 0.15, 0.02, 1});
    cairo_fill(c);
    // The light is centred 14 above the rim, where the flames burn, rather than in the bowl.
    s.Light(x, y - 14, s.Num("r", 260), s.Pal["candle"], s.Num("strength", 0.9), 0.35);
}

// The hood is a square-like block as wide as the clock, and the narrower case starts at y + w. The
// hood is 5% taller than that and painted later, so it overlaps the case.
void PaintClock(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 60), h = s.Num("h", 220);
    const TColour wood = s.Col("colour", "#4a2614");
    SoftShadow(c, x - 6, y + h - 4, w + 12, 12, 0.5);
    WoodGrain(s, x + w * 0.12, y + w, w * 0.76, h - w, wood, true);
    FillCylinder(c, x + w * 0.12, y + w, w * 0.76, h - w, wood.WithAlpha(0.4), 0.35);
    // Hood with the dial.
    RoundedRect(c, x, y, w, w * 1.05, 8);
    VerticalGradient(c, y, y + w, wood.Scaled(1.2), wood.Scaled(0.6));
    cairo_fill(c);
    const double dx = x + w / 2, dy = y + w * 0.52, r = w * 0.36;
    RadialGradient(c, dx, dy, r, s.Colour("#f5ecd5"), s.Colour("#c8b890"));
    cairo_arc(c, dx, dy, r, 0, 2 * Pi);
    cairo_fill(c);
    SetColour(c, s.Pal["gold"]);
    cairo_set_line_width(c, 2.5);
    cairo_arc(c, dx, dy, r, 0, 2 * Pi);
    cairo_stroke(c);
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * Pi * k / 12;
        // Each hour mark is a short stroke from 0.8 to 0.92 of the dial radius, so it stays inside
        // the gold ring.
        StrokeLine(c, dx + std::cos(a) * r * 0.8, dy + std::sin(a) * r * 0.8, dx + std::cos(a) * r * 0.92,
                   dy + std::sin(a) * r * 0.92, s.Pal["ink"], 1.2);
    }
    // The hands are fixed: the short thick one points to about two and the long thin one just left
    // of twelve.
    StrokeLine(c, dx, dy, dx + r * 0.5, dy - r * 0.3, s.Pal["ink"], 2);
    StrokeLine(c, dx, dy, dx - r * 0.1, dy - r * 0.7, s.Pal["ink"], 1.5);
    // Pendulum window.
    RoundedRect(c, x + w * 0.3, y + w * 1.4, w * 0.4, h * 0.4, w * 0.2);
    SetColour(c, {0.05, 0.03, 0.02, 0.85});
    cairo_fill(c);
    SetColour(c, s.Pal["gold"]);
    cairo_arc(c, x + w / 2, y + w * 1.4 + h * 0.3, w * 0.11, 0, 2 * Pi);
    cairo_fill(c);
    s.Surface(x + 4, x + w - 4, y + 1);
}

// Here y is the foot of the stand. The centre of the ball is 1.7 radii above it, so for r = 40 the
// ball ends at y - 28 and the stand shows below that.
void PaintGlobe(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), r = s.Num("r", 40);
    const double gy = y - r * 1.7;
    SoftShadow(c, cx - r, y - 4, 2 * r, 10, 0.5);
    StrokeLine(c, cx, gy + r, cx, y, s.Colour("#3a2414"), 6);
    SetColour(c, s.Colour("#3a2414"));
    Ellipse(c, cx, y, r * 0.6, 5);
    cairo_fill(c);
    RadialGradient(c, cx - r * 0.35, gy - r * 0.35, r * 1.3, s.Colour("#d9c89a"), s.Colour("#6a5a30"));
    cairo_arc(c, cx, gy, r, 0, 2 * Pi);
    cairo_fill(c);
    // Continents.
    cairo_save(c);
    cairo_arc(c, cx, gy, r, 0, 2 * Pi);
    cairo_clip(c);
    SetColour(c, s.Colour("#5a6a30").WithAlpha(0.7));
    for (int k = 0; k < 5; ++k) {
        Ellipse(c, cx + s.Random(-r * 0.6, r * 0.6), gy + s.Random(-r * 0.6, r * 0.6), s.Random(r * 0.15, r * 0.4),
                s.Random(r * 0.1, r * 0.3));
        cairo_fill(c);
    }
    cairo_restore(c);
    SetColour(c, Brass);
    cairo_set_line_width(c, 3);
    // The arc leaves out 72 degrees on the left, where the ring stays open.
    cairo_arc(c, cx, gy, r * 1.1, -Pi * 0.8, Pi * 0.8);
    cairo_stroke(c);
}

// x and y are the pivot on the tripod. The tube reaches 30% of its length behind that point and
// 70% in front, and a negative angle lifts the front end: at -30 degrees and 220 long it ends
// about 133 right of the pivot and 77 above it.
void PaintTelescope(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), len = s.Num("len", 220), angle = s.Num("angle", -30) * Pi / 180;
    // Tripod.
    for (const double dx : {-50.0, 0.0, 45.0}) StrokeLine(c, x, y, x + dx, y + s.Num("stand", 150), s.Colour("#3a2414"), 5);
    cairo_save(c);
    cairo_translate(c, x, y);
    // From here on the tube is drawn as if it lay flat along the x axis. The gradients are set in
    // this turned frame too, so the shading stays across the tube at any angle.
    cairo_rotate(c, angle);
    const double r0 = s.Num("r", 14);
    cairo_move_to(c, -len * 0.3, -r0 * 0.6);
    cairo_line_to(c, len * 0.7, -r0);
    cairo_line_to(c, len * 0.7, r0);
    cairo_line_to(c, -len * 0.3, r0 * 0.6);
    cairo_close_path(c);
    VerticalGradient(c, -r0, r0, Brass.Mix({1, 1, 1, 1}, 0.3), Brass.Scaled(0.4));
    cairo_fill(c);
    // The rings are given as fractions of the length from the pivot, so they must stay between
    // -0.3 and 0.7 to lie on the tube.
    for (const double t : {-0.25, 0.1, 0.45, 0.68}) {
        cairo_rectangle(c, len * t, -r0 - 1, 6, 2 * r0 + 2);
        VerticalGradient(c, -r0, r0, Brass.Scaled(1.2), Brass.Scaled(0.3));
        cairo_fill(c);
    }
    cairo_restore(c);
}

// Draws three orbits at a third, two thirds and all of r, flattened to 0.3 of their width, with
// one planet on each. The sun goes on last at the centre.
void PaintOrrery(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), cy = s.Num("cy"), r = s.Num("r", 60);
    StrokeLine(c, cx, cy, cx, cy + r * 1.2, Brass.Scaled(0.7), 4);
    SetColour(c, s.Colour("#3a2414"));
    Ellipse(c, cx, cy + r * 1.2, r * 0.5, 7);
    cairo_fill(c);
    for (int k = 1; k <= 3; ++k) {
        SetColour(c, Brass.WithAlpha(0.8));
        cairo_set_line_width(c, 1.5);
        Ellipse(c, cx, cy, r * k / 3, r * k / 3 * 0.3);
        cairo_stroke(c);
        // Steps of 1.9 radians scatter the planets round their orbits without random numbers. The
        // position uses the same radius and the same 0.3 as the ellipse above, so a change to one
        // must be made to both.
        const double a = k * 1.9;
        const double px = cx + std::cos(a) * r * k / 3, py = cy + std::sin(a) * r * k / 3 * 0.3;
        RadialGradient(c, px - 2, py - 2, 8, s.Colour(k == 1 ? "#c0a080" : k == 2 ? "#6080c0" : "#c06040"), {0.1, 0.1, 0.1, 1});
        cairo_arc(c, px, py, 4 + k, 0, 2 * Pi);
        cairo_fill(c);
    }
    RadialGradient(c, cx - 3, cy - 3, 14, s.Colour("#fff0a0"), s.Colour("#d08020"));
    cairo_arc(c, cx, cy, 10, 0, 2 * Pi);
    cairo_fill(c);
}

// All measurements below the skull's crown are in units of an eighth of the height, 32.5 by
// default, so the figure scales as a whole. y is the floor, and the stand is painted first so that
// it shows behind the bones.
void PaintSkeleton(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), h = s.Num("h", 260);
    const TColour bone = s.Col("colour", "#e8dfc8");
    const double u = h / 8, top = y - h;
    // The stand.
    StrokeLine(c, cx, top - u * 0.3, cx, y, Iron.Scaled(2), 3);
    SetColour(c, Iron.Scaled(2));
    Ellipse(c, cx, y, u * 1.1, u * 0.18);
    cairo_fill(c);
    auto bonePath = [&](double x0, double y0, double x1, double y1, double wdt) {
        StrokeLine(c, x0, y0, x1, y1, bone.Scaled(0.6), wdt + 2);
        StrokeLine(c, x0, y0, x1, y1, bone, wdt);
        SetColour(c, bone);
        cairo_arc(c, x0, y0, wdt * 0.8, 0, 2 * Pi);
        cairo_arc(c, x1, y1, wdt * 0.8, 0, 2 * Pi);
        cairo_fill(c);
    };
    // Skull.
    RadialGradient(c, cx - u * 0.2, top + u * 0.4, u * 0.9, bone, bone.Scaled(0.6));
    Ellipse(c, cx, top + u * 0.5, u * 0.42, u * 0.5);
    cairo_fill(c);
    SetColour(c, {0.1, 0.08, 0.06, 0.85});
    Ellipse(c, cx - u * 0.16, top + u * 0.5, u * 0.11, u * 0.12);
    cairo_fill(c);
    Ellipse(c, cx + u * 0.16, top + u * 0.5, u * 0.11, u * 0.12);
    cairo_fill(c);
    // Spine and ribs.
    for (double sy = top + u * 1.05; sy < top + u * 4.1; sy += u * 0.22) {
        SetColour(c, bone.Scaled(0.85));
        Ellipse(c, cx, sy, u * 0.09, u * 0.08);
        cairo_fill(c);
    }
    for (int k = 0; k < 6; ++k) {
        const double ry = top + u * (1.45 + 0.36 * k), rw = u * (0.75 - 0.04 * k);
        cairo_new_path(c);
        Ellipse(c, cx, ry + u * 0.1, rw, u * 0.2);
        SetColour(c, bone);
        cairo_set_line_width(c, 3);
        cairo_stroke(c);
    }
    // Pelvis.
    Ellipse(c, cx, top + u * 4.3, u * 0.55, u * 0.3);
    SetColour(c, bone.Scaled(0.9));
    cairo_fill(c);
    // Limbs.
    for (int side : {-1, 1}) {
        // The side factor mirrors each bone: first collar bone, then upper arm, forearm, thigh and
        // shin. Each starts close to where the one before it ended, apart from the thigh, which
        // starts at the pelvis.
        bonePath(cx + side * u * 0.2, top + u * 1.25, cx + side * u * 0.8, top + u * 1.35, 3);
        bonePath(cx + side * u * 0.85, top + u * 1.4, cx + side * u * 1.0, top + u * 2.9, 3.5);
        bonePath(cx + side * u * 1.0, top + u * 2.95, cx + side * u * 1.1, top + u * 4.2, 3);
        bonePath(cx + side * u * 0.3, top + u * 4.45, cx + side * u * 0.4, top + u * 6.1, 4.5);
        bonePath(cx + side * u * 0.4, top + u * 6.15, cx + side * u * 0.42, top + u * 7.7, 3.5);
    }
}

// Paints legs, case, raised lid and keys in that order. The case takes the upper 45% of the
// height, with the legs below it, and the lid rises above y by three quarters of h.
void PaintPiano(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 240), h = s.Num("h", 110);
    const TColour lacquer = s.Col("colour", "#0e0c12");
    SoftShadow(c, x - 10, y + h - 4, w + 20, 14, 0.6);
    for (const double lx : {x + 16, x + w * 0.55, x + w - 26}) FillCylinder(c, lx, y + h * 0.45, 12, h * 0.55, lacquer.Scaled(3), 0.3);
    // The curved case.
    cairo_move_to(c, x, y + h * 0.2);
    cairo_line_to(c, x + w * 0.55, y + h * 0.2);
    cairo_curve_to(c, x + w * 0.75, y + h * 0.2, x + w * 0.8, y, x + w, y + h * 0.1);
    cairo_line_to(c, x + w, y + h * 0.45);
    cairo_line_to(c, x, y + h * 0.45);
    cairo_close_path(c);
    VerticalGradient(c, y, y + h * 0.45, lacquer.Mix({1, 1, 1, 1}, 0.22), lacquer);
    cairo_fill(c);
    // The raised lid.
    cairo_move_to(c, x + w * 0.2, y + h * 0.2);
    cairo_line_to(c, x + w * 0.55, y - h * 0.75);
    cairo_line_to(c, x + w * 0.95, y + h * 0.05);
    cairo_close_path(c);
    VerticalGradient(c, y - h * 0.75, y + h * 0.2, lacquer.Mix({1, 1, 1, 1}, 0.3), lacquer);
    cairo_fill(c);
    StrokeLine(c, x + w * 0.55, y - h * 0.75, x + w * 0.6, y + h * 0.2, Brass, 2);
    // Keys.
    SetColour(c, s.Colour("#f2eee0"));
    cairo_rectangle(c, x - 4, y + h * 0.45, w * 0.45, 9);
    cairo_fill(c);
    for (double kx = x - 2; kx < x + w * 0.45 - 4; kx += 7) {
        SetColour(c, {0.1, 0.1, 0.1, 1});
        // Leaves out one black key in seven, which breaks the row into groups. The first gap falls
        // at kx = x + 19, where 19 / 7 gives 2, and the next at x + 68. With nothing drawn the
        // fill below has no effect.
        if (static_cast<int>((kx - x) / 7) % 7 != 2) cairo_rectangle(c, kx + 4, y + h * 0.45, 3.5, 5);
        cairo_fill(c);
    }
    // The standing line ends at 18% of the width because the raised lid begins at 20%.
    s.Surface(x + 6, x + w * 0.18, y + h * 0.2 + 1);
}

// Stands on y, with its width fixed at 0.6 of the height. The strings come first so that the frame
// covers their ends.
void PaintHarp(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), h = s.Num("h", 200);
    const double w = h * 0.6;
    for (int k = 1; k < 14; ++k) {
        const double sx = x + w * 0.12 + (w * 0.78) * k / 14;
        // The strings get shorter towards the right, following the falling neck. With h = 200 the
        // first starts 103.6 above y and the last 39.4, and all end at y - 16.
        StrokeLine(c, sx, y - h * 0.12 - (h * 0.75) * (1 - k / 14.0) * 0.5 - 10, sx, y - 16, {0.9, 0.85, 0.7, 0.6}, 0.8);
    }
    cairo_set_line_width(c, 9);
    SetColour(c, s.Pal["gold"]);
    cairo_move_to(c, x + w * 0.1, y);
    cairo_line_to(c, x + w * 0.12, y - h);
    cairo_curve_to(c, x + w * 0.5, y - h * 0.85, x + w * 0.6, y - h * 0.5, x + w, y - h * 0.4);
    // The frame is left open at the bottom, where the thick dark bar drawn next closes it.
    cairo_line_to(c, x + w * 0.95, y - 12);
    cairo_stroke(c);
    StrokeLine(c, x, y - 6, x + w, y - 6, s.Pal["gold_dark"], 10);
}

// cx is the middle and y the floor, with the desk near y - h. Its upper edge is 12 shorter than
// its lower one, so that it seems to slope away from the viewer.
void PaintLectern(TScene& s)
{
    cairo_t* c = s.C;
    const double cx = s.Num("cx"), y = s.Num("y"), h = s.Num("h", 130), w = s.Num("w", 80);
    const TColour wood = s.Col("colour", "#4a2a16");
    SoftShadow(c, cx - w / 2, y - 4, w, 10, 0.5);
    FillCylinder(c, cx - 7, y - h + 20, 14, h - 20, wood, 0.35);
    SetColour(c, wood.Scaled(0.8));
    Ellipse(c, cx, y, w * 0.4, 6);
    cairo_fill(c);
    // The slanted desk with an open book.
    cairo_move_to(c, cx - w / 2, y - h + 30);
    cairo_line_to(c, cx + w / 2, y - h + 30);
    cairo_line_to(c, cx + w / 2 - 6, y - h + 6);
    cairo_line_to(c, cx - w / 2 + 6, y - h + 6);
    cairo_close_path(c);
    VerticalGradient(c, y - h + 6, y - h + 30, wood.Scaled(1.2), wood.Scaled(0.6));
    cairo_fill(c);
    if (s.Bool("book", true)) {
        // The two pages mirror each other about cx and meet there in the fold, where the lower
        // edge is at y - h + 24 and the upper at y - h + 5.
        for (int side : {-1, 1}) {
            cairo_move_to(c, cx, y - h + 24);
            cairo_curve_to(c, cx + side * w * 0.2, y - h + 18, cx + side * w * 0.35, y - h + 22, cx + side * w * 0.42, y - h + 24);
            cairo_line_to(c, cx + side * w * 0.38, y - h + 6);
            cairo_curve_to(c, cx + side * w * 0.3, y - h + 3, cx + side * w * 0.15, y - h, cx, y - h + 5);
            cairo_close_path(c);
            VerticalGradient(c, y - h, y - h + 24, s.Colour("#f3e4bc"), s.Colour("#c9a66b"));
            cairo_fill(c);
        }
    }
    s.Surface(cx - w / 2 + 4, cx + w / 2 - 4, y - h + 29);
}

// Draws an arched opening filled with glow, flat at the bottom and round at the top. It is centred
// on mx, my and is 0.6 of its width above that point and 0.3 below: for a width of 54 it spans my
// - 32.4 to my + 16.2. The arc begins where the left side ends, so the outline has no step.
void FireMouth(cairo_t* c, double mx, double my, double w)
{
    cairo_move_to(c, mx - w / 2, my + w * 0.3);
    cairo_line_to(c, mx - w / 2, my - w * 0.1);
    cairo_arc(c, mx, my - w * 0.1, w / 2, Pi, 2 * Pi);
    cairo_line_to(c, mx + w / 2, my + w * 0.3);
    cairo_close_path(c);
    // The hottest point lies below the middle, as if the embers were on the floor of the opening.
    cairo_pattern_t* g = cairo_pattern_create_radial(mx, my + w * 0.2, 2, mx, my, w * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.4, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.85, 0.3, 0.05, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.04, 0.02, 1);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
}

// A brick furnace with a glowing mouth; Lab_2's fire burns at its mouth.
void PaintFurnace(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w", 150), h = s.Num("h", 260);
    const TColour brick = s.Col("colour", "#7a3a22");
    // The clip gives the furnace its tapering top, so the bricks can be laid in plain full-width
    // rows. It ends before the mouth is drawn, which therefore may be placed anywhere.
    cairo_save(c);
    cairo_move_to(c, x + w * 0.2, y);
    cairo_line_to(c, x + w * 0.8, y);
    cairo_line_to(c, x + w, y + h * 0.35);
    cairo_line_to(c, x + w, y + h);
    cairo_line_to(c, x, y + h);
    cairo_line_to(c, x, y + h * 0.35);
    cairo_close_path(c);
    cairo_clip(c);
    // Rows are 12 high and every other one is shifted left by half a brick. Each brick is 22 by 10
    // within a space of 24 by 12, which leaves joints 2 wide. The default height of 260 takes 22
    // rows, the last one cut by the clip.
    for (int row = 0; row * 12 < h; ++row)
        for (double bx = x - (row % 2) * 12; bx < x + w; bx += 24) {
            SetColour(c, brick.Scaled(s.Random(0.7, 1.1)));
            cairo_rectangle(c, bx + 1, y + row * 12 + 1, 22, 10);
            cairo_fill(c);
        }
    FillCylinder(c, x, y, w, h, {0, 0, 0, 0.35}, 0.35);
    cairo_restore(c);
    // The fire mouth, centred on MouthX, MouthY.
    const double mx = s.Num("mouth_x", x + w / 2), my = s.Num("mouth_y", y + h * 0.6);
    FireMouth(c, mx, my, w * 0.36);
    // The light follows the mouth when mouth_x and mouth_y are set. Its strength is fixed here and
    // not read from the scene, unlike its radius.
    s.Light(mx, my, s.Num("r", 300), s.Pal["candle"], 0.95, 0.4);
    s.Surface(x + w * 0.22, x + w * 0.78, y + 1);
}

// Painted clutter standing on a line from X to X + W at Y, at most H tall:
// the odds and ends a room is full of, among which its objects hide.
void PaintPile(TScene& s)
{
    cairo_t* c = s.C;
    const double x0 = s.Num("x"), y = s.Num("y"), w = s.Num("w"), maxH = s.Num("h", 40);
    const std::string kind = s.Str("kind", "books");
    const TColour base = s.Col("colour", "#6a4a30");
    const double density = s.Num("density", 1);
    double x = x0;
    // Like BookRow, this walks right until less than 6 units are left, placing one item per turn
    // or skipping a gap. Each kind sets used to how far the next item moves on, and it has to be
    // positive for the loop to end.
    while (x < x0 + w - 6) {
        if (s.Rnd.RandomFloat() > density) {
            x += s.Random(10, 30);
            continue;
        }
        // The tint is drawn before the kind is looked at, so it uses up random numbers even for
        // kinds that have colours of their own. Moving it would change how those look as well.
        const TColour col = base.Mix(s.Colour(s.Rnd.Random(2) ? "#8a5a40" : "#5a6a7a"), s.Random(0, 0.4)).Scaled(s.Random(0.85, 1.3));
        double used = 10;
        if (kind == "books") {
            // A stack of books lying flat.
            double top = y;
            const int n = 1 + s.Rnd.Random(4);
            const double bw = s.Random(24, 44);
            // Stacks up to four books and stops early when less than 6 units are left. With maxH =
            // 20 no further book is added once the stack is 14 high. All share one width but are
            // shifted a little to either side.
            for (int k = 0; k < n && y - top < maxH - 6; ++k) {
                const double bh = s.Random(5, 9), off = s.Random(-4, 4);
                const TColour bc = col.Mix(s.Colour(k % 2 ? "#7a2020" : "#203a6a"), 0.4);
                FillVertical(c, x + off, top - bh, bw, bh, bc.Scaled(1.2), bc.Scaled(0.6));
                SetColour(c, s.Colour("#e8dcc0").WithAlpha(0.7));
                cairo_rectangle(c, x + off + bw - 3, top - bh + 1.5, 2, bh - 3);
                cairo_fill(c);
                top -= bh;
            }
            used = bw + 4;
        } else if (kind == "boxes") {
            const double bw = s.Random(20, 40), bh = std::min(maxH, s.Random(14, 34));
            FillVertical(c, x, y - bh, bw, bh, col.Scaled(1.15), col.Scaled(0.65));
            SetColour(c, {0, 0, 0, 0.3});
            cairo_set_line_width(c, 1);
            cairo_rectangle(c, x + 0.5, y - bh + 0.5, bw - 1, bh - 1);
            cairo_stroke(c);
            StrokeLine(c, x, y - bh + 4, x + bw, y - bh + 4, col.Scaled(1.4).WithAlpha(0.6), 1);
            used = bw + 1;
        } else if (kind == "bottles" || kind == "jars") {
            const bool jar = kind == "jars";
            const double bw = jar ? s.Random(14, 24) : s.Random(9, 15), bh = std::min(maxH, jar ? s.Random(16, 26) : s.Random(22, 40));
            // The nested choice gives each of the three colours about the same chance: one in
            // three for the first, then half of the rest for the others.
            const TColour glass = s.Colour(s.Rnd.Random(3) == 0 ? "#3a8a5a" : s.Rnd.Random(2) ? "#9a6a2a" : "#4a6aaa");
            cairo_new_path(c);
            if (jar) {
                RoundedRect(c, x, y - bh, bw, bh, 4);
            } else {
                cairo_move_to(c, x, y);
                cairo_line_to(c, x, y - bh * 0.55);
                // A bottle is straight up to 55% of its height, narrows through the shoulder, and
                // has a neck 30% as wide from 85% up. The right side mirrors the left.
                cairo_curve_to(c, x, y - bh * 0.7, x + bw * 0.35, y - bh * 0.72, x + bw * 0.35, y - bh * 0.85);
                cairo_line_to(c, x + bw * 0.35, y - bh);
                cairo_line_to(c, x + bw * 0.65, y - bh);
                cairo_line_to(c, x + bw * 0.65, y - bh * 0.85);
                cairo_curve_to(c, x + bw * 0.65, y - bh * 0.72, x + bw, y - bh * 0.7, x + bw, y - bh * 0.55);
                cairo_line_to(c, x + bw, y);
                cairo_close_path(c);
            }
            cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + bw, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, glass.R * 0.5, glass.G * 0.5, glass.B * 0.5, 0.9);
            // Bright colours may go above 1 here. Cairo clamps colour values to the range 0 to 1,
            // so the highlight just becomes paler.
            cairo_pattern_add_color_stop_rgba(g, 0.3, glass.R * 1.4, glass.G * 1.4, glass.B * 1.4, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, glass.R * 0.4, glass.G * 0.4, glass.B * 0.4, 0.9);
            cairo_set_source(c, g);
            cairo_pattern_destroy(g);
            cairo_fill(c);
            if (jar) {
                FillVertical(c, x - 1, y - bh - 4, bw + 2, 5, s.Colour("#8a6a40"), s.Colour("#4a3420"));
                SetColour(c, s.Colour("#e8dcc0").WithAlpha(0.55));
                cairo_rectangle(c, x + 2, y - bh * 0.6, bw - 4, bh * 0.3);
                cairo_fill(c);
            } else {
                SetColour(c, s.Colour("#8a6a40"));
                cairo_rectangle(c, x + bw * 0.33, y - bh - 3, bw * 0.34, 4);
                cairo_fill(c);
            }
            used = bw + s.Random(1, 5);
        } else if (kind == "papers") {
            const double pw = s.Random(22, 40);
            cairo_save(c);
            cairo_translate(c, x + pw / 2, y - 3);
            cairo_rotate(c, s.Random(-0.25, 0.25));
            // The last argument varies with the sheet's position. x must not be negative, since
            // converting a negative number of this size to uint32_t is undefined in C++.
            Parchment(c, -pw / 2, -4, pw, 6, s.Pal, static_cast<uint32_t>(x));
            cairo_restore(c);
            // Advancing by less than the width makes the sheets overlap: one 30 wide moves on by
            // 21. Plates and sacks overlap in the same way.
            used = pw * 0.7;
        } else if (kind == "plates") {
            // A plate stands on its edge, so its diameter is its height and the radius is held to
            // half of maxH.
            const double r = std::min(maxH / 2, s.Random(10, 16));
            Ellipse(c, x + r, y - r, r, r);
            RadialGradient(c, x + r * 0.8, y - r * 1.2, r * 1.2, s.Colour("#e8e4d8"), s.Colour("#8a8478"));
            cairo_fill(c);
            SetColour(c, s.Colour("#2a4a8a").WithAlpha(0.6));
            cairo_set_line_width(c, 1.5);
            Ellipse(c, x + r, y - r, r * 0.75, r * 0.75);
            cairo_stroke(c);
            used = r * 1.3;
        } else if (kind == "sacks") {
            const double bw = s.Random(30, 46), bh = std::min(maxH, s.Random(26, 40));
            cairo_move_to(c, x, y);
            cairo_curve_to(c, x - 4, y - bh * 0.6, x + bw * 0.2, y - bh, x + bw * 0.45, y - bh);
            cairo_curve_to(c, x + bw * 0.8, y - bh, x + bw + 4, y - bh * 0.6, x + bw, y);
            cairo_close_path(c);
            const TColour sack = s.Colour("#a08860").Scaled(s.Random(0.6, 1));
            VerticalGradient(c, y - bh, y, sack.Scaled(1.1), sack.Scaled(0.5));
            cairo_fill(c);
            StrokeLine(c, x + bw * 0.3, y - bh * 0.85, x + bw * 0.6, y - bh * 0.85, sack.Scaled(0.4), 2);
            used = bw - 6;
        } else if (kind == "pots") {
            const double r = s.Random(9, 15);
            Ellipse(c, x + r, y - r * 0.9, r, r * 0.9);
            const TColour copper = s.Colour("#b06a3a").Scaled(s.Random(0.6, 1));
            RadialGradient(c, x + r * 0.6, y - r * 1.3, r * 1.5, copper.Mix({1, 1, 1, 1}, 0.35), copper.Scaled(0.4));
            cairo_fill(c);
            used = r * 2 + 2;
        } else {
            // The names in this message repeat the comparisons above, so a new kind has to be
            // added in both places.
            s.Fail("pile kind \"" + kind + "\" is not books, boxes, bottles, jars, papers, plates, sacks or pots");
        }
        x += used;
    }
}

// A wine rack: a wooden lattice with the ends of bottles in its cells.
void PaintRack(TScene& s)
{
    cairo_t* c = s.C;
    const double x = s.Num("x"), y = s.Num("y"), w = s.Num("w"), h = s.Num("h");
    const int cols = s.Int("cols", 6), rows = s.Int("rows", 4);
    const TColour wood = s.Col("colour", "#5a3a22");
    SetColour(c, {0, 0, 0, 0.4});
    cairo_rectangle(c, x + 5, y + 5, w, h);
    cairo_fill(c);
    FillVertical(c, x, y, w, h, wood.Scaled(0.3), wood.Scaled(0.2));
    // Cell sizes follow from the outer size and the counts, neither of which may be zero. With w =
    // 180, h = 100 and the default 6 by 4 a cell is 30 by 25.
    const double cw = w / cols, ch = h / rows;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            // Leaves about a quarter of the cells empty, which shows the dark back painted before.
            if (s.Rnd.Random(4) == 0) continue;
            // Bottles are centred in their cells, and the radius comes from the shorter side so
            // that they fit: 0.32 of 25 gives 8.
            const double bx = x + cw * (i + 0.5), by = y + ch * (j + 0.5), r = std::min(cw, ch) * 0.32;
            const TColour glass = s.Colour(s.Rnd.Random(3) ? "#1e3a24" : "#3a1a1e");
            RadialGradient(c, bx - r * 0.3, by - r * 0.3, r * 1.2, glass.Scaled(2.2), glass.Scaled(0.6));
            cairo_arc(c, bx, by, r, 0, 2 * Pi);
            cairo_fill(c);
            SetColour(c, s.Colour("#b09060"));
            cairo_arc(c, bx, by, r * 0.35, 0, 2 * Pi);
            cairo_fill(c);
        }
    // The lattice comes after the bottles so that it lies in front. The loops run up to and
    // including the count because n cells need n + 1 bars, each 6 wide and centred on its line.
    for (int i = 0; i <= cols; ++i) FillCylinder(c, x + i * cw - 3, y, 6, h, wood, 0.4);
    for (int j = 0; j <= rows; ++j) FillVertical(c, x, y + j * ch - 3, w, 6, wood.Scaled(1.2), wood.Scaled(0.6));
    s.Surface(x + 2, x + w - 2, y - 2);
}

} // namespace

// Makes the painters reachable from outside, as they are otherwise private to this source file. A
// new one needs an entry here. Assigning replaces a painter already stored under the same name,
// and the names are the keys by which a painter is looked up, so renaming one also affects
// whatever uses it.
void AddFurniturePainters(std::map<std::string, TElementPainter>& m)
{
    m["shelf"] = PaintShelf;
    m["bookcase"] = PaintBookcase;
    m["table"] = PaintTable;
    m["desk"] = PaintDesk;
    m["cabinet"] = PaintCabinet;
    m["chest"] = PaintChest;
    m["barrel"] = PaintBarrel;
    m["crate"] = PaintCrate;
    m["bed"] = PaintBed;
    m["chair"] = PaintChair;
    m["cauldron"] = PaintCauldron;
    m["pedestal"] = PaintPedestal;
    m["candle"] = PaintCandle;
    m["candelabra"] = PaintCandelabra;
    m["chandelier"] = PaintChandelier;
    m["lantern"] = PaintLantern;
    m["brazier"] = PaintBrazier;
    m["clock"] = PaintClock;
    m["globe"] = PaintGlobe;
    m["telescope"] = PaintTelescope;
    m["orrery"] = PaintOrrery;
    m["skeleton"] = PaintSkeleton;
    m["piano"] = PaintPiano;
    m["harp"] = PaintHarp;
    m["lectern"] = PaintLectern;
    m["furnace"] = PaintFurnace;
    m["pile"] = PaintPile;
    m["rack"] = PaintRack;
}

} // namespace qvdata::rooms
