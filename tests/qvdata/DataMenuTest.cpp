// The main menu's and the map's data: the rules the build enforces on their
// sources, and the built layouts, sheets and paths read back with the game's
// own readers.
#include "DataMenu.h"
#include "DataTestSupport.h"
#include "QvData.h"

#include "TestSupport.h"
#include "engine/GfxSpritePatternFile.h"
#include "engine/QVPaths.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
namespace n = qv::names;
using qvdata::json;

namespace {

// Rewrites a source file in place. The stream is a temporary that closes at the end of its
// statement, so the whole text is on disk before a build reads it.
void EditJson(const fs::path& file, const std::function<void(json&)>& edit)
{
    json j = qvdata::LoadJson(file);
    edit(j);
    std::ofstream(file) << j.dump(1);
}

// The component of that name anywhere below a list of components.
json& Named(json& list, const std::string& name)
{
    // Searches depth first and returns a reference into the tree, so an edit through it changes
    // the document. Adding to or erasing from the array that holds the component can invalidate
    // that reference.
    for (json& c : list) {
        if (c.value("name", "") == name) return c;
        if (c.contains("children"))
            try {
                // A miss below one child arrives as an exception. It is swallowed so that the
                // search goes on with the next sibling; only a miss in the whole list reaches the
                // caller.
                return Named(c["children"], name);
            } catch (const std::runtime_error&) {
            }
    }
    throw std::runtime_error("no component " + name);
}

json& Component(json& layout, const std::string& name) { return Named(layout["components"], name); }

// Returns a reference into the map, for editing in place. An unknown id throws, so a renamed room
// shows up as an error instead of a case that breaks nothing.
json& Room(json& map, const std::string& id)
{
    for (json& r : map["rooms"])
        if (r["room"] == id) return r;
    throw std::runtime_error("no room " + id);
}

// ---- rules on the sources, each broken once in a copy of content/ ----

struct TMenuRule {
    const char* Title;
    const char* File; // below content/: the file the build must name
    // Gets the root of the copied content folder and makes the one change that violates the rule.
    std::function<void(const fs::path& content)> Break;
    // Part of the expected message; the test searches for it as a substring.
    const char* Rule;
    friend void PrintTo(const TMenuRule& c, std::ostream* os) { *os << c.Title; }
};

// Wraps an edit of one layout as a Break function. The closure keeps the edit by value because it
// runs long after the table is built; the file name is kept as a pointer and must outlive it, as a
// string literal does.
auto Layout(const char* file, std::function<void(json&)> edit)
{
    return [file, edit](const fs::path& content) { EditJson(content / "layouts" / file, edit); };
}

// Each entry should break a single rule and leave the others satisfied, since the build reports
// through one exception and the test expects a particular file and message.
const TMenuRule MenuRules[] = {
    {"FormMissing", "layouts/MainMenu.json", Layout("MainMenu.json", [](json& j) {
         auto& list = j["components"];
         list.erase(std::find_if(list.begin(), list.end(), [](const json& c) { return c["name"] == "formQuitGame"; }));
     }),
     "the form \"formQuitGame\", which the game shows, is missing"},
    {"ControlOutsideItsForm", "layouts/MainMenu.json", Layout("MainMenu.json", [](json& j) {
         // The label is copied before it is erased, then added to another form. It still exists in
         // the layout, so what is wrong is its place and not its absence.
         json label = Component(j, "lblPleaseWait");
         auto& kids = Component(j, "formNewPlayer")["children"];
         kids.erase(std::find_if(kids.begin(), kids.end(), [](const json& c) { return c["name"] == "lblPleaseWait"; }));
         Component(j, "formMainMenu")["children"].push_back(label);
     }),
     "\"lblPleaseWait\" must lie in the form \"formNewPlayer\""},
    {"HandlerNotRaised", "layouts/MainMenu.json",
     Layout("MainMenu.json", [](json& j) { Component(j, "btQuitGame")["onclick"] = "btnMainMenuPlayclick"; }),
     "no button raises \"btQuitGameClick\""},
    {"OtherScreensHandler", "layouts/mapgui.json",
     Layout("mapgui.json", [](json& j) {
         // A renamed copy of an existing button carries the foreign handler. The original stays as
         // it was, so the handler it raises does not go missing.
         json close = Component(j, "btPause");
         close["name"] = "btClose";
         close["onclick"] = "OptionsOkClick";
         j["components"].push_back(close);
     }),
     "raises \"OptionsOkClick\", which is not a handler of Gui\\mapgui.qvgui"},
    {"EraseButtonsSwapped", "layouts/MainMenu.json", Layout("MainMenu.json", [](json& j) {
         // Both buttons are changed, so each of the two handlers is still raised by a button. Only
         // a check that ties the handler to the button's name can notice the swap.
         Component(j, "EraseYes")["onclick"] = "ErasePlayerNo";
         Component(j, "EraseNo")["onclick"] = "btEraseClick";
     }),
     "the button \"EraseYes\" must raise \"btEraseClick\", not \"ErasePlayerNo\""},
    {"PlayerListClosedWithHideDialog", "layouts/MainMenu.json", Layout("MainMenu.json", [](json& j) {
         // Works on a copy again, so btSelectPlayerOk keeps its own handler and the added button
         // is the only thing wrong.
         json close = Component(j, "btSelectPlayerOk");
         close["name"] = "btSelectClose";
         close["onclick"] = "HideDialogClick";
         Component(j, "selectUser")["children"].push_back(close);
     }),
     "\"btSelectClose\" of \"selectUser\" must not raise \"HideDialogClick\""},
    {"EmptyNameOkOnlyHides", "layouts/MainMenu.json",
     Layout("MainMenu.json", [](json& j) { Component(j, "btEmptyNameOk")["onclick"] = "HideDialogClick"; }),
     "\"btEmptyNameOk\" of \"NomeBranco\" must raise \"NameAlreadyExistsOk\""},
    {"FileNoticeWithoutALine", "layouts/shared/filenotice.json",
     [](const fs::path& c) {
         // The notice is a shared source, yet the message speaks of the built MainMenu.qvgui. The
         // exception must still name the shared file, as that is where the mistake has to be
         // mended.
         EditJson(c / "layouts" / "shared" / "filenotice.json", [](json& j) {
             auto& kids = Component(j, "formFileNotice")["children"];
             kids.erase(std::find_if(kids.begin(), kids.end(), [](const json& k) { return k["name"] == "lblNoticeLine2"; }));
         });
     },
     "\"lblNoticeLine2\" must be a label of the file notice in \"Gui\\MainMenu.qvgui\""},
    {"FormShownAtLoad", "layouts/gamegui.json",
     Layout("gamegui.json", [](json& j) { Component(j, "formTimeOver")["visible"] = true; }),
     "the form \"formTimeOver\" must stay hidden until the game shows it"},
    {"VolumeWithoutItsCells", "layouts/MainMenu.json", Layout("MainMenu.json", [](json& j) {
         // Points the gauge at a cell of another sheet, one that does not hold the ten volume
         // steps.
         json& gauge = Component(j, "SFXVolume");
         gauge["image"] = "menuskin";
         gauge["cell"] = "form_menu";
     }),
     "the image of \"SFXVolume\" must hold the volumes 10 to 100 in cells 0 to 9"},
    {"MenuPictureMisnamed", "menu.json",
     [](const fs::path& c) { EditJson(c / "menu.json", [](json& j) { j["sheet"]["cells"][2]["name"] = "school"; }); },
     "the pattern \"castle\" of \"PatternsMainMenu\", which the main menu draws, is missing"},
    {"BatShortOfFrames", "menu.json",
     [](const fs::path& c) { EditJson(c / "menu.json", [](json& j) { j["bat"]["frames"] = 6; }); },
     "the bat's 8 frames, all of one size, must follow \"bat01\""},
    {"CloudKeysTooFarApart", "menu.json",
     [](const fs::path& c) { EditJson(c / "menu.json", [](json& j) { j["cloud_paths"][1]["step"] = 12.5; }); },
     "\"paths\\cloud02.qvpth\" has keys more than 10 s apart"},
    {"CloudPathTooShort", "menu.json",
     [](const fs::path& c) { EditJson(c / "menu.json", [](json& j) { j["cloud_paths"][3]["seconds"] = 115; }); },
     "must last longer than 120 s"},
    {"CloudPathOfContentTurns", "paths/cloud03.json",
     [](const fs::path& c) {
         // Builds 14 keys from 0 to 130 s, with x running from -150 to 890. The spacing of 10 s
         // and the length above 120 s keep to the other cloud path rules, so the angle 3 at 10 s
         // is the one fault.
         json keys = json::array();
         for (int t = 0; t <= 130; t += 10) keys.push_back({{"time", t}, {"x", -150 + t * 8}, {"y", 100}, {"angle", t == 10 ? 3 : 0}});
         std::ofstream(c / "paths" / "cloud03.json") << json{{"name", "cloud03"}, {"looped", true}, {"keys", keys}}.dump();
     },
     "\"paths\\cloud03.qvpth\" must keep the angle 0"},
    {"BatAppearsInSight", "menu.json",
     [](const fs::path& c) { EditJson(c / "menu.json", [](json& j) { j["bat_paths"][0]["points"][0] = {100, 240}; }); },
     "\"paths\\bat.qvpth\" must start with the whole bat off the screen"},
};

class MenuRuleTest : public ::testing::TestWithParam<TMenuRule> {};

// Each case breaks a fresh copy of the content in its own temporary folder, so the real sources
// stay untouched and no case sees the change of another.
TEST_P(MenuRuleTest, BrokenSourceStopsTheBuildNamingFileAndRule)
{
    const TMenuRule& c = GetParam();
    qvtest::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(qvdatatest::ContentDir(), content, fs::copy_options::recursive);
    c.Break(content);
    try {
        qvdata::BuildGameFolder(content, dir.Path() / "out", qvdata::TBuildOptions{false});
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        // The file must match exactly, inside the copied folder, while the rule only has to
        // contain the expected text.
        EXPECT_EQ(e.File, content / c.File) << e.what();
        EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Content, MenuRuleTest, ::testing::ValuesIn(MenuRules),
                         [](const auto& info) { return std::string(info.param.Title); });

// The map's own rules, met while it is painted.
TEST(MapRules, RoomsStandWhereTheMapDrawsThemWholeOnTheScreenAndNeverCoverARoomOfTheirLevel)
{
    const fs::path file = qvdatatest::ContentDir() / "map.json";
    const qvdata::TPalette palette = qvdata::TPalette::Load(qvdatatest::ContentDir() / "palette.json");
    // The numbers in the messages follow from the edits. Mirror_Room's picture, for instance,
    // starts at y 466, so a height of 135 ends it at 601, one pixel below the 600 the screen has.
    const struct {
        const char* Title;
        std::function<void(json&)> Break;
        const char* Rule;
    } cases[] = {
        {"off its place", [](json& j) { Room(j, "Kitchen")["shapes"][0]["rect"][0] = 412; },
         "room \"Kitchen\": its shapes start at (412, 294), but the map draws its picture with its top left at (410, 294)"},
        {"over a room of its level", [](json& j) { Room(j, "Garden")["shapes"][0]["rect"][3] = 100; },
         "rooms \"Scriptorium\" and \"Garden\", both of level 7, cover each other on the map"},
        {"bars without clear ends", [](json& j) { j["name_bar_inset"] = 0; },
         "room \"Dark_Forest\": its name bar stands off the 800 x 600 screen, at x -10 to 160"},
        {"picture below the screen", [](json& j) { Room(j, "Mirror_Room")["shapes"][0]["rect"][3] = 135; },
         "room \"Mirror_Room\": its picture stands off the 800 x 600 screen, at x 76 to 210, y 466 to 601"},
        {"count beyond the right edge", [](json& j) { j["number_bar"] = {400, 30}; },
         "room \"Garden\": its count stands off the 800 x 600 screen"},
        {"missing", [](json& j) {
             auto& rooms = j["rooms"];
             rooms.erase(std::find_if(rooms.begin(), rooms.end(), [](const json& r) { return r["room"] == "Attic"; }));
         },
         "room \"Attic\" has no picture on the map"},
    };
    for (const auto& c : cases) {
        // The map is loaded anew for every case because Break changes it in place.
        json j = qvdata::LoadJson(file);
        c.Break(j);
        try {
            qvdata::PaintMap(qvdata::TSource{file}, j, palette);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.Title << ": went through";
        } catch (const qvdata::EDataError& e) {
            EXPECT_EQ(e.File, file);
            EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << c.Title << ": " << e.what();
        }
    }
}

} // namespace

// ---- the built layouts, sheets and paths ----

namespace {

// Reads a sheet's pattern list with the game's reader. A list that cannot be found or read comes
// back empty, so callers check the size or the search result before they use an entry.
std::vector<TPattern> PatternList(const std::string& name)
{
    std::vector<TPattern> patterns;
    int32_t count = 0;
    const auto file = qv::ResolvePath(qvdatatest::GameDir(), qv::PatternListName(name));
    const auto lines = file ? qv::ReadLines(*file) : std::nullopt;
    if (lines) qv::ReadPatternList(*lines, patterns, count);
    return patterns;
}

// Cuts one pattern out of its sheet. The sheet is drawn shifted by the pattern's corner: with Left
// 64 and Top 32, sheet pixel (64, 32) lands on (0, 0), and whatever lies beyond the cell's size is
// clipped. Every call decodes the whole sheet again.
qvdata::TPixels Cell(const std::string& sheet, const TPattern& p)
{
    const qvdata::TPixels whole = qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "images" / (qv::LowerCase(sheet) + ".png"));
    qvdata::TPixels cell(p.Width, p.Height);
    qvdata::TPainter c(cell);
    cairo_set_source_surface(c, whole.Surface(), -p.Left, -p.Top);
    cairo_paint(c);
    return cell;
}

TEST(MenuLayouts, FormsAndButtonsDrawTheirCellsUnstretchedAndHoldTheirControls)
{
    for (const char* layout : {n::MainMenuLayout, n::MapLayout, n::RoomLayout}) {
        SCOPED_TRACE(layout);
        // The layout is loaded without a sprite engine, as only the positions, sizes and cell
        // numbers are read.
        TQVComponentEngine gui(nullptr);
        gui.LoadFromFile(*qv::ResolvePath(qvdatatest::GameDir(), layout));
        // Walks the tree with an explicit stack of plain pointers; the components stay owned by
        // gui, which outlives the walk.
        std::vector<const TQVComponent*> stack{gui.Root.get()};
        while (!stack.empty()) {
            const TQVComponent* c = stack.back();
            stack.pop_back();
            if (const auto* box = dynamic_cast<const TQVContainer*>(c))
                for (const auto& child : box->Components) stack.push_back(child.get());
            // A caption painted into a cell stays sharp only at the cell's own size.
            int32_t cell = -1;
            std::string image;
            // The comma joins both assignments under the one condition, so cell and image are
            // always set together. A component that is neither window nor image button keeps -1
            // and skips the size check.
            if (const auto* w = dynamic_cast<const TQVWindow*>(c)) cell = w->PatternIndex, image = w->Image;
            if (const auto* b = dynamic_cast<const TQVImageButton*>(c)) cell = b->PatternNormal, image = b->Image;
            if (cell >= 0) {
                const auto list = PatternList(image);
                // Has to stop the test, because the lines below index the list. It also catches an
                // empty list, for which every cell is out of range.
                ASSERT_LT(static_cast<size_t>(cell), list.size()) << c->Name;
                EXPECT_EQ(list[static_cast<size_t>(cell)].Width, c->Width) << c->Name;
                EXPECT_EQ(list[static_cast<size_t>(cell)].Height, c->Height) << c->Name;
            }
            // Positions are relative to the parent, so a control is held to its parent's size and
            // a top-level form to the 800 x 600 screen. The root itself is not checked.
            if (c->Parent && c->Parent != gui.Root.get()) {
                EXPECT_GE(c->Left, 0) << c->Name << " leaves its form";
                EXPECT_GE(c->Top, 0) << c->Name << " leaves its form";
                EXPECT_LE(c->Left + c->Width, c->Parent->Width) << c->Name << " leaves its form";
                EXPECT_LE(c->Top + c->Height, c->Parent->Height) << c->Name << " leaves its form";
            } else if (c != gui.Root.get()) {
                EXPECT_TRUE(c->Left >= 0 && c->Top >= 0 && c->Left + c->Width <= 800 && c->Top + c->Height <= 600)
                    << c->Name << " leaves the screen";
            }
        }
    }
    // The menu's own forms open where they stand, not through the animator
    // that centres the others: they stand centred.
    TQVComponentEngine menu(nullptr);
    menu.LoadFromFile(*qv::ResolvePath(qvdatatest::GameDir(), n::MainMenuLayout));
    for (const char* form : {n::OptionsForm, n::BestTimeForm, n::CreditsForm}) {
        const TQVComponent* f = menu.FindComponent(form);
        // Doubling Left avoids halves: a form 300 wide must stand at 250, since 2 * 250 + 300 =
        // 800. A form with an odd width or height can never pass.
        EXPECT_EQ(f->Left * 2 + f->Width, 800) << form;
        EXPECT_EQ(f->Top * 2 + f->Height, 600) << form;
    }
}

// Counts the lit pixels of each cell and requires a strict rise from one to the next, so two equal
// cells fail as well as two in the wrong order.
TEST(MenuSheets, TheVolumeGaugeLightsMoreWithEveryCell)
{
    TQVComponentEngine menu(nullptr);
    menu.LoadFromFile(*qv::ResolvePath(qvdatatest::GameDir(), n::MainMenuLayout));
    const std::string image = menu.FindAs<TQVImageButton>(n::MusicVolumeCells)->Image;
    const auto list = PatternList(image);
    ASSERT_GE(list.size(), static_cast<size_t>(n::VolumeCells));
    // Bright, warm pixels: the lit bars.
    auto lit = [&](const TPattern& p) {
        const qvdata::TPixels px = Cell(image, p);
        // Cairo asks for a flush before the pixel memory is read directly, so that pending drawing
        // has reached it.
        cairo_surface_flush(px.Surface());
        const unsigned char* data = cairo_image_surface_get_data(px.Surface());
        int count = 0;
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) {
                // The stride is in bytes and may exceed the width times four, so the row is found
                // on the byte pointer before the cast to 32-bit pixels.
                const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(px.Surface()))[x];
                // Adds one for a pixel bright in both red and green: 0xFFE0A040 (224, 160) counts,
                // 0xFF804020 (128, 64) does not.
                count += ((v >> 16) & 255) > 180 && ((v >> 8) & 255) > 110;
            }
        return count;
    };
    // The lowest cell must already show some light; otherwise a blank first cell would pass the
    // comparison below.
    int before = lit(list[0]);
    EXPECT_GT(before, 0);
    for (int k = 1; k < n::VolumeCells; ++k) {
        const int now = lit(list[static_cast<size_t>(k)]);
        EXPECT_GT(now, before) << "cell " << k;
        before = now;
    }
}

