// Damaged user files and file-system faults in the running game: what the
// player is told, what is left on disk, and that play goes on; data files
// missing after start-up, which end the game with their name.
#include "LogLines.h"
#include "PlaySupport.h"

#include "game/minigames/MinigameNames.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/GameSettings.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/ShellNames.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxTimer.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::TLogLines;
using gametest::Windowed;
using playtest::PressButton;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

using Bytes = std::vector<uint8_t>;

// The cast is to a reference, so a component of that name that is no label throws std::bad_cast
// and fails the test there, instead of passing on a null pointer.
std::string Caption(TGame& g, const char* label) { return dynamic_cast<TQVCustomLabel&>(*g.GuiEngine->FindComponent(label)).Caption; }

// A file that cannot be read comes back as an empty string. A search for a message in it then
// simply finds nothing, and the expectation fails without the test crashing.
std::string Text(const fs::path& file)
{
    const auto bytes = qv::ReadFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The notice the player sees now: its three lines, or none.
using TNotice = std::array<std::string, 3>;
// The form's name is compared before any label is read, since looking up a label that the loaded
// layout lacks may throw. Tests can therefore poll this on every tick, whatever is on screen.
std::optional<TNotice> NoticeShown(TGame& g)
{
    if (g.PopupForms->FormName != n::NoticeForm) return std::nullopt;
    return TNotice{Caption(g, n::NoticeProfile), Caption(g, n::NoticeLine1), Caption(g, n::NoticeLine2)};
}

// A save of "Bob" as the game writes it, at level 1 with the rooms drawn here;
// made by a game of its own, so asked for before any other game starts.
Bytes GoodSave()
{
    // Kept for the whole run of the program: the first call starts a game and writes the save,
    // later calls return a copy and start nothing. The first call must therefore come while no
    // other harness is alive.
    static Bytes bytes;
    if (bytes.empty()) {
        TGameHarness h(Windowed());
        h.Game().Player->Name = "Bob";
        EXPECT_TRUE(h.Game().Player->SaveToFile());
        bytes = *qv::ReadFile(h.UserFolder() / "save" / "Bob.sav");
    }
    return bytes;
}

// The first n bytes; n must not exceed the size of b, as nothing here checks it.
Bytes Part(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
// Overwrites bytes in place from offset at, so the size stays the same and a loader cannot refuse
// the result for its length alone. The buffer is taken by value, which leaves the caller's good
// bytes as they were. The poke must fit: at plus its size may not pass the end.
Bytes With(Bytes b, size_t at, const Bytes& poke)
{
    std::copy(poke.begin(), poke.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}
// The float's four bytes as they lie in memory, in the byte order of the machine running the test.
Bytes F32(float f)
{
    Bytes b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}
// The seed is fixed, so each run damages a file with the same bytes and a failure can be repeated.
// Each byte is the low eight bits of one draw.
Bytes Random(size_t n)
{
    std::mt19937 r(7);
    Bytes b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(r());
    return b;
}

// The built program folder through links, without the files named.
void LinkGameWithout(const fs::path& from, const fs::path& to, const std::set<fs::path>& left)
{
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        // Each left-out path either names this entry itself, which then gets no link, or lies
        // somewhere below it and is passed down relative to it. For {"Gui/gamegui.qvgui"}, the
        // entry Gui puts "gamegui.qvgui" into below, and the nested call then skips that file.
        bool holds = false;
        std::set<fs::path> below;
        for (const fs::path& l : left) {
            if (l == name) holds = true;
            if (*l.begin() == name && l != name) below.insert(l.lexically_relative(name));
        }
        if (holds) continue;
        // A folder with nothing left out below it is linked whole. One that loses a file becomes a
        // real folder with links inside, so what a test later creates there lands in the copy and
        // not in the built game.
        if (below.empty())
            fs::create_symlink(entry.path(), to / name);
        else
            LinkGameWithout(entry.path(), to / name, below);
    }
}

fs::path BuiltGame() { return std::getenv("QV_GAME_DIR"); }

} // namespace

// ---- every user file, damaged every way ----

namespace {

enum class TKind { Settings, Save, BestTimes };

// One way to damage one file. Either Content or Place is set, not both: bytes go in through the
// harness options, while FIFOs, folders and links must be made on disk. Told is null for settings
// and best times, whose damage raises no notice.
struct TDamage {
    const char* What;
    TKind Kind;
    // The file's bytes, or none when Place makes what stands there.
    std::optional<Bytes> Content;
    std::function<void(const fs::path& file)> Place;
    // What the player is told: the second line of the notice, or none.
    const char* Told;
};

// Relative to the user folder. The save is Bob's because GoodSave writes that name into the file,
// and the tests start the game with Bob as the profile.
const char* FileOf(TKind k)
{
    return k == TKind::Settings ? "QuorvaleSave.cfg" : k == TKind::Save ? "save/Bob.sav" : "highscore.dat";
}

// An undamaged file of each kind, to be spoiled by the caller. The best times get one entry of
// their own, Ann with 100 seconds, so they differ from the defaults; a test that later finds the
// defaults knows the damaged table was not used.
Bytes GoodOf(TKind k)
{
    if (k == TKind::Settings) return gametest::WindowedSettings("Bob");
    if (k == TKind::Save) return GoodSave();
    THighScoreTable t = qv::DefaultHighScores();
    t.Names[0] = "Ann";
    t.Times[0] = 100.0f;
    return qv::HighScoresToBytes(t);
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, so a game that
// opened this one like a plain file would hang at start-up.
void Fifo(const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }
void Folder(const fs::path& f) { fs::create_directory(f); }
// The target does not exist, so a check that follows links reports no file at all, though the name
// is taken.
void Dangling(const fs::path& f) { fs::create_symlink(f.parent_path() / "gone", f); }
// Two links that point at each other, f to f.2 and f.2 back to f, so resolving either one ends in
// an error. The first is made while its target is still missing, which symlinks allow.
void Loop(const fs::path& f)
{
    fs::create_symlink(f.string() + ".2", f);
    fs::create_symlink(f, f.string() + ".2");
}

// Seven kinds of damage for each of the three files, then four single bad values: 3 x 7 + 4 = 25
// cases. Building the list calls GoodSave, which may start a game, so it has to be complete before
// a test starts its own.
std::vector<TDamage> Damages()
{
    const char* damaged = "is damaged and was not loaded;";
    const char* unreachable = "cannot be reached and was not loaded;";
    std::vector<TDamage> all;
    for (TKind k : {TKind::Settings, TKind::Save, TKind::BestTimes}) {
        const Bytes good = GoodOf(k);
        const bool save = k == TKind::Save;
        all.push_back({"cut in half", k, Part(good, good.size() / 2), nullptr, save ? damaged : nullptr});
        Bytes stray = good;
        // All the good bytes are still there and only the length is wrong, so this case needs a
        // loader that also checks for what follows the last field.
        stray.push_back(0x0A);
        all.push_back({"with one stray byte", k, stray, nullptr, save ? damaged : nullptr});
        all.push_back({"random bytes", k, Random(good.size()), nullptr, save ? damaged : nullptr});
        all.push_back({"a FIFO", k, std::nullopt, Fifo, save ? unreachable : nullptr});
        all.push_back({"a folder", k, std::nullopt, Folder, save ? unreachable : nullptr});
        all.push_back({"a link to nothing", k, std::nullopt, Dangling, save ? unreachable : nullptr});
        all.push_back({"a link loop", k, std::nullopt, Loop, save ? unreachable : nullptr});
    }
    // Values of the right size that the game cannot use.
    Bytes volume = GoodOf(TKind::Settings);
    volume[24] = 55;
    all.push_back({"a volume of 55", TKind::Settings, volume, nullptr, nullptr});
    // The offset includes the name, whose length is the 3, so it holds for a save of Bob and would
    // shift with a longer or shorter name. The limits start at 2 + 3 + 66262 = 66267, four bytes
    // to a level. The 25th is therefore at 66267 + 24 * 4 = 66363.
    const size_t limits = 2 + 3 + 66262; // "Bob", then the limits
    all.push_back({"a negative time limit", TKind::Save, With(GoodSave(), limits, F32(-1500.0f)), nullptr, damaged});
    all.push_back({"a level 25 with a limit", TKind::Save, With(GoodSave(), limits + 24 * 4, F32(900.0f)), nullptr, damaged});
    // Every ordered comparison with a NaN is false, so a check written as "below the least or
    // above the most" would let it through. It has to be refused explicitly.
    all.push_back({"a best time that is no number", TKind::BestTimes,
                   With(GoodOf(TKind::BestTimes), 112, F32(std::numeric_limits<float>::quiet_NaN())), nullptr, nullptr});
    return all;
}

} // namespace

TEST(UserFiles, EachDamagedFileIsToldKeptAsItWasOrSetAsideAndNeverWaitedOn)
{
    // The list is built once, before the first pass of the loop, so the game GoodSave may start is
    // gone when the first harness below is made. Each case then gets a fresh game and user folder.
    for (const TDamage& d : Damages()) {
        SCOPED_TRACE(std::string(FileOf(d.Kind)) + ", " + d.What);
        THarnessOptions o = Windowed("Bob");
        if (d.Kind != TKind::Settings) o.Settings = gametest::WindowedSettings("Bob");
        const std::string file = FileOf(d.Kind);
        // Damaged bytes are handed over in the options: settings have a field of their own, other
        // files go in by their relative path.
        if (d.Content) {
            if (d.Kind == TKind::Settings)
                o.Settings = *d.Content;
            else
                o.UserFiles.emplace_back(file, std::string(d.Content->begin(), d.Content->end()));
        } else {
            o.Settings = d.Kind == TKind::Settings ? std::nullopt : o.Settings;
            // The save folder is made for every kind, as Place needs the parent of a save to
            // exist. Whatever stands under the name is removed first, because mkfifo, mkdir and
            // symlink all refuse a name that is taken.
            o.Prepare = [&](const fs::path& user) {
                fs::create_directories(user / "save");
                fs::remove(user / file);
                d.Place(user / file);
            };
        }
        TGameHarness h(o);
        ASSERT_TRUE(h.Started()) << h.Form().StartupError;
        TGame& g = h.Game();
        playtest::ReadyMenu(h);
        const fs::path path = h.UserFolder() / file;
        // The += appends to the file name itself, giving for example highscore.dat.damaged next to
        // the original; a /= would name something inside it.
        fs::path kept = path;
        kept += ".damaged";

        // A refused save and the other two files follow opposite rules. The save stays in place
        // and its name is given up; settings and best times are moved aside and written anew. The
        // save branch ends in a continue, so the checks below it are for the other two.
        if (d.Kind == TKind::Save) {
            // Told once, by name; nothing is read or written under that name.
            const auto notice = NoticeShown(g);
            ASSERT_TRUE(notice) << g.PopupForms->FormName << " " << g.Notices.Pending() << " " << g.Player->Name;
            EXPECT_EQ((*notice)[0], "Bob");
            EXPECT_EQ((*notice)[1], d.Told);
            EXPECT_EQ(g.Player->Name, "");
            EXPECT_EQ(g.Settings.GetPlayerName(), "") << "the settings name the profile in play";
            if (std::string(d.What) == "a FIFO") {
                h.Ticks(90);
                h.SaveFrame("file-notice-on-the-menu");
            }
            EXPECT_NE(Text(h.UserFolder() / "error.txt").find("Bob.sav refused"), std::string::npos);
            // The name is put back by hand to show that the refusal outlasts it: a save under Bob
            // must still fail, or it would overwrite the file the player may want to rescue.
            g.Player->Name = "Bob";
            EXPECT_FALSE(g.Player->SaveToFile());
            if (d.Content) {
                EXPECT_EQ(qv::ReadFile(path), *d.Content) << "the refused file is kept as it was";
            } else {
                // The status of the link itself is asked for, as the case may be a dangling link
                // or a loop, which a check that follows links could not look at.
                EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path))) << "nothing took its place";
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(kept)));
            continue;
        }
        // Settings and best times: replaced by what the game uses, the damaged one beside.
        EXPECT_FALSE(NoticeShown(g));
        // The path must now hold a readable file even where a FIFO, folder or link stood before.
        const auto now = qv::ReadFile(path);
        ASSERT_TRUE(now);
        if (d.Kind == TKind::BestTimes) {
            EXPECT_EQ(g.Player->HighScores, qv::DefaultHighScores());
            EXPECT_EQ(*now, qv::HighScoresToBytes(qv::DefaultHighScores()));
        } else {
            EXPECT_EQ(now->size(), TGameSettings::Size);
        }
        if (d.Content) {
            EXPECT_EQ(qv::ReadFile(kept), *d.Content);
        } else {
            // Asked without following links: a set-aside link to nothing still counts as existing
            // here, while a plain exists would follow it and report nothing there.
            EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << "what stood there is kept, as it was";
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(kept)));
        }
    }
}

