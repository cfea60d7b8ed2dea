// The school map, painted from content/map.json: the plan of the school at
// night seen from above with every room in its place, each room's picture
// lit up over its place, and the name and number bars the map draws over
// the rooms of the level.
#include "DataMenu.h"

#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataScenes.h"

#include "game/rooms/RoomNames.h"
#include "game/screens/uMap.h"
#include "game/shell/HandlerNames.h"
#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace qvdata {

namespace {

namespace n = qv::names;

// Coordinates are screen pixels of the 800 x 600 map, as the JSON gives them. Rect and Circle hold
// exactly two points, while Poly holds three or more corners. ReadRoom makes sure of that, and
// ShapePath indexes Points without checking.
struct TShape {
    enum { Rect, Circle, Poly } Kind = Rect;
    std::vector<std::pair<double, double>> Points; // Rect: corner and size; Circle: centre and (r, r)
};

// One room as read from the map source. ReadRoom fills it and the painters only read it. Right and
// Bottom are exclusive, so Right - Left and Bottom - Top are the size of the room's picture, and
// every per-pixel array of the room has that many entries.
struct TMapRoomArt {
    // Points into the table n::MapRooms, not owned. It is set for every room that ReadRoom
    // returns, so later code follows it without a null check.
    const n::TMapRoom* Row = nullptr;
    std::string Kind; // hall, forest, garden, glass
    // A Unicode code point. 0 stands for "could not be read" and never leaves ReadRoom.
    uint32_t Icon = 0;
    double IconX = 0, IconY = 0;
    TColour Rug{0.55, 0.16, 0.2, 1}; // the carpet of a lit hall
    std::vector<TShape> Shapes;
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // the shapes' bounds in screen pixels
};

// Appends the outline to whatever path the context already has. Callers build on that to clip or
// stroke a whole room as one path, so a caller that wants this shape alone must start from an
// empty path.
void ShapePath(cairo_t* c, const TShape& s)
{
    if (s.Kind == TShape::Rect) {
        cairo_rectangle(c, s.Points[0].first, s.Points[0].second, s.Points[1].first, s.Points[1].second);
    } else if (s.Kind == TShape::Circle) {
        // Without a new sub-path cairo_arc would draw a straight line from the current point to
        // the circle's start, which shows as soon as another shape came before it.
        cairo_new_sub_path(c);
        cairo_arc(c, s.Points[0].first, s.Points[0].second, s.Points[1].first, 0, 2 * Pi);
        cairo_close_path(c);
    } else {
        cairo_move_to(c, s.Points[0].first, s.Points[0].second);
        for (size_t i = 1; i < s.Points.size(); ++i) cairo_line_to(c, s.Points[i].first, s.Points[i].second);
        cairo_close_path(c);
    }
}

// Each shape filled on its own, so overlapping shapes of either winding join.
void FillShapes(cairo_t* c, const std::vector<TShape>& shapes)
{
    for (const TShape& s : shapes) {
        ShapePath(c, s);
        cairo_fill(c);
    }
}

// Reads a list of numbers and fails with What in the message. A Count of 0 accepts any length, and
// the caller then checks the length itself, as "ward", "towers" and the walks do.
std::vector<double> Numbers(const TSource& src, const json& a, size_t count, const std::string& what)
{
    if (!a.is_array() || (count && a.size() != count)) src.Fail(what + " must be a list of " + std::to_string(count) + " numbers");
    std::vector<double> v;
    for (const json& x : a) {
        if (!x.is_number()) src.Fail(what + " must hold numbers");
        v.push_back(x.get<double>());
    }
    return v;
}

// Turns one entry of "rooms" into shapes and bounds, checking each value as it goes. The code
// after each check counts on Fail not returning: r.Row, for one, is followed further down without
// another test.
TMapRoomArt ReadRoom(const TSource& src, const json& j)
{
    src.Only(j, {"room", "kind", "icon", "icon_at", "rug", "shapes"}, "a map room");
    TMapRoomArt r;
    const std::string id = src.Str(j, "room");
    // Keeps the address of the table's own row, hence the loop by reference; a copy would leave
    // Row dangling after the loop.
    for (const n::TMapRoom& row : n::MapRooms)
        if (id == row.RoomId) r.Row = &row;
    if (!r.Row) src.Fail("room \"" + id + "\" is not one of the map's rooms");
    r.Kind = src.Str(j, "kind");
    if (r.Kind != "hall" && r.Kind != "forest" && r.Kind != "garden" && r.Kind != "glass")
        src.Fail("room \"" + id + "\": the kind must be hall, forest, garden or glass");
    // std::stoul throws when there are no digits or the number is too big, but stops quietly at
    // the first odd character, so the used length is compared too. "1f333" uses 5 of 5 characters
    // and passes; "1f33g" uses 4 of 5 and becomes 0. All bad cases thus meet in the one test
    // below.
    try {
        size_t used = 0;
        const std::string code = src.Str(j, "icon");
        r.Icon = static_cast<uint32_t>(std::stoul(code, &used, 16));
        if (used != code.size()) r.Icon = 0;
    } catch (const std::exception&) {
        r.Icon = 0;
    }
    if (r.Icon == 0) src.Fail("room \"" + id + "\": the icon must be a hexadecimal code point");
    if (j.contains("rug")) r.Rug = ParseColour(src, src.Str(j, "rug"));
    const std::vector<double> at = Numbers(src, src.Get(j, "icon_at"), 2, "room \"" + id + "\": \"icon_at\"");
    r.IconX = at[0];
    r.IconY = at[1];
    const json& shapes = src.Get(j, "shapes");
    if (!shapes.is_array() || shapes.empty()) src.Fail("room \"" + id + "\" needs its shapes");
    // The bounds start inside out, so the first shape replaces all four and later ones can only
    // widen them.
    double l = 1e9, t = 1e9, rr = -1e9, b = -1e9;
    for (const json& s : shapes) {
        TShape shape;
        const std::string what = "room \"" + id + "\": a shape";
        if (s.contains("rect")) {
            const auto v = Numbers(src, s["rect"], 4, what + "'s \"rect\"");
            if (v[2] <= 0 || v[3] <= 0) src.Fail(what + " has no size");
            shape.Points = {{v[0], v[1]}, {v[2], v[3]}};
            // Rect gives corner and size, so the far edges are sums: [100, 50, 60, 40] spans x 100
            // to 160 and y 50 to 90.
            l = std::min(l, v[0]), t = std::min(t, v[1]), rr = std::max(rr, v[0] + v[2]), b = std::max(b, v[1] + v[3]);
        } else if (s.contains("circle")) {
            const auto v = Numbers(src, s["circle"], 3, what + "'s \"circle\"");
            if (v[2] <= 0) src.Fail(what + " has no size");
            shape.Kind = TShape::Circle;
            // The radius is stored twice to fill the second point; ShapePath reads only the first
            // of the pair. A circle [100, 80, 20] spans x 80 to 120 and y 60 to 100.
            shape.Points = {{v[0], v[1]}, {v[2], v[2]}};
            l = std::min(l, v[0] - v[2]), t = std::min(t, v[1] - v[2]), rr = std::max(rr, v[0] + v[2]), b = std::max(b, v[1] + v[2]);
        } else if (s.contains("poly")) {
            if (!s["poly"].is_array() || s["poly"].size() < 3) src.Fail(what + "'s \"poly\" needs three points or more");
            shape.Kind = TShape::Poly;
            for (const json& p : s["poly"]) {
                const auto v = Numbers(src, p, 2, what + "'s point");
                shape.Points.emplace_back(v[0], v[1]);
                l = std::min(l, v[0]), t = std::min(t, v[1]), rr = std::max(rr, v[0]), b = std::max(b, v[1]);
            }
        } else {
            src.Fail(what + " must be a \"rect\", a \"circle\" or a \"poly\"");
        }
        r.Shapes.push_back(std::move(shape));
    }
    // Rounded outwards, so that partly covered pixels at the rim still fall within the picture.
    // Shapes from x 10.2 to 50.3 give Left 10 and Right 51, a picture 41 pixels wide.
    r.Left = static_cast<int>(std::floor(l));
    r.Top = static_cast<int>(std::floor(t));
    r.Right = static_cast<int>(std::ceil(rr));
    r.Bottom = static_cast<int>(std::ceil(b));
    // The map draws the picture with its top left at the table's place and
    // takes its size for the button's hit box.
    if (r.Left != r.Row->X || r.Top != r.Row->Y)
        src.Fail("room \"" + id + "\": its shapes start at (" + std::to_string(r.Left) + ", " + std::to_string(r.Top) +
                 "), but the map draws its picture with its top left at (" + std::to_string(r.Row->X) + ", " +
                 std::to_string(r.Row->Y) + ")");
    // Same half-open bounds as the picture: an icon centre at x = Right already lies one pixel
    // outside.
    if (at[0] < r.Left || at[0] >= r.Right || at[1] < r.Top || at[1] >= r.Bottom)
        src.Fail("room \"" + id + "\": its icon lies outside its picture");
    return r;
}

// The room's coverage (0..255 a pixel) in its own picture, shapes joined.
std::vector<uint8_t> Coverage(const TMapRoomArt& r)
{
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    // The picture is only as big as the room's bounds, so the translation below moves the shapes
    // from screen coordinates to its own corner. The inner block ends the painter's life before
    // the pixels are read back.
    TPixels px(w, h);
    {
        TPainter c(px);
        cairo_translate(c, -r.Left, -r.Top);
        cairo_set_source_rgba(c, 1, 1, 1, 1);
        FillShapes(c, r.Shapes);
    }
    // Row by row, index y * w + x. EdgeDistance, the index EachPixel hands out and the lookups in
    // CheckLevels all use the same layout.
    std::vector<uint8_t> a(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[static_cast<size_t>(y * w + x)] = px.AlphaAt(x, y);
    return a;
}

// Distance in pixels from each inside pixel to the outside, up to Cap (a
// two-pass chamfer), for the lit edge of a room.
std::vector<float> EdgeDistance(const std::vector<uint8_t>& cover, int w, int h, float cap)
{
    std::vector<float> d(cover.size());
    // A pixel at least half covered counts as inside and starts at Cap; the rest are 0 and stay 0
    // through both passes.
    for (size_t i = 0; i < cover.size(); ++i) d[i] = cover[i] >= 128 ? cap : 0;
    // Beyond the picture counts as outside. A wall that runs along the picture's border therefore
    // still gets distance 1 there.
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : d[static_cast<size_t>(y * w + x)]; };
    // The first pass runs down and to the right and looks only at neighbours it has already
    // settled: left, above and the two diagonals above. A straight step costs 1, a diagonal one
    // 1.4, near the square root of 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = d[static_cast<size_t>(y * w + x)];
            if (v == 0) continue;
            v = std::min({v, at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + 1.4f, at(x + 1, y - 1) + 1.4f});
        }
    // The second pass goes the opposite way to bring in the distance from the right and from
    // below; both are needed. Across the middle of a long upright strip five pixels wide, the
    // result reads 1, 2, 3, 2, 1.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float& v = d[static_cast<size_t>(y * w + x)];
            if (v == 0) continue;
            v = std::min({v, at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + 1.4f, at(x - 1, y + 1) + 1.4f});
        }
    return d;
}

