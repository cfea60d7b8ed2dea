// The shell's full-screen pictures, painted in layers: sky, far land, the
// school, near land, light, then words.
#include "DataPaint.h"
#include "DataScenes.h"
#include "DataStoryArt.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

namespace {

// Turns a scene description into a finished picture: PaintScene reads the painter's name, seeds a
// random generator and hands both to one of three painters, for the splash, the ending or the
// diploma. The painters work on one Cairo context from back to front, so the order of calls is the
// order of depth, and moving a call changes what hides what. One generator runs through a painter
// and its helpers, so an added, dropped or reordered draw changes the random details painted after
// it. The school is drawn from a plan that fixes its shape and a look that fixes its colours and
// light. The land, pine and castle routines sit outside the unnamed namespace, where other code
// can share them.
constexpr double W = SceneWidth, H = SceneHeight;

// Stars thinning towards the horizon; a few of them sparkle.
void Stars(cairo_t* c, qv::TRandom& rnd, int count, double yMax, const TColour& colour, double strength)
{
    for (int i = 0; i < count; ++i) {
        // The power crowds stars towards the top: a draw of 0.25 lands at 0.125 of yMax. The
        // opacity on the next line thins them further, down to a quarter of its value at yMax.
        const double x = rnd.RandomFloat() * W, y = std::pow(rnd.RandomFloat(), 1.5) * yMax;
        const double a = strength * (0.25 + 0.75 * rnd.RandomFloat()) * (1 - 0.75 * y / yMax);
        // Cubing the draw keeps large stars rare: a draw of 0.5 gives a radius of about 0.61,
        // though the top of the range is 1.75.
        const double r = 0.45 + std::pow(rnd.RandomFloat(), 3) * 1.3;
        // Index 0 counts too, so 420 stars give 15 sparkles and 70 give 3. A sparkling star takes
        // one more random draw than a plain one, so changing the 29 moves the stars that follow
        // it.
        if (i % 29 == 0) {
            SoftGlow(c, x, y, 7, colour.WithAlpha(a * 0.5));
            // The cap is needed because the boost can pass full opacity: a strength of 0.95 times
            // 1.3 is 1.235.
            SetColour(c, colour.WithAlpha(std::min(1.0, a * 1.3)));
            Sparkle(c, x, y, 3 + rnd.RandomFloat() * 3);
        } else {
            SetColour(c, colour.WithAlpha(a));
            cairo_arc(c, x, y, r, 0, 2 * Pi);
        }
        cairo_fill(c);
    }
}

// A band of faint dust across the sky, from (X0, Y0) to (X1, Y1).
void MilkyWay(cairo_t* c, qv::TRandom& rnd, double x0, double y0, double x1, double y1, const TColour& colour)
{
    // The two ends must differ, since the length divides the normal below and a zero length would
    // turn the coordinates into NaN.
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    // The gradient runs across the band, 70 pixels to either side of its middle line. Both end
    // stops are transparent, so painting the whole surface adds nothing outside the band.
    LinearGradient(c, x0 + nx * 70, y0 + ny * 70, x0 - nx * 70, y0 - ny * 70,
                   {{0, colour.WithAlpha(0)}, {0.5, colour.WithAlpha(0.07)}, {1, colour.WithAlpha(0)}});
    cairo_paint(c);
    for (int i = 0; i < 900; ++i) {
        const double t = rnd.RandomFloat();
        // Summing three draws and taking off 1.5 gives a bell-shaped spread, dense in the middle.
        // Times 46 it reaches at most 69 pixels from the line, just inside the 70 of the glow.
        const double off = (rnd.RandomFloat() + rnd.RandomFloat() + rnd.RandomFloat() - 1.5) * 46;
        SetColour(c, colour.WithAlpha(0.05 + rnd.RandomFloat() * 0.22));
        cairo_arc(c, x0 + dx * t + nx * off, y0 + dy * t + ny * off, 0.4 + rnd.RandomFloat() * 0.6, 0, 2 * Pi);
        cairo_fill(c);
    }
}

// Glows go down first, then the disc, then the spots, so the halo never veils the face. Sizes are
// fractions of r, and the moon scales as a whole.
void Moon(cairo_t* c, double x, double y, double r, const TPalette& pal)
{
    SoftGlow(c, x, y, r * 5.5, pal["star"].WithAlpha(0.13));
    SoftGlow(c, x, y, r * 2.2, pal["star"].WithAlpha(0.28));
    // The inner circle sits up and to the left of the centre, which puts the warm highlight there
    // and lets the cooler tone gather at the lower right rim.
    RadialGradient(c, x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r,
                   {{0, TColour{1, 0.99, 0.94, 1}}, {1, TColour{0.82, 0.85, 0.93, 1}}});
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    cairo_fill(c);
    // Seas and craters.
    cairo_save(c);
    // The circle is built again because cairo_fill used up the first one. With the present spots
    // the clip cuts nothing, as they stay within about 0.7 r of the centre; it matters once a spot
    // is moved near the rim.
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    cairo_clip(c);
    const double spots[][3] = {{-0.3, -0.2, 0.32}, {0.25, 0.1, 0.25}, {-0.05, 0.42, 0.2}, {0.42, -0.35, 0.12},
                               {-0.5, 0.25, 0.14}, {0.1, -0.5, 0.1}};
    for (const auto& s : spots) {
        cairo_arc(c, x + s[0] * r, y + s[1] * r, s[2] * r, 0, 2 * Pi);
        SetColour(c, pal["night_light"].WithAlpha(0.07));
        cairo_fill(c);
    }
    // Restoring lifts the clip. Without it, later layers would show only inside the moon.
    cairo_restore(c);
}

// A soft cloud: lobes filled with one gradient (Top above, Bottom below),
// with a fainter larger copy round it for a soft edge.
void Cloud(cairo_t* c, qv::TRandom& rnd, double x, double y, double w, double h, const TColour& top,
           const TColour& bottom, double alpha)
{
    struct TLobe {
        double X, Y, R;
    };
    std::vector<TLobe> lobes;
    const int n = 7 + rnd.Random(4);
    for (int i = 0; i < n; ++i) {
        // The middle of each lobe's share of the width, so t stays clear of 0 and 1. The sine
        // makes the cloud tall in the middle: with 7 lobes the first has a bump of about 0.22 and
        // a radius from 0.39 h, the fourth a bump of 1 and a radius from 0.7 h.
        const double t = (i + 0.5) / n;
        const double bump = std::sin(t * Pi);
        // The values stand in a braced list, which C++ evaluates from left to right, so the three
        // draws go to the sideways, upward and radius jitter in that order.
        lobes.push_back({x - w / 2 + t * w + (rnd.RandomFloat() - 0.5) * w * 0.08,
                         y - bump * h * 0.35 + rnd.RandomFloat() * h * 0.15, h * (0.3 + 0.4 * bump) + rnd.RandomFloat() * h * 0.12});
    }
    // Copies go from the largest and faintest to the true size at full strength, so the solid body
    // lands on top of its own halo. With an alpha of 0.6 the outermost copy is painted at 0.048.
    for (const auto& [grow, a] : {std::pair{1.4, 0.08}, std::pair{1.3, 0.1}, std::pair{1.2, 0.14}, std::pair{1.1, 0.2},
                                  std::pair{1.0, 1.0}}) {
        // The group lets the cloud be drawn solid and then laid down at one opacity, whatever
        // alpha the two colours carry.
        cairo_push_group(c);
        for (const TLobe& l : lobes) cairo_arc(c, l.X, l.Y, l.R * grow, 0, 2 * Pi), cairo_close_path(c);
        // A flat underside.
        cairo_rectangle(c, x - w / 2 + h * 0.2, y - h * 0.1, w - h * 0.4, h * 0.35 * grow);
        // Lobes overlap heavily, and the winding rule keeps the overlaps filled where even-odd
        // would punch holes in them. Cairo saves the state when a group is pushed, so the rule is
        // put back when it is popped.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        // The span does not depend on grow, so the halo copies take the same colour as the body at
        // any given height.
        VerticalGradient(c, y - h * 0.8, y + h * 0.3, {{0, top}, {1, bottom}});
        cairo_fill(c);
        cairo_pop_group_to_source(c);
        cairo_paint_with_alpha(c, alpha * a);
    }
}

// The splash's and the ending's hills.
constexpr TLandWaves Waves{0.0105, 0.027, 0.063};

// Mist lying between two layers of land.
void Haze(cairo_t* c, double y0, double y1, const TColour& colour)
{
    // The colour peaks a little below the middle and is transparent at y0 and y1, so the rectangle
    // shows no edge.
    VerticalGradient(c, y0, y1, {{0, colour.WithAlpha(0)}, {0.55, colour}, {1, colour.WithAlpha(0)}});
    cairo_rectangle(c, 0, y0, W, y1 - y0);
    cairo_fill(c);
}

// The hill the school stands on, its top at (Cx, Top).
void Mound(cairo_t* c, double cx, double top, double half, const TColour& upper, const TColour& lower)
{
    // The feet stand on the bottom edge at 1.6 times half from the centre. On the splash, 380 and
    // 260 put them at -36 and 796.
    cairo_move_to(c, cx - half * 1.6, H);
    // The last control point is level with the summit, as is the first of the next curve, so the
    // two sides meet in a flat top with no peak under the castle.
    cairo_curve_to(c, cx - half * 0.9, top + 40, cx - half * 0.6, top, cx, top);
    cairo_curve_to(c, cx + half * 0.6, top, cx + half * 0.9, top + 40, cx + half * 1.6, H);
    cairo_close_path(c);
    VerticalGradient(c, top, H, {{0, upper}, {1, lower}});
    cairo_fill(c);
}

// The middle stays clear out to 0.35 of the height, then darkens to strength at 0.95. It covers
// what is already painted, so anything meant to stay bright, such as the splash's title, comes
// after it.
void Vignette(cairo_t* c, double strength)
{
    RadialGradient(c, W / 2, H / 2, H * 0.35, W / 2, H / 2, H * 0.95,
                   {{0, TColour{0, 0, 0, 0}}, {1, TColour{0, 0, 0, strength}}});
    cairo_paint(c);
}

// ---- the school ----

struct TCastle {
    // The plan, look and generator are held by reference, so a TCastle must not outlive them;
    // DrawCastle uses it as a temporary within one call.
    cairo_t* C;
    const TCastlePlan& Plan;
    const TCastleLook& Look;
    // Cx and Base are the middle of the castle and its ground line in pixels; S is the number of
    // pixels to one plan unit.
    double Cx, Base, S;
    // Being a reference, it can be advanced from const methods, so painting has an effect outside
    // the struct: the caller's later draws depend on how many the castle took.
    qv::TRandom& Rnd;

