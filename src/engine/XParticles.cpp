#include "engine/XParticles.h"

#include "platform/GfxCanvas.h"
#include "platform/GfxImages.h"
#include "platform/Numbers.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

uint32_t ParticleRandSeed = 0;

float RandomRangeF(float a, float b)
{
    ParticleRandSeed = ParticleRandSeed * 214013u + 2531011u;
    const double r = static_cast<double>(ParticleRandSeed >> 16) / 65535.0;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return static_cast<float>(lo + (hi - lo) * r);
}

namespace {

float Clamp255(float v)
{
    if (!(v > 0.0f)) return 0.0f; // NaN included
    return v > 255.0f ? 255.0f : v;
}

uint32_t Channel8(float v) { return static_cast<uint32_t>(qv::Round(v)) & 0xFFu; }

// A step that would divide by a time of 0 or less (a life of 0, a middle of 0
// or 1) changes nothing instead of giving infinities.
float PerSecond(float change, float time) { return time > 0.0f ? change / time : 0.0f; }

} // namespace

void ClampSmoothColor(TSmoothColor& c)
{
    c.A = Clamp255(c.A);
    c.R = Clamp255(c.R);
    c.G = Clamp255(c.G);
    c.B = Clamp255(c.B);
}

uint32_t SmoothColorToARGB(const TSmoothColor& c)
{
    return (Channel8(c.A) << 24) | (Channel8(c.R) << 16) | (Channel8(c.G) << 8) | Channel8(c.B);
}

TSmoothColor qv::SmoothColorFromARGB(uint32_t argb)
{
    return {static_cast<float>(argb >> 24), static_cast<float>((argb >> 16) & 0xFF),
            static_cast<float>((argb >> 8) & 0xFF), static_cast<float>(argb & 0xFF)};
}

TSmoothColor MakeSmoothColor(float a, float r, float g, float b, bool clamp)
{
    TSmoothColor c{a, r, g, b};
    if (clamp) ClampSmoothColor(c);
    return c;
}

TSmoothColor SmoothColorStep(const TSmoothColor& c, uint32_t target, float time)
{
    const TSmoothColor t = qv::SmoothColorFromARGB(target);
    return {PerSecond(t.A - c.A, time), PerSecond(t.R - c.R, time), PerSecond(t.G - c.G, time),
            PerSecond(t.B - c.B, time)};
}

TXParticleSystem::TXParticleSystem(int32_t capacity, qv::TRandom& random, const TXParticleDevice* device)
    : Device(device), Random(&random)
{
    SetCapacity(capacity);
    ResetSettings();
    Emitters.push_back({0, 0});
}

void TXParticleSystem::SetCapacity(int32_t size)
{
    size = std::max(size, 0);
    if (size == Capacity()) return;
    Particles.resize(static_cast<size_t>(size));
    LiveCount = std::min(LiveCount, size);
}

void TXParticleSystem::ResetSettings()
{
    Settings = TXParticleSettings{};
    Settings.ScaleStart = {1.0f, 1.0f};
    Settings.ScaleMid = {1.0f, 1.0f};
    Settings.ScaleEnd = {1.0f, 1.0f};
    Settings.Middle = 0.5f;
}

void TXParticleSystem::FixClipRect()
{
    const TPoint2 size = Device ? Device->BackBufferSize : TPoint2{800, 600};
    TIntRect& r = Settings.ClipRect;
    if (r.Left >= r.Right) r.Right = size.X;
    if (r.Top >= r.Bottom) r.Bottom = size.Y;
}

bool TXParticleSystem::ApplySettings(const TXParticleSettings& settings)
{
    Settings = settings;
    Image = Settings.Image;
    FixClipRect();
    return true;
}

void TXParticleSystem::SetImage(TGfxImage* image)
{
    Image = image;
    Settings.Image = image;
    if (image) Settings.ImageName = image->Name;
}

void TXParticleSystem::BindImage()
{
    if (Device && Device->Images && !Settings.ImageName.empty()) SetImage(Device->Images->Image(Settings.ImageName));
}

int32_t TXParticleSystem::AddEmitter(TPoint2 point)
{
    Emitters.push_back(point);
    return static_cast<int32_t>(Emitters.size()) - 1;
}

void TXParticleSystem::Start()
{
    if (Emitters.empty()) return;
    FixClipRect();
    EmissionClock = Settings.Lifetime > 0.0f ? 0.0f : -1.0f;
}

void TXParticleSystem::Stop(bool clear)
{
    EmissionClock = -1.0f;
    if (clear) LiveCount = 0;
}

void TXParticleSystem::StartAt(TPointF point)
{
    Stop(false);
    MoveTo(point, false);
    Start();
}

