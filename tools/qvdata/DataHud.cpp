// The HUD's source: its sheets with their frame runs expanded, painted on
// several threads, and the rules that tie the pictures to the places and
// frame runs the HUD draws them by.
#include "DataHud.h"

#include "game/hud/HudNames.h"
#include "platform/GfxTypes.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <set>

namespace qvdata {

namespace {

namespace n = qv::names;

// Turns a JSON source into finished HUD pictures and refuses them unless they fit the fixed places
// and frame runs. PaintHudArt starts one task per cell while it reads the source, then collects
// the results in source order into sheets, grids and single pictures, and at the end runs the
// Check functions over the complete art. THudRules lends those functions the shared tests, which
// refer to the source and the art without copying them. A broken rule ends in Src.Fail, and the
// code relies on that call not returning. The numbers below repeat places used when drawing, so a
// change of place must be made in both.
constexpr int ScreenW = 800, ScreenH = 600;
// The rooms keep their findable objects left of this line, so nothing of the
// HUD may cover them there.
constexpr int HudLeft = 630;
// The cage turns about this point of its cells.
constexpr int CageCentreX = 64;
// The scroll's first line, the step between lines, its eight lines and the
// widest text it writes, centred on this x.
constexpr int ScrollFirstLine = 167, ScrollLineStep = 27, ScrollLines = 8, ScrollTextWidth = 125;
constexpr int ScrollTextCentre = 735, ScrollTextHeight = 14;
// The fairy's sparks start at (X + 25, Y + 20), its halo's top-left lies at
// (X - 30, Y - 30).
constexpr int FairySparkX = 25, FairySparkY = 20, FairyHaloX = -30, FairyHaloY = -30;
// The gargoyle's water leaves its frame at this point.
constexpr int GargoyleMouthX = 151, GargoyleMouthY = 77;
// Out of sight at (-200, -200) before its first visit and at about
// (-204, 98) after one.
constexpr int GargoyleMaxW = 200, GargoyleMaxH = 200;
// The fire and the steam start here before their emitter offsets.
constexpr double FireX = 742, FireY = 564, SmokeX = 700, SmokeY = 448;

// Where the room's HUD draws a pattern, its top-left on the screen.
struct TPlace {
    const char* Pattern;
    int X, Y;
};
const TPlace RoomPlaces[] = {
    {n::CauldronStone, 544, 352},   {n::CauldronBody, 619, 427},    {n::CauldronFront, 619, 427},
    {n::Firewood[0], 607, 538},     {n::Firewood[1], 607, 538},     {n::Firewood[2], 607, 538},
    {n::Firewood[3], 607, 538},     {n::ScrollTop, 639, 140},       {n::ScrollBottom, 639, 383},
    {n::SplashFrames[0], 685, 416}, {n::SplashFrames[1], 685, 416}, {n::SplashFrames[2], 685, 416},
    {n::SplashFrames[3], 685, 416}, {n::CageBack, 690, 20},         {n::CageFront, 690, 20},
};
constexpr int LiquidX = 650, LiquidY = 427; // level 2's place; the others lie one pixel right
constexpr int CageDoorY = 17, TimerBaseX = 692, TimerBaseY = 575;

// ---- the source ----

struct TCellJob {
    json Cell;
    std::string Name;
    // Frame counts up from the run's lowest number, not along the list; a single cell is frame 0
    // of 1.
    int Frame = 0, Frames = 1;
};

// A cell, or a run of frames named Run + the frame's number in Digits digits,
// listed from First up or, when Descending, down to First.
std::vector<TCellJob> ExpandCells(const TSource& src, const json& cells, const std::string& sheet)
{
    // An empty list is refused too, so a sheet that gets past here has at least one cell.
    if (!cells.is_array() || cells.empty()) src.Fail("sheet \"" + sheet + "\" must list its cells");
    std::vector<TCellJob> jobs;
    for (const json& cell : cells) {
        if (!cell.contains("run")) {
            // Frame and Frames keep their defaults, 0 and 1.
            jobs.push_back({cell, src.Str(cell, "name")});
            continue;
        }
        const std::string run = src.Str(cell, "run");
        const int frames = src.Int(cell, "frames"), first = src.Int(cell, "first", 0);
        const int digits = src.Int(cell, "digits", 2);
        if (frames < 1 || frames > 64 || first < 0 || digits < 1 || digits > 6)
            src.Fail("run \"" + run + "\" must have 1 to 64 frames numbered from 0 or more in 1 to 6 digits");
        const bool down = src.Bool(cell, "descending", false);
        for (int k = 0; k < frames; ++k) {
            // With first 0, three frames and descending set, the numbers come as 2, 1, 0. Name and
            // Frame both follow the number, so the picture for a name stays the same and only its
            // place in the list changes.
            const int number = first + (down ? frames - 1 - k : k);
            std::string text = std::to_string(number);
            // Must precede the padding: digits less a longer size would wrap round as size_t and
            // ask for a gigantic string. With 2 digits, 7 becomes "07" and 100 is refused.
            if (static_cast<int>(text.size()) > digits)
                src.Fail("run \"" + run + "\": frame " + text + " needs more than " + std::to_string(digits) + " digits");
            text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
            jobs.push_back({cell, run + text, number - first, frames});
        }
    }
    // Run after expansion, so it also catches a single cell whose name equals a frame of a run.
    // Names are compared exactly, upper and lower case apart, and within this sheet alone.
    std::set<std::string> seen;
    for (const TCellJob& j : jobs) {
        if (j.Name.empty() || j.Name.find_first_of("\r\n") != std::string::npos)
            src.Fail("sheet \"" + sheet + "\": a cell needs a one-line name");
        if (!seen.insert(j.Name).second) src.Fail("cell \"" + j.Name + "\" is defined twice");
    }
    return jobs;
}

void CheckFileName(const TSource& src, const std::string& name)
{
    // The cast matters: isalnum is undefined for negative values, which a plain char above 127 can
    // give.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            src.Fail("\"" + name + "\" names a file: use letters, digits, _ and - only");
}

// ---- the rules ----

const TPattern* Find(const THudSheet& s, const std::string& name)
{
    // Exact match on the name. The pointer leads into the sheet's own list, so it holds as long as
    // that list is neither changed nor destroyed.
    for (const TPattern& p : s.Sheet.Patterns)
        if (p.Name == name) return &p;
    return nullptr;
}

// A rectangle of a sheet's picture as a picture of its own.
TPixels Cut(const THudSheet& s, const TPattern& p)
{
    // The new picture is as large as the pattern, and the sheet is shifted by minus its corner so
    // that the pattern lands at (0, 0). Coordinates read from the result therefore count from the
    // pattern's top-left, not the sheet's.
    TPixels px(p.Width, p.Height);
    TPainter c(px);
    cairo_set_source_surface(c, s.Sheet.Pixels.Surface(), -p.Left, -p.Top);
    cairo_paint(c);
    return px;
}

// The smallest rectangle holding every pixel that shows, right and bottom
// exclusive, or nothing for an empty picture.
std::optional<TIntRect> Painted(const TPixels& px)
{
    // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
    // first visible pixel sets all four sides. A single pixel at (3, 5) gives 3, 5, 4, 6.
    TIntRect r{px.Width(), px.Height(), 0, 0};
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            if (px.AlphaAt(x, y) > 0) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    // A visible pixel moves both axes at once, so testing the width is enough; a picture without
    // any is still inside out here.
    if (r.Right <= r.Left) return std::nullopt;
    return r;
}

// Takes long because std::lround, whose results are passed in, returns it.
std::string At(long x, long y) { return std::string("(") + std::to_string(x) + ", " + std::to_string(y) + ")"; }
std::string Size(const TPattern& p) { return std::to_string(p.Width) + " x " + std::to_string(p.Height); }

// The tests shared by the Check functions. It owns nothing: source and art must outlive it, and
// the art's lists must not grow while references handed out by Sheet and Pattern are in use.
class THudRules {
public:
    THudRules(const TSource& src, const THudArt& art) : Src(src), Art(art) {}

