// A room with its whole HUD in the running game, on the offscreen driver
// over the built program folder: the cauldron with its fire and smoke, the
// scroll listing eight kinds, the cage with three fairies and their sparks,
// and the gargoyle visiting over and over with its water spray.
//  - one tick: the game's sprite engine and the room (target under 0.15 ms);
//  - one frame on the processor: the room's drawing with the HUD's three
//    passes and handing the batch to OpenGL (target under 0.8 ms); the
//    offscreen driver rasterises on the processor too, so this also counts
//    the work a graphics card would do;
//  - the HUD's own share of a frame: its three passes up to the canvas, which
//    only counts what it is given.
#include "BenchGame.h"

#include "game/hud/HudNames.h"
#include "game/hud/uCage.h"
#include "game/hud/uCaldeirao.h"
#include "game/hud/uGargula.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/GfxCanvas.h"
#include "platform/GfxDevice.h"
#include "platform/GfxFonts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

TGame* Game = nullptr;

// The garden of level 3: a room with two fires of its own.
void EnterRoomWithHud(TGame& g)
{
    TPlayer& p = *g.Player;
    p.CurrentLevel = 3;
    p.LoadLevelRooms();
    p.LevelFramework->SetCurrent(4);
    g.SetState(gsRoom);
    g.Transition = gsNone;
    g.FlyingObjects.clear();
    TRoomProgress& list = p.CurrentLevelProgress().Rooms[3];
    for (TRoomObjectProgress& kind : list.Objects) {
        if (kind.Name.empty()) kind = {"Candle", "candle", "candles", 3, 0};
        kind.Found = 0;
    }
    p.Hints = 3;
    g.Cage->ResetFairies();
    g.SetCauldronLevel(60.0);
}

// One tick of the room as the game runs it, the gargoyle sent again whenever it is idle.
void RoomTick(TGame& g)
{
    if (g.Gargoyle->Idle()) g.Gargoyle->Attack();
    g.SpriteEngine->Move(1.0f);
    g.SpriteEngine->FreeDeadSprites();
    if (TLevel* room = g.CurrentRoom()) room->Update();
}

void BM_RoomTickWithHud(benchmark::State& state)
{
    EnterRoomWithHud(*Game);
    for (int i = 0; i < 240; ++i) RoomTick(*Game); // particles at their steady count
    for (auto _ : state) RoomTick(*Game);
    state.SetLabel("target 0.15 ms");
}

void BM_RoomFrameWithHud(benchmark::State& state)
{
    TGame& g = *Game;
    EnterRoomWithHud(g);
    for (int i = 0; i < 240; ++i) RoomTick(g);
    TGfxDevice& device = GameDevice();
    for (auto _ : state) {
        device.BeginScene();
        if (g.CurrentRoom()) {
            g.DrawRoom();
        } else {
            g.SpriteEngine->Draw();
            g.SpriteEngine->Draw2();
            g.SpriteEngine->Draw3();
        }
        device.Canvas().Flush();
        device.EndScene();
    }
    state.SetLabel(std::string(g.CurrentRoom() ? "" : "no room built; ") + "target 0.8 ms");
}

// Takes every drawing call and only counts its quads.
class TCountingCanvas : public TGfxCanvas {
public:
    size_t Quads = 0;
    void TexQuad(const TGfxImage&, int32_t, const TIntRect*, bool, bool, const TPointQuad&, const TColorQuad&,
                 uint32_t) override
    {
        ++Quads;
    }
    void TexQuads(const TGfxImage&, const TPatternQuad*, size_t count, uint32_t) override { Quads += count; }
    void FillQuad(const TPointQuad&, const TColorQuad&, uint32_t) override { ++Quads; }
    void Line(TPointF, TPointF, uint32_t) override {}
    void PutPixel(TPointF, uint32_t) override {}
};

void BM_HudPassesOnly(benchmark::State& state)
{
    TGame& g = *Game;
    EnterRoomWithHud(g);
    for (int i = 0; i < 240; ++i) RoomTick(g);
    TCountingCanvas canvas;
    TGfxCanvas* engineCanvas = g.SpriteEngine->Canvas;
    TGfxCanvas* particleCanvas = g.ParticleDevice.Canvas;
    TGfxNativeFont* font = g.Device->Fonts().Font(qv::names::ScrollFont);
    TGfxCanvas* fontCanvas = font ? font->Canvas : nullptr;
    g.SpriteEngine->Canvas = &canvas;
    g.ParticleDevice.Canvas = &canvas;
    if (font) font->Canvas = &canvas;
    for (auto _ : state) {
        g.SpriteEngine->Draw();
        g.SpriteEngine->Draw2();
        g.SpriteEngine->Draw3();
    }
    g.SpriteEngine->Canvas = engineCanvas;
    g.ParticleDevice.Canvas = particleCanvas;
    if (font) font->Canvas = fontCanvas;
    state.SetLabel(std::to_string(canvas.Quads / std::max<size_t>(state.iterations(), 1)) + " quads a frame");
}

} // namespace

int main(int argc, char** argv)
{
    return qvbench::RunWithGame(argc, argv, [](TGame& game) {
        Game = &game;
        benchmark::RegisterBenchmark("RoomTickWithHud", BM_RoomTickWithHud)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("RoomFrameWithHud", BM_RoomFrameWithHud)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("HudPassesOnly", BM_HudPassesOnly)->Unit(benchmark::kMicrosecond);
    });
}
