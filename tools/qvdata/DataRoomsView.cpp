// The rooms as the game shows them, read back from the built folder.
#include "DataPaint.h"
#include "DataRooms.h"

#include "engine/GfxSpritePatternFile.h"
#include "game/rooms/LevelFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/shell/GameText.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace qvdata {

namespace {

namespace names = qv::names;

// The name is taken by value so its separators can be changed in place. Backslashes become slashes
// because only Windows treats a backslash as a folder separator.
fs::path Built(const fs::path& folder, std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return folder / name;
}

// The identifier is lower-cased but the folder part is not, so on a case-sensitive disk the
// picture's file name must be in lower case.
fs::path RoomTexture(const fs::path& folder, const std::string& uid)
{
    return folder / "images" / "rooms" / (qv::LowerCase(uid) + ".png");
}

// A file that cannot be opened gives no lines, so the parser is then handed an empty list rather
// than an error.
std::vector<TPattern> ReadPatterns(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Getline leaves the carriage return of a Windows line ending in place, where it would
        // become part of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<TPattern> patterns;
    int32_t count = 0;
    qv::ReadPatternList(lines, patterns, count);
    return patterns;
}

// The whole sheet is placed so that its point (sx, sy) lands on (x, y), and the clip hides
// everything outside the wanted rectangle. With sx 100 and x 30 the sheet's left edge sits at -70.
// Save and restore keep that clip from limiting later drawing.
void Blit(cairo_t* c, const TPixels& sheet, int sx, int sy, int w, int h, double x, double y)
{
    cairo_save(c);
    cairo_rectangle(c, x, y, w, h);
    cairo_clip(c);
    cairo_set_source_surface(c, sheet.Surface(), x - sx, y - sy);
    cairo_paint(c);
    cairo_restore(c);
}

// Returns the first entry of that name, or null when there is none. The pointer refers into the
// list, so it holds only while the list is alive and unchanged.
const TPattern* Find(const std::vector<TPattern>& list, const std::string& name)
{
    for (const TPattern& p : list)
        if (p.Name == name) return &p;
    return nullptr;
}

} // namespace

