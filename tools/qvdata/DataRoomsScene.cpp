/*
 * Paints a room background in two stages: elements are laid one at a time on a shared cairo
 * context, then the lighting is composited over the finished picture. PaintElement looks up the
 * painter an element names and points the scene at that element, so the painter can read its
 * members while it draws and records surfaces, lights and holes. FinishLighting then turns the
 * collected lights into a darkness layer, glows and a vignette, and cuts the holes last.
 * DarknessAt computes the same darkness for a single point without reading pixels. The rest are
 * shading helpers that draw straight on the context, and a tracer that turns font outlines into
 * cairo paths.
 */
#include "DataRoomsScene.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace qvdata::rooms {

// The scene keeps references to the source and the palette, so both must outlive it. C draws on
// Pixels and relies on Pixels being declared before it in the class, since members are built in
// declaration order. The seed fixes the random stream, and with it the grain and variation of the
// painting.
TScene::TScene(const TSource& src, const TPalette& pal, uint32_t seed, int width, int height)
    : Src(src), Pal(pal), Pixels(width, height), C(Pixels), Rnd(seed)
{
}

// Puts the element being painted in front of the message, as in: element "shelf" "top": rule. The
// checks on Element let it also be called between elements, when the pointer is null, or for an
// element that is not an object.
void TScene::Fail(const std::string& rule) const
{
    std::string where;
    if (Element && Element->is_object() && Element->contains("paint") && (*Element)["paint"].is_string())
        where = "element \"" + (*Element)["paint"].get<std::string>() + "\"";
    if (Element && Element->is_object() && Element->contains("name") && (*Element)["name"].is_string())
        where += " \"" + (*Element)["name"].get<std::string>() + "\"";
    Src.Fail(where.empty() ? rule : where + ": " + rule);
}

// Without a fallback the member is required, and its absence ends the run through Fail. Like the
// other member readers, this dereferences Element unchecked, so it may only be called while
// PaintElement is running a painter.
double TScene::Num(const char* key) const
{
    if (!Element->contains(key)) Fail(std::string("\"") + key + "\" is missing");
    return Src.Num(*Element, key);
}
double TScene::Num(const char* key, double fallback) const { return Src.Num(*Element, key, fallback); }
int TScene::Int(const char* key, int fallback) const { return Src.Int(*Element, key, fallback); }
bool TScene::Bool(const char* key, bool fallback) const { return Src.Bool(*Element, key, fallback); }
std::string TScene::Str(const char* key, const std::string& fallback) const
{
    return Element->contains(key) ? Src.Str(*Element, key) : fallback;
}

// A leading '#' selects the hex form; any other text, the empty string included, is looked up as a
// palette name. A fallback given to Col passes through here too, so it may take either form.
TColour TScene::Colour(const std::string& text) const
{
    if (!text.empty() && text[0] == '#') return ParseColour(Src, text);
    return Pal[text];
}

TColour TScene::Col(const char* key, const std::string& fallback) const { return Colour(Str(key, fallback)); }

// Surface names share one map for the whole room. The suffix lets one element register several
// lines: the name "shelf" with the suffix "2" is stored as "shelf2".
void TScene::Surface(double x0, double x1, double y, const std::string& suffix)
{
    if (!Element->contains("name")) return; // a surface nothing stands on needs no name
    const std::string name = Src.Str(*Element, "name") + suffix;
    // emplace leaves an existing entry alone and reports it, so a duplicate stops the painting
    // instead of silently moving the first surface.
    if (!Surfaces.emplace(name, TSurface{x0, x1, y}).second) Fail("surface \"" + name + "\" is named twice");
}

// Records a disc light. Shaft stays empty, which is what DarknessAt and FinishLighting test to
// tell a disc from a shaft. Nothing is drawn until FinishLighting.
void TScene::Light(double x, double y, double r, const TColour& colour, double strength, double glow)
{
    TLight l;
    l.X = x;
    l.Y = y;
    l.R = r;
    l.Colour = colour;
    l.Strength = strength;
    l.Glow = glow;
    Lights.push_back(l);
}

