// The main menu's pictures and paths, painted from content/menu.json: the
// night backdrop, the logo, the trees, the school and the credit line the
// menu draws over it, the drifting clouds and their paths, the bat's frames
// and flights, and the skin of the menu's, map's and room's pop-up forms.
#include "DataMenu.h"

#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataScenes.h"
#include "DataStoryArt.h"

#include "game/shell/HandlerNames.h"
#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <future>
#include <set>

namespace qvdata {

namespace {

namespace n = qv::names;

// Turns the settings of menu.json into finished pixels, packed sheets and timed paths.
// PaintMenuArt starts two tasks, one for the menu and one for the map; the menu's task runs
// PaintMenu, which walks the JSON section by section, hands cells to the painters above it and
// packs the results into named sheets. The painters share no state: they draw on an image of their
// own, and those that scatter details use a generator seeded from their own JSON entry. Bad
// settings end in src.Fail, which does not return, so the code after a check can rely on it.
constexpr double W = SceneWidth, H = SceneHeight;

// The backdrop's hills.
constexpr TLandWaves Waves{0.011, 0.029, 0.071};

// ---- the backdrop: sky, hills, meadow ----

TPixels PaintBackdrop(const TSource& src, const json& j, const TPalette& pal)
{
    // "name" is allowed here though this painter does not read it: PaintMenu takes it as the
    // picture's name.
    src.Only(j, {"name", "seed", "moon"}, "the menu's backdrop");
    TPixels px(SceneWidth, SceneHeight);
    TPainter painter(px);
    cairo_t* c = painter;
    // One generator feeds the dust, the stars, the glow-worms and the pines in turn. Adding or
    // dropping a single draw shifts everything painted after it, so the same seed then gives
    // another picture.
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(j, "seed", 5)));
    VerticalGradient(c, 0, 440,
                     {{0, TColour{0.02, 0.035, 0.11, 1}}, {0.55, pal["night_deep"]},
                      {1, pal["night_light"].Scaled(0.85)}});
    cairo_paint(c);
    // A band of faint star dust from the upper left down to the right.
    for (int i = 0; i < 1100; ++i) {
        // t places a speck along the band, from (-40, 40) to (840, 280). The sum of three random
        // numbers less 1.5 gathers around zero, so the specks crowd the middle of the band and
        // thin out towards 82.5 pixels above and below it.
        const double t = rnd.RandomFloat();
        const double off = (rnd.RandomFloat() + rnd.RandomFloat() + rnd.RandomFloat() - 1.5) * 55;
        const double x = -40 + t * 880, y = 40 + t * 240 + off;
        SetColour(c, pal["star"].WithAlpha(0.04 + rnd.RandomFloat() * 0.18));
        cairo_arc(c, x, y, 0.4 + rnd.RandomFloat() * 0.6, 0, 2 * Pi);
        cairo_fill(c);
    }
    for (int i = 0; i < 420; ++i) {
        // The power crowds the stars towards the top of the sky: a random 0.5 gives about 0.38, so
        // y is 159 and not 210. The next line dims them on the way down, to 0.3 of their strength
        // at y = 420, where the haze over the hills begins.
        const double x = rnd.RandomFloat() * W, y = std::pow(rnd.RandomFloat(), 1.4) * 420;
        const double a = (0.3 + 0.7 * rnd.RandomFloat()) * (1 - 0.7 * y / 420);
        // Indexes 0, 23, 46 and so on up to 414 become the 19 bright stars, with a glow and a
        // sparkle; the rest are plain dots.
        if (i % 23 == 0) {
            SoftGlow(c, x, y, 7, pal["star"].WithAlpha(a * 0.45));
            SetColour(c, pal["star"].WithAlpha(std::min(1.0, a * 1.4)));
            Sparkle(c, x, y, 2.5 + rnd.RandomFloat() * 3);
        } else {
            SetColour(c, pal["star"].WithAlpha(a));
            // The cube keeps big dots rare: radii run from 0.45 to 1.65, but a random 0.5 adds
            // only 0.15.
            cairo_arc(c, x, y, 0.45 + std::pow(rnd.RandomFloat(), 3) * 1.2, 0, 2 * Pi);
        }
        cairo_fill(c);
    }
    // The moon over the school's left shoulder.
    const json& moon = src.Get(j, "moon");
    const double mx = src.Num(moon, "x"), my = src.Num(moon, "y"), mr = src.Num(moon, "r");
    SoftGlow(c, mx, my, mr * 6, pal["star"].WithAlpha(0.12));
    SoftGlow(c, mx, my, mr * 2.3, pal["star"].WithAlpha(0.25));
    // The inner circle sits 0.3 of a radius up and to the left of the moon's centre, so the disc
    // shades off from there and looks round.
    RadialGradient(c, mx - mr * 0.3, my - mr * 0.3, mr * 0.1, mx, my, mr,
                   {{0, TColour{1, 0.99, 0.94, 1}}, {1, TColour{0.8, 0.84, 0.93, 1}}});
    cairo_arc(c, mx, my, mr, 0, 2 * Pi);
    cairo_fill(c);
    // Three faint spots, given as x, y and radius in moon radii. With a radius of 40 the first
    // lies 12 left of and 8 above the centre and is 12 wide from its middle. The offsets plus the
    // radii stay below 1, so no spot crosses the moon's rim.
    for (const auto& s : {std::array{-0.3, -0.2, 0.3}, std::array{0.28, 0.12, 0.22}, std::array{-0.05, 0.45, 0.18}}) {
        SetColour(c, pal["night_light"].WithAlpha(0.08));
        cairo_arc(c, mx + s[0] * mr, my + s[1] * mr, s[2] * mr, 0, 2 * Pi);
        cairo_fill(c);
    }
    // Far mountains, mist, near hills and the meadow.
    Land(c, 400, 34, 1.3, Waves, pal["night_light"].Scaled(0.62), pal["night_deep"]);
    // The mist has no strength at 380 and at 470, just where the rectangle below begins and ends,
    // so no edge shows. Change the two together. It must come after the far mountains and before
    // the near hills, which stand in front of it.
    VerticalGradient(c, 380, 470, {{0, pal["night_light"].WithAlpha(0)}, {0.5, pal["night_light"].WithAlpha(0.22)},
                           {1, pal["night_light"].WithAlpha(0)}});
    cairo_rectangle(c, 0, 380, W, 90);
    cairo_fill(c);
    Land(c, 452, 20, 3.1, Waves, TColour{0.09, 0.15, 0.25, 1}, TColour{0.05, 0.08, 0.15, 1});
    Land(c, 505, 14, 5.7, Waves, TColour{0.07, 0.12, 0.19, 1}, TColour{0.03, 0.05, 0.1, 1});
    // Moonlight on the meadow, and glow-worms in the grass.
    SoftGlow(c, 430, 520, 260, pal["star"].WithAlpha(0.05));
    for (int i = 0; i < 70; ++i) {
        const double x = rnd.RandomFloat() * W, y = 470 + rnd.RandomFloat() * 125;
        SoftGlow(c, x, y, 3 + rnd.RandomFloat() * 3, pal["candle"].WithAlpha(0.25 + rnd.RandomFloat() * 0.4));
    }
    // Pines at the right, below the witch's window.
    const TColour pine{0.03, 0.06, 0.1, 1};
    for (int i = 0; i < 9; ++i) {
        // The trees start 27 pixels apart and are shifted by up to 12, so they keep their order
        // from left to right but do not look planted in a row. Heights run from 70 to 145.
        const double x = 575 + i * 27 + rnd.RandomFloat() * 12, h = 70 + rnd.RandomFloat() * 75;
        Pine(c, x, 606 - rnd.RandomFloat() * 14, h, pine);
    }
    for (int i = 0; i < 4; ++i) Pine(c, 12 + i * 30 + rnd.RandomFloat() * 10, 604, 60 + rnd.RandomFloat() * 40, pine);
    // A soft darkening at the edges keeps the eye on the middle.
    RadialGradient(c, W / 2, H / 2, H * 0.38, W / 2, H / 2, H * 0.98,
                   {{0, TColour{0, 0, 0, 0}}, {1, TColour{0, 0, 0, 0.45}}});
    // The darkening is painted last because it must lie over the sky, the hills and the pines
    // alike.
    cairo_paint(c);
    return px;
}