    // Plan coordinates count right from the centre and, in Y, up from the ground, while Cairo
    // counts down. On the splash (380, 418, scale 0.92) the tower at -112 with height 222 has its
    // top centre at about (277, 213.8).
    double X(double u) const { return Cx + u * S; }
    double Y(double v) const { return Base - v * S; }

    // Body colour shaded across its width, lighter on the lit side.
    void SetBody(double left, double right, double dark = 1.0) const
    {
        // Sets the source and leaves the filling to the caller. A negative LightFrom puts the lit
        // tone on the left, any other value on the right; dark below 1 deepens the three tones
        // together.
        const TColour lit = Look.Body.Mix(Look.Rim, Plan.RimMix).Scaled(dark), mid = Look.Body.Scaled(dark),
                      shade = Look.Shade.Scaled(dark);
        const TColour& a = Look.LightFrom < 0 ? lit : shade;
        const TColour& b = Look.LightFrom < 0 ? shade : lit;
        LinearGradient(C, left, 0, right, 0, {{0, a}, {0.45, mid}, {1, b}});
    }
    void RimLine(double x, double y0, double y1) const
    {
        cairo_move_to(C, x, y0);
        cairo_line_to(C, x, y1);
        Stroke(C, Look.Rim.WithAlpha(0.55), 1.3 * S);
    }
    // A block from the ground to Height, its top crenellated when asked.
    void Block(double u, double width, double height, bool crenels) const
    {
        const double l = X(u - width / 2), r = X(u + width / 2), top = Y(height);
        // The foot goes Footing pixels below the ground line, unscaled, so the wall sinks a little
        // into the hill and leaves no gap along the curved top.
        cairo_move_to(C, l, Base + Plan.Footing);
        cairo_line_to(C, l, top);
        if (crenels) {
            // Counts the raised teeth, one per 11 units of width and at least two. The gaps
            // between them make 2n - 1 equal steps: the keep, 128 wide, gets 11 teeth in 21 steps.
            const int n = std::max(2, static_cast<int>(width / 11));
            const double step = (r - l) / (2 * n - 1);
            for (int i = 0; i < 2 * n - 1; ++i) {
                // Even steps are raised, and the number of steps is odd, so the wall begins and
                // ends on a tooth.
                const double y = i % 2 == 0 ? top - 6 * S : top;
                cairo_line_to(C, l + i * step, y);
                cairo_line_to(C, l + (i + 1) * step, y);
            }
        }
        cairo_line_to(C, r, top);
        cairo_line_to(C, r, Base + Plan.Footing);
        cairo_close_path(C);
        SetBody(l, r);
        cairo_fill(C);
        // The bright edge is drawn after the body, on the side that SetBody lights, and moved
        // inwards by RimInset so it lies on the wall.
        RimLine(Look.LightFrom < 0 ? l + Plan.RimInset : r - Plan.RimInset, top, Base);
    }
    // A cone roof over a tower of Width whose top is at Height.
    void Cone(double u, double width, double height, double roof) const
    {
        // The roof overhangs the tower by 4 units on each side. Its eaves reach 2 units below the
        // tower's top, so the tower has to be painted before its cone.
        const double l = X(u - width / 2 - 4), r = X(u + width / 2 + 4), base = Y(height), tip = Y(height + roof);
        const double x = X(u);
        cairo_rectangle(C, l, base - 3 * S, r - l, 5 * S); // the eaves
        SetBody(l, r, 0.8);
        cairo_fill(C);
        cairo_move_to(C, l, base - 2 * S);
        cairo_curve_to(C, l + (x - l) * 0.55, base - roof * S * 0.3, x - 1 * S, tip + roof * S * 0.3, x, tip);
        cairo_curve_to(C, x + 1 * S, tip + roof * S * 0.3, r - (r - x) * 0.55, base - roof * S * 0.3, r, base - 2 * S);
        cairo_close_path(C);
        SetBody(l, r, Plan.RoofShade);
        cairo_fill(C);
        // Moon or sun catches one slope.
        const double edge = Look.LightFrom < 0 ? l : r;
        // With light from the left, bending to the light gives x - S, the same curve as the roof's
        // left side. Without it the control point is x + S, and the highlight swings inside the
        // outline near the tip. LightFrom is a factor here, so its size counts as well as its
        // sign.
        const double bend = Plan.RimBendsToLight ? Look.LightFrom : -Look.LightFrom;
        cairo_move_to(C, edge, base - 2 * S);
        cairo_curve_to(C, edge + (x - edge) * 0.55, base - roof * S * 0.3, x + bend * S, tip + roof * S * 0.3, x, tip);
        Stroke(C, Look.Rim.WithAlpha(0.5), 1.2 * S);
        // Finial and flag.
        cairo_move_to(C, x, tip);
        cairo_line_to(C, x, tip - Plan.Finial * S);
        Stroke(C, Look.Shade, 1.4 * S);
        // A fluttering flag takes one random draw and a pennant none, so switching this in a plan
        // also changes which windows are lit afterwards.
        if (Plan.FlutteringFlags)
            Flag(x, tip - Plan.Finial * S, Look.Banners ? 26 : 12, Rnd.RandomFloat());
        else
            Pennant(x, tip - Plan.Finial * S);
    }
    // One phase sets both the wave and the cloth. Below 0.5, sin(phase * 6) is not negative, so
    // flags in the first colour lift near the pole, and nearly all in the second dip.
    void Flag(double x, double y, double length, double phase) const
    {
        const double l = length * S, h = (Look.Banners ? 7 : 5) * S;
        cairo_move_to(C, x, y);
        cairo_curve_to(C, x + l * 0.35, y - 3 * S * std::sin(phase * 6), x + l * 0.65, y + 4 * S, x + l, y + h * 0.35);
        cairo_curve_to(C, x + l * 0.65, y + h + 3 * S, x + l * 0.35, y + h - 2 * S, x, y + h);
        cairo_close_path(C);
        SetColour(C, Look.Banners ? (phase < 0.5 ? Look.Banner1 : Look.Banner2) : Look.Shade);
        cairo_fill_preserve(C);
        if (Look.Banners) {
            Stroke(C, Look.Trim.WithAlpha(0.8), 0.8 * S);
        } else {
            // The fill above kept the path for the trim. With no trim to stroke it has to be
            // dropped, or it would join the next shape and be painted with it.
            cairo_new_path(C);
        }
    }
    // A pennant streaming east.
    void Pennant(double x, double y) const
    {
        const double l = 13 * S;
        cairo_move_to(C, x, y);
        cairo_curve_to(C, x + l * 0.4, y - 2 * S, x + l * 0.7, y + 3 * S, x + l, y + 2 * S);
        cairo_line_to(C, x, y + 5 * S);
        cairo_close_path(C);
        SetColour(C, Look.Shade.Mix(Look.Window, 0.15));
        cairo_fill(C);
    }
    // An arched window, lit or dark.
    void Window(double u, double v, bool lit, double scale = 1) const
    {
        // v marks the top of the arch, and the window hangs 11 units down from there, times scale.
        // The great window, at 74 with scale 1.9, therefore ends near 53, above the gate's top at
        // 36.
        const double w = 6 * S * scale, h = 11 * S * scale, x = X(u) - w / 2, y = Y(v);
        // The glow is laid down before the pane, so the pane stays crisp on top of it.
        if (lit) SoftGlow(C, x + w / 2, y + h / 2, Plan.WindowGlow * S * scale, Look.WindowGlow);
        cairo_move_to(C, x, y + h);
        cairo_line_to(C, x, y + w / 2);
        // From Pi to 2 * Pi an arc passes over the top, because Cairo's y axis points down. Its
        // radius is half the width, so it touches y exactly.
        cairo_arc(C, x + w / 2, y + w / 2, w / 2, Pi, 2 * Pi);
        cairo_line_to(C, x + w, y + h);
        cairo_close_path(C);
        if (lit) {
            VerticalGradient(C, y, y + h, {{0, Look.Window.Mix(TColour{1, 1, 0.85, 1}, 0.5)}, {1, Look.Window}});
        } else {
            SetColour(C, Look.Shade.Scaled(Plan.DarkWindow));
        }
        cairo_fill(C);
    }
    // Rows are placed from the top down, so the lowest one falls wherever the step leaves it.
    void Windows(double u, double width, double from, double to, double litShare) const
    {
        // At the scene castle's limit of 44 both front towers and the spire get two columns, and
        // the narrower back towers get one.
        const int columns = width >= Plan.TwoColumnsFrom ? 2 : 1;
        // For a tower 222 high with windows from 60, the rows are at 200, 162, 124 and 86; the
        // next, 48, is below the limit of 76. RowStep must be positive or the loop would not end.
        for (double v = to - 22; v > from + Plan.RowsFrom; v -= Plan.RowStep)
            for (int k = 0; k < columns; ++k) {
                const double wu = columns == 1 ? u : u + (k == 0 ? -width * 0.22 : width * 0.22);
                // Each window takes one draw whether it ends up lit or dark, so changing litShare
                // alters the lights and leaves the rest of the random sequence in place.
                Window(wu, v, Rnd.RandomFloat() < litShare);
            }
    }
    void Tower(const TCastlePlan::TTower& t, double windowsFrom, double litShare) const
    {
        Block(t.U, t.Width, t.Height, false);
        Cone(t.U, t.Width, t.Height, t.Roof);
        Windows(t.U, t.Width, windowsFrom, t.Height, litShare);
    }
    // A banner hanging from a wall top: cloth, trim and a star.
    void HangingBanner(double u, double top, double length, const TColour& cloth) const
    {
        const double w = 16 * S, x = X(u) - w / 2, y = Y(top), l = length * S;
        cairo_move_to(C, x, y);
        cairo_line_to(C, x + w, y);
        cairo_line_to(C, x + w, y + l);
        // The middle of the lower edge is 7 units higher than its corners, which cuts the
        // swallowtail.
        cairo_line_to(C, x + w / 2, y + l - 7 * S);
        cairo_line_to(C, x, y + l);
        cairo_close_path(C);
        const TColour a = cloth.Scaled(Look.LightFrom < 0 ? 1.15 : 0.7), b = cloth.Scaled(Look.LightFrom < 0 ? 0.7 : 1.15);
        LinearGradient(C, x, 0, x + w, 0, {{0, a}, {1, b}});
        cairo_fill_preserve(C);
        Stroke(C, Look.Trim, 1.2 * S);
        // No colour is set for the rod or the star; they take the source left by the trim's
        // stroke. A colour change put in between would show on both.
        cairo_rectangle(C, x - 2 * S, y - 2 * S, w + 4 * S, 3 * S);
        cairo_fill(C);
        Sparkle(C, x + w / 2, y + l * 0.42, 5 * S);
        cairo_fill(C);
    }