namespace {

// The falloff of a light from its centre (0) to its edge (1), laid as colour
// stops so that the painting and DarknessAt agree.
constexpr double FalloffStops[] = {1.0, 0.78, 0.52, 0.27, 0.09, 0.0};
constexpr int FalloffCount = 6;

// Interpolates linearly between stops, as a cairo gradient does. For t = 0.5, p is 2.5 and i is 2,
// giving 0.52 + (0.27 - 0.52) * 0.5 = 0.395. The early returns keep i + 1 inside the table.
double Falloff(double t)
{
    if (t <= 0) return 1;
    if (t >= 1) return 0;
    const double p = t * (FalloffCount - 1);
    const int i = static_cast<int>(p);
    return FalloffStops[i] + (FalloffStops[i + 1] - FalloffStops[i]) * (p - i);
}

void AddFalloff(cairo_pattern_t* g, const TColour& c, double strength)
{
    for (int i = 0; i < FalloffCount; ++i)
        cairo_pattern_add_color_stop_rgba(g, static_cast<double>(i) / (FalloffCount - 1), c.R, c.G, c.B,
                                          c.A * strength * FalloffStops[i]);
}

// An S-shaped ramp from 0 at edge0 to 1 at edge1, flat at both ends so that no crease shows. The
// edges must differ. Between 0 and 0.12, the value 0.03 gives t = 0.25 and a result of about 0.16.
double Smooth(double edge0, double edge1, double v)
{
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Where a point lies in a shaft's quadrangle: U across it (0 at its left
// side, 1 at its right), T along it (0 at the window, 1 at the far edge);
// false outside. The corners go near left, near right, far right, far left.
bool ShaftPlace(const TLight& l, double x, double y, double& u, double& t)
{
    // A point of the quadrangle is q0 + e*u + f*t + g*u*t, where e is the near edge, f the left
    // side and g how far the shape departs from a parallelogram. Eliminating u with a cross
    // product leaves k2*t*t + k1*t + k0 = 0.
    const auto& q = l.Shaft;
    const double ex = q[1].first - q[0].first, ey = q[1].second - q[0].second;
    const double fx = q[3].first - q[0].first, fy = q[3].second - q[0].second;
    const double gx = q[0].first - q[1].first + q[2].first - q[3].first;
    const double gy = q[0].second - q[1].second + q[2].second - q[3].second;
    const double hx = x - q[0].first, hy = y - q[0].second;
    auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
    const double k2 = cross(gx, gy, fx, fy), k1 = cross(ex, ey, fx, fy) + cross(hx, hy, gx, gy), k0 = cross(hx, hy, ex, ey);
    // Solves for U once T is known, dividing by the larger component of the direction so that a
    // horizontal or vertical edge does not lead to a division by zero.
    auto across = [&](double along) {
        const double dx = ex + gx * along, dy = ey + gy * along;
        return std::abs(dx) >= std::abs(dy) ? (hx - fx * along) / dx : (hy - fy * along) / dy;
    };
    auto inside = [](double v) { return v >= 0 && v <= 1; };
    // With parallel sides the quadratic term vanishes and the equation is linear. For corners
    // (0,0), (10,0), (10,20), (0,20) and the point (5,10), k1 is 200 and k0 is -100, so t = 0.5
    // and u = 0.5. Dividing by k2 here would fail.
    if (std::abs(k2) < 1e-9) {
        if (std::abs(k1) < 1e-12) return false;
        t = -k0 / k1;
        u = across(t);
        return inside(t) && inside(u);
    }
    const double disc = k1 * k1 - 4 * k0 * k2;
    if (disc < 0) return false;
    // The quadratic may have a root that belongs to a place outside the shape, so each is tried
    // and the first with both U and T in 0..1 is taken.
    for (const double root : {(-k1 - std::sqrt(disc)) / (2 * k2), (-k1 + std::sqrt(disc)) / (2 * k2)}) {
        t = root;
        u = across(t);
        if (inside(t) && inside(u)) return true;
    }
    return false;
}

// How much of a shaft's light reaches a point, 0..1: it grows out of the
// glass, fades on towards the far edge, where it lies on the floor as a soft
// pool, and its sides blur more the further they are from the window, as
// light from an opening does.
double ShaftShape(const TLight& l, double x, double y)
{
    const auto& q = l.Shaft;
    // Distance from the middle of the window edge to the middle of the far edge; the blur of the
    // sides and the lift of the pool scale with it.
    const double reach = std::hypot((q[2].first + q[3].first - q[0].first - q[1].first) / 2,
                                    (q[2].second + q[3].second - q[0].second - q[1].second) / 2);
    // The pool: an ellipse across the far end of the shaft.
    const double farW = std::hypot(q[2].first - q[3].first, q[2].second - q[3].second);
    const double px = (q[2].first + q[3].first) / 2, py = (q[2].second + q[3].second) / 2 - reach * 0.06;
    const double rx = farW * 0.62, ry = std::max(6.0, farW * 0.2);
    const double pool = 0.45 * (1 - Smooth(0, 1, std::hypot((x - px) / rx, (y - py) / ry)));
    double u = 0, t = 0;
    // The pool spreads past the quadrangle, so a point outside the shaft can still be lit by it. U
    // and T hold no usable values in that case.
    if (!ShaftPlace(l, x, y, u, t)) return pool;
    auto lerp = [t](const std::pair<double, double>& a, const std::pair<double, double>& b) {
        return std::pair{a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t};
    };
    const auto left = lerp(q[0], q[3]), right = lerp(q[1], q[2]);
    const double width = std::max(1.0, std::hypot(right.first - left.first, right.second - left.second));
    // The blur is a fraction of the width at this depth. With a reach of 300 and a width of 100 it
    // is 0.1 at the window and 0.28 halfway along. The cap of 0.5 lets the ramps from both sides
    // still reach full strength in the middle.
    const double blur = std::min(0.5, (10 + 0.12 * reach * t) / width);
    const double sides = Smooth(0, blur, u) * Smooth(0, blur, 1 - u);
    // Zero at the glass, full by T = 0.12, then dimming, and gone at the far edge where the pool
    // takes over. At T = 0.5 it is 0.7.
    const double along = (1 - 0.6 * t) * Smooth(0, 0.12, t) * (1 - Smooth(0.8, 1, t));
    // The larger of the two is taken, not the sum, so the overlap of beam and pool gets no bright
    // seam and the result stays within 0..1.
    return std::max(pool, sides * along);
}

// A shaft's shape as the alpha of a picture of the whole room, to mask with.
TPixels ShaftMask(const TLight& l, int width, int height)
{
    TPixels mask(width, height);
    // The box starts inverted and grows around the corners, so that the costly shape is computed
    // only near the shaft. The loops clamp it to the picture, since corners may lie outside the
    // room.
    double l0 = width, t0 = height, r0 = 0, b0 = 0;
    for (const auto& [px, py] : l.Shaft) l0 = std::min(l0, px), t0 = std::min(t0, py), r0 = std::max(r0, px), b0 = std::max(b0, py);
    // Room for the pool beyond the far corners.
    const double spill = std::hypot(l.Shaft[2].first - l.Shaft[3].first, l.Shaft[2].second - l.Shaft[3].second) * 0.62;
    l0 -= spill, t0 -= spill, r0 += spill, b0 += spill;
    // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards;
    // without them it may work from stale contents.
    cairo_surface_flush(mask.Surface());
    unsigned char* data = cairo_image_surface_get_data(mask.Surface());
    const int stride = cairo_image_surface_get_stride(mask.Surface());
    for (int y = std::max(0, static_cast<int>(t0)); y < std::min(height, static_cast<int>(std::ceil(b0)) + 1); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = std::max(0, static_cast<int>(l0)); x < std::min(width, static_cast<int>(std::ceil(r0)) + 1); ++x) {
            // Sampled at the pixel's centre. Only the alpha byte is set, which is all that
            // cairo_mask_surface uses.
            const auto a = static_cast<uint32_t>(std::lround(ShaftShape(l, x + 0.5, y + 0.5) * 255));
            row[x] = a << 24;
        }
    }
    cairo_surface_mark_dirty(mask.Surface());
    return mask;
}

} // namespace

