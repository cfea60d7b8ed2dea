// The built game on a real X server at the desktop's edges: its window
// destroyed from outside or its display gone in a room after a find, the
// window manager's own full screen, a minimised or covered window, and quit
// signals while a message box is up.
#include "BlackBoxSupport.h"
#include "DesktopSupport.h"

#include "game/rooms/LevelFile.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace blackbox;
using namespace std::chrono_literals;

namespace {

// Bob at level 1, the level begun and no tips to come, and a press that
// finds an object of the first room's list; read off the game in the harness.
struct TRoomStart {
    std::string Save;
    std::string RoomId;
    TPoint2 Find;
    std::string Found; // the object's name in the room's list
};

const TRoomStart& RoomStart()
{
    static const TRoomStart start = [] {
        TRoomStart s;
        gametest::TGameHarness h;
        TGame& g = h.Game();
        playtest::NameTheFirstPlayer(h, "Bob");
        g.Player->TutorialStep = -1;
        h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 600, false);
        playtest::PressButton(h, names::PlayHandler);
        playtest::ExamToMap(h);
        playtest::EnterRoom(h, 1);
        TLevel* room = g.CurrentRoom();
        if (!room) return s;
        s.RoomId = room->RoomId;
        g.Player->SaveToFile();
        if (const auto bytes = qv::ReadFile(*qv::SaveFilePath("Bob"))) s.Save.assign(bytes->begin(), bytes->end());
        const auto listed = [&](const TLevelObjects& o) {
            for (const TRoomObjectProgress& k : room->Progress()->Objects)
                if (k.Name == o.DisplayName && k.Found < k.Count) return true;
            return false;
        };
        for (TLevelObjects* o : room->Objects()) {
            const auto at = playtest::PointOn(*o);
            if (o->State != losIdle || !at || !listed(*o)) continue;
            playtest::HeldPress(h, at->first, at->second);
            if (o->State != losIdle) {
                s.Find = {at->first, at->second};
                s.Found = o->DisplayName;
                break;
            }
            h.FastTicks(90); // apart enough not to count as rapid clicks
        }
        return s;
    }();
    return start;
}

// Instances found of the object of Start's press in the first room of level 1.
int32_t FoundInTheFirstRoom(const fs::path& save)
{
    const auto bytes = qv::ReadFile(save);
    if (!bytes) return -1;
    const TSaveRecord record = qv::SaveFromBytes(*bytes);
    for (const TRoomObjectProgress& o : record.Levels[0].Rooms[0].Objects)
        if (o.Name == RoomStart().Found) return o.Found;
    return -1;
}

std::string SettingsBytes(bool fullScreen, const std::string& player)
{
    TGameSettings s;
    s.FullScreen = fullScreen ? 1 : 0;
    s.SFXVolume = s.MusicVolume = 100;
    s.SetPlayerName(player);
    const std::vector<uint8_t> bytes = qv::SettingsToBytes(s);
    return {bytes.begin(), bytes.end()};
}

// Bob's profile and settings that name him, in the user's data folder.
void WriteBob(const TUser& user, bool fullScreen)
{
    user.Dir.Write("data/quorvale/save/Bob.sav", RoomStart().Save);
    user.Dir.Write("data/quorvale/QuorvaleSave.cfg", SettingsBytes(fullScreen, "Bob"));
}

// One plain click after another at Where until the game logs Line.
bool ClickUntil(const TXServer& x, const TGameProcess& game, TPoint2 where, const std::string& line,
                std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        QuickClick(x, where);
        if (WaitFor([&] { return Logged(game, line); }, 3s)) return true;
    }
    return false;
}

