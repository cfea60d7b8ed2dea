// The exam screen's background: the school report lying on a candle-lit
// desk, with a place for each of the six envelopes and room below them for
// the year, the line of text and the buttons of the screen's layout.
#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataScenes.h"
#include "DataStoryArt.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

namespace {

// Draws back to front with one cairo context: PaintExamBackground makes the pixels and calls the
// painters in turn, so whatever a later one draws covers the earlier. The planks fill the canvas,
// then come the blotter and page, the envelope places and headings on it, the things to its left
// and right, and last two gradients over the whole. The painters share the context, the palette
// and the constants below. Positions are screen pixels with y growing downwards; the headings
// follow the page's middle in x, but their heights are plain numbers that do not move with PageT.
constexpr double W = 800, H = 600;
// The report: centred under the envelopes, which the game places from x 265 to 485.
constexpr double PageL = 188, PageR = 562, PageT = 6, PageB = 594;
// Where the game puts the letters (top-left of each 60 x 150 envelope cell).
constexpr double LetterX[3] = {265, 345, 425}, LetterY[2] = {10, 130};

void Wood(cairo_t* c, const TPalette& pal)
{
    (void)pal;
    // The constant seed makes the desk come out alike in each run. The order of the RandomFloat
    // calls is part of the picture: a draw added, dropped or moved changes all the grain and knots
    // after it.
    qv::TRandom rnd(800600);
    const TColour light = Rgb(0x6b4427), dark = Rgb(0x3a2313);
    VerticalGradient(c, 0, H, light, dark);
    cairo_paint(c);
    // Planks running across, each a little different, with grain.
    for (int p = 0; p < 6; ++p) {
        // Odd planks start at p * 100 and even ones 8 higher: -8, 100, 192, 300, 392 and 500.
        // Plank 1 (100 to 200) so overlaps plank 2 by 8 pixels, while between plank 0, which ends
        // at 92, and plank 1 a strip of the bare gradient shows. The last plank ends at 600, the
        // canvas's edge.
        const double y0 = p * 100.0 + (p % 2) * 8 - 8, y1 = y0 + 100;
        SetColour(c, TColour{0, 0, 0, 0.04 + rnd.RandomFloat() * 0.08});
        cairo_rectangle(c, 0, y0, W, y1 - y0);
        cairo_fill(c);
        for (int k = 0; k < 26; ++k) {
            // Declarators of one statement are initialised from left to right, so height, swing
            // and phase are drawn in a fixed order.
            const double y = y0 + 4 + rnd.RandomFloat() * 92, a = 1.5 + rnd.RandomFloat() * 3, ph = rnd.RandomFloat() * 6;
            cairo_move_to(c, 0, y);
            // Two sines of different length keep the waves from repeating evenly; the line strays
            // at most 1.5 * a from y. Steps of 20 end exactly at x 800.
            for (double x = 0; x <= W; x += 20) cairo_line_to(c, x, y + a * std::sin(x * 0.013 + ph) + a * 0.5 * std::sin(x * 0.041 + ph));
            // One line in three (k = 0, 3, up to 24) is light. The colour is a local because C++
            // leaves open the order in which a call's arguments are evaluated: with both draws
            // inside the Stroke call, two compilers could paint different desks.
            const TColour grain = (k % 3 ? TColour{0.1, 0.05, 0.02, 1} : TColour{0.95, 0.7, 0.45, 1})
                                      .WithAlpha(0.06 + rnd.RandomFloat() * 0.06); // drawn before the width
            Stroke(c, grain, 0.8 + rnd.RandomFloat() * 1.4);
        }
        cairo_move_to(c, 0, y1);
        cairo_line_to(c, W, y1);
        Stroke(c, TColour{0.08, 0.04, 0.02, 0.7}, 2);
        // Knots.
        const double kx = rnd.RandomFloat() * W, ky = y0 + 30 + rnd.RandomFloat() * 40;
        for (int r = 0; r < 4; ++r) {
            Ellipse(c, kx, ky, 6 + r * 5, 2.5 + r * 2.2);
            Stroke(c, TColour{0.15, 0.08, 0.03, 0.18}, 1.2);
        }
    }
}

// x is the candle's axis and base the height of the holder's middle; everything else is counted up
// from base.
void Candle(cairo_t* c, double x, double base, const TPalette& pal)
{
    // A brass holder, the candle and its flame; the light it throws is laid later.
    Ellipse(c, x, base, 34, 11);
    VerticalGradient(c, base - 11, base + 11, pal["gold_light"], pal["gold_dark"]);
    FillAndInk(c, pal, 1.2, 0.6);
    Ellipse(c, x, base - 3, 24, 7);
    SetColour(c, pal["gold_dark"].Scaled(0.8));
    cairo_fill(c);
    // With base 392 the candle's top lies at 296, the wick ends at 290 and the flame spans 293 up
    // to 262.
    const double top = base - 96;
    cairo_rectangle(c, x - 11, top, 22, base - 6 - top);
    LinearGradient(c, x - 11, 0, x + 11, 0, {{0, TColour{1, 0.97, 0.88, 1}}, {1, TColour{0.8, 0.72, 0.6, 1}}});
    FillAndInk(c, pal, 1, 0.5);
    // Drips.
    cairo_move_to(c, x + 4, top);
    cairo_curve_to(c, x + 5, top + 10, x + 8, top + 12, x + 7, top + 22);
    SetColour(c, TColour{1, 0.97, 0.9, 1});
    cairo_set_line_width(c, 3);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(c);
    cairo_move_to(c, x, top);
    cairo_line_to(c, x, top - 6);
    Stroke(c, TColour{0.15, 0.1, 0.05, 1}, 1.5);
    // The glow has to lie under the flame. The flame then covers the upper half of the wick and
    // leaves 3 pixels of it bare.
    SoftGlow(c, x, top - 16, 26, pal["candle"].WithAlpha(0.6));
    cairo_move_to(c, x, top - 34);
    // Down the right side from the tip, then up the left with mirrored control points: change both
    // curves together or the flame goes lopsided.
    cairo_curve_to(c, x + 9, top - 18, x + 7, top - 4, x, top - 3);
    cairo_curve_to(c, x - 7, top - 4, x - 9, top - 18, x, top - 34);
    cairo_close_path(c);
    RadialGradient(c, x, top - 10, 16, TColour{1, 1, 0.9, 1}, pal["candle"]);
    cairo_fill(c);
}

// (x, y) lies in the middle of the well. The quill comes first so that the glass and the cap cover
// its foot.
void InkwellAndQuill(cairo_t* c, double x, double y, const TPalette& pal)
{
    // The quill first, leaning out of the well.
    cairo_save(c);
    // The quill is drawn upright in coordinates of its own, foot at the origin and tip at (4,
    // -128). With y pointing down, the negative angle leans it to the left: for a well at (92,
    // 160) the tip lands near (34, 35).
    cairo_translate(c, x + 6, y - 14);
    cairo_rotate(c, -0.55);
    cairo_move_to(c, 0, 0);
    cairo_curve_to(c, -14, -40, -10, -90, 4, -128);
    cairo_curve_to(c, 16, -90, 14, -40, 2, 0);
    cairo_close_path(c);
    VerticalGradient(c, -128, 0, TColour{0.98, 0.96, 0.92, 1}, TColour{0.78, 0.74, 0.7, 1});
    FillAndInk(c, pal, 1, 0.5);
    // Nine barbs gathered in one path, odd ones to the left and even ones to the right, so that a
    // single stroke lays the half-clear colour once.
    for (int k = 1; k < 10; ++k) {
        cairo_move_to(c, 2, -k * 12);
        cairo_line_to(c, (k % 2 ? -9 : 11), -k * 12 - 9);
    }
    Stroke(c, TColour{0.5, 0.45, 0.4, 0.5}, 0.8);
    cairo_move_to(c, 2, 8);
    cairo_line_to(c, 3, -120);
    Stroke(c, TColour{0.55, 0.5, 0.42, 0.8}, 1.2);
    cairo_restore(c);
    // The well: dark glass with a brass cap.
    Ellipse(c, x, y + 26, 30, 9);
    SetColour(c, TColour{0, 0, 0, 0.35});
    cairo_fill(c);
    cairo_move_to(c, x - 26, y + 22);
    cairo_curve_to(c, x - 30, y, x - 22, y - 10, x - 12, y - 12);
    cairo_line_to(c, x + 12, y - 12);
    cairo_curve_to(c, x + 22, y - 10, x + 30, y, x + 26, y + 22);
    cairo_curve_to(c, x + 10, y + 30, x - 10, y + 30, x - 26, y + 22);
    cairo_close_path(c);
    LinearGradient(c, x - 28, 0, x + 28, 0,
                   {{0, TColour{0.25, 0.3, 0.5, 1}}, {0.35, TColour{0.1, 0.12, 0.25, 1}},
                    {1, TColour{0.04, 0.05, 0.1, 1}}});
    FillAndInk(c, pal, 1.2, 0.7);
    Ellipse(c, x - 12, y + 2, 4, 10);
    SetColour(c, TColour{1, 1, 1, 0.25});
    cairo_fill(c);
    // Hides the flat edge of the neck, x - 12 to x + 12, and the foot of the quill at y - 14.
    Ellipse(c, x, y - 12, 13, 4);
    VerticalGradient(c, y - 16, y - 8, pal["gold_light"], pal["gold_dark"]);
    FillAndInk(c, pal, 1, 0.6);
}

// (x, y) is the top-left corner of the lowest book. Painting from the bottom up lets the shadow of
// an upper book fall on the one beneath it.
void Books(cairo_t* c, double x, double y, const TPalette& pal)
{
    const TColour covers[] = {Rgb(0x7a2430), Rgb(0x2c4a7a), Rgb(0x3d6b3a)};
    for (int i = 0; i < 3; ++i) {
        // For x = 12 the books start at 12, 11 and 30 and are 150, 136 and 122 wide. The lowest
        // ends at x 162, just where the blotter begins.
        const double bw = 150 - i * 14, bh = 26, bx = x + i * 9 - (i == 1 ? 10 : 0), by = y - i * bh;
        RoundedRect(c, bx + 3, by + 4, bw, bh, 4);
        SetColour(c, TColour{0, 0, 0, 0.3});
        cairo_fill(c);
        // Pages along the long side, then the cover.
        RoundedRect(c, bx, by, bw, bh, 4);
        SetColour(c, covers[i]);
        FillAndInk(c, pal, 1.2, 0.7);
        cairo_rectangle(c, bx + 6, by + 5, bw - 12, bh - 10);
        VerticalGradient(c, by + 5, by + bh - 5, pal["parchment_light"], pal["parchment_dark"]);
        cairo_fill(c);
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(c, bx + 6, by + 7 + k * 4);
            cairo_line_to(c, bx + bw - 6, by + 7 + k * 4);
        }
        Stroke(c, pal["ink"].WithAlpha(0.15), 0.7);
        // The spine covers the left 6 pixels of the page block, so it must be painted after it.
        cairo_rectangle(c, bx, by, 12, bh);
        SetColour(c, covers[i].Scaled(0.7));
        cairo_fill(c);
        for (double gy : {by + 6, by + bh - 6}) {
            cairo_move_to(c, bx + 2, gy);
            cairo_line_to(c, bx + 10, gy);
        }
        Stroke(c, pal["gold"], 1.5);
    }
}

