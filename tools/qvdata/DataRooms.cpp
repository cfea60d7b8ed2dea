// The 25 rooms: scenes painted from content/rooms/<room id>.json, objects
// rendered from the emoji font and placed on the scenes' surfaces, the files
// the game reads, and the rules that keep every room finishable.
#include "DataRooms.h"

#include "DataGlyphs.h"
#include "DataRoomsDecor.h"
#include "DataRoomsScene.h"

#include "engine/GfxSpritePatternFile.h"
#include "game/rooms/LevelFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/rooms/WordListFile.h"
#include "game/shell/GameText.h"
#include "platform/Strings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <thread>

namespace qvdata {

using namespace rooms;
namespace names = qv::names;

namespace {

constexpr int ScreenW = 800, ScreenH = 600;
// The HUD (the cage, the objects scroll, the stone niche and the cauldron
// before it) covers the screen right of this line, and lower down right of
// the cauldron's edge: findable objects stay left of them.
constexpr int HudLeft = 630;
constexpr int CauldronLeft = 619, CauldronTop = 427;
constexpr int MaxNameLength = 46;   // the name + ".png" fits a 50-character field
constexpr int MaxTextLength = 20;   // display names, singulars and plurals in the progress records
constexpr int MinKinds = 8;         // a new game draws 8 different kinds per room
constexpr int SolidAlpha = 64, CoverAlpha = 128;

// The window frame of the astronomy room: the pieces of its painting that the
// game draws over the sky, and the part it draws as "astronomy_frame3".
struct TPiece {
    const char* Name;
    int X, Y, W, H;
};
constexpr TPiece FramePieces[] = {{"frame1", 0, 0, 228, 600}, {"frame5", 700, 0, 100, 600},
                                  {"frame3", 228, 0, 472, 190}, {"frame4", 228, 190, 472, 62}};
constexpr TPiece LowerRoom{"astronomy_frame3", names::AstronomyFrameX, names::AstronomyFrameY, 472, 348};
constexpr int SkyWidth = static_cast<int>(names::SkyWidth);
constexpr int SkyHeight = names::AstronomyFrameY;

// The alpha of a picture, readable from any thread.
struct TAlpha {
    int W = 0, H = 0;
    std::vector<uint8_t> A;
    uint8_t At(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H ? A[static_cast<size_t>(y * W + x)] : 0; }
};

TAlpha AlphaOf(const TPixels& p)
{
    TAlpha a{p.Width(), p.Height(), std::vector<uint8_t>(static_cast<size_t>(p.Width() * p.Height()))};
    cairo_surface_flush(p.Surface());
    const unsigned char* data = cairo_image_surface_get_data(p.Surface());
    const int stride = cairo_image_surface_get_stride(p.Surface());
    for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
            uint32_t px;
            std::memcpy(&px, data + y * stride + 4 * x, 4);
            a.A[static_cast<size_t>(y * a.W + x)] = static_cast<uint8_t>(px >> 24);
        }
    return a;
}

// An opaque picture written without its alpha channel: a quarter less to
// compress, and the build writes many of them.
void SaveOpaquePng(const TPixels& p, const fs::path& file)
{
    TPixels rgb(cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.Width(), p.Height()));
    {
        TPainter c(rgb);
        cairo_set_source_surface(c, p.Surface(), 0, 0);
        cairo_paint(c);
    }
    rgb.SavePng(file);
}

std::string Texture(const std::string& uid) { return "images/rooms/" + qv::LowerCase(uid) + ".png"; }

// A game file name ("data\levels\x.lvl") below the program folder.
fs::path GameFile(const fs::path& out, std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return out / name;
}

// What every room worker reads.
struct TShared {
    fs::path Folder; // content/rooms
    const TPalette* Pal = nullptr;
    std::map<std::string, uint32_t> Pictures; // emoji by picture name
    std::map<std::string, TAlpha> Torches;    // by pattern name
};

struct TObject {
    std::string Name, Display, Picture;
    int Source = 0;              // position in the room's source
    bool Decoy = false, Match = false, Sky = false;
    int Layer = 0, Z = 2;
    int X = 0, Y = 0;
    TPixels Pixels;
    TAlpha Alpha;
    std::vector<TPoint2> Polygon;
    double AutoX = 0; // the x along its surface when the source gives none
    bool Findable() const { return !Decoy && !Match; }
};

struct TBuiltRoom {
    std::string Id;
    fs::path File;
    std::vector<std::string> Kinds; // findable display names, first occurrence first
    std::vector<TRoomImage> Images;
    // The astronomy room's sky and frame, for the "astronomy_lab_layers" sheet.
    std::vector<TSheetCell> Layers;
};