    // Case is ignored, as it is when PaintHudArt tests picture names for duplicates, so at most
    // one sheet can match.
    const THudSheet& Sheet(const char* name, const char* user) const
    {
        for (const THudSheet& s : Art.Sheets)
            if (qv::LowerCase(s.Name) == qv::LowerCase(name)) return s;
        Src.Fail(std::string("sheet \"") + name + "\", which " + user + " draws, is missing");
    }
    // Unlike sheets, patterns must match in case too. The user argument goes into the message
    // alone.
    const TPattern& Pattern(const THudSheet& s, const std::string& name, const char* user) const
    {
        if (const TPattern* p = Find(s, name)) return *p;
        Src.Fail("sheet \"" + s.Name + "\" has no pattern \"" + name + "\", which " + user + " draws by that name");
    }
    // The Count patterns from First on, in list order: all of First's run
    // (its name less the frame number) and of one size.
    size_t Run(const THudSheet& s, const n::THudFrameRun& run, const char* user) const
    {
        const TPattern& first = Pattern(s, run.First, user);
        // Index is taken as the pattern's position in the sheet's list; the callers use the
        // returned position in the same way.
        const size_t at = static_cast<size_t>(first.Index), count = static_cast<size_t>(run.Count);
        // Guards the indexing below. A run of 8 frames that starts at position 10 needs at least
        // 18 patterns.
        if (at + count > s.Sheet.Patterns.size())
            Src.Fail(std::string("the run from \"") + run.First + "\" in \"" + s.Name + "\" must hold " +
                     std::to_string(run.Count) + " frames: " + user + " plays that many from it");
        const std::string stem = Stem(run.First);
        // The numbers themselves are not compared, so a run listed downwards passes as well as one
        // listed upwards.
        for (size_t k = at; k < at + count; ++k) {
            const TPattern& p = s.Sheet.Patterns[k];
            if (Stem(p.Name) != stem)
                Src.Fail("\"" + p.Name + "\" lies inside the run from \"" + run.First + "\" in \"" + s.Name + "\": " +
                         user + " plays the " + std::to_string(run.Count) + " patterns from it in list order");
            SameSize(first, p, "the frames of a run");
        }
        return at;
    }
    // Compares whole patterns, transparent margins included. The second one is named as the
    // offender, so pass the reference first.
    void SameSize(const TPattern& a, const TPattern& b, const std::string& what) const
    {
        if (a.Width != b.Width || a.Height != b.Height)
            Src.Fail(what + " must be one size, or the picture jumps: \"" + b.Name + "\" is " + Size(b) + ", \"" +
                     a.Name + "\" " + Size(a));
    }
    // Drawn with its top-left at (X, Y) in a room: on the screen and clear of
    // the findable objects left of the HUD.
    void Placed(const THudSheet& s, const TPattern& p, int x, int y) const
    {
        // Judged by visible pixels, so a clear margin may hang over the screen's edge or the line
        // at HudLeft.
        const TPixels px = Cut(s, p);
        if (const auto painted = Painted(px); painted && (x + painted->Right > ScreenW || y + painted->Bottom > ScreenH))
            Src.Fail("\"" + p.Name + "\" drawn at " + At(x, y) + " paints up to " +
                     At(x + painted->Right - 1, y + painted->Bottom - 1) + ": it must stay on the 800 x 600 screen");
        // Looks at the columns left of HudLeft alone. A pattern drawn at x 619 must be clear in
        // its first 630 - 619 = 11 columns; from x 630 on the limit is 0 or less and the loop does
        // not run.
        for (int cx = 0; cx < std::min(p.Width, HudLeft - x); ++cx)
            for (int cy = 0; cy < p.Height; ++cy)
                if (px.AlphaAt(cx, cy) > 0)
                    Src.Fail("\"" + p.Name + "\" drawn at " + At(x, y) + " paints at x " + std::to_string(x + cx) +
                             ": the HUD must stay right of x " + std::to_string(HudLeft) +
                             ", where the rooms' findable objects end");
    }
    // The game tints these with the liquid's colour: a colour of their own
    // would come out wrong for every potion but green.
    void Grey(const THudSheet& s, const TPattern& p) const
    {
        const TPixels px = Cut(s, p);
        // Cairo may hold back drawing, and asks for a flush before the memory is read directly.
        cairo_surface_flush(px.Surface());
        const unsigned char* data = cairo_image_surface_get_data(px.Surface());
        // Rows can be padded, so a row starts at y * stride and not at y * width * 4.
        const int stride = cairo_image_surface_get_stride(px.Surface());
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) {
                // Copied into an integer because cairo stores a pixel as one 32-bit word in the
                // machine's byte order; the shifts then find red, green and blue on any machine.
                uint32_t v;
                std::memcpy(&v, data + y * stride + 4 * x, 4);
                const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
                // The channels are already multiplied by alpha, which keeps a grey grey but for
                // rounding, hence the small tolerance: 120, 121, 119 passes and 120, 123, 120
                // fails.
                if (std::max({r, g, b}) - std::min({r, g, b}) > 2)
                    Src.Fail("\"" + p.Name + "\" must be painted in greys: the game tints the liquid and its splash "
                             "with the potion's colour");
            }
    }