// x is the middle, y the top edge of the glass and w half its width.
void Hourglass(cairo_t* c, double x, double y, const TPalette& pal)
{
    const double h = 62, w = 30;
    Ellipse(c, x + 6, y + h + 12, 30, 8);
    SetColour(c, TColour{0, 0, 0, 0.35});
    cairo_fill(c);
    cairo_move_to(c, x - w, y);
    // Both sides narrow to 4 pixels from the middle at half height, which leaves a neck 8 wide at
    // y + 31.
    cairo_curve_to(c, x - w, y + h * 0.45, x - 4, y + h * 0.45, x - 4, y + h * 0.5);
    cairo_curve_to(c, x - 4, y + h * 0.55, x - w, y + h * 0.55, x - w, y + h);
    cairo_line_to(c, x + w, y + h);
    cairo_curve_to(c, x + w, y + h * 0.55, x + 4, y + h * 0.55, x + 4, y + h * 0.5);
    cairo_curve_to(c, x + 4, y + h * 0.45, x + w, y + h * 0.45, x + w, y);
    cairo_close_path(c);
    SetColour(c, TColour{0.8, 0.9, 1, 0.28});
    cairo_fill_preserve(c);
    Stroke(c, TColour{0.9, 0.95, 1, 0.6}, 1.4);
    // Sand: most of it below.
    cairo_move_to(c, x - w + 4, y + h - 2);
    cairo_curve_to(c, x - 12, y + h * 0.7, x + 12, y + h * 0.7, x + w - 4, y + h - 2);
    cairo_close_path(c);
    // This gold stays the source for the sand in the upper bulb and for the falling stream, as no
    // other colour is set before the wooden plates.
    SetColour(c, pal["gold"]);
    cairo_fill(c);
    cairo_move_to(c, x - 12, y + h * 0.3);
    cairo_curve_to(c, x - 6, y + h * 0.42, x + 6, y + h * 0.42, x + 12, y + h * 0.3);
    cairo_line_to(c, x, y + h * 0.48);
    cairo_close_path(c);
    cairo_fill(c);
    cairo_move_to(c, x, y + h * 0.5);
    // The stream ends at about y + 48, where the mound's curve peaks; a higher or lower mound
    // needs another end here.
    cairo_line_to(c, x, y + h * 0.78);
    cairo_set_line_width(c, 1.2);
    cairo_stroke(c);
    for (double py : {y - 8, y + h}) {
        RoundedRect(c, x - w - 8, py, 2 * w + 16, 10, 3);
        VerticalGradient(c, py, py + 10, Rgb(0x8a5a30), Rgb(0x4a2a14));
        FillAndInk(c, pal, 1, 0.6);
    }
    for (double px : {x - w - 3, x + w + 3}) {
        cairo_rectangle(c, px - 2.5, y, 5, h);
        VerticalGradient(c, y, y + h, Rgb(0x8a5a30), Rgb(0x5a3418));
        cairo_fill(c);
    }
}

