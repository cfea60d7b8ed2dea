// The speech balloon, and the exam screen's pictures: the envelope opening in
// frames, the wax seal, the report paper, the grades and the year banners.
#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataStoryArt.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

namespace {

// The face is loaded on the first call in each thread and kept until that thread ends, so the many
// TextAdvance and TextPath calls below don't open the font file again. The reference belongs to
// the calling thread and must not outlive it.
const TFace& SerifBold()
{
    thread_local const TFace face(TextFontFolder() / "DejaVuSerif-Bold.ttf");
    return face;
}
const TFace& SerifItalic()
{
    thread_local const TFace face(TextFontFolder() / "DejaVuSerif-BoldItalic.ttf");
    return face;
}
const TFace& Serif()
{
    thread_local const TFace face(TextFontFolder() / "DejaVuSerif.ttf");
    return face;
}

// Lettering centred on Cx: Fill from top to bottom of the letters, an outline
// and a soft shadow.
void Lettering(cairo_t* c, const TFace& face, double px, const std::string& text, double cx, double baseline,
               const TColour& top, const TColour& bottom, const TColour& edge, double edgeWidth = 1.0)
{
    // TextAdvance has to use the same face, size and text as the TextPath calls, or the words
    // drift off centre: an advance of 100 with cx 116 starts the text at 66.
    const double w = TextAdvance(face, px, text);
    const double x = cx - w / 2;
    TextPath(c, face, px, text, x + 1, baseline + 1.5);
    SetColour(c, TColour{0, 0, 0, 0.35});
    cairo_fill(c);
    // The path is laid a second time because cairo_fill used up the one for the shadow. Here the
    // fill keeps it, so that the outline runs round the same letters.
    TextPath(c, face, px, text, x, baseline);
    // The gradient spans three quarters of the letter size above the baseline, about the height of
    // a capital. At 18 pixels that is 13.5 pixels; whatever hangs below the baseline takes the
    // bottom colour.
    VerticalGradient(c, baseline - px * 0.75, baseline, top, bottom);
    cairo_fill_preserve(c);
    Stroke(c, edge, edgeWidth);
}

void GoldLettering(cairo_t* c, const TFace& face, double px, const std::string& text, double cx, double baseline,
                   const TPalette& pal)
{
    // The outline grows with the letters but never gets thinner than 0.8: 18 pixel letters would
    // give 0.64 and so get 0.8, while 42 pixel letters get 1.5.
    Lettering(c, face, px, text, cx, baseline, pal["star"], pal["gold"], pal["gold_dark"], std::max(0.8, px / 28));
}

// Ink writing, left-aligned at X.
void InkText(cairo_t* c, const TFace& face, double px, const std::string& text, double x, double baseline,
             const TColour& colour)
{
    TextPath(c, face, px, text, x, baseline);
    SetColour(c, colour);
    cairo_fill(c);
}

// ---- envelope ----

// One frame of the envelope opening: the flap turns up over the first half
// of the frames, then the report rises out of it.
TPixels PaintEnvelope(const TSource& src, const json& cell, const TPalette& pal)
{
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    // The game hits the envelope at (0, 73) to (60, 150) and seals it at (17, 85).
    if (w != 60 || h != 150) src.Fail("an envelope frame is 60 x 150 pixels, where the game clicks and seals it");
    const int f = src.Int(cell, "frame"), n = src.Int(cell, "of");
    // Frames count from 0. With 8 frames turn is 4: frames 0 to 4 swing the flap through 0, 45,
    // 90, 135 and 180 degrees, and frames 5 to 7 hold it open while the report rises. The lower
    // limit of 1 keeps the next line from dividing by zero when there are fewer than two frames.
    const int turn = std::max(1, n / 2);
    const double theta = Pi * std::min(f, turn) / turn;
    // The body of the envelope takes rows 78 to 148. The rows above it stay clear for the opened
    // flap and the report.
    const double top = 78, bottom = 148, left = 2, right = 58, mid = 30, v = 112;
    // The cosine foreshortens the turning flap, whose hinge is at top: the tip lies at 108 when
    // closed, at 78 when edge-on and at 48 when fully open.
    const double tipY = top + 30 * std::cos(theta);
    TPixels px(w, h);
    TPainter c(px);
    const TColour paper = Rgb(0xf3e6c4), inside = Rgb(0xc9b184), gold = pal["gold"];
    // Shadow on the desk.
    RoundedRect(c, left + 2, top + 3, right - left, bottom - top, 4);
    SetColour(c, TColour{0, 0, 0, 0.3});
    cairo_fill(c);
    // The inside of the back.
    RoundedRect(c, left, top, right - left, bottom - top, 3);
    VerticalGradient(c, top, bottom, inside.Scaled(0.85), inside);
    cairo_fill(c);
    // Draws the flap in its present position, with its paper side or its inside showing. All the
    // curves are measured from tipY - top, so the same shape turns over by itself once the tip
    // passes above the hinge.
    auto flap = [&](bool outer) {
        cairo_move_to(c, left, top);
        cairo_curve_to(c, left + 6, top + (tipY - top) * 0.5, mid - 8, tipY - (tipY - top) * 0.1, mid, tipY);
        cairo_curve_to(c, mid + 8, tipY - (tipY - top) * 0.1, right - 6, top + (tipY - top) * 0.5, right, top);
        cairo_close_path(c);
        // The tip may be above or below the hinge, so the ends are sorted to keep the gradient
        // running downwards. The extra pixel gives it some length when the flap is edge-on and
        // both ends meet.
        VerticalGradient(c, std::min(top, tipY), std::max(top, tipY) + 1, outer ? paper : inside.Scaled(1.05),
                         outer ? paper.Scaled(0.9) : inside.Scaled(0.8));
        FillAndInk(c, pal, 1.1, 0.7);
        // Near the edge-on position the flap is too flat to hold a second line inside its outline,
        // so the gold is left out within 3 pixels of the hinge.
        if (outer && std::abs(tipY - top) > 3) {
            // A gold line along the flap's edge.
            cairo_move_to(c, left + 4, top + 1.5);
            cairo_curve_to(c, left + 9, top + (tipY - top) * 0.5, mid - 8, tipY - (tipY - top) * 0.16, mid, tipY - 3.5);
            cairo_curve_to(c, mid + 8, tipY - (tipY - top) * 0.16, right - 9, top + (tipY - top) * 0.5, right - 4, top + 1.5);
            Stroke(c, gold.WithAlpha(0.8), 1);
        }
    };
    // Past the quarter turn the flap stands behind everything else, so it is painted before the
    // report and the pocket. Up to that point it is painted last, at the end of the function; the
    // two conditions exclude each other, so each frame gets one flap.
    if (theta > Pi / 2) flap(false);
    if (f > turn) {
        // The report rising out.
        const double rise = static_cast<double>(f - turn) / std::max(1, n - 1 - turn);
        // At full rise the sheet's top is at 44 and its lower edge at 124, still below the
        // pocket's opening, so the report never seems to float free. Changing the rise or the
        // sheet's height of 80 has to keep that overlap.
        const double pt = top - 2 - rise * 32;
        RoundedRect(c, 9, pt, 42, 80, 2);
        VerticalGradient(c, pt, pt + 80, pal["parchment_light"], pal["parchment_dark"]);
        FillAndInk(c, pal, 1, 0.6);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(c, 15, pt + 10 + k * 7);
            cairo_line_to(c, k == 0 ? 45 : 38, pt + 10 + k * 7);
        }
        Stroke(c, pal["ink"].WithAlpha(0.45), 1.2);
        SetColour(c, gold);
        Sparkle(c, mid, pt - 4, 4 + rise * 3);
        cairo_fill(c);
    }
    // The pocket: side and bottom flaps meeting under the opening.
    cairo_move_to(c, left, top + 2);
    cairo_line_to(c, mid - 5, v - 2);
    cairo_curve_to(c, mid - 2, v + 1, mid + 2, v + 1, mid + 5, v - 2);
    cairo_line_to(c, right, top + 2);
    cairo_line_to(c, right, bottom - 3);
    // Both control points sit on the corner itself, which rounds it over 3 pixels.
    cairo_curve_to(c, right, bottom, right, bottom, right - 3, bottom);
    cairo_line_to(c, left + 3, bottom);
    cairo_curve_to(c, left, bottom, left, bottom, left, bottom - 3);
    cairo_close_path(c);
    const TColour lit = paper.Mix(TColour{1, 1, 1, 1}, 0.25), dim = paper.Scaled(0.85);
    LinearGradient(c, left, top, right, bottom, {{0, lit}, {1, dim}});
    FillAndInk(c, pal, 1.2, 0.75);
    // Folds of the bottom flap.
    cairo_move_to(c, left + 2, bottom - 1);
    cairo_line_to(c, mid - 4, v + 10);
    cairo_line_to(c, mid + 4, v + 10);
    cairo_line_to(c, right - 2, bottom - 1);
    Stroke(c, pal["ink"].WithAlpha(0.22), 1);
    // The closed or half-raised flap lies over the pocket, so it goes on after the pocket and its
    // folds.
    if (theta <= Pi / 2) flap(true);
    return px;
}