// The emoji pictures of one worker thread, each decoded from the font once
// at the font's own size and scaled from there for every object showing it.
class TEmojiCache {
public:
    explicit TEmojiCache(const fs::path& font) : Face(font) {}
    TPixels Render(uint32_t codepoint, int size)
    {
        auto it = Strikes.find(codepoint);
        if (it == Strikes.end()) it = Strikes.emplace(codepoint, RenderEmoji(Face, codepoint, StrikeSize)).first;
        const TPixels& strike = it->second;
        if (strike.Width() == 0) return {};
        TPixels out(size, size);
        TPainter c(out);
        cairo_scale(c, static_cast<double>(size) / StrikeSize, static_cast<double>(size) / StrikeSize);
        cairo_set_source_surface(c, strike.Surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
        return out;
    }

private:
    static constexpr int StrikeSize = 136;
    TFace Face;
    std::map<uint32_t, TPixels> Strikes;
};

// The shape of an object as its source asks: the emoji (or a painted match)
// at its size, mirrored and turned, cut to its ink.
TPixels ObjectShape(const TSource& src, const TShared& sh, TEmojiCache& emoji, const json& o, const TObject& obj)
{
    const double size = src.Num(o, "size");
    if (size < 16 || size > 96) src.Fail("object \"" + obj.Name + "\": \"size\" must be 16 to 96 pixels");
    TPixels base;
    if (obj.Picture == "match") {
        base = PaintMatch(size);
    } else {
        const auto it = sh.Pictures.find(obj.Picture);
        if (it == sh.Pictures.end())
            src.Fail("object \"" + obj.Name + "\": picture \"" + obj.Picture + "\" is not in pictures.json");
        base = emoji.Render(it->second, static_cast<int>(std::lround(size)));
        if (base.Width() == 0)
            src.Fail("object \"" + obj.Name + "\": the emoji font has no colour picture for \"" + obj.Picture + "\"");
    }
    const double turn = src.Num(o, "turn", 0) * Pi / 180;
    const double diag = std::hypot(base.Width(), base.Height()) + 4;
    TPixels work(static_cast<int>(std::ceil(diag)), static_cast<int>(std::ceil(diag)));
    {
        TPainter c(work);
        cairo_translate(c, diag / 2, diag / 2);
        cairo_rotate(c, turn);
        if (src.Bool(o, "mirror", false)) cairo_scale(c, -1, 1);
        cairo_set_source_surface(c, base.Surface(), -base.Width() / 2.0, -base.Height() / 2.0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
    }
    const TAlpha a = AlphaOf(work);
    int x0 = a.W, y0 = a.H, x1 = -1, y1 = -1;
    for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x)
            if (a.At(x, y) > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) src.Fail("object \"" + obj.Name + "\": its picture is empty");
    TPixels out(x1 - x0 + 1, y1 - y0 + 1);
    TPainter c(out);
    cairo_set_source_surface(c, work.Surface(), -x0, -y0);
    cairo_paint(c);
    return out;
}

// A soft shadow behind and below the picture, so that it sits in the scene
// rather than on it. The shadow stays below the alpha the hit polygon
// follows, and travels with the object when it is found.
TPixels WithShadow(const TPixels& p, int dx, int dy, double strength)
{
    constexpr int blur = 2;
    const TAlpha a = AlphaOf(p);
    const int pad = blur + std::max(std::abs(dx), std::abs(dy));
    TPixels out(p.Width() + pad, p.Height() + pad);
    // A box blur of the offset alpha, rows then columns.
    const int w = out.Width(), h = out.Height();
    std::vector<double> rows(static_cast<size_t>(w * h)), soft(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int k = -blur; k <= blur; ++k) sum += a.At(x - dx + k, y - dy);
            rows[static_cast<size_t>(y * w + x)] = sum;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int k = -blur; k <= blur; ++k)
                if (y + k >= 0 && y + k < h) sum += rows[static_cast<size_t>((y + k) * w + x)];
            soft[static_cast<size_t>(y * w + x)] = sum / ((2 * blur + 1) * (2 * blur + 1) * 255.0);
        }
    cairo_surface_flush(out.Surface());
    unsigned char* data = cairo_image_surface_get_data(out.Surface());
    const int stride = cairo_image_surface_get_stride(out.Surface());
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const uint32_t v = static_cast<uint32_t>(std::lround(soft[static_cast<size_t>(y * out.Width() + x)] * strength * 255));
            const uint32_t px = v << 24;
            std::memcpy(data + y * stride + 4 * x, &px, 4);
        }
    cairo_surface_mark_dirty(out.Surface());
    TPainter c(out);
    cairo_set_source_surface(c, p.Surface(), 0, 0);
    cairo_paint(c);
    return out;
}