// (x, y) is the ball's centre. The stand is painted first, so the ball covers its upper edge.
void CrystalBall(cairo_t* c, double x, double y, const TPalette& pal)
{
    const double r = 40;
    Ellipse(c, x + 6, y + r + 20, 46, 10);
    SetColour(c, TColour{0, 0, 0, 0.35});
    cairo_fill(c);
    // The stand: three brass claws.
    cairo_move_to(c, x - 34, y + r + 18);
    cairo_curve_to(c, x - 30, y + r, x - 20, y + r - 8, x - 12, y + r - 10);
    cairo_line_to(c, x + 12, y + r - 10);
    cairo_curve_to(c, x + 20, y + r - 8, x + 30, y + r, x + 34, y + r + 18);
    cairo_close_path(c);
    VerticalGradient(c, y + r - 10, y + r + 18, pal["gold_light"], pal["gold_dark"]);
    FillAndInk(c, pal, 1.2, 0.6);
    // The gradient's inner circle is shifted up and to the left, which puts the bright spot there
    // and makes the disc look round.
    RadialGradient(c, x - 12, y - 14, 4, x, y, r,
                   {{0, TColour{0.85, 0.9, 1, 0.95}}, {0.5, TColour{0.4, 0.45, 0.85, 0.8}},
                    {1, TColour{0.12, 0.1, 0.35, 0.95}}});
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    cairo_fill_preserve(c);
    Stroke(c, TColour{0.7, 0.75, 1, 0.6}, 1.5);
    // A swirl of mist and a star inside.
    cairo_save(c);
    cairo_arc(c, x, y, r - 2, 0, 2 * Pi);
    // Inside radius 38 the rim's line stays clear. The third arc, radius 30 about (x - 4, y + 10),
    // would otherwise reach about 40 from the centre.
    cairo_clip(c);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(c, x + 4 - k * 4, y + 6 + k * 2, 18 + k * 6, Pi * (0.1 + k * 0.3), Pi * (1.1 + k * 0.3));
        Stroke(c, TColour{0.9, 0.85, 1, 0.25}, 4 - k);
    }
    SoftGlow(c, x + 6, y + 4, 16, pal["star"].WithAlpha(0.7));
    SetColour(c, pal["star"]);
    Sparkle(c, x + 6, y + 4, 7);
    cairo_fill(c);
    // A cairo clip can only shrink, so restoring is what ends it; without this the things painted
    // next would be cut to the ball.
    cairo_restore(c);
    Ellipse(c, x - 16, y - 18, 10, 6);
    SetColour(c, TColour{1, 1, 1, 0.55});
    cairo_fill(c);
}

