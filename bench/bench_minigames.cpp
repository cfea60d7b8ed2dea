// Both mini-games in the running game at their busiest, on the offscreen
// driver over the built program folder: the rope full of letters or
// ingredients, the word game's board with a finished word flying in its
// sparks, and the potion's liquid running through its colours.
//  - one tick: the game's own update (target under 0.15 ms);
//  - one frame on the processor: its drawing and handing the batch to OpenGL
//    (target under 0.8 ms).
#include "BenchGame.h"

#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame1Letters.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/GfxDevice.h"

#include <functional>
#include <string>

namespace {

TGame* Game = nullptr;

// Ticks until the rope holds as many items as it ever does.
void FillRope(TMinigameFrameWork& mg, const std::function<void()>& tick)
{
    mg.StoryDialogs->Clear();
    for (int i = 0; i < 60 * 25; ++i) tick();
}

size_t Items(TSpriteEngine& engine)
{
    return engine.List().size();
}

void WordGameBusy(TGame& g)
{
    g.Player->CurrentLevel = 9;
    g.Minigame1->Start();
    TMinigame1FrameWork& mg = *g.Minigame1;
    FillRope(mg, [&] { mg.Update(); });
    // A finished word on its way, its sparks flying.
    mg.CheckWords();
    for (TSprite* s : mg.SpriteEngine->List())
        if (auto* slot = dynamic_cast<TLetterSprite*>(s); slot && slot->Word == mg.WordList.front()) {
            slot->Placed = true;
            mg.PlacedSlots.push_back(slot);
        }
    mg.CheckWords();
    for (int i = 0; i < 20; ++i) mg.Update();
}

void PotionGameBusy(TGame& g)
{
    g.Player->CurrentLevel = 12;
    g.Minigame2->Start();
    TMinigame2FrameWork& mg = *g.Minigame2;
    FillRope(mg, [&] { mg.Update(); });
    mg.WrongPhase = 1;
}

// Keep: what keeps the game at its busiest between ticks.
template <class Mg>
void Tick(benchmark::State& state, Mg& mg, const std::function<void()>& keep)
{
    for (auto _ : state) {
        mg.Update();
        // The clock would run out, and the end would stop the rope.
        mg.SecondsLeft = 500.0;
        keep();
    }
    state.SetLabel(std::to_string(Items(*mg.SpriteEngine)) + " sprites; target 0.15 ms");
}

template <class Mg>
void Frame(benchmark::State& state, Mg& mg)
{
    TGfxDevice& device = GameDevice();
    for (auto _ : state) {
        device.BeginScene();
        mg.Draw();
        device.Canvas().Flush();
        device.EndScene();
    }
    state.SetLabel(std::to_string(Items(*mg.SpriteEngine)) + " sprites; target 0.8 ms");
}

void BM_WordGameTick(benchmark::State& state)
{
    WordGameBusy(*Game);
    Tick(state, *Game->Minigame1, [] {});
}

void BM_WordGameFrame(benchmark::State& state)
{
    WordGameBusy(*Game);
    Frame(state, *Game->Minigame1);
}

void BM_PotionGameTick(benchmark::State& state)
{
    PotionGameBusy(*Game);
    TMinigame2FrameWork& mg = *Game->Minigame2;
    Tick(state, mg, [&] {
        if (mg.WrongPhase == 0) mg.WrongPhase = 1;
    });
}

void BM_PotionGameFrame(benchmark::State& state)
{
    PotionGameBusy(*Game);
    Frame(state, *Game->Minigame2);
}

} // namespace

int main(int argc, char** argv)
{
    return qvbench::RunWithGame(argc, argv, [](TGame& g) {
        Game = &g;
        benchmark::RegisterBenchmark("WordGameTick", BM_WordGameTick)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("WordGameFrame", BM_WordGameFrame)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("PotionGameTick", BM_PotionGameTick)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("PotionGameFrame", BM_PotionGameFrame)->Unit(benchmark::kMicrosecond);
    });
}