TEST(UserFiles, ASaveWithATipStepOutOfRangeLoadsWithTheTipsDone)
{
    Bytes save = GoodSave();
    // One past the top of the range -1..4. Unlike the damage above, this value does not cost the
    // player the save: the step is replaced by -1 and everything else loads.
    save[2 + 3 + 13] = 5; // the tutorial step: 5
    THarnessOptions o = Windowed("Bob");
    o.UserFiles.emplace_back("save/Bob.sav", std::string(save.begin(), save.end()));
    // Declared before the harness, as the line it must catch is logged while the game starts and
    // loads the profile.
    TLogLines log;
    TGameHarness h(o);
    TGame& g = h.Game();
    EXPECT_EQ(g.Player->Name, "Bob");
    EXPECT_EQ(g.Player->TutorialStep, -1);
    EXPECT_TRUE(g.Player->SaveLoaded);
    EXPECT_EQ(log.Count("tutorial step 5 is outside -1..4"), 1);
    EXPECT_FALSE(g.Notices.Pending()) << "nothing the player needs to know";
}

// ---- saves that fail ----

TEST(UserFiles, ATipWhoseSaveFailsLeavesAWholeStepOnDiskAndInPlay)
{
    TGameHarness h(Windowed("Bob"));
    TGame& g = h.Game();
    const fs::path file = h.UserFolder() / "save" / "Bob.sav";
    g.Player->TutorialStep = 3;
    ASSERT_TRUE(g.Player->SaveToFile());
    playtest::ReadyMenu(h);
    int failed = 0;
    // The counter rises with each write to this file, and only the first one fails. A second
    // attempt in the same tick would succeed but leave failed at 2, which the check after the tick
    // would catch.
    qv::SetWriteFault([&](const fs::path& p) { return p == file && failed++ == 0 ? ENOSPC : 0; });
    // The next tip ends the tips; its one save fails.
    g.TipTimer = 15.0;
    h.Ticks(1);
    EXPECT_EQ(failed, 1) << "one save for the tip";
    EXPECT_EQ(g.Player->TutorialStep, -1);
    // A failed write must not touch the file: it still holds step 3 while the game in memory has
    // moved on to -1.
    EXPECT_EQ(qv::SaveFromBytes(*qv::ReadFile(file)).TutorialStep, 3) << "the old save stays whole";
    // Play goes on; the next save writes the step that is due.
    ASSERT_TRUE(g.Player->SaveToFile());
    qv::SetWriteFault(nullptr);
    EXPECT_EQ(qv::SaveFromBytes(*qv::ReadFile(file)).TutorialStep, -1);
    h.RunUntil([&] { return NoticeShown(g).has_value(); }, 60);
    // The later save succeeded, yet the notice about the earlier failure is still due and shown.
    EXPECT_EQ(NoticeShown(g), (TNotice{"Bob", "could not be saved:", "the disk is full."}));
}