// A soft disc of light. The gradient reaches alpha 0 exactly at radius R, where the arc ends, so
// no rim shows.
void Glow(cairo_t* c, double x, double y, double r, const TColour& colour)
{
    RadialGradient(c, x, y, r, colour, colour.WithAlpha(0));
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    cairo_fill(c);
}

// An emoji as a faint silver seal: where the room lies when it is not lit.
void GhostIcon(cairo_t* c, const TPixels& icon, double cx, double cy, const TPalette& pal)
{
    // Whole-pixel offsets keep cairo from resampling the icon, which would blur it. As a mask only
    // the icon's alpha counts, so the emoji's own colours give way to the silver set below.
    const double x = std::round(cx - icon.Width() / 2.0), y = std::round(cy - icon.Height() / 2.0);
    SetColour(c, pal["star"].Mix(pal["night_light"], 0.4).WithAlpha(0.3));
    cairo_mask_surface(c, icon.Surface(), x, y);
    cairo_arc(c, cx, cy, icon.Width() * 0.62, 0, 2 * Pi);
    SetColour(c, pal["gold"].WithAlpha(0.22));
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
}

// A crown seen from above, with its shadow to the lower right and three lighter tufts shifted to
// the upper left. Each call takes three numbers from Rnd, so whether a tree is drawn at all
// changes what a shared generator yields afterwards.
void Tree(cairo_t* c, qv::TRandom& rnd, double x, double y, double r, const TColour& crown, const TColour& rim)
{
    cairo_arc(c, x + r * 0.25, y + r * 0.3, r, 0, 2 * Pi);
    cairo_set_source_rgba(c, 0, 0, 0, 0.3);
    cairo_fill(c);
    cairo_arc(c, x, y, r, 0, 2 * Pi);
    SetColour(c, crown);
    cairo_fill(c);
    for (int k = 0; k < 3; ++k) {
        const double a = rnd.RandomFloat() * 2 * Pi;
        cairo_arc(c, x + std::cos(a) * r * 0.45 - r * 0.15, y + std::sin(a) * r * 0.45 - r * 0.15, r * 0.35, 0, 2 * Pi);
        SetColour(c, rim);
        cairo_fill(c);
    }
}

