// The intro logo's frames, and the gilded lettering and crest the scenes
// share with it.
#include "DataPaint.h"
#include "DataScenes.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

namespace {

void SetGold(cairo_t* c, double top, double bottom, const TPalette& pal)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    const std::pair<double, TColour> stops[] = {{0, pal["gold_light"]}, {0.38, pal["star"]}, {0.52, pal["gold"]},
                                                {0.82, pal["gold_dark"]}, {1, pal["gold"]}};
    for (const auto& [at, col] : stops) cairo_pattern_add_color_stop_rgba(g, at, col.R, col.G, col.B, col.A);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
}

// The letters as one path, pen from 0 on baseline 0.
double LetteringPath(cairo_t* c, const TFace& face, double pixels, const std::string& text, double initial)
{
    if (text.empty()) return 0;
    double pen = TextPath(c, face, pixels * initial, text.substr(0, 1), 0, 0);
    pen += TextPath(c, face, pixels, text.substr(1), pen, 0);
    return pen;
}

// A glint: a long and a short sparkle over a soft glow.
void Glint(cairo_t* c, double x, double y, double r, const TPalette& pal, double strength = 1)
{
    RadialGradient(c, x, y, r * 1.9, pal["star"].WithAlpha(0.75 * strength), pal["gold_light"].WithAlpha(0));
    cairo_arc(c, x, y, r * 1.9, 0, 2 * Pi);
    cairo_fill(c);
    SetColour(c, pal["star"].WithAlpha(strength));
    Sparkle(c, x, y, r);
    cairo_fill(c);
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, Pi / 4);
    SetColour(c, pal["star"].WithAlpha(0.8 * strength));
    Sparkle(c, 0, 0, r * 0.5);
    cairo_fill(c);
    cairo_restore(c);
    cairo_arc(c, x, y, std::max(1.0, r * 0.12), 0, 2 * Pi);
    cairo_set_source_rgba(c, 1, 1, 1, strength);
    cairo_fill(c);
}

// A laurel branch from the shield's foot up one side (Side -1 left, 1 right):
// a stem with pairs of pointed leaves, each outlined on its own.
void Laurel(cairo_t* c, double side, const TPalette& pal)
{
    // Along an arc round (0, 70) from the foot to beside the shield's top.
    auto at = [&](double t, double& x, double& y, double& a) {
        a = Pi * 0.5 - side * t * Pi * 0.8;
        x = std::cos(a) * 60;
        y = 70 + std::sin(a) * 62;
    };
    double x = 0, y = 0, a = 0;
    at(0.02, x, y, a);
    cairo_move_to(c, x, y);
    for (int i = 1; i <= 20; ++i) {
        at(0.02 + i * 0.045, x, y, a);
        cairo_line_to(c, x, y);
    }
    SetColour(c, pal["gold_dark"]);
    cairo_set_line_width(c, 2.2);
    cairo_stroke(c);
    const int pairs = 7;
    for (int i = 0; i < pairs; ++i) {
        const double t = 0.08 + i * 0.125;
        at(t, x, y, a);
        const double len = 15 - i * 0.9;
        // The tangent, pointing up the branch.
        const double tangent = a - side * Pi / 2;
        for (int k = -1; k <= 1; k += 2) {
            cairo_save(c);
            cairo_translate(c, x, y);
            cairo_rotate(c, tangent + k * 0.6);
            cairo_move_to(c, 0, 0);
            cairo_curve_to(c, len * 0.3, -len * 0.28, len * 0.75, -len * 0.22, len, 0);
            cairo_curve_to(c, len * 0.75, len * 0.22, len * 0.3, len * 0.28, 0, 0);
            cairo_close_path(c);
            cairo_restore(c);
            SetGold(c, y - 12, y + 12, pal);
            cairo_fill_preserve(c);
            SetColour(c, pal["gold_dark"].Scaled(0.8));
            cairo_set_line_width(c, 0.8);
            cairo_stroke(c);
        }
    }
}

void ShieldPath(cairo_t* c, double inset)
{
    const double w = 48 - inset, top = 16 + inset, foot = 130 - inset * 1.6;
    cairo_move_to(c, -w, top);
    cairo_line_to(c, -13, top);
    cairo_curve_to(c, -6, top, -4, top - 6, 0, top - 6);
    cairo_curve_to(c, 4, top - 6, 6, top, 13, top);
    cairo_line_to(c, w, top);
    cairo_line_to(c, w, 62);
    cairo_curve_to(c, w, 100, w * 0.45, foot - 10, 0, foot);
    cairo_curve_to(c, -w * 0.45, foot - 10, -w, 100, -w, 62);
    cairo_close_path(c);
}

} // namespace