// Each light removes its share of the darkness that the others left, as the DEST_OUT passes in
// FinishLighting do. With Ambient 0.2 and two lights of 0.5 at the point, 0.8 becomes 0.4 and then
// 0.2. Glows and the vignette are not counted.
double TScene::DarknessAt(double x, double y) const
{
    double a = 1 - Ambient;
    for (const TLight& l : Lights) {
        const double lit = l.Strength * (l.Shaft.empty() ? Falloff(std::hypot(x - l.X, y - l.Y) / l.R) : ShaftShape(l, x, y));
        a *= 1 - std::clamp(lit, 0.0, 1.0);
    }
    return a;
}

// Call it once, after the last element: a second call would lay darkness, glows and vignette over
// the picture again. Lights added later have no effect on the pixels.
void TScene::FinishLighting()
{
    // Holds one entry per light, empty for discs, so that the same index serves both lists. Each
    // mask is used twice, for the cut and for the glow.
    std::vector<TPixels> shafts;
    for (const TLight& l : Lights)
        shafts.push_back(l.Shaft.empty() ? TPixels() : ShaftMask(l, Pixels.Width(), Pixels.Height()));
    // The darkness, with the lights cut out of it.
    TPixels dark(Pixels.Width(), Pixels.Height());
    {
        TPainter d(dark);
        SetColour(d, Night.WithAlpha(1 - Ambient));
        cairo_paint(d);
        // DEST_OUT scales the layer's alpha by one minus the source's alpha, so the colour of the
        // sources does not matter here. The cuts go into a separate layer because on C they would
        // erase the painting itself.
        cairo_set_operator(d, CAIRO_OPERATOR_DEST_OUT);
        for (size_t i = 0; i < Lights.size(); ++i) {
            const TLight& l = Lights[i];
            if (l.Shaft.empty()) {
                cairo_pattern_t* g = cairo_pattern_create_radial(l.X, l.Y, 0, l.X, l.Y, l.R);
                AddFalloff(g, {0, 0, 0, 1}, std::min(1.0, l.Strength));
                cairo_set_source(d, g);
                cairo_pattern_destroy(g);
                // Nothing lies beyond the light's reach.
                cairo_rectangle(d, l.X - l.R, l.Y - l.R, 2 * l.R, 2 * l.R);
                cairo_fill(d);
            } else {
                SetColour(d, {0, 0, 0, std::min(1.0, l.Strength)});
                cairo_mask_surface(d, shafts[i].Surface(), 0, 0);
            }
        }
    }
    cairo_set_source_surface(C, dark.Surface(), 0, 0);
    cairo_paint(C);
    // The glows, added.
    cairo_save(C);
    // The glows come after the darkness, which would otherwise dim them. The operator is undone by
    // the restore below, so the vignette is blended normally.
    cairo_set_operator(C, CAIRO_OPERATOR_ADD);
    for (size_t i = 0; i < Lights.size(); ++i) {
        const TLight& l = Lights[i];
        if (l.Glow <= 0) continue;
        if (l.Shaft.empty()) {
            cairo_pattern_t* g = cairo_pattern_create_radial(l.X, l.Y, 0, l.X, l.Y, l.R * 0.8);
            AddFalloff(g, l.Colour, l.Glow);
            cairo_set_source(C, g);
            cairo_pattern_destroy(g);
            cairo_rectangle(C, l.X - l.R, l.Y - l.R, 2 * l.R, 2 * l.R);
            cairo_fill(C);
        } else {
            SetColour(C, l.Colour.WithAlpha(l.Colour.A * l.Glow));
            cairo_mask_surface(C, shafts[i].Surface(), 0, 0);
        }
    }
    cairo_restore(C);
    // A vignette gathers the eye to the middle.
    const double w = Pixels.Width(), h = Pixels.Height();
    // Clear inside the inner circle and darkest at the outer one. In an 800 x 600 room it starts
    // 270 from the centre and would end at 620; the corners, 500 away, get an alpha of about 0.3.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, std::hypot(w, h) * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, Night.R * 0.5, Night.G * 0.5, Night.B * 0.5, 0.45);
    cairo_set_source(C, v);
    cairo_pattern_destroy(v);
    cairo_paint(C);
    // Holes come last, because anything painted after them would cover the transparent pixels. The
    // new path drops leftovers that the hole's own fill would otherwise clear as well.
    for (const auto& hole : Holes) {
        cairo_save(C);
        cairo_set_operator(C, CAIRO_OPERATOR_CLEAR);
        cairo_new_path(C);
        hole(C);
        cairo_restore(C);
    }
}