    // Paints from back to front: rear towers, curtain walls, keep with turrets and spire, gate,
    // front towers, banners. The banners come last because two of them hang on the front towers.
    void Paint() const
    {
        const TCastlePlan& p = Plan;
        for (const auto& t : p.Back) Tower(t, p.BackWindowsFrom, 0.5);
        // Curtain walls with arrow slits.
        for (const auto& w : p.Walls) Block(w.U, w.Width, w.Height, true);
        for (double u : p.Slits) Window(u, p.SlitsV, Rnd.RandomFloat() < p.SlitsLit, 0.7);
        // The keep, its corner turrets and the central spire.
        Block(0, p.Keep.Width, p.Keep.Height, true);
        // In the scene castle the turrets stand at 62 either side, 18 wide, so they straddle the
        // keep's corners at 64 and hide its vertical edges.
        for (double u : {-p.Turrets.U, p.Turrets.U}) {
            Block(u, p.Turrets.Width, p.Turrets.Height, false);
            Cone(u, p.Turrets.Width, p.Turrets.Height, p.Turrets.Roof);
        }
        // The spire's shaft runs down to the ground in front of the keep. The inner keep windows,
        // at -12 and 12, lie within its 46 units, so the keep's rows must be painted after it.
        Block(0, p.Spire.Width, p.Spire.Height, false);
        Cone(0, p.Spire.Width, p.Spire.Height, p.Spire.Roof);
        Windows(0, p.Spire.Width, p.SpireWindowsFrom, p.Spire.Height, 0.9);
        for (double v : p.KeepRows)
            for (double u : p.KeepColumns) Window(u, v, Rnd.RandomFloat() < 0.75);
        // The great window over the gate and the gate itself, lit from within.
        Window(0, p.GreatWindowV, true, p.GreatWindowScale);
        const double gw = p.GateWidth * S, gx = X(0) - gw / 2, gy = Y(p.GateTop);
        SoftGlow(C, X(0), Y(p.GateGlowV), 34 * S, Look.WindowGlow);
        cairo_move_to(C, gx, Base + p.GateFooting);
        cairo_line_to(C, gx, gy + gw / 2);
        cairo_arc(C, gx + gw / 2, gy + gw / 2, gw / 2, Pi, 2 * Pi);
        cairo_line_to(C, gx + gw, Base + p.GateFooting);
        cairo_close_path(C);
        VerticalGradient(C, gy, Base, {{0, Look.Window.Scaled(0.8)}, {1, Look.Window.Mix(TColour{1, 1, 0.8, 1}, 0.4)}});
        cairo_fill(C);
        if (p.GateBars) {
            for (int i = 1; i < 4; ++i) {
                // Bars stand at the quarters of the gate. For a width of 30 the arch there is 15 -
                // sqrt(225 - 56.25), or about 2 units, below its crown, so bars starting 2 units
                // down meet the stone without crossing it.
                cairo_move_to(C, gx + gw * i / 4, gy + 2 * S);
                cairo_line_to(C, gx + gw * i / 4, Base);
            }
            Stroke(C, Look.Shade.WithAlpha(0.8), 1.3 * S);
        }
        for (const auto& t : p.Front) Tower(t, p.FrontWindowsFrom, 0.7);
        if (Look.Banners)
            for (const auto& b : p.Banners) HangingBanner(b.U, b.Top, b.Length, b.Second ? Look.Banner2 : Look.Banner1);
    }
};

// The splash's and the ending's school.
constexpr TCastlePlan SceneCastle{
    .Back = {{{-182, 34, 148, 50}, {178, 32, 128, 44}}},
    .Front = {{{-112, 44, 222, 74}, {114, 50, 236, 80}}},
    .BackWindowsFrom = 80,
    .FrontWindowsFrom = 60,
    .Walls = {{{-140, 84, 78, 0}, {140, 84, 70, 0}}},
    .Slits = {-160, -128, 132, 156},
    .SlitsV = 40,
    .SlitsLit = 0.4,
    .Keep = {0, 128, 178, 0},
    .Turrets = {62, 18, 204, 26},
    .Spire = {0, 46, 270, 98},
    .SpireWindowsFrom = 180,
    .KeepRows = {150, 112},
    .KeepColumns = {-36, -12, 12, 36},
    .GreatWindowV = 74,
    .GreatWindowScale = 1.9,
    .GateWidth = 30,
    .GateTop = 36,
    .GateGlowV = 14,
    .GateBars = true,
    .Banners = {{{-34, 168, 58, false}, {34, 168, 58, true}, {-112, 200, 46, true}, {114, 214, 46, false}}},
    .Footing = 2,
    .GateFooting = 2,
    .RimMix = 0.22,
    .RimInset = 0.6,
    .RoofShade = 0.72,
    .RimBendsToLight = false,
    .Finial = 12,
    .FlutteringFlags = true,
    .WindowGlow = 13,
    .DarkWindow = 0.6,
    .TwoColumnsFrom = 44,
    .RowsFrom = 16,
    .RowStep = 38,
};

// ---- the things in the sky of the ending ----

void Lantern(cairo_t* c, double x, double y, double size, const TPalette& pal, double tilt)
{
    // The halo is painted before the transform, centred on the lantern; the rest is drawn about
    // the origin, so the tilt turns the body round its own middle.
    SoftGlow(c, x, y, size * 3.2, pal["candle"].WithAlpha(0.32));
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, tilt);
    const double w = size * 0.8, h = size * 1.15;
    cairo_move_to(c, -w * 0.62, -h / 2);
    cairo_line_to(c, w * 0.62, -h / 2);
    cairo_curve_to(c, w * 0.7, 0, w * 0.55, h * 0.3, w * 0.42, h / 2);
    cairo_line_to(c, -w * 0.42, h / 2);
    cairo_curve_to(c, -w * 0.55, h * 0.3, -w * 0.7, 0, -w * 0.62, -h / 2);
    cairo_close_path(c);
    VerticalGradient(c, -h / 2, h / 2, {{0, pal["ember"]}, {0.6, pal["candle"]}, {1, pal["star"]}});
    cairo_fill(c);
    SoftGlow(c, 0, h * 0.35, w * 0.5, pal["star"].WithAlpha(0.9));
    cairo_restore(c);
}

