// The built game on a real X server, as a new user starts it and plays it
// with real X events: full screen where no window manager makes it so, the
// quick clicks that xdotool's plain click sends, the processor at rest on the
// menu, the window closed by its window manager; and a second copy on the
// same data folder.
#include "BlackBoxSupport.h"
#include "DesktopSupport.h"
#include "GameHarness.h"
#include "PlaySupport.h"
#include "TestSupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uMap.h"
#include "game/shell/GameSettings.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>

using namespace blackbox;
using namespace std::chrono_literals;
namespace n = qv::names;

namespace {

// Once the menu has asked for a name: the name typed and the form's OK
// clicked where it is drawn.
bool MakeProfile(const TXServer& x, TGameProcess& game, const TUser& user, const std::string& name)
{
    if (!WaitFor([&] { return Logged(game, "to main menu"); }, 90s)) return false;
    std::this_thread::sleep_for(3s); // the menu fades in and the form pops up
    const TPoint2 middle = OnScreen(x, {400, 300});
    x.Xdo("mousemove " + std::to_string(middle.X) + " " + std::to_string(middle.Y) + " type --delay 80 " + name);
    QuickClick(x, Places().NameOk);
    return WaitFor([&] { return fs::exists(user.Folder / "save" / (name + ".sav")); }, 10s);
}

// A fresh install of the game on an X server of Width x Height, a profile
// made by typing its name and clicking OK.
class Desktop : public ::testing::Test {
protected:
    void Start(int width, int height, bool windowManager = false)
    {
        if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << missing << " not installed";
        Places();
        X = std::make_unique<TXServer>(width, height, User.Logs, windowManager);
        ASSERT_TRUE(X->Ready());
        Game = std::make_unique<TGameProcess>(*X, User.Data, User.Home, User.Logs / "game.txt");
        ASSERT_TRUE(MakeProfile(*X, *Game, User, "Merlin")) << Game->Output();
    }
    void TearDown() override
    {
        Game.reset();
        X.reset();
    }

    TUser User;
    std::unique_ptr<TXServer> X;
    std::unique_ptr<TGameProcess> Game;
};

} // namespace

TEST_F(Desktop, FullScreenWithoutAWindowManagerShowsTheWholePictureAndClicksLandWhereDrawn)
{
    // The name typed, then OK pressed where the form draws it on the scaled picture.
    Start(1920, 1080);
    if (HasFatalFailure() || IsSkipped()) return;
    const TXServer& x = *X;
    TGameProcess& game = *Game;
    std::this_thread::sleep_for(2s);
    const auto screen = x.Grab("desktop-fullscreen-1920");
    ASSERT_TRUE(screen);
    // The picture, scaled to 1440 x 1080, fills the middle; black bars of
    // 240 px stand on either side.
    double r = 0, g = 0, b = 0;
    screen->Mean(0, 0, 236, 1080, r, g, b);
    EXPECT_LT(r + g + b, 3.0) << "the left bar";
    screen->Mean(1684, 0, 1920, 1080, r, g, b);
    EXPECT_LT(r + g + b, 3.0) << "the right bar";
    for (const auto& [left, top, what] : {std::tuple{244, 4, "top left"}, std::tuple{1580, 4, "top right"},
                                          std::tuple{244, 980, "bottom left"}, std::tuple{1580, 980, "bottom right"}}) {
        screen->Mean(left, top, left + 96, top + 96, r, g, b);
        EXPECT_GT(r + g + b, 20.0) << "the picture's " << what << " corner is drawn";
    }
    EXPECT_TRUE(game.Alive()) << game.Output();
}