// Built on the first call and shared from then on; a painter can be used by a scene only if one of
// these three functions adds it to the map.
const std::map<std::string, TElementPainter>& ElementPainters()
{
    static const std::map<std::string, TElementPainter> painters = [] {
        std::map<std::string, TElementPainter> m;
        AddArchitecturePainters(m);
        AddFurniturePainters(m);
        AddNaturePainters(m);
        return m;
    }();
    return painters;
}

// Element is set before the first check so that every failure below can name the element. It
// points into the caller's JSON, which must stay alive during the call, and is cleared at the end
// so that later messages do not blame this element.
void PaintElement(TScene& s, const json& element)
{
    s.Element = &element;
    if (!element.is_object()) s.Fail("a scene element must be an object");
    const std::string paint = s.Src.Str(element, "paint");
    const auto& painters = ElementPainters();
    const auto it = painters.find(paint);
    if (it == painters.end()) s.Fail("painter \"" + paint + "\" is unknown");
    // Save and restore keep a painter's clip, transform, colour and line width from reaching the
    // next element. The current path is not part of that state.
    cairo_save(s.C);
    it->second(s);
    cairo_restore(s.C);
    // Cairo errors stick to the context, so one check after the painter covers all its drawing
    // calls.
    if (cairo_status(s.C) != CAIRO_STATUS_SUCCESS) s.Fail("cairo could not paint it");
    s.Element = nullptr;
}

