// A particle effect file and the emitter files it names: whatever they hold,
// the system loads, runs and draws.
#include "FuzzSupport.h"
#include "engine/XParticles.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"

namespace {

struct Scene {
    fuzz::FakeTextureFactory Factory;
    TRecordingCanvas Canvas;
    TGfxImages Images{&Factory};
    TXParticleDevice Device{&Canvas, &Images};

    Scene()
    {
        // Every image an effect names exists: eight cells of 64 x 64.
        Images.Source = [](const std::string&) {
            GfxImageSpec spec;
            spec.PatternSize = {64, 64};
            spec.PatternCount = 8;
            spec.Textures.push_back("particles.png");
            return std::optional<GfxImageSpec>(spec);
        };
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene scene;
    const auto& folder = fuzz::WriteParts(data, size);
    qv::TRandom random(1);
    // As many particles as the game's systems hold.
    TXParticleSystem system(5000, random, &scene.Device);
    if (!system.LoadFromFile(folder / fuzz::PartName(0))) return 0;
    system.StartAt({400.0f, 300.0f});
    for (int tick = 0; tick < 30; ++tick) {
        system.Update(1.0f / 60.0f);
        if (tick == 15) system.MoveBy({10.0f, -5.0f}, true);
        scene.Canvas.Calls.clear();
        system.Render(0, 0);
    }
    fuzz::Check(system.Count() >= 0 && system.Count() <= system.Capacity(), "more particles than the pool holds");
    return 0;
}