TEST_F(Desktop, PlainClicksReadTheStoryPassTheCalendarAndEnterARoomThenTheWindowManagerClosesIt)
{
    // A window manager, where there is one, makes this full screen itself.
    Start(1024, 768, true);
    if (HasFatalFailure() || IsSkipped()) return;
    const TXServer& x = *X;
    TGameProcess& game = *Game;

    std::this_thread::sleep_for(1s);
    QuickClick(x, Places().Play);
    // Every balloon waits for a click; Continue shows when the story is over.
    const bool calendar = WaitFor(
        [&] {
            QuickClick(x, {100, 450});
            QuickClick(x, Places().Continue);
            return Logged(game, "State exam to calendar");
        },
        120s);
    ASSERT_TRUE(calendar) << "the story did not take plain clicks:\n" << game.Output();
    ASSERT_TRUE(WaitFor(
        [&] {
            QuickClick(x, {400, 300});
            return Logged(game, "State calendar to map");
        },
        60s))
        << "the calendar did not take plain clicks:\n" << game.Output();
    std::this_thread::sleep_for(3s); // the map fades in
    ASSERT_TRUE(WaitFor(
        [&] {
            QuickClick(x, Places().Card);
            return Logged(game, "State map to room");
        },
        20s))
        << "the map card did not take a plain click:\n" << game.Output();
    x.Grab("desktop-room-1024");

    if (!OnPath("openbox")) return;
    // Closed as a desktop closes a window: the game ends at once and well.
    x.Xdo("search --name Quorvale windowactivate --sync key --clearmodifiers alt+F4");
    const auto status = game.WaitExit(20s);
    ASSERT_TRUE(status) << "the window manager's close did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << "\n" << game.Output();
    EXPECT_TRUE(fs::exists(User.Folder / "save" / "Merlin.sav"));
    EXPECT_FALSE(fs::exists(User.Folder / "error.txt")) << ReadText(User.Folder / "error.txt");
}

TEST_F(Desktop, TheMenuAtRestLeavesTheProcessorMostlyIdle)
{
    Start(800, 600);
    if (HasFatalFailure() || IsSkipped()) return;
    TGameProcess& game = *Game;
    std::this_thread::sleep_for(2s);
    const double before = game.CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(10s);
    const double used = game.CpuSeconds() - before;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Xvfb honours no vertical sync: unpaced, the loop drew thousands of
    // frames a second over every core. Paced to the display, a frame is drawn
    // each 1/60 s, which a software rasteriser with a sanitized build still
    // needs about a core for; two would mean frames drawn that nobody sees.
    std::printf("the menu at rest used %.2f processor cores\n", used / seconds);
    EXPECT_LT(used / seconds, 2.0) << used << " s of processor time in " << seconds << " s";
    EXPECT_TRUE(game.Alive()) << game.Output();
}

TEST(SecondCopy, OnTheSameDataFolderItStopsAndTouchesNothing)
{
    TUser user;
    auto atMenu = [](const TGameProcess& g) { return Logged(g, "to main menu"); };
    // What the first copy left: every file's size and bytes.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(user.Folder))
            if (e.is_regular_file()) files[fs::relative(e.path(), user.Folder).string()] = ReadText(e.path());
        return files;
    };
    TGameProcess first(user.Data, user.Home, user.Logs / "first.txt");
    ASSERT_TRUE(WaitFor([&] { return atMenu(first); }, 90s)) << first.Output();
    const auto before = snapshot();

    TGameProcess second(user.Data, user.Home, user.Logs / "second.txt");
    const auto status = second.WaitExit(30s);
    ASSERT_TRUE(status) << "the second copy did not stop:\n" << second.Output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
    EXPECT_TRUE(Logged(second, "already running")) << second.Output();
    EXPECT_EQ(snapshot(), before) << "the second copy changed the data folder";
    EXPECT_TRUE(first.Alive());

    // A copy killed outright leaves no lock behind.
    kill(first.Pid(), SIGKILL);
    first.WaitExit(10s);
    TGameProcess third(user.Data, user.Home, user.Logs / "third.txt");
    ASSERT_TRUE(WaitFor([&] { return atMenu(third); }, 90s)) << third.Output();
    third.Stop();
    const auto ended = third.WaitExit(1s);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "SIGTERM ends the game well:\n" << third.Output();
}