// How a room's light falls on its objects.
struct TTone {
    double Saturation = 1;  // 1 keeps the emoji's colours, 0 greys them
    TColour Light{1, 1, 1, 1}; // multiplied in
    TColour Night{0.02, 0.03, 0.08, 1};
};

// Colours an object in place, pixel by pixel (premultiplied): the room's
// tone, its own tint, the darkness it stands in and its fading. The alpha
// stays as it is but for the fading.
void Colour(TPixels& p, const TTone& tone, const TColour& tint, double shade, double fade)
{
    cairo_surface_flush(p.Surface());
    unsigned char* data = cairo_image_surface_get_data(p.Surface());
    const int stride = cairo_image_surface_get_stride(p.Surface());
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            uint32_t px;
            std::memcpy(&px, data + y * stride + 4 * x, 4);
            const double a = (px >> 24) / 255.0;
            if (a <= 0) continue;
            double r = ((px >> 16) & 255) / 255.0 / a, g = ((px >> 8) & 255) / 255.0 / a, b = (px & 255) / 255.0 / a;
            const double l = 0.3 * r + 0.59 * g + 0.11 * b;
            r = l + (r - l) * tone.Saturation;
            g = l + (g - l) * tone.Saturation;
            b = l + (b - l) * tone.Saturation;
            r *= tone.Light.R;
            g *= tone.Light.G;
            b *= tone.Light.B;
            r += (tint.R * l * 1.6 - r) * tint.A;
            g += (tint.G * l * 1.6 - g) * tint.A;
            b += (tint.B * l * 1.6 - b) * tint.A;
            r += (tone.Night.R - r) * shade;
            g += (tone.Night.G - g) * shade;
            b += (tone.Night.B - b) * shade;
            const double na = a * (1 - fade);
            auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * na * 255)); };
            px = (static_cast<uint32_t>(std::lround(na * 255)) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
            std::memcpy(data + y * stride + 4 * x, &px, 4);
        }
    cairo_surface_mark_dirty(p.Surface());
}