void TXParticleSystem::MoveBy(TPointF delta, bool moveParticles)
{
    if (moveParticles) {
        for (int32_t i = 0; i < LiveCount; ++i) {
            TXParticle& p = Particles[static_cast<size_t>(i)];
            p.Position.X += delta.X;
            p.Position.Y += delta.Y;
        }
        PrevPosition.X += delta.X;
        PrevPosition.Y += delta.Y;
    } else if (EmissionClock >= 0.0f) {
        PrevPosition = Position;
    } else {
        PrevPosition = {Position.X + delta.X, Position.Y + delta.Y};
    }
    Position.X += delta.X;
    Position.Y += delta.Y;
}

void TXParticleSystem::MoveTo(TPointF point, bool moveParticles)
{
    MoveBy({point.X - Position.X, point.Y - Position.Y}, moveParticles);
}

void TXParticleSystem::Emit()
{
    if (LiveCount >= Capacity() || Emitters.empty()) return;
    const TXParticleSettings& s = Settings;
    TXParticle& p = Particles[static_cast<size_t>(LiveCount)];

    p.Age = 0.0f;
    p.Life = RandomRangeF(s.LifeMin, s.LifeMax);
    p.MiddleTime = p.Life * s.Middle;

    const float r = RandomRangeF(0.0f, 1.0f);
    p.Position.X = PrevPosition.X + (Position.X - PrevPosition.X) * r;
    p.Position.Y = PrevPosition.Y + (Position.Y - PrevPosition.Y) * r;

    const TPoint2 e = Emitters[static_cast<size_t>(Random->Random(static_cast<int32_t>(Emitters.size())))];
    p.Position.X += static_cast<float>(e.X);
    p.Position.Y += static_cast<float>(e.Y);
    p.Offset = {Position.X - p.Position.X, Position.Y - p.Position.Y};

    float a;
    if (s.ThreadCount < 1) {
        a = RandomRangeF(0.0f, s.Spread) - s.Spread / 2.0f;
    } else {
        if (ThreadCounter >= s.ThreadCount) ThreadCounter = 0;
        const int32_t k = s.ThreadsIndexed ? ThreadCounter : Random->Random(s.ThreadCount);
        a = static_cast<float>(k) * s.Spread / static_cast<float>(s.ThreadCount);
        ThreadCounter += 1;
    }
    a += s.Direction;
    if (s.Relative)
        a += static_cast<float>(std::atan2(static_cast<double>(PrevPosition.Y) - Position.Y,
                                           static_cast<double>(PrevPosition.X) - Position.X));

    const float speed = RandomRangeF(s.VelocityMin, s.VelocityMax);
    p.Velocity = {std::sin(a) * speed, std::cos(a) * speed};

    p.Gravity = RandomRangeF(s.GravityMin, s.GravityMax);
    p.Accel = RandomRangeF(s.AccelMin, s.AccelMax);
    p.TangAccel = RandomRangeF(s.TangAccelMin, s.TangAccelMax);

    const float t = RandomRangeF(0.0f, s.ScaleRnd);
    p.Scale.X = s.ScaleStart.X + (s.ScaleMid.X - s.ScaleStart.X) * t;
    p.Scale.Y = s.ScaleStart.Y + (s.ScaleMid.Y - s.ScaleStart.Y) * t;
    p.ScaleDelta = {PerSecond(s.ScaleMid.X - p.Scale.X, p.MiddleTime), PerSecond(s.ScaleMid.Y - p.Scale.Y, p.MiddleTime)};

    p.Spin = RandomRangeF(s.SpinMin, s.SpinMax);
    p.Angle = p.Spin;

    p.Frame = static_cast<float>(s.Pattern);
    p.FrameDelta = (s.FrameEnd < 0 || s.FrameEnd == s.Pattern)
                       ? 0.0f
                       : PerSecond(static_cast<float>(int64_t{s.FrameEnd} - s.Pattern), p.Life);

    const float c = RandomRangeF(0.0f, s.ColorRnd);
    const float ca = RandomRangeF(0.0f, s.AlphaRnd);
    const TSmoothColor start = qv::SmoothColorFromARGB(s.ColorStart);
    const TSmoothColor mid = qv::SmoothColorFromARGB(s.ColorMid);
    p.Color = MakeSmoothColor(start.A + (mid.A - start.A) * ca, start.R + (mid.R - start.R) * c,
                              start.G + (mid.G - start.G) * c, start.B + (mid.B - start.B) * c, true);
    p.ColorDelta = SmoothColorStep(p.Color, s.ColorMid, p.MiddleTime);
    p.ColorARGB = SmoothColorToARGB(p.Color);

    LiveCount += 1;
}

