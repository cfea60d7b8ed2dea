// The HUD's pictures: each rule on content/hud.json broken once in a copy,
// and the built sheets read back and played through the game's own pattern
// sprites as the cauldron, the cage and the gargoyle play them.
#include "DataHud.h"
#include "DataTestSupport.h"
#include "QvData.h"

#include "TestSupport.h"
#include "engine/GfxSpritePattern.h"
#include "game/hud/HudNames.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using qvdata::json;
namespace n = qv::names;

namespace {

// Returns a reference into the document, so that a case edits the copy in place. An unknown name
// throws, so a case cannot quietly change nothing once the content is renamed.
json& Sheet(json& hud, const std::string& name)
{
    for (json& s : hud["sheets"])
        if (s["name"] == name) return s;
    throw std::runtime_error("no sheet " + name);
}

// A cell of a sheet by its name, or a run by its stem.
json& Cell(json& hud, const std::string& sheet, const std::string& name)
{
    // A cell may have a name or a run. Reading with value and a default leaves the document alone,
    // where indexing a missing key would add a null to it.
    for (json& c : Sheet(hud, sheet)["cells"])
        if (c.value("name", "") == name || c.value("run", "") == name) return c;
    throw std::runtime_error("no cell " + name);
}

// One way to spoil the sources: Break edits the parsed File, and the build must then stop with a
// message that contains Rule.
struct THudRule {
    const char* Title;
    // The file that is edited, which is not always the one the error names.
    const char* File; // below content/
    std::function<void(json&)> Break;
    // Matched as a part of the message, so it need not be the whole text.
    const char* Rule;
    friend void PrintTo(const THudRule& c, std::ostream* os) { *os << c.Title; }
};

// Each case is meant to break one rule and leave the others whole, since the build stops with a
// single error. The messages quote numbers worked out from the content, so moving or resizing a
// picture there changes them here. For example, scroll_up drawn at x 639 and made 175 wide paints
// up to 639 + 175 - 1 = 813, and at y 140 with a height of 200 it ends at 340.
const THudRule HudRules[] = {
    {"SheetMissing", "hud.json",
     [](json& j) { j["sheets"].erase(j["sheets"].begin() + 3); }, "sheet \"Cage\", which the fairy cage draws, is missing"},
    {"PatternMissing", "hud.json", [](json& j) { Cell(j, "GuiObjects", "lenha_2")["name"] = "lenha_two"; },
     "has no pattern \"lenha_2\", which the cauldron draws by that name"},
    {"CellTwice", "hud.json", [](json& j) { Cell(j, "GuiObjects", "lenha_2")["name"] = "lenha_1"; },
     "cell \"lenha_1\" is defined twice"},
    {"UnknownPainter", "hud.json", [](json& j) { Cell(j, "GuiObjects", "lenha_2")["painter"] = "sponge"; },
     "HUD painter \"sponge\" is unknown"},
    {"RunCutShort", "hud.json", [](json& j) { Cell(j, "Liquids", "liq-med")["frames"] = 6; },
     "\"liq-high00\" lies inside the run from \"liq-med00\""},
    {"RunAtTheEndCutShort", "hud.json",
     [](json& j) {
         // Seven frames counted from 1 still begin at gargoyle_turn0007, so the run is found under
         // its usual first name and only its length is wrong.
         Cell(j, "gargoyle", "gargoyle_turn")["frames"] = 7;
         Cell(j, "gargoyle", "gargoyle_turn")["first"] = 1;
     },
     "the run from \"gargoyle_turn0007\" in \"gargoyle\" must hold 8 frames"},
    {"TurnEndingElsewhere", "hud.json",
     [](json& j) {
         // Replaces the run in the last cell by eight single cells with the final two names
         // swapped. All the names still exist, but gargoyle_turn0000 now lies 6 patterns after
         // gargoyle_turn0007 instead of 7.
         json& cells = Sheet(j, "gargoyle")["cells"];
         // A copy, not a reference, because the cell is erased on the next line.
         const json turn = cells.back();
         cells.erase(cells.end() - 1);
         for (const char* name : {"gargoyle_turn0007", "gargoyle_turn0006", "gargoyle_turn0005", "gargoyle_turn0004",
                                  "gargoyle_turn0003", "gargoyle_turn0002", "gargoyle_turn0000", "gargoyle_turn0001"}) {
             json one = turn;
             // Without the keys that make it a run, the cell becomes a single picture and keeps
             // its other settings.
             one.erase("run");
             one.erase("frames");
             one.erase("digits");
             one.erase("descending");
             one["name"] = name;
             cells.push_back(one);
         }
     },
     "\"gargoyle_turn0000\" must lie 7 patterns after \"gargoyle_turn0007\""},
    {"FrontOfAnotherSize", "hud.json", [](json& j) { Cell(j, "GuiObjects", "cauldron_front")["width"] = 160; },
     "must be one size, or the picture jumps: \"cauldron_front\" is 160 x 128"},
    {"LiquidFramesOfAnotherSize", "hud.json", [](json& j) { Cell(j, "Liquids", "liq-high")["height"] = 32; },
     "the liquid's frames of every level must be one size"},
    {"PaintedOffTheScreen", "hud.json", [](json& j) { Cell(j, "GuiObjects", "scroll_up")["width"] = 175; },
     "\"scroll_up\" drawn at (639, 140) paints up to (813, 382): it must stay on the 800 x 600 screen"},
    {"CoveringTheRoom", "hud.json", [](json& j) { Cell(j, "GuiObjects", "backpedra")["left"] = 60; },
     "\"backpedra\" drawn at (544, 352) paints at x 604: the HUD must stay right of x 630"},
    {"ColouredLiquid", "hud.json",
     [](json& j) {
         // The size stays as it was, so the rule that all liquid frames share one size still holds
         // and the colour is what fails.
         json& c = Cell(j, "Liquids", "liq-high");
         c["painter"] = "firewood";
         c["spread"] = 60;
         c["burn"] = 0;
     },
     "\"liq-high00\" must be painted in greys: the game tints the liquid"},
    {"CauldronOffCentre", "hud.json",
     [](json& j) {
         // Both pictures are widened together, because changing one alone would break the rule
         // that they are one size. Their left edge stays, so the centre moves right.
         Cell(j, "GuiObjects", "cauldron")["width"] = 176;
         Cell(j, "GuiObjects", "cauldron_front")["width"] = 176;
     },
     "the cauldron must stand centred on x 700, where the found objects fall in: it is centred on x 707"},
    {"FireBesideTheWood", "particles/Fire.json",
     [](json& j) {
         // Emitter positions are offsets from the point where the effect starts. Moving all of
         // them by 120 moves their centre by 120, from x 700 to the 820 in the message.
         for (json& e : j["emitters"]) e["x"] = e["x"].get<double>() + 120;
     },
     "the fire (Particles\\Fire.xml, started at (742, 564)) must burn over the firewood: its emitters centre on (820, 566)"},
    {"SteamAboveTheLiquid", "particles/CalderonSmoke.json",
     [](json& j) {
         // An offset of -60 from the start at y 448 puts the emitters at y 388, higher up the
         // screen than the liquid.
         for (json& e : j["emitters"]) e["y"] = -60;
     },
     "the steam (Particles\\CalderonSmoke.xml, started at (700, 448)) must rise from the liquid"},
    {"TimerBarNarrow", "hud.json", [](json& j) { Cell(j, "minigamebuttons", "Timer_Barra")["width"] = 100; },
     "\"Timer_Barra\" must be 110 pixels wide: the timer crops that many pixels from it at level 0"},
    {"ScrollShort", "hud.json", [](json& j) { Cell(j, "GuiObjects", "scroll_up")["height"] = 200; },
     "\"scroll_up\", drawn at (639, 140), must reach down to \"scroll_down\" at y 383: it ends at y 340"},
    {"LinesOffThePaper", "hud.json", [](json& j) { Cell(j, "GuiObjects", "scroll_up")["paper"] = 60; },
     "the paper of \"scroll_up\" must lie under every line the scroll writes (x 673 to 797, y 167 to 370): it does "
     "not at (673, 169)"},
    {"DoorNarrow", "hud.json", [](json& j) { Cell(j, "Cage", "cage_door")["width"] = 120; },
     "the door's frame \"cage_door2\" must be 128 pixels wide: it turns about its middle, and the cage about x 64"},
    {"DoorFramesDisplaced", "hud.json",
     [](json& j) {
         // Moves the second cell to the end. The door's frames slide down from patterns 2 to 7 to
         // patterns 1 to 6, and cage_front lands on pattern 7. The copy is added before the
         // original is erased.
         json& cells = Sheet(j, "Cage")["cells"];
         cells.push_back(cells[1]);
         cells.erase(cells.begin() + 1);
     },
     "\"cage_front\" is pattern 7 of the cage, where the door's frames lie (patterns 2 to 7)"},
    {"CageOverTheScroll", "hud.json", [](json& j) { Cell(j, "Cage", "cage_door")["height"] = 150; },
     "\"cage_door2\" must end above the scroll at y 140, which covers the cage's back but not its front"},
    {"GargoyleTooBig", "hud.json",
     [](json& j) {
         // All the cells get the same width, so the frames still match one another and only the
         // limit of 200 is passed.
         for (json& c : Sheet(j, "gargoyle")["cells"]) c["width"] = 210;
     },
     "the gargoyle's frames (210 x 160) must be at most 200 x 200"},
    {"GargoyleMouthElsewhere", "hud.json",
     [](json& j) {
         // A frame 140 wide covers x 0 to 139, so the mouth at x 151 falls outside it.
         for (json& c : Sheet(j, "gargoyle")["cells"]) c["width"] = 140;
     },
     "\"gargoyle_shoot0007\" must show the gargoyle's mouth at (151, 77), where the water leaves it"},
    {"FairyWingsCutShort", "hud.json", [](json& j) { j["grids"][0]["cells"] = 8; },
     "\"Fairies\" must hold at least 9 cells: the wings beat over cells 1 to 8"},
    {"FairyOffCentre", "hud.json", [](json& j) { j["grids"][0]["width"] = 48; },
     "\"Fairies\" must show cells of 50 x 40, so the fairy's sparks start at its middle (25, 20)"},
    {"HaloOffCentre", "hud.json", [](json& j) { j["pictures"][0]["height"] = 110; },
     "\"Fairie-Glow\" must be 110 x 100, so the halo drawn at (X - 30, Y - 30) is centred on the fairy"},
    {"FairyCellsTouching", "hud.json", [](json& j) { j["grids"][0]["padding"] = 0; },
     "every cell needs transparent pixels around it"},
};

class HudRuleTest : public ::testing::TestWithParam<THudRule> {};

// Copies the HUD's source and the particle sources into a temporary folder, breaks one of them
// there, and paints from the copy. The real content is never written to.
TEST_P(HudRuleTest, BrokenSourceStopsTheBuildNamingFileAndRule)
{
    const THudRule& c = GetParam();
    qvtest::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::create_directories(content);
    fs::copy_file(qvdatatest::ContentDir() / "hud.json", content / "hud.json");
    // The particles are needed in every case, since the HUD's rules also check where the fire and
    // the steam start.
    fs::copy(qvdatatest::ContentDir() / "particles", content / "particles");
    json j = qvdata::LoadJson(content / c.File);
    c.Break(j);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before PaintHudArt reads it.
    std::ofstream(content / c.File) << j.dump(1);
    const qvdata::TPalette pal = qvdata::TPalette::Load(qvdatatest::ContentDir() / "palette.json");
    try {
        qvdata::PaintHudArt(content / "hud.json", pal);
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        // The error names hud.json even where the broken file is one of the particle effects.
        EXPECT_EQ(e.File, content / "hud.json");
        EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Content, HudRuleTest, ::testing::ValuesIn(HudRules),
                         [](const auto& info) { return std::string(info.param.Title); });

// The whole build reads the HUD's source: without it, it stops naming it.
TEST(HudBuild, StopsWithoutTheHudSource)
{
    qvtest::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // Everything is copied and then one file removed, so that the missing source is the only thing
    // the build can stop on.
    fs::copy(qvdatatest::ContentDir(), content, fs::copy_options::recursive);
    fs::remove(content / "hud.json");
    try {
        qvdata::BuildGameFolder(content, dir.Path() / "out", qvdata::TBuildOptions{false});
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        EXPECT_EQ(e.File, content / "hud.json");
    }
}

// ---- the built sheets as the HUD plays them ----

class HudSheets : public ::testing::Test {
protected:
    // The sheets are loaded by name through the program folder, which is shared by the whole
    // process, so it is set for each test and put back afterwards.
    void SetUp() override
    {
        Saved = qv::ProgramFolder();
        qv::SetProgramFolder(qvdatatest::GameDir());
    }
    void TearDown() override { qv::SetProgramFolder(Saved); }
    fs::path Saved;
};

// A pattern sprite run for Ticks ticks from its first frame, as the HUD sets
// it up; the names of the patterns it shows, one a tick.
std::vector<std::string> Played(const char* sheet, int32_t first, int32_t count, float speed, bool looped,
                                uint8_t direction, int32_t from, int ticks)
{
    // The sprite gets no engine: it is only stepped and asked for its pattern, never drawn.
    TSpriteExPattern s(nullptr);
    s.LoadPatterns(sheet);
    s.SetFirstFrame(first);
    s.FrameCount = count;
    s.FrameSpeed = speed;
    s.LoopAnimation = looped;
    s.PlayDirection = direction;
    // The start may lie outside the range set above: the cage door closes from pattern 7 while its
    // range is 2 to 5.
    s.SetFramePos(static_cast<float>(from));
    s.AnimationOn = true;
    std::vector<std::string> shown;
    for (int t = 0; t < ticks; ++t) {
        // The sprite moves before it is looked at, so a starting frame can pass unseen: going
        // backwards from 7 at 0.1 a tick, the first position is 6.9, which shows pattern 6.
        s.DoMove(1.0f);
        // A pattern is noted only when it differs from the last one noted, so the result lists the
        // changes and not every tick.
        if (shown.empty() || shown.back() != s.GetCurrentPattern().Name) shown.push_back(s.GetCurrentPattern().Name);
    }
    return shown;
}

// Finds the number of a pattern by its name, so the tests need not know where a run lies in its
// sheet.
int32_t Index(const char* sheet, const std::string& name)
{
    TSpriteExPattern s(nullptr);
    s.LoadPatterns(sheet);
    return s.FindPattern(name).Index;
}

TEST_F(HudSheets, FrameRunsPlayTheirOwnFramesInOrder)
{
    // At 0.2 a tick the six frames take about 30 ticks; the rest of the 35 show the loop coming
    // back to the first.
    const int32_t high = Index(n::Liquids, n::LiquidRuns[3].First);
    EXPECT_EQ(Played(n::Liquids, high, 6, 0.2f, true, 0, high, 35),
              (std::vector<std::string>{"liq-high00", "liq-high01", "liq-high02", "liq-high03", "liq-high04",
                                        "liq-high05", "liq-high00"}));
    // The door opens 2 to 5 and closes from 7 back to 2; frame 7 itself goes
    // by before it is drawn.
    EXPECT_EQ(Played(n::Cage, 2, 4, 0.1f, false, 0, 2, 60),
              (std::vector<std::string>{"cage_door2", "cage_door3", "cage_door4", "cage_door5"}));
    // From 7 down to 2 takes about 50 ticks at 0.1 a tick. Running 80 shows that the door then
    // stays at cage_door2 and does not start over.
    EXPECT_EQ(Played(n::Cage, 2, 4, 0.1f, false, 1, 7, 80),
              (std::vector<std::string>{"cage_door6", "cage_door5", "cage_door4", "cage_door3", "cage_door2"}));
    // The gargoyle's turn plays backwards to turn0007; turn0000, where it
    // starts, goes by before it is drawn.
    const int32_t turn = Index(n::Gargoyle, n::GargoyleTurn.First);
    // At 0.125 a tick each frame lasts 8 ticks, so 80 ticks are more than the 64 of the whole run
    // and also show that it stops at the end.
    const std::vector<std::string> turned =
        Played(n::Gargoyle, turn, 8, 0.125f, false, 1, Index(n::Gargoyle, n::GargoyleTurnLast), 80);
    ASSERT_EQ(turned.size(), 7u);
    EXPECT_EQ(turned.front(), "gargoyle_turn0001");
    EXPECT_EQ(turned.back(), "gargoyle_turn0007");
}

// The front is the whole cauldron less what lies behind the liquid: clear
// over the mouth, so the liquid shows, and the same pixels elsewhere.
TEST_F(HudSheets, CauldronFrontLeavesTheMouthOpen)
{
    TSpriteExPattern s(nullptr);
    s.LoadPatterns(n::GuiObjects);
    // The sheet's pixels are read straight from the PNG, while the sprite gives the place of each
    // picture in it. Positions within a picture are therefore added to its Left and Top.
    const qvdata::TPixels sheet = qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "images" / "guiobjects.png");
    const TPattern whole = s.FindPattern(n::CauldronBody), front = s.FindPattern(n::CauldronFront);
    ASSERT_GT(whole.Width, 0);
    // A point in the middle of the width and 16 rows down lies in the mouth: the whole cauldron
    // must be opaque there and the front fully transparent.
    const int mx = whole.Width / 2, my = 16;
    EXPECT_EQ(sheet.AlphaAt(whole.Left + mx, whole.Top + my), 255);
    EXPECT_EQ(sheet.AlphaAt(front.Left + mx, front.Top + my), 0);
    // Sixty rows down is below the mouth, where both pictures must have the same alpha.
    EXPECT_EQ(sheet.AlphaAt(front.Left + mx, front.Top + 60), sheet.AlphaAt(whole.Left + mx, whole.Top + 60));
}

} // namespace