// Gives one labelled picture for each entry of RoomIds, in that order. The animated sheet and its
// patterns serve every room, so they are loaded once before the loop.
std::vector<std::pair<std::string, TPixels>> RenderRoomViews(const fs::path& folder)
{
    std::vector<std::pair<std::string, TPixels>> views;
    const TPixels animated = TPixels::LoadPng(RoomTexture(folder, names::AnimatedObjects));
    const std::vector<TPattern> animatedList = ReadPatterns(folder / "data" / "patterns" / (std::string(names::AnimatedObjects) + ".txt"));
    for (const char* id : names::RoomIds) {
        const std::string roomId = id;
        const bool astronomy = roomId == names::AstronomyRoom;
        const std::vector<TLevelFileRecord> records = qv::LoadLevelFile(Built(folder, qv::LevelFileName(roomId)));
        const std::vector<TPatternRect> rects = qv::LoadRoomPatterns(Built(folder, qv::RoomPatternFileName(roomId)));
        const TPixels sheet = TPixels::LoadPng(RoomTexture(folder, qv::RoomSheetName(roomId)));
        TPixels view(800, 600);
        TPainter c(view);
        // These two stay empty outside the astronomy room. That is harmless because the sprite
        // that reads them is added for that room alone.
        std::vector<TPattern> layers;
        TPixels layerSheet;
        if (astronomy) {
            layerSheet = TPixels::LoadPng(RoomTexture(folder, names::AstronomyLayers));
            layers = ReadPatterns(folder / "data" / "patterns" / (std::string(names::AstronomyLayers) + ".txt"));
            // The sky is drawn twice, the second copy one SkyWidth to the left, so that the strip
            // also continues to the left of x 100.
            if (const TPattern* sky = Find(layers, names::SkyPattern))
                for (const double x : {100.0, 100.0 - names::SkyWidth})
                    Blit(c, layerSheet, sky->Left, sky->Top, sky->Width, sky->Height, x, 0);
            // This goes on after the sky and so covers it wherever the picture is opaque.
            const TPixels lower = TPixels::LoadPng(RoomTexture(folder, names::AstronomyFrame));
            cairo_set_source_surface(c, lower.Surface(), names::AstronomyFrameX, names::AstronomyFrameY);
            cairo_paint(c);
        } else {
            const TPixels bg = TPixels::LoadPng(RoomTexture(folder, std::string(names::BackgroundPrefix) + roomId));
            cairo_set_source_surface(c, bg.Surface(), 0, 0);
            cairo_paint(c);
        }
        // The room's sprites in the game's order: by Z, and of equal Z the
        // one added last drawn first; the astronomy frame is added first.
        struct TSprite {
            // Z is the drawing depth, low values first. Added is the place in the level file and
            // settles ties.
            int Z, Added;
            // Null marks the astronomy window frame, which is built from several patterns and has
            // no record of its own.
            const TLevelFileRecord* Record;
        };
        std::vector<TSprite> sprites;
        // With Added at -1 the frame comes last among sprites of Z 2, so it is painted over the
        // objects of layer 0.
        if (astronomy) sprites.push_back({2, -1, nullptr});
        for (size_t i = 0; i < records.size(); ++i) {
            const int layer = records[i].Layer;
            // Sky objects get Z 1 and fall behind the frame at 2. Other layers move up by two:
            // layer 0 becomes 2 and layer 1 becomes 3.
            sprites.push_back({layer == qv::SkyLayer ? 1 : layer + 2, static_cast<int>(i), &records[i]});
        }
        // If records 3 and 5 share a layer, 5 is painted first and 3 ends up on top of it.
        std::stable_sort(sprites.begin(), sprites.end(),
                         [](const TSprite& a, const TSprite& b) { return a.Z != b.Z ? a.Z < b.Z : a.Added > b.Added; });
        auto rectOf = [&](const std::string& name) -> const TPatternRect* {
            for (const TPatternRect& r : rects)
                if (r.Name == name) return &r;
            return nullptr;
        };
        for (const TSprite& s : sprites) {
            if (!s.Record) {
                for (const auto& piece : names::WindowFrame)
                    if (const TPattern* p = Find(layers, piece.Pattern))
                        Blit(c, layerSheet, p->Left, p->Top, p->Width, p->Height, piece.X, piece.Y);
                continue;
            }
            // An object without a rectangle in the room's pattern file is left out of the picture,
            // yet it is still counted and outlined below.
            if (const TPatternRect* r = rectOf(s.Record->Name)) Blit(c, sheet, r->X, r->Y, r->W, r->H, s.Record->X, s.Record->Y);
        }
        // Fires (a glow where the game's flames burn) and the torches over them.
        for (const auto& f : names::Fires)
            if (roomId == f.Room)
                for (int k = 0; k < f.Count; ++k) {
                    const double fx = f.At[k][0], fy = f.At[k][1];
                    cairo_save(c);
                    // The glow is centred 16 pixels above the fire's point. The narrowing that
                    // follows turns the circle of radius 26 into an upright oval about 14 pixels
                    // to each side and 26 up and down.
                    cairo_translate(c, fx, fy - 16);
                    cairo_scale(c, 0.55, 1);
                    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 26);
                    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, 0.95);
                    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.6, 0.15, 0.6);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.3, 0, 0);
                    cairo_set_source(c, g);
                    // The context holds its own reference to the gradient, so ours can be dropped
                    // before the fill.
                    cairo_pattern_destroy(g);
                    cairo_arc(c, 0, 0, 26, 0, 2 * Pi);
                    cairo_fill(c);
                    cairo_restore(c);
                }
        for (const auto& t : names::Torches)
            if (roomId == t.Room)
                for (const auto& place : t.Torches)
                    if (place.Pattern)
                        if (const TPattern* p = Find(animatedList, place.Pattern))
                            Blit(c, animated, p->Left, p->Top, p->Width, p->Height, place.X, place.Y);
        // The hit polygons.
        std::set<std::string> kinds;
        // Findable counts objects while kinds holds distinct display names: three objects with one
        // name add 3 to the first and 1 to the second.
        int findable = 0, matches = 0, decoys = 0;
        for (const TLevelFileRecord& r : records) {
            const std::string display = PrettyName(r.Name);
            // The name is tested before the Findable flag, so a match counts as a match even when
            // it is also findable. Each record therefore falls into exactly one of the three
            // counts.
            const bool match = display == names::MatchName;
            if (match) ++matches;
            else if (r.Findable) {
                ++findable;
                kinds.insert(display);
            } else {
                ++decoys;
            }
            // A record without points has no outline to draw, but it has already been counted
            // above.
            if (r.PointCount < 1) continue;
            cairo_new_path(c);
            for (int k = 0; k < r.PointCount; ++k) {
                // Points are offsets from the object's position, so they must be shifted to reach
                // room coordinates.
                const double x = r.X + r.Points[static_cast<size_t>(k)].X, y = r.Y + r.Points[static_cast<size_t>(k)].Y;
                if (k == 0) cairo_move_to(c, x, y); else cairo_line_to(c, x, y);
            }
            cairo_close_path(c);
            if (match)
                cairo_set_source_rgba(c, 1, 0.25, 0.2, 0.95);
            else if (r.Findable)
                cairo_set_source_rgba(c, 1, 0.84, 0.25, 0.95);
            else
                cairo_set_source_rgba(c, 0.45, 0.75, 1, 0.6);
            cairo_set_line_width(c, r.Findable || match ? 1.5 : 1);
            cairo_stroke(c);
        }
        // Where the HUD begins.
        const double dash[] = {4, 6};
        // The dash is set after the solid outlines are stroked. It cannot reach the next room,
        // which gets a painter of its own.
        cairo_set_dash(c, dash, 2, 0);
        cairo_set_source_rgba(c, 1, 1, 1, 0.35);
        cairo_set_line_width(c, 1);
        // The half pixel centres a line of width 1 on pixel column 630. On a whole number it would
        // be smeared over two columns.
        cairo_move_to(c, 630.5, 0);
        cairo_line_to(c, 630.5, 600);
        cairo_stroke(c);
        const std::string label = "room " + roomId + ": " + std::to_string(records.size()) + " objects, " +
                                  std::to_string(kinds.size()) + " findable kinds (" + std::to_string(findable) +
                                  " to find), " + std::to_string(decoys) + " decoys, " + std::to_string(matches) +
                                  " matches";
        views.emplace_back(label, std::move(view));
    }
    return views;
}

} // namespace qvdata
