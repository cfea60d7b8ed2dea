// The main menu and the school map in the running game, on the offscreen
// driver over the built program folder, each at its busiest:
//  - the menu with its four clouds and six bats in flight, the welcome
//    window up: one tick (TGame::Update) and one frame's processor work
//    (TGame::Render and handing the batch to OpenGL);
//  - the map with four room buttons, one of them under the cursor, the
//    cauldron, the scroll and the map's layout: the same two.
// Targets: a tick under 0.15 ms, a frame's processor work under 0.8 ms.
#include "BenchGame.h"

#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Application.h"

#include <benchmark/benchmark.h>

namespace {

TGame* Game = nullptr;

void Frame(TGame& g)
{
    TGfxDevice& device = GameDevice();
    device.BeginScene();
    g.Render();
    device.Canvas().Flush();
    device.EndScene();
}

void OnTheMenu(TGame& g)
{
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.LoadGuiLayout(qv::names::MainMenuLayout);
    g.MainMenu->Show();
    g.MainMenu->Fade->SetSteady();
    g.Player->Name = "Anna";
    TMainMenu& menu = *g.MainMenu;
    while (menu.BatCount() < 6) new TBat(menu.SpriteEngine.get(), &menu);
    menu.BatTimer = 0.0; // no more than these
}

void BM_MenuTick(benchmark::State& state)
{
    TGame& g = *Game;
    OnTheMenu(g);
    for (auto _ : state) {
        g.Update();
        state.PauseTiming();
        // Bats that have left are sent again, so six stay in flight.
        while (g.MainMenu->BatCount() < 6) new TBat(g.MainMenu->SpriteEngine.get(), g.MainMenu.get());
        g.MainMenu->BatTimer = 0.0;
        state.ResumeTiming();
    }
    state.SetLabel("target 0.15 ms");
}

void BM_MenuFrame(benchmark::State& state)
{
    TGame& g = *Game;
    OnTheMenu(g);
    for (int i = 0; i < 60; ++i) g.Update();
    for (auto _ : state) Frame(g);
    state.SetLabel("target 0.8 ms");
}

void OnTheMap(TGame& g)
{
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.Player->Name = "Anna";
    g.Player->CurrentLevel = 2; // four rooms
    g.Player->LoadLevelRooms();
    g.Map->Show();
    g.Map->Fade->SetSteady();
    int32_t buttons = 0;
    for (const TSprite* s : g.Map->SpriteEngine->List()) buttons += dynamic_cast<const TMapButton*>(s) ? 1 : 0;
    // Without built rooms, buttons of no room stand in (their counts read 0).
    const char* standIns[] = {"Corvanne_Room", "Grand_Ballroom", "Library_2", "Basement"};
    for (int32_t k = buttons; k < 4; ++k) new TMapButton(nullptr, standIns[k], g.Map.get());
    Application().SetCursorPos(460, 420); // over a picture
}

void BM_MapTick(benchmark::State& state)
{
    TGame& g = *Game;
    OnTheMap(g);
    for (auto _ : state) {
        g.Update();
        state.PauseTiming();
        g.Player->TimeLeft = 1000.0f;
        state.ResumeTiming();
    }
    state.SetLabel("target 0.15 ms");
}

void BM_MapFrame(benchmark::State& state)
{
    TGame& g = *Game;
    OnTheMap(g);
    for (int i = 0; i < 60; ++i) g.Update();
    for (auto _ : state) Frame(g);
    state.SetLabel("target 0.8 ms");
}

} // namespace

int main(int argc, char** argv)
{
    return qvbench::RunWithGame(argc, argv, [](TGame& game) {
        Game = &game;
        benchmark::RegisterBenchmark("MainMenuTick", BM_MenuTick)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MainMenuFrame", BM_MenuFrame)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MapTick", BM_MapTick)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MapFrame", BM_MapFrame)->Unit(benchmark::kMicrosecond);
    });
}