void FillVertical(cairo_t* c, double x, double y, double w, double h, const TColour& top, const TColour& bottom)
{
    VerticalGradient(c, y, y + h, top, bottom);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}

void FillHorizontal(cairo_t* c, double x, double y, double w, double h, const TColour& left, const TColour& right)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, left.R, left.G, left.B, left.A);
    cairo_pattern_add_color_stop_rgba(g, 1, right.R, right.G, right.B, right.A);
    cairo_set_source(c, g);
    // The context holds its own reference to the pattern, so ours can be released before the fill.
    cairo_pattern_destroy(g);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}

// The shade runs from dark at the left edge to the highlight, to the plain colour 0.3 further on,
// and back to dark. With the default of 0.35 the plain colour sits at 0.65. The base's alpha is
// used throughout.
void FillCylinder(cairo_t* c, double x, double y, double w, double h, const TColour& base, double highlight)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    const TColour dark = base.Scaled(0.45), light = base.Mix({1, 0.95, 0.85, base.A}, 0.25);
    cairo_pattern_add_color_stop_rgba(g, 0, dark.R, dark.G, dark.B, base.A);
    cairo_pattern_add_color_stop_rgba(g, highlight, light.R, light.G, light.B, base.A);
    cairo_pattern_add_color_stop_rgba(g, std::min(1.0, highlight + 0.3), base.R, base.G, base.B, base.A);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.R, dark.G, dark.B, base.A);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}

