#pragma once
// A busy particle system's picture and settings, shared by the particle pixel
// test and the particle benchmark: everything a particle does changes every
// tick, and the sheet shows a wrong pattern, position or tint.
#include "engine/XParticles.h"
#include "platform/GfxPixels.h"

#include <cstdint>

namespace qvtest {

// Eight 16 x 16 patterns in one row, each a disc of its own size and colour.
inline qv::TPixels SparkSheet()
{
    qv::TPixels p(128, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const int32_t k = x / 16, dx = x % 16 - 8, dy = y - 8, r = 3 + k % 5;
            const uint32_t a = dx * dx + dy * dy <= r * r ? 0xFFu - static_cast<uint32_t>(k * 12) : 0u;
            p.Set(x, y, (a << 24) | (0x40u + k * 24u) << 16 | (0xF0u - k * 20u) << 8 | static_cast<uint32_t>(x * 2));
        }
    return p;
}

// A fire over the sheet "sparks", additive, its frames running through it.
inline TXParticleSettings BusySparks(TXParticleSettings s)
{
    s.ImageName = "sparks";
    s.DrawFx = fxAdd;
    s.EmissionRate = 400;
    s.Lifetime = 100;
    s.LifeMin = 0.4f;
    s.LifeMax = 1.6f;
    s.Middle = 0.35f;
    s.Spread = 2.5f;
    s.VelocityMin = 20;
    s.VelocityMax = 120;
    s.GravityMin = -2;
    s.GravityMax = 3;
    s.AccelMin = -3;
    s.AccelMax = 2;
    s.TangAccelMin = -4;
    s.TangAccelMax = 4;
    s.ScaleStart = {0.5f, 0.7f};
    s.ScaleMid = {1.7f, 1.2f};
    s.ScaleEnd = {0.2f, 0.4f};
    s.ScaleRnd = 0.5f;
    s.SpinMin = -5;
    s.SpinMax = 4;
    s.ColorStart = 0xFFFFC040u;
    s.ColorMid = 0x90FF4010u;
    s.ColorEnd = 0x00402000u;
    s.ColorRnd = 0.4f;
    s.AlphaRnd = 0.3f;
    s.Pattern = 0;
    s.FrameEnd = 7;
    return s;
}

} // namespace qvtest
