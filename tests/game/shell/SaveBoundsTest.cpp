// Values at the edges of what the game writes, read at start-up by the game's
// own readers: what is mended (and said in the log), what is refused, what
// the player sees and what stays on disk.
#include "LogLines.h"
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::TLogLines;
using playtest::PressButton;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

using Bytes = std::vector<uint8_t>;

// The label must exist and be a TQVCustomLabel: the cast is to a reference, so a component of
// another type throws std::bad_cast and the test fails there.
std::string Caption(TGame& g, const char* label)
{
    return dynamic_cast<TQVCustomLabel&>(*g.GuiEngine->FindComponent(label)).Caption;
}

// The second line of the file notice shown now, or none.
std::string Told(TGame& g)
{
    // With another form open, or none, the answer is "", so a check for "" means that no file
    // notice is up.
    return g.PopupForms->FormName == n::NoticeForm ? Caption(g, n::NoticeLine1) : std::string();
}

// Stores the value low byte first, whatever the host's byte order. The shift works on the unsigned
// form, so negatives keep their two's complement bytes: -32 goes in as E0 FF FF FF.
void PokeI32(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void PokeF32(Bytes& b, size_t at, float f)
{
    // The bits are copied, not converted, so the file gets the float's own pattern and even 3e38
    // passes through unchanged.
    int32_t v;
    std::memcpy(&v, &f, 4);
    PokeI32(b, at, v);
}
int32_t PeekI32(const Bytes& b, size_t at)
{
    // Gathered unsigned, since the top byte shifted by 24 may reach the sign bit; the cast at the
    // end gives back the negative values.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[at + static_cast<size_t>(i)]) << (8 * i);
    return static_cast<int32_t>(v);
}

// Offsets in a save of "Bob": the fields after the name count from 5.
constexpr size_t After = 5;
constexpr size_t TotalTimeAt = After + 8;
// Levels, slots and objects count from 1. A level takes 2760 bytes: four slots of 688 make 2752,
// and EndAt's value is the last four. Level 1 starts at 5 + 21 = 26 and level 2 at 2786.
size_t LevelAt(int level) { return After + 21 + 2760 * static_cast<size_t>(level - 1); }
size_t SlotAt(int level, int slot) { return LevelAt(level) + 688 * static_cast<size_t>(slot - 1); }
// A slot has 4 bytes before its objects, and an object takes 72: its name's length byte first, the
// text from the next byte, the count at 64 and the found count at 68. So for level 1, slot 1,
// object 1 they lie at 30, 31, 94 and 98.
size_t ObjectAt(int level, int slot, int k) { return SlotAt(level, slot) + 4 + 72 * static_cast<size_t>(k - 1); }
size_t CountAt(int level, int slot, int k) { return ObjectAt(level, slot, k) + 64; }
size_t FoundAt(int level, int slot, int k) { return ObjectAt(level, slot, k) + 68; }
size_t EndAt(int level) { return LevelAt(level) + 2756; }
// 24 levels of 2760 bytes end at After + 66261; the limits, one float per level, begin one byte
// later.
size_t LimitAt(int level) { return After + 66262 + 4 * static_cast<size_t>(level - 1); }

// A save of "Bob" at level 1 as the game writes it, and the bound its
// rooms' matches give level 1's limit.
struct TGoodSave {
    Bytes File;
    float MostLimit = 0.0f;
};
// Built by the first call, in a game that is gone again before the function returns, and shared
// from then on. The callers must change a copy, or one row's damage would reach the next.
const TGoodSave& GoodSave()
{
    static TGoodSave good;
    if (good.File.empty()) {
        TGameHarness h(gametest::Windowed());
        h.Game().Player->Name = "Bob";
        EXPECT_TRUE(h.Game().Player->SaveToFile());
        good.File = *qv::ReadFile(h.UserFolder() / "save" / "Bob.sav");
        good.MostLimit = h.Game().Player->MaxTimeLimit(1);
    }
    return good;
}

// Random bytes over a room record, with a length byte far beyond its field.
void Scribble(Bytes& b, size_t at)
{
    // The fixed seed gives the same bytes on every run. The byte at 4 is the length of the first
    // object's name, set last so that the noise can't replace it with a length that fits.
    std::mt19937 r(3);
    for (size_t i = 0; i < 688; ++i) b[at + i] = static_cast<uint8_t>(r());
    b[at + 4] = 200;
}

} // namespace