// ---- the school on its hill ----

// The school as the menu's backdrop shows it: smaller and plainer than the
// splash's, moonlit from the left.
constexpr TCastlePlan MenuCastle{
    .Back = {{{-128, 30, 150, 46}, {130, 28, 132, 40}}},
    .Front = {{{-96, 38, 204, 62}, {100, 42, 214, 66}}},
    .BackWindowsFrom = 70,
    .FrontWindowsFrom = 56,
    .Walls = {{{-88, 74, 82, 0}, {92, 74, 74, 0}}},
    .Slits = {-104, -76, 80, 104},
    .SlitsV = 42,
    .SlitsLit = 0.5,
    .Keep = {0, 112, 172, 0},
    .Turrets = {54, 16, 198, 24},
    .Spire = {0, 40, 252, 72},
    .SpireWindowsFrom = 172,
    .KeepRows = {146, 110},
    .KeepColumns = {-34, -12, 12, 34},
    .GreatWindowV = 72,
    .GreatWindowScale = 1.8,
    .GateWidth = 28,
    .GateTop = 34,
    .GateGlowV = 12,
    .GateBars = false,
    .Banners = {},
    .Footing = 4,
    .GateFooting = 3,
    .RimMix = 0.25,
    .RimInset = 0.7,
    .RoofShade = 0.7,
    .RimBendsToLight = true,
    .Finial = 11,
    .FlutteringFlags = false,
    .WindowGlow = 12,
    .DarkWindow = 0.55,
    .TwoColumnsFrom = 40,
    .RowsFrom = 14,
    .RowStep = 36,
};

// Paints the hill, the path and then the castle into one cairo group, and puts the group on the
// cell through a fading mask. "base" is the height in the cell, counted from the top, at which the
// castle stands; the hill, the path and the lamps are all placed from it.
TPixels PaintCastle(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(cell, "seed", 3)));
    const double base = src.Num(cell, "base"), cx = w / 2.0;
    // Without the group the hill, the path and the walls would have to fade one by one, and what
    // lies behind would shine through the half-faded parts in front.
    cairo_push_group(c);
    // The rocky hill, moonlit from the left, with the lit path up to the gate.
    cairo_move_to(c, -10, h);
    cairo_curve_to(c, 10, base + 40, cx - 120, base - 8, cx, base - 6);
    cairo_curve_to(c, cx + 120, base - 8, w - 10, base + 40, w + 10, h);
    cairo_close_path(c);
    VerticalGradient(c, base - 10, h, {{0, TColour{0.13, 0.2, 0.33, 1}}, {1, TColour{0.05, 0.08, 0.15, 1}}});
    cairo_fill(c);
    for (int i = 0; i < 26; ++i) {
        // Keeps the scratches on the rock between base + 10 and h - 30. The span h - base - 40
        // must be above zero for that, so the cell needs more than 40 pixels below the base.
        const double x = 20 + rnd.RandomFloat() * (w - 40), y = base + 10 + rnd.RandomFloat() * (h - base - 40);
        cairo_move_to(c, x, y);
        cairo_line_to(c, x + 6 + rnd.RandomFloat() * 12, y - 2 - rnd.RandomFloat() * 5);
        Stroke(c, pal["star"].WithAlpha(0.06 + rnd.RandomFloat() * 0.08), 1.2);
    }
    cairo_move_to(c, cx - 12, base);
    cairo_curve_to(c, cx - 30, base + 30, cx + 40, base + 50, cx + 10, h);
    Stroke(c, pal["candle"].WithAlpha(0.28), 7);
    // Five lamps, 20 pixels apart going down from base + 14 to base + 94; the sine swings them
    // from side to side so that they wind like the path. A cell with less room under the base
    // loses the lower ones.
    for (int i = 0; i < 5; ++i)
        SoftGlow(c, cx - 16 + i * 7 + std::sin(i * 1.9) * 14, base + 14 + i * 20, 7, pal["candle"].WithAlpha(0.55));
    // The look is filled by position, so its values must follow the order of the fields in
    // TCastleLook.
    const TCastleLook look{TColour{0.24, 0.31, 0.52, 1}, TColour{0.1, 0.13, 0.27, 1}, TColour{0.66, 0.73, 0.9, 1}, -1,
                           pal["candle"], pal["candle"].WithAlpha(0.32), false, {}, {}, {}};
    DrawCastle(c, MenuCastle, look, cx, base, src.Num(cell, "scale", 0.9), rnd);
    cairo_pop_group_to_source(c);
    // The hill fades into the backdrop's meadow, so no edge shows.
    cairo_pattern_t* mask = cairo_pattern_create_linear(0, h - 70, 0, h);
    // Only the alpha counts in a mask. It is 1 down to h - 70, as cairo carries the first stop on
    // above the gradient, then falls evenly: at h - 35 half of the picture is left, at the bottom
    // edge nothing.
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_mask(c, mask);
    cairo_pattern_destroy(mask);
    return px;
}