// The bulb's centre lies at y + 10. Its top is y - 16 and the neck reaches down to y - 12, so the
// two overlap.
void Potion(cairo_t* c, double x, double y, const TColour& liquid, const TPalette& pal)
{
    // A round flask with a cork, lying light on the desk.
    Ellipse(c, x + 5, y + 34, 30, 8);
    SetColour(c, TColour{0, 0, 0, 0.35});
    cairo_fill(c);
    cairo_arc(c, x, y + 10, 26, 0, 2 * Pi);
    SetColour(c, TColour{0.85, 0.92, 1, 0.25});
    cairo_fill_preserve(c);
    Stroke(c, TColour{0.9, 0.95, 1, 0.7}, 1.4);
    cairo_save(c);
    cairo_arc(c, x, y + 10, 24.5, 0, 2 * Pi);
    cairo_clip(c);
    // The rectangle's top edge is the liquid's level, 4 above the bulb's middle; the clip rounds
    // off the rest 1.5 pixels inside the glass.
    cairo_rectangle(c, x - 30, y + 6, 60, 40);
    RadialGradient(c, x - 6, y + 14, 30, liquid.Mix(TColour{1, 1, 1, 1}, 0.3), liquid.Scaled(0.55));
    cairo_fill(c);
    for (int k = 0; k < 5; ++k) {
        cairo_arc(c, x - 12 + k * 6, y + 18 + (k % 2) * 6, 1.6 + (k % 3), 0, 2 * Pi);
        SetColour(c, TColour{1, 1, 1, 0.45});
        cairo_fill(c);
    }
    cairo_restore(c);
    cairo_rectangle(c, x - 7, y - 34, 14, 22);
    SetColour(c, TColour{0.85, 0.92, 1, 0.3});
    cairo_fill_preserve(c);
    SetColour(c, TColour{0.9, 0.95, 1, 0.7});
    cairo_stroke(c);
    RoundedRect(c, x - 8, y - 44, 16, 14, 3);
    VerticalGradient(c, y - 44, y - 30, Rgb(0xc08a5a), Rgb(0x7a5030));
    FillAndInk(c, pal, 1, 0.6);
    Ellipse(c, x - 10, y + 0, 5, 9);
    SetColour(c, TColour{1, 1, 1, 0.4});
    cairo_fill(c);
    SoftGlow(c, x, y + 14, 40, liquid.WithAlpha(0.18));
}