double GildedTextWidth(const TFace& face, double pixels, const std::string& text, double initial)
{
    return LetteringPath(nullptr, face, pixels, text, initial);
}

double GildedText(cairo_t* c, const TFace& face, double pixels, const std::string& text, double cx, double baseline,
                  const TPalette& pal, double initial)
{
    const double width = GildedTextWidth(face, pixels, text, initial);
    const double u = pixels / 56.0; // stroke widths follow the size
    const double capTop = -pixels * 0.74 * std::max(1.0, initial);
    cairo_save(c);
    cairo_translate(c, cx - width / 2, baseline);
    auto path = [&] {
        cairo_new_path(c);
        LetteringPath(c, face, pixels, text, initial);
    };
    // A soft shadow and a dark rim set the gold off any ground.
    cairo_save(c);
    cairo_translate(c, 0, 2.5 * u);
    path();
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    for (const auto& [line, alpha] : {std::pair{9.0, 0.12}, std::pair{5.5, 0.25}}) {
        cairo_set_line_width(c, line * u);
        cairo_set_source_rgba(c, 0, 0, 0, alpha);
        cairo_stroke_preserve(c);
    }
    cairo_set_source_rgba(c, 0, 0, 0, 0.45);
    cairo_fill(c);
    cairo_restore(c);
    path();
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(c, 3.2 * u);
    SetColour(c, pal["ink"]);
    cairo_stroke_preserve(c);
    SetGold(c, capTop, pixels * 0.05, pal);
    cairo_fill_preserve(c);
    // A light edge along the upper left of every stroke.
    cairo_clip(c);
    cairo_translate(c, 1.1 * u, 1.5 * u);
    path();
    cairo_set_line_width(c, 1.8 * u);
    SetColour(c, pal["star"].WithAlpha(0.55));
    cairo_stroke(c);
    cairo_restore(c);
    return width;
}

void SpacedText(cairo_t* c, const TFace& face, double pixels, const std::string& text, double cx, double baseline,
                double tracking, const TColour& colour)
{
    double width = 0;
    for (char ch : text) width += TextAdvance(face, pixels, std::string(1, ch)) + tracking;
    width -= tracking;
    cairo_new_path(c);
    double pen = cx - width / 2;
    for (char ch : text) pen += TextPath(c, face, pixels, std::string(1, ch), pen, baseline) + tracking;
    cairo_save(c);
    cairo_translate(c, 0, 1.2);
    cairo_set_source_rgba(c, 0, 0, 0, 0.55);
    cairo_fill_preserve(c);
    cairo_restore(c);
    SetColour(c, colour);
    cairo_fill(c);
}

void Crest(cairo_t* c, double cx, double top, double scale, const TPalette& pal)
{
    cairo_save(c);
    cairo_translate(c, cx, top);
    cairo_scale(c, scale, scale);
    Laurel(c, -1, pal);
    Laurel(c, 1, pal);
    // Shadow, field, rim.
    cairo_save(c);
    cairo_translate(c, 0, 3);
    ShieldPath(c, 0);
    cairo_set_source_rgba(c, 0, 0, 0, 0.4);
    cairo_fill(c);
    cairo_restore(c);
    ShieldPath(c, 0);
    cairo_pattern_t* field = cairo_pattern_create_radial(-10, 45, 4, 0, 60, 80);
    const TColour fl = pal["night_light"].Scaled(1.15), fd = pal["night_deep"];
    cairo_pattern_add_color_stop_rgb(field, 0, fl.R, fl.G, fl.B);
    cairo_pattern_add_color_stop_rgb(field, 1, fd.R, fd.G, fd.B);
    cairo_set_source(c, field);
    cairo_pattern_destroy(field);
    cairo_fill_preserve(c);
    SetColour(c, pal["ink"]);
    cairo_set_line_width(c, 7);
    cairo_stroke_preserve(c);
    SetGold(c, 10, 130, pal);
    cairo_set_line_width(c, 4.6);
    cairo_stroke(c);
    ShieldPath(c, 6);
    SetColour(c, pal["gold_light"].WithAlpha(0.7));
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    // Stars on the field.
    qv::TRandom rnd(41);
    for (int i = 0; i < 14; ++i) {
        const double x = -36 + rnd.RandomFloat() * 72, y = 26 + rnd.RandomFloat() * 70;
        SetColour(c, pal["star"].WithAlpha(0.35 + rnd.RandomFloat() * 0.4));
        cairo_arc(c, x, y, 0.6 + rnd.RandomFloat() * 0.7, 0, 2 * Pi);
        cairo_fill(c);
    }
    // The crescent moon, cut from a disc.
    cairo_push_group(c);
    cairo_arc(c, -6, 70, 25, 0, 2 * Pi);
    SetGold(c, 45, 95, pal);
    cairo_fill(c);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_arc(c, 5, 62, 22, 0, 2 * Pi);
    cairo_fill(c);
    cairo_pop_group_to_source(c);
    cairo_paint(c);
    SetColour(c, pal["star"]);
    Sparkle(c, 17, 52, 12);
    cairo_fill(c);
    Sparkle(c, 24, 84, 4.5);
    cairo_fill(c);
    Sparkle(c, -27, 36, 3.5);
    cairo_fill(c);
    // The gem on top.
    RadialGradient(c, 0, 9, 20, pal["star"].WithAlpha(0.7), pal["gold_light"].WithAlpha(0));
    cairo_arc(c, 0, 9, 20, 0, 2 * Pi);
    cairo_fill(c);
    SetColour(c, pal["ink"]);
    Sparkle(c, 0, 9, 16);
    cairo_set_line_width(c, 2.2);
    cairo_stroke_preserve(c);
    SetGold(c, -4, 24, pal);
    cairo_fill(c);
    cairo_arc(c, 0, 9, 3.6, 0, 2 * Pi);
    RadialGradient(c, -1, 8, 4, pal["star"], pal["ember"]);
    cairo_fill(c);
    cairo_restore(c);
}