// ---- the trees over the top right corner ----

void Leaves(cairo_t* c, qv::TRandom& rnd, double x, double y, double r, const TPalette& pal)
{
    // The lobes are kept in a list because the same shapes are drawn twice, first as light and
    // then, shifted, as leaves. Drawing new random ones for the second pass would break the rim.
    std::vector<std::array<double, 3>> lobes;
    for (int i = 0; i < 18; ++i) {
        // The square root spreads the lobes evenly over the disc; without it they would crowd its
        // centre. The clump is then stretched sideways and flattened: for r = 30 the centres lie
        // up to 29 pixels left or right and 17 up or down, with lobe radii from 6.6 to 12.6.
        const double a = rnd.RandomFloat() * 2 * Pi, d = std::sqrt(rnd.RandomFloat()) * r * 0.75;
        lobes.push_back({x + std::cos(a) * d * 1.3, y + std::sin(a) * d * 0.75, r * (0.22 + rnd.RandomFloat() * 0.2)});
    }
    // Moonlight first, then the leaves a little down and right of it: a thin
    // lit rim stays on the upper left of each.
    for (const auto& l : lobes) cairo_arc(c, l[0], l[1], l[2], 0, 2 * Pi), cairo_close_path(c);
    SetColour(c, pal["night_light"].Mix(pal["star"], 0.2).WithAlpha(0.55));
    // One fill takes all the lobes together, so the half-clear colour does not add up where they
    // overlap. Closing the path after each arc keeps the lines that cairo draws from one arc to
    // the next from enclosing an area of their own.
    cairo_fill(c);
    for (const auto& l : lobes) cairo_arc(c, l[0] + 1.2, l[1] + 1.8, l[2], 0, 2 * Pi), cairo_close_path(c);
    SetColour(c, TColour{0.03, 0.07, 0.1, 1});
    cairo_fill(c);
}

// Paints from back to front: trunk, boughs, leaf clumps, creepers. The trunk and the inner ends of
// the long boughs are measured from the right edge, while the clumps, the twigs and the creepers
// have fixed places from the left. A new cell width therefore moves the trunk away from its leaves
// unless those numbers change too.
TPixels PaintBranches(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(cell, "seed", 9)));
    const TColour bark{0.05, 0.06, 0.09, 1}, rim = pal["night_light"].Mix(pal["star"], 0.3).WithAlpha(0.6);
    // The trunk rises at the right edge; boughs reach left along the top.
    auto bough = [&](double x0, double y0, double x1, double y1, double bend, double width) {
        // A positive bend arches the bough upwards, as y grows downwards. Both control points sit
        // at this height, so the curve's middle rises by three quarters of the bend. For the first
        // bough my is 55 - 26 = 29, and the curve passes its middle at 35.5.
        const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2 - bend;
        cairo_move_to(c, x0, y0);
        cairo_curve_to(c, mx + (x0 - mx) * 0.3, my, mx - (mx - x1) * 0.3, my, x1, y1);
        SetColour(c, bark);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(c, width);
        // The path is kept because the rim strokes the same curve again, thinner. The rim is 0.18
        // of the bough's width but at least 1 pixel, so the thin twigs still get a visible line.
        cairo_stroke_preserve(c);
        cairo_save(c);
        cairo_translate(c, -width * 0.22, -width * 0.3);
        Stroke(c, rim, std::max(1.0, width * 0.18));
        cairo_restore(c);
        // Drops the curve that was kept, so that it cannot join the next bough's path.
        cairo_new_path(c);
    };
    cairo_move_to(c, w - 6, h);
    cairo_curve_to(c, w - 26, h * 0.7, w - 48, h * 0.35, w - 30, 0);
    cairo_line_to(c, w + 4, 0);
    cairo_line_to(c, w + 4, h);
    cairo_close_path(c);
    SetColour(c, bark);
    cairo_fill(c);
    bough(w - 34, 70, 14, 40, 26, 11);
    bough(w - 40, 120, 70, 104, 20, 8);
    bough(w - 28, 30, 90, 6, -4, 9);
    bough(130, 52, 60, 86, -10, 4);
    bough(160, 40, 150, 84, -4, 3);
    const double clumps[][3] = {{24, 36, 26}, {62, 20, 30}, {104, 34, 28}, {150, 14, 30}, {196, 28, 32}, {236, 10, 30},
                                {78, 100, 22}, {126, 96, 20}, {176, 70, 24}, {222, 60, 26}, {44, 62, 18}, {246, 110, 24}};
    for (const auto& k : clumps) Leaves(c, rnd, k[0], k[1], k[2], pal);
    // Creepers hanging from the lowest bough.
    for (int i = 0; i < 6; ++i) {
        const double x = 60 + i * 26 + rnd.RandomFloat() * 10, y0 = 96 + rnd.RandomFloat() * 10;
        // The longest creeper ends at h - 20, whatever its start, so the cell's lower edge does
        // not cut it. This holds while h is more than 60 pixels below the start, which lies
        // between 96 and 106.
        const double len = 40 + rnd.RandomFloat() * (h - y0 - 60);
        cairo_move_to(c, x, y0);
        cairo_curve_to(c, x - 6, y0 + len * 0.4, x + 6, y0 + len * 0.7, x - 2, y0 + len);
        Stroke(c, bark.WithAlpha(0.9), 1.5);
        for (double t = 0.15; t < 1; t += 0.17) {
            cairo_arc(c, x + std::sin(t * 9) * 4, y0 + len * t, 3, 0, 2 * Pi);
            SetColour(c, TColour{0.04, 0.1, 0.13, 1});
            cairo_fill(c);
        }
    }
    return px;
}