TEST(UserFiles, EveryTipStepIsSavedOnceAndInRange)
{
    TGameHarness h(Windowed("Bob"));
    TGame& g = h.Game();
    const fs::path file = h.UserFolder() / "save" / "Bob.sav";
    std::vector<int32_t> written;
    // The fault hook serves as a probe here: it returns 0, so no write fails, and it notes the
    // step in play at the moment each save is written.
    qv::SetWriteFault([&](const fs::path& p) {
        if (p == file) written.push_back(g.Player->TutorialStep);
        return 0;
    });
    // Five rounds for four expected writes. The step goes from 3 straight to -1, and the fifth
    // round must write nothing.
    for (int tip = 0; tip < 5; ++tip) {
        g.StoryDialogs->Clear();
        g.TipTimer = 15.0;
        h.Ticks(1);
    }
    qv::SetWriteFault(nullptr);
    EXPECT_EQ(written, (std::vector<int32_t>{1, 2, 3, -1})) << "then no more tips";
}

TEST(UserFiles, ARoomClearedWhileSavesFailOpensItsFormAndTellsThePlayerOnce)
{
    TGameHarness h(Windowed("Bob"));
    TGame& g = h.Game();
    g.Player->TutorialStep = -1; // no tip saves meanwhile
    ASSERT_TRUE(g.Player->SaveToFile());
    playtest::ReadyMenu(h);
    // In the first room, every object already found.
    g.Player->LevelFramework->SetCurrent(1);
    g.CurrentRoom()->SpriteEngine->InstallMessageHook();
    g.SetState(gsRoom);
    g.LoadGuiLayout(n::RoomLayout);
    // Raising each object's found count to its full count makes the room cleared at the next
    // check, without a single click.
    for (TRoomObjectProgress& o : g.CurrentRoom()->Progress()->Objects) o.Found = o.Count;
    const fs::path file = h.UserFolder() / "save" / "Bob.sav";
    const Bytes before = *qv::ReadFile(file);
    int tries = 0;
    // The comma counts the attempt and then yields the error, so every save of Bob fails for as
    // long as the hook is set, while other files such as error.txt are still written.
    qv::SetWriteFault([&](const fs::path& p) { return p == file ? (++tries, EROFS) : 0; });
    TLogLines log;
    ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::AllObjectsFoundForm; }, 200));
    // Two more seconds with the room still cleared. A game that tried to save on each tick would
    // push the count to about 120.
    h.Ticks(120);
    EXPECT_EQ(tries, 1) << "saved once, not on every tick";
    EXPECT_EQ(log.Count("not saved"), 1);
    EXPECT_EQ(qv::ReadFile(file), before);
    const std::string errors = Text(h.UserFolder() / "error.txt");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The player goes on to the map as if it had been saved, and is told there.
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::AllObjectsFoundHandler));
    ASSERT_TRUE(h.RunUntil([&] { return NoticeShown(g).has_value(); }, 200));
    EXPECT_EQ(g.State, gsMap);
    EXPECT_EQ(NoticeShown(g), (TNotice{"Bob", "could not be saved:", "the disk is read-only."}));
    playtest::SettleForms(h);
    h.Ticks(90); // the opening burst gone
    h.SaveFrame("file-notice-on-the-map");
    ASSERT_TRUE(PressButton(h, n::HideDialogHandler));
    EXPECT_FALSE(g.PopupForms->IsBusy());
    // The same cause again is not told again.
    g.Player->SaveToFile();
    // The hook is still set, so the save just made failed with the same error again; the second
    // given here is time enough for a repeated notice to show up.
    h.Ticks(60);
    EXPECT_FALSE(NoticeShown(g));
    qv::SetWriteFault(nullptr);
}

