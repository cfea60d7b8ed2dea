/*
 * Paints the room decorations as standalone pictures in memory: wall torches, a gnome, the rays
 * behind a found object, a match and a scrolling night sky. Each painter sizes its own TPixels,
 * opens a TPainter on it, lays shapes from back to front with cairo, and returns the pixels. Later
 * shapes hide the joints of earlier ones, so the order of the drawing steps matters. The torches
 * share Bowl and Stem, and PaintAnimatedObjects gathers them with the gnome and the letter glow
 * into named sheet cells. The sky is the one painter that reads settings and random numbers, and
 * it draws its shapes in wrapped copies.
 */
#include "DataRoomsDecor.h"

#include "DataMinigame.h"
#include "game/minigames/MinigameNames.h"

#include <algorithm>
#include <cmath>

namespace qvdata::rooms {

namespace {

const TColour Brass{0.8, 0.62, 0.3, 1};
const TColour Iron{0.2, 0.2, 0.24, 1};

// Fills a half-round cup hanging from the line y = rim. The metal colour is lightened at the top
// and darkened below, so one base colour gives the whole shading.
void Bowl(cairo_t* c, double cx, double rim, double w, double depth, const TColour& metal)
{
    cairo_move_to(c, cx - w / 2, rim);
    // The control points lie at 1.2 times depth, but a cubic curve reaches only three quarters of
    // the way to them, so the cup ends at 0.9 times depth. With depth 12 that is 10.8 pixels below
    // the rim.
    cairo_curve_to(c, cx - w / 2, rim + depth * 1.2, cx + w / 2, rim + depth * 1.2, cx + w / 2, rim);
    cairo_close_path(c);
    VerticalGradient(c, rim, rim + depth, metal.Mix({1, 1, 1, 1}, 0.3), metal.Scaled(0.35));
    cairo_fill(c);
    // The rim, with embers inside where the flame stands.
    Ellipse(c, cx, rim, w / 2, 2.6);
    SetColour(c, metal.Scaled(1.2));
    cairo_fill(c);
    Ellipse(c, cx, rim, w / 2 - 2.5, 1.6);
    RadialGradient(c, cx, rim, w / 2, {1, 0.85, 0.4, 1}, {0.6, 0.12, 0.02, 1});
    cairo_fill(c);
}

// A wall bracket: a stem from the bowl down to a plate on the wall.
void Stem(cairo_t* c, double cx, double top, double bottom, const TColour& metal)
{
    FillCylinder(c, cx - 2.5, top, 5, bottom - top, metal, 0.35);
    // Two collars sit at fixed shares of the length, so they follow any stem. From 10 to 56 they
    // land at about 26 and 42.
    for (const double ky : {top + (bottom - top) * 0.35, top + (bottom - top) * 0.7}) {
        Ellipse(c, cx, ky, 5, 3);
        VerticalGradient(c, ky - 3, ky + 3, metal.Mix({1, 1, 1, 1}, 0.3), metal.Scaled(0.4));
        cairo_fill(c);
    }
}

TPixels BallroomTorch(const TPalette& pal)
{
    // Flame point (20, 0): a gilded cup on a bracket.
    TPixels px(40, 72);
    TPainter c(px);
    const TColour gold = pal["gold"];
    // The stem starts at y 10, inside the cup that is painted later, so its upper end stays
    // hidden.
    Stem(c, 20, 10, 56, gold);
    RoundedRect(c, 12, 54, 16, 16, 4);
    VerticalGradient(c, 54, 70, pal["gold_light"], pal["gold_dark"]);
    cairo_fill(c);
    // The rim ellipse is 2.6 high on each side of its centre, so a rim at 2.6 puts its top edge at
    // y 0, level with the flame point.
    Bowl(c, 20, 2.6, 30, 12, gold);
    return px;
}

TPixels ZodiacTorch(double rimY, const TPalette& pal)
{
    // Flame point (15, RimY): an iron bowl whose claws rise round the flame.
    const int h = static_cast<int>(rimY) + 52;
    TPixels px(30, h);
    TPainter c(px);
    // One claw is drawn for each sign of side, mirrored about x 15. They come before the bowl,
    // whose rim then covers their feet.
    for (int side : {-1, 1}) {
        cairo_move_to(c, 15 + side * 11, rimY);
        cairo_curve_to(c, 15 + side * 16, rimY - rimY * 0.4, 15 + side * 13, rimY * 0.3, 15 + side * 9, 2);
        cairo_curve_to(c, 15 + side * 12, rimY * 0.35, 15 + side * 13, rimY * 0.6, 15 + side * 8, rimY);
        cairo_close_path(c);
        VerticalGradient(c, 0, rimY, Iron.Mix({1, 1, 1, 1}, 0.35), Iron);
        cairo_fill(c);
    }
    Stem(c, 15, rimY + 8, h - 6, Iron.Mix(Brass, 0.3));
    RoundedRect(c, 9, h - 10, 12, 9, 3);
    SetColour(c, Iron);
    cairo_fill(c);
    Bowl(c, 15, rimY, 26, 12, Iron.Mix(Brass, 0.35));
    SetColour(c, pal["gold"]);
    Sparkle(c, 15, rimY + 8, 3.5);
    cairo_fill(c);
    return px;
}

TPixels MusicTorch(double cupX, double rimY, const TPalette& pal)
{
    // Flame point (CupX, RimY): an oil lamp with a glass chimney the flame
    // shows through, on an arm reaching to a plate on the wall at the right.
    TPixels px(40, static_cast<int>(rimY) + 40);
    TPainter c(px);
    const TColour gold = pal["gold"];
    // The lamp's centre is kept at least 6 from the left edge so that the chimney stays on the
    // picture. For cupX 1 the lamp moves to 6 while the flame point stays at 1, still over the 14
    // pixel wide rim.
    const double cupW = 12, cx = std::max(cupW / 2, cupX);
    // Arm and wall plate.
    cairo_move_to(c, cx, rimY + 16);
    cairo_curve_to(c, cx + 10, rimY + 26, 26, rimY + 18, 33, rimY + 10);
    cairo_set_line_width(c, 3);
    SetColour(c, gold.Scaled(0.8));
    cairo_stroke(c);
    RoundedRect(c, 30, rimY - 4, 9, 30, 3);
    VerticalGradient(c, rimY - 4, rimY + 26, pal["gold_light"], pal["gold_dark"]);
    cairo_fill(c);
    // Glass chimney above the burner.
    cairo_move_to(c, cx - cupW / 2 + 1, rimY);
    cairo_curve_to(c, cx - cupW / 2 - 2, rimY - 10, cx - 3, rimY - 14, cx - 3, 1);
    cairo_line_to(c, cx + 3, 1);
    cairo_curve_to(c, cx + 3, rimY - 14, cx + cupW / 2 + 2, rimY - 10, cx + cupW / 2 - 1, rimY);
    cairo_close_path(c);
    cairo_set_source_rgba(c, 0.85, 0.92, 1, 0.16);
    // The path is kept so that the next stroke outlines the same glass.
    cairo_fill_preserve(c);
    cairo_set_source_rgba(c, 1, 1, 1, 0.45);
    cairo_set_line_width(c, 0.8);
    cairo_stroke(c);
    StrokeLine(c, cx - 2, rimY - 3, cx - 1.5, 4, {1, 1, 1, 0.35}, 1);
    // Burner and font.
    Bowl(c, cx, rimY, cupW + 2, 10, gold);
    Ellipse(c, cx, rimY + 12, 6, 5);
    VerticalGradient(c, rimY + 7, rimY + 17, pal["gold_light"], pal["gold_dark"]);
    cairo_fill(c);
    return px;
}

TPixels Gnome(bool facingRight, const TPalette& pal)
{
    // 60 x 96, standing on its bottom edge.
    TPixels px(60, 96);
    TPainter c(px);
    // The gnome is drawn facing left. For the other direction x becomes 60 - x for everything
    // painted afterwards, gradients included, so the nose at 23 lands at 37. This has to be set
    // before the first shape.
    if (facingRight) {
        cairo_translate(c, 60, 0);
        cairo_scale(c, -1, 1);
    }
    // Boots and coat.
    SetColour(c, {0.2, 0.12, 0.06, 1});
    Ellipse(c, 22, 92, 9, 4);
    cairo_fill(c);
    Ellipse(c, 38, 92, 9, 4);
    cairo_fill(c);
    cairo_move_to(c, 14, 90);
    cairo_curve_to(c, 12, 70, 18, 58, 30, 56);
    cairo_curve_to(c, 42, 58, 48, 70, 46, 90);
    cairo_close_path(c);
    VerticalGradient(c, 56, 90, {0.25, 0.4, 0.75, 1}, {0.1, 0.16, 0.36, 1});
    cairo_fill(c);
    FillVertical(c, 14, 76, 32, 5, pal["ink"], pal["ink"]);
    SetColour(c, pal["gold"]);
    cairo_rectangle(c, 27, 75, 6, 7);
    cairo_fill(c);
    // Face, big nose (pointing left) and beard.
    RadialGradient(c, 27, 44, 12, {0.98, 0.8, 0.68, 1}, {0.85, 0.6, 0.48, 1});
    Ellipse(c, 30, 45, 11, 10);
    cairo_fill(c);
    cairo_move_to(c, 20, 52);
    cairo_curve_to(c, 16, 66, 26, 76, 30, 78);
    cairo_curve_to(c, 34, 76, 44, 66, 40, 52);
    cairo_curve_to(c, 34, 56, 26, 56, 20, 52);
    cairo_close_path(c);
    VerticalGradient(c, 52, 78, {0.98, 0.97, 0.94, 1}, {0.78, 0.78, 0.76, 1});
    cairo_fill(c);
    // The nose comes after the beard because the two overlap.
    RadialGradient(c, 22, 46, 6, {1, 0.62, 0.55, 1}, {0.85, 0.45, 0.4, 1});
    Ellipse(c, 23, 48, 5, 4.5);
    cairo_fill(c);
    SetColour(c, pal["ink"]);
    Ellipse(c, 27, 42, 1.6, 1.8);
    cairo_fill(c);
    // The tall red hat, its tip bent back.
    cairo_move_to(c, 16, 40);
    cairo_curve_to(c, 20, 24, 30, 10, 48, 2);
    cairo_curve_to(c, 42, 14, 44, 28, 45, 40);
    cairo_curve_to(c, 36, 36, 24, 36, 16, 40);
    cairo_close_path(c);
    cairo_pattern_t* g = cairo_pattern_create_linear(16, 0, 48, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 0.25, 0.2, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.08, 0.08, 1);
    cairo_set_source(c, g);
    // The context holds its own reference to the pattern, so dropping ours before the fill is
    // fine.
    cairo_pattern_destroy(g);
    cairo_fill(c);
    return px;
}

} // namespace

std::vector<TSheetCell> PaintAnimatedObjects(const TPalette& pal)
{
    std::vector<TSheetCell> cells;
    cells.push_back({"ballroom_torch1", BallroomTorch(pal)});
    // The numbers are the flame points. They must agree with where the game starts the fire, so
    // changing one here moves the spot the flame has to stand on.
    cells.push_back({"zodiac_torch1", ZodiacTorch(37, pal)});
    cells.push_back({"zodiac_torch2", ZodiacTorch(30, pal)});
    cells.push_back({"music_torch1", MusicTorch(7, 28, pal)});
    cells.push_back({"music_torch2", MusicTorch(1, 29, pal)});
    cells.push_back({"gnomon3", Gnome(false, pal)});
    cells.push_back({"gnomon3-right", Gnome(true, pal)});
    // The word game draws its filled slots' glow from this sheet.
    cells.push_back({qv::names::LetterShine, PaintLetterShine(pal)});
    return cells;
}

TPixels PaintFoundShine()
{
    TPixels px(180, 200);
    TPainter c(px);
    const double cx = 90, cy = 100;
    RayBurst(c, cx, cy, 16, 86, 62, 0.11, 0.07, {1, 0.95, 0.75, 0.9}, {1, 0.8, 0.4, 0});
    // Adding brightens the rays under the glow instead of covering them. The glow fades to nothing
    // at 48, the radius of its circle, so no edge shows.
    cairo_set_operator(c, CAIRO_OPERATOR_ADD);
    RadialGradient(c, cx, cy, 48, {1, 0.98, 0.9, 0.85}, {1, 0.85, 0.5, 0});
    cairo_arc(c, cx, cy, 48, 0, 2 * Pi);
    cairo_fill(c);
    return px;
}

TPixels PaintMatch(double length)
{
    // The width follows the length but never drops below 4. A length of 100 gives a stick 13 wide
    // on a picture of 27 by 102.
    const double w = std::max(4.0, length * 0.13);
    TPixels px(static_cast<int>(std::ceil(w * 1.9)) + 2, static_cast<int>(std::ceil(length)) + 2);
    TPainter c(px);
    const double cx = px.Width() / 2.0;
    // The stick begins at 0.9 w, under the head, which spans 0.05 w to 2.35 w. For w 13 the head
    // runs from about 0.7 to 30.6.
    RoundedRect(c, cx - w / 2, w * 0.9, w, length - w * 0.9, w * 0.2);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - w / 2, 0, cx + w / 2, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.62, 0.45, 0.25, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 0.93, 0.8, 0.58, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.42, 0.22, 1);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_fill(c);
    Ellipse(c, cx, w * 1.2, w * 0.85, w * 1.15);
    RadialGradient(c, cx - w * 0.3, w * 0.8, w * 1.4, {0.95, 0.35, 0.25, 1}, {0.45, 0.05, 0.04, 1});
    cairo_fill(c);
    return px;
}