// ---- the logo and the credit line ----

TPixels PaintMenuLogo(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    const TFace serif(TextFontFolder() / "DejaVuSerif-Bold.ttf"), plain(TextFontFolder() / "DejaVuSerif.ttf");
    const std::string title = src.Str(cell, "title"), motto = src.Str(cell, "motto");
    const double crest = src.Num(cell, "crest", 0.5);
    // A soft dark halo under the gold, gone before the cell's edges.
    cairo_save(c);
    cairo_translate(c, w / 2.0, h / 2.0);
    // Half the cell's size becomes the unit, so the round glow of radius 1 turns into an ellipse
    // that just reaches the four edges. The restore below returns to pixels before the crest and
    // the text are placed.
    cairo_scale(c, w / 2.0, h / 2.0);
    SoftGlow(c, 0, 0, 1, pal["night_deep"].WithAlpha(0.5));
    cairo_restore(c);
    Crest(c, w / 2.0, 2, crest, pal);
    // The title starts at 60 pixels and shrinks by one until it leaves 10 pixels of the width
    // free.
    double pixels = 60;
    while (pixels > 24 && GildedTextWidth(serif, pixels, title, 1.2) > w - 10) pixels -= 1;
    // The loop stops at 24 at the latest and that counts as too long, so 25 is the smallest size
    // that passes.
    if (pixels <= 24) src.Fail("the logo's title \"" + title + "\" is too long for its " + std::to_string(w) + " pixels");
    // The title hangs below the crest, so a larger crest pushes it down. With a crest of 0.5 and
    // 60-pixel letters the baseline is 2 + 68 + 57 = 127, and the check below then asks for a cell
    // at least 151 high: the motto's baseline is 20 lower, with 4 pixels left beneath it.
    const double baseline = 2 + 136 * crest + pixels * 0.95;
    GildedText(c, serif, pixels, title, w / 2.0, baseline, pal, 1.2);
    if (baseline + 24 > h) src.Fail("the logo is too low for its height: make it taller or its crest smaller");
    SpacedText(c, plain, 12, motto, w / 2.0, baseline + 20, 3, pal["gold_light"]);
    return px;
}

TPixels PaintCreditLine(const TSource& src, const json& cell, const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    const TFace face(TextFontFolder() / "DejaVuSans.ttf");
    const std::string text = src.Str(cell, "text");
    const int size = src.Int(cell, "pixels", 11);
    const TPixels shadow = RenderLabel(face, size, text, TColour{0, 0, 0, 0.8});
    const TPixels ink = RenderLabel(face, size, text, pal["gold_light"].WithAlpha(0.85));
    if (ink.Width() > w || ink.Height() > h)
        src.Fail("the credit line \"" + text + "\" does not fit its " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    // Whole pixels keep the ready-made label sharp; at a half pixel cairo would blend neighbouring
    // pixels. With a width of 200 and a text of 151, x is 24.5 and becomes 25.
    const double x = std::round((w - ink.Width()) / 2.0), y = std::round((h - ink.Height()) / 2.0);
    cairo_set_source_surface(c, shadow.Surface(), x + 1, y + 1);
    cairo_paint(c);
    cairo_set_source_surface(c, ink.Surface(), x, y);
    cairo_paint(c);
    return px;
}

// Picks the painter by the cell's "painter" and checks the size before any picture is made. A new
// painter needs a line here and its name in the message at the end. There is no return after that
// message because src.Fail does not come back.
TPixels PaintMenuCell(const TSource& src, const json& cell, const TPalette& pal)
{
    const std::string painter = src.Str(cell, "painter");
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    if (w < 8 || h < 8 || w > 800 || h > 600) src.Fail("cell \"" + src.Str(cell, "name") + "\" must be 8 to 800 x 600 pixels");
    if (painter == "logo") return PaintMenuLogo(src, cell, pal, w, h);
    if (painter == "branches") return PaintBranches(src, cell, pal, w, h);
    if (painter == "castle") return PaintCastle(src, cell, pal, w, h);
    if (painter == "credit_line") return PaintCreditLine(src, cell, pal, w, h);
    src.Fail("painter \"" + painter + "\" is not one the menu sheet uses (logo, branches, castle, credit_line)");
}

// ---- clouds ----

TPixels PaintCloud(const TSource& src, const json& cell, const TPalette& pal)
{
    src.Only(cell, {"name", "width", "height", "seed", "alpha"}, "a cloud");
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    if (w < 40 || h < 20 || w > 512 || h > 256) src.Fail("a cloud must be 40 to 512 x 20 to 256 pixels");
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(cell, "seed", 1)));
    struct TLobe {
        double X, Y, R;
    };
    // Lobes and their soft fringe stay inside the cell: no hard edge.
    const double r0 = h * 0.2, cy = h * 0.62;
    std::vector<TLobe> lobes;
    const int count = 6 + rnd.Random(4);
    for (int i = 0; i < count; ++i) {
        // t is the middle of the lobe's share of the width, and bump rises from the ends to the
        // middle. With six lobes the first has a bump of 0.26 and the third 0.97, so the cloud is
        // thin at its ends and swells and rises in between.
        const double t = (i + 0.5) / count, bump = std::sin(t * Pi);
        const double r = r0 * (0.7 + 0.8 * bump) + rnd.RandomFloat() * r0 * 0.25;
        // Keeps the centre at least 1.45 radii from either side. The widest fringe pass below
        // draws at 1.4 radii, so it ends inside the cell; raise this number if that one grows.
        const double x = r * 1.45 + t * (w - r * 2.9);
        lobes.push_back({x, cy - bump * h * 0.16 + rnd.RandomFloat() * h * 0.06, r});
    }
    const TColour top = pal["star"].Mix(pal["night_light"], 0.45), bottom = pal["night_deep"].Mix(pal["night_light"], 0.35);
    const double alpha = src.Num(cell, "alpha", 0.7);
    // From the widest and faintest pass to the lobes in their true size, each painted over the one
    // before. With a cloud alpha of 0.7 the passes have 0.056, 0.098, 0.154 and 0.7, which makes a
    // soft edge around a denser body.
    for (const auto& [grow, a] : {std::pair{1.4, 0.08}, std::pair{1.25, 0.14}, std::pair{1.12, 0.22}, std::pair{1.0, 1.0}}) {
        cairo_push_group(c);
        for (const TLobe& l : lobes) cairo_arc(c, l.X, l.Y, l.R * grow, 0, 2 * Pi), cairo_close_path(c);
        // A flat bar joins the lobes along their lower part, so no gaps open between them.
        cairo_rectangle(c, w * 0.12, cy - h * 0.05, w * 0.76, h * 0.2 * grow);
        VerticalGradient(c, cy - h * 0.5, cy + h * 0.25, {{0, top}, {1, bottom}});
        cairo_fill(c);
        cairo_pop_group_to_source(c);
        cairo_paint_with_alpha(c, alpha * a);
    }
    return px;
}