// Rays are drawn one by one, with the centre's glow last. The round line cap is set on the shared
// context and still holds after the return.
void Firework(cairo_t* c, qv::TRandom& rnd, double x, double y, double r, const TColour& colour, const TPalette& pal)
{
    SoftGlow(c, x, y, r * 1.4, colour.WithAlpha(0.22));
    const int rays = 26;
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < rays; ++i) {
        // The jitter is at most 0.4 of the gap between rays, about 5.5 of 13.8 degrees, so rays
        // look uneven but cannot change places.
        const double a = (i + rnd.RandomFloat() * 0.4) * 2 * Pi / rays;
        const double len = r * (0.75 + rnd.RandomFloat() * 0.25);
        const double ex = x + std::cos(a) * len, ey = y + std::sin(a) * len + len * 0.08; // sagging a little
        LinearGradient(c, x, y, ex, ey, {{0, colour.WithAlpha(0)}, {1, colour.WithAlpha(0.85)}});
        // Each ray starts a quarter of the way out and its gradient rises from transparent,
        // leaving the middle of the burst open.
        cairo_move_to(c, x + std::cos(a) * len * 0.25, y + std::sin(a) * len * 0.25);
        cairo_curve_to(c, x + std::cos(a) * len * 0.6, y + std::sin(a) * len * 0.6, ex, ey - len * 0.05, ex, ey);
        cairo_set_line_width(c, 1.6);
        cairo_stroke(c);
        SoftGlow(c, ex, ey, 4.5, colour.Mix(pal["star"], 0.5).WithAlpha(0.9));
        SetColour(c, pal["star"]);
        cairo_arc(c, ex, ey, 1.1, 0, 2 * Pi);
        cairo_fill(c);
    }
    SoftGlow(c, x, y, r * 0.25, pal["star"].WithAlpha(0.5));
}

