// The built game as a real process on an X server of its own (Xvfb), driven
// only by X events (xdotool) as a person would: a fresh install, the name
// typed into the new-player form, Play. The screen is read back (xwd) and
// the settings and save files it leaves are checked.
#include "BlackBoxSupport.h"
#include "TestSupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace blackbox;
using namespace std::chrono_literals;

namespace {

// A press of the left button at a point of the screen, held a moment.
void ClickAt(const TXServer& x, int px, int py)
{
    const std::string args = "mousemove " + std::to_string(px) + " " + std::to_string(py) +
                             " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1";
    ASSERT_EQ(x.Xdo(args), 0) << args;
}

} // namespace

TEST(BlackBox, AFreshInstallTakesANameFromTheKeyboardAndPlaysOnFromThePlayButton)
{
    if (const std::string missing = MissingTools(); !missing.empty())
        GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)";

    qvtest::TempDir dir;
    const fs::path home = dir.Path() / "home", data = dir.Path() / "data", logs = dir.Path() / "logs";
    fs::create_directories(home);
    fs::create_directories(data);
    fs::create_directories(logs);
    // The game's own size: in full screen it fills the screen one to one.
    const TXServer x(800, 600, logs);
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";

    TGameProcess game(x, data, home, logs / "game.txt");
    ASSERT_GT(game.Pid(), 0);
    const fs::path user = data / "quorvale";
    const fs::path settings = user / "QuorvaleSave.cfg", save = user / "save" / "Merlin.sav";

    // The first start writes its settings; the intro and the splash pass,
    // and the menu asks for a name. Keys before the form is up go nowhere.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(settings); }, 60s)) << game.Output();
    bool created = false;
    for (int attempt = 0; attempt < 60 && !created && game.Alive(); ++attempt) {
        std::this_thread::sleep_for(2s);
        if (x.Xdo("mousemove 400 300 type --delay 60 Merlin") != 0 || x.Xdo("key Return") != 0) break;
        created = WaitFor([&] { return fs::exists(save); }, 1s);
    }
    ASSERT_TRUE(created) << "no profile made from the keyboard:\n" << game.Output();
    std::this_thread::sleep_for(2s);
    const auto menu = x.Grab("blackbox-menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Pixels.Width, 800);
    double r = 0, g = 0, b = 0;
    menu->Mean(0, 0, 800, 600, r, g, b);
    EXPECT_GT(b, r) << "the menu's night sky";
    EXPECT_GT(r + g + b, 60.0) << "something drawn";

    // Play: the menu gives way to the exam screen's warm desk.
    ClickAt(x, 442, 260);
    std::optional<TScreen> exam;
    const bool changed = WaitFor(
        [&] {
            exam = x.Grab("blackbox-exam");
            if (!exam) return false;
            exam->Mean(0, 0, 160, 600, r, g, b);
            return r > b + 20;
        },
        30s);
    EXPECT_TRUE(changed) << "the exam screen did not follow Play: mean colour " << r << ", " << g << ", " << b;
    EXPECT_TRUE(game.Alive()) << game.Output();
    game.Stop();

    // What it left: the settings name the player, the profile is at level 1
    // and no error was logged.
    TGameSettings s;
    const auto bytes = qv::ReadFile(settings);
    ASSERT_TRUE(bytes);
    qv::SettingsFromBytes(*bytes, s);
    EXPECT_EQ(s.GetPlayerName(), "Merlin");
    EXPECT_EQ(s.FullScreen, 1) << "a fresh install starts full screen";
    const TSaveRecord record = qv::SaveFromBytes(*qv::ReadFile(save));
    EXPECT_EQ(record.Name, "Merlin");
    EXPECT_EQ(record.CurrentLevel, 1);
    EXPECT_FALSE(fs::exists(user / "error.txt")) << ReadText(user / "error.txt");
}