// ---- the bat: dark, as the game tints it ----

TPixels PaintBatFrame(int w, int h, double lift)
{
    // One frame, with lift from 1 for wings high to -1 for wings low. Everything is measured from
    // the cell's size and a shoulder line at 0.42 of its height, so frames of one size put the
    // body in the same place and only the wings move.
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    const double cx = w / 2.0, sy = h * 0.42;
    const TColour membrane{0.2, 0.17, 0.23, 0.96}, bone{0.36, 0.31, 0.4, 1}, body{0.11, 0.09, 0.13, 1},
        rim{0.5, 0.45, 0.56, 1};
    for (int side : {-1, 1}) {
        // The tip swings further than the elbow, so the wing bends as it beats. At lift 1 the tip
        // is at 0.11 of the height and the elbow at 0.13; at lift -1 they are at 0.83 and 0.63.
        const double tipX = cx + side * (w * 0.47), tipY = sy - lift * h * 0.36 + h * 0.05;
        const double elbowX = cx + side * w * 0.2, elbowY = sy - lift * h * 0.25 - h * 0.04;
        cairo_move_to(c, cx + side * 3, sy - 2);
        cairo_line_to(c, elbowX, elbowY);
        cairo_line_to(c, tipX, tipY);
        // The trailing edge in three scallops back to the hip.
        const double hipX = cx + side * 3, hipY = sy + h * 0.2;
        // The straight line from tip to hip is cut into thirds, and each third becomes a curve
        // whose control points are shifted off the line by a share of the height that changes with
        // lift. The end of one is the start of the next, so the edge has no gaps.
        for (int k = 1; k <= 3; ++k) {
            const double t0 = (k - 1) / 3.0, t1 = k / 3.0;
            const double x0 = tipX + (hipX - tipX) * t0, y0 = tipY + (hipY - tipY) * t0;
            const double x1 = tipX + (hipX - tipX) * t1, y1 = tipY + (hipY - tipY) * t1;
            cairo_curve_to(c, x0 + (x1 - x0) * 0.2, y0 + h * 0.04 + lift * h * 0.05, x0 + (x1 - x0) * 0.8,
                           y1 - h * 0.01 + lift * h * 0.05, x1, y1);
        }
        cairo_close_path(c);
        SetColour(c, membrane);
        cairo_fill(c);
        // The filling used up the wing's path, so the bones are traced anew: the arm, then two
        // fingers that both start at the elbow.
        cairo_move_to(c, cx + side * 3, sy - 2);
        cairo_line_to(c, elbowX, elbowY);
        cairo_line_to(c, tipX, tipY);
        cairo_move_to(c, elbowX, elbowY);
        cairo_line_to(c, cx + side * w * 0.3, sy + h * 0.14);
        cairo_move_to(c, elbowX, elbowY);
        cairo_line_to(c, cx + side * w * 0.14, sy + h * 0.18);
        Stroke(c, bone, 1.2);
        cairo_move_to(c, cx + side * 3, sy - 3);
        cairo_line_to(c, elbowX, elbowY - 1);
        cairo_line_to(c, tipX, tipY - 1);
        Stroke(c, rim.WithAlpha(0.6), 0.8);
    }
    // Body, head and ears; the eyes are the lightest part and glow in the tint.
    cairo_save(c);
    cairo_translate(c, cx, sy + h * 0.06);
    cairo_scale(c, 1, 1.7);
    cairo_arc(c, 0, 0, w * 0.065, 0, 2 * Pi);
    // The restore comes before the fill on purpose: cairo keeps the path, so the circle stays a
    // tall ellipse, and only the scaling ends.
    cairo_restore(c);
    SetColour(c, body);
    cairo_fill(c);
    const double hy = sy - h * 0.12;
    cairo_arc(c, cx, hy, w * 0.06, 0, 2 * Pi);
    cairo_fill(c);
    for (int side : {-1, 1}) {
        cairo_move_to(c, cx + side * w * 0.02, hy - h * 0.06);
        cairo_line_to(c, cx + side * w * 0.06, hy - h * 0.2);
        cairo_line_to(c, cx + side * w * 0.065, hy - h * 0.02);
        cairo_close_path(c);
        cairo_fill(c);
        cairo_arc(c, cx + side * w * 0.025, hy - h * 0.005, 1.1, 0, 2 * Pi);
        cairo_set_source_rgba(c, 0.95, 0.9, 0.95, 1);
        cairo_fill(c);
        // The eye changed the colour; without this the second ear would be filled in the eye's
        // near-white.
        SetColour(c, body);
    }
    return px;
}