TPixels PaintScrollingSky(const TSource& src, const json& sky, const TPalette& pal, int width, int height)
{
    TPixels px(width, height);
    TPainter c(px);
    // All random values come from this one generator in a fixed order, so adding or moving a draw
    // changes everything placed after it.
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(sky, "seed", 7)));
    auto r = [&](double lo, double hi) { return lo + (hi - lo) * rnd.RandomFloat(); };
    FillVertical(c, 0, 0, width, height, pal["night_deep"].Scaled(0.6), pal["night_light"].Scaled(0.9));
    // Everything is drawn once more a width to each side, so the strip joins
    // itself without a seam.
    auto wrapped = [&](double x, const std::function<void(double)>& draw) {
        for (const double dx : {-static_cast<double>(width), 0.0, static_cast<double>(width)}) draw(x + dx);
    };
    // The band of the galaxy, a gentle wave once across the strip.
    const double bandY = height * src.Num(sky, "band", 0.45);
    for (int k = 0; k < 90; ++k) {
        // The sine makes exactly one turn over the width, so the band meets itself at the same
        // height. At height 400 it swings 72 pixels either way, plus up to 22 of scatter.
        const double x = r(0, width), y = bandY + height * 0.18 * std::sin(2 * Pi * x / width) + r(-22, 22);
        const double rx = r(20, 60), ry = r(8, 20);
        const TColour tint = rnd.Random(3) == 0 ? TColour{0.7, 0.5, 0.9, 1} : TColour{0.6, 0.7, 1, 1};
        wrapped(x, [&](double wx) {
            // A unit circle is stretched into an ellipse so that its gradient stretches too.
            // Without the restore the scale would carry over to the next copy.
            cairo_save(c);
            cairo_translate(c, wx, y);
            cairo_scale(c, rx, ry);
            RadialGradient(c, 0, 0, 1, tint.WithAlpha(0.07), tint.WithAlpha(0));
            cairo_arc(c, 0, 0, 1, 0, 2 * Pi);
            cairo_fill(c);
            cairo_restore(c);
        });
    }
    const int stars = src.Int(sky, "stars", 420);
    for (int k = 0; k < stars; ++k) {
        // Cubing the draw makes small stars common and large ones rare: 0.5 gives size 0.65, while
        // 0.9 gives about 2.1 and is drawn as a sparkle.
        const double x = r(0, width), y = r(0, height), size = std::pow(r(0, 1), 3) * 2.4 + 0.35;
        const double a = r(0.3, 1);
        wrapped(x, [&](double wx) {
            SetColour(c, pal["star"].WithAlpha(a));
            if (size > 1.6) {
                Sparkle(c, wx, y, size * 2.2);
            } else {
                cairo_arc(c, wx, y, size, 0, 2 * Pi);
            }
            cairo_fill(c);
        });
    }
    if (sky.contains("moon")) {
        const json& m = src.Get(sky, "moon");
        // The array and size tests come first because the elements may be indexed only once they
        // are known to exist. The reads below have no check of their own and rely on Fail not
        // returning.
        if (!m.is_array() || m.size() != 3 || !m[0].is_number() || !m[1].is_number() || !m[2].is_number())
            src.Fail("\"moon\" must be [x, y, radius]");
        const double mx = m[0].get<double>(), my = m[1].get<double>(), mr = m[2].get<double>();
        wrapped(mx, [&](double wx) {
            RadialGradient(c, wx, my, mr * 4, pal["star"].WithAlpha(0.3), pal["star"].WithAlpha(0));
            cairo_arc(c, wx, my, mr * 4, 0, 2 * Pi);
            cairo_fill(c);
            RadialGradient(c, wx - mr * 0.3, my - mr * 0.3, mr * 1.3, {1, 0.98, 0.9, 1}, {0.84, 0.8, 0.68, 1});
            cairo_arc(c, wx, my, mr, 0, 2 * Pi);
            cairo_fill(c);
            // The dark side, for a crescent.
            SetColour(c, pal["night_deep"].Scaled(0.8).WithAlpha(0.9));
            // The dark disc is smaller and shifted right and slightly up, which leaves the light
            // on the left. For radius 20 it starts 8 pixels left of the centre, so the crescent is
            // about 12 wide.
            cairo_arc(c, wx + mr * 0.45, my - mr * 0.15, mr * 0.85, 0, 2 * Pi);
            cairo_fill(c);
        });
    }
    return px;
}

} // namespace qvdata::rooms