// The notice can be shown on every screen with a layout, over its own forms
// only once they are closed.
TEST(UserFiles, TheNoticeIsInEveryLayoutAndWaitsForTheOpenForm)
{
    TGameHarness h(Windowed("Bob"));
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    playtest::ReadyMenu(h);
    // Returns the step to be run later. The state and layout are captured by value because they
    // are parameters and end with this call, while the game outlives all the steps.
    auto shown = [&](TGameState state, const char* layout) {
        return [&g, state, layout] {
            g.LoadGuiLayout(layout);
            g.SetState(state);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> enter;
    } cases[] = {
        {"main menu", shown(gsMainMenu, n::MainMenuLayout)},
        {"exam screen", shown(gsExam, n::ExamLayout)},
        {"map", shown(gsMap, n::MapLayout)},
        {"room", shown(gsRoom, n::RoomLayout)},
        {"word game", [&] { g.Minigame1->Start(); }},
        {"potion game", [&] { g.Minigame2->Start(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.enter();
        g.SetTransition(gsNone);
        // The second line names the case, so a notice left over from the screen before could not
        // pass for this one.
        g.Notices.Add({"Bob", std::string("on the ") + c.what, "second line"});
        h.FastTicks(1);
        const auto notice = NoticeShown(g);
        ASSERT_TRUE(notice);
        EXPECT_EQ((*notice)[1], std::string("on the ") + c.what);
        EXPECT_FALSE(g.Notices.Pending());
        // Closes the notice, so the next case starts with no form open; an open form would hold
        // its notice back.
        g.HideDialogClick(nullptr, ""); // its OK
    }
    // A form that is open keeps it waiting until it closes.
    shown(gsMap, n::MapLayout)();
    g.PopupForms->ShowForm(n::PauseForm);
    g.Notices.Add({"Bob", "after the pause", ""});
    // Half a second in which the notice could break in. The pause form must still be the one
    // shown, and a single tick after it closes is enough for the notice.
    h.FastTicks(30);
    EXPECT_EQ(g.PopupForms->FormName, n::PauseForm);
    g.PopupForms->CloseForm();
    h.FastTicks(1);
    EXPECT_TRUE(NoticeShown(g));
    g.HideDialogClick(nullptr, "");
    // Not on a screen without a layout.
    g.SetState(gsCalendar);
    g.Notices.Add({"Bob", "on the calendar", ""});
    // The notice is held, not dropped: it must still be pending after ticks on a screen that has
    // nowhere to show it.
    h.FastTicks(5);
    EXPECT_TRUE(g.Notices.Pending());
}

// ---- profiles whose saves cannot be read ----

TEST(Profiles, AProfileWhoseSaveIsRefusedIsNotChosenAndThePreviousStaysInPlay)
{
    const Bytes truncated = Part(GoodSave(), 100); // made before any game of this test
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> make;
        const char* told;
    } cases[] = {
        {"truncated", [&](const fs::path& f) { qv::WriteFileAtomic(f, truncated); }, "is damaged and was not loaded;"},
        {"a link to nothing", Dangling, "cannot be reached and was not loaded;"},
        {"a link loop", Loop, "cannot be reached and was not loaded;"},
        {"a FIFO", Fifo, "cannot be reached and was not loaded;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGameHarness h(Windowed("Anna"));
        TGame& g = h.Game();
        // Besides giving Anna a file to compare with, this save creates the folder in which the
        // case then puts Zed's.
        ASSERT_TRUE(g.Player->SaveToFile());
        // Set after the save, so the 7 exists in memory alone. If the failed choice reset Anna or
        // read her back from disk, it would be lost.
        g.Player->Hints = 7;
        const fs::path zed = h.UserFolder() / "save" / "Zed.sav";
        c.make(zed);
        // Listed when it is a file; chosen by name either way.
        fs::create_directories(h.UserFolder() / "save");
        playtest::ReadyMenu(h);
        ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
        playtest::SettleForms(h);
        auto& list = dynamic_cast<TQVListBox&>(*g.GuiEngine->FindComponent(n::PlayerList));
        // Filled by hand, so that Zed can be chosen even when what stands there is a link or a
        // FIFO and not a file. Index 1 is then Zed in every case.
        list.Items = {"Anna", "Zed", ""};
        list.ItemIndex = 1;
        ASSERT_TRUE(PressButton(h, n::SelectPlayerOkHandler));
        EXPECT_EQ(g.Player->Name, "Anna");
        EXPECT_EQ(g.Player->Hints, 7) << "the progress in play stays";
        EXPECT_EQ(Caption(g, n::WelcomePlayerLabel), "Anna");
        EXPECT_EQ(g.Settings.GetPlayerName(), "Anna");
        TGameSettings onDisk;
        // Read back from disk, as the settings in memory could be right while the file already
        // named Zed for the next start.
        qv::SettingsFromBytes(*qv::ReadFile(qv::SettingsFilePath()), onDisk);
        EXPECT_EQ(onDisk.GetPlayerName(), "Anna");
        ASSERT_TRUE(h.RunUntil([&] { return NoticeShown(g).has_value(); }, 120));
        EXPECT_EQ((*NoticeShown(g))[0], "Zed");
        EXPECT_EQ((*NoticeShown(g))[1], c.told);
        // Saving in play goes on under the profile in play only.
        EXPECT_TRUE(g.Player->SaveToFile());
        // In the truncated case Zed is a regular file and must differ from Anna's save. In the
        // others the first test is false and the read is skipped, so the FIFO is not opened.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(zed)) && qv::ReadFile(zed) == qv::ReadFile(h.UserFolder() / "save" / "Anna.sav"));
    }
}

TEST(Profiles, ANameWhoseSaveFolderIsNoFolderWritesNothingAndSaysSo)
{
    TGameHarness h(Windowed("Bob"));
    TGame& g = h.Game();
    fs::remove_all(h.UserFolder() / "save");
    std::ofstream(h.UserFolder() / "save") << "not a folder";
    // The folder was swapped for a file behind the game's back, so any listing it remembers would
    // no longer match the disk.
    qv::ForgetFolderListings();
    EXPECT_FALSE(g.Player->LoadFromFile());
    EXPECT_EQ(g.Player->Name, "");
    g.Player->Name = "Bob";
    // Typing the name in again does not help: the place is still unusable, and the file that
    // stands in for the folder must keep its text.
    EXPECT_FALSE(g.Player->SaveToFile());
    EXPECT_EQ(Text(h.UserFolder() / "save"), "not a folder");
    playtest::ReadyMenu(h);
    EXPECT_EQ(NoticeShown(g), (TNotice{"Bob", "cannot be reached and was not loaded;", "nothing is written under its name."}));
}

TEST(Profiles, AProfileErasedAndMadeAgainInAnotherCaseIsSavedUnderTheTypedName)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    ASSERT_TRUE(g.Player->SaveToFile());
    // Saving under a changed name makes a second profile with its own file. The name then goes
    // back to Anna, so the profile erased below is not the one in play.
    g.Player->Name = "Bob";
    ASSERT_TRUE(g.Player->SaveToFile());
    g.Player->Name = "Anna";
    playtest::ReadyMenu(h);
    ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
    playtest::SettleForms(h);
    auto& list = dynamic_cast<TQVListBox&>(*g.GuiEngine->FindComponent(n::PlayerList));
    ASSERT_EQ(list.Items, (std::vector<std::string>{"Anna", "Bob", ""}));
    list.ItemIndex = 1;
    ASSERT_TRUE(PressButton(h, n::EraseConfirmHandler));
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::EraseHandler));
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::NewPlayerHandler));
    playtest::SettleForms(h);
    h.Type("bob");
    ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
    EXPECT_EQ(g.Player->Name, "bob");
    EXPECT_TRUE(fs::is_regular_file(h.UserFolder() / "save" / "bob.sav"));
    // Together with the check before it, this needs a file system that tells upper from lower
    // case. It shows that the old spelling was neither reused nor left behind.
    EXPECT_FALSE(fs::exists(h.UserFolder() / "save" / "Bob.sav"));
    g.FillPlayerList();
    EXPECT_EQ(list.Items, (std::vector<std::string>{"Anna", "bob", ""}));
}