// ---- the pop-up forms' skin and the volume gauge ----

TPixels PaintGauge(const TPalette& pal, int w, int h, int lit, int bars)
{
    // Draws one state of the gauge: the first "lit" of its "bars" glow, the rest stay dark. All
    // the bars are drawn in every state, so switching cells changes only the light and not the
    // shape.
    TPixels px(w, h);
    TPainter painter(px);
    cairo_t* c = painter;
    RoundedRect(c, 1, 1, w - 2, h - 2, h * 0.3);
    VerticalGradient(c, 0, h,
                     {{0, pal["night_deep"].Scaled(0.7)}, {1, pal["night_deep"].Mix(pal["night_light"], 0.3)}});
    cairo_fill_preserve(c);
    Stroke(c, pal["gold_dark"], 1.5);
    // For a gauge of 120 x 30 with 10 bars, pad is 6.6, a slot 10.68 and a bar 6.6 wide, centred
    // in its slot.
    const double pad = h * 0.22, slot = (w - 2 * pad) / bars, bw = slot * 0.62;
    for (int k = 0; k < bars; ++k) {
        // The bars grow to the right and stand on one line. With 10 bars the first has 0.415 of
        // the inner height and the last all of it; the fixed 0.35 keeps the lowest from vanishing.
        const double bh = (h - 2 * pad) * (0.35 + 0.65 * (k + 1) / bars);
        const double x = pad + k * slot + (slot - bw) / 2, y = h - pad - bh;
        RoundedRect(c, x, y, bw, bh, 2);
        if (k < lit) {
            VerticalGradient(c, y, y + bh, {{0, pal["star"]}, {0.4, pal["gold_light"]}, {1, pal["ember"]}});
            cairo_fill(c);
            SoftGlow(c, x + bw / 2, y + 2, bw * 1.4, pal["candle"].WithAlpha(0.35));
        } else {
            SetColour(c, pal["stone_dark"].Mix(pal["night_deep"], 0.4));
            cairo_fill_preserve(c);
            Stroke(c, pal["stone_light"].WithAlpha(0.35), 1);
        }
    }
    return px;
}

// A sheet of skin cells as the skin itself paints them; "button_set" stands
// for an image button's four cells, "_normal", "_hover", "_down" and "_disabled".
TArtSheet PaintSkinSheet(const TSource& src, const json& skin, const TPalette& pal)
{
    src.Only(skin, {"name", "gap", "max_width", "cells"}, "the form skin");
    TArtSheet sheet;
    sheet.Name = src.Str(skin, "name");
    const json& cells = src.Get(skin, "cells");
    if (!cells.is_array() || cells.empty()) src.Fail("\"cells\" must list the skin's cells");
    std::vector<TSheetCell> painted;
    std::set<std::string> seen;
    // Plain cells and the expanded buttons both pass through here, so the check for double names
    // sees the final names. A button set "ok" and a plain cell "ok_hover" therefore clash.
    auto add = [&](const json& cell) {
        TSheetCell k;
        k.Name = src.Str(cell, "name");
        if (!seen.insert(k.Name).second) src.Fail("cell \"" + k.Name + "\" is defined twice");
        k.Pixels = PaintSkinCell(src, cell, pal);
        painted.push_back(std::move(k));
    };
    for (const json& cell : cells) {
        // is_object comes first because value() throws on JSON that is not an object.
        if (cell.is_object() && cell.value("painter", "") == "button_set") {
            for (const char* state : {"normal", "hover", "down", "disabled"}) {
                // Each state gets a copy of the whole entry, so the set's other settings hold for
                // all four. Only the painter, the state and the name are replaced: "ok" gives
                // "ok_normal", "ok_hover", "ok_down" and "ok_disabled".
                json one = cell;
                one["painter"] = "button";
                one["state"] = state;
                one["name"] = src.Str(cell, "name") + "_" + state;
                add(one);
            }
        } else {
            add(cell);
        }
    }
    sheet.Sheet = PackSheet(painted, src.Int(skin, "gap", 2), src.Int(skin, "max_width", 1024));
    return sheet;
}

// ---- paths ----

TQVPathKey Key(double t, double x, double y, double scale)
{
    TQVPathKey k;
    k.Time = static_cast<float>(t);
    k.X = static_cast<float>(x);
    k.Y = static_cast<float>(y);
    k.Scale = static_cast<float>(scale);
    k.Alpha = 1;
    return k;
}

