// Textured, rotated, blended 64 x 64 quads through the canvas and through the
// plainest OpenGL loop, in the same run on the same device.
#include "platform/GfxBenchSupport.h"
#include "platform/GfxDevice.h"
#include "platform/GfxPixels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Both are set by main before the benchmarks run. Device points to a local of main, so neither may
// be used after main returns.
TGfxDevice* Device = nullptr;
TGfxImage* Sprite = nullptr;

// N quads spread over the screen, each turned about its centre by its own angle.
std::vector<TBareQuad> MakeQuads(int n, int frame)
{
    std::vector<TBareQuad> quads(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double angle = i * 0.37 + frame * 0.01;
        // The remainders keep cx in 32..767 and cy in 32..567, and scatter neighbours: i = 8 gives
        // 776 % 736 = 40, so cx = 72. A turned corner reaches about 45 from its centre, so some
        // stick out past 0.
        const double cx = 32 + (i * 97) % 736, cy = 32 + (i * 53) % 536;
        const double c = std::cos(angle), s = std::sin(angle);
        const double corners[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
        TBareQuad& q = quads[static_cast<size_t>(i)];
        for (int k = 0; k < 4; ++k) {
            const double x = corners[k][0], y = corners[k][1];
            q.Points[static_cast<size_t>(k)] = {static_cast<float>(x * c - y * s + cx),
                                                static_cast<float>(y * c + x * s + cy)};
        }
        // Alpha 0xC0 leaves the quads translucent, so overlaps really blend. The unsigned product
        // wraps harmlessly and its low 24 bits give the colour: i = 1 yields 0xC03779B1, i = 0
        // black.
        const uint32_t tint = 0xC0000000u | static_cast<uint32_t>((i * 2654435761u) & 0x00FFFFFFu);
        q.Colors = {tint, tint, tint, tint};
    }
    return quads;
}

// Each timed frame draws the next frame's quads, made outside the timing,
// onto a cleared back buffer and waits for the device.
template <class Draw>
void Frames(benchmark::State& state, const Draw& draw)
{
    const int n = static_cast<int>(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The frame number advances the angles by 0.01 a frame, and both benchmarks start from 0,
        // so they draw the same sequence of quads.
        const std::vector<TBareQuad> quads = MakeQuads(n, frame++);
        state.ResumeTiming();
        Device->BeginScene();
        Device->Clear(0xFF000000u);
        draw(quads);
        Device->Finish();
    }
}

void Canvas(benchmark::State& state)
{
    Frames(state, [](const std::vector<TBareQuad>& quads) {
        TGfxCanvas& canvas = Device->Canvas();
        for (const TBareQuad& q : quads)
            canvas.TexQuad(*Sprite, 0, nullptr, false, false, q.Points, q.Colors, fxBlend | fxModulate);
        // Frames begins the scene but does not end it, so this callback does, before Frames calls
        // Finish.
        Device->EndScene();
    });
    state.counters["draw calls"] = Device->DrawCalls();
}

void Bare(benchmark::State& state)
{
    // Built once before the timed frames, so its set-up does not count.
    TGfxBareQuadLoop loop(*Device);
    if (!loop.Ready()) {
        state.SkipWithError("no bare loop");
        return;
    }
    Frames(state, [&](const std::vector<TBareQuad>& quads) { loop.Draw(*Sprite->Textures[0], quads); });
}

// Keeps the times to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keyed by name and argument, such as "canvas/500"; a repeated run overwrites the earlier
        // time. The time is per iteration, in the unit set at registration.
        for (const Run& r : runs) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    TGfxDevice device;
    if (!device.Initialize(nullptr)) {
        std::fprintf(stderr, "No device: %s\n", device.LastError().c_str());
        return 1;
    }
    Device = &device;
    const auto file = std::filesystem::temp_directory_path() / "quorvale-bench-sprite.png";
    qv::TPixels pixels(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t dx = x - 32, dy = y - 32;
            // An opaque disc on a transparent ground: dx = 29, dy = 0 gives 841 < 900 and is
            // opaque, dx = 30 gives 900 and is not.
            const uint32_t a = dx * dx + dy * dy < 30 * 30 ? 0xFFu : 0x00u;
            pixels.Set(x, y, (a << 24) | static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | 0x80));
        }
    if (!qv::SavePng(file, pixels)) return 1;
    GfxImageSpec spec;
    spec.Textures.push_back(file);
    // The lambda ignores the name and refers to spec, which must outlive every lookup.
    device.Images().Source = [&](const std::string&) { return std::optional<GfxImageSpec>(spec); };
    Sprite = device.Images().Image("sprite");
    // Removed before the null check, so a failed load leaves no file behind either.
    std::filesystem::remove(file);
    if (!Sprite) return 1;

    for (int n : {500, 2000}) {
        benchmark::RegisterBenchmark("canvas", Canvas)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("bare", Bare)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Sizes and names must match those registered above, or the lookup finds nothing. A
    // command-line filter can also leave one out, and that size is then skipped.
    for (int n : {500, 2000}) {
        const std::string a = "canvas/" + std::to_string(n);
        const std::string b = "bare/" + std::to_string(n);
        if (!reporter.Times.count(a) || !reporter.Times.count(b)) continue;
        const double tc = reporter.Times[a], tb = reporter.Times[b];
        // A skipped bare run reports time 0; the test then prints ratio 0 instead of dividing by
        // it.
        std::printf("N = %d: canvas %.3f ms, bare loop %.3f ms, ratio %.3f\n", n, tc, tb, tb > 0 ? tc / tb : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
