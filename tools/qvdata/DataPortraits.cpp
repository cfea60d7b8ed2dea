// The faces of the story: a bust of each speaker in the storybook style of
// the school's art, on transparent, lit from the upper left and looking to
// the left (the dialogs mirror the faces shown at the left of the screen).
#include "DataPaint.h"
#include "DataStoryArt.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

// Paints at once and leaves nothing pending: any path the caller has begun is lost, and the source
// is left as the glow's gradient. Call it before building a shape, and set the colour again
// afterwards, as Decor and Twinkles do.
void SoftGlow(cairo_t* c, double cx, double cy, double r, const TColour& colour)
{
    // Both ends of the gradient are the same colour and just the alpha falls to 0 at radius r, so
    // the glow thins out without changing hue and meets its surroundings without a rim.
    RadialGradient(c, cx, cy, r, colour, colour.WithAlpha(0));
    // Without this, a leftover current point would be joined to the arc by a line, and an older
    // path would be filled along with the glow.
    cairo_new_path(c);
    cairo_arc(c, cx, cy, r, 0, 2 * Pi);
    cairo_fill(c);
}

// Strokes the current path and keeps it, so the caller must drop it with cairo_new_path or use it
// up in a fill. The source becomes ink, so a fill that follows needs its colour set after this
// call. Width, round joins and round caps also stay set on the context.
void Ink(cairo_t* c, const TPalette& pal, double width, double alpha)
{
    SetColour(c, pal["ink"].WithAlpha(alpha));
    cairo_set_line_width(c, width);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(c);
}

// Expects a finished path and a fill source already set. The fill goes first so that the outline's
// inner half lies over it, and the path is cleared at the end so that the next shape starts
// afresh.
void FillAndInk(cairo_t* c, const TPalette& pal, double width, double alpha)
{
    cairo_fill_preserve(c);
    Ink(c, pal, width, alpha);
    cairo_new_path(c);
}

namespace {

// The unit bust is 180 x 220; the head's centre is at (90, 112).
constexpr double HeadX = 90, HeadY = 112, HeadRx = 38, HeadRy = 45;

// One portrait's description after parsing. ReadLook checks names and ranges, so TBust compares
// the strings without an error branch: a style that it does not handle would simply draw nothing
// or fall into the last else.
struct TLook {
    TColour Skin, Hair, Eyes;
    std::string HairStyle, Brows, Mouth, Glasses, Ears;
    struct {
        std::string Style, Decor;
        TColour Colour, Band;
        // The bend of the hat's tip. A pointed hat moves its tip by 40 units for each 1, while a
        // floppy hat takes just the sign as the side it falls to.
        double Tip = 0;
    } Hat;
    struct {
        // The two scarf colours are assigned only for the "scarf" collar. Hat decor "patch" also
        // looks at Scarf1, whatever the collar is.
        TColour Colour, Trim, Scarf1, Scarf2;
        std::string Collar;
    } Robe;
    bool Lashes = false, Freckles = false, Wrinkles = false, Wings = false, Glow = false;
    // EyeSize scales each eye about its own centre. LookX is the sideways shift of the iris in
    // bust units, negative to the left; EyeSize does not scale it.
    double EyeSize = 1, LookX = -2;
    uint32_t Seed = 1;
};

// Turns a JSON cell into a TLook, reporting bad input through src.Fail. The two lambdas below
// return nothing after Fail, so they rely on Fail not coming back. Width and height are accepted
// here but read in PaintPortrait.
TLook ReadLook(const TSource& src, const json& cell)
{
    // The keys accepted in a cell. A new key has to be added to this list as well as read below;
    // the same holds for the lists of "hat" and "robe".
    src.Only(cell, {"name", "painter", "width", "height", "skin", "hair", "eyes", "hair_style", "brows", "mouth", "glasses",
                    "ears", "hat", "robe", "lashes", "freckles", "wrinkles", "wings", "glow", "eye_size", "look"},
             "portrait \"" + src.Str(cell, "name") + "\"");
    TLook l;
    l.Skin = ParseColour(src, src.Str(cell, "skin"));
    l.Hair = ParseColour(src, src.Str(cell, "hair"));
    l.Eyes = ParseColour(src, src.Str(cell, "eyes"));
    // For optional keys: a missing key takes the fallback, which runs through the same check as a
    // written value, so each fallback must be in its own list. An unknown value fails with the
    // choices spelled out.
    auto oneOf = [&](const char* key, std::initializer_list<const char*> allowed, const char* fallback) {
        const std::string v = cell.contains(key) ? src.Str(cell, key) : fallback;
        for (const char* a : allowed)
            if (v == a) return v;
        std::string list;
        // The separator goes before each name but the first, so the ears' choices read "round,
        // pointed".
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        src.Fail(std::string("portrait \"") + key + "\" \"" + v + "\" is not one of " + list);
    };
    l.HairStyle = oneOf("hair_style", {"bun", "curls", "straight", "beard", "fairy"}, "bun");
    l.Brows = oneOf("brows", {"kind", "sharp", "bushy", "raised"}, "kind");
    l.Mouth = oneOf("mouth", {"smile", "grin", "smirk"}, "smile");
    l.Glasses = oneOf("glasses", {"none", "round", "halfmoon"}, "none");
    l.Ears = oneOf("ears", {"round", "pointed"}, "round");
    const json& hat = src.Get(cell, "hat");
    src.Only(hat, {"style", "colour", "band", "decor", "tip"}, "\"hat\"");
    const json& robe = src.Get(cell, "robe");
    src.Only(robe, {"colour", "trim", "collar", "scarf"}, "\"robe\"");
    {
        const TSource& s = src;
        // For keys without a fallback. The value must match the list exactly, and the error does
        // not name the choices.
        auto pick = [&](const json& obj, const char* key, std::initializer_list<const char*> allowed) {
            const std::string v = s.Str(obj, key);
            for (const char* a : allowed)
                if (v == a) return v;
            s.Fail(std::string("portrait \"") + key + "\" \"" + v + "\" is not known");
        };
        l.Hat.Style = pick(hat, "style", {"pointed", "floppy", "bluebell"});
        // The one optional name in the hat: without it the hat stays plain, since Decor has no
        // branch for "none".
        l.Hat.Decor = hat.contains("decor") ? pick(hat, "decor", {"none", "stars", "thistle", "crescent", "patch"}) : "none";
        l.Robe.Collar = pick(robe, "collar", {"high", "v", "scarf", "leaves"});
    }
    l.Hat.Colour = ParseColour(src, src.Str(hat, "colour"));
    l.Hat.Band = ParseColour(src, src.Str(hat, "band"));
    l.Hat.Tip = src.Num(hat, "tip", 0);
    l.Robe.Colour = ParseColour(src, src.Str(robe, "colour"));
    l.Robe.Trim = ParseColour(src, src.Str(robe, "trim"));
    // The stripes are read just when this collar will draw them. With another collar a "scarf"
    // entry passes the key list above but its contents are not looked at.
    if (l.Robe.Collar == "scarf") {
        const json& scarf = src.Get(robe, "scarf");
        // The order of the tests matters: the value must be known to be an array of two before it
        // is indexed, and both entries known to be strings before they are fetched as strings
        // below.
        if (!scarf.is_array() || scarf.size() != 2 || !scarf[0].is_string() || !scarf[1].is_string())
            src.Fail("\"scarf\" must list its two stripe colours");
        l.Robe.Scarf1 = ParseColour(src, scarf[0].get<std::string>());
        l.Robe.Scarf2 = ParseColour(src, scarf[1].get<std::string>());
    }
    l.Lashes = src.Bool(cell, "lashes", false);
    l.Freckles = src.Bool(cell, "freckles", false);
    l.Wrinkles = src.Bool(cell, "wrinkles", false);
    l.Wings = src.Bool(cell, "wings", false);
    l.Glow = src.Bool(cell, "glow", false);
    l.EyeSize = src.Num(cell, "eye_size", 1);
    l.LookX = src.Num(cell, "look", -2);
    // The eyes sit 30 units apart, and an eye is 8.5 units in half width at size 1. At 1.6 that is
    // 13.6, leaving 2.8 units between the whites; much larger eyes would run together.
    if (l.EyeSize < 0.6 || l.EyeSize > 1.6) src.Fail("\"eye_size\" must be 0.6 to 1.6");
    // At size 1 the iris has radius 4.9 in a white of half width 8.5. The default of -2 brings its
    // edge to 6.9 from the middle; at 4 it reaches 8.9 and the clip in Eye trims it slightly.
    if (std::abs(l.LookX) > 4) src.Fail("\"look\" must be -4 to 4 pixels");
    // The seed comes from the name alone, so one name gives one seed and renaming a speaker
    // changes curls and freckles. The sum wraps in 32 bits; "A" (65) gives 1 * 31 + 65 = 96. The
    // cast keeps bytes above 127 from counting as negative.
    for (char ch : src.Str(cell, "name")) l.Seed = l.Seed * 31 + static_cast<unsigned char>(ch);
    return l;
}

// A fill lit from the upper left: Colour brightened there, darkened at the far side.
void Lit(cairo_t* c, double x0, double y0, double x1, double y1, const TColour& colour, double light = 1.18, double shade = 0.7)
{
    // Sets the source and leaves filling to the caller. The light runs along the line from (x0,
    // y0) to (x1, y1), and points beyond its ends take the end colours. With y0 equal to y1 the
    // shading is purely sideways, so the value of y does not matter.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    // light is given as a factor above 1 but used as a share of white: 1.18 asks Mix for 0.18.
    // shade is a plain multiplier for the dark end.
    const TColour a = colour.Mix(TColour{1, 1, 1, colour.A}, light - 1), b = colour.Scaled(shade);
    // The three stops carry the alpha of the given colour, so a translucent colour stays evenly
    // translucent while its brightness changes.
    cairo_pattern_add_color_stop_rgba(g, 0, a.R, a.G, a.B, colour.A);
    cairo_pattern_add_color_stop_rgba(g, 0.55, colour.R, colour.G, colour.B, colour.A);
    cairo_pattern_add_color_stop_rgba(g, 1, b.R, b.G, b.B, colour.A);
    cairo_set_source(c, g);
    // The context holds its own reference to the pattern, so dropping ours here frees nothing in
    // use; leaving it out would leak one pattern per call.
    cairo_pattern_destroy(g);
}

// Draws one bust back to front in units of 180 x 220; the caller sets the scale. Each method takes
// up with no path pending and must end that way, or its outline would leak into the next shape.
// Colour, line width and caps are not restored between methods, so each sets what it depends on.
class TBust {
public:
    // The look and the palette are kept by reference and must outlive the bust. Rnd starts from
    // the seed of the name, so a portrait's curls do not depend on which portraits were painted
    // before it.
    TBust(cairo_t* c, const TLook& look, const TPalette& pal) : C(c), L(look), P(pal), Rnd(look.Seed) {}

