// Particle systems drawn on the real OpenGL canvas under the offscreen driver:
// the frame of three fixed-seed systems against a reference picture kept
// beside the tests (drawn when the canvas still took one quad at a time), and
// the batched drawing against the same quads drawn one at a time.
#include "../platform/GfxTestDevice.h"
#include "BusyParticles.h"
#include "platform/Random.h"
#include "engine/XParticles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class ParticlePixelTest : public qvtest::GfxDeviceTest {
protected:
    qv::TRandom Random{5};
    TXParticleDevice Particles{nullptr, nullptr, {800, 600}};
    std::vector<std::unique_ptr<TXParticleSystem>> Systems;

    void SetUp() override
    {
        qvtest::GfxDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Describe("sparks", qvtest::SparkSheet(), {16, 16}, {}, 8);
        Particles = {&Canvas(), &Device.Images(), {800, 600}};
        ParticleRandSeed = 0;

        // A fire, additive, its frames running through the sheet.
        Add(qvtest::BusySparks({}), {200, 400});
        // Smoke drawn newest first, alpha blended, clipped to a box.
        TXParticleSettings smoke = qvtest::BusySparks({});
        smoke.DrawFx = fxBlend;
        smoke.BackwardRender = true;
        smoke.Direction = 3.14159f;
        smoke.FrameEnd = -1;
        smoke.Pattern = 4;
        smoke.ClipRect = {420, 120, 700, 420};
        Add(smoke, {560, 380});
        // Sparks in four fixed threads, thrown back along the way they move.
        TXParticleSettings trail = qvtest::BusySparks({});
        trail.ThreadCount = 4;
        trail.ThreadsIndexed = true;
        trail.Relative = true;
        trail.Spread = 1.0f;
        trail.FrameEnd = 2;
        trail.Pattern = 6;
        Add(trail, {100, 120});

        for (int t = 0; t < 90; ++t) {
            for (size_t k = 0; k < Systems.size(); ++k) {
                Systems[k]->Update(t % 7 == 3 ? 0.0f : 1.0f / 60.0f);
                if (k == 2) Systems[k]->MoveBy({5.0f, t % 2 ? 1.5f : -1.0f}, false);
            }
        }
    }

    void Add(TXParticleSettings s, TPointF at)
    {
        auto system = std::make_unique<TXParticleSystem>(3000, Random, &Particles);
        system->ApplySettings(s);
        system->BindImage();
        for (int i = 0; i < 5; ++i) system->AddEmitter({i * 7 - 14, i * 3});
        system->StartAt(at);
        Systems.push_back(std::move(system));
    }

    qv::TPixels Draw(TGfxCanvas& canvas)
    {
        EXPECT_TRUE(Device.BeginScene());
        Device.Clear(0xFF000000u);
        for (auto& s : Systems) s->RenderTo(canvas, 3, -2);
        qv::TPixels frame = Frame();
        Device.EndScene();
        return frame;
    }

    static int32_t Differing(const qv::TPixels& a, const qv::TPixels& b)
    {
        int32_t off = 0;
        for (int32_t y = 0; y < a.Height; ++y)
            for (int32_t x = 0; x < a.Width; ++x) off += a.At(x, y) != b.At(x, y) ? 1 : 0;
        return off;
    }
};

// Hands every quad to the OpenGL canvas on its own, as TexQuads of the base does.
class OneAtATime : public TGfxCanvas {
public:
    explicit OneAtATime(TGfxCanvas& to) : To(to) {}
    void TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                 const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override
    {
        To.TexQuad(image, pattern, src, mirror, flip, points, colors, drawFx);
    }
    void FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override
    {
        To.FillQuad(points, colors, drawFx);
    }
    void Line(TPointF from, TPointF to, uint32_t color) override { To.Line(from, to, color); }
    void PutPixel(TPointF at, uint32_t color) override { To.PutPixel(at, color); }

private:
    TGfxCanvas& To;
};

} // namespace

TEST_F(ParticlePixelTest, FixedSeedSystemsDrawTheReferenceFrame)
{
    int32_t live = 0;
    for (auto& s : Systems) live += s->Count();
    ASSERT_GT(live, 600);
    const qv::TPixels frame = Draw(Canvas());
    int32_t lit = 0;
    for (int32_t y = 0; y < frame.Height; ++y)
        for (int32_t x = 0; x < frame.Width; ++x) lit += (frame.At(x, y) & 0x00FFFFFFu) != 0 ? 1 : 0;
    EXPECT_GT(lit, 5000) << "the systems draw next to nothing";

    const auto reference = qvtest::TestDataDir() / "particles" / "three-systems.png";
    if (std::getenv("QV_WRITE_REFERENCE")) {
        ASSERT_TRUE(qv::SavePng(reference, frame));
    }
    const auto expected = qv::LoadPng(reference);
    ASSERT_TRUE(expected) << reference;
    ASSERT_EQ(expected->Width, frame.Width);
    ASSERT_EQ(expected->Height, frame.Height);
    const int32_t off = Differing(frame, *expected);
    EXPECT_EQ(off, 0) << "pixels that differ from the reference";
    if (off) qv::SavePng(Temp.Path() / "particles-actual.png", frame);
}

TEST_F(ParticlePixelTest, BatchDrawsWhatSingleQuadsDraw)
{
    OneAtATime single(Canvas());
    const qv::TPixels one = Draw(single);
    const qv::TPixels batch = Draw(Canvas());
    EXPECT_EQ(Differing(one, batch), 0);
}