// What a room's place looks like from above, lit or not.
void PaintGround(cairo_t* c, const TMapRoomArt& r, bool lit, const TPalette& pal, uint32_t seed)
{
    // Its own generator, so a room's ground depends only on its seed and bounds and not on what
    // was painted before it.
    qv::TRandom rnd(seed);
    // Everything here is in screen coordinates, and each kind begins with cairo_paint, which
    // floods all the context can reach. The caller has to limit it: the background sets a clip
    // first, the lit picture is cut to its shapes afterwards.
    const double l = r.Left, t = r.Top, w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (r.Kind == "forest") {
        SetColour(c, lit ? TColour{0.18, 0.36, 0.22, 1} : TColour{0.05, 0.14, 0.13, 1});
        cairo_paint(c);
        const TColour crown = lit ? TColour{0.27, 0.55, 0.28, 1} : TColour{0.07, 0.2, 0.17, 1};
        const TColour rim = lit ? TColour{0.55, 0.8, 0.42, 0.8} : TColour{0.14, 0.3, 0.26, 0.8};
        // The number of trees follows the area of the bounds: a room of 130 x 100 pixels gets
        // 13000 / 260 = 50. Trees may hang over the bounds and are cut off there.
        for (int i = 0; i < static_cast<int>(w * h / 260); ++i)
            Tree(c, rnd, l + rnd.RandomFloat() * w, t + rnd.RandomFloat() * h, 7 + rnd.RandomFloat() * 7, crown, rim);
    } else if (r.Kind == "garden") {
        SetColour(c, lit ? TColour{0.3, 0.52, 0.28, 1} : TColour{0.07, 0.17, 0.15, 1});
        cairo_paint(c);
        // Hedged beds along gravel walks, a fountain in the middle.
        const double bw = 34, bh = 22;
        // A bed is drawn only if it fits whole, with more than 4 pixels left below and 6 to the
        // right. In a garden of 120 x 100, beds start at x offsets 10 and 56 and y offsets 8 and
        // 42, four in all.
        for (double y = t + 8; y + bh < t + h - 4; y += bh + 12)
            for (double x = l + 10; x + bw < l + w - 6; x += bw + 12) {
                RoundedRect(c, x, y, bw, bh, 5);
                SetColour(c, lit ? TColour{0.2, 0.38, 0.18, 1} : TColour{0.04, 0.11, 0.1, 1});
                cairo_fill_preserve(c);
                SetColour(c, lit ? pal["gold_light"].WithAlpha(0.5) : pal["night_light"].WithAlpha(0.35));
                cairo_set_line_width(c, 1);
                cairo_stroke(c);
                for (int k = 0; k < 4; ++k) {
                    // The margins of 6 and 5 pixels keep the flowers, 2 pixels in radius, clear of
                    // the bed's outline.
                    cairo_arc(c, x + 6 + rnd.RandomFloat() * (bw - 12), y + 5 + rnd.RandomFloat() * (bh - 10), 2, 0, 2 * Pi);
                    SetColour(c, lit ? TColour{0.95, 0.5, 0.6, 1} : TColour{0.35, 0.3, 0.45, 0.6});
                    cairo_fill(c);
                }
            }
    } else if (r.Kind == "glass") {
        VerticalGradient(c, t, t + h, lit ? TColour{0.72, 0.9, 0.82, 1} : TColour{0.1, 0.22, 0.27, 1},
                 lit ? TColour{0.38, 0.7, 0.58, 1} : TColour{0.06, 0.15, 0.2, 1});
        cairo_paint(c);
        for (int i = 0; i < static_cast<int>(w * h / 300); ++i) {
            cairo_arc(c, l + rnd.RandomFloat() * w, t + rnd.RandomFloat() * h, 3 + rnd.RandomFloat() * 4, 0, 2 * Pi);
            SetColour(c, lit ? TColour{0.25, 0.6, 0.3, 0.8} : TColour{0.1, 0.3, 0.22, 0.6});
            cairo_fill(c);
        }
        // The glass panes.
        for (double x = l + 12; x < l + w; x += 12) cairo_move_to(c, x, t), cairo_line_to(c, x, t + h);
        cairo_move_to(c, l, t + h / 2);
        cairo_line_to(c, l + w, t + h / 2);
        SetColour(c, lit ? TColour{1, 1, 1, 0.55} : pal["night_light"].Mix(pal["star"], 0.3).WithAlpha(0.3));
        cairo_set_line_width(c, 1);
        cairo_stroke(c);
    } else {
        // A hall: a floor of flagstones, candle-lit when it is the level's.
        if (lit) {
            // The light spreads from the icon's place, not from the middle of the room, so moving
            // "icon_at" moves the brightest spot as well.
            RadialGradient(c, r.IconX, r.IconY, std::max(w, h) * 0.8, TColour{1, 0.86, 0.56, 1}, TColour{0.78, 0.46, 0.2, 1});
        } else {
            VerticalGradient(c, t, t + h, TColour{0.15, 0.22, 0.4, 1}, TColour{0.11, 0.16, 0.31, 1});
        }
        cairo_paint(c);
        const double tile = 11;
        // The joints lie on multiples of the tile size on the screen, not in the room, so on the
        // background they run on unbroken from one hall to the next. With l = 100 the first line
        // is at 99, just outside the room, where it is cut off.
        for (double x = std::floor(l / tile) * tile; x < l + w; x += tile) cairo_move_to(c, x, t), cairo_line_to(c, x, t + h);
        for (double y = std::floor(t / tile) * tile; y < t + h; y += tile) cairo_move_to(c, l, y), cairo_line_to(c, l + w, y);
        SetColour(c, lit ? TColour{0.55, 0.3, 0.12, 0.22} : pal["night_light"].WithAlpha(0.18));
        cairo_set_line_width(c, 0.8);
        cairo_stroke(c);
    }
}