// A pointed graduate's hat with a gold band and star, tossed.
void Hat(cairo_t* c, double x, double y, double size, double angle, const TPalette& pal)
{
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, angle);
    // The hat is designed on a grid of 40 units, so a size of 32 scales it by 0.8. Size must not
    // be zero, since Cairo rejects such a scale and the context stops drawing.
    cairo_scale(c, size / 40, size / 40);
    cairo_move_to(c, -22, 10);
    cairo_curve_to(c, -10, 6, -8, -8, 4, -34);
    cairo_curve_to(c, 6, -22, 10, 0, 14, 8);
    cairo_close_path(c);
    VerticalGradient(c, -34, 10, {{0, pal["night_light"].Scaled(1.3)}, {1, pal["night_deep"]}});
    cairo_fill(c);
    cairo_save(c);
    // Squashing a circle makes the brim: its centre comes to y = 10.2 and its radii to 24 and 7.2.
    // The scale is undone before the fill, which is possible because Cairo keeps the path as
    // already transformed.
    cairo_scale(c, 1, 0.3);
    cairo_arc(c, -3, 34, 24, 0, 2 * Pi);
    cairo_restore(c);
    SetColour(c, pal["night_deep"]);
    cairo_fill(c);
    cairo_move_to(c, -15, 5);
    cairo_curve_to(c, -8, 8, 4, 7, 11, 3);
    Stroke(c, pal["gold"], 3);
    SetColour(c, pal["gold_light"]);
    Sparkle(c, -2, -10, 5);
    cairo_fill(c);
    cairo_restore(c);
}

// A trail of sparks along a curve, thinning towards its start: a fairy's path.
void FairyTrail(cairo_t* c, qv::TRandom& rnd, const double (&p)[4][2], const TPalette& pal)
{
    // Places 61 sparks along a cubic Bezier curve from p[0] to p[3], with p[1] and p[2] as its
    // control points.
    for (int i = 0; i <= 60; ++i) {
        const double t = i / 60.0, u = 1 - t;
        const double x = u * u * u * p[0][0] + 3 * u * u * t * p[1][0] + 3 * u * t * t * p[2][0] + t * t * t * p[3][0];
        const double y = u * u * u * p[0][1] + 3 * u * u * t * p[1][1] + 3 * u * t * t * p[2][1] + t * t * t * p[3][1];
        // Scatter is up to 3 pixels each way. The added (1 - t) * 6 lets the oldest sparks hang up
        // to 6 pixels lower, as though they were falling.
        const double jx = (rnd.RandomFloat() - 0.5) * 6, jy = (rnd.RandomFloat() - 0.5) * 6 + (1 - t) * 6;
        // Opacity grows with the square of t, from 0.15 at the start to 0.9 beside the fairy, so
        // the trail fades quickly behind her.
        SetColour(c, pal["gold_light"].WithAlpha(0.15 + 0.75 * t * t));
        cairo_arc(c, x + jx, y + jy, 0.6 + 1.2 * t * rnd.RandomFloat(), 0, 2 * Pi);
        cairo_fill(c);
    }
    SoftGlow(c, p[3][0], p[3][1], 22, pal["star"].WithAlpha(0.55));
    SetColour(c, pal["star"]);
    Sparkle(c, p[3][0], p[3][1], 9);
    cairo_fill(c);
}

// ---- the pictures ----

void PaintSplash(cairo_t* c, const TSource& src, const json& picture, const TPalette& pal, qv::TRandom& rnd)
{
    const TColour deep = pal["night_deep"], light = pal["night_light"];
    VerticalGradient(c, 0, 470,
                     {{0, deep.Scaled(0.42)}, {0.45, deep}, {0.8, light.Scaled(0.85)},
                      {1, light.Mix(pal["star"], 0.18)}});
    cairo_paint(c);
    MilkyWay(c, rnd, 820, 30, -20, 330, pal["star"]);
    Stars(c, rnd, 420, 430, pal["star"], 0.95);
    Moon(c, 168, 112, 42, pal);
    const TColour cloudTop = Rgb(0x9aabd8), cloudBottom = Rgb(0x1c2a5c);
    Cloud(c, rnd, 150, 150, 250, 40, cloudTop, cloudBottom, 0.6);
    Cloud(c, rnd, 610, 96, 260, 36, cloudTop, cloudBottom, 0.35);
    Cloud(c, rnd, 700, 232, 200, 32, cloudTop, cloudBottom, 0.4);
    Cloud(c, rnd, 470, 318, 380, 46, cloudTop.Scaled(0.8), cloudBottom, 0.3);
    Land(c, 392, 38, 3, Waves, Rgb(0x213a7a), Rgb(0x15265a));
    // Lies between the far ridge and the nearer one, so it softens the first, and the land painted
    // next covers its lower part.
    Haze(c, 380, 450, pal["star"].WithAlpha(0.09));
    Land(c, 440, 22, 7, Waves, Rgb(0x14214e), Rgb(0x0c1538));
    const double cx = 380;
    Mound(c, cx, 414, 260, Rgb(0x0c1434), Rgb(0x060a1e));
    // The light comes from the left (-1) because the moon stands at x = 168, left of the castle at
    // 380. Moving one across the other means changing the sign.
    const TCastleLook look{Rgb(0x111a3e), Rgb(0x070b20), Rgb(0x9fb6ee), -1, pal["candle"],
                           pal["candle"].WithAlpha(0.38), false, {}, {}, {}};
    // The ground line is 4 pixels below the mound's top at 414, so the walls stand in the hill and
    // do not balance on its crest.
    DrawCastle(c, SceneCastle, look, cx, 418, 0.92, rnd);
    const double trail[4][2] = {{210, 380}, {250, 250}, {470, 300}, {430, 128}};
    FairyTrail(c, rnd, trail, pal);
    // Fireflies over the hill.
    for (int i = 0; i < 28; ++i) {
        const double x = 120 + rnd.RandomFloat() * 560, y = 370 + rnd.RandomFloat() * 110;
        SoftGlow(c, x, y, 5 + rnd.RandomFloat() * 4, pal["candle"].WithAlpha(0.35 + rnd.RandomFloat() * 0.4));
    }
    Land(c, 512, 16, 11, Waves, Rgb(0x070b20), Rgb(0x03050f));
    for (int i = 0; i < 9; ++i) {
        // Five pines go left, from 8 to at most 138, and four go right, from 640, which leaves the
        // middle open for the title.
        const double x = i < 5 ? 8 + i * 30 + rnd.RandomFloat() * 10 : 640 + (i - 5) * 42 + rnd.RandomFloat() * 12;
        // The amplitude, seed and waves must match the Land call above for the trees to follow
        // that ridge. The ridge stays between 496 and 528 and the roots between 532 and 548, so no
        // trunk floats.
        Pine(c, x, 540 + LandAt(x, 16, 11, Waves) * 0.5, 70 + rnd.RandomFloat() * 60, Rgb(0x03050f));
    }
    Vignette(c, 0.55);
    // The name, on a shadow that keeps it readable over the land.
    cairo_save(c);
    cairo_translate(c, W / 2, 540);
    // Flattens the round glow into an ellipse, 300 pixels to each side but 96 up and down.
    cairo_scale(c, 1, 0.32);
    SoftGlow(c, 0, 0, 300, TColour{0, 0, 0, 0.55});
    cairo_restore(c);
    const TFace serif(TextFontFolder() / "DejaVuSerif-Bold.ttf");
    const std::string title = src.Str(picture, "title");
    // Allows a margin of 40 pixels on each side. The face, size and 1.25 have to equal those of
    // the GildedText call below, or the check would measure a different title from the one drawn.
    if (GildedTextWidth(serif, 76, title, 1.25) > W - 80) src.Fail("title \"" + title + "\" is too long for the splash");
    GildedText(c, serif, 76, title, W / 2, 548, pal, 1.25);
    const TFace plain(TextFontFolder() / "DejaVuSerif.ttf");
    SpacedText(c, plain, 17, src.Str(picture, "motto"), W / 2, 580, 4, pal["gold_light"]);
}

