// The built game on an X server with a window manager, its options changed
// by real clicks: what the options' OK confirms reaches the settings file,
// and volumes changed on an open options form do not, however the program
// is ended (the window manager's close, SIGTERM).
#include "BlackBoxSupport.h"
#include "GameHarness.h"
#include "PlaySupport.h"
#include "TestSupport.h"

#include "game/shell/GameSettings.h"
#include "game/shell/HandlerNames.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

using namespace blackbox;
using namespace std::chrono_literals;
namespace n = qv::names;

namespace {

struct TOptionsPlaces {
    TPoint2 Options, MusicDown, OptionsOk;
    TIntRect MusicGauge;
};

TPoint2 Centre(const TIntRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Where the menu and its options form draw what is pressed, read off the
// game itself through the harness; the screen is the game's 800 x 600.
const TOptionsPlaces& Places()
{
    static const TOptionsPlaces places = [] {
        gametest::TGameHarness h(gametest::Windowed("Merlin"));
        TGame& g = h.Game();
        playtest::ReadyMenu(h);
        auto at = [&](const char* handler) { return Centre(playtest::ButtonRaising(g, handler)->GetScreenRect()); };
        return TOptionsPlaces{at(n::OptionsHandler), at(n::MusicDownHandler), at(n::OptionsOkHandler),
                              g.GuiEngine->FindComponent(n::MusicVolumeCells)->GetScreenRect()};
    }();
    return places;
}

void Click(const TXServer& x, TPoint2 at)
{
    x.Xdo("mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " click 1");
    std::this_thread::sleep_for(600ms);
}

TGameSettings SettingsIn(const fs::path& user)
{
    TGameSettings s;
    if (const auto bytes = qv::ReadFile(user / "QuorvaleSave.cfg")) qv::SettingsFromBytes(*bytes, s);
    return s;
}

// The music gauge's mean colour on the screen now.
std::array<double, 3> Gauge(const TXServer& x, const std::string& frame)
{
    std::array<double, 3> rgb{};
    const auto screen = x.Grab(frame);
    if (!screen) return rgb;
    const TIntRect& r = Places().MusicGauge;
    screen->Mean(r.Left, r.Top, r.Right, r.Bottom, rgb[0], rgb[1], rgb[2]);
    return rgb;
}

enum class TEnding { WindowManagerClose, Sigterm };

class BlackBoxOptions : public ::testing::TestWithParam<TEnding> {};

} // namespace

TEST_P(BlackBoxOptions, TheSettingsFileKeepsTheVolumesLastConfirmed)
{
    if (const std::string missing = MissingTools(); !missing.empty())
        GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)";
    if (GetParam() == TEnding::WindowManagerClose && !OnPath("openbox")) GTEST_SKIP() << "openbox not installed";
    Places();
    qvtest::TempDir dir;
    const fs::path home = dir.Path() / "home", data = dir.Path() / "data", logs = dir.Path() / "logs";
    const fs::path user = data / "quorvale";
    for (const fs::path& f : {home, user, logs}) fs::create_directories(f);
    // A player already chosen, full screen on the game's own size: the
    // screen is the game's picture one to one.
    TGameSettings start;
    start.SetPlayerName("Merlin");
    start.FullScreen = 1;
    start.SFXVolume = 100;
    start.MusicVolume = 100;
    const std::vector<uint8_t> bytes = qv::SettingsToBytes(start);
    std::ofstream(user / "QuorvaleSave.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const TXServer x(800, 600, logs, true);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, data, home, logs / "game.txt");
    ASSERT_TRUE(WaitFor([&] { return game.Output().find("to main menu") != std::string::npos; }, 90s)) << game.Output();
    std::this_thread::sleep_for(3s); // the menu fades in

    // Confirmed: Music - twice, then OK.
    Click(x, Places().Options);
    Click(x, Places().MusicDown);
    Click(x, Places().MusicDown);
    Click(x, Places().OptionsOk);
    ASSERT_TRUE(WaitFor([&] { return SettingsIn(user).MusicVolume == 80; }, 10s))
        << "the clicks did not reach the options:\n" << game.Output();

    // Not confirmed: the form open again, Music - twice, and the game ended.
    Click(x, Places().Options);
    const auto before = Gauge(x, "blackbox-options-80");
    Click(x, Places().MusicDown);
    Click(x, Places().MusicDown);
    EXPECT_NE(Gauge(x, "blackbox-options-60"), before) << "the gauge shows the presses";
    if (GetParam() == TEnding::WindowManagerClose)
        x.Xdo("search --name Quorvale windowactivate --sync key --clearmodifiers alt+F4");
    else
        kill(game.Pid(), SIGTERM);
    const auto status = game.WaitExit(20s);
    ASSERT_TRUE(status) << "the game did not end:\n" << game.Output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << "\n" << game.Output();
    EXPECT_NE(game.Output().find("The game ends"), std::string::npos) << "through the exit's save";

    const TGameSettings kept = SettingsIn(user);
    EXPECT_EQ(kept.MusicVolume, 80);
    EXPECT_EQ(kept.SFXVolume, 100);
    EXPECT_EQ(kept.FullScreen, 1);
    EXPECT_EQ(kept.GetPlayerName(), "Merlin");
    EXPECT_FALSE(fs::exists(user / "error.txt")) << ReadText(user / "error.txt");
}

INSTANTIATE_TEST_SUITE_P(Endings, BlackBoxOptions, ::testing::Values(TEnding::WindowManagerClose, TEnding::Sigterm),
                         [](const ::testing::TestParamInfo<TEnding>& info) {
                             return info.param == TEnding::WindowManagerClose ? std::string("WindowManagerClose")
                                                                              : std::string("Sigterm");
                         });