    // Public because the Check functions report through Src and CheckFairies walks the grids and
    // pictures in Art.
    const TSource& Src;
    const THudArt& Art;

private:
    // Cuts the digits off the end: a name such as "wing07" gives "wing", and one made of digits
    // alone gives an empty stem.
    static std::string Stem(const std::string& name)
    {
        size_t end = name.size();
        while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
        return name.substr(0, end);
    }
};

// The middle of the emitter points of a particle source; nothing when the
// source is missing (the particle step names it).
std::optional<std::pair<double, double>> EmitterCentre(const fs::path& file)
{
    // A missing file gives nothing, and the callers then skip their test instead of failing.
    if (!fs::exists(file)) return std::nullopt;
    const TSource src{file};
    const json j = LoadJson(file);
    // Without emitters the centre is (0, 0), which means the point where the effect is started.
    if (!j.contains("emitters") || !j["emitters"].is_array() || j["emitters"].empty()) return std::make_pair(0.0, 0.0);
    double x = 0, y = 0;
    // A plain average with missing coordinates taken as 0: emitters at x -10 and 20 centre on 5.
    for (const json& e : j["emitters"]) {
        x += src.Num(e, "x", 0);
        y += src.Num(e, "y", 0);
    }
    const double count = static_cast<double>(j["emitters"].size());
    return std::make_pair(x / count, y / count);
}

void CheckCauldron(const THudRules& r, const fs::path& particles)
{
    const char* user = "the cauldron";
    const THudSheet& gui = r.Sheet(n::GuiObjects, user);
    // The first letter picks nothing but the name used in the message; all the listed patterns
    // must exist either way.
    for (const char* name : n::GuiObjectsPatterns) r.Pattern(gui, name, name[0] == 's' ? "the scroll" : user);
    for (const TPlace& place : RoomPlaces)
        if (const TPattern* p = Find(gui, place.Pattern)) r.Placed(gui, *p, place.X, place.Y);
    const TPattern& body = r.Pattern(gui, n::CauldronBody, user);
    r.SameSize(body, r.Pattern(gui, n::CauldronFront, user), "the cauldron and its front, drawn at one place,");
    // The found objects fall in round x 700, and the steam rises there.
    if (const auto painted = Painted(Cut(gui, body))) {
        // Right is exclusive, so half the sum is the true middle, and dividing by 2.0 keeps half
        // pixels. Paint in columns 0 to 161 gives 619 + 162 / 2 = 700. Up to 3 pixels off is
        // accepted.
        const double middle = 619 + (painted->Left + painted->Right) / 2.0;
        if (std::abs(middle - 700) > 3)
            r.Src.Fail("the cauldron must stand centred on x 700, where the found objects fall in: it is centred on x " +
                       std::to_string(std::lround(middle)));
    }
    const TPattern& wood = r.Pattern(gui, n::Firewood[3], user);
    const auto woodPainted = Painted(Cut(gui, wood));
    if (const auto fire = EmitterCentre(particles / "Fire.json"); fire && woodPainted) {
        // Moves the fire from the screen into the firewood's own pixels: with emitters centred on
        // (0, 0) it lies at (135, 26). The test is against the box round the painted wood, so a
        // gap between logs counts as wood.
        const double fx = FireX + fire->first - 607, fy = FireY + fire->second - 538;
        if (fx < woodPainted->Left || fx >= woodPainted->Right || fy < woodPainted->Top || fy >= woodPainted->Bottom)
            r.Src.Fail("the fire (Particles\\Fire.xml, started at (742, 564)) must burn over the firewood: its "
                       "emitters centre on " + At(std::lround(FireX + fire->first), std::lround(FireY + fire->second)));
    }
    const char* timer = "the mini-games' timer";
    const THudSheet& buttons = r.Sheet(n::MinigameButtons, timer);
    const TPattern& base = r.Pattern(buttons, n::TimerBase, timer);
    const TPattern& bar = r.Pattern(buttons, n::TimerBar, timer);
    // The width must match exactly; a wider bar is refused as well as a narrower one.
    if (bar.Width != n::TimerBarWidth)
        r.Src.Fail("\"" + bar.Name + "\" must be " + std::to_string(n::TimerBarWidth) +
                   " pixels wide: the timer crops that many pixels from it at level 0");
    // Takes the whole pattern, clear margins included: from (692, 575) there is room for 108 x 25
    // pixels.
    if (TimerBaseX + base.Width > ScreenW || TimerBaseY + base.Height > ScreenH)
        r.Src.Fail("\"" + base.Name + "\" (" + Size(base) + ") drawn at " + At(TimerBaseX, TimerBaseY) +
                   " must stay on the 800 x 600 screen");
}

void CheckLiquid(const THudRules& r, const fs::path& particles)
{
    const char* user = "the cauldron's liquid";
    const THudSheet& liq = r.Sheet(n::Liquids, user);
    // The first frame of the first run is the size all the other liquid frames are held to, across
    // the runs as well as within them.
    const TPattern& still = r.Pattern(liq, n::LiquidRuns[0].First, user);
    for (const n::THudFrameRun& run : n::LiquidRuns) {
        // Run has proved that the whole range exists, so the loop can index the list directly.
        const size_t at = r.Run(liq, run, user);
        for (size_t k = at; k < at + static_cast<size_t>(run.Count); ++k) {
            const TPattern& p = liq.Sheet.Patterns[k];
            r.SameSize(still, p, "the liquid's frames of every level");
            r.Placed(liq, p, LiquidX, LiquidY);
            r.Grey(liq, p);
        }
    }
    const char* splashUser = "the cauldron's splash";
    // The splash has a size of its own, apart from the liquid's, but is held to the same rule
    // about greys.
    const TPattern& splash = r.Pattern(liq, n::SplashFrames[0], splashUser);
    for (const char* name : n::SplashFrames) {
        const TPattern& p = r.Pattern(liq, name, splashUser);
        r.SameSize(splash, p, "the splash's frames");
        r.Grey(liq, p);
    }
    if (const auto smoke = EmitterCentre(particles / "CalderonSmoke.json")) {
        // In the liquid's own pixels the steam starts at (50, 21) plus the emitters' centre. It
        // must fall inside the frame's rectangle; whether that pixel is painted is not asked.
        const double sx = SmokeX + smoke->first - LiquidX, sy = SmokeY + smoke->second - LiquidY;
        if (sx < 0 || sx >= still.Width || sy < 0 || sy >= still.Height)
            r.Src.Fail("the steam (Particles\\CalderonSmoke.xml, started at (700, 448)) must rise from the liquid");
    }
}

void CheckScroll(const THudRules& r)
{
    const char* user = "the scroll";
    const THudSheet& gui = r.Sheet(n::GuiObjects, user);
    const TPattern& top = r.Pattern(gui, n::ScrollTop, user);
    // The upper part needs a height of at least 383 - 140 = 243, or a gap opens between the two
    // parts.
    if (140 + top.Height < 383)
        r.Src.Fail("\"" + top.Name + "\", drawn at (639, 140), must reach down to \"" + n::ScrollBottom +
                   "\" at y 383: it ends at y " + std::to_string(140 + top.Height));
    const TPixels px = Cut(gui, top);
    // 125 / 2 is 62 in whole numbers, so the text spans x 673 to 797; with both ends counted that
    // is 125 columns.
    const int left = ScrollTextCentre - ScrollTextWidth / 2, right = ScrollTextCentre + ScrollTextWidth / 2;
    for (int line = 0; line < ScrollLines; ++line) {
        // The lines start at y 167, 194 and so on down to 167 + 7 * 27 = 356.
        const int y = ScrollFirstLine + line * ScrollLineStep;
        // Three rows stand for the 14 of a line: 2, 7 and 12 below its top. The alpha limit of 250
        // allows paper that is a shade short of opaque. Taking off 639 and 140 turns screen places
        // into the pattern's pixels, so the first one read is (34, 29).
        for (int dy : {2, ScrollTextHeight / 2, ScrollTextHeight - 2})
            for (int x = left; x <= right; ++x)
                if (px.AlphaAt(x - 639, y + dy - 140) < 250)
                    r.Src.Fail("the paper of \"" + top.Name + "\" must lie under every line the scroll writes (x " +
                               std::to_string(left) + " to " + std::to_string(right) + ", y " +
                               std::to_string(ScrollFirstLine) + " to " +
                               std::to_string(ScrollFirstLine + (ScrollLines - 1) * ScrollLineStep + ScrollTextHeight) +
                               "): it does not at " + At(x, y + dy));
    }
}

void CheckCage(const THudRules& r)
{
    const char* user = "the fairy cage";
    const THudSheet& cage = r.Sheet(n::Cage, user);
    const TPattern& back = r.Pattern(cage, n::CageBack, user);
    r.SameSize(back, r.Pattern(cage, n::CageFront, user), "the cage's back and front, drawn at one place,");
    // Has to come before the door's frames are fetched by position, since neither the line after
    // it nor the loops test the list's length again.
    if (cage.Sheet.Patterns.size() <= static_cast<size_t>(n::CageDoorLast))
        r.Src.Fail("sheet \"" + cage.Name + "\" must hold the door's frames as patterns " +
                   std::to_string(n::CageDoorFirst) + " to " + std::to_string(n::CageDoorLast) +
                   ": the cage plays them by position");
    const TPattern& shut = cage.Sheet.Patterns[static_cast<size_t>(n::CageDoorFirst)];
    for (int k = n::CageDoorFirst; k <= n::CageDoorLast; ++k) {
        const TPattern& p = cage.Sheet.Patterns[static_cast<size_t>(k)];
        // The door is found by position and not by name, so a back or front listed among its
        // frames would be played as part of the door.
        if (p.Name == n::CageBack || p.Name == n::CageFront)
            r.Src.Fail("\"" + p.Name + "\" is pattern " + std::to_string(k) +
                       " of the cage, where the door's frames lie (patterns 2 to 7)");
        r.SameSize(shut, p, "the door's frames");
        // 2 * 64 = 128, which puts the middle of the frame on the point the cage turns about.
        if (p.Width != 2 * CageCentreX)
            r.Src.Fail("the door's frame \"" + p.Name + "\" must be " + std::to_string(2 * CageCentreX) +
                       " pixels wide: it turns about its middle, and the cage about x " + std::to_string(CageCentreX));
        r.Placed(cage, p, 690, CageDoorY);
    }
    // The scroll is drawn over the cage's back and under its front.
    for (int k = 0; k <= n::CageDoorLast; ++k) {
        const TPattern& p = cage.Sheet.Patterns[static_cast<size_t>(k)];
        // Patterns listed before the door's frames are measured at y 20, the door's at 17. Bottom
        // is exclusive, so paint may fill the first 120 rows of the former and the first 123 of
        // the latter.
        const int y = k < n::CageDoorFirst ? 20 : CageDoorY;
        if (const auto painted = Painted(Cut(cage, p)); painted && y + painted->Bottom > 140)
            r.Src.Fail("\"" + p.Name + "\" must end above the scroll at y 140, which covers the cage's back but not "
                       "its front: it reaches y " + std::to_string(y + painted->Bottom));
    }
}

void CheckGargoyle(const THudRules& r)
{
    const char* user = "the gargoyle";
    const THudSheet& g = r.Sheet(n::Gargoyle, user);
    // Run returns the position of the first frame; the positions are used below to reach the
    // frames without another search by name.
    const size_t fly = r.Run(g, n::GargoyleFly, user);
    const size_t shoot = r.Run(g, n::GargoyleShoot, user);
    const size_t turn = r.Run(g, n::GargoyleTurn, user);
    const TPattern& last = r.Pattern(g, n::GargoyleTurnLast, user);
    // The name of the last frame and the length of the run are given separately, and this ties
    // them together: for a run of 5 from position 20 the last must be at 24.
    if (static_cast<size_t>(last.Index) != turn + static_cast<size_t>(n::GargoyleTurn.Count) - 1)
        r.Src.Fail(std::string("\"") + n::GargoyleTurnLast + "\" must lie " +
                   std::to_string(n::GargoyleTurn.Count - 1) + " patterns after \"" + n::GargoyleTurn.First +
                   "\": the turn plays backwards from it to there");
    const TPattern& first = g.Sheet.Patterns[fly];
    // Comparing one frame of each run is enough, because Run has already held the others in it to
    // that size.
    r.SameSize(first, g.Sheet.Patterns[shoot], "the gargoyle's frames");
    r.SameSize(first, g.Sheet.Patterns[turn], "the gargoyle's frames");
    // A frame 200 wide at x -200 ends just before column 0, so a larger one would peep onto the
    // screen.
    if (first.Width > GargoyleMaxW || first.Height > GargoyleMaxH)
        r.Src.Fail("the gargoyle's frames (" + Size(first) + ") must be at most 200 x 200: it waits out of sight at "
                   "(-200, -200) and comes back to about (-204, 98)");
    for (size_t k = shoot; k < shoot + static_cast<size_t>(n::GargoyleShoot.Count); ++k) {
        const TPattern& p = g.Sheet.Patterns[k];
        const TPixels px = Cut(g, p);
        bool mouth = false;
        // Searches the 9 x 9 pixels round the mouth, x 147 to 155 and y 73 to 81. One visible
        // pixel is enough, and the condition on mouth then ends both loops.
        for (int dy = -4; dy <= 4 && !mouth; ++dy)
            for (int dx = -4; dx <= 4 && !mouth; ++dx) mouth = px.AlphaAt(GargoyleMouthX + dx, GargoyleMouthY + dy) > 0;
        if (!mouth)
            r.Src.Fail("\"" + p.Name + "\" must show the gargoyle's mouth at " + At(GargoyleMouthX, GargoyleMouthY) +
                       ", where the water leaves it");
    }
}

void CheckFairies(const THudRules& r)
{
    const THudGrid* fairies = nullptr;
    // Grid names are unique regardless of case by the time this runs, so there is no need to stop
    // at the first match.
    for (const THudGrid& g : r.Art.Grids)
        if (qv::LowerCase(g.Name) == qv::LowerCase(n::Fairies)) fairies = &g;
    if (!fairies)
        r.Src.Fail(std::string("the picture \"") + n::Fairies + "\", which the fairies are drawn from, is missing");
    // The beat need not begin at cell 0, so the cells before it count towards the total.
    const int cells = n::FairyFirstCell + n::FairyCells;
    if (fairies->Count < cells)
        r.Src.Fail(std::string("\"") + n::Fairies + "\" must hold at least " + std::to_string(cells) +
                   " cells: the wings beat over cells " + std::to_string(n::FairyFirstCell) + " to " +
                   std::to_string(cells - 1));
    // The cell's size is that of the painted picture without padding. It must be 50 x 40 for (25,
    // 20) to be the middle.
    if (fairies->CellW != 2 * FairySparkX || fairies->CellH != 2 * FairySparkY)
        r.Src.Fail(std::string("\"") + n::Fairies + "\" must show cells of " + std::to_string(2 * FairySparkX) + " x " +
                   std::to_string(2 * FairySparkY) + ", so the fairy's sparks start at its middle (" +
                   std::to_string(FairySparkX) + ", " + std::to_string(FairySparkY) + ")");
    for (const THudPicture& p : r.Art.Pictures)
        if (qv::LowerCase(p.Name) == qv::LowerCase(n::FairyHalo)) {
            // The halo starts 30 left of and above the fairy's corner, and the middle is 25 and 20
            // beyond it: 2 * (25 + 30) = 110 wide and 2 * (20 + 30) = 100 high.
            const int w = 2 * (FairySparkX - FairyHaloX), h = 2 * (FairySparkY - FairyHaloY);
            if (p.Pixels.Width() != w || p.Pixels.Height() != h)
                r.Src.Fail(std::string("\"") + n::FairyHalo + "\" must be " + std::to_string(w) + " x " +
                           std::to_string(h) + ", so the halo drawn at (X - 30, Y - 30) is centred on the fairy");
            return;
        }
    // Reached when no name matched, since a halo of the right size returns from inside the loop.
    r.Src.Fail(std::string("the picture \"") + n::FairyHalo + "\", the fairies' halo, is missing");
}

} // namespace