// Builds a dawn from the sky forwards. Sun, rays, clouds and fireworks come before the land so
// that hills and school cover their lower parts; hats and lanterns follow the school and float in
// front of it.
void PaintEnding(cairo_t* c, const TPalette& pal, qv::TRandom& rnd)
{
    VerticalGradient(c, 0, 480, {{0, Rgb(0x1a2150)}, {0.3, Rgb(0x4b3f82)}, {0.56, Rgb(0xa8577e)}, {0.76, Rgb(0xe98a62)},
                            {0.9, Rgb(0xf8c070)}, {1, Rgb(0xffe2a0)}});
    cairo_paint(c);
    Stars(c, rnd, 70, 170, pal["star"], 0.6);
    const double sunX = 590, sunY = 462;
    SoftGlow(c, sunX, sunY, 420, pal["candle"].WithAlpha(0.5));
    SoftGlow(c, sunX, sunY, 130, pal["star"].WithAlpha(0.85));
    // Faint rays from the rising sun.
    for (int i = 0; i < 9; ++i) {
        // Angles run from 1.08 to 1.88 Pi, where the sine is negative, so with y pointing down the
        // nine rays fan upwards from the sun.
        const double a = Pi * (1.08 + i * 0.1), spread = 0.035;
        cairo_move_to(c, sunX, sunY);
        cairo_line_to(c, sunX + std::cos(a - spread) * 700, sunY + std::sin(a - spread) * 700);
        cairo_line_to(c, sunX + std::cos(a + spread) * 700, sunY + std::sin(a + spread) * 700);
        cairo_close_path(c);
        RadialGradient(c, sunX, sunY, 600, pal["star"].WithAlpha(0.12), pal["star"].WithAlpha(0));
        cairo_fill(c);
    }
    // Here the clouds are dark above and bright below, as the light reaches them from a sun low on
    // the horizon.
    const TColour cloudTop = Rgb(0x5a3f78), cloudBottom = Rgb(0xffc89a);
    Cloud(c, rnd, 170, 250, 300, 44, cloudTop, cloudBottom, 0.75);
    Cloud(c, rnd, 660, 300, 280, 38, cloudTop, cloudBottom, 0.7);
    Cloud(c, rnd, 420, 130, 220, 30, cloudTop.Scaled(0.8), cloudBottom.Mix(cloudTop, 0.4), 0.5);
    // Fireworks far off, behind the school.
    Firework(c, rnd, 170, 120, 70, pal["gold_light"], pal);
    Firework(c, rnd, 650, 96, 58, Rgb(0xff8fb0), pal);
    Firework(c, rnd, 560, 214, 36, Rgb(0xa8f0ff), pal);
    Firework(c, rnd, 300, 210, 30, pal["gold_light"], pal);
    Land(c, 452, 28, 5, Waves, Rgb(0x9a6488), Rgb(0x74507e));
    Haze(c, 430, 500, Rgb(0xffd8a8, 0.3));
    Land(c, 482, 18, 13, Waves, Rgb(0x4e3866), Rgb(0x3a2a52));
    Mound(c, 400, 444, 270, Rgb(0x2c2144), Rgb(0x1a1430));
    // The light comes from the right (1), matching the sun at 590 against a castle centred on 400.
    // Banners are on, which also gives the towers their long coloured flags.
    const TCastleLook look{Rgb(0x33284e), Rgb(0x1c1630), Rgb(0xffc27a), 1, pal["candle"], pal["candle"].WithAlpha(0.3),
                           true, Rgb(0xb0303c), pal["night_light"], pal["gold"]};
    DrawCastle(c, SceneCastle, look, 400, 448, 0.95, rnd);
    // Graduates' hats tossed high, clear of the towers.
    Hat(c, 118, 318, 32, -0.5, pal);
    Hat(c, 176, 228, 24, 0.4, pal);
    Hat(c, 652, 336, 28, 0.7, pal);
    Hat(c, 704, 234, 22, -0.3, pal);
    // Lanterns rising: small and faint far off, larger near.
    for (int i = 0; i < 44; ++i) {
        const double y = 60 + rnd.RandomFloat() * 400, x = rnd.RandomFloat() * W;
        // Height stands for distance: at y = 60 the size starts near 3.8, at 460 it reaches 9
        // before up to 2 of jitter.
        Lantern(c, x, y, 3 + (y / 460) * 6 + rnd.RandomFloat() * 2, pal, (rnd.RandomFloat() - 0.5) * 0.3);
    }
    Land(c, 560, 12, 17, Waves, Rgb(0x1a1230), Rgb(0x0c0818));
    for (int i = 0; i < 6; ++i) {
        const double x = i < 3 ? 20 + i * 40 : 690 + (i - 3) * 40;
        // The ridge of the front land stays between 548 and 572, so a fixed foot at 580 is below
        // it at any x.
        Pine(c, x, 580, 80 + rnd.RandomFloat() * 40, Rgb(0x0c0818));
    }
    // The nearest lanterns, 11 to 18 in size, are painted after the front land and pines, so they
    // pass in front of both.
    for (int i = 0; i < 7; ++i)
        Lantern(c, 60 + rnd.RandomFloat() * 680, 380 + rnd.RandomFloat() * 160, 11 + rnd.RandomFloat() * 7, pal,
                (rnd.RandomFloat() - 0.5) * 0.3);
    Vignette(c, 0.4);
}

// A line of ink text centred on Cx; Slant leans it as italic.
void InkText(cairo_t* c, const TFace& face, double pixels, const std::string& text, double cx, double baseline,
             const TColour& ink, double slant = 0)
{
    const double width = TextAdvance(face, pixels, text);
    cairo_save(c);
    cairo_translate(c, cx, baseline);
    cairo_matrix_t shear;
    // The matrix maps x to x - slant * y. Heights above the baseline are negative, so with a slant
    // of 0.2 a point 10 pixels up moves 2 to the right, while the baseline stays put and the text
    // stays centred on it.
    cairo_matrix_init(&shear, 1, 0, -slant, 1, 0, 0);
    cairo_transform(c, &shear);
    cairo_new_path(c);
    TextPath(c, face, pixels, text, -width / 2, 0);
    SetColour(c, ink);
    cairo_fill(c);
    cairo_restore(c);
}

// A gold foil seal with ribbons, at (X, Y).
void Seal(cairo_t* c, double x, double y, double r, const TPalette& pal)
{
    // The sign mirrors one ribbon into the other. Both start behind the middle of the seal, so the
    // gold disc painted later hides where they join.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(c, x + side * r * 0.2, y);
        cairo_line_to(c, x + side * r * 0.95, y + r * 1.7);
        cairo_line_to(c, x + side * r * 0.6, y + r * 1.5);
        cairo_line_to(c, x + side * r * 0.45, y + r * 1.85);
        cairo_line_to(c, x - side * r * 0.2, y + r * 0.2);
        cairo_close_path(c);
        VerticalGradient(c, y, y + r * 1.8, {{0, pal["night_light"]}, {1, pal["night_deep"]}});
        cairo_fill(c);
    }
    const int points = 28;
    cairo_move_to(c, x + r, y);
    for (int i = 1; i <= points * 2; ++i) {
        // Radii alternate between r and 0.88 r over 56 steps, giving 28 points; the last step is a
        // full turn and lands on the starting point.
        const double a = i * Pi / points, rr = i % 2 ? r * 0.88 : r;
        cairo_line_to(c, x + std::cos(a) * rr, y + std::sin(a) * rr);
    }
    cairo_close_path(c);
    cairo_save(c);
    cairo_translate(c, 0, 2);
    cairo_set_source_rgba(c, 0, 0, 0, 0.35);
    cairo_fill_preserve(c);
    cairo_restore(c);
    LinearGradient(c, x - r, y - r, x + r, y + r,
                   {{0, pal["star"]}, {0.35, pal["gold"]}, {0.65, pal["gold_light"]}, {1, pal["gold_dark"]}});
    cairo_fill(c);
    cairo_arc(c, x, y, r * 0.7, 0, 2 * Pi);
    Stroke(c, pal["gold_dark"], 1.5);
    for (int i = 0; i < 24; ++i) {
        // The 24 beads sit 15 degrees apart at 0.79 r, halfway between the ring at 0.7 and the
        // notches at 0.88.
        const double a = i * Pi / 12;
        cairo_arc(c, x + std::cos(a) * r * 0.79, y + std::sin(a) * r * 0.79, 1.1, 0, 2 * Pi);
        cairo_fill(c);
    }
    Crest(c, x, y - r * 0.56, r * 0.0085, pal);
}

