// The rooms in the running game, on the offscreen driver over the built
// program folder:
//  - building the rooms of a level (four rooms from their level and pattern
//    files; target under 50 ms);
//  - the first new game: the catalogue from the word list and all 25 level
//    files, then the draw of every room's objects;
//  - one tick of a room with all its objects and fires (target under 0.1 ms);
//  - one frame of that room on the processor: its three drawing routines and
//    handing the batch to OpenGL (target under 0.5 ms).
#include "BenchGame.h"

#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "engine/GfxSpriteEngine.h"

#include <string>

namespace {

TGame* Game = nullptr;

// The room of the sample data with the most objects among those with fires.
int32_t BusiestFireRoom(TGame& g, int32_t& level)
{
    int32_t best = 1;
    size_t most = 0;
    for (int32_t l = 1; l <= 24; ++l) {
        g.Player->CurrentLevel = l;
        g.Player->LoadLevelRooms();
        for (int32_t slot = 1; slot <= 4; ++slot) {
            const TLevel* room = g.Player->LevelFramework->Room(slot);
            if (!room || !room->Fire1) continue;
            const size_t n = room->Objects().size();
            if (n > most) {
                most = n;
                best = slot;
                level = l;
            }
        }
    }
    return best;
}

void BM_LoadLevelRooms(benchmark::State& state)
{
    TPlayer& p = *Game->Player;
    int32_t level = 0;
    for (auto _ : state) {
        p.CurrentLevel = level % 24 + 1;
        ++level;
        p.LoadLevelRooms();
    }
    state.SetLabel("target 50 ms");
}

void BM_FirstNewGame(benchmark::State& state)
{
    TPlayer& p = *Game->Player;
    for (auto _ : state) {
        p.ObjectCatalogue.reset();
        p.NewGame();
    }
}

void Enter(TGame& g, int32_t level, int32_t slot)
{
    g.Player->CurrentLevel = level;
    g.Player->LoadLevelRooms();
    g.Player->LevelFramework->SetCurrent(slot);
    g.SetState(gsRoom);
    g.Transition = gsNone;
}

void BM_RoomTick(benchmark::State& state)
{
    int32_t level = 1;
    const int32_t slot = BusiestFireRoom(*Game, level);
    Enter(*Game, level, slot);
    TLevel& room = *Game->CurrentRoom();
    for (auto _ : state) room.Update();
    state.SetLabel(room.RoomId + ", " + std::to_string(room.Objects().size()) + " objects; target 0.1 ms");
}

void BM_RoomFrame(benchmark::State& state)
{
    int32_t level = 1;
    const int32_t slot = BusiestFireRoom(*Game, level);
    Enter(*Game, level, slot);
    TLevel& room = *Game->CurrentRoom();
    for (int i = 0; i < 120; ++i) room.Update(); // fires lit
    TGfxDevice& device = GameDevice();
    for (auto _ : state) {
        device.BeginScene();
        room.DrawBackground();
        room.DrawOver();
        room.DrawTop();
        device.Canvas().Flush();
        device.EndScene();
    }
    state.SetLabel(room.RoomId + "; target 0.5 ms");
}

} // namespace

int main(int argc, char** argv)
{
    return qvbench::RunWithGame(argc, argv, [](TGame& game) {
        Game = &game;
        benchmark::RegisterBenchmark("LoadLevelRooms", BM_LoadLevelRooms)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("FirstNewGame", BM_FirstNewGame)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RoomTick", BM_RoomTick)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("RoomFrame", BM_RoomFrame)->Unit(benchmark::kMicrosecond);
    });
}
