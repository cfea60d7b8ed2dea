// One particle system at capacity 5000 under full emission: the cost of one
// Update and one Render (to the recording canvas) per live particle.
#include "platform/GfxImages.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "engine/XParticles.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct FullSystem {
    qv::TRandom Random{12345};
    TRecordingCanvas Canvas;
    TGfxImages Images{nullptr};
    TXParticleDevice Device{&Canvas, &Images, {800, 600}};
    TXParticleSystem System{5000, Random, &Device};

    FullSystem()
    {
        auto image = std::make_unique<TGfxImage>();
        image->Name = "spark";
        image->PatternSize = {16, 16};
        image->PatternCount = 8;
        Images.Add(std::move(image));

        TXParticleSettings s = System.Settings;
        s.ImageName = "spark";
        s.DrawFx = 0x100;
        s.EmissionRate = 20000; // far more than the pool takes: always full
        s.Lifetime = 1e9f;
        s.LifeMin = 0.5f;
        s.LifeMax = 1.5f;
        s.Middle = 0.4f;
        s.Spread = 6.28f;
        s.VelocityMin = 20;
        s.VelocityMax = 80;
        s.GravityMin = 1;
        s.GravityMax = 3;
        s.AccelMin = -1;
        s.AccelMax = 1;
        s.TangAccelMin = -2;
        s.TangAccelMax = 2;
        s.ScaleStart = {0.5f, 0.5f};
        s.ScaleMid = {1.5f, 1.5f};
        s.ScaleEnd = {0.1f, 0.1f};
        s.ScaleRnd = 0.3f;
        s.SpinMin = -3;
        s.SpinMax = 3;
        s.ColorStart = 0xFFFFC040u;
        s.ColorMid = 0xC0FF4000u;
        s.ColorEnd = 0x00400000u;
        s.ColorRnd = 0.2f;
        s.FrameEnd = 7;
        System.ApplySettings(s);
        System.BindImage();
        for (int i = 0; i < 8; ++i) System.AddEmitter({i * 10 - 40, 0});
        System.StartAt({400, 300});
        for (int i = 0; i < 120; ++i) System.Update(1.0f / 60.0f);
    }
};

void BM_ParticleUpdate(benchmark::State& state)
{
    FullSystem f;
    int64_t particles = 0;
    for (auto _ : state) {
        f.System.Update(1.0f / 60.0f);
        particles += f.System.Count();
    }
    state.counters["live"] = f.System.Count();
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleRender(benchmark::State& state)
{
    FullSystem f;
    f.Canvas.Calls.reserve(5000);
    int64_t particles = 0;
    for (auto _ : state) {
        f.Canvas.Calls.clear();
        f.System.Render(0, 0);
        particles += f.System.Count();
        benchmark::DoNotOptimize(f.Canvas.Calls.data());
    }
    state.counters["live"] = f.System.Count();
    state.counters["drawn"] = static_cast<double>(f.Canvas.Calls.size());
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleRender)->Unit(benchmark::kMicrosecond);

// The same drawing into a canvas that keeps nothing: the particle system's own
// share of the cost above, without the recorder's.
struct NullCanvas : TGfxCanvas {
    int64_t Quads = 0;
    void TexQuad(const TGfxImage&, int32_t, const TIntRect*, bool, bool, const TPointQuad& points, const TColorQuad&,
                 uint32_t) override
    {
        benchmark::DoNotOptimize(points);
        ++Quads;
    }
    void FillQuad(const TPointQuad&, const TColorQuad&, uint32_t) override {}
    void Line(TPointF, TPointF, uint32_t) override {}
    void PutPixel(TPointF, uint32_t) override {}
};

void BM_ParticleRenderNullCanvas(benchmark::State& state)
{
    FullSystem f;
    NullCanvas canvas;
    int64_t particles = 0;
    for (auto _ : state) {
        f.System.RenderTo(canvas, 0, 0);
        particles += f.System.Count();
    }
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleRenderNullCanvas)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
