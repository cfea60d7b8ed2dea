// The built game as a real process on an X server of its own (Xvfb), driven
// only by X events (xdotool) as a person would: a fresh install, the name
// typed into the new-player form, Play. The screen is read back (xwd) and
// the settings and save files it leaves are checked.
#include "TestSupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"
#include "platform/GfxPixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The screen of the X server, the game's own size: in full screen the game
// fills it one to one. (Without a window manager a larger screen leaves the
// window at 800 x 600 while the picture is scaled for the whole screen.)
constexpr int ScreenW = 800, ScreenH = 600;
constexpr double Zoom = 1.0;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool OnPath(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process with its environment, output into a file.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& output)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Ends a child this test started, asking first.
void Stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(200ms);
    }
    return done();
}

// The X server's screen, from an xwd dump (ZPixmap, 24 or 32 bits a pixel).
struct TScreen {
    qv::TPixels Pixels;

    // Mean red, green and blue over a rectangle of the game's 800 x 600.
    void Mean(int left, int top, int right, int bottom, double& r, double& g, double& b) const
    {
        r = g = b = 0;
        int n = 0;
        for (int y = static_cast<int>(top * Zoom); y < static_cast<int>(bottom * Zoom); y += 2)
            for (int x = static_cast<int>(left * Zoom); x < static_cast<int>(right * Zoom); x += 2) {
                const uint32_t c = Pixels.At(x, y);
                r += (c >> 16) & 255;
                g += (c >> 8) & 255;
                b += c & 255;
                ++n;
            }
        r /= n;
        g /= n;
        b /= n;
    }
};

// Where the test pictures go, to be looked at.
fs::path FramesFolder()
{
    const char* d = std::getenv("QV_TEST_OUTPUT");
    const fs::path p = d && *d ? fs::path(d) : fs::temp_directory_path() / "quorvale-test-frames";
    fs::create_directories(p);
    return p;
}

uint32_t Be32(const std::string& d, size_t at)
{
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
           uint32_t(uint8_t(d[at + 3]));
}

int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

std::optional<TScreen> Grab(const std::string& display, const fs::path& file)
{
    const std::string cmd = "xwd -root -silent -display " + display + " > " + file.string() + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    const std::string d = ReadText(file);
    if (d.size() < 100) return std::nullopt;
    const uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), w = Be32(d, 16), h = Be32(d, 20),
                   byteOrder = Be32(d, 28), bpp = Be32(d, 44), line = Be32(d, 48), rm = Be32(d, 56), gm = Be32(d, 60),
                   bm = Be32(d, 64), colours = Be32(d, 76);
    const size_t data = headerSize + static_cast<size_t>(colours) * 12;
    if (format != 2 || (bpp != 32 && bpp != 24) || d.size() < data + static_cast<size_t>(line) * h) return std::nullopt;
    TScreen s;
    s.Pixels = qv::TPixels(static_cast<int32_t>(w), static_cast<int32_t>(h));
    const size_t step = bpp / 8;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t at = data + static_cast<size_t>(y) * line + x * step;
            uint32_t p = 0;
            for (size_t k = 0; k < step; ++k) {
                const uint32_t byte = uint8_t(d[at + k]);
                p |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
            }
            const uint32_t r = (p & rm) >> Shift(rm), g = (p & gm) >> Shift(gm), b = (p & bm) >> Shift(bm);
            s.Pixels.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), 0xFF000000u | r << 16 | g << 8 | b);
        }
    qv::SavePng(FramesFolder() / file.filename().replace_extension(".png"), s.Pixels);
    return s;
}

// A press of the left button at a point of the game's 800 x 600.
void ClickAt(const std::string& display, int x, int y)
{
    const std::string cmd = "DISPLAY=" + display + " xdotool mousemove " + std::to_string(static_cast<int>(x * Zoom)) + " " +
                            std::to_string(static_cast<int>(y * Zoom)) + " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

} // namespace

TEST(BlackBox, AFreshInstallTakesANameFromTheKeyboardAndPlaysOnFromThePlayButton)
{
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";

    qvtest::TempDir dir;
    const fs::path home = dir.Path() / "home", data = dir.Path() / "data", logs = dir.Path() / "logs";
    fs::create_directories(home);
    fs::create_directories(data);
    fs::create_directories(logs);
    // A display of this process's own.
    const std::string display = ":" + std::to_string(90 + getpid() % 400);
    const pid_t x = Start({"Xvfb", display, "-screen", "0", std::to_string(ScreenW) + "x" + std::to_string(ScreenH) + "x24",
                           "-nolisten", "tcp"},
                          {}, logs / "xvfb.txt");
    ASSERT_GT(x, 0);
    const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }, 10s)) << ReadText(logs / "xvfb.txt");

    const fs::path program = fs::path(QV_TEST_GAME_DIR) / "quorvale";
    const pid_t game = Start({program.string()},
                             {{"DISPLAY", display},
                              {"HOME", home.string()},
                              {"XDG_DATA_HOME", data.string()},
                              {"SDL_VIDEODRIVER", "x11"},
                              {"SDL_AUDIODRIVER", "dummy"},
                              {"ASAN_OPTIONS", "detect_leaks=0"}},
                             logs / "game.txt");
    ASSERT_GT(game, 0);
    const fs::path user = data / "quorvale";
    const fs::path settings = user / "QuorvaleSave.cfg", save = user / "save" / "Merlin.sav";
    auto alive = [&] { return waitpid(game, nullptr, WNOHANG) == 0; };

    // The first start writes its settings; the intro and the splash pass,
    // and the menu asks for a name. Keys before the form is up go nowhere.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(settings); }, 60s)) << ReadText(logs / "game.txt");
    const std::string type = "DISPLAY=" + display + " xdotool mousemove 400 300 type --delay 60 Merlin";
    const std::string enter = "DISPLAY=" + display + " xdotool key Return";
    bool created = false;
    for (int attempt = 0; attempt < 60 && !created && alive(); ++attempt) {
        std::this_thread::sleep_for(2s);
        if (std::system(type.c_str()) != 0 || std::system(enter.c_str()) != 0) break;
        created = WaitFor([&] { return fs::exists(save); }, 1s);
    }
    ASSERT_TRUE(created) << "no profile made from the keyboard:\n" << ReadText(logs / "game.txt");
    std::this_thread::sleep_for(2s);
    const auto menu = Grab(display, logs / "blackbox-menu.xwd");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Pixels.Width, ScreenW);
    double r = 0, g = 0, b = 0;
    menu->Mean(0, 0, 800, 600, r, g, b);
    EXPECT_GT(b, r) << "the menu's night sky";
    EXPECT_GT(r + g + b, 60.0) << "something drawn";

    // Play: the menu gives way to the exam screen's warm desk.
    ClickAt(display, 442, 260);
    std::optional<TScreen> exam;
    const bool changed = WaitFor(
        [&] {
            exam = Grab(display, logs / "blackbox-exam.xwd");
            if (!exam) return false;
            exam->Mean(0, 0, 160, 600, r, g, b);
            return r > b + 20;
        },
        30s);
    EXPECT_TRUE(changed) << "the exam screen did not follow Play: mean colour " << r << ", " << g << ", " << b;
    EXPECT_TRUE(alive()) << ReadText(logs / "game.txt");

    Stop(game);
    Stop(x);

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