TEST(MenuSheets, BatFramesAreDarkSoTheGamesTintKeepsThemShadows)
{
    const auto list = PatternList(n::BatPatterns);
    ASSERT_GE(list.size(), static_cast<size_t>(n::BatFrames));
    for (int k = 0; k < n::BatFrames; ++k) {
        const qvdata::TPixels px = Cell(n::BatImage, list[static_cast<size_t>(k)]);
        cairo_surface_flush(px.Surface());
        const unsigned char* data = cairo_image_surface_get_data(px.Surface());
        double light = 0, cover = 0;
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) {
                const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(px.Surface()))[x];
                // Colours in a cairo surface with alpha are premultiplied, so light divided by
                // cover is the mean brightness of the visible part. Opaque 0xFF303030 and
                // half-transparent 0x80181818 both give about 0.19, and clear pixels add nothing
                // to either sum.
                light += (((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255)) / (3 * 255.0);
                cover += (v >> 24) / 255.0;
            }
        // Rules out an almost empty frame and keeps the division below away from zero.
        ASSERT_GT(cover, 200) << "frame " << k << " is nearly empty";
        EXPECT_LT(light / cover, 0.35) << "frame " << k;
    }
}

// A cloud driven as the menu drives it, started where the menu starts it:
// it may wrap round only while out of sight, and it comes into sight.
TEST(MenuPaths, CloudsNeverJumpInSight)
{
    // Start times in seconds, matched by index to CloudPaths; a path added there needs its start
    // here.
    const double starts[4] = {120, 30, 60, 45};
    const auto list = PatternList(n::CloudPatterns);
    for (size_t k = 0; k < n::CloudPaths.size(); ++k) {
        SCOPED_TRACE(n::CloudPaths[k]);
        TQVPath path;
        path.LoadFromFile(*qv::ResolvePath(qvdatatest::GameDir(), n::CloudPaths[k]));
        const auto cell = std::find_if(list.begin(), list.end(), [&](const TPattern& p) { return p.Name == n::CloudPatternNames[k]; });
        ASSERT_NE(cell, list.end());
        // Treats the position as the middle of the picture. A cloud 200 wide at x -100 has its
        // right edge exactly at 0 and counts as out of sight.
        auto inSight = [&](float x, float y) {
            return x + cell->Width / 2.0 > 0 && x - cell->Width / 2.0 < 800 && y + cell->Height / 2.0 > 0 && y - cell->Height / 2.0 < 600;
        };
        TQVPathState s;
        path.Reset(s);
        // One long step takes the cursor to its start time. The positions passed on the way are
        // not judged, since the comparison begins only after the catch-up.
        path.Update(s, static_cast<float>(starts[k]));
        // The catch-up after the long first step runs during the menu's fade-in.
        for (int tick = 0; tick < 30; ++tick) path.Update(s, 1.0f / 60);
        bool seen = false;
        float x = s.X, y = s.Y;
        // Runs for the path's full length and a minute more, at 60 ticks a second, so the end of
        // the path is passed from any of the starts. A path of 130 s gives 11400 ticks.
        const int ticks = static_cast<int>((path.GetKey(path.KeyCount - 1).Time + 60) * 60);
        for (int tick = 0; tick < ticks; ++tick) {
            path.Update(s, 1.0f / 60);
            // Normal drift is a fraction of a pixel per tick, so a move of over 20 can only be a
            // jump. Both its ends must be out of sight, or the cloud would be seen to vanish or to
            // pop up.
            if (std::hypot(s.X - x, s.Y - y) > 20) {
                EXPECT_FALSE(inSight(x, y) || inSight(s.X, s.Y)) << "jumps at tick " << tick;
            }
            seen = seen || inSight(s.X, s.Y);
            x = s.X, y = s.Y;
        }
        // Without this, a cloud that stayed off the screen for the whole run would pass.
        EXPECT_TRUE(seen);
    }
}

} // namespace