// A cloud drifts from one side to the other, rising and sinking a little,
// and starts again off the screen: keys a fixed step apart, angle 0.
TArtPath CloudPath(const TSource& src, const json& p)
{
    src.Only(p, {"name", "from", "to", "seconds", "step", "bob", "scale"}, "a cloud path");
    auto point = [&](const char* key) {
        const json& a = src.Get(p, key);
        if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
            src.Fail(std::string("\"") + key + "\" of a cloud path must be [x, y]");
        return std::pair{a[0].get<double>(), a[1].get<double>()};
    };
    const auto [x0, y0] = point("from");
    const auto [x1, y1] = point("to");
    const double seconds = src.Num(p, "seconds"), step = src.Num(p, "step", 10), bob = src.Num(p, "bob", 0);
    // Also guards the arithmetic below: a step above 0 allows the division, and seconds above the
    // step cannot be zero when t is divided by it.
    if (step <= 0 || seconds <= step) src.Fail("a cloud path needs a step above 0 and more than one step");
    TArtPath path{src.Str(p, "name"), std::make_unique<TQVPath>()};
    path.Path->Name = path.Name;
    path.Path->Looped = true;
    // The last key is cut to the path's end: 95 seconds in steps of 10 give keys at 0 to 90 and
    // one at 95. The tiny amount taken off stops a quotient that rounding left just above a whole
    // number from adding a second key at the end time.
    const int keys = static_cast<int>(std::ceil(seconds / step - 1e-9));
    for (int i = 0; i <= keys; ++i) {
        const double t = std::min(seconds, i * step), f = t / seconds;
        // The bob makes one and a half waves and is zero at both ends, so the cloud starts at
        // "from" and finishes at "to" whatever the bob is.
        path.Path->AddKey(Key(t, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f + bob * std::sin(f * 2 * Pi * 1.5),
                              src.Num(p, "scale", 1)));
    }
    return path;
}

// A bat's flight: a smooth curve through the points, fluttering up and down,
// growing from the first scale to the second; keys every 0.1 s, angle 0.
TArtPath BatPath(const TSource& src, const json& p)
{
    src.Only(p, {"name", "points", "seconds", "flutter", "scale"}, "a bat path");
    const json& pts = src.Get(p, "points");
    if (!pts.is_array() || pts.size() < 2) src.Fail("a bat path needs at least two points");
    std::vector<std::pair<double, double>> at;
    for (const json& q : pts) {
        if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number())
            src.Fail("a bat path's points must be [x, y]");
        at.emplace_back(q[0].get<double>(), q[1].get<double>());
    }
    const json& sc = src.Get(p, "scale");
    if (!sc.is_array() || sc.size() != 2 || !sc[0].is_number() || !sc[1].is_number())
        src.Fail("a bat path's \"scale\" must be [first, last]");
    const double seconds = src.Num(p, "seconds"), flutter = src.Num(p, "flutter", 0);
    if (seconds < 1 || seconds > 60) src.Fail("a bat flies 1 to 60 seconds");
    TArtPath path{src.Str(p, "name"), std::make_unique<TQVPath>()};
    path.Path->Name = path.Name;
    // The count is rounded and the keys are then spread evenly, so the last one falls exactly on
    // the end: 4.25 seconds give 43 steps of just under 0.1. The lower limit of 1 second ensures
    // at least 10 steps, so the division by keys is sound.
    const int segments = static_cast<int>(at.size()) - 1, keys = static_cast<int>(std::round(seconds * 10));
    // The curve needs a neighbour on both sides of a segment. Clamping repeats the first and the
    // last point where there is none.
    auto pointAt = [&](int i) { return at[static_cast<size_t>(std::clamp(i, 0, segments))]; };
    for (int k = 0; k <= keys; ++k) {
        const double f = static_cast<double>(k) / keys, u = f * segments;
        // u counts segments: with four points and 40 steps, key 20 has u = 1.5, halfway between
        // the second and the third point. The last key has u equal to the number of segments; the
        // minimum keeps it in the final segment with t = 1. Each segment takes the same time, so
        // the bat flies faster between points that lie further apart.
        const int i = std::min(segments - 1, static_cast<int>(u));
        const double t = u - i;
        // Catmull-Rom through the points.
        const auto [ax, ay] = pointAt(i - 1);
        const auto [bx, by] = pointAt(i);
        const auto [cx, cy] = pointAt(i + 1);
        const auto [dx, dy] = pointAt(i + 2);
        auto cr = [t](double a, double b, double c2, double d) {
            // Gives b at t = 0 and c2 at t = 1, which is why the curve meets the given points and
            // joins from segment to segment.
            return 0.5 * (2 * b + (-a + c2) * t + (2 * a - 5 * b + 4 * c2 - d) * t * t + (-a + 3 * b - 3 * c2 + d) * t * t * t);
        };
        // The flutter runs on real time, 1.3 waves a second, and is added after the curve. It need
        // not be zero at the end, so the last key can lie up to "flutter" above or below the last
        // point.
        const double x = cr(ax, bx, cx, dx), y = cr(ay, by, cy, dy) + flutter * std::sin(f * seconds * 2 * Pi * 1.3);
        path.Path->AddKey(Key(f * seconds, x, y, sc[0].get<double>() + (sc[1].get<double>() - sc[0].get<double>()) * f));
    }
    return path;
}

// Returns copies of the entries and refuses an empty list, so the callers can loop over the result
// without checks of their own.
std::vector<json> List(const TSource& src, const json& j, const char* key)
{
    const json& list = src.Get(j, key);
    if (!list.is_array() || list.empty()) src.Fail(std::string("\"") + key + "\" must be a list");
    return {list.begin(), list.end()};
}

// Checks names before packing for the menu, cloud, bat and gauge sheets. The skin sheet does not
// come through here: PaintSkinSheet looks for double names itself while it expands its button
// sets.
TPackedSheet Pack(const TSource& src, std::vector<TSheetCell> cells, int gap, int maxWidth)
{
    std::set<std::string> seen;
    for (const TSheetCell& k : cells)
        if (k.Name.empty() || k.Name.find_first_of("\r\n") != std::string::npos || !seen.insert(k.Name).second)
            src.Fail("cell \"" + k.Name + "\" needs a name of one line, used once in its sheet");
    return PackSheet(cells, gap, maxWidth);
}

} // namespace