void Page(cairo_t* c, const TPalette& pal)
{
    // The leather blotter under the report, with gold tooling.
    RoundedRect(c, PageL - 22, -10, PageR - PageL + 44, H + 20, 10);
    SetColour(c, TColour{0, 0, 0, 0.4});
    cairo_fill(c);
    // The leather spans x 162 to 580 and y -12 to 612. Its rounded corners lie off the canvas, so
    // it seems to run on past both edges.
    RoundedRect(c, PageL - 26, -12, PageR - PageL + 44, H + 24, 10);
    VerticalGradient(c, 0, H, Rgb(0x2f4a38), Rgb(0x1c2e23));
    cairo_fill(c);
    RoundedRect(c, PageL - 18, -4, PageR - PageL + 28, H + 8, 6);
    Stroke(c, pal["gold"].WithAlpha(0.6), 1.4);
    // The report's shadow and the report.
    cairo_rectangle(c, PageL + 4, PageT + 5, PageR - PageL, PageB - PageT);
    SetColour(c, TColour{0, 0, 0, 0.45});
    cairo_fill(c);
    cairo_save(c);
    cairo_rectangle(c, PageL, PageT, PageR - PageL, PageB - PageT);
    cairo_clip(c);
    Parchment(c, PageL, PageT, PageR - PageL, PageB - PageT, pal, 375300);
    cairo_restore(c);
    cairo_rectangle(c, PageL, PageT, PageR - PageL, PageB - PageT);
    Ink(c, pal, 1.2, 0.6);
    // Starts the border with an empty path, whatever Ink leaves behind.
    cairo_new_path(c);
    // A border of two gold rules.
    for (const auto& [inset, width, alpha] : {std::tuple{9.0, 1.8, 0.9}, std::tuple{14.0, 0.9, 0.7}}) {
        cairo_rectangle(c, PageL + inset, PageT + inset, PageR - PageL - 2 * inset, PageB - PageT - 2 * inset);
        Stroke(c, pal["gold_dark"].WithAlpha(alpha), width);
    }
    // 11.5 is midway between the insets 9 and 14, so the sparkles sit across both rules at the
    // corners.
    for (double x : {PageL + 11.5, PageR - 11.5})
        for (double y : {PageT + 11.5, PageB - 11.5}) {
            GildedSparkle(c, x, y, 7, pal);
        }
}