// From the menu through the exam screen and the map into the first room,
// with plain clicks where the game draws its controls, and the object of
// RoomStart's press found there.
::testing::AssertionResult FindInTheFirstRoom(const TXServer& x, const TGameProcess& game)
{
    const TPlaces& at = Places();
    if (!WaitFor([&] { return Logged(game, "to main menu"); }, 90s)) return ::testing::AssertionFailure() << "no menu";
    std::this_thread::sleep_for(3s); // the menu fades in
    if (!ClickUntil(x, game, at.Play, "State main menu to exam", 30s))
        return ::testing::AssertionFailure() << "Play did not take";
    std::this_thread::sleep_for(2s);
    if (!ClickUntil(x, game, at.Continue, "State exam to ", 30s))
        return ::testing::AssertionFailure() << "Continue did not take";
    if (Logged(game, "State exam to calendar") && !ClickUntil(x, game, {400, 300}, "State calendar to map", 60s))
        return ::testing::AssertionFailure() << "the calendar did not take";
    std::this_thread::sleep_for(3s); // the map fades in
    if (!ClickUntil(x, game, at.Card, "State map to room", 30s))
        return ::testing::AssertionFailure() << "the map card did not take";
    std::this_thread::sleep_for(2s);
    QuickClick(x, RoomStart().Find);
    std::this_thread::sleep_for(5s); // the find shines, flies and falls into the cauldron
    return ::testing::AssertionSuccess();
}

#define NEEDS_X()                                                                                                      \
    if (const std::string missing = MissingTools(); !missing.empty())                                                  \
    GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)"

bool Exited(std::optional<int> status, int code) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code; }

// The end of the game's window or display, on a screen of W x H, with
// openbox or without a window manager.
struct TEnd {
    const char* Name;
    const char* How; // "windowclose", "windowkill" (xkill) or "server"
    int W, H;
    bool WindowManager;
};

void PrintTo(const TEnd& c, std::ostream* out) { *out << c.Name; }

class LostDesktop : public ::testing::TestWithParam<TEnd> {};

} // namespace

TEST_P(LostDesktop, AfterAFindInARoomTheFindIsSavedAndTheGameEndsWell)
{
    NEEDS_X();
    const TEnd& c = GetParam();
    if (c.WindowManager && !OnPath("openbox")) GTEST_SKIP() << "openbox not installed";
    ASSERT_FALSE(RoomStart().Found.empty()) << "no object of the first room is found by a press";
    TUser user;
    WriteBob(user, true);
    const fs::path save = user.Folder / "save" / "Bob.sav";
    ASSERT_EQ(FoundInTheFirstRoom(save), 0);
    TXServer x(c.W, c.H, user.Logs, c.WindowManager);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, user.Data, user.Home, user.Logs / "game.txt");
    ASSERT_TRUE(FindInTheFirstRoom(x, game)) << game.Output();
    x.Grab(std::string("desktop-found-") + c.Name);

    if (std::string(c.How) == "server")
        x.Kill();
    else
        x.Xdo("search --name '^Quorvale$' " + std::string(c.How));
    const auto status = game.WaitExit(30s);
    ASSERT_TRUE(status) << "the game did not end:\n" << game.Output();
    EXPECT_TRUE(Exited(status, 0)) << *status << "\n" << game.Output();
    EXPECT_TRUE(Logged(game, "The game ends")) << game.Output();
    EXPECT_GE(FoundInTheFirstRoom(save), 1) << "the find of " << RoomStart().Found << " is lost:\n" << game.Output();
}

INSTANTIATE_TEST_SUITE_P(Desktop, LostDesktop,
                         ::testing::Values(TEnd{"WindowDestroyed", "windowclose", 1920, 1080, false},
                                           TEnd{"WindowDestroyedUnderOpenbox", "windowclose", 800, 600, true},
                                           TEnd{"ConnectionKilled", "windowkill", 1920, 1080, false},
                                           TEnd{"ServerKilled", "server", 800, 600, false},
                                           TEnd{"ServerKilledUnderOpenbox", "server", 1920, 1080, true}),
                         [](const ::testing::TestParamInfo<TEnd>& info) { return std::string(info.param.Name); });