    // The order is the layering. The neck and collar must precede the head that overlaps them, the
    // face must precede the fringe, beard and glasses, and the hat comes after the hair to cover
    // its top edge. The twinkles lie over everything.
    void Paint()
    {
        if (L.Glow) Aura();
        if (L.Wings) Wings();
        BackHair();
        Robe();
        Neck();
        Collar();
        Head();
        Face();
        FrontHair();
        if (L.Glasses != "none") Glasses();
        Hat();
        if (L.Glow) Twinkles();
    }

private:
    cairo_t* C;
    const TLook& L;
    const TPalette& P;
    // Drawn from by the curls in BackHair. The freckles use a generator of their own, so changing
    // the number of curls does not move them.
    qv::TRandom Rnd;

    // The shadow tone is mixed towards a reddish brown where hair and cloth are just scaled
    // darker, so shadows on the face keep some warmth.
    TColour SkinShade() const { return L.Skin.Mix(TColour{0.55, 0.25, 0.2, 1}, 0.35); }
    TColour HairLight() const { return L.Hair.Mix(TColour{1, 1, 1, 1}, 0.35); }
    TColour HairDark() const { return L.Hair.Scaled(0.62); }

    void Aura()
    {
        // With radius 95 about x = 90 this glow runs 5 units past both sides of the picture. Its
        // alpha there is down to about 0.02, so the cut does not show.
        SoftGlow(C, HeadX, HeadY + 10, 95, P["star"].WithAlpha(0.45));
        SoftGlow(C, HeadX, HeadY, 60, P["gold_light"].WithAlpha(0.35));
    }