// Each row changes one value in a copy of the good save, starts a game on it and follows one of
// three ways: refused with a notice, loaded with one line about the mending, or loaded without a
// word. In all three the start must leave the file's bytes alone, so mending happens in memory
// only.
TEST(SaveBounds, EachValueAtTheEdgeIsReadAsTheGameWouldOrRefusedAndTheFileStaysAsItWas)
{
    const TGoodSave& good = GoodSave();
    // Taken from the save itself, so the rows for count + 1 and count + 2 are just past the real
    // number whatever the room holds.
    const int32_t count = PeekI32(good.File, CountAt(1, 1, 1));
    ASSERT_GE(count, 1);
    const char* damaged = "is damaged and was not loaded;";
    struct TRow {
        const char* What;
        std::function<void(Bytes&)> Change;
        // What the player sees: none when the profile is in play, else the notice.
        const char* Told;
        // The log line of what was mended, when something was.
        const char* Mended;
        // The value the game plays with, when the profile is in play.
        std::function<void(const TPlayer&)> Read;
    };
    // Many rows come in pairs around an edge: -1500 at a level's end loads and -1501 is refused.
    // Counts that can be put right are mended, as a found count of -3 becomes 0, while a count or
    // name that contradicts the room refuses the file. "Zz" replaces only the name's first two
    // letters, so its length stays valid and the name alone is wrong.
    const TRow rows[] = {
        {"a level ended past its time", [](Bytes& b) { PokeI32(b, EndAt(1), -32); }, nullptr, nullptr,
         [](const TPlayer& p) { EXPECT_EQ(p.Levels[0].TimeLeftAtEnd, -32); }},
        {"a level ended as far past its time as the range reaches", [](Bytes& b) { PokeI32(b, EndAt(1), -1500); },
         nullptr, nullptr, [](const TPlayer& p) { EXPECT_EQ(p.Levels[0].TimeLeftAtEnd, -1500); }},
        {"a level ended further past its time", [](Bytes& b) { PokeI32(b, EndAt(1), -1501); }, damaged, nullptr, {}},
        {"more left at a level's end than its limit or a time over",
         [](Bytes& b) { PokeI32(b, EndAt(1), 1501); }, damaged, nullptr, {}},
        {"more found than there are", [&](Bytes& b) { PokeI32(b, FoundAt(1, 1, 1), count + 2); }, nullptr,
         "found of", [&](const TPlayer& p) { EXPECT_EQ(p.Levels[0].Rooms[0].Objects[0].Found, count); }},
        {"a found count below 0", [](Bytes& b) { PokeI32(b, FoundAt(1, 1, 1), -3); }, nullptr, "read as 0",
         [](const TPlayer& p) { EXPECT_EQ(p.Levels[0].Rooms[0].Objects[0].Found, 0); }},
        {"a count of 0", [](Bytes& b) { PokeI32(b, CountAt(1, 1, 1), 0); }, nullptr, "a count of 0; read as 1",
         [](const TPlayer& p) { EXPECT_EQ(p.Levels[0].Rooms[0].Objects[0].Count, 1); }},
        {"more of a kind than its room holds", [&](Bytes& b) { PokeI32(b, CountAt(1, 1, 1), count + 1); }, damaged,
         nullptr, {}},
        {"a count beyond any room", [](Bytes& b) { PokeI32(b, CountAt(1, 1, 1), qv::MaxSavedCount + 1); }, damaged,
         nullptr, {}},
        {"a kind its room does not hold", [](Bytes& b) { std::memcpy(&b[ObjectAt(1, 1, 1) + 1], "Zz", 2); },
         damaged, nullptr, {}},
        {"anything in level 1's empty room slot", [](Bytes& b) { Scribble(b, SlotAt(1, 4)); }, nullptr, nullptr,
         [](const TPlayer& p) { EXPECT_EQ(p.Levels[0].Rooms[3].Objects[0].Name.size(), 20u) << "cut to its field"; }},
        {"anything in level 18's empty room slot", [](Bytes& b) { Scribble(b, SlotAt(18, 4)); }, nullptr, nullptr,
         {}},
        {"a length byte beyond its field in a room of the level", [](Bytes& b) { b[ObjectAt(1, 2, 1)] = 200; },
         damaged, nullptr, {}},
        {"a limit as high as its rooms' matches raise it",
         [&](Bytes& b) { PokeF32(b, LimitAt(1), good.MostLimit); }, nullptr, nullptr,
         [&](const TPlayer& p) { EXPECT_EQ(p.TimeLimits[0], good.MostLimit); }},
        {"a limit above what its rooms' matches give",
         [&](Bytes& b) { PokeF32(b, LimitAt(1), good.MostLimit + 0.25f); }, damaged, nullptr, {}},
        // The clock would run twice too fast, or stand still.
        {"a limit of 4e5", [](Bytes& b) { PokeF32(b, LimitAt(2), 4e5f); }, damaged, nullptr, {}},
        {"a limit of 1e6", [](Bytes& b) { PokeF32(b, LimitAt(2), 1e6f); }, damaged, nullptr, {}},
        {"a total time as long as the clock counts", [](Bytes& b) { PokeF32(b, TotalTimeAt, qv::MaxPlayTime); },
         nullptr, nullptr, [](const TPlayer& p) { EXPECT_EQ(p.TotalTime, qv::MaxPlayTime); }},
        {"a total time of 3e38", [](Bytes& b) { PokeF32(b, TotalTimeAt, 3e38f); }, damaged, nullptr, {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.What);
        Bytes file = good.File;
        row.Change(file);
        THarnessOptions o = gametest::Windowed("Bob");
        o.UserFiles.emplace_back("save/Bob.sav", std::string(file.begin(), file.end()));
        // Made before the harness, because the lines it counts are written while the game starts.
        TLogLines log;
        TGameHarness h(o);
        ASSERT_TRUE(h.Started()) << h.Form().StartupError;
        TGame& g = h.Game();
        playtest::ReadyMenu(h);
        const fs::path path = h.UserFolder() / "save" / "Bob.sav";
        EXPECT_EQ(qv::ReadFile(path), file) << "the start reads it and writes nothing";
        // A refused profile must leave no trace in play: no name in the player, none in the
        // settings. The rest of the loop is for loaded profiles, so the row ends here.
        if (row.Told) {
            EXPECT_EQ(Told(g), row.Told);
            EXPECT_EQ(g.Player->Name, "");
            EXPECT_EQ(g.Settings.GetPlayerName(), "");
            EXPECT_EQ(log.Count("Bob.sav refused"), 1);
            continue;
        }
        EXPECT_EQ(Told(g), "");
        EXPECT_EQ(g.Player->Name, "Bob");
        EXPECT_TRUE(g.Player->SaveLoaded);
        EXPECT_EQ(g.Settings.GetPlayerName(), "Bob");
        EXPECT_EQ(log.Count("refused"), 0);
        EXPECT_EQ(log.Count("Bob.sav: "), row.Mended ? 1 : 0) << "one line for what was mended";
        if (row.Mended) {
            EXPECT_EQ(log.Count(row.Mended), 1);
        }
        // Rows without a reader hold an empty std::function, and calling that would throw.
        if (row.Read) row.Read(*g.Player);
        // The next save writes what is in play, which needs no mending.
        if (!g.Player->SaveToFile()) {
            // Without a new save the file on disk is still the changed one, and comparing it below
            // would prove nothing. The other rows still run.
            ADD_FAILURE() << "not saved";
            continue;
        }
        // Collects what the reader mends. It must stay empty: a value mended at the start, such as
        // a count of 0 read as 1, is now written in its mended form.
        std::vector<std::string> mended;
        EXPECT_EQ(qv::SaveFromBytes(*qv::ReadFile(path), &mended), g.Player->ToSaveRecord());
        EXPECT_TRUE(mended.empty());
    }
}

// A table with one time over the bound is replaced whole by the defaults, and its bytes are kept
// beside it in a second file. A time exactly at the bound leaves the file as it is.
TEST(SaveBounds, BestTimesLongerThanTheClockCountsAreSetAsideForTheDefaults)
{
    // The form shows the bound as 145 h 38 min, about 524,280 s. Floats of that size still have
    // steps far below a second, so one second more is really a larger value.
    const struct {
        const char* what;
        float time;
        bool kept;
    } rows[] = {
        {"as long as the clock counts", qv::MaxPlayTime, true},
        {"a little longer", qv::MaxPlayTime + 1.0f, false},
        {"3e38", 3e38f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        THighScoreTable table = qv::DefaultHighScores();
        table.Names[4] = "Slow";
        table.Times[4] = row.time;
        // The writer takes a time that is too long as it stands, so it is the reader's bound that
        // the rows try.
        const Bytes file = qv::HighScoresToBytes(table);
        // A player in play: no prompt for one over the menu.
        THarnessOptions o = gametest::Windowed("Bob");
        o.UserFiles.emplace_back("highscore.dat", std::string(file.begin(), file.end()));
        TGameHarness h(o);
        TGame& g = h.Game();
        playtest::ReadyMenu(h);
        const fs::path path = h.UserFolder() / "highscore.dat";
        // The += joins the text to the file name without a separator, giving highscore.dat.damaged
        // in the same folder.
        fs::path kept = path;
        kept += ".damaged";
        EXPECT_EQ(g.Player->HighScores, row.kept ? table : qv::DefaultHighScores());
        EXPECT_EQ(qv::ReadFile(path), row.kept ? file : qv::HighScoresToBytes(qv::DefaultHighScores()));
        EXPECT_EQ(qv::ReadFile(kept), row.kept ? std::nullopt : std::optional<Bytes>(file));
        // What the best-times form shows.
        ASSERT_TRUE(PressButton(h, n::BestTimeHandler));
        if (row.kept) {
            h.Ticks(1);
            h.SaveFrame("best-times-the-longest-game");
        }
        EXPECT_EQ(Caption(g, n::BestTimeNames[4]), row.kept ? "Slow" : "Ilv");
        EXPECT_EQ(Caption(g, n::BestTimeTimes[4]), row.kept ? "145h :38 min." : "05h :00 min.");
        EXPECT_EQ(Told(g), "") << "nothing the player must know";
    }
}

// One byte decides the window, its border, the settings and the options' box, and they must agree.
// A byte of 7 gives full screen in all of them, is written back as 1, and the old file is kept.
TEST(SaveBounds, AFullScreenByteOtherThanZeroOrOneIsFullScreenForTheWindowAndTheOptions)
{
    const struct {
        int byte; // -1: a FIFO stands in the file's place
        bool fullScreen;
        bool damaged;
    } rows[] = {{0, false, false}, {1, true, false}, {7, true, true}, {255, true, true}, {-1, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.byte);
        Bytes file = gametest::WindowedSettings("Bob");
        THarnessOptions o;
        if (row.byte >= 0) {
            file[21] = static_cast<uint8_t>(row.byte);
            o.Settings = file;
        } else {
            // No settings file may be written first, since mkfifo fails on a name that exists.
            // Opening a FIFO to read waits for a writer, so a start that simply opened it would
            // hang here. The ASSERT leaves only the lambda, not the test.
            o.Settings = std::nullopt;
            o.Prepare = [](const fs::path& user) { ASSERT_EQ(mkfifo((user / "QuorvaleSave.cfg").c_str(), 0600), 0); };
        }
        TLogLines log;
        TGameHarness h(o);
        TGame& g = h.Game();
        EXPECT_EQ(GameDevice().Config().Windowed, !row.fullScreen) << "the window opened before the game";
        EXPECT_EQ(h.Form().BorderStyle(), row.fullScreen ? bsNone : bsSingle);
        EXPECT_EQ(g.Settings.FullScreen, row.fullScreen ? 1 : 0);
        // For the FIFO this looks for a byte of -1, which must not be reported, as no byte was
        // read.
        EXPECT_EQ(log.Count("a full-screen byte of " + std::to_string(row.byte)), row.damaged ? 1 : 0);
        const fs::path path = h.UserFolder() / "QuorvaleSave.cfg";
        fs::path kept = path;
        kept += ".damaged";
        if (row.byte >= 0) {
            EXPECT_EQ(qv::ReadFile(kept), row.damaged ? std::optional<Bytes>(file) : std::nullopt);
        }
        // Holds for the FIFO too: by now an ordinary file with the full-screen byte at 1 stands in
        // its place.
        EXPECT_EQ((*qv::ReadFile(path))[21], row.fullScreen ? 1 : 0) << "written back as the game reads it";
        // The options show what the window is.
        playtest::ReadyMenu(h);
        if (row.byte < 0) continue; // no player named: the new player's form is open
        ASSERT_TRUE(PressButton(h, n::OptionsHandler));
        EXPECT_EQ(qv::Control<TQVCustomCheckbox>(*g.GuiEngine, n::FullScreenBox).Checked, row.fullScreen);
    }
}
