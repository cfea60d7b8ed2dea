// One particle system at capacity 5000 under full emission: the cost of one
// Update and one Render per live particle, to the recording canvas, to a
// canvas that keeps nothing, to the OpenGL canvas on its own (no context: the
// steadiest measure), and to the OpenGL canvas of the offscreen device, with
// the flush and the drawing left out of the timing and then put in.
// Target: Update and Render through the OpenGL canvas together
// (ParticleTickGLCanvas) under 50 ns per particle per tick.
#include "platform/GfxDevice.h"
#include "platform/GfxGLCanvas.h"
#include "platform/GfxImages.h"
#include "platform/GfxPixels.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "engine/XParticles.h"

#include "../tests/engine/BusyParticles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

TGfxDevice* Device = nullptr;
TGfxImage* GLSpark = nullptr; // the sparks sheet in one texture of the device

// The pixel test's busy sparks, emitted far faster than the pool takes, so it
// is always full.
TXParticleSettings BusySettings(TXParticleSettings s)
{
    s = qvtest::BusySparks(s);
    s.EmissionRate = 20000;
    s.Lifetime = 1e9f;
    return s;
}

struct FullSystem {
    qv::TRandom Random{12345};
    TRecordingCanvas Canvas;
    TGfxImages Images{nullptr};
    TXParticleDevice Device{&Canvas, &Images, {800, 600}};
    TXParticleSystem System{5000, Random, &Device};

    // Image: the device's sheet for the OpenGL canvas, else a sheet without textures.
    explicit FullSystem(TGfxImage* image = nullptr)
    {
        if (!image) {
            auto own = std::make_unique<TGfxImage>();
            own->Name = "sparks";
            own->PatternSize = {16, 16};
            own->PatternCount = 8;
            image = Images.Add(std::move(own));
        }
        System.ApplySettings(BusySettings(System.Settings));
        System.SetImage(image);
        for (int i = 0; i < 8; ++i) System.AddEmitter({i * 10 - 40, 0});
        System.StartAt({400, 300});
        for (int i = 0; i < 120; ++i) System.Update(1.0f / 60.0f);
    }
};

void PerParticle(benchmark::State& state, int64_t particles)
{
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleUpdate(benchmark::State& state)
{
    FullSystem f;
    int64_t particles = 0;
    for (auto _ : state) {
        f.System.Update(1.0f / 60.0f);
        particles += f.System.Count();
    }
    state.counters["live"] = f.System.Count();
    PerParticle(state, particles);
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
    PerParticle(state, particles);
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
    PerParticle(state, particles);
}
BENCHMARK(BM_ParticleRenderNullCanvas)->Unit(benchmark::kMicrosecond);

// The OpenGL canvas on its own, without a context: it builds its batch as
// ever and drops it at the flush. No driver threads run beside it, so this
// is the steadiest measure of the canvas's work. With Update: the target's
// measure, a whole tick.
void OnCanvasAlone(benchmark::State& state, bool update)
{
    FullSystem f;
    auto texture = std::make_shared<TGfxTexture>(); // taken for one of the library's
    texture->Width = 128;
    texture->Height = 16;
    texture->Handle = 1;
    f.System.Image->Textures.push_back(texture);
    TGfxGLCanvas canvas;
    int64_t particles = 0;
    for (auto _ : state) {
        if (update) f.System.Update(1.0f / 60.0f);
        f.System.RenderTo(canvas, 0, 0);
        canvas.Flush();
        particles += f.System.Count();
    }
    if (update) state.SetLabel("target 50 ns per particle");
    PerParticle(state, particles);
}

// The same on the device's OpenGL canvas. Unless Drawn, handing the batch to
// OpenGL and drawing it stay out of the timing: what the driver does with the
// quads is the same for every way of building them (and a software driver
// draws on the processor).
void OnDevice(benchmark::State& state, bool update, bool drawn)
{
    FullSystem f(GLSpark);
    TGfxCanvas& canvas = Device->Canvas();
    int64_t particles = 0;
    for (auto _ : state) {
        if (update) f.System.Update(1.0f / 60.0f);
        Device->BeginScene();
        f.System.RenderTo(canvas, 0, 0);
        particles += f.System.Count();
        if (!drawn) state.PauseTiming();
        canvas.Flush();
        Device->EndScene();
        Device->Finish();
        if (!drawn) state.ResumeTiming();
    }
    state.counters["draw calls"] = Device->DrawCalls();
    PerParticle(state, particles);
}

// The sparks sheet, built by the device.
TGfxImage* MakeSpark(TGfxDevice& device)
{
    const auto file = std::filesystem::temp_directory_path() / "quorvale-bench-spark.png";
    if (!qv::SavePng(file, qvtest::SparkSheet())) return nullptr;
    GfxImageSpec spec;
    spec.PatternSize = {16, 16};
    spec.PatternCount = 8;
    spec.Textures.push_back(file);
    device.Images().Source = [&](const std::string&) { return std::optional<GfxImageSpec>(spec); };
    TGfxImage* image = device.Images().Image("sparks");
    device.Images().Source = nullptr;
    std::filesystem::remove(file);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TGfxDevice device;
    if (device.Initialize(nullptr)) {
        Device = &device;
        GLSpark = MakeSpark(device);
    }
    benchmark::RegisterBenchmark("BM_ParticleRenderGLCanvas", OnCanvasAlone, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ParticleTickGLCanvas", OnCanvasAlone, true)->Unit(benchmark::kMicrosecond);
    if (GLSpark) {
        benchmark::RegisterBenchmark("BM_ParticleRenderGL", OnDevice, false, false)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_ParticleTickGL", OnDevice, true, false)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_ParticleFrameGL", OnDevice, true, true)->Unit(benchmark::kMicrosecond);
    } else {
        std::fprintf(stderr, "no OpenGL device (%s): its canvas is measured without it\n", device.LastError().c_str());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
