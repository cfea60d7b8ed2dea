/*
 * Draws the skin parts of the user interface and the particle sprites with cairo. PaintSkinCell
 * reads a painter name and a size from a JSON cell and hands the work to one painter, while
 * PaintParticle picks a shape by name. Each painter creates a TPixels, opens a TPainter on it and
 * layers shapes from back to front. The helpers communicate through the cairo context: some only
 * add a path, others only set the source, and a fill or stroke then uses both and clears the path
 * unless it is the preserve variant. Scattered details draw on generators seeded from the size or
 * a constant.
 */
#include "DataPaint.h"

#include "DataGlyphs.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

// Only adds the path; the caller fills, strokes or clips it. The four arcs run clockwise from the
// top right corner, and cairo joins them with the straight edges.
void RoundedRect(cairo_t* c, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: 100 by
    // 20 with a radius of 30 gets 10, which turns the short ends into half circles.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from any earlier current point to the first
    // arc.
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(c, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(c, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(c);
}

void Ellipse(cairo_t* c, double cx, double cy, double rx, double ry)
{
    // The unit circle is traced under a scaled matrix, and the matrix is restored before anyone
    // uses the path. The path survives the restore, so a later stroke keeps an even line width
    // around the ellipse.
    cairo_save(c);
    cairo_translate(c, cx, cy);
    // A flat ellipse still scales invertibly.
    cairo_scale(c, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(c);
}

namespace {

// Takes over the caller's reference to the pattern. The context holds its own after
// cairo_set_source, so dropping ours here neither leaks the pattern nor ends it early.
void SetStops(cairo_t* c, cairo_pattern_t* g, std::initializer_list<TStop> stops)
{
    for (const TStop& s : stops)
        cairo_pattern_add_color_stop_rgba(g, s.At, s.Colour.R, s.Colour.G, s.Colour.B, s.Colour.A);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
}

} // namespace

void LinearGradient(cairo_t* c, double x0, double y0, double x1, double y1, std::initializer_list<TStop> stops)
{
    SetStops(c, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void RadialGradient(cairo_t* c, double x0, double y0, double r0, double x1, double y1, double r1,
                    std::initializer_list<TStop> stops)
{
    SetStops(c, cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1), stops);
}

// Both end points share x = 0, so the colour depends on y alone and the gradient serves shapes of
// any width.
void VerticalGradient(cairo_t* c, double y0, double y1, std::initializer_list<TStop> stops)
{
    LinearGradient(c, 0, y0, 0, y1, stops);
}

void VerticalGradient(cairo_t* c, double y0, double y1, const TColour& top, const TColour& bottom)
{
    VerticalGradient(c, y0, y1, {{0, top}, {1, bottom}});
}

// Cairo extends the outer colour beyond r, so a glow that is meant to fade away needs an outer
// colour with zero alpha.
void RadialGradient(cairo_t* c, double cx, double cy, double r, const TColour& inner, const TColour& outer)
{
    RadialGradient(c, cx, cy, 0, cx, cy, r, {{0, inner}, {1, outer}});
}

// Uses up the current path and leaves the colour and line width set in the context; callers that
// need the path again must trace it anew.
void Stroke(cairo_t* c, const TColour& colour, double width)
{
    SetColour(c, colour);
    cairo_set_line_width(c, width);
    cairo_stroke(c);
}

// Draws wedges from the centre, long for even k and short for odd k, so an even count alternates
// cleanly all the way round. The widths are half angles in radians. The additive operator lets
// overlapping rays brighten each other, and the save and restore keep it from affecting later
// drawing.
void RayBurst(cairo_t* c, double cx, double cy, int rays, double longLen, double shortLen, double longWidth,
              double shortWidth, const TColour& inner, const TColour& outer)
{
    cairo_save(c);
    cairo_set_operator(c, CAIRO_OPERATOR_ADD);
    for (int k = 0; k < rays; ++k) {
        const double a = 2 * Pi * k / rays, len = k % 2 ? shortLen : longLen, w = k % 2 ? shortWidth : longWidth;
        cairo_move_to(c, cx, cy);
        cairo_line_to(c, cx + std::cos(a - w) * len, cy + std::sin(a - w) * len);
        cairo_line_to(c, cx + std::cos(a + w) * len, cy + std::sin(a + w) * len);
        cairo_close_path(c);
        // Each ray has its own gradient because its radius is that ray's length; the outer colour
        // is thus reached exactly at the two far corners of the wedge.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, len);
        cairo_pattern_add_color_stop_rgba(g, 0, inner.R, inner.G, inner.B, inner.A);
        cairo_pattern_add_color_stop_rgba(g, 1, outer.R, outer.G, outer.B, outer.A);
        cairo_set_source(c, g);
        cairo_pattern_destroy(g);
        cairo_fill(c);
    }
    cairo_restore(c);
}

// Path only, a four-pointed star with its tips r from the centre. Both control points of each
// curve coincide at 0.12 r from the centre on each axis (1.2 for r = 10), which pulls the sides
// deeply inwards.
void Sparkle(cairo_t* c, double cx, double cy, double r)
{
    cairo_move_to(c, cx, cy - r);
    cairo_curve_to(c, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(c, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(c, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(c, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(c);
}

void GildedSparkle(cairo_t* c, double cx, double cy, double r, const TPalette& pal, double edge)
{
    SetColour(c, pal["gold_light"]);
    Sparkle(c, cx, cy, r);
    // Keeps the path so that the outline can follow the same star.
    cairo_fill_preserve(c);
    Stroke(c, pal["gold_dark"], edge);
}

void Parchment(cairo_t* c, double x, double y, double w, double h, const TPalette& pal, uint32_t seed)
{
    // The radius is half the diagonal, so the dark colour is reached just at the corners.
    RadialGradient(c, x + w / 2, y + h / 2, std::hypot(w, h) / 2, pal["parchment_light"], pal["parchment_dark"]);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
    qv::TRandom rnd(seed);
    // One fibre for every 300 square units, so an area of 300 by 200 gets 200 of them.
    const int fibres = static_cast<int>(w * h / 300);
    cairo_set_line_width(c, 1);
    for (int i = 0; i < fibres; ++i) {
        const double fx = x + rnd.RandomFloat() * w, fy = y + rnd.RandomFloat() * h;
        const double len = 3 + rnd.RandomFloat() * 10, a = rnd.RandomFloat() * Pi;
        SetColour(c, pal["ink"].WithAlpha(0.04 + rnd.RandomFloat() * 0.05));
        cairo_move_to(c, fx, fy);
        // The vertical reach is cut to 0.3, which makes the fibres lie mostly flat. They are not
        // clipped to the rectangle here; PaintWindow sets a clip before calling.
        cairo_line_to(c, fx + std::cos(a) * len, fy + std::sin(a) * len * 0.3);
        cairo_stroke(c);
    }
}

namespace {

void CornerOrnaments(cairo_t* c, double x, double y, double w, double h, double r, const TPalette& pal)
{
    const double pts[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (const auto& p : pts) GildedSparkle(c, p[0], p[1], r, pal, 1);
}

// Paints the stone frame, then the inside under a clip, then the gold inlay over the seam between
// them. The inlay has to come last, or the inside would cover its inner half.
TPixels PaintWindow(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter c(px);
    const std::string style = src.Str(cell, "style");
    // Six percent of the shorter side but at least 10 pixels: a 400 by 300 window gets 18, a 100
    // by 100 one gets 10.
    const double frame = std::max(10.0, std::min(w, h) * 0.06);
    // Stone frame with a bevel.
    RoundedRect(c, 1, 1, w - 2, h - 2, frame * 1.2);
    VerticalGradient(c, 0, h, pal["stone_light"], pal["stone_dark"]);
    cairo_fill_preserve(c);
    SetColour(c, pal["night_deep"]);
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    const double ix = frame, iy = frame, iw = w - 2 * frame, ih = h - 2 * frame;
    // The clip confines the fills below to the inner area, where cairo_paint covers everything it
    // may reach. Only the matching restore lifts it again.
    cairo_save(c);
    RoundedRect(c, ix, iy, iw, ih, frame * 0.6);
    cairo_clip(c);
    if (style == "parchment") {
        // The seed comes from the size, so windows of the same size start their fibres from the
        // same seed.
        Parchment(c, ix, iy, iw, ih, pal, static_cast<uint32_t>(w * 31 + h));
    } else if (style == "night") {
        VerticalGradient(c, iy, iy + ih, pal["night_light"], pal["night_deep"]);
        cairo_paint(c);
        qv::TRandom rnd(static_cast<uint32_t>(w * 17 + h));
        // One star for every 900 square pixels inside the frame: at 400 by 300 the inside is 364
        // by 264, which gives 106.
        const int stars = static_cast<int>(iw * ih / 900);
        for (int i = 0; i < stars; ++i) {
            const double sx = ix + rnd.RandomFloat() * iw, sy = iy + rnd.RandomFloat() * ih;
            SetColour(c, pal["star"].WithAlpha(0.3 + rnd.RandomFloat() * 0.6));
            Sparkle(c, sx, sy, 1.5 + rnd.RandomFloat() * 3.5);
            cairo_fill(c);
        }
        // Candle light from below.
        RadialGradient(c, ix + iw / 2, iy + ih, ih * 0.8, pal["candle"].WithAlpha(0.35), pal["candle"].WithAlpha(0));
        // Covers the whole inside, but the outer stop has zero alpha, so pixels beyond the glow's
        // radius keep the night sky.
        cairo_paint(c);
    } else {
        src.Fail("window style \"" + style + "\" is not parchment or night");
    }
    // Inner shadow along the frame.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, iy, 0, iy + frame);
    // Black at 0.35 along the top edge fades to nothing one frame width further down, and the
    // transparent end leaves the rest of the inside unchanged.
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(c, shade);
    cairo_paint(c);
    cairo_pattern_destroy(shade);
    // Lifts the clip, since the inlay lies 3 pixels outside the inner area and would otherwise be
    // cut off.
    cairo_restore(c);
    // Gold inlay.
    RoundedRect(c, ix - 3, iy - 3, iw + 6, ih + 6, frame * 0.7);
    SetColour(c, pal["gold"]);
    cairo_set_line_width(c, 2.5);
    cairo_stroke(c);
    CornerOrnaments(c, ix - 3, iy - 3, iw + 6, ih + 6, frame * 0.7, pal);
    return px;
}

// The state first selects colours, offset and glow, and then one common sequence paints shadow,
// body, sheen, glow, sparkles and caption. A new state therefore needs a branch in the chain below
// and a look at the later tests on state.
TPixels PaintButton(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter c(px);
    const std::string state = src.Str(cell, "state");
    TColour top = pal["night_light"], bottom = pal["night_deep"], rim = pal["gold"];
    double dy = 0, glow = 0;
    // Deliberately empty: normal keeps the defaults above, and the branch only stops it from
    // reaching the failure at the end.
    if (state == "normal") {
    } else if (state == "hover") {
        top = top.Scaled(1.35);
        bottom = bottom.Mix(pal["night_light"], 0.45);
        rim = pal["gold_light"];
        glow = 0.22;
    } else if (state == "down") {
        // A pressed button is dark at the top and lighter at the bottom. Its dy moves everything
        // but the shadow down by 2 pixels, and the shadow is weakened further on, so the body
        // seems to sink.
        top = pal["night_deep"].Scaled(0.8);
        bottom = pal["night_light"].Scaled(0.8);
        dy = 2;
    } else if (state == "disabled") {
        top = pal["stone_light"];
        bottom = pal["stone_dark"];
        rim = pal["stone_light"].Scaled(1.3);
    } else {
        src.Fail("button state \"" + state + "\" is not normal, hover, down or disabled");
    }
    // Often more than the body can take, in which case RoundedRect reduces it: for h = 40 this is
    // 18, but the body is 33 high and gets 16.5, a full half circle at each end.
    const double r = h * 0.45;
    // Shadow.
    RoundedRect(c, 3, 4, w - 6, h - 6, r);
    SetColour(c, TColour{0, 0, 0, state == "down" ? 0.15 : 0.35});
    cairo_fill(c);
    RoundedRect(c, 2, 2 + dy, w - 5, h - 7, r);
    VerticalGradient(c, 2 + dy, h - 5 + dy, top, bottom);
    cairo_fill_preserve(c);
    SetColour(c, rim);
    cairo_set_line_width(c, 2.5);
    cairo_stroke(c);
    // Sheen on the upper half.
    RoundedRect(c, 8, 5 + dy, w - 17, (h - 10) * 0.4, r * 0.6);
    VerticalGradient(c, 5 + dy, 5 + dy + (h - 10) * 0.4, TColour{1, 1, 1, state == "disabled" ? 0.08 : 0.22},
                     TColour{1, 1, 1, 0});
    cairo_fill(c);
    // Only the hover state sets a glow. The body's outline is traced again because the earlier
    // fills and strokes have used it up.
    if (glow > 0) {
        RadialGradient(c, w / 2.0, h / 2.0 + dy, w / 2.0, pal["candle"].WithAlpha(glow), pal["candle"].WithAlpha(0));
        RoundedRect(c, 2, 2 + dy, w - 5, h - 7, r);
        cairo_fill(c);
    }
    // A small button (an arrow) would crowd its caption with the sparkles.
    if (src.Bool(cell, "sparkles", true)) {
        SetColour(c, state == "disabled" ? pal["stone_light"] : pal["gold_light"]);
        // The 2 pixels upwards follow the body, which sits above the middle of the cell to leave
        // room for the shadow.
        Sparkle(c, r * 0.9, h / 2.0 - 2 + dy, h * 0.16);
        cairo_fill(c);
        Sparkle(c, w - r * 0.9 - 3, h / 2.0 - 2 + dy, h * 0.16);
        cairo_fill(c);
    }
    if (cell.contains("caption")) {
        // Image buttons draw only their picture, so the caption is painted in.
        const std::string caption = src.Str(cell, "caption");
        const TFace face(TextFontFolder() / "DejaVuSerif-Bold.ttf");
        // At h = 40 the caption is set at size 16; below a height of about 19 the minimum of 8
        // takes over.
        const int size = std::max(8, static_cast<int>(h * 0.42));
        const TColour ink = state == "disabled" ? pal["stone_light"].Scaled(1.4)
                            : state == "hover"  ? pal["star"]
                                                : pal["gold_light"];
        const TPixels shadow = RenderLabel(face, size, caption, pal["ink"].WithAlpha(0.8));
        const TPixels text = RenderLabel(face, size, caption, ink);
        // The text must fit between the rounded ends: with w = 120 and h = 40 the radius is 18, so
        // 84 pixels are allowed and 85 fail.
        if (text.Width() > w - 2 * r) src.Fail("caption \"" + caption + "\" is too wide for its button");
        // Whole-pixel positions keep the rendered letters from being blurred by resampling. With w
        // = 120 and a text 60 wide, 29.5 becomes 30.
        const double tx = std::round((w - 1 - text.Width()) / 2.0), ty = std::round((h - 5 - text.Height()) / 2.0 + dy);
        // A disabled caption goes without its shadow, which makes it look flat.
        if (state != "disabled") {
            cairo_set_source_surface(c, shadow.Surface(), tx + 1, ty + 1.5);
            cairo_paint(c);
        }
        cairo_set_source_surface(c, text.Surface(), tx, ty);
        cairo_paint(c);
    }
    return px;
}

void BoxFrame(cairo_t* c, double x, double y, double w, double h, double r, const TPalette& pal, bool round)
{
    // The round form takes its radius from the width alone and ignores r, so it suits square
    // cells. Its arc opens no new sub-path, so the context must have no current point when this is
    // called.
    if (round) {
        cairo_arc(c, x + w / 2, y + h / 2, w / 2 - 1, 0, 2 * Pi);
    } else {
        RoundedRect(c, x + 1, y + 1, w - 2, h - 2, r);
    }
    VerticalGradient(c, y, y + h, pal["parchment_dark"], pal["parchment_light"]);
    cairo_fill_preserve(c);
    SetColour(c, pal["stone_dark"]);
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
}

// Scales with the cell and leaves the round caps and joins set in the context.
void Tick(cairo_t* c, double w, double h, double width, const TPalette& pal)
{
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    // A lambda because each stroke clears the path and the tick is drawn twice: first in ink 3
    // units wider, then in gold, so 1.5 units of ink show on either side.
    auto path = [&] {
        cairo_move_to(c, w * 0.14, h * 0.55);
        cairo_curve_to(c, w * 0.28, h * 0.62, w * 0.36, h * 0.75, w * 0.42, h * 0.86);
        cairo_curve_to(c, w * 0.55, h * 0.55, w * 0.7, h * 0.32, w * 0.9, h * 0.12);
    };
    path();
    SetColour(c, pal["ink"]);
    cairo_set_line_width(c, width + 3);
    cairo_stroke(c);
    path();
    VerticalGradient(c, 0, h, pal["gold_light"], pal["ember"]);
    cairo_set_line_width(c, width);
    cairo_stroke(c);
}

// A part's open end is pushed two radii beyond the cell, so its rounded corners fall off the
// surface and only straight edges meet the neighbour. For a left part with h = 20 the radius is 6
// and the outline ends at w + 11, with its curves starting at w + 5.
TPixels PaintEdit(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter c(px);
    const std::string part = src.Str(cell, "part");
    // The three parts join into one field: only the outer ends are rounded.
    const double r = h * 0.3;
    double x0 = 0, x1 = w;
    if (part == "left") x1 = w + r * 2;
    else if (part == "right") x0 = -r * 2;
    else if (part == "middle") { x0 = -r * 2; x1 = w + r * 2; }
    else if (part != "whole") src.Fail("edit part \"" + part + "\" is not left, middle, right or whole");
    RoundedRect(c, x0 + 1, 1, x1 - x0 - 2, h - 2, r);
    VerticalGradient(c, 0, h, pal["parchment_dark"], pal["parchment_light"]);
    cairo_fill_preserve(c);
    SetColour(c, pal["stone_dark"]);
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    return px;
}

TPixels PaintArrow(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter c(px);
    const std::string dir = src.Str(cell, "direction");
    const std::string state = src.Str(cell, "state");
    // Any state other than disabled or down is drawn in the ordinary colours; unlike the
    // direction, it is not checked.
    const bool disabled = state == "disabled", down = state == "down";
    RoundedRect(c, 1, 1, w - 2, h - 2, 4);
    VerticalGradient(c, 0, h, disabled ? pal["stone_light"] : pal["night_light"],
                     disabled ? pal["stone_dark"] : pal["night_deep"]);
    cairo_fill_preserve(c);
    SetColour(c, disabled ? pal["stone_light"] : pal["gold"]);
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    // A pressed arrow moves its triangle down by one pixel while the plate stays in place.
    const double s = down ? 1 : 0;
    if (dir == "up") {
        cairo_move_to(c, w * 0.5, h * 0.28 + s);
        cairo_line_to(c, w * 0.78, h * 0.7 + s);
        cairo_line_to(c, w * 0.22, h * 0.7 + s);
    } else if (dir == "down") {
        cairo_move_to(c, w * 0.5, h * 0.72 + s);
        cairo_line_to(c, w * 0.78, h * 0.3 + s);
        cairo_line_to(c, w * 0.22, h * 0.3 + s);
    } else if (dir != "none") {
        src.Fail("arrow direction \"" + dir + "\" is not up, down or none");
    }
    // For the direction none there is no path at this point, so closing and filling do nothing and
    // the bare plate remains.
    cairo_close_path(c);
    SetColour(c, disabled ? pal["stone_light"] : pal["gold_light"]);
    cairo_fill(c);
    return px;
}

TPixels PaintFace(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter c(px);
    const bool disabled = src.Str(cell, "state") == "disabled";
    // The bar takes the middle 60 percent of the width, and nothing is drawn on the strips beside
    // it.
    cairo_rectangle(c, w * 0.2, 0, w * 0.6, h);
    SetColour(c, (disabled ? pal["stone_dark"] : pal["night_deep"]).WithAlpha(0.85));
    cairo_fill(c);
    cairo_move_to(c, w * 0.5, 0);
    cairo_line_to(c, w * 0.5, h);
    SetColour(c, disabled ? pal["stone_light"] : pal["gold_dark"]);
    // A line of width 1 centred on w * 0.5 falls on a single pixel column when w is odd; at w = 11
    // it covers column 5 exactly.
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    return px;
}

} // namespace

// Checks the size before any surface is made, then dispatches on the painter name. A new painter
// needs a branch here and takes its further settings from the same cell.
TPixels PaintSkinCell(const TSource& src, const json& cell, const TPalette& pal)
{
    const std::string painter = src.Str(cell, "painter");
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024)
        src.Fail("cell \"" + src.Str(cell, "name") + "\" must be 1 to 1024 pixels wide and high");
    if (painter == "window") return PaintWindow(src, cell, pal, w, h);
    if (painter == "button") return PaintButton(src, cell, pal, w, h);
    if (painter == "edit") return PaintEdit(src, cell, pal, w, h);
    if (painter == "arrow") return PaintArrow(src, cell, pal, w, h);
    if (painter == "face") return PaintFace(src, cell, pal, w, h);
    // The small marks share one surface here instead of having a function each.
    TPixels px(w, h);
    TPainter c(px);
    if (painter == "box" || painter == "round") {
        BoxFrame(c, 0, 0, w, h, 4, pal, painter == "round");
        if (src.Bool(cell, "checked", false)) {
            if (painter == "round") {
                // BoxFrame ended with a stroke, so the path is empty and the arc starts without a
                // stray connecting line.
                cairo_arc(c, w / 2.0, h / 2.0, w * 0.22, 0, 2 * Pi);
                VerticalGradient(c, 0, h, pal["gold_light"], pal["ember"]);
                cairo_fill(c);
            } else {
                Tick(c, w, h, std::max(2.0, w * 0.12), pal);
            }
        }
    } else if (painter == "tick") {
        // A tick without a box, slightly thinner than the one inside a box. The minimum of 2
        // applies up to a width of 18.
        Tick(c, w, h, std::max(2.0, w * 0.11), pal);
    } else {
        src.Fail("painter \"" + painter + "\" is unknown");
    }
    return px;
}

// Every shape is pure white and differs only in alpha, so the form lives entirely in the
// transparency.
TPixels PaintParticle(const TSource& src, const std::string& shape, int size)
{
    TPixels px(size, size);
    TPainter c(px);
    // The radius stops 1 pixel short of the edge: size 32 gives a centre of 16 and a radius of 15.
    const double m = size / 2.0, r = size / 2.0 - 1;
    // A round blot that falls to 55 percent of its alpha at 0.4 of the radius and to zero at the
    // rim. It leaves its own gradient as the source, so callers must set a colour before drawing
    // anything else.
    auto soft = [&](double cx, double cy, double rad, double alpha) {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rad);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
        cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 1, 1, alpha * 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(c, g);
        cairo_arc(c, cx, cy, rad, 0, 2 * Pi);
        cairo_fill(c);
        cairo_pattern_destroy(g);
    };
    if (shape == "glow") {
        soft(m, m, r, 1.0);
    } else if (shape == "flame") {
        // A teardrop, bright at its root.
        cairo_move_to(c, m + r * 0.1, size * 0.02);
        cairo_curve_to(c, m + r * 0.05, size * 0.25, m + r * 0.75, size * 0.4, m + r * 0.6, size * 0.75);
        // Rounds off the broad root; the next two curves climb the left side, dip into a notch
        // near the top and return to the tip where the outline began.
        cairo_curve_to(c, m + r * 0.45, size * 0.98, m - r * 0.45, size * 0.98, m - r * 0.6, size * 0.75);
        cairo_curve_to(c, m - r * 0.8, size * 0.5, m - r * 0.2, size * 0.45, m - r * 0.05, size * 0.22);
        cairo_curve_to(c, m - r * 0.35, size * 0.45, m - r * 0.1, size * 0.5, m + r * 0.1, size * 0.02);
        cairo_close_path(c);
        // The inner circle sits lower than the outer one, which moves the brightest spot down into
        // the root.
        cairo_pattern_t* g = cairo_pattern_create_radial(m, size * 0.72, 0, m, size * 0.6, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(c, g);
        cairo_fill(c);
        cairo_pattern_destroy(g);
    } else if (shape == "smoke") {
        // The constant seed starts the smoke from the same place on every call. The nine faint
        // puffs gain density where they overlap: two at full strength give 0.35 + 0.65 * 0.35,
        // about 0.58.
        qv::TRandom rnd(7);
        for (int i = 0; i < 9; ++i) {
            const double a = rnd.RandomFloat() * 2 * Pi, d = rnd.RandomFloat() * r * 0.4;
            soft(m + std::cos(a) * d, m + std::sin(a) * d, r * (0.45 + rnd.RandomFloat() * 0.2), 0.35);
        }
    } else if (shape == "star") {
        soft(m, m, r * 0.6, 0.8);
        // Replaces the gradient left behind by soft, which would otherwise fade the sparkle's
        // tips.
        cairo_set_source_rgba(c, 1, 1, 1, 1);
        Sparkle(c, m, m, r);
        cairo_fill(c);
    } else if (shape == "drop") {
        cairo_move_to(c, m, size * 0.08);
        cairo_curve_to(c, m + r * 0.2, size * 0.35, m + r * 0.6, size * 0.55, m + r * 0.6, size * 0.68);
        // With y pointing down, the arc from 0 to Pi passes through the bottom. It starts where
        // the right curve ended, at m + 0.6 r, and finishes where the left curve begins.
        cairo_arc(c, m, size * 0.68, r * 0.6, 0, Pi);
        cairo_curve_to(c, m - r * 0.6, size * 0.55, m - r * 0.2, size * 0.35, m, size * 0.08);
        cairo_close_path(c);
        cairo_pattern_t* g = cairo_pattern_create_radial(m - r * 0.2, size * 0.6, 0, m, size * 0.65, r * 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.45);
        cairo_set_source(c, g);
        // The path is kept for the outline, which gives the half transparent body a clear edge.
        cairo_fill_preserve(c);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(c, 1, 1, 1, 0.9);
        cairo_set_line_width(c, std::max(1.0, size * 0.03));
        cairo_stroke(c);
        // A small highlight at the upper left of the belly, filled with the white still set from
        // the outline.
        cairo_arc(c, m - r * 0.22, size * 0.62, r * 0.12, 0, 2 * Pi);
        cairo_fill(c);
    } else if (shape == "ring") {
        cairo_set_line_width(c, size * 0.08);
        cairo_arc(c, m, m, r * 0.75, 0, 2 * Pi);
        cairo_set_source_rgba(c, 1, 1, 1, 0.9);
        cairo_stroke(c);
        // Drawn over the ring, so the faint haze fills the hole and also lies on the line itself.
        soft(m, m, r, 0.25);
    } else if (shape == "spark") {
        soft(m, m, r * 0.35, 1.0);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(c, size * 0.05);
        cairo_move_to(c, m, m - r * 0.9);
        cairo_line_to(c, m, m + r * 0.9);
        // Both arms belong to one path and are stroked together. Two separate strokes at 0.7 alpha
        // would add up to 0.91 where they cross.
        cairo_move_to(c, m - r * 0.5, m);
        cairo_line_to(c, m + r * 0.5, m);
        cairo_set_source_rgba(c, 1, 1, 1, 0.7);
        cairo_stroke(c);
    } else if (shape == "dust") {
        qv::TRandom rnd(11);
        for (int i = 0; i < 12; ++i) {
            const double a = rnd.RandomFloat() * 2 * Pi, d = rnd.RandomFloat() * r * 0.7;
            // Grain sizes follow the sprite size and not r, and at 0.9 alpha the twelve grains
            // stay distinct where the smoke puffs blend.
            soft(m + std::cos(a) * d, m + std::sin(a) * d, size * (0.05 + rnd.RandomFloat() * 0.06), 0.9);
        }
    } else {
        src.Fail("particle shape \"" + shape + "\" is unknown");
    }
    return px;
}

} // namespace qvdata
