// One tick and one frame of a scene of 2000 animated pattern sprites in three
// levels (20 top-level sprites, 9 children each, 10 grandchildren each): Move,
// FreeDeadSprites and the three draw passes on the recording canvas.
#include "platform/GfxImages.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "platform/RecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a whole tick of a sprite tree, from movement through drawing, and reports it per sprite.
// SceneTick registers a sheet image, then builds the tree under one engine through Animated, whose
// running number sets the position, depth and animation of the sprite. The timed loop records the
// draw calls and empties the recording each round.
constexpr int kTop = 20;
constexpr int kChildren = 9;
constexpr int kGrandchildren = 10;
// 20 * (1 + 9 * 11) = 2000: each top sprite brings itself, 9 children and 90 grandchildren.
constexpr int kSprites = kTop * (1 + kChildren * (1 + kGrandchildren));

TSpriteExPattern* Animated(TSprite* parent, int i)
{
    auto* s = new TSpriteExPattern(parent);
    s->ImageName = "sheet";
    s->X = float((i * 37) % 760);
    s->Y = float((i * 53) % 560);
    s->SetZ(i % 7);
    s->StartAnimation("sheet", 0, 8, 0.25f, true, i % 2 == 0, true, uint8_t(i % 3));
    s->SetDrawMode(i % 5 == 4 ? 1 : 0);
    s->Angle = 0.1f;
    return s;
}

void SceneTick(benchmark::State& state)
{
    THeadlessTextureFactory factory;
    TGfxImages images(&factory);
    auto image = std::make_unique<TGfxImage>();
    image->Name = "sheet";
    image->PatternSize = {64, 64};
    image->PaddingSize = {2, 2};
    image->PatternCount = 8;
    images.Add(std::move(image));
    TRecordingCanvas canvas;

    TSpriteEngine engine;
    engine.Canvas = &canvas;
    engine.Images = &images;
    int n = 0;
    for (int t = 0; t < kTop; ++t) {
        TSprite* top = Animated(&engine, n++);
        for (int c = 0; c < kChildren; ++c) {
            TSprite* child = Animated(top, n++);
            for (int g = 0; g < kGrandchildren; ++g) Animated(child, n++);
        }
    }
    // SpriteCount has to include the nested sprites. On a mismatch the timed loop does not run, as
    // the figure per sprite divides by kSprites.
    if (n != kSprites || engine.SpriteCount != kSprites) state.SkipWithError("scene not built as planned");

    for (auto _ : state) {
        engine.Move(1.0f);
        engine.FreeDeadSprites();
        engine.Draw();
        engine.Draw2();
        engine.Draw3();
        benchmark::DoNotOptimize(canvas.Calls.data());
        // Without this the recorded calls would pile up from round to round.
        canvas.Clear();
    }
    // The inverted rate gives time per sprite: a round of 200 microseconds reads as 0.1
    // microseconds.
    state.counters["per_sprite"] =
        benchmark::Counter(double(kSprites), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(SceneTick)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
