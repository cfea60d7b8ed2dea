// The game's start-up and the controller's own cost in the intro, on the
// offscreen driver over the built program folder:
//  - start-up: from entering main to the first frame presented (and from the
//    process's start, as the system counts it in clock ticks);
//  - one logic tick of the intro (TGame::Update alone), and one frame's work
//    on the processor (TGame::Render and handing the batch to OpenGL).
#include "game/shell/MainFm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxTimer.h"
#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Seconds since the process started, from /proc (clock-tick resolution).
double ProcessAge()
{
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    std::ifstream up("/proc/uptime");
    double uptime = 0;
    up >> uptime;
    return uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    const double ageAtMain = ProcessAge();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game's info lines would bury the measurements; its warnings and errors still show.
    qv::SetLogLevel(qv::LogLevel::Warning);
    qv::SetProgramFolder(QV_BENCH_GAME_DIR);
    char tmpl[] = "/tmp/quorvale-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    qv::SetUserDataFolder(tmpl);
    qv::SetDialogHandler([](const qv::TDialogRequest&) { return 0; });

    Application().Title = "Quorvale";
    TMainForm form;
    Application().CreateForm(form);
    if (!form.Game) {
        std::fprintf(stderr, "the game did not start: %s\n", form.StartupError.c_str());
        return 1;
    }
    GameTimer().Idle(); // the first pass draws the first frame
    GameDevice().Finish();
    const Clock::time_point first = Clock::now();
    std::printf("start-up to the first frame: %.1f ms from main, %.0f ms from the process's start (target 500 ms)\n",
                Ms(first - start), (ageAtMain * 1000.0) + Ms(first - start));

    // "--first-frame" stops here, for counting the start-up's instructions alone.
    if (argc > 1 && std::string(argv[1]) == "--first-frame") return 0;

    // The intro's ticks and frames, each timed on its own.
    TGame& game = *form.Game;
    const int ticks = 600;
    Clock::duration tickTime{}, frameTime{};
    for (int i = 0; i < ticks && game.State == gsIntro; ++i) {
        const Clock::time_point t0 = Clock::now();
        game.Update();
        const Clock::time_point t1 = Clock::now();
        GameDevice().BeginScene();
        game.Render();
        GameDevice().Canvas().Flush();
        GameDevice().EndScene();
        frameTime += Clock::now() - t1;
        tickTime += t1 - t0;
    }
    std::printf("intro tick (controller only): %.4f ms (target 0.2 ms)\n", Ms(tickTime) / ticks);
    std::printf("intro frame, processor work: %.3f ms\n", Ms(frameTime) / ticks);
    std::filesystem::remove_all(tmpl);
    return 0;
}