// Each pixel of a picture, premultiplied, through F(r, g, b, a, index).
template <class F>
void EachPixel(const TPixels& px, F&& f)
{
    // Cairo must finish pending drawing before its memory is touched directly, and must be told of
    // the change afterwards by the mark_dirty call at the end; otherwise drawing may be lost or a
    // stale copy used.
    cairo_surface_flush(px.Surface());
    unsigned char* data = cairo_image_surface_get_data(px.Surface());
    // Rows are stepped by the stride in bytes, since cairo may pad them beyond the width.
    const int stride = cairo_image_surface_get_stride(px.Surface());
    for (int y = 0; y < px.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < px.Width(); ++x) {
            // Each pixel is one 32-bit word with alpha in the top byte, then red, green and blue.
            // F gets them as 0..1 in the order r, g, b, a and changes them in place.
            double c[4] = {((row[x] >> 16) & 255) / 255.0, ((row[x] >> 8) & 255) / 255.0, (row[x] & 255) / 255.0,
                           (row[x] >> 24) / 255.0};
            f(c, static_cast<size_t>(y * px.Width() + x));
            // Clamped before packing: a value above 1, as a brightened colour may give, would
            // otherwise spill into the neighbouring channel's bits.
            auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            row[x] = byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
        }
    }
    cairo_surface_mark_dirty(px.Surface());
}

// A room's picture: its place lit, a glowing gold edge inside its outline,
// a hall's carpet, the emoji of the room and a few sparkles; clear outside
// the shapes.
TPixels PaintRoomPicture(const TMapRoomArt& r, const TPixels& icon, const TPalette& pal)
{
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const std::vector<uint8_t> cover = Coverage(r);
    // The cap of 24 only has to lie above 17.5, the largest distance that the edge effects below
    // compare with.
    const std::vector<float> edge = EdgeDistance(cover, w, h, 24);
    TPixels lit(w, h);
    {
        TPainter c(lit);
        cairo_translate(c, -r.Left, -r.Top);
        // Fills the whole rectangle, corners outside the shapes included. The last step of this
        // function cuts that away.
        PaintGround(c, r, true, pal, static_cast<uint32_t>(r.Left * 7 + r.Top));
    }
    // The edge: a warm glow fading inwards and a gold line at the wall; in a
    // hall, a carpet with a gold hem a little inside the walls.
    const TColour gold = pal["gold_light"], line = pal["gold"], rug = r.Rug;
    const bool hall = r.Kind == "hall";
    EachPixel(lit, [&](double* c, size_t i) {
        const double d = edge[i];
        // Blends the colour and leaves alpha alone. That is right only because the ground is
        // opaque here, where premultiplied and plain colours are the same; it must therefore run
        // before the picture is cut out.
        auto mix = [&](const TColour& k, double t) {
            c[0] = c[0] * (1 - t) + k.R * t, c[1] = c[1] * (1 - t) + k.G * t, c[2] = c[2] * (1 - t) + k.B * t;
        };
        // The carpet keeps 30 percent of the floor, so the flagstones show through. A hall 30
        // pixels wide reaches a distance of only 15 and gets neither carpet nor hem.
        if (hall && d >= 17) mix(rug.Scaled(1.35), 0.7);
        // After the carpet, because the two overlap between 17 and 17.5 and the hem has to win
        // there.
        if (hall && d >= 15.5 && d < 17.5) mix(line, 0.8);
        // Fades in a straight line: 0.54 of gold at distance 1, 0.3 at distance 5, none from 10
        // on.
        if (d < 10) mix(gold, 0.6 * (1 - d / 10));
        // Full gold up to distance 1.2, then a quick fade: 0.2 is left at distance 2. Pixels at
        // distance 0 turn gold too, which matters for rim pixels less than half covered, since
        // they stay faintly visible after the cut.
        if (d < 2.2) mix(line, 1 - std::max(0.0, d - 1.2));
    });
    {
        TPainter c(lit);
        cairo_translate(c, -r.Left, -r.Top);
        qv::TRandom rnd(static_cast<uint32_t>(r.Left + r.Top * 5));
        for (int i = 0; i < 5; ++i) {
            SetColour(c, pal["star"].WithAlpha(0.9));
            // Scattered over the bounds, 6 pixels in from each side. In a round or many-cornered
            // room some may land outside the shapes and vanish in the cut below.
            Sparkle(c, r.Left + 6 + rnd.RandomFloat() * (w - 12), r.Top + 6 + rnd.RandomFloat() * (h - 12), 2.5 + rnd.RandomFloat() * 2.5);
            cairo_fill(c);
        }
        // Laid down before the icon, so that the emoji stands on a pale halo against whatever
        // ground the room has.
        Glow(c, r.IconX, r.IconY, icon.Width() * 0.95, TColour{1, 0.97, 0.85, 0.85});
        cairo_set_source_surface(c, icon.Surface(), std::round(r.IconX - icon.Width() / 2.0), std::round(r.IconY - icon.Height() / 2.0));
        cairo_paint(c);
    }
    // Clear outside the room's shapes, softly at their edges.
    EachPixel(lit, [&](double* c, size_t i) {
        const double a = cover[i] / 255.0;
        // All four channels are scaled because the pixels are premultiplied; lowering alpha alone
        // would leave colours brighter than their alpha allows. It comes last so that the halo and
        // sparkles are cut as well.
        for (int k = 0; k < 4; ++k) c[k] *= a;
    });
    return lit;
}

