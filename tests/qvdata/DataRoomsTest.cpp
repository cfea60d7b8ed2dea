// The rooms: the rules that stop a build (on a small fixture of 25 plain
// rooms), the hit polygons traced from pictures, and the built sample rooms
// read back with the game's own readers.
#include "DataRooms.h"
#include "DataRoomsScene.h"
#include "DataTestSupport.h"
#include "QvData.h"

#include "TestSupport.h"

#include "engine/GfxSpriteGeometry.h"
#include "engine/GfxSpritePatternFile.h"
#include "game/rooms/LevelFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/rooms/WordListFile.h"
#include "game/shell/GameText.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;
using qvdata::json;
namespace names = qv::names;

namespace {

// --- A fixture: 25 plain rooms of 8 findable kinds and a decoy each. ---

const char* const Kinds[] = {"bat", "boot", "candle", "compass", "doll", "kite", "scroll", "spider"};

// Builds the smallest room the rules accept: exactly 8 findable kinds, so a case that takes one
// away already breaks the minimum. Everything stands on two named surfaces, both running from x 20
// to 620, and objects refer to them through "on".
json PlainRoom(const std::string& id)
{
    json objects = json::array();
    // The trailing 1 belongs to the record name only; the display name drops it, so "bat1" shows
    // as "Bat" and finds its words under that key.
    for (const char* k : Kinds) objects.push_back({{"name", std::string(k) + "1"}, {"picture", k}, {"on", "shelf"}, {"size", 40}});
    // The decoy gives no picture of its own, and its name is itself an entry of pictures.json.
    objects.push_back({{"name", "teapot"}, {"on", "floor_line"}, {"x", 300}, {"size", 40}, {"decoy", true}});
    json room = {{"room", id},
                 {"scene",
                  {{{"paint", "wall"}, {"style", "plaster"}, {"colour", "#404050"}},
                   {{"paint", "floor"}, {"y", 450}},
                   {{"paint", "shelf"}, {"name", "shelf"}, {"x", 20}, {"y", 300}, {"w", 600}},
                   {{"paint", "ledge"}, {"name", "floor_line"}, {"x", 20}, {"y", 560}, {"w", 600}, {"draw", false}}}},
                 {"objects", objects}};
    // This room needs a sky and a skylight, and a sky anywhere else stops the build. The room-wide
    // layer 1 is what the UnderTheWindowFrame case overrides with 0 for a single object.
    if (id == names::AstronomyRoom) {
        room["sky"] = {{"moon", {300, 60, 20}}};
        room["layer"] = 1;
        room["scene"].push_back({{"paint", "skylight"}, {"x", 300}, {"y", 20}, {"w", 300}, {"h", 200}});
    }
    return room;
}

// The temporary stream closes at the end of the statement, so the file is complete before the next
// statement reads it. An existing file is replaced, which is how a test swaps in its broken
// version.
void WriteJson(const fs::path& file, const json& j) { std::ofstream(file) << j.dump(1); }

// Writes a complete content folder below root and returns it; the tests put their output beside it
// in "out". The palette is the real one, while pictures, words and rooms are made here, so changes
// to the sample rooms do not disturb the rule tests.
fs::path MakeFixture(const fs::path& root)
{
    const fs::path content = root / "content";
    fs::create_directories(content / "rooms");
    fs::copy_file(qvdatatest::ContentDir() / "palette.json", content / "palette.json");
    // The owl is used by no plain room. It is there for cases that need a known picture which none
    // of the 8 kinds shows.
    WriteJson(content / "rooms" / "pictures.json",
              {{"pictures", {{"bat", "1F987"}, {"boot", "1F462"}, {"candle", "1F56F"}, {"compass", "1F9ED"},
                             {"doll", "1FA86"}, {"kite", "1FA81"}, {"scroll", "1F4DC"}, {"spider", "1F577"},
                             {"teapot", "1FAD6"}, {"owl", "1F989"}}}});
    // Words are keyed by display name, not by record or picture name: "kite" becomes "Kite" with
    // the pair "Kite" and "Kites". Cases reach the plural as element 1 of that pair.
    json words = json::object();
    for (const char* k : Kinds) {
        const std::string name = PrettyName(k);
        words[name] = {name, name + "s"};
    }
    WriteJson(content / "rooms" / "words.json", {{"words", words}});
    // Every id of the game's table gets a file, because a single room without a source stops the
    // build before the rule under test could be reported.
    for (const char* id : names::RoomIds) WriteJson(content / "rooms" / (std::string(id) + ".json"), PlainRoom(id));
    return content;
}

// Returns a reference into the room, so assigning through it edits the room itself. Adding to the
// objects array can move its elements, so take the reference after a push_back, and keep it when
// renaming, since a second lookup by the old name would throw. A name that is not there throws
// instead of leaving the room unbroken.
json& Object(json& room, const std::string& name)
{
    for (json& o : room["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
}

// One way to break a good fixture and the error it must cause. Rule is only a part of the expected
// message, so text that varies, such as a measured share, can be left out of it.
struct TRuleCase {
    const char* Title;
    const char* File;                         // below content/rooms/, the file the message must name
    std::function<void(json& room)> Break;    // applied to File's JSON (a room or words.json)
    const char* Rule;
    friend void PrintTo(const TRuleCase& c, std::ostream* os) { *os << c.Title; }
};

// Each case stays clear of the other rules so that its own is the one reported.
// "porcelain_dancing_doll1" has 23 characters, within the 46 of a record name, but its display
// name has 22 and breaks the limit of 20. The 47 letters of NameBeyondItsField are one too many,
// and x 700 lies past the shelf's end at 620. In HalfHidden a teapot of size 60 is added after the
// bat of size 40 at the same x, so it covers the bat.
const TRuleCase RuleCases[] = {
    {"SevenKinds", "Attic.json", [](json& r) { Object(r, "spider1")["decoy"] = true; Object(r, "spider1")["picture"] = "owl"; },
     "the room has 7 findable kinds: a new game draws 8 different ones"},
    {"FindableCalledMatchbox", "Attic.json", [](json& r) { Object(r, "kite1")["name"] = "matchbox1"; },
     "only matches may have \"match\" in their display name \"Matchbox\""},
    {"SixthMatch", "Attic.json",
     [](json& r) { r["objects"].push_back({{"name", "match6"}, {"on", "floor_line"}, {"x", 100}, {"size", 30}}); },
     "matches are named match1 to match5"},
    {"MatchAsDecoy", "Attic.json",
     [](json& r) { r["objects"].push_back({{"name", "match1"}, {"on", "floor_line"}, {"x", 100}, {"size", 30}, {"decoy", true}}); },
     "cannot be a decoy"},
    {"DisplayNameCutInTheProgress", "Attic.json", [](json& r) { Object(r, "doll1")["name"] = "porcelain_dancing_doll1"; },
     "the display name \"Porcelain Dancing Doll\" of a findable kind must be 1 to 20 characters"},
    {"NameWithABlank", "Attic.json", [](json& r) { Object(r, "doll1")["name"] = "old doll"; },
     "a record name must be 1 to 46 letters, digits or _"},
    {"NameBeyondItsField", "Attic.json", [](json& r) { Object(r, "doll1")["name"] = std::string(47, 'd'); },
     "a record name must be 1 to 46 letters, digits or _"},
    {"NameTwice", "Attic.json", [](json& r) { Object(r, "doll1")["name"] = "kite1"; }, "object \"kite1\" is defined twice"},
    {"DecoyAnsweringToAKind", "Attic.json", [](json& r) { Object(r, "teapot")["name"] = "candle2"; },
     "decoy \"candle2\" answers to the findable kind \"Candle\""},
    {"DecoyLookingLikeAKind", "Attic.json", [](json& r) { Object(r, "teapot")["picture"] = "bat"; },
     "the player could not tell them apart"},
    {"HalfHidden", "Attic.json",
     [](json& r) { r["objects"].push_back({{"name", "big_teapot"}, {"picture", "teapot"}, {"on", "shelf"}, {"x", 57}, {"size", 60}, {"decoy", true}}); Object(r, "bat1")["x"] = 57; },
     "findable object \"bat1\" is"},
    {"UnderTheHud", "Attic.json", [](json& r) { Object(r, "kite1")["at"] = {680, 400}; Object(r, "kite1").erase("on"); },
     "left of the HUD at x 630"},
    {"OffItsSurface", "Attic.json", [](json& r) { Object(r, "kite1")["x"] = 700; }, "x 700 is off surface \"shelf\""},
    {"UnknownSurface", "Attic.json", [](json& r) { Object(r, "kite1")["on"] = "mantel"; },
     "surface \"mantel\", which the scene does not have"},
    {"FadedBeyondItsOutline", "Attic.json", [](json& r) { Object(r, "kite1")["fade"] = 0.8; },
     "too little solid outline for a hit polygon of 3 to 31 points"},
    {"UnknownPicture", "Attic.json", [](json& r) { Object(r, "kite1")["picture"] = "kettle"; },
     "picture \"kettle\" is not in pictures.json"},
    {"RoomIdMisspelt", "Attic.json", [](json& r) { r["room"] = "attic"; },
     "room ids are spelt as the game's table spells them"},
    {"SkyOutsideTheAstronomyRoom", "Attic.json", [](json& r) { Object(r, "kite1")["sky"] = true; },
     "only the astronomy room has a sky"},
    {"UnderTheWindowFrame", "Astronomy_Class.json", [](json& r) { Object(r, "kite1")["layer"] = 0; },
     "over the window frame"},
    {"KindWithoutWords", "Attic.json", [](json& r) { json& o = Object(r, "kite1"); o["name"] = "balloon1"; o["picture"] = "owl"; },
     "findable kind \"Balloon\" has no singular and plural"},
    {"PluralTooLong", "words.json", [](json& w) { w["words"]["Kite"][1] = "Kites Flying In The Wind"; },
     "its singular and plural must be 1 to 20 characters"},
    {"EmptyPlural", "words.json", [](json& w) { w["words"]["Kite"][1] = ""; },
     "its singular and plural must be 1 to 20 characters"},
    {"WordNotADisplayName", "words.json", [](json& w) { w["words"]["old kite"] = {"Kite", "Kites"}; },
     "word \"old kite\" is not a display name as the game writes it (\"Old kite\")"},
};

class RoomRuleTest : public ::testing::TestWithParam<TRuleCase> {};

// Builds a good fixture, breaks one file of it and expects the build to stop with an error that
// names that file and that rule. The break is applied outside the try block, so a mistake in a
// case fails the test and cannot pass for the expected error.
TEST_P(RoomRuleTest, BrokenRoomStopsTheBuildNamingRoomAndRule)
{
    const TRuleCase& c = GetParam();
    qvtest::TempDir dir;
    const fs::path content = MakeFixture(dir.Path());
    const fs::path file = content / "rooms" / c.File;
    json j = qvdata::LoadJson(file);
    c.Break(j);
    WriteJson(file, j);
    try {
        qvdata::BuildRooms(content, dir.Path() / "out", qvdata::TPalette::Load(content / "palette.json"));
        // FAIL records the failure and returns from the test; a build that goes through never
        // reaches the checks in the handler.
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        // The path must equal the one built here, not just end in the same file name.
        // KindWithoutWords therefore also fixes that missing words are reported against the room
        // that needs them, not against words.json.
        EXPECT_EQ(e.File, file) << e.what();
        EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
    }
}

// The title becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomRuleTest, ::testing::ValuesIn(RuleCases),
                         [](const auto& info) { return std::string(info.param.Title); });

// Room sources are the game's rooms, spelt as its table spells them.
TEST(RoomFiles, EveryRoomOfTheTableAndNoOther)
{
    struct TCase {
        const char* From;
        const char* To; // null: removed
        const char* Rule;
    } cases[] = {
        {"Music_Hall.json", nullptr, "the room \"Music_Hall\" has no source"},
        {"GreenHouse.json", "Greenhouse.json", "the room is spelt \"GreenHouse\" in the game's table"},
        {"Attic.json", "Loft.json", "\"Loft\" is not a room of the game"},
    };
    // Each case gets a fresh fixture, because the one before has removed or renamed a room.
    // ADD_FAILURE, unlike FAIL, lets the remaining cases run.
    for (const TCase& c : cases) {
        qvtest::TempDir dir;
        const fs::path content = MakeFixture(dir.Path());
        const fs::path from = content / "rooms" / c.From;
        // The file the error must name: the absent path when a room is removed, the new path when
        // it is renamed. Renaming Attic.json to Loft.json breaks two rules at once, a room without
        // a source and a source without a room, and the test expects the stray file to be the one
        // reported.
        fs::path named = from;
        if (c.To) {
            named = content / "rooms" / c.To;
            fs::rename(from, named);
        } else {
            fs::remove(from);
        }
        try {
            qvdata::BuildRooms(content, dir.Path() / "out", qvdata::TPalette::Load(content / "palette.json"));
            ADD_FAILURE() << c.Rule << ": went through";
        } catch (const qvdata::EDataError& e) {
            EXPECT_EQ(e.File, named) << e.what();
            EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
        }
    }
}

// A good fixture writes what the game reads: every record finds its
// rectangle, findable flags follow the source, the object on top comes
// first among equal layers, and the word list holds the kinds.
TEST(RoomFiles, FixtureRoomReadsBackThroughTheGamesReaders)
{
    // Builds one good fixture with two additions to the attic, then checks the image list, the
    // level file against its pattern list, the drawing order and the word list.
    qvtest::TempDir dir;
    const fs::path content = MakeFixture(dir.Path());
    json attic = qvdata::LoadJson(content / "rooms" / "Attic.json");
    // A second teapot over the first, and a match.
    attic["objects"].push_back({{"name", "teapot_top"}, {"picture", "teapot"}, {"on", "floor_line"}, {"x", 310}, {"size", 40}, {"decoy", true}});
    // A match is neither marked as a decoy nor expected to be findable: its record must come out
    // with the flag 0, as checked below.
    attic["objects"].push_back({{"name", "match1"}, {"on", "floor_line"}, {"x", 500}, {"size", 30}, {"turn", 60}});
    WriteJson(content / "rooms" / "Attic.json", attic);
    const fs::path out = dir.Path() / "out";
    const qvdata::TRoomsResult result = qvdata::BuildRooms(content, out, qvdata::TPalette::Load(content / "palette.json"));
    std::set<std::string> uids;
    for (const auto& i : result.Images) uids.insert(i.Uid);
    for (const char* needed : {"BackGroundAttic", "AtticObjects", "astronomy_frame3", "astronomy_lab_layers",
                               "animatedobjects", "item_found_shine"})
        EXPECT_TRUE(uids.count(needed)) << needed;
    EXPECT_FALSE(uids.count("BackGroundAstronomy_Class")); // its sky and frame are drawn instead

    // The two files are joined by object name: the record holds position, flags and polygon, the
    // pattern list the rectangle in the room's sheet.
    const auto records = qv::LoadLevelFile(out / "data" / "levels" / "Attic.lvl");
    const auto rects = qv::LoadRoomPatterns(out / "data" / "levels" / "AtticObjects.txt");
    // The 8 kinds, the teapot, the second teapot and the match make 11.
    ASSERT_EQ(records.size(), 11u);
    std::map<std::string, TPatternRect> byName;
    for (const TPatternRect& r : rects) byName[r.Name] = r;
    std::vector<std::string> order;
    for (const TLevelFileRecord& r : records) {
        order.push_back(r.Name);
        ASSERT_TRUE(byName.count(r.Name)) << r.Name;
        const TPatternRect& rect = byName[r.Name];
        EXPECT_EQ(r.FileName, r.Name + ".png");
        // Both teapots are decoys and the match is counted apart, so only the 8 kinds carry a 1.
        EXPECT_EQ(r.Findable, r.Name.find("teapot") == std::string::npos && r.Name != "match1" ? 1 : 0) << r.Name;
        EXPECT_GE(r.PointCount, 3);
        // Points are relative to the object's top left corner. They are corners, not pixels, so
        // the full width and height are allowed: an outline that fills a 40 pixel wide picture has
        // points at X 0 and X 40.
        for (int k = 0; k < r.PointCount; ++k) {
            EXPECT_GE(r.Points[static_cast<size_t>(k)].X, 0);
            EXPECT_LE(r.Points[static_cast<size_t>(k)].X, rect.W);
            EXPECT_GE(r.Points[static_cast<size_t>(k)].Y, 0);
            EXPECT_LE(r.Points[static_cast<size_t>(k)].Y, rect.H);
        }
    }
    // The game draws the first of equal Z last: the teapot on top comes first.
    const auto top = std::find(order.begin(), order.end(), "teapot_top"), under = std::find(order.begin(), order.end(), "teapot");
    // Both teapots share a layer, so their order in the file alone decides which one covers the
    // other.
    EXPECT_LT(top, under);

    const auto words = qv::LoadWordList(out / names::WordListFile);
    std::set<std::string> named;
    for (const TWordEntry& w : words)
        if (!w.Name.empty()) {
            // Entries with an empty name are passed over; each named one must have at least its
            // first singular and first plural form.
            named.insert(w.Name);
            EXPECT_FALSE(w.Singular[0].empty());
            EXPECT_FALSE(w.Plural[0].empty());
        }
    for (const char* k : Kinds) EXPECT_TRUE(named.count(PrettyName(k))) << k;
}

// --- Hit polygons traced from outlines. ---

using Painter = std::function<void(cairo_t*)>;

// A shape to paint, with bounds on the polygon traced from it. A low MaxCorners together with a
// MinCovered of 1.0 forces a tight outline, while round shapes are allowed to lose up to a tenth
// of their solid pixels.
struct TTraceCase {
    const char* Title;
    int W, H;
    Painter Paint;
    int MaxCorners;      // the polygon has at most this many points
    double MinCovered;   // share of solid pixels inside the polygon
    std::vector<std::pair<double, double>> Inside, Outside; // points the polygon must or must not hold
    friend void PrintTo(const TTraceCase& c, std::ostream* os) { *os << c.Title; }
};

// Filling clears the path, so two discs painted one after the other are not joined by a line.
void Disc(cairo_t* c, double x, double y, double r)
{
    cairo_arc(c, x, y, r, 0, 2 * M_PI);
    cairo_fill(c);
}

// The probe points sit close to the expected edges: the square spans 10 to 30, so 11 and 29 must
// be inside while 9 and 31 must not. The L has 6 corners and its probe at (30, 10) lies in the
// notch. The cherries end at x 25 and start again at x 30, and that gap of 5 pixels must still
// give a single polygon that holds both.
const TTraceCase TraceCases[] = {
    {"Square", 40, 40, [](cairo_t* c) { cairo_rectangle(c, 10, 10, 20, 20); cairo_fill(c); }, 4, 1.0,
     {{11, 11}, {29, 29}}, {{9, 20}, {31, 20}}},
    {"LShape", 40, 40,
     [](cairo_t* c) { cairo_rectangle(c, 5, 5, 10, 30); cairo_rectangle(c, 5, 25, 30, 10); cairo_fill(c); }, 6, 1.0,
     {{7, 7}, {33, 33}}, {{30, 10}}},
    // A ring is hit in its hole too: the outline, not the paint, decides.
    {"Ring", 60, 60,
     [](cairo_t* c) { cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD); cairo_arc(c, 30, 30, 25, 0, 2 * M_PI); cairo_new_sub_path(c); cairo_arc(c, 30, 30, 12, 0, 2 * M_PI); cairo_fill(c); },
     31, 0.9, {{30, 30}}, {{2, 2}}},
    // Pieces close together are one object.
    {"TwoCherries", 60, 40, [](cairo_t* c) { Disc(c, 15, 20, 10); Disc(c, 40, 20, 10); }, 31, 0.9,
     {{15, 20}, {40, 20}}, {{55, 5}}},
    {"FillsThePicture", 30, 20, [](cairo_t* c) { cairo_paint(c); }, 4, 1.0, {{1, 1}, {29, 19}}, {}},
    {"ManyPointedStar", 90, 90,
     [](cairo_t* c) {
         // Even steps are tips at radius 44 and odd steps notches at radius 20, which gives 24
         // corners, below the limit of 31. The tips reach 45 + 44 = 89 and so stay within the 90
         // pixel picture.
         for (int k = 0; k < 24; ++k) {
             const double a = 2 * M_PI * k / 24, r = k % 2 ? 20 : 44;
             if (k == 0) cairo_move_to(c, 45 + std::cos(a) * r, 45 + std::sin(a) * r);
             else cairo_line_to(c, 45 + std::cos(a) * r, 45 + std::sin(a) * r);
         }
         cairo_fill(c);
     },
     31, 0.9, {{45, 45}}, {{2, 2}}},
};

class TraceTest : public ::testing::TestWithParam<TTraceCase> {};

// Paints the shape, traces it with at most 31 corners and tests the result with the game's own
// point test, first for every solid pixel and then for the probe points.
TEST_P(TraceTest, PolygonFollowsTheOutlineWithinThePicture)
{
    const TTraceCase& c = GetParam();
    qvdata::TPixels p(c.W, c.H);
    {
        // The painter lives only in this block, so it is destroyed before the tracer reads the
        // pixels.
        qvdata::TPainter pc(p);
        cairo_set_source_rgba(pc, 0.8, 0.2, 0.1, 1);
        c.Paint(pc);
    }
    // 31 is also the upper bound in the build's rule for hit polygons; repeating the first point
    // to close the shape comes on top of it.
    const std::vector<TPoint2> poly = qvdata::TraceOutline(p, 31);
    ASSERT_GE(poly.size(), 3u);
    EXPECT_LE(poly.size(), static_cast<size_t>(c.MaxCorners));
    TGfxPolygon g;
    for (const TPoint2& pt : poly) {
        EXPECT_TRUE(pt.X >= 0 && pt.X <= c.W && pt.Y >= 0 && pt.Y <= c.H) << pt.X << ", " << pt.Y;
        g.push_back({static_cast<float>(pt.X), static_cast<float>(pt.Y)});
    }
    g.push_back(g.front()); // closed, as the game closes a record's polygon
    int solid = 0, held = 0;
    for (int y = 0; y < c.H; ++y)
        for (int x = 0; x < c.W; ++x)
            if (p.AlphaAt(x, y) >= 128) {
                ++solid;
                // The test point is the pixel's centre, which keeps it off the edges: pixel 10 of
                // the square is tested at 10.5, half a pixel inside an edge at 10.
                held += PointInPolygon({x + 0.5f, y + 0.5f}, g) ? 1 : 0;
            }
    // The tiny allowance absorbs rounding, since a share such as 0.9 has no exact binary value.
    EXPECT_GE(held, c.MinCovered * solid - 1e-9) << held << " of " << solid;
    for (const auto& [x, y] : c.Inside) EXPECT_TRUE(PointInPolygon({static_cast<float>(x), static_cast<float>(y)}, g)) << x << ", " << y;
    for (const auto& [x, y] : c.Outside) EXPECT_FALSE(PointInPolygon({static_cast<float>(x), static_cast<float>(y)}, g)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Shapes, TraceTest, ::testing::ValuesIn(TraceCases),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST(Trace, EmptyPictureHasNoPolygon)
{
    // Nothing solid gives an empty list, not an error, so a caller has to look at the size before
    // using the points.
    EXPECT_TRUE(qvdata::TraceOutline(qvdata::TPixels(20, 20), 31).empty());
}

// --- The light of a room. ---

// The light a window's shaft adds to a plain wall: the scene painted with
// the shaft less the same scene without it, as the brightest channel.
std::vector<int> ShaftLight(int& width)
{
    const qvdata::TPalette palette = qvdata::TPalette::Load(qvdatatest::ContentDir() / "palette.json");
    const qvdata::TSource src{"fixture.json"};
    const json wall = {{"paint", "wall"}, {"style", "plaster"}, {"colour", "#404050"}};
    json window = {{"paint", "window"}, {"x", 300}, {"y", 60}, {"w", 100}, {"h", 120}, {"moon_r", 0}, {"hills", false}};
    std::vector<qvdata::TPixels> pictures;
    // The lit scene is painted first, so pictures[0] has the shaft and pictures[1] has not. Both
    // scenes are made with the same arguments and elements, which leaves the shaft as their only
    // difference.
    for (const bool shaft : {true, false}) {
        if (shaft) window["shaft"] = {{240, 560}, {460, 560}};
        else window.erase("shaft");
        qvdata::rooms::TScene scene(src, palette, 7, 800, 600);
        scene.Ambient = 0.5;
        qvdata::rooms::PaintElement(scene, wall);
        qvdata::rooms::PaintElement(scene, window);
        // The lighting is finished after both elements are painted and before the pixels are moved
        // out of the scene, which ends with this pass of the loop.
        scene.FinishLighting();
        pictures.push_back(std::move(scene.Pixels));
    }
    width = 800;
    std::vector<int> light(800 * 600);
    // Cairo requires a flush before a surface's memory is read directly.
    for (qvdata::TPixels& p : pictures) cairo_surface_flush(p.Surface());
    const auto* lit = cairo_image_surface_get_data(pictures[0].Surface());
    const auto* dark = cairo_image_surface_get_data(pictures[1].Surface());
    const int stride = cairo_image_surface_get_stride(pictures[0].Surface());
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c) {
                const int at = y * stride + x * 4 + c;
                // The running maximum starts at 0, so a channel that the shaft makes darker counts
                // as no light. Channel gains of 12, 20 and 15 give 20 for the pixel.
                light[static_cast<size_t>(y * 800 + x)] = std::max(light[static_cast<size_t>(y * 800 + x)], lit[at] - dark[at]);
            }
    return light;
}

// Moonlight through a window reads as light, not as a pale pane laid on the
// room: it is plainly there below the window, dies out smoothly towards both
// sides and towards its far end, and lies nowhere else.
TEST(RoomLight, AWindowsShaftFadesAtItsSidesAndItsEnd)
{
    // Works on the difference picture alone, so the wall's own texture and the window's drawing
    // cancel out and only the shaft's light is judged.
    int w = 0;
    const std::vector<int> light = ShaftLight(w);
    auto at = [&](int x, int y) { return light[static_cast<size_t>(y * w + x)]; };
    EXPECT_GE(at(350, 300), 20) << "the shaft's middle below the window";
    int steepest = 0;
    // Each of the four rows is scanned from x 200 to 500, wide enough to cross both sides of the
    // shaft, whose floor points are at x 240 and 460.
    for (const int y : {220, 300, 400, 500})
        for (int x = 200; x < 500; ++x) steepest = std::max(steepest, std::abs(at(x + 1, y) - at(x, y)));
    // The column starts at y 200 because the window itself ends at 60 + 120 = 180, and it stops at
    // 598 so that y + 1 is still in the picture.
    for (int y = 200; y < 599; ++y) steepest = std::max(steepest, std::abs(at(350, y + 1) - at(350, y)));
    EXPECT_LE(steepest, 4) << "a hard edge: neighbouring pixels differ by that much light";
    // Straight lines from the window's lower corners to the two floor points pass y 400 near x 265
    // and x 435, so 230 and 470 lie about 35 pixels outside them.
    for (const auto& [x, y] : {std::pair{230, 400}, {470, 400}, {150, 300}, {650, 500}})
        EXPECT_LE(at(x, y), 1) << "light outside the shaft at (" << x << ", " << y << ")";
}

// --- The sample rooms as built. ---

fs::path Built(std::string name)
{
    // Turns the backslashes of the game's names into slashes so that the path splits into folders
    // on every platform. The name is taken by value, so the caller's string is untouched.
    std::replace(name.begin(), name.end(), '\\', '/');
    return qvdatatest::GameDir() / name;
}

// Every room holds a scene worth searching, and the player can find each
// findable object where it shows: pressing most of its solid pixels hits
// its polygon by the game's own test, a one-pixel square at the cursor.
TEST(SampleRooms, EveryRoomIsAFairSceneOfEnoughKinds)
{
    // Reads each built room with the game's loaders, replays the hit test on its findable objects
    // and counts its kinds against the word list.
    const auto words = qv::LoadWordList(qvdatatest::GameDir() / names::WordListFile);
    std::map<std::string, const TWordEntry*> word;
    // The map points into the word list, which therefore has to outlive it and must not change
    // while the map is in use.
    for (const TWordEntry& w : words) word[w.Name] = &w;
    for (const char* id : names::RoomIds) {
        SCOPED_TRACE(id);
        const auto records = qv::LoadLevelFile(Built(qv::LevelFileName(id)));
        const auto rects = qv::LoadRoomPatterns(Built(qv::RoomPatternFileName(id)));
        const qvdata::TPixels sheet =
            qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "images" / "rooms" / (qv::LowerCase(qv::RoomSheetName(id)) + ".png"));
        EXPECT_GE(records.size(), 40u);
        EXPECT_LE(records.size(), 70u);
        std::map<std::string, int> kinds;
        int matches = 0;
        for (const TLevelFileRecord& r : records) {
            const std::string display = PrettyName(r.Name);
            // Matches are only counted; they are neither a kind nor put through the polygon checks
            // below.
            if (display == names::MatchName) {
                ++matches;
                continue;
            }
            if (r.Findable) ++kinds[display];
            const auto rect = std::find_if(rects.begin(), rects.end(), [&](const TPatternRect& p) { return p.Name == r.Name; });
            // Decoys pass this check and the next too: only the hit test further down is limited
            // to findable objects outside the sky.
            ASSERT_NE(rect, rects.end()) << r.Name;
            ASSERT_GE(r.PointCount, 3) << r.Name;
            if (!r.Findable || r.Layer == qv::SkyLayer) continue; // sky objects are hit anywhere in their rectangle
            TGfxPolygon hit;
            // The record's points are relative to the object, so its position is added to bring
            // them to where the cursor is tested: a point at X 5 of an object at X 200 becomes
            // 205.
            for (int k = 0; k < r.PointCount; ++k)
                hit.push_back({static_cast<float>(r.X + r.Points[static_cast<size_t>(k)].X),
                               static_cast<float>(r.Y + r.Points[static_cast<size_t>(k)].Y)});
            hit.push_back(hit.front());
            int solid = 0, held = 0;
            // Every second pixel in both directions is sampled, about a quarter of them, which is
            // enough for a share and keeps the test quick over all rooms.
            for (int y = 0; y < rect->H; y += 2)
                for (int x = 0; x < rect->W; x += 2) {
                    // Faint pixels, such as soft edges, do not count as something the player would
                    // aim at.
                    if (sheet.AlphaAt(rect->X + x, rect->Y + y) < 160) continue;
                    ++solid;
                    const float px = static_cast<float>(r.X + x), py = static_cast<float>(r.Y + y);
                    const TGfxPolygon cursor{{px, py}, {px + 1, py}, {px + 1, py + 1}, {px, py + 1}, {px, py}};
                    held += OverlapPolygon(hit, cursor) ? 1 : 0;
                }
            // Of 500 solid samples at least 450 must hit. An object without any solid sample
            // passes, as both sides are 0.
            EXPECT_GE(held, solid * 0.9) << r.Name << ": " << held << " of " << solid;
        }
        EXPECT_LE(matches, 5);
        // The lower bound lies well above the 8 different kinds a new game draws, so the draw can
        // vary from game to game.
        EXPECT_GE(kinds.size(), 12u);
        EXPECT_LE(kinds.size(), 20u);
        for (const auto& [kind, count] : kinds) {
            EXPECT_GE(count, 1) << kind;
            EXPECT_LE(count, 3) << kind;
            // This must stop the test before the lookups below, since indexing the map with an
            // absent kind would add a null pointer and then follow it.
            ASSERT_TRUE(word.count(kind)) << kind;
            EXPECT_FALSE(word[kind]->Singular[0].empty()) << kind;
            EXPECT_FALSE(word[kind]->Plural[0].empty()) << kind;
        }
    }
}

// The decorations hold the patterns the rooms draw by name, the sky wraps
// at the width the room scrolls it, and each torch's bowl holds its fire.
TEST(SampleRooms, DecorationsHoldWhatTheRoomsDraw)
{
    // Reads a pattern list into a map by name. Lines are split at the line feed, so a carriage
    // return left at the end is cut off; the test for an empty line comes first because back()
    // needs a character.
    auto patterns = [](const char* sheet) {
        std::ifstream in(qvdatatest::GameDir() / "data" / "patterns" / (std::string(sheet) + ".txt"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
        std::vector<TPattern> list;
        int32_t count = 0;
        qv::ReadPatternList(lines, list, count);
        std::map<std::string, TPattern> byName;
        for (const TPattern& p : list) byName[p.Name] = p;
        return byName;
    };
    const auto layers = patterns(names::AstronomyLayers);
    // These have to be assertions, not expectations, because at() throws for a name that is not
    // there.
    ASSERT_TRUE(layers.count(names::SkyPattern));
    EXPECT_EQ(layers.at(names::SkyPattern).Width, static_cast<int>(names::SkyWidth));
    EXPECT_EQ(layers.at(names::SkyPattern).Height, names::AstronomyFrameY);
    for (const auto& piece : names::WindowFrame) EXPECT_TRUE(layers.count(piece.Pattern)) << piece.Pattern;

    const auto animated = patterns(names::AnimatedObjects);
    const qvdata::TPixels sheet = qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "images" / "rooms" / "animatedobjects.png");
    for (const char* gnome : {names::GnomePattern, names::GnomeRightPattern}) EXPECT_TRUE(animated.count(gnome)) << gnome;
    for (const auto& room : names::Torches)
        for (const auto& torch : room.Torches) {
            // A torch without a pattern has no picture on this sheet, so there is no bowl to
            // check.
            if (!torch.Pattern) continue;
            ASSERT_TRUE(animated.count(torch.Pattern)) << torch.Pattern;
            const TPattern& p = animated.at(torch.Pattern);
            // The fire of the torch's room starts on the torch's bowl.
            bool onBowl = false;
            for (const auto& f : names::Fires)
                if (std::string(f.Room) == room.Room)
                    for (int k = 0; k < f.Count; ++k) {
                        // Moves the fire's position from the screen to the torch's own picture: a
                        // fire at (210, 320) and a torch at (200, 300) give (10, 20). Positions
                        // outside the picture are ignored, and one fire that lands on solid paint
                        // is enough.
                        const int lx = f.At[k][0] - torch.X, ly = f.At[k][1] - torch.Y;
                        if (lx >= 0 && lx < p.Width && ly >= 0 && ly < p.Height)
                            onBowl = onBowl || sheet.AlphaAt(p.Left + lx, p.Top + std::min(ly + 2, p.Height - 1)) > 200;
                    }
            EXPECT_TRUE(onBowl) << torch.Pattern;
        }
    const qvdata::TPixels shine = qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "images" / "rooms" / "item_found_shine.png");
    // The centre probed below, (90, 100), is half of this size, so a change of size has to move
    // the probe as well.
    EXPECT_EQ(shine.Width(), 180);
    EXPECT_EQ(shine.Height(), 200);
    EXPECT_GT(shine.AlphaAt(90, 100), 200); // its centre, on the found object's
}

} // namespace