// ---- a level under way ----

TEST(SaveFile, ALevelUnderWayIsSavedWithItsRoomsAndReadBack)
{
    TGameHarness h(Windowed("Bob"));
    TPlayer& p = *h.Game().Player;
    for (int32_t level : {1, 2}) {
        SCOPED_TRACE(level);
        p.CurrentLevel = level;
        p.TimeLeft = 700.0f;
        // Must follow the change of level, as it loads the rooms of the current one; the progress
        // set below goes into those rooms.
        p.LoadLevelRooms();
        p.LevelFresh = false;
        p.Level(level).Rooms[0].Objects[2].Found = 1;
        p.Level(level).Rooms[1].UsedMatches[0] = "match2";
        ASSERT_TRUE(p.SaveToFile());
        const TSaveRecord saved = qv::SaveFromBytes(*qv::ReadFile(h.UserFolder() / "save" / "Bob.sav"));
        EXPECT_EQ(saved.RoomCount, level == 1 ? 3 : 4) << "the rooms the level holds";
        // The record counts levels from 0 and the player from 1, hence the minus one.
        EXPECT_EQ(saved.Levels[static_cast<size_t>(level - 1)], p.Level(level));
        // A snapshot is taken before NewGame resets the player, so the comparison after loading
        // shows that everything came back from the file and nothing was merely left in memory.
        const TSaveRecord inPlay = p.ToSaveRecord();
        p.NewGame();
        ASSERT_TRUE(p.LoadFromFile());
        EXPECT_EQ(p.ToSaveRecord(), inPlay);
        EXPECT_EQ(p.Level(level).Rooms[0].Objects[2].Found, 1);
    }
}