// The map stretches the bar from 10 pixels left of a room's anchor; the
// ribbon keeps Inset clear pixels at either end, so a room at the screen's
// left edge still shows its notched end, and it stays centred on the title.
TPixels PaintNameBar(const TPalette& pal, int w, int h, int inset)
{
    TPixels px(w, h);
    TPainter c(px);
    // A ribbon with notched ends, dark enough for white words at half strength.
    const double l = inset, r = w - inset, notch = h * 0.3;
    cairo_move_to(c, l, 1);
    cairo_line_to(c, r, 1);
    cairo_line_to(c, r - notch, h / 2.0);
    cairo_line_to(c, r, h - 1);
    cairo_line_to(c, l, h - 1);
    cairo_line_to(c, l + notch, h / 2.0);
    cairo_close_path(c);
    VerticalGradient(c, 0, h, pal["night_deep"].Scaled(0.6), pal["night_deep"].Mix(pal["ink"], 0.5));
    cairo_fill(c);
    cairo_move_to(c, l + notch + 2, 3.5);
    cairo_line_to(c, r - notch - 2, 3.5);
    cairo_move_to(c, l + notch + 2, h - 3.5);
    cairo_line_to(c, r - notch - 2, h - 3.5);
    SetColour(c, pal["gold"]);
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    return px;
}