// An ink flourish of a signature over a line, with its caption.
void Signature(cairo_t* c, qv::TRandom& rnd, const TFace& face, double cx, double y, const std::string& caption,
               const TPalette& pal)
{
    cairo_move_to(c, cx - 80, y);
    cairo_line_to(c, cx + 80, y);
    Stroke(c, pal["ink"].WithAlpha(0.7), 1);
    // A tall looped capital, a run of joined letters, a stroke back under.
    double x = cx - 64;
    const double base = y - 6;
    cairo_move_to(c, x, base + 1);
    cairo_curve_to(c, x - 7, base - 12, x + 3, base - 31, x + 12, base - 27);
    cairo_curve_to(c, x + 21, base - 22, x + 10, base - 3, x + 3, base);
    cairo_curve_to(c, x + 9, base - 7, x + 15, base - 8, x + 20, base - 3);
    x += 20;
    for (int i = 0; i < 9; ++i) {
        // About one letter in five is tall. A short letter takes an extra draw for its height, so
        // the number of draws varies from one signature to the next.
        const double w = 7 + rnd.RandomFloat() * 5, h = rnd.RandomFloat() < 0.22 ? 17 : 5 + rnd.RandomFloat() * 4;
        // Even letters arch up and return to the baseline; odd ones dip below it and end raised.
        // The alternation makes the run read as joined writing.
        if (i % 2 == 0)
            cairo_curve_to(c, x + w * 0.1, base - h, x + w * 0.7, base - h, x + w * 0.8, base);
        else
            cairo_curve_to(c, x + w * 0.2, base + 3, x + w * 0.6, base + 3, x + w, base - h * 0.6);
        // Nine letters of 7 to 12 pixels, begun at cx - 44, end between cx + 19 and cx + 64,
        // within the rule that reaches cx + 80.
        x += w;
    }
    cairo_curve_to(c, x + 14, base - 10, x + 10, base + 9, x - 40, base + 6);
    cairo_curve_to(c, cx - 40, base + 4, cx - 60, base + 5, cx - 72, base + 8);
    Stroke(c, pal["night_light"].Mix(pal["ink"], 0.5).WithAlpha(0.85), 1.4);
    InkText(c, face, 13, caption, cx, y + 17, pal["ink"].WithAlpha(0.85));
}

// Works up from desk to sheet, border, wording, seal and signatures. The place for the name is
// left blank, and its position comes from the DiplomaName constants, which the layout here has to
// respect.
void PaintDiploma(cairo_t* c, const TSource& src, const json& picture, const TPalette& pal, qv::TRandom& rnd)
{
    // A dark desk in candlelight.
    VerticalGradient(c, 0, H, {{0, Rgb(0x4a2c18)}, {1, Rgb(0x24140a)}});
    cairo_paint(c);
    cairo_set_line_width(c, 1);
    for (int i = 0; i < 140; ++i) {
        const double y0 = rnd.RandomFloat() * H, amp = 2 + rnd.RandomFloat() * 5, ph = rnd.RandomFloat() * 6;
        cairo_move_to(c, 0, y0);
        for (double x = 0; x <= W; x += 10) cairo_line_to(c, x, y0 + amp * std::sin(x * 0.01 + ph));
        cairo_set_source_rgba(c, 0, 0, 0, 0.05 + rnd.RandomFloat() * 0.08);
        cairo_stroke(c);
    }
    SoftGlow(c, 90, 60, 520, pal["candle"].WithAlpha(0.22));

    // The sheet, centred where the name is written, with a soft shadow.
    const double cx = DiplomaNameCentre, sw = 640, sh = 552, sx = cx - sw / 2, sy = 24;
    // Six rounded sheets shrink towards the real one, shifted right and down. Their 0.07 shades
    // build up where they overlap, to about 0.35 under the middle, which makes the shadow's edge
    // soft.
    for (int i = 6; i >= 1; --i) {
        RoundedRect(c, sx - i + 5, sy - i + 7, sw + 2 * i, sh + 2 * i, 6 + i);
        cairo_set_source_rgba(c, 0, 0, 0, 0.07);
        cairo_fill(c);
    }
    cairo_save(c);
    RoundedRect(c, sx, sy, sw, sh, 5);
    // Keeps the parchment, stains and browned edges within the rounded sheet; the restore further
    // down lifts it before the border is drawn.
    cairo_clip(c);
    Parchment(c, sx, sy, sw, sh, pal, 77);
    // Foxing, and edges browned with age.
    for (int i = 0; i < 40; ++i) {
        const double fx = sx + rnd.RandomFloat() * sw, fy = sy + rnd.RandomFloat() * sh;
        // The name line stays clean for the player's name.
        if (std::abs(fx - cx) < 200 && fy > DiplomaNameTop - 24 && fy < DiplomaNameBottom + 24) continue;
        SoftGlow(c, fx, fy, 4 + rnd.RandomFloat() * 14, pal["parchment_dark"].Scaled(0.85).WithAlpha(0.18));
    }
    for (int i = 0; i < 4; ++i) {
        // Four outlines step inwards by 3 pixels with strokes 6 wide, so they overlap, and their
        // opacity falls from 0.16 to 0.07 towards the middle.
        RoundedRect(c, sx + i * 3, sy + i * 3, sw - i * 6, sh - i * 6, 5);
        Stroke(c, pal["gold_dark"].WithAlpha(0.16 - i * 0.03), 6);
    }
    cairo_restore(c);

    // The gilded border: a heavy outer rule, a fine inner one, ornaments.
    const double b = 20;
    RoundedRect(c, sx + b, sy + b, sw - 2 * b, sh - 2 * b, 4);
    SetColour(c, pal["gold_dark"]);
    cairo_set_line_width(c, 5);
    // Keeps the path so the gold stroke can follow the same line. Being 3 wide over 5, it leaves a
    // dark edge of 1 pixel on both sides.
    cairo_stroke_preserve(c);
    VerticalGradient(c, sy, sy + sh, {{0, pal["gold_light"]}, {0.5, pal["gold"]}, {1, pal["gold_light"]}});
    cairo_set_line_width(c, 3);
    cairo_stroke(c);
    RoundedRect(c, sx + b + 9, sy + b + 9, sw - 2 * b - 18, sh - 2 * b - 18, 3);
    Stroke(c, pal["gold_dark"].WithAlpha(0.85), 1.2);
    const double corners[4][2] = {{sx + b, sy + b}, {sx + sw - b, sy + b}, {sx + sw - b, sy + sh - b}, {sx + b, sy + sh - b}};
    for (const auto& p : corners) {
        // A parchment disc first blots out the corner of the heavy rule, so the star sits on clean
        // ground.
        cairo_arc(c, p[0], p[1], 13, 0, 2 * Pi);
        SetColour(c, pal["parchment_light"]);
        cairo_fill(c);
        SetColour(c, pal["gold_dark"]);
        Sparkle(c, p[0], p[1], 15);
        cairo_set_line_width(c, 2);
        cairo_stroke_preserve(c);
        SetColour(c, pal["gold_light"]);
        cairo_fill(c);
    }
    for (const auto& p : {std::pair{sx + b, sy + sh / 2}, std::pair{sx + sw - b, sy + sh / 2}}) {
        SetColour(c, pal["gold"]);
        Sparkle(c, p.first, p.second, 8);
        cairo_fill(c);
    }

    const TFace bold(TextFontFolder() / "DejaVuSerif-Bold.ttf"), book(TextFontFolder() / "DejaVuSerif.ttf");
    const TColour ink = pal["ink"];
    Crest(c, cx, 54, 0.52, pal);
    GildedText(c, bold, 54, src.Str(picture, "heading"), cx, 176, pal, 1.15);
    InkText(c, bold, 21, src.Str(picture, "school"), cx, 210, ink);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(c, cx + side * 30, 224);
        cairo_curve_to(c, cx + side * 80, 220, cx + side * 120, 230, cx + side * 150, 222);
        Stroke(c, pal["gold_dark"], 1.3);
    }
    SetColour(c, pal["gold"]);
    Sparkle(c, cx, 224, 6);
    cairo_fill(c);
    InkText(c, book, 17, src.Str(picture, "certify"), cx, 256, ink.WithAlpha(0.9), 0.2);
    // The line the name sits on, left empty above.
    const double lineY = DiplomaNameBottom + 7.5; // on a pixel row, so it stays crisp
    cairo_move_to(c, cx - 170, lineY);
    cairo_line_to(c, cx + 170, lineY);
    Stroke(c, ink.WithAlpha(0.75), 1);
    for (double side : {-1.0, 1.0}) {
        SetColour(c, pal["gold_dark"]);
        Sparkle(c, cx + side * 178, lineY, 5);
        cairo_fill(c);
    }
    const json& lines = src.Get(picture, "lines");
    // An empty list passes and leaves the space blank. Three lines sit at 332, 356 and 380, and
    // the seal's top edge is at 416, so a fourth would crowd it.
    if (!lines.is_array() || lines.size() > 3) src.Fail("\"lines\" must list at most three lines of text");
    double y = 332;
    for (const json& line : lines) {
        if (!line.is_string()) src.Fail("\"lines\" must be texts");
        // Leaves 60 pixels free on each side of the sheet, which keeps the text inside the inner
        // rule. The face and size must be the same as in the InkText call below.
        if (TextAdvance(book, 16, line.get<std::string>()) > sw - 120)
            src.Fail("line \"" + line.get<std::string>() + "\" is too long for the diploma");
        InkText(c, book, 16, line.get<std::string>(), cx, y, ink.WithAlpha(0.9), 0.2);
        y += 24;
    }
    Seal(c, cx, 462, 46, pal);
    const json& signers = src.Get(picture, "signers");
    // Exactly two are required because both entries are read by index below.
    if (!signers.is_array() || signers.size() != 2) src.Fail("\"signers\" must name the two who sign");
    Signature(c, rnd, book, cx - 190, 500, signers[0].get<std::string>(), pal);
    // The second signature carries on with the same generator, so its letters differ from the
    // first. At 190 pixels from the centre, the two 160-pixel rules clear the seal between them.
    Signature(c, rnd, book, cx + 190, 500, signers[1].get<std::string>(), pal);
}

} // namespace