void TXParticleSystem::Advance(TXParticle& p, float dt)
{
    if (dt == 0.0f) return;
    const bool mid = p.Age >= p.MiddleTime && p.Age - dt < p.MiddleTime;
    p.Age += dt;

    const float cx = Position.X + p.Offset.X;
    const float cy = Position.Y + p.Offset.Y;
    float nx = p.Position.X - cx;
    float ny = p.Position.Y - cy;
    const float len = std::sqrt(nx * nx + ny * ny);
    if (len > 0.0f) {
        nx /= len;
        ny /= len;
    } else {
        nx = ny = 0.0f;
    }
    p.Velocity.X += (nx * p.Accel + -ny * p.TangAccel) * 10.0f * dt;
    p.Velocity.Y += (ny * p.Accel + nx * p.TangAccel) * 10.0f * dt;
    p.Velocity.Y += p.Gravity * 10.0f * dt;
    p.Position.X += p.Velocity.X * dt;
    p.Position.Y += p.Velocity.Y * dt;
    p.Angle += p.Spin * dt;
    p.Scale.X += p.ScaleDelta.X * dt;
    p.Scale.Y += p.ScaleDelta.Y * dt;
    p.Frame += p.FrameDelta * dt;
    if (mid) {
        const float rest = p.Life - p.MiddleTime;
        p.ScaleDelta = {PerSecond(Settings.ScaleEnd.X - p.Scale.X, rest), PerSecond(Settings.ScaleEnd.Y - p.Scale.Y, rest)};
        p.ColorDelta = SmoothColorStep(p.Color, Settings.ColorEnd, rest);
    }
    p.Color.A += p.ColorDelta.A * dt;
    p.Color.R += p.ColorDelta.R * dt;
    p.Color.G += p.ColorDelta.G * dt;
    p.Color.B += p.ColorDelta.B * dt;
    ClampSmoothColor(p.Color);
    p.ColorARGB = SmoothColorToARGB(p.Color);
}

void TXParticleSystem::Update(float dt)
{
    if (EmissionClock >= 0.0f) {
        EmissionClock += dt;
        if (EmissionClock >= Settings.Lifetime) EmissionClock = -1.0f;
    }

    // Removal compacts the pool in place, keeping the order.
    int32_t kept = 0;
    for (int32_t i = 0; i < LiveCount; ++i) {
        TXParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Age >= p.Life) continue;
        Advance(p, dt);
        if (kept != i) Particles[static_cast<size_t>(kept)] = p;
        ++kept;
    }
    LiveCount = kept;

    if (EmissionClock > 0.0f) {
        const float v = static_cast<float>(Settings.EmissionRate) * dt + EmissionRemainder;
        const int64_t n = qv::Round(v);
        EmissionRemainder = v - static_cast<float>(n);
        for (int64_t i = 0; i < n && LiveCount < Capacity(); ++i) Emit();
    }

    PrevPosition = Position;
}

void TXParticleSystem::Render(int32_t offsetX, int32_t offsetY)
{
    if (Device && Device->Canvas) RenderTo(*Device->Canvas, offsetX, offsetY);
}

void TXParticleSystem::RenderTo(TGfxCanvas& canvas, int32_t offsetX, int32_t offsetY)
{
    const TIntRect& clip = Settings.ClipRect;
    const uint32_t fx = static_cast<uint32_t>(Settings.DrawFx);
    for (int32_t k = 0; k < LiveCount; ++k) {
        const int32_t i = Settings.BackwardRender ? LiveCount - 1 - k : k;
        const TXParticle& p = Particles[static_cast<size_t>(i)];
        const float x = static_cast<float>(offsetX) + p.Position.X;
        const float y = static_cast<float>(offsetY) + p.Position.Y;
        float w = p.Scale.X;
        float h = p.Scale.Y;
        if (Image) {
            w *= static_cast<float>(Image->PatternSize.X);
            h *= static_cast<float>(Image->PatternSize.Y);
        }
        const float hw = w / 2.0f;
        const float hh = h / 2.0f;
        if (static_cast<float>(clip.Left) > x + hw || static_cast<float>(clip.Top) > y + hh ||
            static_cast<float>(clip.Right) < x - hw || static_cast<float>(clip.Bottom) < y - hh)
            continue;
        if (Image) {
            const float c = std::cos(p.Angle);
            const float s = std::sin(p.Angle);
            const float cornerX[4] = {-hw, hw, hw, -hw};
            const float cornerY[4] = {-hh, -hh, hh, hh};
            TPointQuad quad;
            for (int j = 0; j < 4; ++j)
                quad[static_cast<size_t>(j)] = {x + cornerX[j] * c - cornerY[j] * s, y + cornerX[j] * s + cornerY[j] * c};
            canvas.TexQuad(*Image, qv::Trunc32(p.Frame), nullptr, false, false, quad, qv::ColorQuad(p.ColorARGB),
                           fx | fxModulate);
        } else {
            // A one-pixel fill rather than PutPixel, which knows no drawing effect.
            canvas.FillRect(x, y, 1.0f, 1.0f, qv::ColorQuad(p.ColorARGB), fx);
        }
    }
}