TPixels PaintNumberBar(const TPalette& pal, int w, int h)
{
    TPixels px(w, h);
    TPainter c(px);
    // A wax seal with a gold rim: the count of objects still hidden.
    cairo_save(c);
    // A unit circle is stretched to the cell and the scale undone before stroking. The path
    // survives cairo_restore, while the pen does not inherit the stretch, so the rim is evenly 2
    // pixels wide. The radii are 1 pixel short to leave room for its outer half.
    cairo_translate(c, w / 2.0, h / 2.0);
    cairo_scale(c, w / 2.0 - 1, h / 2.0 - 1);
    cairo_arc(c, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(c);
    RadialGradient(c, w * 0.42, h * 0.38, w * 0.6, pal["ember"].Scaled(0.75), pal["ember"].Scaled(0.35));
    cairo_fill_preserve(c);
    SetColour(c, pal["gold"]);
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    return px;
}

// The map of the school: night vellum, lawns and walks, every room's place
// with its faint seal, a compass and a gold border.
TPixels PaintMapBackground(const TSource& src, const json& j, const std::vector<TMapRoomArt>& rooms,
                           const std::map<uint32_t, TPixels>& icons, const TPalette& pal)
{
    src.Only(j, {"name", "seed", "ward", "towers", "walks", "pond", "compass"}, "the map's background");
    TPixels px(SceneWidth, SceneHeight);
    TPainter painter(px);
    cairo_t* c = painter;
    // One generator serves the whole background in order: lawns, fibres, paving, then trees. An
    // extra draw anywhere shifts everything random that follows it.
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(j, "seed", 4)));
    RadialGradient(c, 330, 280, 560, TColour{0.09, 0.15, 0.24, 1}, TColour{0.03, 0.05, 0.11, 1});
    cairo_paint(c);
    // Lawns: soft patches of dark green over the vellum, and its fibres.
    for (int i = 0; i < 60; ++i)
        Glow(c, rnd.RandomFloat() * 800, rnd.RandomFloat() * 600, 40 + rnd.RandomFloat() * 70, TColour{0.07, 0.19, 0.16, 0.35});
    cairo_set_line_width(c, 1);
    for (int i = 0; i < 1600; ++i) {
        const double x = rnd.RandomFloat() * 800, y = rnd.RandomFloat() * 600, a = rnd.RandomFloat() * Pi;
        cairo_move_to(c, x, y);
        cairo_line_to(c, x + std::cos(a) * 6, y + std::sin(a) * 2);
        SetColour(c, pal["star"].WithAlpha(0.02 + rnd.RandomFloat() * 0.03));
        cairo_stroke(c);
    }
    // The castle's ward: paved, within a wall with round towers.
    const std::vector<double> ward = Numbers(src, src.Get(j, "ward"), 0, "\"ward\"");
    if (ward.size() < 6 || ward.size() % 2) src.Fail("\"ward\" must be a list of x, y pairs");
    // A function because filling and clipping both use up the path, and it is needed three times.
    auto wardPath = [&] {
        cairo_move_to(c, ward[0], ward[1]);
        for (size_t i = 2; i < ward.size(); i += 2) cairo_line_to(c, ward[i], ward[i + 1]);
        cairo_close_path(c);
    };
    wardPath();
    VerticalGradient(c, 0, 600, TColour{0.12, 0.15, 0.23, 1}, TColour{0.09, 0.12, 0.19, 1});
    cairo_fill(c);
    cairo_save(c);
    wardPath();
    cairo_clip(c);
    // Rows of slabs 14 pixels high, every second one shifted by half a slab: y = 0 starts at x 0,
    // y = 14 at x 12, y = 28 at x 0 again. Slabs outside the ward are clipped but still take their
    // random number, so the ward's shape does not disturb what comes later.
    for (double y = 0; y < 600; y += 14)
        for (double x = std::fmod(y, 28) == 0 ? 0 : 12; x < 800; x += 24) {
            cairo_rectangle(c, x + 1, y + 1, 22, 12);
            SetColour(c, pal["star"].WithAlpha(0.018 + rnd.RandomFloat() * 0.03));
            cairo_fill(c);
        }
    cairo_restore(c);
    // The wall is stroked once the clip is gone; inside it, the outer half of the line would be
    // missing.
    wardPath();
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    SetColour(c, TColour{0.2, 0.24, 0.34, 1});
    cairo_set_line_width(c, 7);
    cairo_stroke_preserve(c);
    SetColour(c, pal["gold"].WithAlpha(0.45));
    cairo_set_line_width(c, 1.2);
    cairo_stroke(c);
    const std::vector<double> towers = Numbers(src, src.Get(j, "towers"), 0, "\"towers\"");
    if (towers.size() % 3) src.Fail("\"towers\" must be a list of x, y, radius triples");
    // Each triple is centre x, centre y and radius. An empty list is accepted and draws no towers.
    for (size_t i = 0; i < towers.size(); i += 3) {
        cairo_arc(c, towers[i], towers[i + 1], towers[i + 2], 0, 2 * Pi);
        RadialGradient(c, towers[i] - towers[i + 2] * 0.3, towers[i + 1] - towers[i + 2] * 0.3, towers[i + 2] * 1.3,
                       TColour{0.3, 0.34, 0.46, 1}, TColour{0.14, 0.17, 0.26, 1});
        cairo_fill_preserve(c);
        SetColour(c, pal["gold"].WithAlpha(0.5));
        cairo_set_line_width(c, 1.2);
        cairo_stroke(c);
    }
    // The walks between the buildings.
    for (const json& walk : src.Get(j, "walks")) {
        // Count 0, as a walk may have any number of bends; two points, four numbers, are the least
        // that make a line.
        const std::vector<double> v = Numbers(src, walk, 0, "a walk");
        if (v.size() < 4 || v.size() % 2) src.Fail("a walk must be a list of x, y pairs");
        cairo_move_to(c, v[0], v[1]);
        for (size_t i = 2; i < v.size(); i += 2) cairo_line_to(c, v[i], v[i + 1]);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        SetColour(c, TColour{0.42, 0.4, 0.36, 0.35});
        cairo_set_line_width(c, 9);
        cairo_stroke_preserve(c);
        // Short dashes along the middle of the walk. Cairo copies the array during the call, so a
        // temporary will do.
        cairo_set_dash(c, std::array{2.0, 6.0}.data(), 2, 0);
        SetColour(c, pal["gold"].WithAlpha(0.25));
        cairo_set_line_width(c, 1.2);
        cairo_stroke(c);
        // Back to solid lines, since the dash would otherwise stay on the context for every later
        // stroke.
        cairo_set_dash(c, nullptr, 0, 0);
    }
    // Centre x, centre y and the two radii. The ellipse is built like the number bar's seal, with
    // the scale undone before the stroke.
    const auto pond = Numbers(src, src.Get(j, "pond"), 4, "\"pond\"");
    cairo_save(c);
    cairo_translate(c, pond[0], pond[1]);
    cairo_scale(c, pond[2], pond[3]);
    cairo_arc(c, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(c);
    RadialGradient(c, pond[0] - pond[2] * 0.3, pond[1] - pond[3] * 0.3, std::max(pond[2], pond[3]) * 1.2,
                   TColour{0.2, 0.35, 0.55, 1}, TColour{0.06, 0.12, 0.25, 1});
    cairo_fill_preserve(c);
    SetColour(c, pal["night_light"].Mix(pal["star"], 0.3).WithAlpha(0.6));
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    // Trees wherever no room stands.
    std::vector<const TShape*> all;
    for (const TMapRoomArt& r : rooms)
        for (const TShape& s : r.Shapes) all.push_back(&s);
    // Ninety tries, not ninety trees: a spot too near the pond or a room is dropped without a
    // second attempt. A dropped tree also skips the numbers Tree would draw, so moving a room can
    // rearrange the trees after it.
    for (int i = 0; i < 90; ++i) {
        const double x = 8 + rnd.RandomFloat() * 630, y = 8 + rnd.RandomFloat() * 545, rad = 5 + rnd.RandomFloat() * 5;
        // The pond counts as a circle of its longer radius, with 4 pixels to spare beyond the
        // tree's crown.
        bool clear = std::hypot(x - pond[0], y - pond[1]) > std::max(pond[2], pond[3]) + rad + 4;
        for (const TShape* s : all) {
            if (!clear) break;
            // Each shape is tested alone, so the path of the one before must go. The test takes
            // the tree's centre and the four outermost points of its crown.
            cairo_new_path(c);
            ShapePath(c, *s);
            for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {rad, 0.0}, {-rad, 0.0}, {0.0, rad}, {0.0, -rad}})
                if (cairo_in_fill(c, x + dx, y + dy)) clear = false;
        }
        // Needed even when the spot is clear: the last tested outline would otherwise become part
        // of the tree's first disc and be filled with it.
        cairo_new_path(c);
        if (clear) Tree(c, rnd, x, y, rad, TColour{0.06, 0.18, 0.15, 1}, TColour{0.12, 0.28, 0.24, 0.8});
    }
    // The buildings: all halls as one floor under one outline, the rooms'
    // own walls faint within; the grounds each in its own way.
    std::vector<TShape> halls;
    for (const TMapRoomArt& r : rooms)
        if (r.Kind == "hall")
            for (const TShape& s : r.Shapes) halls.push_back(s);
    // Shadows of all halls first, outlines of all halls second, floors last. The floors cover the
    // inner half of each line, so where halls touch or overlap the heavy walls disappear, and only
    // the outer contour remains: 2 of the gold line's 4 pixels, with 2 of shadow beyond.
    for (const TShape& s : halls) {
        ShapePath(c, s);
        SetColour(c, TColour{0, 0, 0, 0.35});
        cairo_set_line_width(c, 8);
        cairo_stroke(c);
    }
    for (const TShape& s : halls) {
        ShapePath(c, s);
        SetColour(c, pal["gold"].Mix(pal["night_light"], 0.35));
        cairo_set_line_width(c, 4);
        cairo_stroke(c);
    }
    for (const TMapRoomArt& r : rooms) {
        cairo_save(c);
        for (const TShape& s : r.Shapes) ShapePath(c, s);
        // The room's shapes form a single clip path here. Under this rule, shapes that overlap and
        // turn the same way join, where the even-odd rule would punch a hole.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        cairo_clip(c);
        PaintGround(c, r, false, pal, static_cast<uint32_t>(r.Left * 3 + r.Top * 11));
        cairo_restore(c);
    }
    // A pass of its own after all the floors, so that no neighbour's floor can cover a room's thin
    // outline.
    for (const TMapRoomArt& r : rooms) {
        for (const TShape& s : r.Shapes) ShapePath(c, s);
        SetColour(c, pal["gold"].Mix(pal["night_light"], 0.5).WithAlpha(r.Kind == "hall" ? 0.3 : 0.55));
        cairo_set_line_width(c, 1);
        cairo_stroke(c);
    }
    // PaintMap has put an icon in the map for every room by now; at() would throw for one that is
    // absent.
    for (const TMapRoomArt& r : rooms) GhostIcon(c, icons.at(r.Icon), r.IconX, r.IconY, pal);
    // Compass rose.
    const auto rose = Numbers(src, src.Get(j, "compass"), 3, "\"compass\"");
    // Eight points, clockwise from the top: the quarter turn taken off puts k = 0 upwards, as y
    // grows downwards. Odd ones are shorter: for a size of 40 the long points reach 40 and the
    // short ones 22, each on a base 7.2 from the centre.
    for (int k = 0; k < 8; ++k) {
        const double a = k * Pi / 4 - Pi / 2, len = rose[2] * (k % 2 ? 0.55 : 1);
        cairo_move_to(c, rose[0] + std::cos(a) * len, rose[1] + std::sin(a) * len);
        cairo_line_to(c, rose[0] + std::cos(a + 0.35) * rose[2] * 0.18, rose[1] + std::sin(a + 0.35) * rose[2] * 0.18);
        cairo_line_to(c, rose[0] + std::cos(a - 0.35) * rose[2] * 0.18, rose[1] + std::sin(a - 0.35) * rose[2] * 0.18);
        cairo_close_path(c);
        SetColour(c, k == 0 ? pal["ember"] : pal["gold"].WithAlpha(k % 2 ? 0.6 : 0.9));
        cairo_fill(c);
    }
    cairo_arc(c, rose[0], rose[1], rose[2] * 0.72, 0, 2 * Pi);
    SetColour(c, pal["gold"].WithAlpha(0.5));
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    // Gold border.
    for (const auto& [inset, width] : {std::pair{3.0, 2.0}, std::pair{8.0, 0.8}}) {
        cairo_rectangle(c, inset, inset, 800 - 2 * inset, 600 - 2 * inset);
        SetColour(c, pal["gold"].WithAlpha(0.7));
        cairo_set_line_width(c, width);
        cairo_stroke(c);
    }
    return px;
}