THudArt PaintHudArt(const fs::path& file, const TPalette& pal)
{
    const TSource src{file};
    return WithSource(file, [&] {
        const json j = LoadJson(file);
        src.Only(j, {"sheets", "grids", "pictures"}, "the HUD's pictures");
        // Every cell is painted on a thread of its own; the sheets are packed
        // in source order once their cells are done.
        auto paint = [&src, &pal](json cell, int frame, int frames) {
            // The task gets its own copy of the cell because the loop variable is gone or moved
            // from when it runs. Source and palette are held by reference; this holds even when an
            // error unwinds the function, since the destructor of a future from std::async waits
            // for its task. An error inside a task is stored and thrown again by get().
            return std::async(std::launch::async, [&src, &pal, cell = std::move(cell), frame, frames] {
                return WithSource(src.File, [&] { return PaintHudCell(src, cell, pal, frame, frames); });
            });
        };
        // One set for sheets, grids and pictures together, in lower case: a grid cannot share its
        // name with a sheet, not even with other capitals.
        std::set<std::string> uids;
        auto claim = [&](const std::string& name) {
            CheckFileName(src, name);
            if (!uids.insert(qv::LowerCase(name)).second) src.Fail("picture \"" + name + "\" is defined twice");
        };
        // Names[k] belongs to Cells[k]; the two lists must grow together.
        struct TSheetJobs {
            std::string Name;
            int Gap = 2, MaxWidth = 1024;
            std::vector<std::string> Names;
            std::vector<std::future<TPixels>> Cells;
        };
        std::vector<TSheetJobs> sheets;
        for (const json& s : src.Get(j, "sheets")) {
            TSheetJobs jobs{src.Str(s, "name"), src.Int(s, "gap", 2), src.Int(s, "max_width", 1024), {}, {}};
            claim(jobs.Name);
            if (jobs.Gap < 1 || jobs.Gap > 16)
                src.Fail("sheet \"" + jobs.Name +
                         "\": \"gap\" must be 1 to 16 pixels: every cell needs transparent pixels around it");
            for (TCellJob& c : ExpandCells(src, src.Get(s, "cells"), jobs.Name)) {
                // The name is copied before the cell is moved into its task.
                jobs.Names.push_back(c.Name);
                jobs.Cells.push_back(paint(std::move(c.Cell), c.Frame, c.Frames));
            }
            // Moved because futures cannot be copied.
            sheets.push_back(std::move(jobs));
        }
        struct TGridJobs {
            std::string Name;
            int Pad = 4, Columns = 1;
            std::vector<std::future<TPixels>> Cells;
        };
        std::vector<TGridJobs> grids;
        for (const json& g : j.value("grids", json::array())) {
            TGridJobs jobs{src.Str(g, "name"), src.Int(g, "padding", 4), 1, {}};
            claim(jobs.Name);
            const int cells = src.Int(g, "cells");
            // Without "columns" all the cells stand in one row.
            jobs.Columns = src.Int(g, "columns", cells);
            if (cells < 1 || cells > 64 || jobs.Columns < 1 || jobs.Pad < 2 || jobs.Pad % 2)
                src.Fail("picture \"" + jobs.Name + "\" needs 1 to 64 cells and an even padding of 2 or more: every "
                         "cell needs transparent pixels around it");
            // The tasks all get the same description and differ only in the frame number, 0 to
            // cells - 1.
            for (int k = 0; k < cells; ++k) jobs.Cells.push_back(paint(g, k, cells));
            grids.push_back(std::move(jobs));
        }
        std::vector<std::pair<std::string, std::future<TPixels>>> pictures;
        for (const json& p : j.value("pictures", json::array())) {
            claim(src.Str(p, "name"));
            pictures.emplace_back(src.Str(p, "name"), paint(p, 0, 1));
        }

        THudArt art;
        art.File = file;
        for (TSheetJobs& s : sheets) {
            std::vector<TSheetCell> cells;
            // Waits for the cell if it is not done. Collecting by position keeps the patterns in
            // source order whatever the order in which the threads finish, which the runs and the
            // door's positions depend on. A future can be read once.
            for (size_t k = 0; k < s.Cells.size(); ++k) cells.push_back({s.Names[k], s.Cells[k].get()});
            art.Sheets.push_back({s.Name, PackSheet(cells, s.Gap, s.MaxWidth)});
        }
        for (TGridJobs& g : grids) {
            std::vector<TPixels> painted;
            // All the cells are collected before any pointer to them is taken below, since a
            // growing vector could move them and leave the pointers dangling.
            for (auto& f : g.Cells) painted.push_back(f.get());
            // The first cell exists because fewer than 1 cell was refused above.
            const int w = painted[0].Width(), h = painted[0].Height();
            std::vector<const TPixels*> refs;
            for (const TPixels& p : painted) {
                if (p.Width() != w || p.Height() != h) src.Fail("the cells of \"" + g.Name + "\" must be one size");
                refs.push_back(&p);
            }
            // The step between cells is the picture plus the padding: 50 x 40 with the default 4
            // gives 54 x 44. Picture size and padding are stored apart, so CellW and CellH mean
            // the picture.
            art.Grids.push_back({g.Name, GridSheet(refs, w + g.Pad, h + g.Pad, g.Columns), w, h,
                                 static_cast<int>(painted.size()), g.Pad});
        }
        for (auto& [name, f] : pictures) art.Pictures.push_back({name, f.get()});

        // Built once the lists are complete, as the rules keep references into them.
        const THudRules rules(src, art);
        const fs::path particles = file.parent_path() / "particles";
        // The checks look up what they need for themselves, so their order decides no more than
        // which broken rule is reported first.
        CheckCauldron(rules, particles);
        CheckLiquid(rules, particles);
        CheckScroll(rules);
        CheckCage(rules);
        CheckGargoyle(rules);
        CheckFairies(rules);
        return art;
    });
}

} // namespace qvdata