    void Wings()
    {
        // Two pairs of dragonfly wings behind the shoulders.
        for (int side : {-1, 1}) {
            // Pair 0 is the upper wing, with its tip at y = 70, and pair 1 the lower one, at y =
            // 196. The conditions on pair bend the same two curves up or down, and side mirrors
            // them about the head's middle.
            for (int pair = 0; pair < 2; ++pair) {
                const double rootX = HeadX + side * 26, rootY = 160 + pair * 6;
                const double tipX = HeadX + side * (pair == 0 ? 88 : 80), tipY = pair == 0 ? 70 : 196;
                cairo_move_to(C, rootX, rootY);
                cairo_curve_to(C, rootX + side * 20, rootY - (pair == 0 ? 70 : -10), tipX - side * 6, tipY - 14, tipX, tipY);
                cairo_curve_to(C, tipX + side * 6, tipY + 16, rootX + side * 40, rootY + (pair == 0 ? -10 : 20), rootX, rootY);
                cairo_close_path(C);
                // The gradient follows the wing from root to tip and loses opacity on the way,
                // from 0.75 to 0.45, so an aura painted earlier shines through most at the tips.
                cairo_pattern_t* g = cairo_pattern_create_linear(rootX, rootY, tipX, tipY);
                cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 0.92, 1.0, 0.75);
                cairo_pattern_add_color_stop_rgba(g, 0.5, 0.8, 0.7, 1.0, 0.6);
                cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.88, 0.7, 0.45);
                cairo_set_source(C, g);
                cairo_pattern_destroy(g);
                cairo_fill_preserve(C);
                SetColour(C, TColour{0.55, 0.75, 0.95, 0.9});
                cairo_set_line_width(C, 1.2);
                cairo_stroke(C);
                // Veins.
                cairo_move_to(C, rootX, rootY);
                // The vein stops two thirds of the way to the tip. For the upper right wing, with
                // its root at (116, 160) and tip at (178, 70), it ends near (157, 100).
                cairo_line_to(C, (rootX + tipX * 2) / 3, (rootY + tipY * 2) / 3);
                SetColour(C, TColour{1, 1, 1, 0.45});
                cairo_set_line_width(C, 0.8);
                cairo_stroke(C);
            }
        }
    }

    // Paints what shows behind the head and shoulders, before the robe covers its lower part. The
    // "beard" style has no branch here, as its hair is all painted in FrontHair.
    void BackHair()
    {
        SetColour(C, HairDark());
        if (L.HairStyle == "straight") {
            // Long hair falling behind the shoulders.
            cairo_move_to(C, HeadX - 44, 96);
            cairo_curve_to(C, HeadX - 52, 140, HeadX - 54, 180, HeadX - 48, 206);
            cairo_line_to(C, HeadX + 48, 206);
            cairo_curve_to(C, HeadX + 54, 180, HeadX + 52, 140, HeadX + 44, 96);
            cairo_close_path(C);
            // The hair behind starts from a darker tone than the same hair in FrontHair, so the
            // curtains at the sides stand out from it.
            Lit(C, HeadX - 50, 0, HeadX + 50, 0, L.Hair.Scaled(0.85), 1.1, 0.6);
            cairo_fill_preserve(C);
            Ink(C, P, 1.4, 0.6);
            cairo_new_path(C);
        } else if (L.HairStyle == "curls") {
            // A cloud of curls round the head, darker behind.
            std::vector<std::pair<double, double>> curls;
            for (int i = 0; i < 22; ++i) {
                const double a = Pi * (0.85 + 1.3 * i / 21.0);
                // The distance of each curl, and its size below, come from Rnd in turn. An extra
                // draw anywhere in this loop would reshuffle all curls after it.
                const double r = 46 + Rnd.RandomFloat() * 8;
                const double x = HeadX + std::cos(a) * r * 1.05, y = HeadY - 4 - std::sin(a) * r * 0.95;
                if (y > 185) continue;
                // Starts each circle on its own; without it cairo would join the circles with
                // straight lines.
                cairo_new_sub_path(C);
                cairo_arc(C, x, y, 13 + Rnd.RandomFloat() * 5, 0, 2 * Pi);
                // The centres are kept because the fill below uses up the path, and the highlights
                // must sit on the same curls.
                curls.emplace_back(x, y);
            }
            for (int side : {-1, 1})
                for (int k = 0; k < 3; ++k) {
                    // Three fixed curls hang down each side at y = 140, 154 and 168, each 3 units
                    // further out than the one above. They are not in the list, so they get no
                    // highlight.
                    cairo_new_sub_path(C);
                    cairo_arc(C, HeadX + side * (40 + k * 3), 140 + k * 14, 13, 0, 2 * Pi);
                }
            // Outlined as one cloud: the ink first, the curls filled over it.
            Ink(C, P, 2.8, 0.55);
            // This has to come after Ink, which leaves ink as the source. The fill then hides the
            // inner half of the 2.8 wide stroke and the lines where circles overlap, leaving 1.4
            // units of outline round the whole cloud.
            Lit(C, HeadX - 60, 60, HeadX + 60, 170, L.Hair, 1.15, 0.65);
            cairo_fill(C);
            for (const auto& [x, y] : curls) {
                cairo_new_sub_path(C);
                // With y pointing down, cairo's angles grow clockwise on screen: this arc starts
                // at the left, passes over the top at 1.5 pi and ends near the right, so it marks
                // the lit upper side of the curl.
                cairo_arc(C, x, y, 7, Pi * 0.9, Pi * 1.9);
            }
            SetColour(C, HairLight().WithAlpha(0.45));
            cairo_set_line_width(C, 1.6);
            cairo_stroke(C);
        } else if (L.HairStyle == "bun" || L.HairStyle == "fairy") {
            // Hair drawn back, showing beside the temples and a bun behind.
            Ellipse(C, HeadX + (L.HairStyle == "bun" ? 40 : 0), L.HairStyle == "bun" ? 96 : 62, 17, 15);
            // One gradient serves both buns. The "bun" style puts it at (130, 96), where it stands
            // out behind the right of the head; the "fairy" style puts it at (90, 62), on the
            // crown.
            Lit(C, HeadX - 20, 50, HeadX + 60, 110, L.Hair, 1.2, 0.7);
            cairo_fill_preserve(C);
            Ink(C, P, 1.3, 0.55);
            cairo_new_path(C);
        }
    }

    // Builds the outline of the shoulders and paints nothing. The lower edge is at 221, one unit
    // below the picture, so the ink along it, at most 1.6 wide, falls outside and the bust seems
    // to go on below the frame.
    void RobePath()
    {
        cairo_move_to(C, 4, 221);
        cairo_curve_to(C, 6, 196, 16, 178, 46, 170);
        cairo_curve_to(C, 62, 166, 72, 162, 78, 156);
        cairo_line_to(C, 102, 156);
        cairo_curve_to(C, 108, 162, 118, 166, 134, 170);
        cairo_curve_to(C, 164, 178, 174, 196, 176, 221);
        cairo_close_path(C);
    }

    // The "leaves" collar replaces the whole dress and returns early, without folds, front trim or
    // seams. The other collars share the plain robe and are added later by Collar.
    void Robe()
    {
        if (L.Robe.Collar == "leaves") {
            // A dress of petals fanning out from the neck.
            RobePath();
            // A darker robe under the petals, so that the gaps between them show cloth instead of
            // the transparent background.
            Lit(C, 10, 160, 170, 221, L.Robe.Colour.Scaled(0.9));
            cairo_fill_preserve(C);
            Ink(C, P, 1.4, 0.6);
            cairo_new_path(C);
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 7; ++i) {
                    // The petals spread between 0.12 pi and 0.88 pi. The long row runs from 0.12
                    // pi to about 0.82 pi, and the short row, half a step further on, from about
                    // 0.18 pi to 0.88 pi. So the short petals, painted later, lie over the gaps
                    // between the long ones.
                    const double a = Pi * (0.12 + 0.76 * (i + row * 0.5) / 6.5);
                    const double len = row == 0 ? 58 : 40, wid = row == 0 ? 15 : 12;
                    const double ox = HeadX, oy = 150;
                    // The cosine is negated so that i = 0 points to the left, and the sine is
                    // positive downwards, so the fan opens below the neck.
                    const double dx = -std::cos(a), dy = std::sin(a);
                    const double tx = ox + dx * len, ty = oy + dy * len * 0.9 + 6;
                    // A vector at right angles to the petal, as long as its half width. Adding it
                    // gives one side of the petal and subtracting it the other.
                    const double nx = -dy * wid, ny = dx * wid;
                    const double mx = ox + dx * len * 0.5, my = oy + dy * len * 0.45 + 6;
                    cairo_move_to(C, ox + dx * 10, oy + dy * 10 + 6);
                    cairo_curve_to(C, mx + nx, my + ny, tx + nx * 0.3, ty + ny * 0.3, tx, ty);
                    cairo_curve_to(C, tx - nx * 0.3, ty - ny * 0.3, mx - nx, my - ny, ox + dx * 10, oy + dy * 10 + 6);
                    cairo_close_path(C);
                    // The sum of i and row alternates along each row, so neighbouring petals
                    // differ in colour and can be told apart.
                    const TColour leaf = (i + row) % 2 ? L.Robe.Colour : L.Robe.Colour.Mix(L.Robe.Trim, 0.4);
                    // The bright end is at the tip and the dark end at the neck, so the petals
                    // seem to come forward as they spread.
                    Lit(C, tx - 10, ty - 10, ox, oy, leaf, 1.25, 0.8);
                    cairo_fill_preserve(C);
                    Ink(C, P, 1, 0.5);
                    cairo_new_path(C);
                    cairo_move_to(C, ox + dx * 12, oy + dy * 12 + 6);
                    cairo_line_to(C, tx - dx * 4, ty - dy * 4);
                    SetColour(C, L.Robe.Trim.WithAlpha(0.55));
                    cairo_set_line_width(C, 0.9);
                    cairo_stroke(C);
                }
            return;
        }
        RobePath();
        Lit(C, 10, 160, 170, 221, L.Robe.Colour);
        cairo_fill_preserve(C);
        Ink(C, P, 1.6);
        cairo_new_path(C);
        // Folds.
        for (double x : {40.0, 140.0}) {
            cairo_move_to(C, x, 182);
            // The conditions on x mirror the fold: the one at 40 bends to the left and the one at
            // 140 to the right, both away from the front opening.
            cairo_curve_to(C, x + (x < 90 ? -4 : 4), 196, x + (x < 90 ? -6 : 6), 208, x + (x < 90 ? -4 : 4), 221);
            SetColour(C, L.Robe.Colour.Scaled(0.6).WithAlpha(0.7));
            cairo_set_line_width(C, 2);
            cairo_stroke(C);
        }
        // Trim down the front opening.
        cairo_move_to(C, 80, 160);
        // The strip narrows from 20 units at the neck to 8 at the bottom edge, and stays centred
        // on x = 90.
        cairo_curve_to(C, 84, 180, 86, 200, 86, 221);
        cairo_line_to(C, 94, 221);
        cairo_curve_to(C, 94, 200, 96, 180, 100, 160);
        cairo_close_path(C);
        Lit(C, 80, 160, 100, 221, L.Robe.Trim, 1.3, 0.75);
        cairo_fill_preserve(C);
        Ink(C, P, 1, 0.5);
        cairo_new_path(C);
        // Shoulder seams of trim.
        for (int side : {-1, 1}) {
            cairo_move_to(C, HeadX + side * 10, 158);
            cairo_curve_to(C, HeadX + side * 30, 166, HeadX + side * 52, 168, HeadX + side * 74, 180);
            SetColour(C, L.Robe.Trim.WithAlpha(0.85));
            cairo_set_line_width(C, 3);
            cairo_stroke(C);
        }
    }

    // The neck starts at y = 136, well above the chin at 158, so the head painted later hides its
    // top edge and there is no gap between the two.
    void Neck()
    {
        cairo_move_to(C, 77, 136);
        cairo_line_to(C, 77, 162);
        cairo_curve_to(C, 84, 168, 96, 168, 103, 162);
        cairo_line_to(C, 103, 136);
        cairo_close_path(C);
        Lit(C, 77, 0, 103, 0, L.Skin, 1.05, 0.78);
        cairo_fill_preserve(C);
        Ink(C, P, 1.3, 0.6);
        cairo_new_path(C);
        // The chin's shadow.
        Ellipse(C, HeadX, 150, 16, 8);
        SetColour(C, SkinShade().WithAlpha(0.45));
        cairo_fill(C);
    }

    // Adds what lies round the neck, over the robe and the neck but under the head. A "leaves"
    // look matches no branch, because its petals were painted by Robe.
    void Collar()
    {
        const std::string& k = L.Robe.Collar;
        if (k == "high") {
            for (int side : {-1, 1}) {
                // Each wing of the collar rises to y = 128, above the chin. As the head is painted
                // afterwards, the collar seems to stand behind the jaw.
                cairo_move_to(C, HeadX + side * 9, 164);
                cairo_curve_to(C, HeadX + side * 24, 160, HeadX + side * 34, 146, HeadX + side * 38, 128);
                cairo_curve_to(C, HeadX + side * 42, 146, HeadX + side * 40, 166, HeadX + side * 28, 176);
                cairo_curve_to(C, HeadX + side * 20, 172, HeadX + side * 14, 170, HeadX + side * 9, 164);
                cairo_close_path(C);
                Lit(C, HeadX - 40, 130, HeadX + 40, 176, L.Robe.Colour.Mix(L.Robe.Trim, 0.25), 1.2, 0.7);
                cairo_fill_preserve(C);
                SetColour(C, L.Robe.Trim);
                cairo_set_line_width(C, 2.2);
                cairo_stroke(C);
            }
            // A clasp.
            SetColour(C, L.Robe.Trim);
            // The clasp repeats a crescent worn on the hat; with any other decor it is a sparkle.
            // Both take the trim colour set just before.
            if (L.Hat.Decor == "crescent") {
                cairo_new_sub_path(C);
                cairo_arc(C, HeadX, 170, 6.5, 0, 2 * Pi);
                cairo_new_sub_path(C);
                cairo_arc_negative(C, HeadX + 3, 168, 5.5, 2 * Pi, 0);
                cairo_set_fill_rule(C, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(C);
                // The fill rule stays on the context. If it were left at even-odd, the overlapping
                // circles of the fringe of curls would be filled with holes where they cross.
                cairo_set_fill_rule(C, CAIRO_FILL_RULE_WINDING);
            } else {
                Sparkle(C, HeadX, 170, 8);
                cairo_fill_preserve(C);
                Ink(C, P, 0.8, 0.6);
                cairo_new_path(C);
            }
        } else if (k == "v") {
            // Lapels and a brooch.
            for (int side : {-1, 1}) {
                cairo_move_to(C, HeadX + side * 12, 160);
                cairo_line_to(C, HeadX + side * 30, 168);
                cairo_line_to(C, HeadX + side * 6, 200);
                cairo_close_path(C);
                Lit(C, HeadX - 30, 160, HeadX + 30, 200, L.Robe.Trim, 1.25, 0.8);
                cairo_fill_preserve(C);
                Ink(C, P, 1, 0.55);
                cairo_new_path(C);
            }
            // The brooch sits at (68, 184), overlapping the outer edge of the left lapel. It is
            // painted after both lapels so that neither covers it, and its colours do not depend
            // on the robe.
            Ellipse(C, HeadX - 22, 184, 6, 7);
            SetColour(C, P["gold"]);
            cairo_fill_preserve(C);
            Ink(C, P, 1, 0.6);
            cairo_new_path(C);
            Ellipse(C, HeadX - 22, 184, 3, 3.6);
            SetColour(C, TColour{0.25, 0.7, 0.45, 1});
            cairo_fill(C);
        } else if (k == "scarf") {
            // A striped scarf wound round the neck with one end hanging.
            auto stripes = [&](double x0, double y0, double x1, double y1) {
                // The line from (x0, y0) to (x1, y1) is one period of the pattern, a stripe of
                // each colour, and is repeated over the whole shape. Both calls use 16 units,
                // which gives stripes of 8.
                cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
                cairo_pattern_set_extend(g, CAIRO_EXTEND_REPEAT);
                // The stops at 0.499 and 0.5 put the change of colour in a thousandth of the
                // period, so the stripes have hard edges instead of blending.
                for (const auto& [at, col] : {std::pair{0.0, L.Robe.Scarf1}, std::pair{0.499, L.Robe.Scarf1},
                                              std::pair{0.5, L.Robe.Scarf2}, std::pair{1.0, L.Robe.Scarf2}})
                    cairo_pattern_add_color_stop_rgb(g, at, col.R, col.G, col.B);
                cairo_set_source(C, g);
                cairo_pattern_destroy(g);
            };
            // The hanging end goes first, so that the loop painted after it covers its top and the
            // scarf seems to come out from under the fold.
            cairo_move_to(C, HeadX - 46 + 8, 214);
            cairo_curve_to(C, HeadX - 50 + 8, 196, HeadX - 40, 180, HeadX - 30, 168);
            cairo_line_to(C, HeadX - 12, 172);
            cairo_curve_to(C, HeadX - 20, 186, HeadX - 24, 200, HeadX - 22, 216);
            cairo_close_path(C);
            // The period runs downwards here, so the bands lie across the hanging end; on the loop
            // it runs sideways, and the bands stand upright.
            stripes(0, 168, 0, 184);
            cairo_fill_preserve(C);
            Ink(C, P, 1.3, 0.6);
            cairo_new_path(C);
            cairo_move_to(C, HeadX - 40, 156);
            cairo_curve_to(C, HeadX - 20, 168, HeadX + 20, 168, HeadX + 40, 156);
            cairo_curve_to(C, HeadX + 44, 166, HeadX + 42, 176, HeadX + 36, 182);
            cairo_curve_to(C, HeadX + 14, 190, HeadX - 14, 190, HeadX - 36, 182);
            cairo_curve_to(C, HeadX - 42, 176, HeadX - 44, 166, HeadX - 40, 156);
            cairo_close_path(C);
            stripes(HeadX - 40, 0, HeadX - 24, 0);
            cairo_fill_preserve(C);
            Ink(C, P, 1.4, 0.6);
            cairo_new_path(C);
            // Shading of the fold.
            cairo_move_to(C, HeadX - 36, 176);
            cairo_curve_to(C, HeadX - 12, 184, HeadX + 12, 184, HeadX + 36, 176);
            SetColour(C, TColour{0, 0, 0, 0.18});
            cairo_set_line_width(C, 4);
            cairo_stroke(C);
        }
    }

    // Builds the outline of the head, starting and ending at the chin: x from 52 to 128, y from 67
    // to 158. Head fills it and Face clips the hat's shadow to it, so a change of shape here keeps
    // both in step.
    void HeadPath()
    {
        cairo_move_to(C, HeadX, HeadY + HeadRy + 1);
        cairo_curve_to(C, HeadX - 24, HeadY + HeadRy + 1, HeadX - HeadRx, HeadY + 24, HeadX - HeadRx, HeadY - 2);
        cairo_curve_to(C, HeadX - HeadRx, HeadY - 28, HeadX - 20, HeadY - HeadRy, HeadX, HeadY - HeadRy);
        cairo_curve_to(C, HeadX + 20, HeadY - HeadRy, HeadX + HeadRx, HeadY - 28, HeadX + HeadRx, HeadY - 2);
        cairo_curve_to(C, HeadX + HeadRx, HeadY + 24, HeadX + 24, HeadY + HeadRy + 1, HeadX, HeadY + HeadRy + 1);
        cairo_close_path(C);
    }

    // The ears are painted before the face, rooted one unit inside its edge, so the face covers
    // their inner outline and they seem to grow from behind it.
    void Head()
    {
        // Ears.
        for (int side : {-1, 1}) {
            const double ex = HeadX + side * (HeadRx - 1), ey = HeadY + 4;
            if (L.Ears == "pointed") {
                cairo_move_to(C, ex, ey - 8);
                // The point of the ear is 22 units out and 30 up from its root: on the right, from
                // (127, 116) to (149, 86).
                cairo_curve_to(C, ex + side * 10, ey - 14, ex + side * 20, ey - 26, ex + side * 22, ey - 30);
                cairo_curve_to(C, ex + side * 16, ey - 12, ex + side * 12, ey + 6, ex, ey + 10);
                cairo_close_path(C);
            } else {
                Ellipse(C, ex + side * 3, ey, 7, 10);
            }
            // The gradient is not mirrored with side, so both ears are lit from the left like the
            // rest of the bust.
            Lit(C, ex - 8, ey - 10, ex + 8, ey + 10, L.Skin, 1.05, 0.82);
            cairo_fill_preserve(C);
            Ink(C, P, 1.3, 0.6);
            cairo_new_path(C);
        }
        HeadPath();
        // The bright circle is centred at (78, 100), up and to the left of the head's middle,
        // inside the outer circle of radius 51. That offset is what turns the light to the upper
        // left.
        cairo_pattern_t* g = cairo_pattern_create_radial(HeadX - 12, HeadY - 12, 6, HeadX, HeadY, HeadRy + 6);
        const TColour hi = L.Skin.Mix(TColour{1, 1, 1, 1}, 0.18), lo = SkinShade();
        cairo_pattern_add_color_stop_rgb(g, 0, hi.R, hi.G, hi.B);
        cairo_pattern_add_color_stop_rgb(g, 0.6, L.Skin.R, L.Skin.G, L.Skin.B);
        cairo_pattern_add_color_stop_rgb(g, 1, lo.R, lo.G, lo.B);
        cairo_set_source(C, g);
        cairo_pattern_destroy(g);
        cairo_fill_preserve(C);
        Ink(C, P, 1.6);
        cairo_new_path(C);
    }

    // Paints one eye about (x, y). side is -1 for the left eye and 1 for the right, and points to
    // the outer corner, where lashes and wrinkles go. The iris and its lights are not mirrored, so
    // both eyes look the same way.
    void Eye(double x, double y, int side)
    {
        const double s = L.EyeSize, rx = 8.5 * s, ry = 6.4 * s;
        // The white, the iris looking aside, pupil and catch lights.
        Ellipse(C, x, y, rx, ry);
        SetColour(C, TColour{1, 0.99, 0.97, 1});
        cairo_fill_preserve(C);
        cairo_save(C);
        // Everything up to the restore is kept inside the white, so the iris may run past its
        // edge. The clip also uses up the ellipse, so the next arc starts a new path.
        cairo_clip(C);
        const double ix = x + L.LookX, ir = 4.9 * s;
        cairo_pattern_t* g = cairo_pattern_create_radial(ix, y + 1, 0.5, ix, y, ir);
        const TColour in = L.Eyes.Mix(TColour{1, 1, 1, 1}, 0.25), out = L.Eyes.Scaled(0.6);
        cairo_pattern_add_color_stop_rgb(g, 0, in.R, in.G, in.B);
        cairo_pattern_add_color_stop_rgb(g, 1, out.R, out.G, out.B);
        cairo_set_source(C, g);
        cairo_pattern_destroy(g);
        cairo_arc(C, ix, y + 0.5, ir, 0, 2 * Pi);
        cairo_fill(C);
        SetColour(C, TColour{0.08, 0.05, 0.05, 1});
        cairo_arc(C, ix, y + 0.5, 2.3 * s, 0, 2 * Pi);
        cairo_fill(C);
        SetColour(C, TColour{1, 1, 1, 0.95});
        // The catch lights are placed from the iris and not from the eye, so they move with the
        // look. The larger one is at the upper left, towards the light.
        cairo_arc(C, ix - 1.6 * s, y - 1.6 * s, 1.5 * s, 0, 2 * Pi);
        cairo_fill(C);
        cairo_arc(C, ix + 1.8 * s, y + 2 * s, 0.7 * s, 0, 2 * Pi);
        cairo_fill(C);
        // The lid's shadow.
        Ellipse(C, x, y - ry * 0.9, rx * 1.1, ry * 0.5);
        SetColour(C, SkinShade().WithAlpha(0.35));
        cairo_fill(C);
        // The clip must go before the lid lines are drawn, since they run along and outside the
        // edge of the white.
        cairo_restore(C);
        cairo_new_path(C);
        // Upper lid line, heavier, with lashes at the outer corner.
        cairo_move_to(C, x - rx - 0.5, y + 0.5);
        cairo_curve_to(C, x - rx * 0.6, y - ry * 1.3, x + rx * 0.6, y - ry * 1.3, x + rx + 0.5, y + 0.5);
        SetColour(C, P["ink"]);
        cairo_set_line_width(C, 2.2);
        cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(C);
        if (L.Lashes) {
            const double ox = x + side * rx;
            for (int k = 0; k < 2; ++k) {
                // The first lash starts at the outer corner, the second 3 units further in and a
                // little higher. They are drawn in the ink colour still set from the lid.
                cairo_move_to(C, ox - side * k * 3, y - 1 - k * 2.5);
                cairo_line_to(C, ox + side * (4 - k), y - 5 - k * 3.5);
            }
            cairo_set_line_width(C, 1.6);
            cairo_stroke(C);
        }
        // The lower lid, faint.
        cairo_move_to(C, x - rx * 0.7, y + ry * 0.8);
        cairo_curve_to(C, x - rx * 0.3, y + ry * 1.05, x + rx * 0.3, y + ry * 1.05, x + rx * 0.7, y + ry * 0.8);
        SetColour(C, P["ink"].WithAlpha(0.3));
        cairo_set_line_width(C, 1);
        cairo_stroke(C);
        if (L.Wrinkles) {
            const double ox = x + side * (rx + 2);
            for (int k = -1; k <= 1; ++k) {
                // Three lines begin 2 units outside the eye and spread outwards, from 3 units
                // apart to 4.5, with the middle one level.
                cairo_move_to(C, ox, y + k * 3);
                cairo_line_to(C, ox + side * 5, y + k * 4.5);
            }
            SetColour(C, SkinShade().Scaled(0.8).WithAlpha(0.6));
            cairo_set_line_width(C, 0.9);
            cairo_stroke(C);
        }
    }

    // Paints one brow with its middle near (x, y). side points away from the nose, so the same
    // offsets give a mirrored pair.
    void Brow(double x, double y, int side)
    {
        const std::string& b = L.Brows;
        // A bearded speaker's brows stay nearly as light as the beard; the others get brows darker
        // than their hair, which keeps them visible on the skin.
        const TColour colour = L.HairStyle == "beard" ? L.Hair.Scaled(0.92) : HairDark();
        cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
        if (b == "bushy") {
            // Tufts of white.
            for (int k = 0; k < 6; ++k) {
                const double t = k / 5.0;
                const double bx = x - 10 + t * 20, by = y - 3 - std::sin(t * Pi) * 3;
                cairo_move_to(C, bx - side * 2, by + 2);
                // The extra 3 units go to the outermost tuft: k = 0 on the left brow and k = 5 on
                // the right.
                cairo_line_to(C, bx + side * 3, by - 3 - (k == (side < 0 ? 0 : 5) ? 3 : 0));
            }
            SetColour(C, colour.Scaled(0.75));
            cairo_set_line_width(C, 4.2);
            // The same tufts are stroked twice, so the path must survive the first stroke. The
            // second is 1.4 narrower and lighter, which leaves a dark edge of 0.7 units on each
            // side.
            cairo_stroke_preserve(C);
            SetColour(C, colour);
            cairo_set_line_width(C, 2.8);
            cairo_stroke(C);
            return;
        }
        double inner = 0, outer = 0, lift = 0;
        // Positive y is down, so the inner end drops by 2.5 while the outer end rises, and the
        // brows slant to the nose. The "kind" brow keeps zeros throughout and is a plain arch.
        if (b == "sharp") inner = 2.5, outer = -3;
        // Just the right-hand brow is lifted, by 3.5 units, which gives a questioning look;
        // lifting both would merely look surprised.
        if (b == "raised") lift = side > 0 ? -3.5 : 0;
        const double xi = x - side * 9, xo = x + side * 10;
        cairo_move_to(C, xi, y + inner + lift);
        cairo_curve_to(C, x - side * 3, y - 5 + lift, x + side * 5, y - 5 + lift + outer * 0.5, xo, y + outer + lift + 1);
        SetColour(C, colour);
        cairo_set_line_width(C, b == "sharp" ? 3.2 : 2.8);
        cairo_stroke(C);
    }

    // Paints the features over the bare head. The shadow and the cheeks come first so that they
    // tint the skin and not the eyes, and the brows follow the eyes so that a large eye does not
    // cover them.
    void Face()
    {
        const double ey = HeadY + 2;
        // The hat's shadow on the brow.
        cairo_save(C);
        // The shadow's ellipse spans x from 48 to 140, wider than the head, so it is clipped to
        // the head to keep it off the ears and the transparent background.
        HeadPath();
        cairo_clip(C);
        Ellipse(C, HeadX + 4, HeadY - 24, 46, 12);
        SetColour(C, SkinShade().WithAlpha(0.4));
        cairo_fill(C);
        cairo_restore(C);
        // Cheeks.
        for (int side : {-1, 1}) SoftGlow(C, HeadX + side * 21, HeadY + 19, 11, TColour{0.95, 0.45, 0.45, 0.42});
        Eye(HeadX - 15, ey, -1);
        Eye(HeadX + 15, ey, 1);
        // The brow moves up as the eye grows: 13 units above its centre at size 1, and 16.6 at
        // size 1.6. Otherwise a large eye's upper lid would run into it.
        Brow(HeadX - 15, ey - 13 - (L.EyeSize - 1) * 6, -1);
        Brow(HeadX + 15, ey - 13 - (L.EyeSize - 1) * 6, 1);
        // Nose: a soft hook with a light on its tip.
        cairo_move_to(C, HeadX + 1, ey + 4);
        cairo_curve_to(C, HeadX - 2, ey + 10, HeadX - 6, ey + 15, HeadX - 3, ey + 17);
        cairo_curve_to(C, HeadX - 1, ey + 18.5, HeadX + 2, ey + 18, HeadX + 4, ey + 16.5);
        SetColour(C, SkinShade().Scaled(0.85));
        cairo_set_line_width(C, 1.6);
        cairo_stroke(C);
        SetColour(C, TColour{1, 1, 1, 0.4});
        cairo_arc(C, HeadX - 2.5, ey + 14, 1.6, 0, 2 * Pi);
        cairo_fill(C);
        if (L.Freckles) {
            // A separate generator, seeded from the same name, keeps the freckles in place however
            // many numbers the hair has drawn.
            qv::TRandom r(L.Seed * 7);
            for (int side : {-1, 1})
                for (int k = 0; k < 7; ++k) {
                    SetColour(C, TColour{0.65, 0.36, 0.2, 0.55});
                    cairo_arc(C, HeadX + side * (9 + r.RandomFloat() * 14), ey + 9 + r.RandomFloat() * 9,
                              0.8 + r.RandomFloat() * 0.6, 0, 2 * Pi);
                    cairo_fill(C);
                }
        }
        Mouth(HeadX, ey + 27);
    }

    // Paints the mouth about (x, y). "grin" and "smirk" have their own branches, and the last else
    // is the smile, so a new mouth name needs a branch here as well as an entry in ReadLook.
    void Mouth(double x, double y)
    {
        const TColour lip{0.62, 0.2, 0.2, 1};
        cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
        if (L.Mouth == "grin") {
            cairo_move_to(C, x - 11, y - 2);
            cairo_curve_to(C, x - 5, y, x + 5, y, x + 11, y - 2);
            cairo_curve_to(C, x + 9, y + 9, x - 9, y + 9, x - 11, y - 2);
            cairo_close_path(C);
            SetColour(C, TColour{0.45, 0.12, 0.14, 1});
            cairo_fill_preserve(C);
            cairo_save(C);
            // The teeth are a plain rectangle and the tongue an ellipse, both cut to the shape of
            // the open mouth by this clip.
            cairo_clip(C);
            SetColour(C, TColour{1, 1, 1, 1});
            cairo_rectangle(C, x - 12, y - 4, 24, 5);
            cairo_fill(C);
            SetColour(C, TColour{0.9, 0.45, 0.45, 1});
            Ellipse(C, x, y + 7, 6, 3.5);
            cairo_fill(C);
            cairo_restore(C);
            cairo_new_path(C);
            // The outline is built a second time because the clip used up the first one and
            // cairo_restore does not bring paths back. It is stroked outside the clip, or the
            // outer half of the line would be lost.
            cairo_move_to(C, x - 11, y - 2);
            cairo_curve_to(C, x - 5, y, x + 5, y, x + 11, y - 2);
            cairo_curve_to(C, x + 9, y + 9, x - 9, y + 9, x - 11, y - 2);
            SetColour(C, lip.Scaled(0.7));
            cairo_set_line_width(C, 1.5);
            cairo_stroke(C);
        } else if (L.Mouth == "smirk") {
            cairo_move_to(C, x - 8, y + 1);
            // The right end finishes 4 units higher than the left, so one corner alone is raised;
            // the short stroke that follows marks the crease beside it.
            cairo_curve_to(C, x - 2, y + 3, x + 4, y + 2, x + 9, y - 3);
            SetColour(C, lip);
            cairo_set_line_width(C, 2.2);
            cairo_stroke(C);
            cairo_move_to(C, x + 8, y - 5);
            cairo_curve_to(C, x + 10, y - 3, x + 10, y - 2, x + 9, y);
            cairo_set_line_width(C, 1.2);
            cairo_stroke(C);
        } else {
            cairo_move_to(C, x - 9, y - 1);
            cairo_curve_to(C, x - 4, y + 5, x + 4, y + 5, x + 9, y - 1);
            SetColour(C, lip);
            cairo_set_line_width(C, 2.3);
            cairo_stroke(C);
            // The lower lip's light.
            cairo_move_to(C, x - 4, y + 5.5);
            cairo_curve_to(C, x - 1, y + 6.5, x + 1, y + 6.5, x + 4, y + 5.5);
            SetColour(C, TColour{0.85, 0.45, 0.42, 0.6});
            cairo_set_line_width(C, 1.4);
            cairo_stroke(C);
        }
    }

    // Fills and outlines the path the caller has just closed, then clears it. The gradient's ends
    // are passed in so that two locks of hair can share one gradient and look lit by the same
    // light.
    void HairFill(double x0, double y0, double x1, double y1)
    {
        Lit(C, x0, y0, x1, y1, L.Hair, 1.2, 0.7);
        cairo_fill_preserve(C);
        Ink(C, P, 1.4, 0.6);
        cairo_new_path(C);
    }

    // Strands: a few light lines that follow the hair's fall.
    void Sheen(double x0, double y0, double x1, double y1, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Places each strand in the middle of its share of the width: with a count of 3 they
            // start at 1/6, 1/2 and 5/6, so none lies on the edge of the hair. The strands may
            // lean, but x1 sets just the spread, not their direction.
            const double t = (i + 0.5) / count;
            cairo_move_to(C, x0 + (x1 - x0) * t, y0);
            cairo_curve_to(C, x0 + (x1 - x0) * t - 4, (y0 + y1) / 2, x0 + (x1 - x0) * t + 2, y1 - 6,
                           x0 + (x1 - x0) * t - 2, y1);
        }
        SetColour(C, HairLight().WithAlpha(0.45));
        cairo_set_line_width(C, 1.2);
        cairo_stroke(C);
    }

    // Paints the hair that lies over the face, one branch for each style that ReadLook accepts. It
    // runs after Face, so fringe, beard and moustache may cover features, and before the hat,
    // which hides the crown.
    void FrontHair()
    {
        const std::string& s = L.HairStyle;
        if (s == "bun") {
            // Waves swept back from a side parting, framing the face down past the ears.
            for (int side : {-1, 1}) {
                // Both halves start from the same point at x = 86, a little left of the middle,
                // which makes the parting. Their inner ends differ, 8 units out on the left and 2
                // on the right.
                cairo_move_to(C, HeadX - 4, HeadY - 40);
                cairo_curve_to(C, HeadX + side * 30, HeadY - 44, HeadX + side * 46, HeadY - 18, HeadX + side * 43, HeadY + 18);
                cairo_curve_to(C, HeadX + side * 42, HeadY + 28, HeadX + side * 36, HeadY + 30, HeadX + side * 35, HeadY + 22);
                cairo_curve_to(C, HeadX + side * 36, HeadY - 2, HeadX + side * 30, HeadY - 20, HeadX + side * (side < 0 ? 8 : 2),
                               HeadY - 26);
                cairo_close_path(C);
                HairFill(HeadX - 40, HeadY - 40, HeadX + 40, HeadY + 20);
            }
            // A streak of silver.
            cairo_move_to(C, HeadX - 8, HeadY - 38);
            // The streak has its own fixed silver and does not follow the "hair" colour.
            cairo_curve_to(C, HeadX - 26, HeadY - 36, HeadX - 38, HeadY - 18, HeadX - 39, HeadY + 6);
            SetColour(C, TColour{0.92, 0.92, 0.95, 0.85});
            cairo_set_line_width(C, 3.2);
            cairo_stroke(C);
            Sheen(HeadX + 10, HeadY - 36, HeadX + 36, HeadY + 10, 3);
        } else if (s == "curls") {
            // A fringe of curls.
            for (int i = 0; i < 7; ++i) {
                // The fringe is an arch: the middle curl is at y = 79 and the outer ones at 86.5.
                // Odd curls sit 3 units higher and are 2 larger, so the row looks uneven. The
                // highlight loop below repeats this formula, and the two must change together.
                const double x = HeadX - 33 + i * 11, y = HeadY - 30 + std::abs(i - 3) * 1.5 - (i % 2) * 3;
                cairo_new_sub_path(C);
                cairo_arc(C, x, y, 9 + (i % 2) * 2, 0, 2 * Pi);
            }
            for (int side : {-1, 1}) {
                cairo_new_sub_path(C);
                cairo_arc(C, HeadX + side * 40, HeadY - 6, 11, 0, 2 * Pi);
                cairo_new_sub_path(C);
                cairo_arc(C, HeadX + side * 43, HeadY + 14, 10, 0, 2 * Pi);
            }
            Ink(C, P, 2.8, 0.6);
            // As in BackHair, the fill follows the ink, so just the outer edge of the joined curls
            // stays outlined.
            Lit(C, HeadX - 40, HeadY - 40, HeadX + 40, HeadY, L.Hair, 1.2, 0.7);
            cairo_fill(C);
            // Ringlet highlights.
            for (int i = 0; i < 7; ++i) {
                const double x = HeadX - 33 + i * 11, y = HeadY - 30 + std::abs(i - 3) * 1.5 - (i % 2) * 3;
                cairo_arc(C, x - 1, y - 1, 5, Pi * 1.1, Pi * 1.8);
                SetColour(C, HairLight().WithAlpha(0.6));
                cairo_set_line_width(C, 1.6);
                cairo_stroke(C);
            }
        } else if (s == "straight") {
            // A straight-cut fringe and curtains of hair at the sides.
            cairo_move_to(C, HeadX - 42, HeadY + 40);
            cairo_curve_to(C, HeadX - 46, HeadY, HeadX - 44, HeadY - 46, HeadX, HeadY - 47);
            cairo_curve_to(C, HeadX + 44, HeadY - 46, HeadX + 46, HeadY, HeadX + 42, HeadY + 40);
            cairo_line_to(C, HeadX + 33, HeadY + 38);
            cairo_curve_to(C, HeadX + 34, HeadY + 10, HeadX + 32, HeadY - 10, HeadX + 30, HeadY - 18);
            // The fringe's points.
            for (int i = 6; i >= 0; --i) {
                // The loop counts down because the path arrives from the right: x goes from 120 to
                // 60. Counting up would make the outline cross itself. Even points hang to y = 98
                // and odd ones to 96.
                const double x = HeadX - 30 + i * 10;
                cairo_line_to(C, x + 5, HeadY - 14 - (i % 2) * 2);
                cairo_line_to(C, x, HeadY - 20);
            }
            cairo_curve_to(C, HeadX - 32, HeadY - 10, HeadX - 34, HeadY + 10, HeadX - 33, HeadY + 38);
            cairo_close_path(C);
            HairFill(HeadX - 44, HeadY - 46, HeadX + 44, HeadY + 40);
            Sheen(HeadX - 26, HeadY - 42, HeadX + 26, HeadY - 22, 6);
            cairo_arc(C, HeadX - 8, HeadY - 36, 18, Pi * 1.15, Pi * 1.6);
            SetColour(C, TColour{1, 1, 1, 0.35});
            cairo_set_line_width(C, 3);
            cairo_stroke(C);
            // Silver earrings.
            for (int side : {-1, 1}) {
                SetColour(C, TColour{0.85, 0.87, 0.95, 1});
                // The earrings are painted after the curtains of hair; in the other order the hair
                // would hide them.
                cairo_arc(C, HeadX + side * 39, HeadY + 18, 2.6, 0, 2 * Pi);
                cairo_fill(C);
            }
        } else if (s == "beard") {
            // White tufts at the temples, a long wavy beard and a curled moustache.
            for (int side : {-1, 1}) {
                cairo_move_to(C, HeadX + side * 36, HeadY - 26);
                cairo_curve_to(C, HeadX + side * 50, HeadY - 18, HeadX + side * 48, HeadY + 4, HeadX + side * 40, HeadY + 10);
                cairo_curve_to(C, HeadX + side * 38, HeadY, HeadX + side * 34, HeadY - 12, HeadX + side * 36, HeadY - 26);
                cairo_close_path(C);
                HairFill(HeadX - 50, HeadY - 26, HeadX + 50, HeadY + 10);
            }
            cairo_move_to(C, HeadX - 38, HeadY + 2);
            cairo_curve_to(C, HeadX - 36, HeadY + 20, HeadX - 30, HeadY + 26, HeadX - 20, HeadY + 24);
            cairo_curve_to(C, HeadX - 10, HeadY + 40, HeadX + 10, HeadY + 40, HeadX + 20, HeadY + 24);
            cairo_curve_to(C, HeadX + 30, HeadY + 26, HeadX + 36, HeadY + 20, HeadX + 38, HeadY + 2);
            cairo_curve_to(C, HeadX + 46, HeadY + 30, HeadX + 42, HeadY + 60, HeadX + 30, HeadY + 76);
            cairo_curve_to(C, HeadX + 22, HeadY + 88, HeadX + 8, HeadY + 92, HeadX, HeadY + 102);
            cairo_curve_to(C, HeadX - 8, HeadY + 92, HeadX - 22, HeadY + 88, HeadX - 30, HeadY + 76);
            cairo_curve_to(C, HeadX - 42, HeadY + 60, HeadX - 46, HeadY + 30, HeadX - 38, HeadY + 2);
            cairo_close_path(C);
            // The upper edge of this shape dips between the cheeks and leaves the mouth open,
            // while the beard runs down over collar and robe to y = 214.
            HairFill(HeadX - 40, HeadY, HeadX + 40, HeadY + 100);
            // Waves in the beard.
            for (int k = 0; k < 5; ++k) {
                const double x = HeadX - 24 + k * 12;
                cairo_move_to(C, x, HeadY + 40);
                // The waves spread and shorten away from the middle. The leftmost starts at x = 66
                // and ends near (62, 188), while the middle one goes straight down to 198,
                // following the pointed shape of the beard.
                cairo_curve_to(C, x - 5, HeadY + 56, x + 5, HeadY + 68, x + (x - HeadX) * 0.15, HeadY + 86 - std::abs(x - HeadX) * 0.4);
            }
            SetColour(C, L.Hair.Scaled(0.72).WithAlpha(0.8));
            cairo_set_line_width(C, 1.3);
            cairo_stroke(C);
            // The smile shows under the moustache.
            cairo_move_to(C, HeadX - 6, HeadY + 32);
            cairo_curve_to(C, HeadX - 2, HeadY + 35, HeadX + 2, HeadY + 35, HeadX + 6, HeadY + 32);
            SetColour(C, TColour{0.55, 0.2, 0.2, 1});
            cairo_set_line_width(C, 2);
            cairo_stroke(C);
            for (int side : {-1, 1}) {
                // The moustache comes after the beard and the smile so that it lies over both. Its
                // halves meet on the middle line and share one gradient.
                cairo_move_to(C, HeadX, HeadY + 21);
                cairo_curve_to(C, HeadX + side * 8, HeadY + 18, HeadX + side * 16, HeadY + 20, HeadX + side * 20, HeadY + 27);
                cairo_curve_to(C, HeadX + side * 24, HeadY + 30, HeadX + side * 28, HeadY + 26, HeadX + side * 27, HeadY + 22);
                cairo_curve_to(C, HeadX + side * 30, HeadY + 32, HeadX + side * 20, HeadY + 36, HeadX + side * 12, HeadY + 30);
                cairo_curve_to(C, HeadX + side * 8, HeadY + 28, HeadX + side * 4, HeadY + 28, HeadX, HeadY + 27);
                cairo_close_path(C);
                HairFill(HeadX - 28, HeadY + 18, HeadX + 28, HeadY + 34);
            }
        } else if (s == "fairy") {
            // A soft fringe and two curling locks.
            cairo_move_to(C, HeadX - 38, HeadY - 4);
            cairo_curve_to(C, HeadX - 40, HeadY - 36, HeadX - 18, HeadY - 48, HeadX + 2, HeadY - 46);
            cairo_curve_to(C, HeadX + 30, HeadY - 46, HeadX + 42, HeadY - 28, HeadX + 38, HeadY - 4);
            cairo_curve_to(C, HeadX + 30, HeadY - 20, HeadX + 16, HeadY - 26, HeadX + 4, HeadY - 22);
            cairo_curve_to(C, HeadX - 8, HeadY - 30, HeadX - 26, HeadY - 22, HeadX - 38, HeadY - 4);
            cairo_close_path(C);
            HairFill(HeadX - 40, HeadY - 46, HeadX + 40, HeadY - 4);
            for (int side : {-1, 1}) {
                cairo_move_to(C, HeadX + side * 37, HeadY - 8);
                cairo_curve_to(C, HeadX + side * 46, HeadY + 10, HeadX + side * 36, HeadY + 26, HeadX + side * 42, HeadY + 40);
                cairo_curve_to(C, HeadX + side * 48, HeadY + 46, HeadX + side * 52, HeadY + 38, HeadX + side * 48, HeadY + 32);
                // The locks are thick round-ended strokes and not filled shapes, so they get flat
                // colour and no ink outline.
                SetColour(C, L.Hair);
                cairo_set_line_width(C, 6);
                cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(C);
            }
            Sheen(HeadX - 20, HeadY - 44, HeadX + 24, HeadY - 26, 4);
        }
    }

    // Called for "round" and "halfmoon"; the latter takes the else branch. The line width set at
    // the start serves both the rims and the bridge.
    void Glasses()
    {
        const double ey = HeadY + 2;
        cairo_set_line_width(C, 1.9);
        if (L.Glasses == "round") {
            for (int side : {-1, 1}) {
                cairo_new_sub_path(C);
                cairo_arc(C, HeadX + side * 15, ey, 11.5, 0, 2 * Pi);
            }
            SetColour(C, TColour{0.85, 0.92, 1, 0.18});
            // The faint tint fills the lenses first and keeps the path, so the same circles can
            // then be stroked as rims.
            cairo_fill_preserve(C);
            SetColour(C, P["gold_dark"]);
            cairo_stroke(C);
            cairo_move_to(C, HeadX - 4, ey - 2);
            // The bridge spans 8 units. The lenses, centred 15 out with radius 11.5, leave 7
            // between them, so its ends just reach the rims.
            cairo_curve_to(C, HeadX - 1, ey - 5, HeadX + 1, ey - 5, HeadX + 4, ey - 2);
            cairo_stroke(C);
            // Glints.
            for (int side : {-1, 1}) {
                cairo_arc(C, HeadX + side * 15, ey, 8.5, Pi * 1.1, Pi * 1.4);
                SetColour(C, TColour{1, 1, 1, 0.75});
                cairo_set_line_width(C, 1.6);
                cairo_stroke(C);
            }
        } else {
            // Half-moons low on the nose.
            for (int side : {-1, 1}) {
                cairo_new_sub_path(C);
                // Running backwards from pi to 0 takes the arc through pi / 2, which is down on
                // screen. That gives the lower half of the circle, and closing the path draws the
                // straight upper rim.
                cairo_arc_negative(C, HeadX + side * 14, ey + 3, 10.5, Pi, 0);
                cairo_close_path(C);
            }
            SetColour(C, TColour{0.85, 0.92, 1, 0.2});
            cairo_fill_preserve(C);
            SetColour(C, P["gold"]);
            cairo_stroke(C);
            cairo_move_to(C, HeadX - 3.5, ey + 3);
            cairo_line_to(C, HeadX + 3.5, ey + 3);
            cairo_stroke(C);
        }
    }

    // Paints the brim, then the cone over its back, then the band and the decor. The "bluebell"
    // hat has neither band nor decor: it uses the band colour for its stem and leaf, and does not
    // call Decor.
    void Hat()
    {
        const TColour& hc = L.Hat.Colour;
        const std::string& s = L.Hat.Style;
        const double tip = L.Hat.Tip;
        if (s == "pointed" || s == "floppy") {
            const bool floppy = s == "floppy";
            const double brimY = HeadY - 34, brimRx = floppy ? 58 : 66, brimRy = floppy ? 13 : 14;
            // The brim, with a soft wave on a floppy hat.
            if (floppy) {
                cairo_move_to(C, HeadX - brimRx, brimY + 2);
                cairo_curve_to(C, HeadX - brimRx, brimY - 14, HeadX + brimRx, brimY - 16, HeadX + brimRx, brimY + 4);
                cairo_curve_to(C, HeadX + brimRx - 6, brimY + 16, HeadX + 10, brimY + 12, HeadX, brimY + 15);
                cairo_curve_to(C, HeadX - 20, brimY + 18, HeadX - brimRx + 4, brimY + 16, HeadX - brimRx, brimY + 2);
                cairo_close_path(C);
            } else {
                Ellipse(C, HeadX, brimY, brimRx, brimRy);
            }
            Lit(C, HeadX - brimRx, brimY - brimRy, HeadX + brimRx, brimY + brimRy, hc, 1.25, 0.6);
            cairo_fill_preserve(C);
            Ink(C, P, 1.6);
            cairo_new_path(C);
            const double baseL = HeadX - (floppy ? 34 : 32), baseR = HeadX + (floppy ? 34 : 32), baseY = brimY - 2;
            // A pointed hat moves its tip sideways at a fixed height: tip = 0.5 puts it at (110,
            // 4), and 0 leaves it upright above the head.
            double tipX = HeadX + tip * 40, tipY = 4;
            if (floppy) {
                // A soft cone that flops over to one side, a pompom at its tip.
                const double g = tip < 0 ? -1 : 1;
                // Mirrors the whole cone by the sign of tip; 0 counts as right. The size of tip
                // has no effect, and the end always lies 60 units out at y = 52.
                auto X = [&](double u) { return HeadX + g * u; };
                tipX = X(60);
                tipY = 52;
                cairo_move_to(C, X(-34), baseY);
                cairo_curve_to(C, X(-30), baseY - 26, X(-22), 26, X(0), 18);
                cairo_curve_to(C, X(20), 12, X(46), 24, tipX, tipY);
                cairo_curve_to(C, X(50), 50, X(30), 34, X(18), 40);
                cairo_curve_to(C, X(24), 52, X(32), 62, X(34), baseY);
                cairo_curve_to(C, X(14), baseY + 6, X(-14), baseY + 6, X(-34), baseY);
                cairo_close_path(C);
                // The gradient runs from left to right even when the cone is mirrored, so the
                // light stays on the left whichever way the hat flops.
                Lit(C, baseL, 0, baseR, 0, hc, 1.3, 0.55);
                cairo_fill_preserve(C);
                Ink(C, P, 1.6);
                cairo_new_path(C);
                // The shadow of the fold.
                cairo_move_to(C, X(16), 41);
                cairo_curve_to(C, X(6), 46, X(-6), 50, X(-14), 58);
                SetColour(C, hc.Scaled(0.5).WithAlpha(0.7));
                cairo_set_line_width(C, 1.6);
                cairo_stroke(C);
                cairo_arc(C, tipX, tipY + 2, 7, 0, 2 * Pi);
                Lit(C, tipX - 7, tipY - 5, tipX + 7, tipY + 9, L.Hat.Band, 1.3, 0.7);
                cairo_fill_preserve(C);
                Ink(C, P, 1.2, 0.6);
                cairo_new_path(C);
            } else {
                // The cone, its tip bent aside.
                cairo_move_to(C, baseL, baseY);
                // The control point stands 18 units left of an upright tip and moves closer as the
                // bend grows, to 12.6 at tip = 1, so a strongly bent cone stays slim near its end.
                cairo_curve_to(C, baseL + 6, baseY - 40, tipX - 18 * (1 - std::abs(tip) * 0.3), tipY + 34, tipX, tipY);
                cairo_curve_to(C, tipX + 6, tipY + 28, baseR - 4, baseY - 40, baseR, baseY);
                cairo_curve_to(C, baseR - 20, baseY + 6, baseL + 20, baseY + 6, baseL, baseY);
                cairo_close_path(C);
                Lit(C, baseL, 0, baseR, 0, hc, 1.3, 0.55);
                cairo_fill_preserve(C);
                Ink(C, P, 1.6);
                cairo_new_path(C);
            }
            // The band.
            cairo_move_to(C, baseL + 1, baseY - 2);
            cairo_curve_to(C, baseL + 20, baseY + 4, baseR - 20, baseY + 4, baseR - 1, baseY - 2);
            // The upper edge of the band is 2 units shorter at each end than the lower one,
            // following the narrowing cone.
            cairo_line_to(C, baseR - 3, baseY - 12);
            cairo_curve_to(C, baseR - 20, baseY - 7, baseL + 20, baseY - 7, baseL + 3, baseY - 12);
            cairo_close_path(C);
            Lit(C, baseL, 0, baseR, 0, L.Hat.Band, 1.35, 0.65);
            cairo_fill_preserve(C);
            Ink(C, P, 1.1, 0.6);
            cairo_new_path(C);
            Decor(baseL, baseR, baseY, tipX, tipY);
        } else if (s == "bluebell") {
            // An upturned bluebell: a bell over the hair, its petals curling out.
            const double rimY = HeadY - 34, top = HeadY - 80;
            cairo_move_to(C, HeadX - 50, rimY - 8);
            cairo_curve_to(C, HeadX - 44, rimY + 2, HeadX - 36, rimY + 8, HeadX - 28, rimY + 6);
            for (int i = 0; i < 3; ++i) {
                const double x = HeadX - 28 + i * 28;
                cairo_curve_to(C, x + 6, rimY + 14, x + 10, rimY + 12, x + 14, rimY + 8);
                cairo_curve_to(C, x + 18, rimY + 12, x + 22, rimY + 14, x + 28, rimY + 6);
            }
            cairo_curve_to(C, HeadX + 36, rimY + 8, HeadX + 44, rimY + 2, HeadX + 50, rimY - 8);
            cairo_curve_to(C, HeadX + 42, rimY - 6, HeadX + 38, rimY - 10, HeadX + 36, rimY - 16);
            cairo_curve_to(C, HeadX + 36, rimY - 36, HeadX + 24, top, HeadX, top);
            cairo_curve_to(C, HeadX - 24, top, HeadX - 36, rimY - 36, HeadX - 36, rimY - 16);
            cairo_curve_to(C, HeadX - 38, rimY - 10, HeadX - 42, rimY - 6, HeadX - 50, rimY - 8);
            cairo_close_path(C);
            Lit(C, HeadX - 44, top, HeadX + 44, rimY, hc, 1.35, 0.6);
            cairo_fill_preserve(C);
            Ink(C, P, 1.5);
            cairo_new_path(C);
            // Faint veins and a sheen.
            for (int i = -1; i <= 1; ++i) {
                // The three veins start 16 units apart at the rim and draw together to 6 near the
                // top, which makes the bell look round.
                cairo_move_to(C, HeadX + i * 16, rimY + 4);
                cairo_curve_to(C, HeadX + i * 18, rimY - 16, HeadX + i * 14, top + 16, HeadX + i * 6, top + 6);
            }
            SetColour(C, hc.Scaled(0.6).WithAlpha(0.45));
            cairo_set_line_width(C, 1);
            cairo_stroke(C);
            Ellipse(C, HeadX - 16, top + 16, 8, 12);
            SetColour(C, TColour{1, 1, 1, 0.3});
            cairo_fill(C);
            // The stem curling off the top, with a leaf.
            cairo_move_to(C, HeadX, top + 1);
            cairo_curve_to(C, HeadX + 4, top - 12, HeadX + 18, top - 16, HeadX + 22, top - 6);
            SetColour(C, L.Hat.Band);
            cairo_set_line_width(C, 3.4);
            cairo_stroke(C);
            cairo_move_to(C, HeadX + 6, top - 9);
            cairo_curve_to(C, HeadX - 4, top - 22, HeadX - 18, top - 18, HeadX - 20, top - 10);
            cairo_curve_to(C, HeadX - 10, top - 6, HeadX, top - 6, HeadX + 6, top - 9);
            cairo_close_path(C);
            Lit(C, HeadX - 20, top - 20, HeadX + 6, top - 6, L.Hat.Band, 1.3, 0.7);
            cairo_fill_preserve(C);
            Ink(C, P, 1, 0.6);
            cairo_new_path(C);
        }
    }

    // Adds the ornament, in positions taken from the cone that Hat has just painted. "none"
    // matches no branch and leaves the hat plain.
    void Decor(double baseL, double baseR, double baseY, double tipX, double tipY)
    {
        const std::string& d = L.Hat.Decor;
        if (d == "stars") {
            // Each row holds a share of the way across the cone, a share of the way up, and the
            // size of the star.
            const double pts[][3] = {{0.3, 0.35, 5.5}, {0.62, 0.55, 4}, {0.45, 0.7, 3.2}, {0.7, 0.28, 3.6}, {0.5, 0.15, 2.8}};
            for (const auto& p : pts) {
                // The width left for the first share shrinks with height, so the stars stay within
                // the cone and follow its bend. On an upright pointed hat, with the base from 58
                // to 122 and the tip at (90, 4), the first star lands near (81.7, 41.7).
                const double x = baseL + (tipX - baseL) * p[1] + (baseR - baseL) * p[0] * (1 - p[1]);
                const double y = baseY - 14 + (tipY - baseY + 14) * p[1];
                // The glow comes before the sparkle's path is built, because SoftGlow clears the
                // current path and replaces the colour.
                SoftGlow(C, x, y, p[2] * 2.6, P["gold_light"].WithAlpha(0.35));
                SetColour(C, P["gold_light"]);
                Sparkle(C, x, y, p[2]);
                cairo_fill(C);
            }
            SetColour(C, P["gold_light"]);
            Sparkle(C, tipX, tipY, 6);
            cairo_fill(C);
        } else if (d == "thistle") {
            // A thistle tucked into the band.
            const double x = baseR - 10, y = baseY - 12;
            cairo_move_to(C, x, y + 4);
            cairo_curve_to(C, x + 4, y - 6, x + 8, y - 12, x + 12, y - 18);
            SetColour(C, TColour{0.3, 0.5, 0.25, 1});
            cairo_set_line_width(C, 2.4);
            cairo_stroke(C);
            Ellipse(C, x + 12, y - 18, 6, 5);
            SetColour(C, TColour{0.35, 0.55, 0.3, 1});
            cairo_fill_preserve(C);
            Ink(C, P, 1, 0.6);
            cairo_new_path(C);
            for (int k = -3; k <= 3; ++k) {
                // Seven bristles fan out about straight up, which is -pi / 2 here, to 0.84 radians
                // on each side.
                const double a = -Pi / 2 + k * 0.28;
                cairo_move_to(C, x + 12, y - 21);
                cairo_line_to(C, x + 12 + std::cos(a) * 11, y - 21 + std::sin(a) * 11);
            }
            SetColour(C, TColour{0.62, 0.3, 0.72, 1});
            cairo_set_line_width(C, 2.2);
            cairo_stroke(C);
        } else if (d == "crescent") {
            const double x = HeadX + 2, y = baseY - 7;
            SoftGlow(C, x, y, 12, TColour{0.85, 0.88, 1, 0.5});
            cairo_new_sub_path(C);
            cairo_arc(C, x, y, 7, 0, 2 * Pi);
            cairo_new_sub_path(C);
            cairo_arc_negative(C, x + 3.5, y - 2, 6, 2 * Pi, 0);
            SetColour(C, TColour{0.88, 0.9, 0.98, 1});
            cairo_set_fill_rule(C, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(C);
            cairo_set_fill_rule(C, CAIRO_FILL_RULE_WINDING);
        } else if (d == "patch") {
            // A patch stitched on, of another colour.
            const double x = HeadX - 20, y = baseY - 36;
            cairo_move_to(C, x, y);
            cairo_line_to(C, x + 15, y - 3);
            cairo_line_to(C, x + 17, y + 12);
            cairo_line_to(C, x + 2, y + 14);
            cairo_close_path(C);
            // The patch matches the wearer's scarf when Scarf1 has any opacity, and is gold
            // otherwise.
            SetColour(C, L.Robe.Scarf1.A > 0 ? L.Robe.Scarf1 : P["gold"]);
            cairo_fill_preserve(C);
            Ink(C, P, 1, 0.6);
            cairo_new_path(C);
            const double dash[] = {2.0, 2.0};
            // Dashes of 2 units with gaps of 2 make the stitches, drawn 2 units or so inside the
            // edge of the patch.
            cairo_set_dash(C, dash, 2, 0);
            cairo_move_to(C, x + 2, y + 2);
            cairo_line_to(C, x + 14, y);
            cairo_line_to(C, x + 15, y + 10);
            cairo_line_to(C, x + 3, y + 12);
            cairo_close_path(C);
            SetColour(C, TColour{1, 1, 1, 0.7});
            cairo_set_line_width(C, 0.8);
            cairo_stroke(C);
            // The dash pattern belongs to the context and not to the path, so without this reset
            // later strokes on it would come out dashed too.
            cairo_set_dash(C, nullptr, 0, 0);
        }
    }

    void Twinkles()
    {
        // Centres and sizes in bust units. The points keep to the margins, with x at most 30 or at
        // least 146, so none falls on the face.
        const double pts[][3] = {{24, 60, 5}, {156, 48, 4}, {146, 150, 3.5}, {30, 150, 3}, {160, 100, 2.5}, {18, 110, 2.5}};
        for (const auto& p : pts) {
            SoftGlow(C, p[0], p[1], p[2] * 3, P["star"].WithAlpha(0.6));
            SetColour(C, P["star"]);
            Sparkle(C, p[0], p[1], p[2]);
            cairo_fill(C);
        }
    }
};

} // namespace

// Reads and checks the description, checks the size, then paints the unit bust scaled to the
// picture. The checks run before the pixels are created, so a bad entry fails without painting
// anything.
TPixels PaintPortrait(const TSource& src, const json& cell, const TPalette& pal)
{
    const TLook look = ReadLook(src, cell);
    // The proportions are compared by cross-multiplying, which avoids rounding. The allowance of
    // 180 * 2 is 2 pixels of height: for a width of 90 the exact height is 110, and 108 to 112 are
    // accepted.
    const int w = src.Int(cell, "width"), h = src.Int(cell, "height");
    // The bust is drawn to scale: keep its proportions within a pixel or two.
    if (w < 90 || w > 400 || std::abs(h * 180 - w * 220) > 180 * 2)
        src.Fail("a portrait must be 90 to 400 pixels wide and 220 high for every 180 wide");
    TPixels px(w, h);
    TPainter c(px);
    // Each axis has its own scale, so the bust fills the picture exactly even when the height is a
    // pixel or two off; the slight stretch is the price. All coordinates and line widths in TBust
    // are scaled by this.
    cairo_scale(c, w / 180.0, h / 220.0);
    TBust(c, look, pal).Paint();
    return px;
}

} // namespace qvdata