// Two rooms of one level must not cover each other: the player would see
// one picture over the other and the hit boxes would fight over more.
void CheckLevels(const TSource& src, const std::vector<TMapRoomArt>& rooms, const std::vector<std::vector<uint8_t>>& covers)
{
    // From a room's id to its place in Rooms, which is also its place in Covers, as both are in
    // the same order.
    std::map<std::string, size_t> byId;
    for (size_t i = 0; i < rooms.size(); ++i) byId[rooms[i].Row->RoomId] = i;
    for (size_t level = 0; level < n::LevelRooms.size(); ++level) {
        std::vector<size_t> in;
        // A level's row may contain NoRoom entries, which are skipped. The id lookup throws if a
        // level names a room that is not in the list.
        for (int8_t room : n::LevelRooms[level])
            if (room != n::NoRoom) in.push_back(byId.at(n::RoomIds[static_cast<size_t>(room)]));
        for (size_t a = 0; a < in.size(); ++a)
            for (size_t b = a + 1; b < in.size(); ++b) {
                const TMapRoomArt &p = rooms[in[a]], &q = rooms[in[b]];
                // The rectangle the two pictures share. Bounds 100..160 and 150..200 leave x
                // 150..160; if they do not meet, the start is not below the end and the loops do
                // nothing.
                const int l = std::max(p.Left, q.Left), r = std::min(p.Right, q.Right);
                const int t = std::max(p.Top, q.Top), bt = std::min(p.Bottom, q.Bottom);
                for (int y = t; y < bt; ++y)
                    for (int x = l; x < r; ++x) {
                        // The same screen pixel looked up in each room's own array. For a picture
                        // at (150, 50) and 50 wide, the pixel (155, 60) is entry 10 * 50 + 5 =
                        // 505.
                        const uint8_t ca = covers[in[a]][static_cast<size_t>((y - p.Top) * (p.Right - p.Left) + x - p.Left)];
                        const uint8_t cb = covers[in[b]][static_cast<size_t>((y - q.Top) * (q.Right - q.Left) + x - q.Left)];
                        // Both must be covered by more than about an eighth, so rooms that share a
                        // wall may touch with their soft rims without being refused.
                        if (ca > 32 && cb > 32)
                            src.Fail(std::string("rooms \"") + p.Row->RoomId + "\" and \"" + q.Row->RoomId + "\", both of level " +
                                     std::to_string(level + 1) + ", cover each other on the map at (" + std::to_string(x) +
                                     ", " + std::to_string(y) + ")");
                    }
            }
    }
}

