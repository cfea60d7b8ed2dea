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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace qvbench {

// Starts the game, lets Register add the benchmarks for it, runs them and
// ends the game; the program's exit code.
inline int RunWithGame(int argc, char** argv, const std::function<void(TGame&)>& Register)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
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
        return 1;
    }
    Register(*form->Game);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form.reset();
    GameDevices().Finalize();
    std::filesystem::remove_all(tmpl);
    return 0;
}

} // namespace qvbench