void Slots(cairo_t* c, const TPalette& pal)
{
    static const char* months[6] = {"Jan - Feb", "Mar - Apr", "May - Jun", "Jul - Aug", "Sep - Oct", "Nov - Dec"};
    const TFace italic(TextFontFolder() / "DejaVuSerif-Italic.ttf");
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // The envelope's body lies at (2, 78) to (58, 148) of its cell.
            const double x = LetterX[col], y = LetterY[row];
            // Leaves 5 pixels on all four sides of the envelope's body. In the first cell this is
            // x 262 to 328 and y 83 to 163, and the label's baseline follows at 175, above the
            // second row's frames at 203.
            RoundedRect(c, x - 3, y + 73, 66, 80, 5);
            SetColour(c, pal["parchment_dark"].WithAlpha(0.45));
            cairo_fill_preserve(c);
            Stroke(c, pal["gold_dark"].WithAlpha(0.55), 1);
            const std::string label = months[row * 3 + col];
            const double tw = TextAdvance(italic, 10, label);
            TextPath(c, italic, 10, label, x + 30 - tw / 2, y + 165);
            SetColour(c, pal["ink"].WithAlpha(0.7));
            cairo_fill(c);
        }
}

void Headings(cairo_t* c, const TPalette& pal)
{
    const TFace bold(TextFontFolder() / "DejaVuSerif-Bold.ttf");
    const TFace serif(TextFontFolder() / "DejaVuSerif.ttf");
    const double cx = (PageL + PageR) / 2;
    SpacedText(c, serif, 10, "QUORVALE SCHOOL OF MAGIC", cx, 28, 2.2, pal["ink"].WithAlpha(0.8));
    // The title of the report over the envelopes, between two rules.
    const std::string title = "Report of the School Year";
    const double tw = TextAdvance(bold, 17, title);
    TextPath(c, bold, 17, title, cx - tw / 2, 55);
    SetColour(c, Rgb(0x7a1e28));
    cairo_fill(c);
    // The rules start 8 pixels beyond the measured title and are 32 long, so another title moves
    // them along.
    for (int side : {-1, 1}) {
        cairo_move_to(c, cx + side * (tw / 2 + 8), 49);
        cairo_line_to(c, cx + side * (tw / 2 + 40), 49);
    }
    Stroke(c, pal["gold_dark"], 1.2);
    // The crest over the buttons, and the signatures' lines.
    Crest(c, cx, 436, 0.5, pal);
    const TFace italic(TextFontFolder() / "DejaVuSerif-Italic.ttf");
    for (int side : {-1, 1}) {
        // The lines run from 215 to 315 and from 435 to 535. On the left x0 is the larger end,
        // hence the min and max below.
        const double x0 = cx + side * 60, x1 = cx + side * 160;
        cairo_move_to(c, std::min(x0, x1), 478);
        cairo_line_to(c, std::max(x0, x1), 478);
        Stroke(c, pal["ink"].WithAlpha(0.4), 0.8);
        const std::string who = side < 0 ? "Headmaster" : "Director of Studies";
        const double ww = TextAdvance(italic, 9.5, who);
        TextPath(c, italic, 9.5, who, (x0 + x1) / 2 - ww / 2, 491);
        SetColour(c, pal["ink"].WithAlpha(0.6));
        cairo_fill(c);
    }
    // The signatures themselves, a flourish each.
    for (int side : {-1, 1}) {
        // 110 is the middle of the 60 to 160 above, so the flourish lies over its line; the same
        // curve serves both sides, unmirrored.
        const double x = cx + side * 110;
        cairo_move_to(c, x - 38, 472);
        cairo_curve_to(c, x - 24, 452, x - 14, 478, x - 4, 462);
        cairo_curve_to(c, x + 4, 450, x + 8, 476, x + 18, 466);
        cairo_curve_to(c, x + 26, 458, x + 30, 470, x + 40, 464);
        Stroke(c, Rgb(0x23305a, 0.8), 1.3);
    }
}

} // namespace

