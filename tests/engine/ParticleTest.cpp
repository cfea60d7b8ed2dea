/*
 * Emits particles under known settings and compares their fields, their number and the recorded
 * draw calls with values worked out by hand. From the third test on, each builds at least one
 * Fixture, which resets the shared generator state so that a run gives the same particles each
 * time. Emit makes a particle at once, without Start; Start followed by Update runs the emission
 * clock and ages what is alive. Render then sends the particles to the recording canvas, where
 * calls can be counted and read back in order.
 */
#include "platform/GfxImages.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "engine/XParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr float Tick = 1.0f / 60.0f;
constexpr float Pi = std::numbers::pi_v<float>;

// A system whose particles live long, stand still and keep their colour.
struct Fixture {
    // The order of these members matters: Device is given Canvas and Images, and System is given
    // Random and Device, so each comes after what it uses. Destruction runs in reverse, so System
    // goes first.
    qv::TRandom Random{1};
    TRecordingCanvas Canvas;
    TGfxImages Images{nullptr};
    TXParticleDevice Device{&Canvas, &Images, {800, 600}};
    TXParticleSystem System{5000, Random, &Device};

    Fixture()
    {
        // The generator state is shared, so without this reset a test's particles would depend on
        // the tests run before it.
        ParticleRandSeed = 0;
        TXParticleSettings s = System.Settings;
        s.LifeMin = s.LifeMax = 100.0f;
        s.Lifetime = 100.0f;
        s.ColorStart = s.ColorMid = s.ColorEnd = 0xFFFFFFFFu;
        System.ApplySettings(s);
    }

    TGfxImage* AddImage(const char* name, int32_t w, int32_t h)
    {
        auto image = std::make_unique<TGfxImage>();
        image->Name = name;
        image->PatternSize = {w, h};
        image->PatternCount = 8;
        return Images.Add(std::move(image));
    }
};

// The generator written out again, to predict each draw of an emission.
struct Lcg {
    uint32_t State = 0;
    float Next(float a, float b)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 0 the
        // first step gives 2531011, whose upper 16 bits are 38, the first value the test below
        // expects.
        State = State * 214013u + 2531011u;
        const double r = static_cast<double>(State >> 16) / 65535.0;
        return static_cast<float>(std::min(a, b) + (std::max(a, b) - std::min(a, b)) * r);
    }
};

} // namespace