// The flag alone decides which way the planks run, whatever the longer side is. The scene's random
// stream is drawn from for each plank and line, so a change in the number of draws alters
// everything painted afterwards.
void WoodGrain(TScene& s, double x, double y, double w, double h, const TColour& base, bool vertical)
{
    cairo_t* c = s.C;
    cairo_save(c);
    cairo_rectangle(c, x, y, w, h);
    cairo_clip(c);
    SetColour(c, base);
    cairo_paint(c);
    const double along = vertical ? h : w, across = vertical ? w : h;
    // Aims at planks about 20 wide that divide the space evenly: 100 gives five of 20, and 50
    // gives three of 16.7. The limits can break the even division: 29 rounds to one plank, is cut
    // to 26, and leaves a strip of 3 that the clip trims.
    const double plank = std::max(8.0, std::min(26.0, across / std::max(1.0, std::round(across / 20))));
    int index = 0;
    for (double p = 0; p < across; p += plank, ++index) {
        const double f = 0.86 + 0.22 * s.Rnd.RandomFloat();
        SetColour(c, base.Scaled(f));
        if (vertical)
            cairo_rectangle(c, x + p, y, plank, h);
        else
            cairo_rectangle(c, x, y + p, w, plank);
        cairo_fill(c);
        // Grain: long, slightly wavy lines.
        cairo_set_line_width(c, 0.8);
        // At least two lines, since a plank is never narrower than 8; the division below relies on
        // it not being zero.
        const int lines = static_cast<int>(plank / 3);
        for (int l = 0; l < lines; ++l) {
            const double o = p + (l + 0.5) * plank / lines;
            SetColour(c, base.Scaled(0.6).WithAlpha(0.18 + 0.12 * s.Rnd.RandomFloat()));
            const double wave = 1 + 1.5 * s.Rnd.RandomFloat(), phase = s.Random(0, 6);
            for (double t = 0; t <= along; t += 6) {
                const double q = o + wave * std::sin(t / 23 + phase);
                if (vertical) {
                    if (t == 0) cairo_move_to(c, x + q, y + t); else cairo_line_to(c, x + q, y + t);
                } else {
                    if (t == 0) cairo_move_to(c, x + t, y + q); else cairo_line_to(c, x + t, y + q);
                }
            }
            cairo_stroke(c);
        }
        // The seam between planks.
        SetColour(c, base.Scaled(0.35).WithAlpha(0.8));
        cairo_set_line_width(c, 1.2);
        if (vertical) {
            cairo_move_to(c, x + p + 0.6, y);
            cairo_line_to(c, x + p + 0.6, y + h);
        } else {
            cairo_move_to(c, x, y + p + 0.6);
            cairo_line_to(c, x + w, y + p + 0.6);
        }
        cairo_stroke(c);
        // Now and then a knot.
        if (s.Rnd.Random(3) == 0) {
            // The knot sits on the plank's middle line, with its longer radius along the grain.
            const double k = s.Random(0.1, 0.9) * along, kx = vertical ? x + p + plank / 2 : x + k,
                         ky = vertical ? y + k : y + p + plank / 2;
            SetColour(c, base.Scaled(0.55).WithAlpha(0.6));
            Ellipse(c, kx, ky, vertical ? plank * 0.15 : plank * 0.3, vertical ? plank * 0.3 : plank * 0.15);
            cairo_fill(c);
        }
    }
    cairo_restore(c);
}

void SoftShadow(cairo_t* c, double x, double y, double w, double h, double alpha)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}

// Adds to the current path and strokes all of it, so a path left unfinished by the caller would be
// stroked too. Colour and line width stay set on the context.
void StrokeLine(cairo_t* c, double x0, double y0, double x1, double y1, const TColour& colour, double width)
{
    SetColour(c, colour);
    cairo_set_line_width(c, width);
    cairo_move_to(c, x0, y0);
    cairo_line_to(c, x1, y1);
    cairo_stroke(c);
}

