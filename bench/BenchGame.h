#pragma once
// The real game for a benchmark program: started on the offscreen driver over
// the built program folder (or the one given in QV_GAME_DIR) with a user
// folder of its own, and ended when the benchmarks have run.
#include "game/shell/MainFm.h"
#include "game/shell/uGame.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace qvbench {

// Starts the game, hands it to Run and ends it; the program's exit code.
inline int WithGame(const std::function<void(TGame&)>& Run)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game's info lines would bury the measurements; its warnings and errors still show.
    qv::SetLogLevel(qv::LogLevel::Warning);
    const char* folder = std::getenv("QV_GAME_DIR");
    qv::SetProgramFolder(folder && *folder ? folder : QV_BENCH_GAME_DIR);
    char tmpl[] = "/tmp/quorvale-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    qv::SetUserDataFolder(tmpl);
    qv::SetDialogHandler([](const qv::TDialogRequest&) { return 0; });
    Application().Title = "Quorvale";
    auto form = std::make_unique<TMainForm>();
    Application().CreateForm(*form);
    if (!form->Game) {
        std::fprintf(stderr, "the game did not start: %s\n", form->StartupError.c_str());
        std::filesystem::remove_all(tmpl);
        return 1;
    }
    Run(*form->Game);
    form.reset();
    GameDevices().Finalize();
    std::filesystem::remove_all(tmpl);
    return 0;
}

// The same for the library's benchmarks: Register adds them for the game and
// they run before it ends. A program with none of them calls WithGame, as the
// library would only report that it found nothing to run.
inline int RunWithGame(int argc, char** argv, const std::function<void(TGame&)>& Register)
{
    return WithGame([&](TGame& game) {
        Register(game);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    });
}

} // namespace qvbench