// The picture's description is checked but feeds nothing into the drawing: size, places and texts
// are fixed here.
TPixels PaintExamBackground(const TSource& src, const json& picture, const TPalette& pal)
{
    src.Only(picture, {"name"}, "the exam screen's background");
    TPixels px(static_cast<int>(W), static_cast<int>(H));
    TPainter c(px);
    Wood(c, pal);
    Page(c, pal);
    Slots(c, pal);
    Headings(c, pal);
    // The desk's things round the report.
    InkwellAndQuill(c, 92, 160, pal);
    // The candle's glow is centred at 392 - 96 - 16 = 280, and the light laid below starts from
    // (84, 280): move both together.
    Candle(c, 84, 392, pal);
    Books(c, 12, 560, pal);
    Hourglass(c, 680, 70, pal);
    CrystalBall(c, 690, 270, pal);
    Potion(c, 640, 470, TColour{0.55, 0.3, 0.85, 1}, pal);
    Potion(c, 734, 500, TColour{0.25, 0.75, 0.45, 1}, pal);
    // Candle light over everything, the corners falling into shade.
    RadialGradient(c, 84, 280, 20, 300, 300, 760,
                   {{0, TColour{1, 0.75, 0.4, 0.28}}, {0.35, TColour{1, 0.7, 0.4, 0.08}}, {1, TColour{0, 0, 0, 0.0}}});
    // Tints desk, page and things alike, so anything drawn after it would look unlit.
    cairo_paint(c);
    RadialGradient(c, 380, 300, 260, 380, 300, 620, {{0, TColour{0, 0, 0, 0}}, {1, TColour{0, 0, 0, 0.5}}});
    // Clear up to 260 pixels from (380, 300), then darker. The top-left corner is 484 away, (484 -
    // 260) / 360 = 0.62 of the way, and gets about 0.31 black.
    cairo_paint(c);
    return px;
}

} // namespace qvdata