bool PlainName(const std::string& n)
{
    if (n.empty() || n.size() > MaxNameLength) return false;
    for (char ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

// The picture an object shows when its source names none: its name without
// the digits and underscores that number its instances.
std::string DefaultPicture(const std::string& name)
{
    std::string p = name;
    while (!p.empty() && (std::isdigit(static_cast<unsigned char>(p.back())) || p.back() == '_')) p.pop_back();
    return p;
}

// Places the object from its anchor: "on" a surface of the scene at "x",
// standing "at" [x, bottom], hanging from "hang" [x, top], or with its middle
// at "centre" [x, y].
void Place(const TSource& src, const json& o, const TScene& scene, TObject& obj)
{
    const int w = obj.Pixels.Width(), h = obj.Pixels.Height();
    auto pair = [&](const char* key) {
        const json& p = src.Get(o, key);
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            src.Fail("object \"" + obj.Name + "\": \"" + key + "\" must be [x, y]");
        return std::pair<double, double>{p[0].get<double>(), p[1].get<double>()};
    };
    int anchors = 0;
    for (const char* k : {"on", "at", "hang", "centre"}) anchors += o.contains(k) ? 1 : 0;
    if (anchors != 1)
        src.Fail("object \"" + obj.Name + "\" must be placed by exactly one of \"on\", \"at\", \"hang\" or \"centre\"");
    const double dy = src.Num(o, "dy", 0);
    double cx = 0, top = 0;
    if (o.contains("on")) {
        const std::string surface = src.Str(o, "on");
        const auto it = scene.Surfaces.find(surface);
        if (it == scene.Surfaces.end())
            src.Fail("object \"" + obj.Name + "\" stands on surface \"" + surface + "\", which the scene does not have");
        cx = o.contains("x") ? src.Num(o, "x") : obj.AutoX;
        if (cx < it->second.X0 || cx > it->second.X1)
            src.Fail("object \"" + obj.Name + "\": x " + std::to_string(static_cast<int>(cx)) + " is off surface \"" +
                     surface + "\" (" + std::to_string(static_cast<int>(it->second.X0)) + " to " +
                     std::to_string(static_cast<int>(it->second.X1)) + ")");
        // Sunk a pixel into its surface, so it stands rather than floats.
        top = it->second.Y - h + 1 + dy;
    } else if (o.contains("at")) {
        const auto [x, y] = pair("at");
        cx = x;
        top = y - h + dy;
    } else if (o.contains("hang")) {
        const auto [x, y] = pair("hang");
        cx = x;
        top = y + dy;
    } else {
        const auto [x, y] = pair("centre");
        cx = x;
        top = y - h / 2.0 + dy;
    }
    obj.X = static_cast<int>(std::lround(cx - w / 2.0));
    obj.Y = static_cast<int>(std::lround(top));
}

// Share (0..1) of a findable object's solid pixels hidden by what is drawn
// over it: the objects after it in drawing order, torches and fires.
double CoveredShare(const std::vector<const TObject*>& order, size_t i, const std::vector<const TAlpha*>& coverPics,
                    const std::vector<std::pair<int, int>>& coverAt, const std::vector<std::array<int, 4>>& fires)
{
    const TObject& o = *order[i];
    int solid = 0, hidden = 0;
    for (int y = 0; y < o.Alpha.H; ++y)
        for (int x = 0; x < o.Alpha.W; ++x) {
            if (o.Alpha.At(x, y) < SolidAlpha) continue;
            ++solid;
            const int sx = o.X + x, sy = o.Y + y;
            bool covered = false;
            for (size_t j = i + 1; j < order.size() && !covered; ++j) {
                const TObject& f = *order[j];
                if (f.Sky != o.Sky) continue; // the sky moves under the room
                covered = f.Alpha.At(sx - f.X, sy - f.Y) >= CoverAlpha;
            }
            for (size_t k = 0; k < coverPics.size() && !covered; ++k)
                covered = coverPics[k]->At(sx - coverAt[k].first, sy - coverAt[k].second) >= CoverAlpha;
            for (const auto& r : fires)
                covered = covered || (sx >= r[0] && sx < r[2] && sy >= r[1] && sy < r[3]);
            hidden += covered ? 1 : 0;
        }
    return solid ? static_cast<double>(hidden) / solid : 1.0;
}

TBuiltRoom BuildRoom(const TShared& sh, TEmojiCache& emoji, const std::string& roomId, const fs::path& out)
{
    TBuiltRoom room;
    room.Id = roomId;
    room.File = sh.Folder / (roomId + ".json");
    const TSource src{room.File};
    const json j = LoadJson(room.File);
    WithSource(room.File, [&] {
        src.Only(j, {"room", "seed", "ambient", "night", "tone", "layer", "scene", "objects", "sky"}, "the room");
        if (src.Str(j, "room") != roomId)
            src.Fail("\"room\" is \"" + src.Str(j, "room") + "\" but the file is the source of \"" + roomId +
                     "\": room ids are spelt as the game's table spells them");
        const bool astronomy = roomId == names::AstronomyRoom;
        if (j.contains("sky") != astronomy) src.Fail("only the astronomy room has a scrolling \"sky\"");
        // The scene.
        TScene scene(src, *sh.Pal, static_cast<uint32_t>(src.Int(j, "seed", 1)), ScreenW, ScreenH);
        scene.Ambient = src.Num(j, "ambient", 0.6);
        if (j.contains("night")) scene.Night = ParseColour(src, src.Str(j, "night"));
        const json& elements = src.Get(j, "scene");
        if (!elements.is_array() || elements.empty()) src.Fail("\"scene\" must list the painted elements");
        for (const json& e : elements) PaintElement(scene, e);
        if (!scene.Holes.empty() && !astronomy) src.Fail("only the astronomy room has skylights: its sky shows through them");
        scene.FinishLighting();
        // The objects, in the order of the source: later ones lie over earlier ones.
        const json& objects = src.Get(j, "objects");
        if (!objects.is_array() || objects.empty()) src.Fail("\"objects\" must list the room's objects");
        const int defaultLayer = src.Int(j, "layer", 0);
        std::vector<TObject> objs;
        std::set<std::string> names;
        for (const json& o : objects) {
            src.Only(o, {"name", "picture", "size", "turn", "mirror", "tint", "shade", "fade", "decoy", "layer", "sky", "on",
                         "x", "dy", "at", "hang", "centre", "shadow"},
                     "an object");
            TObject obj;
            obj.Name = src.Str(o, "name");
            obj.Source = static_cast<int>(objs.size());
            if (!PlainName(obj.Name))
                src.Fail("object \"" + obj.Name + "\": a record name must be 1 to 46 letters, digits or _, so that it and "
                         "its picture file name fit their fields and name its rectangle");
            if (!names.insert(obj.Name).second) src.Fail("object \"" + obj.Name + "\" is defined twice");
            obj.Display = PrettyName(obj.Name);
            obj.Match = obj.Display == names::MatchName;
            obj.Picture = obj.Match ? "match" : (o.contains("picture") ? src.Str(o, "picture") : DefaultPicture(obj.Name));
            obj.Decoy = src.Bool(o, "decoy", false);
            obj.Sky = src.Bool(o, "sky", false);
            if (obj.Sky && !astronomy) src.Fail("object \"" + obj.Name + "\": only the astronomy room has a sky");
            obj.Layer = obj.Sky ? qv::SkyLayer : src.Int(o, "layer", defaultLayer);
            if (!obj.Sky && (obj.Layer < 0 || obj.Layer > 40))
                src.Fail("object \"" + obj.Name + "\": \"layer\" must be 0 to 40 (44 is the sky's)");
            if (astronomy && !obj.Sky && obj.Layer < 1)
                src.Fail("object \"" + obj.Name + "\": in the astronomy room an object lies in the sky or in layer 1 or "
                         "more, over the window frame");
            obj.Z = obj.Layer == qv::SkyLayer ? 1 : obj.Layer + 2;
            if (obj.Match) {
                static const std::set<std::string> matchNames{"match1", "match2", "match3", "match4", "match5"};
                if (!matchNames.count(obj.Name))
                    src.Fail("object \"" + obj.Name + "\" shows as a match: matches are named match1 to match5, the five "
                             "a room remembers once picked up");
                if (obj.Decoy) src.Fail("match \"" + obj.Name + "\" cannot be a decoy: every match can be picked up");
            } else if (qv::LowerCase(obj.Display).find("match") != std::string::npos) {
                src.Fail("object \"" + obj.Name + "\": only matches may have \"match\" in their display name \"" +
                         obj.Display + "\"");
            }
            if (obj.Findable() && (obj.Display.empty() || obj.Display.size() > MaxTextLength))
                src.Fail("object \"" + obj.Name + "\": the display name \"" + obj.Display +
                         "\" of a findable kind must be 1 to 20 characters");
            obj.Pixels = ObjectShape(src, sh, emoji, o, obj);
            objs.push_back(std::move(obj));
        }
        // Objects on a surface without an x share it out evenly, in order.
        std::map<std::string, std::vector<TObject*>> spread;
        for (size_t i = 0; i < objs.size(); ++i)
            if (objects[i].contains("on") && !objects[i].contains("x"))
                spread[src.Str(objects[i], "on")].push_back(&objs[i]);
        for (auto& [surface, list] : spread) {
            const auto it = scene.Surfaces.find(surface);
            if (it == scene.Surfaces.end()) continue; // Place says so
            double total = 0;
            for (const TObject* o : list) total += o->Pixels.Width();
            const double gap = (it->second.X1 - it->second.X0 - total) / (list.size() + 1);
            double x = it->second.X0 + gap;
            for (TObject* o : list) {
                o->AutoX = x + o->Pixels.Width() / 2.0;
                x += o->Pixels.Width() + gap;
            }
        }
        TTone tone;
        tone.Night = scene.Night;
        if (j.contains("tone")) {
            const json& t = j["tone"];
            src.Only(t, {"saturation", "light"}, "\"tone\"");
            tone.Saturation = src.Num(t, "saturation", 1.0);
            if (t.contains("light")) tone.Light = ParseColour(src, src.Str(t, "light"));
        }
        for (size_t i = 0; i < objs.size(); ++i) {
            TObject& obj = objs[i];
            const json& o = objects[i];
            Place(src, o, scene, obj);
            // The light where the object stands darkens it: decoys fully,
            // findable objects less, so they stay fair.
            const double dark = scene.DarknessAt(obj.X + obj.Pixels.Width() / 2.0, obj.Y + obj.Pixels.Height() / 2.0);
            const double own = src.Num(o, "shade", 0.0), fade = src.Num(o, "fade", 0.0);
            if (own < 0 || own > 0.8) src.Fail("object \"" + obj.Name + "\": \"shade\" must be 0 to 0.8");
            if (fade < 0 || fade > 0.8) src.Fail("object \"" + obj.Name + "\": \"fade\" must be 0 to 0.8");
            const double shade = std::min(0.85, own + (obj.Decoy ? dark * 0.75 : std::min(0.4, dark * 0.55)));
            TColour tint{0, 0, 0, 0};
            if (o.contains("tint")) {
                const std::string t = src.Str(o, "tint");
                tint = ParseColour(src, t);
                if (t.size() == 7) tint.A = 0.35;
            }
            Colour(obj.Pixels, tone, tint, shade, fade);
            // Standing objects cast a shadow; hanging and flying ones do not.
            if (src.Bool(o, "shadow", !o.contains("hang") && !o.contains("centre") && !obj.Sky))
                obj.Pixels = WithShadow(obj.Pixels, 3, 2, 0.3 * (1 - fade));
            obj.Alpha = AlphaOf(obj.Pixels);
            const int w = obj.Pixels.Width(), h = obj.Pixels.Height();
            const int right = !obj.Findable() && !obj.Match ? ScreenW : obj.Y + h > CauldronTop ? CauldronLeft : HudLeft;
            if (!obj.Sky && (obj.X < 0 || obj.Y < 0 || obj.X + w > right || obj.Y + h > ScreenH))
                src.Fail("object \"" + obj.Name + "\" at " + std::to_string(obj.X) + ", " + std::to_string(obj.Y) + " (" +
                         std::to_string(w) + " x " + std::to_string(h) + ") must lie on the screen" +
                         (right == HudLeft ? ", left of the HUD at x 630" : right == CauldronLeft ? ", left of the cauldron at x 619" : ""));
            if (obj.Sky && (obj.X < 131 || obj.X + w > ScreenW || obj.Y < 0 || obj.Y + h > SkyHeight))
                src.Fail("sky object \"" + obj.Name + "\" must lie in the sky (x 131 to 800, y 0 to 252)");
            obj.Polygon = TraceOutline(obj.Pixels, qv::MaxHitPoints);
            if (obj.Polygon.size() < 3)
                src.Fail("object \"" + obj.Name + "\": its picture has too little solid outline for a hit polygon of 3 to "
                         "31 points (is it faded too far?)");
            for (const TPoint2& p : obj.Polygon)
                if (p.X < 0 || p.Y < 0 || p.X > w || p.Y > h)
                    src.Fail("object \"" + obj.Name + "\": its hit polygon leaves its rectangle");
        }
        // Kinds: a decoy must not answer to a findable kind's name, or a
        // click on it would count; at least eight kinds per room.
        std::set<std::string> kindSet;
        for (const TObject& o : objs)
            if (o.Findable() && kindSet.insert(o.Display).second) room.Kinds.push_back(o.Display);
        for (const TObject& o : objs)
            if (o.Decoy && kindSet.count(o.Display))
                src.Fail("decoy \"" + o.Name + "\" answers to the findable kind \"" + o.Display +
                         "\": a click on it would count as finding one");
        // Nor may it look like one: the player could not tell them apart.
        std::map<std::string, std::string> findablePictures;
        for (const TObject& o : objs)
            if (o.Findable()) findablePictures.emplace(o.Picture, o.Display);
        for (const TObject& o : objs)
            if (o.Decoy && findablePictures.count(o.Picture))
                src.Fail("decoy \"" + o.Name + "\" shows picture \"" + o.Picture + "\" like the findable kind \"" +
                         findablePictures[o.Picture] + "\": the player could not tell them apart");
        if (room.Kinds.size() < static_cast<size_t>(MinKinds))
            src.Fail("the room has " + std::to_string(room.Kinds.size()) +
                     " findable kinds: a new game draws 8 different ones from every room");
        // Drawing order: by Z, then later sources over earlier ones.
        std::vector<const TObject*> order;
        for (const TObject& o : objs) order.push_back(&o);
        std::stable_sort(order.begin(), order.end(), [](const TObject* a, const TObject* b) { return a->Z < b->Z; });
        // What the game draws over a room's objects: its torches and fires.
        std::vector<const TAlpha*> coverPics;
        std::vector<std::pair<int, int>> coverAt;
        for (const auto& t : names::Torches)
            if (roomId == t.Room)
                for (const auto& p : t.Torches)
                    if (p.Pattern) {
                        coverPics.push_back(&sh.Torches.at(p.Pattern));
                        coverAt.emplace_back(p.X, p.Y);
                    }
        std::vector<std::array<int, 4>> fires;
        for (const auto& f : names::Fires)
            if (roomId == f.Room)
                for (int k = 0; k < f.Count; ++k)
                    fires.push_back({f.At[k][0] - 16, f.At[k][1] - 50, f.At[k][0] + 16, f.At[k][1] + 4});
        for (size_t i = 0; i < order.size(); ++i) {
            if (!order[i]->Findable() && !order[i]->Match) continue;
            const double share = CoveredShare(order, i, coverPics, coverAt, fires);
            if (share > 0.5)
                src.Fail("findable object \"" + order[i]->Name + "\" is " + std::to_string(static_cast<int>(share * 100)) +
                         "% covered by what is drawn over it: at most half may be");
        }
        // The object sheet and the room pattern file.
        std::vector<TSheetCell> cells;
        for (const TObject& o : objs) {
            TSheetCell c;
            c.Name = o.Name;
            c.Pixels = TPixels(o.Pixels.Width(), o.Pixels.Height());
            TPainter p(c.Pixels);
            cairo_set_source_surface(p, o.Pixels.Surface(), 0, 0);
            cairo_paint(p);
            cells.push_back(std::move(c));
        }
        const TPackedSheet sheet = PackSheet(cells, 3, 1024);
        const std::string sheetName = qv::RoomSheetName(roomId);
        sheet.Pixels.SavePng(out / Texture(sheetName));
        room.Images.push_back({sheetName, Texture(sheetName)});
        std::vector<TPatternRect> rects;
        for (const TPattern& p : sheet.Patterns) rects.push_back({p.Name, p.Left, p.Top, p.Width, p.Height});
        const fs::path patternFile = GameFile(out, qv::RoomPatternFileName(roomId));
        fs::create_directories(patternFile.parent_path());
        qv::SaveRoomPatterns(patternFile, rects);
        // The level file: by Z, and within a Z the object on top first, since
        // the game draws the first of equal Z last.
        std::vector<const TObject*> fileOrder = order;
        std::stable_sort(fileOrder.begin(), fileOrder.end(), [](const TObject* a, const TObject* b) {
            return a->Z != b->Z ? a->Z < b->Z : a->Source > b->Source;
        });
        std::vector<TLevelFileRecord> records;
        for (const TObject* o : fileOrder) {
            TLevelFileRecord r;
            r.Name = o->Name;
            r.FileName = o->Name + ".png";
            r.X = o->X;
            r.Y = o->Y;
            r.Layer = o->Layer;
            r.Findable = o->Findable() ? 1 : 0;
            r.PointCount = static_cast<int32_t>(o->Polygon.size());
            std::copy(o->Polygon.begin(), o->Polygon.end(), r.Points.begin());
            records.push_back(std::move(r));
        }
        const fs::path levelFile = GameFile(out, qv::LevelFileName(roomId));
        fs::create_directories(levelFile.parent_path());
        qv::SaveLevelFile(levelFile, records);
        // The background, or for the astronomy room its sky and frame.
        if (astronomy) {
            room.Layers.push_back({names::SkyPattern, PaintScrollingSky(src, src.Get(j, "sky"), *sh.Pal, SkyWidth, SkyHeight)});
            for (const TPiece& p : FramePieces) {
                TSheetCell c{p.Name, TPixels(p.W, p.H)};
                TPainter cp(c.Pixels);
                cairo_set_source_surface(cp, scene.Pixels.Surface(), -p.X, -p.Y);
                cairo_paint(cp);
                room.Layers.push_back(std::move(c));
            }
            TPixels lower(LowerRoom.W, LowerRoom.H);
            {
                TPainter lp(lower);
                cairo_set_source_surface(lp, scene.Pixels.Surface(), -LowerRoom.X, -LowerRoom.Y);
                cairo_paint(lp);
            }
            lower.SavePng(out / Texture(names::AstronomyFrame));
            room.Images.push_back({names::AstronomyFrame, Texture(names::AstronomyFrame)});
        } else {
            const std::string bg = std::string(names::BackgroundPrefix) + roomId;
            SaveOpaquePng(scene.Pixels, out / Texture(bg));
            room.Images.push_back({bg, Texture(bg)});
        }
    });
    return room;
}

std::map<std::string, uint32_t> LoadPictures(const fs::path& file)
{
    const TSource src{file};
    const json j = LoadJson(file);
    std::map<std::string, uint32_t> out;
    WithSource(file, [&] {
        const json& pics = src.Get(j, "pictures");
        if (!pics.is_object()) src.Fail("\"pictures\" must map picture names to emoji code points");
        for (const auto& [name, code] : pics.items()) {
            if (!code.is_string()) src.Fail("picture \"" + name + "\" must give its code point as a text");
            const std::string hex = code.get<std::string>();
            uint32_t cp = 0;
            size_t used = 0;
            try {
                cp = static_cast<uint32_t>(std::stoul(hex, &used, 16));
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != hex.size() || cp == 0) src.Fail("picture \"" + name + "\": \"" + hex + "\" is not a hexadecimal code point");
            if (name == "match") src.Fail("picture \"match\" is painted by the builder and cannot be an emoji");
            out[name] = cp;
        }
    });
    return out;
}

// The word list from content/rooms/words.json: display name to singular and
// plural, checked against every findable kind of the rooms.
std::vector<TWordEntry> BuildWords(const fs::path& file, const std::vector<TBuiltRoom>& rooms)
{
    const TSource src{file};
    const json j = LoadJson(file);
    std::vector<TWordEntry> entries;
    WithSource(file, [&] {
        const json& words = src.Get(j, "words");
        if (!words.is_object()) src.Fail("\"words\" must map display names to [singular, plural]");
        for (const auto& [name, texts] : words.items()) {
            if (PrettyName(name) != name)
                src.Fail("word \"" + name + "\" is not a display name as the game writes it (\"" + PrettyName(name) + "\")");
            if (!texts.is_array() || texts.size() != 2 || !texts[0].is_string() || !texts[1].is_string())
                src.Fail("word \"" + name + "\" must give [singular, plural]");
            TWordEntry e;
            e.Name = name;
            e.Singular[0] = texts[0].get<std::string>();
            e.Plural[0] = texts[1].get<std::string>();
            for (const std::string& t : {e.Singular[0], e.Plural[0]})
                if (t.empty() || t.size() > MaxTextLength)
                    src.Fail("word \"" + name + "\": its singular and plural must be 1 to 20 characters, as the objects "
                             "scroll shows them");
            entries.push_back(std::move(e));
        }
        if (entries.size() > qv::WordEntryCount) src.Fail("the word list holds at most 500 words");
    });
    std::set<std::string> known;
    for (const TWordEntry& e : entries) known.insert(e.Name);
    for (const TBuiltRoom& r : rooms)
        for (const std::string& kind : r.Kinds)
            if (!known.count(kind))
                throw EDataError(r.File, "findable kind \"" + kind + "\" has no singular and plural in " +
                                             file.filename().string());
    return entries;
}

// Keeps a room source from going unnoticed: every file in the folder is a
// room of the game's table (spelt as it spells it) or one of the shared files.
void CheckRoomFiles(const fs::path& folder)
{
    if (!fs::is_directory(folder)) throw EDataError(folder, "the folder of the room sources is missing");
    std::set<std::string> ids(names::RoomIds.begin(), names::RoomIds.end());
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string stem = entry.path().stem().string();
        if (stem == "pictures" || stem == "words" || ids.count(stem)) continue;
        std::string spelt;
        for (const char* id : names::RoomIds)
            if (qv::LowerCase(id) == qv::LowerCase(stem)) spelt = id;
        throw EDataError(entry.path(), spelt.empty() ? "\"" + stem + "\" is not a room of the game"
                                                     : "the room is spelt \"" + spelt + "\" in the game's table");
    }
    for (const char* id : names::RoomIds)
        if (!fs::exists(folder / (std::string(id) + ".json")))
            throw EDataError(folder / (std::string(id) + ".json"), std::string("the room \"") + id + "\" has no source");
}

void WritePatternSheet(const std::string& name, const std::vector<TSheetCell>& cells, int maxWidth, const fs::path& out,
                       TRoomsResult& result)
{
    const TPackedSheet sheet = PackSheet(cells, 3, maxWidth);
    sheet.Pixels.SavePng(out / Texture(name));
    fs::create_directories(out / "data" / "patterns");
    qv::SavePatternList(out / "data" / "patterns" / (name + ".txt"), sheet.Patterns);
    result.Images.push_back({name, Texture(name)});
    result.Pictures.push_back({name, Texture(name)});
}

} // namespace