// Over the range 0 to 65535 a draw equals the upper 16 bits of the state, so the sequence can be
// compared exactly. Swapped bounds must act like sorted ones.
TEST(ParticleGenerator, FirstValuesFromStateZeroAndOrderOfBounds)
{
    ParticleRandSeed = 0;
    for (float expected : {38.0f, 7719.0f, 54006.0f, 2437.0f}) EXPECT_EQ(RandomRangeF(0, 65535), expected);
    ParticleRandSeed = 0;
    EXPECT_FLOAT_EQ(RandomRangeF(10, 0), 10.0f * 38.0f / 65535.0f); // bounds in either order
    ParticleRandSeed = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; ++i) {
        const float v = RandomRangeF(-1, 1);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(ParticleColor, HelpersClampRoundAndStep)
{
    TSmoothColor c = MakeSmoothColor(300, -5, std::nanf(""), 127.5f, true);
    EXPECT_EQ(c.A, 255.0f);
    EXPECT_EQ(c.R, 0.0f);
    EXPECT_EQ(c.G, 0.0f);
    EXPECT_EQ(SmoothColorToARGB(c), 0xFF000080u); // 127.5 goes to the even 128
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and 0.5 to 0. Adding 0.5 and truncating
    // would fail here.
    EXPECT_EQ(SmoothColorToARGB(MakeSmoothColor(1, 2.5f, 3.5f, 0.5f, false)), 0x01020400u);
    const TSmoothColor step = SmoothColorStep(MakeSmoothColor(255, 255, 0, 100, false), 0x80FF00C8u, 2.0f);
    EXPECT_FLOAT_EQ(step.A, -63.5f);
    EXPECT_FLOAT_EQ(step.R, 0.0f);
    EXPECT_FLOAT_EQ(step.B, 50.0f);
    const TSmoothColor none = SmoothColorStep(MakeSmoothColor(0, 0, 0, 0, false), 0xFFFFFFFFu, 0.0f);
    EXPECT_EQ(none.A, 0.0f); // no time: no step rather than an infinity
}

// No particle dies here, since each lives 100 seconds, so the count is the number emitted so far.
// The counts fit rounding what is still owed at each update: at rate 30, 0.5 is owed first and
// rounds to 0, then 1.0 gives 1, then 1.5 - 1 = 0.5 gives 0 again. At rate 90 the first 1.5 rounds
// to 2, and the next update owes 3 - 2 = 1.
TEST(ParticleEmission, CountsPerUpdateFollowRateClockAndCapacity)
{
    struct Case {
        const char* what;
        int32_t rate;
        float lifetime;
        int32_t capacity;
        std::vector<int32_t> counts; // live particles after each update
    };
    const Case cases[] = {
        {"rate 30: a half goes to even", 30, 100, 5000, {0, 1, 1, 2, 2, 3}},
        {"rate 90", 90, 100, 5000, {2, 3, 5, 6, 8, 9}},
        {"lifetime 0 never emits", 600, 0, 5000, {0, 0, 0}},
        {"lifetime 0.04: two updates", 60, 0.04f, 5000, {1, 2, 2, 2}},
        {"capacity stops emission", 600, 100, 25, {10, 20, 25, 25}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.System.SetCapacity(c.capacity);
        f.System.Settings.EmissionRate = c.rate;
        // This limits how long the system emits, not how long a particle lives. With 0.04, the
        // first two updates end at about 0.017 and 0.033 seconds, and the third is past the limit.
        f.System.Settings.Lifetime = c.lifetime;
        f.System.Start();
        for (size_t i = 0; i < c.counts.size(); ++i) {
            f.System.Update(Tick);
            EXPECT_EQ(f.System.Count(), c.counts[i]) << c.what << ", update " << i + 1;
        }
        EXPECT_EQ(f.System.Capacity(), c.capacity);
    }
}

TEST(ParticleEmission, IdleWithoutEmittersAndAfterStop)
{
    Fixture f;
    f.System.Settings.EmissionRate = 600;
    f.System.ClearEmitters();
    f.System.Start();
    EXPECT_EQ(f.System.EmissionClock, -1.0f);
    f.System.Emit();
    EXPECT_EQ(f.System.Count(), 0);

    f.System.AddEmitter({0, 0});
    f.System.Start();
    f.System.Update(Tick);
    EXPECT_EQ(f.System.Count(), 10);
    f.System.Stop(false); // particles play out
    f.System.Update(Tick);
    EXPECT_EQ(f.System.Count(), 10);
    f.System.Stop(true);
    EXPECT_EQ(f.System.Count(), 0);
}

// All draws of a particle come from one sequence, so adding, dropping or swapping one in the
// emission changes the values that follow it.
TEST(ParticleEmission, DrawsComeInTheirOrder)
{
    Fixture f;
    TXParticleSettings& s = f.System.Settings;
    s.LifeMin = 1;
    s.LifeMax = 3;
    s.Middle = 0.5f;
    s.Spread = 1;
    s.VelocityMin = 10;
    s.VelocityMax = 20;
    s.GravityMin = -1;
    s.GravityMax = 1;
    s.AccelMin = 2;
    s.AccelMax = 4;
    s.TangAccelMin = 5;
    s.TangAccelMax = 7;
    s.ScaleStart = {1, 2};
    s.ScaleMid = {3, 4};
    s.ScaleRnd = 1;
    s.SpinMin = -2;
    s.SpinMax = -1;
    s.ColorStart = 0xFF000000u;
    s.ColorMid = 0x00FFFFFFu;
    s.ColorRnd = 1;
    s.AlphaRnd = 1;
    s.Pattern = 1;
    s.FrameEnd = 5;
    f.System.MoveTo({100, 50}, false);
    // Set by hand because MoveTo on a system that is not emitting also moves PrevPosition, which
    // would leave no distance to spread over.
    f.System.PrevPosition = {0, 50};
    f.System.Emit();

    Lcg g;
    const float life = g.Next(1, 3);
    const float r = g.Next(0, 1);
    // The spread of 1 radian is centred on the direction: this third draw, about 0.824, gives an
    // angle of about 0.324.
    const float a = g.Next(0, 1) - 0.5f;
    const float speed = g.Next(10, 20);
    const float gravity = g.Next(-1, 1);
    const float accel = g.Next(2, 4);
    const float tang = g.Next(5, 7);
    const float t = g.Next(0, 1);
    const float spin = g.Next(-2, -1);
    const float c = g.Next(0, 1);
    const float ca = g.Next(0, 1);
    // Equal states show that the emission made just as many draws as are listed here, even where a
    // surplus one would touch no field.
    EXPECT_EQ(ParticleRandSeed, g.State);

    const TXParticle& p = f.System.Particle(0);
    EXPECT_FLOAT_EQ(p.Life, life);
    EXPECT_FLOAT_EQ(p.MiddleTime, life * 0.5f);
    EXPECT_FLOAT_EQ(p.Position.X, 100 * r); // spread along the move
    EXPECT_FLOAT_EQ(p.Offset.X, 100 - 100 * r);
    EXPECT_FLOAT_EQ(p.Velocity.X, std::sin(a) * speed);
    EXPECT_FLOAT_EQ(p.Velocity.Y, std::cos(a) * speed);
    EXPECT_FLOAT_EQ(p.Gravity, gravity);
    EXPECT_FLOAT_EQ(p.Accel, accel);
    EXPECT_FLOAT_EQ(p.TangAccel, tang);
    EXPECT_FLOAT_EQ(p.Scale.X, 1 + 2 * t);
    EXPECT_FLOAT_EQ(p.ScaleDelta.Y, (4 - (2 + 2 * t)) / (life * 0.5f));
    EXPECT_FLOAT_EQ(p.Spin, spin);
    // The angle starts at the spin value itself, so a particle is already turned before its first
    // update. The render test relies on this.
    EXPECT_FLOAT_EQ(p.Angle, spin);
    EXPECT_FLOAT_EQ(p.FrameDelta, 4 / life);
    EXPECT_FLOAT_EQ(p.Color.R, 255 * c);
    EXPECT_FLOAT_EQ(p.Color.A, 255 - 255 * ca);
}

// Angles are measured from straight down, since X takes the sine and Y the cosine: 0 is down and
// pi / 2 is right. Four indexed threads divide the spread of pi / 2 into steps of pi / 8, begin at
// the direction itself and start over with the fifth particle. A single thread ignores the spread.
TEST(ParticleEmission, FixedDirectionsAndRelativeAngle)
{
    struct Case {
        const char* what;
        int32_t threads;
        bool indexed;
        float spread;
        float direction;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {"indexed threads do not centre", 4, true, Pi / 2, 0, {0, Pi / 8, Pi / 4, 3 * Pi / 8, 0, Pi / 8}},
        {"one thread: exactly the direction", 1, false, Pi, Pi / 2, {Pi / 2, Pi / 2, Pi / 2}},
    };
    for (const Case& c : cases) {
        Fixture f;
        TXParticleSettings& s = f.System.Settings;
        s.ThreadCount = c.threads;
        s.ThreadsIndexed = c.indexed;
        s.Spread = c.spread;
        s.Direction = c.direction;
        s.VelocityMin = s.VelocityMax = 10;
        for (size_t i = 0; i < c.angles.size(); ++i) {
            f.System.Emit();
            const TXParticle& p = f.System.Particle(static_cast<int32_t>(i));
            EXPECT_NEAR(p.Velocity.X, 10 * std::sin(c.angles[i]), 1e-4) << c.what << " " << i;
            EXPECT_NEAR(p.Velocity.Y, 10 * std::cos(c.angles[i]), 1e-4) << c.what << " " << i;
        }
    }

    // Moved right since the last update: pi is added, so "down" goes up.
    Fixture f;
    f.System.Settings.Relative = true;
    f.System.Settings.ThreadCount = 1;
    f.System.Settings.VelocityMin = f.System.Settings.VelocityMax = 10;
    // Start has to come before the move: only an emitting system keeps its old PrevPosition, and
    // without a difference there is no direction of travel.
    f.System.Start();
    f.System.MoveBy({5, 0}, false);
    f.System.Emit();
    EXPECT_NEAR(f.System.Particle(0).Velocity.X, 0, 1e-4);
    EXPECT_NEAR(f.System.Particle(0).Velocity.Y, -10, 1e-4);
}

// With ColorRnd at 0.5 a colour goes at most half way from white to black, so no channel falls
// below 127.5. The checks on lo and hi make sure the draws fill that range.
TEST(ParticleEmission, RandomColourLiesBetweenStartAndMid)
{
    Fixture f;
    f.System.Settings.ColorStart = 0xFFFFFFFFu;
    f.System.Settings.ColorMid = 0xFF000000u;
    f.System.Settings.ColorRnd = 0.5f;
    float lo = 255, hi = 0;
    for (int i = 0; i < 300; ++i) {
        f.System.Emit();
        const TSmoothColor& c = f.System.Particle(i).Color;
        ASSERT_GE(c.R, 127.5f);
        ASSERT_LE(c.R, 255.0f);
        ASSERT_EQ(c.G, c.R); // one draw for the three colour channels
        ASSERT_EQ(c.B, c.R);
        ASSERT_EQ(c.A, 255.0f); // AlphaRnd 0
        lo = std::min(lo, c.R);
        hi = std::max(hi, c.R);
    }
    EXPECT_LT(lo, 135.0f);
    EXPECT_GT(hi, 245.0f);
}

TEST(ParticleLife, MiddleSwitchAndRemoval)
{
    Fixture f;
    TXParticleSettings& s = f.System.Settings;
    s.LifeMin = s.LifeMax = 2;
    s.Middle = 0.5f;
    s.ColorStart = 0xFFFFFFFFu;
    s.ColorMid = 0xFF000000u;
    s.ColorEnd = 0x00000000u;
    s.ScaleStart = {1, 1};
    s.ScaleMid = {2, 3};
    s.ScaleEnd = {0, 0};
    f.System.Emit();
    struct Step {
        uint32_t argb;
        float scaleX;
    };
    // After each update by 0.25 s: mid targets until age 1.0, end targets from
    // the update that starts at 1.0. That update moves the scale by the old
    // step before it takes the new one; the colour takes the new step at once.
    const Step steps[] = {{0xFFBFBFBFu, 1.25f}, {0xFF808080u, 1.5f},    {0xFF404040u, 1.75f}, {0xFF000000u, 2.0f},
                          {0xBF000000u, 2.25f}, {0x80000000u, 1.6875f}, {0x40000000u, 1.125f}, {0x00000000u, 0.5625f}};
    // Colour falls by 255 per second, so the first update leaves 191.25, which rounds to 0xBF. The
    // scale stands at 2.25 when the new step is taken, giving -2.25 per second and 2.25 - 0.5625 =
    // 1.6875 after the sixth update.
    for (size_t i = 0; i < std::size(steps); ++i) {
        f.System.Update(0.25f);
        ASSERT_EQ(f.System.Count(), 1) << "update " << i + 1;
        EXPECT_EQ(f.System.Particle(0).ColorARGB, steps[i].argb) << "update " << i + 1;
        EXPECT_FLOAT_EQ(f.System.Particle(0).Scale.X, steps[i].scaleX) << "update " << i + 1;
    }
    // Age is tested before it advances, so the particle outlives the eighth update, which brings
    // it to 2.0, and goes in the ninth.
    f.System.Update(0.25f); // starts at age 2.0
    EXPECT_EQ(f.System.Count(), 0);
}

TEST(ParticleLife, RemovalKeepsOrderAndForcesMoveParticles)
{
    Fixture f;
    TXParticleSettings& s = f.System.Settings;
    for (float life : {1.0f, 0.1f, 1.0f, 0.1f, 1.0f}) {
        s.LifeMin = s.LifeMax = life;
        s.VelocityMin = s.VelocityMax = life * 10; // tells them apart
        f.System.Emit();
    }
    f.System.Update(0.1f);
    f.System.Update(0.1f);
    ASSERT_EQ(f.System.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(f.System.Particle(i).Velocity.Y, 10.0f);

    // Gravity x 10 down; radial acceleration away from the particle's centre.
    Fixture g;
    g.System.Settings.GravityMin = g.System.Settings.GravityMax = 1;
    g.System.AddEmitter({0, 0});
    g.System.ClearEmitters();
    g.System.AddEmitter({10, 0});
    g.System.Settings.AccelMin = g.System.Settings.AccelMax = 2;
    g.System.Emit();
    g.System.Update(0.5f);
    const TXParticle& p = g.System.Particle(0);
    EXPECT_FLOAT_EQ(p.Velocity.Y, 5.0f);
    EXPECT_FLOAT_EQ(p.Velocity.X, 10.0f); // centre at the system: pushed right
    // Velocity changes first and the new velocity does the moving: 10 + 10 * 0.5 = 15 across, and
    // 5 * 0.5 = 2.5 down.
    EXPECT_FLOAT_EQ(p.Position.X, 15.0f);
    EXPECT_FLOAT_EQ(p.Position.Y, 2.5f);
}

TEST(ParticleLife, SettingsThatWouldDivideByZeroStayFinite)
{
    // Middle 0 leaves no time for the first part of the life, 1 none for the second, and life 0
    // none for either. NaN is tried as well because it fails every ordered comparison and can slip
    // past a range check.
    for (float middle : {0.0f, 1.0f, -3.0f, std::nanf("")}) {
        for (float life : {0.0f, 1.0f}) {
            Fixture f;
            TXParticleSettings s = f.System.Settings;
            s.Middle = middle;
            s.LifeMin = s.LifeMax = life;
            s.ScaleStart = {1, 1};
            s.ScaleMid = {2, 2};
            s.ScaleEnd = {0, 0};
            s.ColorMid = 0;
            s.FrameEnd = 4;
            f.System.ApplySettings(s);
            f.System.Emit();
            for (int i = 0; i < 3 && f.System.Count() > 0; ++i) {
                const TXParticle& p = f.System.Particle(0);
                EXPECT_TRUE(std::isfinite(p.Scale.X) && std::isfinite(p.Color.A) && std::isfinite(p.Frame) &&
                            std::isfinite(p.ScaleDelta.X) && std::isfinite(p.ColorDelta.R))
                    << "middle " << middle << " life " << life;
                f.System.Update(0.25f);
            }
        }
    }
}

TEST(ParticleLife, FrameStepOverTheWholeIntegerRange)
{
    // Patterns come from effect files as any 32-bit numbers.
    struct Case {
        int32_t pattern;
        int32_t frameEnd;
        float perSecond; // life 2
    };
    // The second case spans 4294967295, which a signed 32-bit subtraction cannot hold, so the
    // difference needs a wider type. Each expected value is FrameEnd minus Pattern, divided by the
    // life: (5 - 1) / 2 = 2.
    const Case cases[] = {
        {1, 5, 2.0f},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 4294967295.0f / 2},
        {std::numeric_limits<int32_t>::max(), 0, -2147483647.0f / 2},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.System.Settings.LifeMin = f.System.Settings.LifeMax = 2;
        f.System.Settings.Pattern = c.pattern;
        f.System.Settings.FrameEnd = c.frameEnd;
        f.System.Emit();
        EXPECT_FLOAT_EQ(f.System.Particle(0).FrameDelta, c.perSecond) << c.pattern << " to " << c.frameEnd;
    }
}

TEST(ParticleMove, JumpsDoNotSpreadParticlesButMovesDo)
{
    Fixture f;
    f.System.MoveTo({100, 0}, false); // not emitting: no trail
    EXPECT_EQ(f.System.PrevPosition, (TPointF{100, 0}));
    f.System.Start();
    f.System.MoveTo({200, 0}, false); // emitting: spread along the move
    EXPECT_EQ(f.System.PrevPosition, (TPointF{100, 0}));
    f.System.Emit();
    const float x = f.System.Particle(0).Position.X;
    EXPECT_GE(x, 100.0f);
    EXPECT_LE(x, 200.0f);
    // With true the living particles move along with the system, and PrevPosition shifts by the
    // same 7, so the trail keeps its length of 100.
    f.System.MoveBy({0, 7}, true);
    EXPECT_FLOAT_EQ(f.System.Particle(0).Position.Y, 7.0f);
    EXPECT_EQ(f.System.PrevPosition, (TPointF{100, 7}));

    // StartAt counts as a jump even while the system is emitting: no trail is left from the old
    // place, and the clock begins again at 0.
    f.System.StartAt({300, 300});
    EXPECT_EQ(f.System.PrevPosition, (TPointF{300, 300}));
    EXPECT_EQ(f.System.EmissionClock, 0.0f);
}

TEST(ParticleRender, QuadsClipAndOrder)
{
    Fixture f;
    // The pattern is 24 by 12, so a quad reaches 12 to each side and 6 up and down. At x -13 the
    // right edge lies at -1, outside the clip rectangle; a render offset of 5 brings it to 4. At x
    // -10 the quad runs from -22 to 2 and is still drawn.
    f.System.SetImage(f.AddImage("Spark", 24, 12));
    EXPECT_EQ(f.System.Settings.ImageName, "spark");
    TXParticleSettings& s = f.System.Settings;
    s.DrawFx = 0x100;
    s.Pattern = 3;
    s.ClipRect = {};
    f.System.MoveTo({0, 300}, false);
    f.System.Start(); // a zero clip rectangle becomes the back buffer
    EXPECT_EQ(s.ClipRect, (TIntRect{0, 0, 800, 600}));
    for (int x : {-10, -13, 100}) {
        f.System.ClearEmitters();
        f.System.AddEmitter({x, 0});
        s.SpinMin = s.SpinMax = x == 100 ? Pi / 2 : 0;
        // The low byte of the colour marks the particle: -10 gives 0xF6 and 100 gives 0x64, which
        // the checks below read back.
        s.ColorStart = 0x80FF0000u | static_cast<uint32_t>(x & 0xFF);
        f.System.Emit();
    }
    f.System.Render(5, 0);
    ASSERT_EQ(f.Canvas.Calls.size(), 3u); // offset 5 brings x -13 within reach
    f.Canvas.Clear();
    f.System.Render(0, 0);
    ASSERT_EQ(f.Canvas.Calls.size(), 2u); // x -13 with half width 12 lies outside
    const auto& first = f.Canvas.Calls[0];
    EXPECT_EQ(first.Image, "spark");
    EXPECT_EQ(first.Pattern, 3);
    EXPECT_EQ(first.DrawFx, 0x300u);
    EXPECT_EQ(first.Colors, qv::ColorQuad(0x80FF0000u | (-10 & 0xFF)));
    EXPECT_EQ(first.Points[0], (TPointF{-22, 294}));
    EXPECT_EQ(first.Points[2], (TPointF{2, 306}));
    // Turned a quarter clockwise: the top-left corner goes to the top-right.
    const auto& turned = f.Canvas.Calls[1];
    // Relative to the centre (100, 300), the corner (-12, -6) turns into (6, -12), which is (106,
    // 288).
    EXPECT_NEAR(turned.Points[0].X, 106, 1e-4);
    EXPECT_NEAR(turned.Points[0].Y, 288, 1e-4);

    s.BackwardRender = true;
    f.Canvas.Clear();
    f.System.Render(0, 0);
    ASSERT_EQ(f.Canvas.Calls.size(), 2u);
    EXPECT_EQ(f.Canvas.Calls[0].Colors[0] & 0xFF, 100u); // newest first
}

TEST(ParticleRender, PointsWithoutImageAndNamedImagesBind)
{
    Fixture f;
    f.System.Settings.ScaleStart = f.System.Settings.ScaleMid = {1, 1};
    f.System.Settings.DrawFx = fxAdd;
    f.System.MoveTo({50, 60}, false);
    f.System.Emit();
    f.System.Render(1, 2);
    ASSERT_EQ(f.Canvas.Calls.size(), 1u);
    // One pixel, drawn with the effect of the settings (additive here).
    EXPECT_EQ(f.Canvas.Calls[0].What, TRecordingCanvas::Kind::FillQuad);
    EXPECT_EQ(f.Canvas.Calls[0].Points[0], (TPointF{51, 62}));
    EXPECT_EQ(f.Canvas.Calls[0].Points[2], (TPointF{52, 63}));
    EXPECT_EQ(f.Canvas.Calls[0].DrawFx, static_cast<uint32_t>(fxAdd));
    EXPECT_EQ(f.Canvas.Calls[0].Colors, qv::ColorQuad(0xFFFFFFFFu));

    f.AddImage("fire", 16, 16);
    f.System.Settings.ImageName = "FIRE";
    f.System.BindImage();
    ASSERT_NE(f.System.Image, nullptr);
    EXPECT_EQ(f.System.Settings.Image, f.System.Image);
    std::string failed;
    f.Images.OnResolveFailed = [&](const std::string& n) { failed = n; };
    // A failed lookup must also clear the image bound before, not leave the old one in use.
    f.System.Settings.ImageName = "nothing";
    f.System.BindImage();
    EXPECT_EQ(failed, "nothing");
    EXPECT_EQ(f.System.Image, nullptr);
}