namespace {

// A fresh install, or the settings given, on a server of W x H.
class DesktopWindow : public ::testing::Test {
protected:
    bool Start(int width, int height, bool windowManager, std::optional<bool> fullScreen = std::nullopt)
    {
        if (fullScreen) User.Dir.Write("data/quorvale/QuorvaleSave.cfg", SettingsBytes(*fullScreen, ""));
        X = std::make_unique<TXServer>(width, height, User.Logs, windowManager);
        if (!X->Ready()) return false;
        Game = std::make_unique<TGameProcess>(*X, User.Data, User.Home, User.Logs / "game.txt");
        if (!WaitFor([&] { return Logged(*Game, "to main menu"); }, 90s)) return false;
        std::this_thread::sleep_for(3s);
        return true;
    }
    void TearDown() override
    {
        Game.reset();
        X.reset();
    }
    // Processor cores the game used over Seconds.
    double CoresOver(std::chrono::seconds seconds)
    {
        const double before = Game->CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(seconds);
        return (Game->CpuSeconds() - before) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The game tick of the first log line that holds Line; -1 when none does.
    long TickOf(const std::string& line)
    {
        std::istringstream in(Game->Output());
        for (std::string l; std::getline(in, l);)
            if (l.find(line) != std::string::npos) {
                long tick = -1;
                std::sscanf(l.c_str(), "quorvale [tick %ld]", &tick);
                return tick;
            }
        return -1;
    }
    // The picture drawn on the menu over Rect: the night sky, not black.
    bool MenuShows(const std::string& frame, int left, int top, int right, int bottom)
    {
        const auto screen = X->Grab(frame);
        if (!screen) return false;
        double r = 0, g = 0, b = 0;
        screen->Mean(left, top, right, bottom, r, g, b);
        return b > r && r + g + b > 60;
    }

    TUser User;
    std::unique_ptr<TXServer> X;
    std::unique_ptr<TGameProcess> Game;
};

} // namespace

TEST_F(DesktopWindow, TheWindowManagersFullScreenLetterboxesThePictureOverTheWholeScreenAndClicksLandWhereDrawn)
{
    NEEDS_X();
    if (!OnPath("openbox") || !OnPath("wmctrl")) GTEST_SKIP() << "openbox or wmctrl not installed";
    ASSERT_TRUE(Start(1920, 1080, true, false)) << (Game ? Game->Output() : "");
    ASSERT_EQ(X->Run("wmctrl -r Quorvale -b add,fullscreen"), 0);
    std::this_thread::sleep_for(3s);
    const auto screen = X->Grab("desktop-manager-fullscreen-1920");
    ASSERT_TRUE(screen);
    // The picture, scaled to 1440 x 1080, fills the middle between black bars.
    double r = 0, g = 0, b = 0;
    for (const auto& [left, right, what] : {std::tuple{0, 236, "left bar"}, std::tuple{1684, 1920, "right bar"}}) {
        screen->Mean(left, 0, right, 1080, r, g, b);
        EXPECT_LT(r + g + b, 3.0) << what;
    }
    for (const auto& [left, top, what] : {std::tuple{244, 4, "top left"}, std::tuple{1580, 4, "top right"},
                                          std::tuple{244, 980, "bottom left"}, std::tuple{1580, 980, "bottom right"}}) {
        screen->Mean(left, top, left + 96, top + 96, r, g, b);
        EXPECT_GT(r + g + b, 20.0) << "the picture's " << what << " corner is drawn";
    }
    // A name typed and OK clicked where the scaled picture shows it.
    const TPoint2 middle = OnScreen(*X, {400, 300});
    X->Xdo("mousemove " + std::to_string(middle.X) + " " + std::to_string(middle.Y) + " type --delay 80 Merlin");
    QuickClick(*X, Places().NameOk);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(User.Folder / "save" / "Merlin.sav"); }, 10s))
        << "the click on OK did not land:\n" << Game->Output();

    // Out of the manager's full screen, the window is the game's own size again.
    ASSERT_EQ(X->Run("wmctrl -r Quorvale -b remove,fullscreen"), 0);
    std::this_thread::sleep_for(2s);
    std::string geometry;
    X->Run("xdotool search --name '^Quorvale$' getwindowgeometry", &geometry);
    EXPECT_NE(geometry.find("Geometry: 800x600"), std::string::npos) << geometry;
    EXPECT_TRUE(Game->Alive()) << Game->Output();
}