namespace {

// Callbacks for FreeType's outline walk, with the pen position as state. FreeType counts in 1/64
// pixel with Y upwards, cairo in pixels with Y downwards: with the pen at (100, 200), the point
// (128, 640) lands at (102, 190). Returning 0 tells FreeType to go on.
struct TGlyphWalk {
    cairo_t* C;
    double X, Y;
    static TGlyphWalk& Of(void* u) { return *static_cast<TGlyphWalk*>(u); }
    double PX(const FT_Vector* v) const { return X + v->x / 64.0; }
    double PY(const FT_Vector* v) const { return Y - v->y / 64.0; }
    static int Move(const FT_Vector* to, void* u)
    {
        // FreeType does not announce the end of a contour, so the previous one is closed when the
        // next begins; GlyphPath closes the last.
        cairo_close_path(Of(u).C);
        cairo_move_to(Of(u).C, Of(u).PX(to), Of(u).PY(to));
        return 0;
    }
    static int Line(const FT_Vector* to, void* u)
    {
        cairo_line_to(Of(u).C, Of(u).PX(to), Of(u).PY(to));
        return 0;
    }
    static int Conic(const FT_Vector* k, const FT_Vector* to, void* u)
    {
        const TGlyphWalk& w = Of(u);
        double x0 = 0, y0 = 0;
        cairo_get_current_point(w.C, &x0, &y0);
        const double kx = w.PX(k), ky = w.PY(k), x = w.PX(to), y = w.PY(to);
        // Cairo has only cubic curves. A quadratic one is reproduced exactly by placing each
        // control point two thirds of the way from an end point to the single control point.
        cairo_curve_to(w.C, x0 + 2.0 / 3 * (kx - x0), y0 + 2.0 / 3 * (ky - y0), x + 2.0 / 3 * (kx - x),
                       y + 2.0 / 3 * (ky - y), x, y);
        return 0;
    }
    static int Cubic(const FT_Vector* k1, const FT_Vector* k2, const FT_Vector* to, void* u)
    {
        const TGlyphWalk& w = Of(u);
        cairo_curve_to(w.C, w.PX(k1), w.PY(k1), w.PX(k2), w.PY(k2), w.PX(to), w.PY(to));
        return 0;
    }
};

} // namespace

// Adding the returned advance to X places the next character. A character the face lacks, or one
// that fails to load, returns 0 and adds nothing. The call changes the size set on the face and
// replaces its loaded glyph.
double GlyphPath(cairo_t* c, const TFace& face, double pixels, uint32_t codepoint, double x, double baseline,
                 bool measureOnly)
{
    FT_Face f = face.Face();
    // At 72 dots per inch a point equals a pixel, so the size can be given in pixels, in
    // FreeType's 1/64 units.
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
    const FT_UInt index = FT_Get_Char_Index(f, codepoint);
    if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
    if (!measureOnly && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs funcs{TGlyphWalk::Move, TGlyphWalk::Line, TGlyphWalk::Conic, TGlyphWalk::Cubic,
                                            0, 0};
        TGlyphWalk walk{c, x, baseline};
        // Leaves no current point, so the close in the first Move does nothing instead of closing
        // a path the caller had open.
        cairo_new_sub_path(c);
        FT_Outline_Decompose(&f->glyph->outline, &funcs, &walk);
        cairo_close_path(c);
    }
    return f->glyph->advance.x / 64.0;
}

// The halo goes down first, so that the flame lies over it. It fades to the same colour at zero
// alpha, which leaves no visible rim.
void Flame(cairo_t* c, double x, double y, double h, const TPalette& pal)
{
    RadialGradient(c, x, y - h * 0.5, h * 2.2, pal["candle"].WithAlpha(0.35), pal["candle"].WithAlpha(0));
    cairo_arc(c, x, y - h * 0.5, h * 2.2, 0, 2 * Pi);
    cairo_fill(c);
    const double w = h * 0.32;
    // A teardrop from the tip at Y - H down to the base and back up its mirror image. For a height
    // of 50, w is 16 and the upper control points lie 19.2 to either side, 22.5 above the base.
    cairo_move_to(c, x, y - h);
    cairo_curve_to(c, x + w * 1.2, y - h * 0.45, x + w, y, x, y);
    cairo_curve_to(c, x - w, y, x - w * 1.2, y - h * 0.45, x, y - h);
    cairo_close_path(c);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - h, 0, y);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.75, 0.3, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.95, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.6, 1, 0.9);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
}

} // namespace qvdata::rooms