TRoomsResult BuildRooms(const fs::path& content, const fs::path& out, const TPalette& palette)
{
    TRoomsResult result;
    TShared shared;
    shared.Folder = content / "rooms";
    shared.Pal = &palette;
    CheckRoomFiles(shared.Folder);
    shared.Pictures = LoadPictures(shared.Folder / "pictures.json");
    // Decorations first: the rooms check their objects against the torches.
    std::vector<TSheetCell> animated = PaintAnimatedObjects(palette);
    for (const TSheetCell& c : animated) shared.Torches[c.Name] = AlphaOf(c.Pixels);
    WritePatternSheet(names::AnimatedObjects, animated, 512, out, result);
    PaintFoundShine().SavePng(out / Texture(names::FoundShine));
    result.Images.push_back({names::FoundShine, Texture(names::FoundShine)});
    result.Pictures.push_back({names::FoundShine, Texture(names::FoundShine)});
    // The rooms, on as many threads as help.
    std::vector<TBuiltRoom> rooms(names::RoomCount);
    std::vector<std::exception_ptr> errors(names::RoomCount);
    std::atomic<int> next{0};
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                std::unique_ptr<TEmojiCache> emoji;
                for (int i = next++; i < names::RoomCount; i = next++) {
                    try {
                        if (!emoji) emoji = std::make_unique<TEmojiCache>(EmojiFontFile());
                        rooms[static_cast<size_t>(i)] = BuildRoom(shared, *emoji, names::RoomIds[static_cast<size_t>(i)], out);
                    } catch (...) {
                        errors[static_cast<size_t>(i)] = std::current_exception();
                    }
                }
            });
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    for (TBuiltRoom& r : rooms) {
        for (TRoomImage& i : r.Images) result.Images.push_back(std::move(i));
        if (!r.Layers.empty()) {
            result.Pictures.push_back({names::AstronomyFrame, Texture(names::AstronomyFrame)});
            // Sides first, so the sheet packs into three rows.
            std::vector<TSheetCell> layers;
            for (const char* n : {"frame1", "frame5", names::SkyPattern, "frame3", "frame4"})
                for (TSheetCell& c : r.Layers)
                    if (c.Name == n) layers.push_back(std::move(c));
            WritePatternSheet(names::AstronomyLayers, layers, 1024, out, result);
        }
    }
    const std::vector<TWordEntry> words = BuildWords(shared.Folder / "words.json", rooms);
    qv::SaveWordList(out / names::WordListFile, words);
    return result;
}

} // namespace qvdata