// Paints a square wax seal in layers from the bottom up: blob, rim, pressed ring, moon and star,
// gloss. Apart from some line widths, every measure is a share of the radius, so the picture
// scales with the size.
TPixels PaintSeal(const TSource& src, const json& cell, const TPalette& pal)
{
    const int s = src.Int(cell, "size");
    if (s < 16 || s > 64) src.Fail("a seal is 16 to 64 pixels");
    TPixels px(s, s);
    TPainter c(px);
    // The 1.5 pixels held back leave room for the bumps and the outline: a 32 pixel seal has a
    // radius of 14.5.
    const double r = s / 2.0 - 1.5, cx = s / 2.0, cy = s / 2.0;
    const TColour wax = Rgb(0xa8202a);
    // An uneven blob of wax.
    qv::TRandom rnd(41);
    for (int i = 0; i <= 24; ++i) {
        // The sine alone moves the radius between 0.84 and 1.00 of r, and the random part adds a
        // little to that.
        const double a = 2 * Pi * i / 24, rr = r * (0.92 + 0.08 * std::sin(i * 2.7) + rnd.RandomFloat() * 0.04);
        if (i == 0)
            cairo_move_to(c, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        else
            cairo_line_to(c, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(c);
    // The bright centre is set up and to the left, on the same side as the gloss, so the light
    // seems to come from there.
    RadialGradient(c, cx - r * 0.35, cy - r * 0.35, 1, cx, cy, r,
                   {{0, TColour{0.86, 0.32, 0.32, 1}}, {0.6, wax}, {1, TColour{0.42, 0.05, 0.08, 1}}});
    cairo_fill_preserve(c);
    Stroke(c, TColour{0.3, 0.03, 0.05, 0.8}, 1);
    // The pressed ring and the school's moon and star.
    cairo_arc(c, cx, cy, r * 0.66, 0, 2 * Pi);
    Stroke(c, TColour{0.38, 0.04, 0.07, 0.8}, 1.3);
    cairo_new_sub_path(c);
    cairo_arc(c, cx - r * 0.08, cy, r * 0.42, 0, 2 * Pi);
    // Starting a new sub-path keeps cairo from joining the two circles with a line.
    cairo_new_sub_path(c);
    // This circle runs the opposite way to the first, so under cairo's default winding rule their
    // overlap counts as zero and stays unfilled, showing the wax. With both running the same way
    // the moon would be a solid blot.
    cairo_arc_negative(c, cx + r * 0.1, cy - r * 0.08, r * 0.36, 2 * Pi, 0);
    SetColour(c, TColour{0.95, 0.55, 0.5, 0.85});
    cairo_fill(c);
    Sparkle(c, cx + r * 0.28, cy + r * 0.08, r * 0.24);
    cairo_fill(c);
    // Gloss.
    Ellipse(c, cx - r * 0.35, cy - r * 0.42, r * 0.3, r * 0.16);
    SetColour(c, TColour{1, 1, 1, 0.35});
    cairo_fill(c);
    (void)pal;
    return px;
}

// ---- the report paper ----

TPixels PaintPaper(const TSource& src, const json& cell, const TPalette& pal)
{
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    // The game writes the year at (80, 77), the months at (97, 98), the time at
    // (90, 140) and (115, 160), and puts the grade at (55, 195).
    if (w != 232 || h != 279) src.Fail("the report paper is 232 x 279 pixels, where the game writes on it");
    TPixels px(w, h);
    TPainter c(px);
    RoundedRect(c, 1, 1, w - 2, h - 2, 5);
    // The clip holds the parchment inside the rounded corners and ends with the restore, so the
    // drawing after it is not cut.
    cairo_save(c);
    cairo_clip_preserve(c);
    Parchment(c, 0, 0, w, h, pal, 232279);
    cairo_restore(c);
    Ink(c, pal, 1.4, 0.7);
    // Drops whatever path is left, so that it cannot join the border's first stroke.
    cairo_new_path(c);
    // A double gold border with sparkles at its corners.
    RoundedRect(c, 8, 8, w - 16, h - 16, 4);
    Stroke(c, pal["gold_dark"], 1.6);
    RoundedRect(c, 12, 12, w - 24, h - 24, 3);
    Stroke(c, pal["gold"].WithAlpha(0.8), 0.9);
    // Ten pixels in is midway between the two border lines at 8 and 12, so each sparkle straddles
    // both.
    for (const auto& [x, y] : {std::pair{10.0, 10.0}, std::pair{w - 10.0, 10.0}, std::pair{10.0, h - 10.0},
                               std::pair{w - 10.0, h - 10.0}}) {
        GildedSparkle(c, x, y, 6, pal);
    }
    const TColour ink = pal["ink"];
    Lettering(c, SerifBold(), 18, "School Report", w / 2.0, 42, Rgb(0x8a2430), Rgb(0x5a1018), pal["gold"], 0.7);
    // Equal top and bottom colours make the fill flat, and the edge colour with alpha 0 leaves the
    // outline invisible. What remains is the plain letters and their shadow.
    Lettering(c, Serif(), 9.5, "QUORVALE SCHOOL OF MAGIC", w / 2.0, 58, ink.WithAlpha(0.8), ink.WithAlpha(0.8),
              ink.WithAlpha(0), 0.1);
    // Labels beside what the game writes, and lines to write on.
    InkText(c, SerifItalic(), 13, "Year", 34, 91, ink.WithAlpha(0.85));
    InkText(c, SerifItalic(), 13, "Months", 34, 112, ink.WithAlpha(0.85));
    cairo_set_line_width(c, 0.8);
    SetColour(c, ink.WithAlpha(0.35));
    // The lines begin a little to the left of the game's own text, at 76 for the year at 80 and at
    // 94 for the months at 97. They must move together with those positions.
    for (const auto& [x0, x1, y] : {std::tuple{76.0, 120.0, 95.0}, std::tuple{94.0, 196.0, 116.0}}) {
        cairo_move_to(c, x0, y);
        cairo_line_to(c, x1, y);
    }
    cairo_stroke(c);
    // An hourglass beside the time.
    const double hx = 62, hy = 160;
    // The outline goes down the right side and back up the left, narrowing to 4 pixels at the
    // waist.
    cairo_move_to(c, hx - 9, hy - 16);
    cairo_line_to(c, hx + 9, hy - 16);
    cairo_curve_to(c, hx + 9, hy - 6, hx + 2, hy - 3, hx + 2, hy);
    cairo_curve_to(c, hx + 2, hy + 3, hx + 9, hy + 6, hx + 9, hy + 16);
    cairo_line_to(c, hx - 9, hy + 16);
    cairo_curve_to(c, hx - 9, hy + 6, hx - 2, hy + 3, hx - 2, hy);
    cairo_curve_to(c, hx - 2, hy - 3, hx - 9, hy - 6, hx - 9, hy - 16);
    cairo_close_path(c);
    // FillAndInk takes no fill colour, so the source has to be set before it.
    SetColour(c, TColour{0.85, 0.93, 1, 0.5});
    FillAndInk(c, pal, 1.1, 0.7);
    cairo_move_to(c, hx - 6, hy + 14);
    cairo_curve_to(c, hx - 3, hy + 6, hx + 3, hy + 6, hx + 6, hy + 14);
    cairo_close_path(c);
    SetColour(c, pal["gold"]);
    cairo_fill(c);
    // The caps are painted after the glass and cover its flat ends at 144 and 176.
    for (double y : {hy - 17.0, hy + 17.0}) {
        RoundedRect(c, hx - 12, y - 2, 24, 4, 1.5);
        SetColour(c, pal["gold_dark"]);
        cairo_fill(c);
    }
    cairo_move_to(c, 86, 182);
    cairo_line_to(c, 200, 182);
    Stroke(c, ink.WithAlpha(0.3), 0.8);
    // A laurel round the place of the grade: leaves along two arcs.
    for (int side : {-1, 1}) {
        cairo_move_to(c, 116 + side * 6, 266);
        cairo_curve_to(c, 116 + side * 50, 262, 116 + side * 72, 240, 116 + side * 66, 200);
        Stroke(c, TColour{0.36, 0.45, 0.22, 0.55}, 1.2);
        for (int k = 0; k < 7; ++k) {
            // Seven pairs of leaves sit at t = 0.1 to 0.88, which leaves both ends of the branch
            // bare.
            const double t = 0.1 + k * 0.13;
            // A point on the arc and the way it runs there.
            const double bx = 116 + side * (6 + (1 - std::pow(1 - t, 2)) * 62), by = 266 - std::pow(t, 1.6) * 64;
            // The angle comes from the derivatives of by and bx with respect to t, so changing
            // their exponents or factors means changing this line too.
            const double a = std::atan2(-64 * 1.6 * std::pow(t, 0.6), side * 62 * 2 * (1 - t));
            for (int leaf : {-1, 1}) {
                cairo_save(c);
                cairo_translate(c, bx, by);
                // Each leaf of a pair leans 0.7 radians, about 40 degrees, off the branch, one to
                // either side.
                cairo_rotate(c, a + leaf * 0.7 * side);
                cairo_move_to(c, 0, 0);
                cairo_curve_to(c, 3, -3, 9, -3, 12, 0);
                cairo_curve_to(c, 9, 3, 3, 3, 0, 0);
                cairo_close_path(c);
                // The restore takes back the turn and shift but not the path, which cairo has
                // already stored in place; the leaf is therefore filled where it was laid.
                cairo_restore(c);
                SetColour(c, TColour{0.42, 0.55, 0.26, 0.6});
                cairo_fill(c);
            }
        }
    }
    return px;
}

// Paints the grade's lettering on a cell with nothing behind it but a brush stroke. All positions
// are shares of the cell's size, so grades of different sizes keep the same layout.
TPixels PaintGrade(const TSource& src, const json& cell, const TPalette& pal)
{
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    if (w < 40 || w > 160 || h < 30 || h > 80) src.Fail("a grade is 40 to 160 by 30 to 80 pixels: it sits on the report paper");
    const std::string text = src.Str(cell, "text");
    const std::string ink = src.Str(cell, "ink");
    TPixels px(w, h);
    TPainter c(px);
    const TColour colour = ParseColour(src, ink);
    // A cell 50 pixels high gets letters of 43 pixels on a baseline at 40.
    const double size = h * 0.86;
    const double tw = TextAdvance(SerifItalic(), size, text);
    const double x = (w - tw) / 2, base = h * 0.8;
    // A brush stroke under the letters, then the letters in the ink with a gold edge.
    cairo_move_to(c, w * 0.12, h * 0.86);
    cairo_curve_to(c, w * 0.35, h * 0.78, w * 0.65, h * 0.94, w * 0.9, h * 0.82);
    SetColour(c, colour.WithAlpha(0.35));
    cairo_set_line_width(c, 3);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(c);
    TextPath(c, SerifItalic(), size, text, x + 1.2, base + 1.5);
    SetColour(c, TColour{0, 0, 0, 0.25});
    cairo_fill(c);
    TextPath(c, SerifItalic(), size, text, x, base);
    VerticalGradient(c, base - size * 0.75, base, colour.Mix(TColour{1, 1, 1, 1}, 0.25), colour.Scaled(0.7));
    cairo_fill_preserve(c);
    // The gold edge is for cells marked gilded; without the mark the edge is a darker shade of the
    // ink.
    Stroke(c, src.Bool(cell, "gilded", false) ? pal["gold"] : colour.Scaled(0.5), 1.2);
    for (int k = 0; k < src.Int(cell, "stars", 0); ++k) {
        // Stars fill up in pairs, left then right, each pair a row lower: in a 100 x 50 cell star
        // 0 is at (10, 11), star 1 at (90, 11) and star 3 at (90, 26). The fourth row would be
        // centred below the cell, so six is the most that fit.
        const double sx = w * (0.1 + 0.8 * (k % 2)), sy = h * (0.22 + 0.3 * (k / 2));
        SoftGlow(c, sx, sy, 9, pal["gold_light"].WithAlpha(0.6));
        SetColour(c, pal["gold_light"]);
        Sparkle(c, sx, sy, 6);
        cairo_fill(c);
    }
    return px;
}

// A ribbon banner with its words in gold, for the year the report shows.
TPixels PaintYearBanner(const TSource& src, const json& cell, const TPalette& pal)
{
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    if (w < 80 || w > 400 || h < 24 || h > 100) src.Fail("a year banner is 80 to 400 by 24 to 100 pixels");
    TPixels px(w, h);
    TPainter c(px);
    const TColour cloth = pal["night_light"], dark = pal["night_deep"];
    // The folds and margins depend on the height alone, so a wider banner gets a longer ribbon and
    // the same ends. At height 40 the fold is 12 and the cloth runs from 4.8 to 35.2.
    const double fold = h * 0.3, y0 = h * 0.12, y1 = h * 0.88;
    // The tails behind, folded.
    for (int side : {-1, 1}) {
        // The tails reach in to 1.6 folds while the front ribbon starts at 1 fold, so the ribbon
        // painted next covers their inner ends.
        const double xo = side < 0 ? 1 : w - 1, xi = side < 0 ? fold * 1.6 : w - fold * 1.6;
        cairo_move_to(c, xo, y0 + fold * 0.5);
        cairo_line_to(c, xi, y0 + fold * 0.5);
        cairo_line_to(c, xi, y1 + fold * 0.35);
        cairo_line_to(c, xo, y1 + fold * 0.35);
        // Multiplying by the negated side moves this point inwards on both tails, which cuts the
        // swallowtail notch.
        cairo_line_to(c, xo + side * -fold * 0.6, (y0 + y1) / 2 + fold * 0.4);
        cairo_close_path(c);
        SetColour(c, dark);
        FillAndInk(c, pal, 1, 0.6);
    }
    cairo_move_to(c, fold, y0);
    cairo_curve_to(c, w * 0.35, y0 - 2, w * 0.65, y0 - 2, w - fold, y0);
    cairo_line_to(c, w - fold, y1 - fold * 0.2);
    cairo_curve_to(c, w * 0.65, y1 - 2, w * 0.35, y1 - 2, fold, y1 - fold * 0.2);
    cairo_close_path(c);
    VerticalGradient(c, y0, y1, cloth.Mix(TColour{1, 1, 1, 1}, 0.15), dark);
    cairo_fill_preserve(c);
    Stroke(c, pal["gold"], 1.6);
    // The words shrink to stay clear of the sparkles at the ends.
    const std::string text = src.Str(cell, "text");
    // At 200 x 40 the words get 132 pixels, from 34 to 166, and the left sparkle ends near 29.
    const double room = w - 2 * (fold + h * 0.55);
    // The size falls in half-pixel steps until the words fit or it is no longer above 8: from 16.8
    // it can go down to 7.8. Very long words may therefore still be wider than the room.
    double size = h * 0.42;
    while (size > 8 && TextAdvance(SerifBold(), size, text) > room) size -= 0.5;
    // Setting the baseline 0.36 of the letter size below the middle centres the capitals by eye.
    GoldLettering(c, SerifBold(), size, text, w / 2.0, (y0 + y1) / 2 + size * 0.36, pal);
    for (int side : {-1, 1}) {
        SetColour(c, pal["gold_light"]);
        Sparkle(c, side < 0 ? fold + h * 0.3 : w - fold - h * 0.3, (y0 + y1) / 2 - 1, h * 0.12);
        cairo_fill(c);
    }
    return px;
}

} // namespace

// Picks the painter named by the cell; each one reads and checks its own fields. No value is
// returned after the final Fail, so this relies on Fail not coming back, as do the size checks in
// the painters.
TPixels PaintExamCell(const TSource& src, const json& cell, const TPalette& pal)
{
    const std::string painter = src.Str(cell, "painter");
    if (painter == "envelope") return PaintEnvelope(src, cell, pal);
    if (painter == "seal") return PaintSeal(src, cell, pal);
    if (painter == "paper") return PaintPaper(src, cell, pal);
    if (painter == "grade") return PaintGrade(src, cell, pal);
    if (painter == "year") return PaintYearBanner(src, cell, pal);
    src.Fail("painter \"" + painter + "\" is not one the exam screen uses (envelope_frames, seal, paper, grade, year)");
}

} // namespace qvdata