// ---- data files missing after start-up ----

namespace {

// Passes of the frame loop until the program is told to end (the game is
// gone by then, so the harness's own steps cannot be used); false when it
// never is.
bool PassUntilTheEnd(TGameHarness& h, int passes)
{
    // A pass is a hair longer than a sixtieth of a second, so rounding cannot leave it just short
    // of a tick. The end is tested before each pass, so none is run once the program has been told
    // to stop.
    for (int i = 0; i < passes && !Application().Terminated(); ++i) h.Pass(1.0 / 60.0 + 1e-6);
    return Application().Terminated();
}

// The game over the built program folder without some of its files.
class DataFiles : public ::testing::Test {
protected:
    TGame& StartWithout(const std::set<fs::path>& missing)
    {
        LinkGameWithout(BuiltGame(), Program.Path(), missing);
        THarnessOptions o = Windowed("Bob");
        o.ProgramFolder = Program.Path();
        H = std::make_unique<TGameHarness>(o);
        if (!H->Started()) ADD_FAILURE() << H->Form().StartupError;
        return H->Game();
    }
    // Members are destroyed in reverse order, so the game in H goes first, while the log and the
    // program folder its links live in still exist. Keep H last.
    qvtest::TempDir Program;
    TLogLines Log;
    std::unique_ptr<TGameHarness> H;
};

} // namespace