// The painted pixels of a picture: from (Left, Top) up to (Right, Bottom);
// all zero when nothing is painted.
struct TInk {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Finds the box round every pixel that is not fully clear. It starts inside out, so the first such
// pixel sets all four sides: one at (3, 5) gives 3, 5, 4, 6. If Right is still 0 at the end,
// nothing was painted.
TInk InkOf(const TPixels& px)
{
    TInk ink{px.Width(), px.Height(), 0, 0};
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            if (px.AlphaAt(x, y) > 0)
                ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
    return ink.Right > 0 ? ink : TInk{};
}

// Every room's card, its picture with the name bar and the count the map
// draws over it, stands whole on the screen wherever its row puts it.
void CheckCards(const TSource& src, const std::vector<TMapRoomArt>& rooms, const std::vector<TSheetCell>& pictures,
                const TPixels& nameBar, const TPixels& numberBar)
{
    // As the map draws them from a room's anchor: the bar stretched to
    // 170 x 27 at (-10, +60), the count's seal as it is at (+50, +10).
    const TInk bar = InkOf(nameBar), seal = InkOf(numberBar);
    // From pixels of the bar's picture to pixels on the screen. A bar 340 wide is halved: ink
    // starting at 20 shows 10 pixels from the bar's left end, exactly at the anchor's x.
    const double sx = 170.0 / nameBar.Width(), sy = 27.0 / nameBar.Height();
    // Pictures holds the rooms' cells first and in the order of Rooms, so one index serves both.
    // The two bars behind them are not visited.
    for (size_t i = 0; i < rooms.size(); ++i) {
        const n::TMapRoom& row = *rooms[i].Row;
        int32_t dx = 0, dy = 0;
        qv::NameBarOffset(row.Title, dx, dy);
        // The offset that depends on the title moves the name bar and the count together; the
        // picture itself stays at the row's own place.
        const int ax = row.X + dx, ay = row.Y + dy;
        const TInk card = InkOf(pictures[i].Pixels);
        const struct {
            const char* What;
            double Left, Top, Right, Bottom;
        } parts[] = {
            {"picture", row.X + card.Left + 0.0, row.Y + card.Top + 0.0, row.X + card.Right + 0.0, row.Y + card.Bottom + 0.0},
            {"name bar", ax - 10 + bar.Left * sx, ay + 60 + bar.Top * sy, ax - 10 + bar.Right * sx, ay + 60 + bar.Bottom * sy},
            {"count", ax + 50.0 + seal.Left, ay + 10.0 + seal.Top, ax + 50.0 + seal.Right, ay + 10.0 + seal.Bottom},
        };
        for (const auto& p : parts) {
            // Rounded outwards, so a partly touched pixel counts as used. The far edges are
            // exclusive: a bar ending at 799.4 becomes 800 and fits, one ending at 800.2 becomes
            // 801 and is refused.
            const auto l = std::floor(p.Left), t = std::floor(p.Top), r = std::ceil(p.Right), b = std::ceil(p.Bottom);
            if (l < 0 || t < 0 || r > 800 || b > 600)
                src.Fail(std::string("room \"") + row.RoomId + "\": its " + p.What + " stands off the 800 x 600 screen, at x " +
                         std::to_string(static_cast<int>(l)) + " to " + std::to_string(static_cast<int>(r)) + ", y " +
                         std::to_string(static_cast<int>(t)) + " to " + std::to_string(static_cast<int>(b)));
        }
    }
}

} // namespace

// Reads and checks all rooms before painting anything, since the later steps lean on it: every
// table room present exactly once, no overlaps within a level, an icon for each. Then come the
// background, the room pictures and the bars, and last the card check, which needs the finished
// pixels.
TArtSource PaintMap(const TSource& src, const json& j, const TPalette& pal)
{
    src.Only(j, {"background", "sheet", "patterns", "gap", "icon_size", "name_bar", "name_bar_inset", "number_bar", "rooms"},
             "the map");
    std::vector<TMapRoomArt> rooms;
    std::set<std::string> seen;
    for (const json& room : src.Get(j, "rooms")) {
        rooms.push_back(ReadRoom(src, room));
        if (!seen.insert(rooms.back().Row->RoomId).second)
            src.Fail(std::string("room \"") + rooms.back().Row->RoomId + "\" is drawn twice");
    }
    // The other half of the match: ReadRoom refuses rooms the table lacks, this refuses table
    // rooms the source lacks.
    for (const n::TMapRoom& row : n::MapRooms)
        if (!seen.count(row.RoomId)) src.Fail(std::string("room \"") + row.RoomId + "\" has no picture on the map");
    std::vector<std::vector<uint8_t>> covers;
    for (const TMapRoomArt& r : rooms) covers.push_back(Coverage(r));
    CheckLevels(src, rooms, covers);

    const int iconSize = src.Int(j, "icon_size", 26);
    if (iconSize < 12 || iconSize > 64) src.Fail("\"icon_size\" must be 12 to 64 pixels");
    const TFace emoji(EmojiFontFile());
    std::map<uint32_t, TPixels> icons;
    for (const TMapRoomArt& r : rooms) {
        // Rooms with the same code point share one rendered icon.
        if (icons.count(r.Icon)) continue;
        // A glyph the font lacks becomes an empty picture of width 0, so the test below catches
        // that case together with a rendering that came out empty.
        TPixels icon = emoji.Has(r.Icon) ? RenderEmoji(emoji, r.Icon, iconSize) : TPixels();
        if (icon.Width() == 0) src.Fail(std::string("room \"") + r.Row->RoomId + "\": the emoji font has no picture for its icon");
        icons.emplace(r.Icon, std::move(icon));
    }

    TArtSource art{src.File, {}, {}, {}};
    const json& bg = src.Get(j, "background");
    art.Pictures.push_back({src.Str(bg, "name"), PaintMapBackground(src, bg, rooms, icons, pal)});
    std::vector<TSheetCell> cells;
    // These must come first and in the order of Rooms, because CheckCards pairs the two lists by
    // index.
    for (const TMapRoomArt& r : rooms) cells.push_back({r.Row->Picture, PaintRoomPicture(r, icons.at(r.Icon), pal)});
    const auto size = [&](const char* key) {
        const auto v = Numbers(src, src.Get(j, key), 2, std::string("\"") + key + "\"");
        if (v[0] < 8 || v[1] < 8 || v[0] > 400 || v[1] > 100) src.Fail(std::string("\"") + key + "\" must be 8 to 400 x 100 pixels");
        // Fractions are dropped: a width of 170.9 becomes 170.
        return std::pair{static_cast<int>(v[0]), static_cast<int>(v[1])};
    };
    const auto [nw, nh] = size("name_bar");
    const auto [cw, ch] = size("number_bar");
    const int inset = src.Int(j, "name_bar_inset", 0);
    // For a bar 200 pixels wide the inset may go up to 50.
    if (inset < 0 || inset * 4 > nw) src.Fail("\"name_bar_inset\" must be 0 to a quarter of the bar's width");
    cells.push_back({n::NameBar, PaintNameBar(pal, nw, nh, inset)});
    cells.push_back({n::NumberBar, PaintNumberBar(pal, cw, ch)});
    // Relies on the two bars having been added last, name bar before number bar; a cell added
    // after them would shift both.
    CheckCards(src, rooms, cells, cells[cells.size() - 2].Pixels, cells.back().Pixels);
    art.Sheets.push_back({src.Str(j, "sheet"), src.Str(j, "patterns"), PackSheet(cells, src.Int(j, "gap", 2), 1024)});
    return art;
}

} // namespace qvdata