// The three weights add up to 1, so the result stays within amp either way. The seed is multiplied
// differently for each wave, so a new seed changes the shape of the ridge as well as its position.
double LandAt(double x, double amp, double seed, const TLandWaves& waves)
{
    return amp * (0.55 * std::sin(x * waves.A + seed * 1.7) + 0.3 * std::sin(x * waves.B + seed * 2.9) +
                  0.15 * std::sin(x * waves.C + seed * 0.61));
}

void Land(cairo_t* c, double base, double amp, double seed, const TLandWaves& waves, const TColour& top,
          const TColour& bottom)
{
    cairo_move_to(c, 0, H);
    // Positive offsets lower the ridge, as y points down. The shape is closed along the bottom
    // edge, so a layer of land hides whatever was painted below its ridge.
    for (double x = 0; x <= W; x += 4) cairo_line_to(c, x, base + LandAt(x, amp, seed, waves));
    cairo_line_to(c, W, H);
    cairo_close_path(c);
    // Starts at base - amp, the highest the ridge can reach, so no hilltop lies above the
    // gradient.
    VerticalGradient(c, base - amp, H, {{0, top}, {1, bottom}});
    cairo_fill(c);
}

void Pine(cairo_t* c, double x, double base, double h, const TColour& colour)
{
    const double w = h * 0.42;
    cairo_rectangle(c, x - h * 0.03, base - h * 0.15, h * 0.06, h * 0.16);
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers start at 0.12, 0.38 and 0.64 of the height and narrow by 0.24 each. The first
        // reaches up to 0.52, past the foot of the second, so no gap shows, and the last ends at
        // exactly h.
        const double tb = base - h * (0.12 + tier * 0.26), tw = w * (1 - tier * 0.24);
        cairo_move_to(c, x - tw / 2, tb);
        cairo_curve_to(c, x - tw * 0.2, tb - h * 0.08, x - tw * 0.1, tb - h * 0.3, x, tb - h * (tier == 2 ? 0.36 : 0.4));
        cairo_curve_to(c, x + tw * 0.1, tb - h * 0.3, x + tw * 0.2, tb - h * 0.08, x + tw / 2, tb);
        cairo_close_path(c);
    }
    SetColour(c, colour);
    // Trunk and tiers are one path, traced in the same direction, so under Cairo's default winding
    // rule the overlaps stay filled and a translucent colour would not darken there.
    cairo_fill(c);
}

void DrawCastle(cairo_t* c, const TCastlePlan& plan, const TCastleLook& look, double cx, double base, double scale,
                qv::TRandom& rnd)
{
    // The struct lives for this one statement, so the references it holds need to last no longer
    // than the call.
    TCastle{c, plan, look, cx, base, scale, rnd}.Paint();
}

TPixels PaintScene(const TSource& src, const json& picture, const TPalette& pal)
{
    const std::string painter = src.Str(picture, "painter");
    TPixels px(SceneWidth, SceneHeight);
    TPainter c(px);
    // Created afresh for each scene, so a picture's random details depend on its own seed and not
    // on which scenes were painted before it.
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(picture, "seed", 1)));
    if (painter == "splash") {
        // The allowed names are listed per painter: the common three and whatever that painter
        // reads itself. A new setting has to be added both here and in its painter.
        src.Only(picture, {"name", "painter", "seed", "title", "motto"}, "the splash");
        PaintSplash(c, src, picture, pal, rnd);
    } else if (painter == "ending") {
        src.Only(picture, {"name", "painter", "seed"}, "the ending");
        PaintEnding(c, pal, rnd);
    } else if (painter == "diploma") {
        src.Only(picture, {"name", "painter", "seed", "heading", "school", "certify", "lines", "signers"}, "the diploma");
        PaintDiploma(c, src, picture, pal, rnd);
    } else {
        // A name without a branch is reported and not replaced by a default. A new painter needs a
        // branch above and a mention in this message.
        src.Fail("scene painter \"" + painter + "\" is not splash, ending or diploma");
    }
    return px;
}

} // namespace qvdata