namespace {

// The finished logo: crest, gilded name, a flourish and the motto, all
// placed by the cell's size.
void PaintLogo(cairo_t* c, int w, int h, const TLogoWords& words, const TPalette& pal, const TSource& src)
{
    const double s = std::min(w / 266.0, h / 284.0);
    const double cx = w / 2.0;
    // A faint aura behind the crest lifts it off the black screen.
    RadialGradient(c, cx, h * 0.28, 96 * s, pal["night_light"].WithAlpha(0.42), pal["night_light"].WithAlpha(0));
    cairo_arc(c, cx, h * 0.28, 96 * s, 0, 2 * Pi);
    cairo_fill(c);
    Crest(c, cx, h * 0.035, s, pal);

    const TFace serif(TextFontFolder() / "DejaVuSerif-Bold.ttf");
    const double initial = 1.28;
    // Shrunk to fit, but no further than stays grand.
    double px = 54 * s;
    while (px > 36 * s && GildedTextWidth(serif, px, words.Title, initial) > w - 16) px -= 1;
    if (GildedTextWidth(serif, px, words.Title, initial) > w - 16)
        src.Fail("title \"" + words.Title + "\" is too long for the logo");
    const double baseline = h * 0.745;
    GildedText(c, serif, px, words.Title, cx, baseline, pal, initial);

    // The flourish: two curling gold strokes meeting at a small sparkle.
    const double fy = h * 0.8;
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(c, cx + side * 10 * s, fy);
        cairo_curve_to(c, cx + side * 50 * s, fy - 5 * s, cx + side * 80 * s, fy + 6 * s, cx + side * 100 * s, fy);
        cairo_curve_to(c, cx + side * 110 * s, fy - 4 * s, cx + side * 106 * s, fy - 10 * s, cx + side * 100 * s,
                       fy - 8 * s);
    }
    SetColour(c, pal["ink"].WithAlpha(0.8));
    cairo_set_line_width(c, 3.2 * s);
    cairo_stroke_preserve(c);
    SetColour(c, pal["gold"]);
    cairo_set_line_width(c, 1.6 * s);
    cairo_stroke(c);
    SetColour(c, pal["gold_light"]);
    Sparkle(c, cx, fy, 7 * s);
    cairo_fill(c);

    if (!words.Motto.empty()) {
        const TFace plain(TextFontFolder() / "DejaVuSerif.ttf");
        SpacedText(c, plain, 14 * s, words.Motto, cx, h * 0.895, 2.6 * s, pal["gold_light"]);
    }
}

TPixels FinishedLogo(int w, int h, const TLogoWords& words, const TPalette& pal, const TSource& src)
{
    TPixels px(w, h);
    TPainter c(px);
    PaintLogo(c, w, h, words, pal, src);
    return px;
}

// Draws Light in the shape of the logo where Band lets it through.
void LightOnLogo(cairo_t* c, const TPixels& logo, const TColour& light, cairo_pattern_t* band)
{
    cairo_push_group(c);
    SetColour(c, light);
    cairo_mask_surface(c, logo.Surface(), 0, 0);
    cairo_pop_group_to_source(c);
    cairo_save(c);
    cairo_set_operator(c, CAIRO_OPERATOR_ADD);
    cairo_mask(c, band);
    cairo_restore(c);
}