TEST_F(DesktopWindow, AMinimisedWindowDrawsNothingWhileTheTicksGoOn)
{
    NEEDS_X();
    if (!OnPath("openbox")) GTEST_SKIP() << "openbox not installed";
    ASSERT_TRUE(Start(1920, 1080, true)) << (Game ? Game->Output() : "");
    const double shown = CoresOver(4s);
    const auto minimised = std::chrono::steady_clock::now();
    ASSERT_EQ(X->Xdo("search --name '^Quorvale$' windowminimize"), 0);
    ASSERT_TRUE(WaitFor([&] { return Logged(*Game, "Nobody sees the window"); }, 10s)) << Game->Output();
    const double hidden = CoresOver(6s);
    ASSERT_EQ(X->Run("wmctrl -a Quorvale"), 0);
    ASSERT_TRUE(WaitFor([&] { return Logged(*Game, "The window is seen again"); }, 10s)) << Game->Output();
    const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - minimised).count();
    std::printf("shown %.2f processor cores, minimised %.2f\n", shown, hidden);
    EXPECT_LT(hidden, 0.25) << "frames drawn that nobody sees, or a loop that spins";
    // The ticks went on at 60 a second all the while.
    const long ticks = TickOf("The window is seen again") - TickOf("Nobody sees the window");
    EXPECT_GT(ticks, 60 * (away - 2.5)) << ticks << " ticks in " << away << " s:\n" << Game->Output();
    EXPECT_LT(ticks, 60 * (away + 1.0)) << ticks << " ticks in " << away << " s";
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(MenuShows("desktop-restored-1920", 240, 0, 1680, 1080)) << "drawing did not resume";
}

TEST_F(DesktopWindow, AWindowCoveredWholeDrawsNothingUntilItShowsAgain)
{
    NEEDS_X();
    if (!OnPath("xlogo")) GTEST_SKIP() << "xlogo not installed";
    ASSERT_TRUE(Start(800, 600, false)) << (Game ? Game->Output() : "");
    const pid_t cover = blackbox::Start({"xlogo", "-geometry", "800x600+0+0"}, {{"DISPLAY", X->Display()}},
                                        User.Logs / "xlogo.txt");
    ASSERT_TRUE(WaitFor([&] { return Logged(*Game, "Nobody sees the window"); }, 10s)) << Game->Output();
    const double hidden = CoresOver(5s);
    std::printf("covered: %.2f processor cores\n", hidden);
    EXPECT_LT(hidden, 0.25);
    blackbox::Stop(cover);
    EXPECT_TRUE(WaitFor([&] { return Logged(*Game, "The window is seen again"); }, 10s)) << Game->Output();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(MenuShows("desktop-uncovered-800", 0, 0, 800, 600)) << "drawing did not resume at the expose";
}