// Adds the backdrop first, then the sheets in the order menu, clouds, bat, skin and gauge, then
// the single pictures and the paths. One list of cells serves four of the sheets in turn.
TArtSource PaintMenu(const TSource& src, const json& j, const TPalette& pal)
{
    src.Only(j, {"backdrop", "sheet", "clouds", "bat", "cloud_paths", "bat_paths", "skin", "gauge", "pictures"},
             "the main menu's pictures");
    TArtSource art{src.File, {}, {}, {}};
    const json& backdrop = src.Get(j, "backdrop");
    art.Pictures.push_back({src.Str(backdrop, "name"), PaintBackdrop(src, backdrop, pal)});

    const json& sheet = src.Get(j, "sheet");
    src.Only(sheet, {"name", "gap", "max_width", "cells"}, "the menu sheet");
    std::vector<TSheetCell> cells;
    for (const json& cell : List(src, sheet, "cells")) cells.push_back({src.Str(cell, "name"), PaintMenuCell(src, cell, pal)});
    art.Sheets.push_back({src.Str(sheet, "name"), "", Pack(src, std::move(cells), src.Int(sheet, "gap", 2), src.Int(sheet, "max_width", 1024))});

    const json& clouds = src.Get(j, "clouds");
    src.Only(clouds, {"name", "gap", "cells"}, "the clouds");
    // The list was moved into Pack, which leaves its content unspecified; clearing makes it surely
    // empty before it is filled again. The same goes for the bat and the gauge below.
    cells.clear();
    for (const json& cell : List(src, clouds, "cells")) cells.push_back({src.Str(cell, "name"), PaintCloud(src, cell, pal)});
    art.Sheets.push_back({src.Str(clouds, "name"), "", Pack(src, std::move(cells), src.Int(clouds, "gap", 3), 1024)});

    const json& bat = src.Get(j, "bat");
    src.Only(bat, {"name", "first", "frames", "width", "height"}, "the bat");
    const int frames = src.Int(bat, "frames"), bw = src.Int(bat, "width"), bh = src.Int(bat, "height");
    if (frames < 2 || frames > 32 || bw < 16 || bh < 12 || bw > 256 || bh > 256)
        src.Fail("the bat needs 2 to 32 frames of 16 to 256 pixels");
    const std::string first = src.Str(bat, "first");
    if (first.size() < 2 || !std::isdigit(static_cast<unsigned char>(first.back())))
        src.Fail("the bat's first frame must end in its two-digit number, as \"bat01\"");
    // Drops the last two characters: "bat01" leaves "bat". The frames are then numbered from 01,
    // whatever number the name ended in.
    const std::string stem = first.substr(0, first.size() - 2);
    cells.clear();
    for (int k = 0; k < frames; ++k) {
        // One flap a cycle: wings high, down past level, and up again.
        const double lift = std::cos(2 * Pi * k / frames);
        // k is one less than the number, so the zero goes in front up to k = 8, which is "09"; k =
        // 9 gives "10". The limit of 32 frames keeps the numbers at two digits.
        cells.push_back({stem + (k < 9 ? "0" : "") + std::to_string(k + 1), PaintBatFrame(bw, bh, lift)});
    }
    art.Sheets.push_back({src.Str(bat, "name"), "", Pack(src, std::move(cells), 2, 1024)});

    art.Sheets.push_back(PaintSkinSheet(src, src.Get(j, "skin"), pal));
    const json& gauge = src.Get(j, "gauge");
    src.Only(gauge, {"name", "cell", "cells", "width", "height"}, "the volume gauge");
    const int gw = src.Int(gauge, "width"), gh = src.Int(gauge, "height"), count = src.Int(gauge, "cells");
    if (gw < 40 || gh < 12 || gw > 512 || gh > 128 || count < 2 || count > 20)
        src.Fail("the volume gauge needs 2 to 20 cells of 40 to 512 x 12 to 128 pixels");
    cells.clear();
    // Cell 1 has one bar lit and the last cell all of them; there is no cell with every bar dark.
    // These numbers get no leading zero.
    for (int k = 0; k < count; ++k) cells.push_back({src.Str(gauge, "cell") + std::to_string(k + 1), PaintGauge(pal, gw, gh, k + 1, count)});
    art.Sheets.push_back({src.Str(gauge, "name"), "", Pack(src, std::move(cells), 2, 1024)});

    // These use the skin's painter too but stay pictures of their own and are not packed into a
    // sheet.
    for (const json& picture : List(src, j, "pictures")) art.Pictures.push_back({src.Str(picture, "name"), PaintSkinCell(src, picture, pal)});
    for (const json& p : List(src, j, "cloud_paths")) art.Paths.push_back(CloudPath(src, p));
    for (const json& p : List(src, j, "bat_paths")) art.Paths.push_back(BatPath(src, p));
    return art;
}

std::vector<TArtSource> PaintMenuArt(const fs::path& content, const TPalette& pal)
{
    const fs::path menu = content / "menu.json", map = content / "map.json";
    // Each on a thread of its own: they share nothing but the palette.
    auto m = std::async(std::launch::async, [&] { return WithSource(menu, [&] { return PaintMenu(TSource{menu}, LoadJson(menu), pal); }); });
    // The tasks hold references to the two paths and the palette. The paths are declared before
    // the futures and so outlive them, and a future from std::async waits for its task when it is
    // destroyed, so the references stay valid even if the first get() throws.
    auto p = std::async(std::launch::async, [&] { return WithSource(map, [&] { return PaintMap(TSource{map}, LoadJson(map), pal); }); });
    std::vector<TArtSource> out;
    // get() waits for the task and throws again here what it threw there. The menu comes first
    // whichever task ends first.
    out.push_back(m.get());
    out.push_back(p.get());
    return out;
}

} // namespace qvdata