// Frame K of N while the sparkle writes the logo in: what lies left of the
// sparkle shows, freshly lit; the last frame is the finished logo.
TPixels WriteFrame(const TPixels& logo, int k, int n, const TPalette& pal)
{
    const int w = logo.Width(), h = logo.Height();
    TPixels px(w, h);
    if (k == n - 1) {
        TPainter c(px);
        cairo_set_source_surface(c, logo.Surface(), 0, 0);
        cairo_paint(c);
        return px;
    }
    TPainter c(px);
    const double edge = -0.05 * w + (k + 1.0) / n * 1.1 * w;
    const double soft = 0.09 * w;
    cairo_pattern_t* reveal = cairo_pattern_create_linear(edge - soft, 0, edge, 0);
    cairo_pattern_add_color_stop_rgba(reveal, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(reveal, 1, 0, 0, 0, 0);
    cairo_set_source_surface(c, logo.Surface(), 0, 0);
    cairo_mask(c, reveal);
    cairo_pattern_destroy(reveal);
    cairo_pattern_t* fresh = cairo_pattern_create_linear(edge - soft * 3, 0, edge, 0);
    cairo_pattern_add_color_stop_rgba(fresh, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(fresh, 0.8, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(fresh, 1, 0, 0, 0, 0);
    LightOnLogo(c, logo, pal["gold_light"].WithAlpha(0.8), fresh);
    cairo_pattern_destroy(fresh);
    // The sparkle rides along the name, with dust falling behind it.
    const double sy = h * (0.66 + 0.04 * std::sin(k * 2.1));
    qv::TRandom rnd(static_cast<uint32_t>(101 + k));
    for (int i = 0; i < 22; ++i) {
        const double back = rnd.RandomFloat();
        const double x = edge - back * 0.3 * w, y = sy - 14 + rnd.RandomFloat() * 28 + back * 26;
        SetColour(c, (i % 3 ? pal["gold_light"] : pal["star"]).WithAlpha(0.9 - back * 0.7));
        if (i % 5 == 0) {
            Sparkle(c, x, y, 3.5 - back * 1.5);
        } else {
            cairo_arc(c, x, y, 0.7 + rnd.RandomFloat() * 1.3, 0, 2 * Pi);
        }
        cairo_fill(c);
    }
    Glint(c, std::clamp(edge, 22.0, w - 22.0), sy, 0.075 * w, pal);
    return px;
}

// Frame K of N of the shimmer: a slanting band of light crosses the finished
// logo, glinting where it meets the gold; the last frame is the logo alone.
TPixels ShimmerFrame(const TPixels& logo, int k, int n, const TPalette& pal)
{
    const int w = logo.Width(), h = logo.Height();
    TPixels px(w, h);
    TPainter c(px);
    cairo_set_source_surface(c, logo.Surface(), 0, 0);
    cairo_paint(c);
    if (k == n - 1) return px;
    // The band runs along x + 0.45 y = p, from the name's first letter to
    // its last, crossing the crest on the way.
    const double p = (w + 0.45 * h) * (0.22 + 0.63 * k / std::max(1, n - 2));
    const double half = 0.09 * w;
    const double nx = 1 / std::hypot(1.0, 0.45), ny = 0.45 * nx;
    cairo_pattern_t* band = cairo_pattern_create_linear((p - half) * nx * nx, (p - half) * nx * ny,
                                                        (p + half) * nx * nx, (p + half) * nx * ny);
    cairo_pattern_add_color_stop_rgba(band, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 0, 0, 0, 0.85);
    cairo_pattern_add_color_stop_rgba(band, 1, 0, 0, 0, 0);
    LightOnLogo(c, logo, pal["star"], band);
    cairo_pattern_destroy(band);
    // Glints on the name and on the crest where the band crosses them.
    const double nameY = h * 0.68, crestY = h * 0.07;
    const double nameX = p - 0.45 * nameY, crestX = p - 0.45 * crestY;
    if (nameX > 0.1 * w && nameX < 0.9 * w) Glint(c, nameX, nameY, 0.05 * w, pal, 0.9);
    if (std::abs(crestX - w / 2.0) < 0.12 * w) Glint(c, w / 2.0, crestY, 0.07 * w, pal);
    return px;
}

} // namespace

std::vector<TPixels> PaintLogoFrames(const TSource& src, const std::string& painter, int frames, int width, int height,
                                     const TLogoWords& words, const TPalette& pal)
{
    if (painter != "write" && painter != "shimmer") src.Fail("logo painter \"" + painter + "\" is not write or shimmer");
    const TPixels logo = FinishedLogo(width, height, words, pal, src);
    std::vector<TPixels> out;
    for (int k = 0; k < frames; ++k)
        out.push_back(painter == "write" ? WriteFrame(logo, k, frames, pal) : ShimmerFrame(logo, k, frames, pal));
    return out;
}

} // namespace qvdata