TEST_F(DataFiles, ALayoutMissingAtAScreenChangeEndsTheGameWithItsName)
{
    TGame& g = StartWithout({"Gui/gamegui.qvgui"});
    TGameHarness& h = *H;
    playtest::ReadyMenu(h);
    // Into a room: the room's layout is loaded when the menu has faded out.
    g.StartRoom();
    // From here on g refers to a game that is gone; what follows asks the form, the log and the
    // disk.
    ASSERT_TRUE(PassUntilTheEnd(h, 400));
    EXPECT_EQ(h.Form().ExitStatus(), 1);
    EXPECT_FALSE(h.Started());
    EXPECT_NE(h.Form().StartupError.find("gamegui.qvgui"), std::string::npos) << h.Form().StartupError;
    EXPECT_EQ(Log.Count("Dialog: Quorvale: " + h.Form().StartupError), 1) << "one box";
    const std::string errors = Text(h.UserFolder() / "error.txt");
    EXPECT_NE(errors.find(h.Form().StartupError), std::string::npos) << errors;
    // The error is written once, although the game was in the middle of a frame when the layout
    // failed.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(GameDevice().Initialized());
    EXPECT_FALSE(GameTimer().Enabled());
}

TEST_F(DataFiles, PicturesThatFailToResolveEndTheGameOnceWithTheFileLookedFor)
{
    TGame& g = StartWithout({"images/mainscreen_base.png", "images/patternsmainmenu.png"});
    TGameHarness& h = *H;
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.MainMenu->Show();
    // The menu draws both pictures in its first frame; the pass ends the program.
    h.Pass(1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(GameDevice().Initialized()) << "the devices finalised";
    EXPECT_FALSE(GameTimer().Enabled()) << "the timer off";
    EXPECT_FALSE(h.Started());
    EXPECT_EQ(h.Form().ExitStatus(), 1);
    // The first picture that fails gives the message. The second is missing too, but must not add
    // a box or replace the text.
    const std::string message = "Failed to resolve symbol mainscreen_base\nThe file looked for: " +
                                (Program.Path() / "images" / "mainscreen_base.png").string();
    EXPECT_EQ(h.Form().StartupError, message);
    EXPECT_EQ(Log.Count("Dialog: "), 1) << "one box for both";
    EXPECT_EQ(Log.Count("Dialog: Quorvale: " + message), 1);
    EXPECT_NE(Text(h.UserFolder() / "error.txt").find(message), std::string::npos);
}

TEST_F(DataFiles, AFifoInPlaceOfADataFileIsTurnedAwayByNameNotWaitedOn)
{
    const fs::path layout = Program.Path() / "Gui" / "MainMenu.qvgui";
    // Linked here and not through StartWithout, which starts the game at once: the FIFO has to be
    // in place before that. Because a file below Gui is left out, Gui is a real folder in the
    // copy, so the FIFO is made there and not in the built game.
    LinkGameWithout(BuiltGame(), Program.Path(), {"Gui/MainMenu.qvgui"});
    ASSERT_EQ(mkfifo(layout.c_str(), 0600), 0);
    THarnessOptions o = Windowed("Bob");
    o.ProgramFolder = Program.Path();
    TGameHarness h(o);
    EXPECT_FALSE(h.Started());
    EXPECT_EQ(h.Form().ExitStatus(), 1);
    EXPECT_NE(h.Form().StartupError.find("MainMenu.qvgui"), std::string::npos) << h.Form().StartupError;
    EXPECT_EQ(Log.Count(layout.string() + " is not read: it is a FIFO"), 1);
}

// ---- the error log ----

TEST(ErrorLog, EveryDistinctErrorOfTheRunIsKeptOldestFirstWithItsTickUpToItsLimit)
{
    qvtest::TempDir user;
    // The user folder and the tick are shared by the whole program, so both are noted here and put
    // back at the end for the tests that follow.
    const fs::path saved = qv::UserDataFolder();
    qv::SetUserDataFolder(user.Path());
    const uint64_t tick = qv::LogTick();
    qv::SetLogTick(7);
    qv::WriteErrorLog("first cause");
    qv::SetLogTick(8);
    qv::WriteErrorLog("what followed");
    // The same text as at tick 7, so it adds no line, although the tick differs: errors are told
    // apart by their message alone.
    qv::WriteErrorLog("first cause");
    EXPECT_EQ(Text(user.Path() / "error.txt"), "[tick 7] first cause\n[tick 8] what followed\n");
    // A cascade of distinct errors stops at the limit, the first ones kept.
    for (int i = 0; i < 2000; ++i) qv::WriteErrorLog("error number " + std::to_string(i) + std::string(40, '.'));
    const std::string log = Text(user.Path() / "error.txt");
    EXPECT_LE(log.size(), qv::ErrorLogLimit);
    // Each line of the cascade is at most 67 bytes long, so a log that stops for lack of room ends
    // close to the limit. A much shorter one would mean it stopped for another reason.
    EXPECT_GT(log.size(), qv::ErrorLogLimit - 200);
    // A search from the back that may start only at position 0 is a test for a prefix: the
    // earliest errors open the log, in order.
    EXPECT_EQ(log.rfind("[tick 7] first cause\n[tick 8] what followed\n[tick 8] error number 0.", 0), 0u);
    EXPECT_NE(log.find("the log is full\n"), std::string::npos);
    EXPECT_EQ(log.find("error number 1999"), std::string::npos);
    qv::SetLogTick(tick);
    qv::SetUserDataFolder(saved);
}