namespace {

// Processes of the system, by what /proc says of them.
struct TProcess {
    pid_t Pid = 0, Parent = 0, Group = 0;
    char State = '?';
    std::string Arguments;
};

std::vector<TProcess> Processes()
{
    std::vector<TProcess> all;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadText(e.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        TProcess p;
        p.Pid = std::stoi(name);
        std::istringstream in(stat.substr(close + 2));
        in >> p.State >> p.Parent >> p.Group;
        p.Arguments = ReadText(e.path() / "cmdline");
        all.push_back(p);
    }
    return all;
}

// The box's own process among the game's children; 0 while there is none.
pid_t BoxProcessOf(pid_t game)
{
    for (const TProcess& p : Processes())
        if (p.Parent == game && p.Arguments.find(std::string("--message-box") + '\0') != std::string::npos)
            return p.Pid;
    return 0;
}

// Processes of the group still alive (zombies waiting for their reaper aside).
int AliveIn(pid_t group)
{
    int n = 0;
    for (const TProcess& p : Processes())
        if (p.Group == group && p.State != 'Z') ++n;
    return n;
}

// The first room's pattern file without the rectangle of its level file's
// first record: building the room shows "Pattern ... not found" in a box.
std::pair<std::string, std::vector<uint8_t>> WithoutAPattern()
{
    const std::string room = RoomStart().RoomId;
    const fs::path levels = fs::path(QV_TEST_GAME_DIR) / "data" / "levels";
    const std::string dropped = qv::LoadLevelFile(levels / (room + ".lvl")).at(0).Name;
    std::vector<TPatternRect> rects = qv::LoadRoomPatterns(levels / (room + "Objects.txt"));
    std::erase_if(rects, [&](const TPatternRect& r) { return r.Name == dropped; });
    const std::string text = qv::RoomPatternsToText(rects);
    return {"data/levels/" + room + "Objects.txt", std::vector<uint8_t>(text.begin(), text.end())};
}

// A box up, and a signal for the game.
struct TBoxEnd {
    const char* Name;
    bool MissingPicture; // else a pattern missing from a room
    int Signal;
    std::optional<int> Status; // the exit status as after the box's OK; none: killed
    int W, H;
    bool WindowManager;
};

void PrintTo(const TBoxEnd& c, std::ostream* out) { *out << c.Name; }

class BoxUp : public ::testing::TestWithParam<TBoxEnd> {};

} // namespace

TEST_P(BoxUp, AQuitSignalClosesTheBoxAndEndsTheGameAsItsOkWouldAndAKillLeavesNoBox)
{
    NEEDS_X();
    const TBoxEnd& c = GetParam();
    if (c.WindowManager && !OnPath("openbox")) GTEST_SKIP() << "openbox not installed";
    ASSERT_FALSE(RoomStart().Save.empty());
    TUser user;
    WriteBob(user, true);
    // Settings of long ago: the exit's save writes them anew.
    const fs::path settings = user.Folder / "QuorvaleSave.cfg";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(settings, old);
    const auto [changed, bytes] = WithoutAPattern();
    const fs::path program = c.MissingPicture
                                 ? ProgramFolderWith(user.Dir.Path() / "program", "images/psplash.png", std::nullopt)
                                 : ProgramFolderWith(user.Dir.Path() / "program", changed, bytes);
    TXServer x(c.W, c.H, user.Logs, c.WindowManager);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, user.Data, user.Home, user.Logs / "game.txt", {}, program);

    // The box's process and the one SDL shows it from.
    pid_t box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = BoxProcessOf(game.Pid())) != 0 && AliveIn(box) >= 2; }, 120s))
        << game.Output();
    std::this_thread::sleep_for(2s);
    x.Grab(std::string("desktop-box-") + c.Name);
    ASSERT_TRUE(game.Alive());

    kill(game.Pid(), c.Signal);
    const auto status = game.WaitExit(20s);
    ASSERT_TRUE(status) << "the game waited on its box:\n" << game.Output();
    if (c.Status) {
        EXPECT_TRUE(Exited(status, *c.Status)) << *status << "\n" << game.Output();
    } else {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.Signal) << *status;
    }
    EXPECT_TRUE(WaitFor([&] { return AliveIn(box) == 0; }, 5s)) << "the box's processes outlived the game";
    std::string windows;
    x.Run("xdotool search --name '^Quorvale$'", &windows);
    EXPECT_EQ(windows, "") << "a box stays on the screen";
    if (c.Status == 0) {
        // Played on after the box, the game left through the exit's save.
        EXPECT_TRUE(Logged(game, "The game ends")) << game.Output();
        EXPECT_GT(fs::last_write_time(settings), old + std::chrono::hours(24));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, BoxUp,
                         ::testing::Values(TBoxEnd{"PatternTerminated", false, SIGTERM, 0, 800, 600, false},
                                           TBoxEnd{"PatternKilled", false, SIGKILL, std::nullopt, 1920, 1080, true},
                                           TBoxEnd{"PictureTerminated", true, SIGTERM, 1, 1920, 1080, false}),
                         [](const ::testing::TestParamInfo<TBoxEnd>& info) { return std::string(info.param.Name); });
