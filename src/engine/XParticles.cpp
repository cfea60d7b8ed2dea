/*
 * Simulates and draws a pool of short-lived particles, from their random birth to a batch of
 * quads. Emit rolls a particle's values from the settings and Put spreads them over the pool's
 * arrays. Update drops the dead, advances the rest through Step, then emits new ones and records
 * the position for the next tick. RenderTo leaves the pool unchanged, so it may run several times
 * between updates. Live particles fill slots 0 to LiveCount - 1, oldest first. Random ranges come
 * from one state shared by all systems, so the order of the draws is part of the result.
 */
#include "engine/XParticles.h"

#include "platform/GfxCanvas.h"
#include "platform/GfxImages.h"
#include "platform/Numbers.h"
#include "platform/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
// Chooses whether runs of four go through Lanes4. Without SSE2 Lane1 alone does the work, with the
// same results.
#define QV_PARTICLE_SSE 1
#else
#define QV_PARTICLE_SSE 0
#endif

uint32_t ParticleRandSeed = 0;

float RandomRangeF(float a, float b)
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 0 the next
    // state is 2531011, whose upper half is 38, so r is 38 / 65535, about 0.00058.
    ParticleRandSeed = ParticleRandSeed * 214013u + 2531011u;
    const double r = static_cast<double>(ParticleRandSeed >> 16) / 65535.0;
    // Sorting the bounds lets a range be given either way round. Equal bounds give that value, but
    // the state has still advanced.
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return static_cast<float>(lo + (hi - lo) * r);
}

namespace {

// Two selects, in the order the SSE max and min pick (see Lanes4).
inline float Clamp255(float v)
{
    v = v > 0.0f ? v : 0.0f; // NaN included
    return v < 255.0f ? v : 255.0f;
}

// The mask makes an unclamped channel wrap rather than spill into its neighbour when packed: 256
// becomes 0 and -1 becomes 255.
uint32_t Channel8(float v) { return static_cast<uint32_t>(qv::Round(v)) & 0xFFu; }

// A channel already within 0..255: adding 2^23 leaves its nearest integer,
// halves to even, in the low bits of the mantissa, the value Channel8 gives
// without its call and range checks.
inline uint32_t ClampedChannel8(float v) { return std::bit_cast<uint32_t>(v + 0x1p23f) & 0xFFu; }

inline void ClampColor(TSmoothColor& c)
{
    c.A = Clamp255(c.A);
    c.R = Clamp255(c.R);
    c.G = Clamp255(c.G);
    c.B = Clamp255(c.B);
}

// Needs channels already clamped, because ClampedChannel8 is exact only within 0..255.
// SmoothColorToARGB takes the slower way for colours that may lie outside.
inline uint32_t ClampedColorToARGB(const TSmoothColor& c)
{
    return (ClampedChannel8(c.A) << 24) | (ClampedChannel8(c.R) << 16) | (ClampedChannel8(c.G) << 8) |
           ClampedChannel8(c.B);
}

// One particle's floats, for TXParticleSystem::Step.
struct Lane1 {
    using Mask = bool;
    float V;
    static Lane1 Load(const float* p) { return {*p}; }
    static Lane1 Set(float v) { return {v}; }
    void Store(float* p) const { *p = V; }
};
inline Lane1 operator+(Lane1 a, Lane1 b) { return {a.V + b.V}; }
inline Lane1 operator-(Lane1 a, Lane1 b) { return {a.V - b.V}; }
inline Lane1 operator*(Lane1 a, Lane1 b) { return {a.V * b.V}; }
inline Lane1 operator/(Lane1 a, Lane1 b) { return {a.V / b.V}; }
inline Lane1 Neg(Lane1 a) { return {-a.V}; }
inline Lane1 Sqrt(Lane1 a) { return {std::sqrt(a.V)}; }
inline bool Gt(Lane1 a, Lane1 b) { return a.V > b.V; }
inline bool Ge(Lane1 a, Lane1 b) { return a.V >= b.V; }
inline bool Lt(Lane1 a, Lane1 b) { return a.V < b.V; }
inline bool And(bool a, bool b) { return a && b; }
inline bool Any(bool m) { return m; }
// Both values are computed before the choice, as in Lanes4, so a division by zero may happen as
// long as its result is not the one picked.
inline Lane1 Select(bool m, Lane1 a, Lane1 b) { return m ? a : b; }
inline Lane1 Clamp255(Lane1 v) { return {Clamp255(v.V)}; }
inline void StoreARGB(Lane1 a, Lane1 r, Lane1 g, Lane1 b, uint32_t* out)
{
    *out = ClampedColorToARGB({a.V, r.V, g.V, b.V});
}

#if QV_PARTICLE_SSE
// Four particles' floats. The SSE operations round as the scalar ones do,
// and max and min pick as Clamp255's selects do (NaN included).
struct Lanes4 {
    using Mask = __m128;
    __m128 V;
    static Lanes4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static Lanes4 Set(float v) { return {_mm_set1_ps(v)}; }
    void Store(float* p) const { _mm_storeu_ps(p, V); }
};
inline Lanes4 operator+(Lanes4 a, Lanes4 b) { return {_mm_add_ps(a.V, b.V)}; }
inline Lanes4 operator-(Lanes4 a, Lanes4 b) { return {_mm_sub_ps(a.V, b.V)}; }
inline Lanes4 operator*(Lanes4 a, Lanes4 b) { return {_mm_mul_ps(a.V, b.V)}; }
inline Lanes4 operator/(Lanes4 a, Lanes4 b) { return {_mm_div_ps(a.V, b.V)}; }
// Flipping the sign bit matches the scalar minus for zero too: 0 becomes -0, where subtracting
// from 0 would give +0.
inline Lanes4 Neg(Lanes4 a) { return {_mm_xor_ps(a.V, _mm_set1_ps(-0.0f))}; }
inline Lanes4 Sqrt(Lanes4 a) { return {_mm_sqrt_ps(a.V)}; }
inline __m128 Gt(Lanes4 a, Lanes4 b) { return _mm_cmpgt_ps(a.V, b.V); }
inline __m128 Ge(Lanes4 a, Lanes4 b) { return _mm_cmpge_ps(a.V, b.V); }
inline __m128 Lt(Lanes4 a, Lanes4 b) { return _mm_cmplt_ps(a.V, b.V); }
inline __m128 And(__m128 a, __m128 b) { return _mm_and_ps(a, b); }
inline bool Any(__m128 m) { return _mm_movemask_ps(m) != 0; }
// A comparison leaves each lane of the mask all ones or all zeros, so the two halves never mix
// within a lane.
inline Lanes4 Select(__m128 m, Lanes4 a, Lanes4 b) { return {_mm_or_ps(_mm_and_ps(m, a.V), _mm_andnot_ps(m, b.V))}; }
inline Lanes4 Clamp255(Lanes4 v) { return {_mm_min_ps(_mm_max_ps(v.V, _mm_set1_ps(0.0f)), _mm_set1_ps(255.0f))}; }
// At 2^23 neighbouring floats are 1 apart, so the addition itself rounds: 2.5 gives 8388610, whose
// low byte is 2. The input must already be within 0..255.
inline __m128i Channels8(Lanes4 v)
{
    return _mm_and_si128(_mm_castps_si128(_mm_add_ps(v.V, _mm_set1_ps(0x1p23f))), _mm_set1_epi32(0xFF));
}
inline void StoreARGB(Lanes4 a, Lanes4 r, Lanes4 g, Lanes4 b, uint32_t* out)
{
    const __m128i argb = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(Channels8(a), 24), _mm_slli_epi32(Channels8(r), 16)),
                                      _mm_or_si128(_mm_slli_epi32(Channels8(g), 8), Channels8(b)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), argb);
}
#endif

// A step that would divide by a time of 0 or less (a life of 0, a middle of 0
// or 1) changes nothing instead of giving infinities.
float PerSecond(float change, float time) { return time > 0.0f ? change / time : 0.0f; }

} // namespace

void ClampSmoothColor(TSmoothColor& c) { ClampColor(c); }

uint32_t SmoothColorToARGB(const TSmoothColor& c)
{
    return (Channel8(c.A) << 24) | (Channel8(c.R) << 16) | (Channel8(c.G) << 8) | Channel8(c.B);
}

TSmoothColor qv::SmoothColorFromARGB(uint32_t argb)
{
    return {static_cast<float>(argb >> 24), static_cast<float>((argb >> 16) & 0xFF),
            static_cast<float>((argb >> 8) & 0xFF), static_cast<float>(argb & 0xFF)};
}

// Without clamp the channels are kept as given, even outside 0..255.
TSmoothColor MakeSmoothColor(float a, float r, float g, float b, bool clamp)
{
    TSmoothColor c{a, r, g, b};
    if (clamp) ClampSmoothColor(c);
    return c;
}

// The change is linear: from alpha 0 to a target alpha of 255 in 0.5 seconds is 510 per second.
TSmoothColor SmoothColorStep(const TSmoothColor& c, uint32_t target, float time)
{
    const TSmoothColor t = qv::SmoothColorFromARGB(target);
    return {PerSecond(t.A - c.A, time), PerSecond(t.R - c.R, time), PerSecond(t.G - c.G, time),
            PerSecond(t.B - c.B, time)};
}

// The single emitter at (0, 0) lets a new system emit from its own position before any emitter is
// added.
TXParticleSystem::TXParticleSystem(int32_t capacity, qv::TRandom& random, const TXParticleDevice* device)
    : Device(device), Random(&random)
{
    SetCapacity(capacity);
    ResetSettings();
    Emitters.push_back({0, 0});
}

// A negative size counts as 0. Shrinking cuts the arrays from the end, so the newest particles are
// lost and the oldest stay. All the arrays must keep the same length, since one index serves them
// all.
void TXParticleSystem::SetCapacity(int32_t size)
{
    size = std::max(size, 0);
    if (size == Capacity()) return;
    const size_t n = static_cast<size_t>(size);
    for (std::vector<float>* field : Pool.Floats()) field->resize(n);
    Pool.ARGB.resize(n);
    PoolSize = size;
    LiveCount = std::min(LiveCount, size);
}

// A plain TXParticleSettings would have scale 0 and its middle at birth, so these get usable
// values. The clip rectangle becomes empty until FixClipRect fills it, and Image is left alone.
void TXParticleSystem::ResetSettings()
{
    Settings = TXParticleSettings{};
    Settings.ScaleStart = {1.0f, 1.0f};
    Settings.ScaleMid = {1.0f, 1.0f};
    Settings.ScaleEnd = {1.0f, 1.0f};
    Settings.Middle = 0.5f;
}

// Each axis is mended by itself, and only its far edge: an all-zero rectangle becomes 0, 0, 800,
// 600 without a device, while Left and Top keep their values.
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
    // Drawing uses the Image member and not the one in Settings, so the two are kept equal here
    // and in SetImage.
    Image = Settings.Image;
    FixClipRect();
    return true;
}

// A null image turns the particles into points but leaves the name, so BindImage can look it up
// again later.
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

// Restarts the clock without touching live particles. With no emitters nothing changes, not even a
// clock that is running, and a lifetime of 0 or less leaves the system stopped.
void TXParticleSystem::Start()
{
    if (Emitters.empty()) return;
    FixClipRect();
    EmissionClock = Settings.Lifetime > 0.0f ? 0.0f : -1.0f;
}

// Without clear, the particles already born live out their lives under Update.
void TXParticleSystem::Stop(bool clear)
{
    EmissionClock = -1.0f;
    if (clear) LiveCount = 0;
}

void TXParticleSystem::StartAt(TPointF point)
{
    // Stopping comes first because MoveBy looks at the clock: for a stopped system it also moves
    // PrevPosition to the new point. Otherwise the first particles would be strewn along the line
    // from the old place.
    Stop(false);
    MoveTo(point, false);
    Start();
}

// Moves the system, with or without its particles. Offsets need no change in either case, since
// Step adds them to the current Position.
void TXParticleSystem::MoveBy(TPointF delta, bool moveParticles)
{
    if (moveParticles) {
        for (int32_t i = 0; i < LiveCount; ++i) {
            Pool.X[static_cast<size_t>(i)] += delta.X;
            Pool.Y[static_cast<size_t>(i)] += delta.Y;
        }
        // Shifting both ends by the same amount keeps the stretch that the next particles are
        // spread along.
        PrevPosition.X += delta.X;
        PrevPosition.Y += delta.Y;
    } else if (EmissionClock >= 0.0f) {
        // The old position becomes the start of the path, so particles emitted in the next Update
        // are spread along the move. A second such move before that Update keeps only its own
        // stretch.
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

// The values are drawn in a fixed order from shared state, so adding, removing or reordering a
// draw changes this particle's later values and those of every particle after it.
void TXParticleSystem::Emit()
{
    if (LiveCount >= Capacity() || Emitters.empty()) return;
    const TXParticleSettings& s = Settings;
    TXParticle p;

    p.Age = 0.0f;
    p.Life = RandomRangeF(s.LifeMin, s.LifeMax);
    p.MiddleTime = p.Life * s.Middle;

    // One fraction serves both axes, so the birth point lies on the straight path since the last
    // tick. Moving from 0 to 100 with r at 0.25 starts the particle at 25, before the emitter's
    // own offset is added.
    const float r = RandomRangeF(0.0f, 1.0f);
    p.Position.X = PrevPosition.X + (Position.X - PrevPosition.X) * r;
    p.Position.Y = PrevPosition.Y + (Position.Y - PrevPosition.Y) * r;

    const TPoint2 e = Emitters[static_cast<size_t>(Random->Random(static_cast<int32_t>(Emitters.size())))];
    p.Position.X += static_cast<float>(e.X);
    p.Position.Y += static_cast<float>(e.Y);
    p.Offset = {Position.X - p.Position.X, Position.Y - p.Position.Y};

    float a;
    if (s.ThreadCount < 1) {
        // Centres the spread on Direction: a spread of 1 gives angles from -0.5 to 0.5 around it.
        a = RandomRangeF(0.0f, s.Spread) - s.Spread / 2.0f;
    } else {
        // Checked before use and not after the increment, so a ThreadCount lowered in the meantime
        // cannot leave an index beyond it.
        if (ThreadCounter >= s.ThreadCount) ThreadCounter = 0;
        const int32_t k = s.ThreadsIndexed ? ThreadCounter : Random->Random(s.ThreadCount);
        // The spread is split into equal steps from 0, not centred, and its far end is left out: 4
        // threads over a spread of 2 give 0, 0.5, 1 and 1.5. Over a full circle no two threads
        // coincide.
        a = static_cast<float>(k) * s.Spread / static_cast<float>(s.ThreadCount);
        ThreadCounter += 1;
    }
    a += s.Direction;
    if (s.Relative)
        a += static_cast<float>(std::atan2(static_cast<double>(PrevPosition.Y) - Position.Y,
                                           static_cast<double>(PrevPosition.X) - Position.X));

    const float speed = RandomRangeF(s.VelocityMin, s.VelocityMax);
    // Sine goes to X and cosine to Y, so angle 0 points down the screen and pi/2 to the right.
    p.Velocity = {std::sin(a) * speed, std::cos(a) * speed};

    p.Gravity = RandomRangeF(s.GravityMin, s.GravityMax);
    p.Accel = RandomRangeF(s.AccelMin, s.AccelMax);
    p.TangAccel = RandomRangeF(s.TangAccelMin, s.TangAccelMax);

    // Starts the scale partway towards the middle one. From 1 to 3, a t of 0.5 starts at 2, and
    // the rate is taken from there: with 0.5 seconds to the middle it is 2 per second, so 3 is
    // still reached on time.
    const float t = RandomRangeF(0.0f, s.ScaleRnd);
    p.Scale.X = s.ScaleStart.X + (s.ScaleMid.X - s.ScaleStart.X) * t;
    p.Scale.Y = s.ScaleStart.Y + (s.ScaleMid.Y - s.ScaleStart.Y) * t;
    p.ScaleDelta = {PerSecond(s.ScaleMid.X - p.Scale.X, p.MiddleTime), PerSecond(s.ScaleMid.Y - p.Scale.Y, p.MiddleTime)};

    // A single draw is both the turning rate and the first angle: a spin of 2 starts at 2 radians
    // and turns 2 radians per second.
    p.Spin = RandomRangeF(s.SpinMin, s.SpinMax);
    p.Angle = p.Spin;

    p.Frame = static_cast<float>(s.Pattern);
    // The frames run evenly over the whole life, not just to the middle: from 0 to 8 in 2 seconds
    // is 4 per second. Subtracting in 64 bits keeps extreme pattern numbers from overflowing.
    p.FrameDelta = (s.FrameEnd < 0 || s.FrameEnd == s.Pattern)
                       ? 0.0f
                       : PerSecond(static_cast<float>(int64_t{s.FrameEnd} - s.Pattern), p.Life);

    // Red, green and blue share one fraction, so the hue stays on the line between the start and
    // middle colours. Alpha has a fraction of its own.
    const float c = RandomRangeF(0.0f, s.ColorRnd);
    const float ca = RandomRangeF(0.0f, s.AlphaRnd);
    const TSmoothColor start = qv::SmoothColorFromARGB(s.ColorStart);
    const TSmoothColor mid = qv::SmoothColorFromARGB(s.ColorMid);
    p.Color = MakeSmoothColor(start.A + (mid.A - start.A) * ca, start.R + (mid.R - start.R) * c,
                              start.G + (mid.G - start.G) * c, start.B + (mid.B - start.B) * c, true);
    // Taken from the colour after clamping, so that the rate fits the value really stored.
    p.ColorDelta = SmoothColorStep(p.Color, s.ColorMid, p.MiddleTime);
    p.ColorARGB = SmoothColorToARGB(p.Color);

    Put(LiveCount, p);
    LiveCount += 1;
}

// Writes every field, because slots are reused and still hold the values of an earlier particle. A
// field added to TPool must be added here, in Particle, in Step and, if it is a float, in Floats.
void TXParticleSystem::Put(int32_t index, const TXParticle& p)
{
    const size_t i = static_cast<size_t>(index);
    TPool& q = Pool;
    q.Frame[i] = p.Frame;
    q.FrameDelta[i] = p.FrameDelta;
    q.X[i] = p.Position.X;
    q.Y[i] = p.Position.Y;
    q.OffsetX[i] = p.Offset.X;
    q.OffsetY[i] = p.Offset.Y;
    q.VX[i] = p.Velocity.X;
    q.VY[i] = p.Velocity.Y;
    q.Gravity[i] = p.Gravity;
    q.Accel[i] = p.Accel;
    q.TangAccel[i] = p.TangAccel;
    q.Angle[i] = p.Angle;
    q.Spin[i] = p.Spin;
    q.ScaleX[i] = p.Scale.X;
    q.ScaleY[i] = p.Scale.Y;
    q.ScaleDX[i] = p.ScaleDelta.X;
    q.ScaleDY[i] = p.ScaleDelta.Y;
    q.A[i] = p.Color.A;
    q.R[i] = p.Color.R;
    q.G[i] = p.Color.G;
    q.B[i] = p.Color.B;
    q.DA[i] = p.ColorDelta.A;
    q.DR[i] = p.ColorDelta.R;
    q.DG[i] = p.ColorDelta.G;
    q.DB[i] = p.ColorDelta.B;
    q.ARGB[i] = p.ColorARGB;
    q.Age[i] = p.Age;
    q.MiddleTime[i] = p.MiddleTime;
    q.Life[i] = p.Life;
}

// Gathers a copy, so changing the result does not change the pool. Index must be from 0 to Count()
// - 1.
TXParticle TXParticleSystem::Particle(int32_t index) const
{
    const size_t i = static_cast<size_t>(index);
    const TPool& q = Pool;
    TXParticle p;
    p.Frame = q.Frame[i];
    p.FrameDelta = q.FrameDelta[i];
    p.Position = {q.X[i], q.Y[i]};
    p.Offset = {q.OffsetX[i], q.OffsetY[i]};
    p.Velocity = {q.VX[i], q.VY[i]};
    p.Gravity = q.Gravity[i];
    p.Accel = q.Accel[i];
    p.TangAccel = q.TangAccel[i];
    p.Angle = q.Angle[i];
    p.Spin = q.Spin[i];
    p.Scale = {q.ScaleX[i], q.ScaleY[i]};
    p.ScaleDelta = {q.ScaleDX[i], q.ScaleDY[i]};
    p.Color = {q.A[i], q.R[i], q.G[i], q.B[i]};
    p.ColorDelta = {q.DA[i], q.DR[i], q.DG[i], q.DB[i]};
    p.ColorARGB = q.ARGB[i];
    p.Age = q.Age[i];
    p.MiddleTime = q.MiddleTime[i];
    p.Life = q.Life[i];
    return p;
}

// One particle's step, over Lanes particles at once: the age, the push away
// from (and around) its centre, gravity, motion, spin, scale, frame and
// colour; at the middle of its life the scale and colour turn to their end
// values. Every lane does the same operations in the same order as one
// particle alone, so each result is the same to the bit.
template <class Lanes>
inline void TXParticleSystem::Step(int32_t from, int32_t to, float dt)
{
    using V = Lanes;
    using M = typename V::Mask;
    TPool& q = Pool;
    const size_t i = static_cast<size_t>(from), o = static_cast<size_t>(to);
    const V step = V::Set(dt), ten = V::Set(10.0f), zero = V::Set(0.0f);

    V age = V::Load(&q.Age[i]);
    const V middle = V::Load(&q.MiddleTime[i]);
    const V life = V::Load(&q.Life[i]);
    // Picks the tick at which the age has just reached the middle. With steps of 0.25 and a middle
    // of 0.5, age 0.5 qualifies, as 0.25 was still below; at 0.75 the previous age is 0.5 and it
    // no longer does. A middle of 0 qualifies on the first step.
    const M mid = And(Ge(age, middle), Lt(age - step, middle));
    age = age + step;

    V x = V::Load(&q.X[i]), y = V::Load(&q.Y[i]);
    const V offsetX = V::Load(&q.OffsetX[i]), offsetY = V::Load(&q.OffsetY[i]);
    // The centre follows the system. With the system at x 100 and a birth at 110 the offset is
    // -10, so the centre is 90 and a positive Accel pushes right.
    V nx = x - (V::Set(Position.X) + offsetX);
    V ny = y - (V::Set(Position.Y) + offsetY);
    const V len = Sqrt(nx * nx + ny * ny);
    const M away = Gt(len, zero);
    // A particle exactly on its centre has no direction, and 0 / 0 would spread NaN into its
    // velocity and position. It gets no push instead.
    nx = Select(away, nx / len, zero);
    ny = Select(away, ny / len, zero);
    const V gravity = V::Load(&q.Gravity[i]), accel = V::Load(&q.Accel[i]), tang = V::Load(&q.TangAccel[i]);
    V vx = V::Load(&q.VX[i]), vy = V::Load(&q.VY[i]);
    // The tangential part acts along (-ny, nx), at right angles to the push. All three
    // accelerations count tenfold: a gravity of 5 adds 50 to the downward velocity each second.
    vx = vx + (nx * accel + Neg(ny) * tang) * ten * step;
    vy = vy + (ny * accel + nx * tang) * ten * step;
    vy = vy + gravity * ten * step;
    // Uses the velocity just updated, so a particle at rest already moves in its first step under
    // gravity.
    x = x + vx * step;
    y = y + vy * step;
    const V spin = V::Load(&q.Spin[i]);
    const V angle = V::Load(&q.Angle[i]) + spin * step;

    V scaleDX = V::Load(&q.ScaleDX[i]), scaleDY = V::Load(&q.ScaleDY[i]);
    const V scaleX = V::Load(&q.ScaleX[i]) + scaleDX * step;
    const V scaleY = V::Load(&q.ScaleY[i]) + scaleDY * step;
    const V frameDelta = V::Load(&q.FrameDelta[i]);
    const V frame = V::Load(&q.Frame[i]) + frameDelta * step;

    V a = V::Load(&q.A[i]), r = V::Load(&q.R[i]), g = V::Load(&q.G[i]), b = V::Load(&q.B[i]);
    V da = V::Load(&q.DA[i]), dr = V::Load(&q.DR[i]), dg = V::Load(&q.DG[i]), db = V::Load(&q.DB[i]);
    // Few ticks have a particle at its middle, so the end rates are worked out only when at least
    // one lane needs them. The others keep their rates through Select.
    if (Any(mid)) {
        const V rest = life - middle;
        const M timed = Gt(rest, zero);
        const TSmoothColor end = qv::SmoothColorFromARGB(Settings.ColorEnd);
        // PerSecond: no change over no time.
        auto perSecond = [&](V change) { return Select(timed, change / rest, zero); };
        // The scale has already moved in this step, so its new rate starts with the next one. The
        // colours are still to move and use theirs at once.
        scaleDX = Select(mid, perSecond(V::Set(Settings.ScaleEnd.X) - scaleX), scaleDX);
        scaleDY = Select(mid, perSecond(V::Set(Settings.ScaleEnd.Y) - scaleY), scaleDY);
        da = Select(mid, perSecond(V::Set(end.A) - a), da);
        dr = Select(mid, perSecond(V::Set(end.R) - r), dr);
        dg = Select(mid, perSecond(V::Set(end.G) - g), dg);
        db = Select(mid, perSecond(V::Set(end.B) - b), db);
    }
    // Clamping on every step keeps rounding drift out of the pool and meets what StoreARGB needs.
    a = Clamp255(a + da * step);
    r = Clamp255(r + dr * step);
    g = Clamp255(g + dg * step);
    b = Clamp255(b + db * step);

    // Fields that did not change are stored as well, since the destination slot may have belonged
    // to another particle.
    age.Store(&q.Age[o]);
    middle.Store(&q.MiddleTime[o]);
    life.Store(&q.Life[o]);
    x.Store(&q.X[o]);
    y.Store(&q.Y[o]);
    offsetX.Store(&q.OffsetX[o]);
    offsetY.Store(&q.OffsetY[o]);
    gravity.Store(&q.Gravity[o]);
    accel.Store(&q.Accel[o]);
    tang.Store(&q.TangAccel[o]);
    vx.Store(&q.VX[o]);
    vy.Store(&q.VY[o]);
    spin.Store(&q.Spin[o]);
    angle.Store(&q.Angle[o]);
    scaleDX.Store(&q.ScaleDX[o]);
    scaleDY.Store(&q.ScaleDY[o]);
    scaleX.Store(&q.ScaleX[o]);
    scaleY.Store(&q.ScaleY[o]);
    frameDelta.Store(&q.FrameDelta[o]);
    frame.Store(&q.Frame[o]);
    a.Store(&q.A[o]);
    r.Store(&q.R[o]);
    g.Store(&q.G[o]);
    b.Store(&q.B[o]);
    da.Store(&q.DA[o]);
    dr.Store(&q.DR[o]);
    dg.Store(&q.DG[o]);
    db.Store(&q.DB[o]);
    StoreARGB(a, r, g, b, &q.ARGB[o]);
}

// Needs to at or below from, and both ranges within the pool.
void TXParticleSystem::AdvanceRun(int32_t from, int32_t to, int32_t count, float dt)
{
    if (dt == 0.0f) {
        // No time: the particles only move down.
        if (from == to) return;
        const auto n = static_cast<size_t>(count);
        // The ranges overlap whenever the gap is shorter than the run, hence memmove.
        for (std::vector<float>* field : Pool.Floats())
            std::memmove(field->data() + to, field->data() + from, n * sizeof(float));
        std::memmove(Pool.ARGB.data() + to, Pool.ARGB.data() + from, n * sizeof(uint32_t));
        return;
    }
    int32_t k = 0;
#if QV_PARTICLE_SSE
    // Each step reads its four before it writes them, and To is never above
    // From, so no step overwrites a particle still to be read.
    for (; k + 4 <= count; k += 4) Step<Lanes4>(from + k, to + k, dt);
#endif
    for (; k < count; ++k) Step<Lane1>(from + k, to + k, dt);
}

void TXParticleSystem::Update(float dt)
{
    // The clock moves first, so a tick that reaches Lifetime emits nothing more. Starting from 0,
    // a step of 0 leaves it at 0 and emits nothing either.
    if (EmissionClock >= 0.0f) {
        EmissionClock += dt;
        if (EmissionClock >= Settings.Lifetime) EmissionClock = -1.0f;
    }

    // Removal compacts the pool in place, keeping the order: each run of
    // particles still alive is advanced and moved down in one pass.
    const float* age = Pool.Age.data();
    // These stay valid through the loop because nothing in it resizes the arrays. Compaction
    // writes only slots below i, so the ages still to be tested are untouched.
    const float* life = Pool.Life.data();
    int32_t kept = 0;
    int32_t i = 0;
    while (i < LiveCount) {
        while (i < LiveCount && age[i] >= life[i]) ++i;
        // The test for a living particle is the exact negation of the one for a dead one. With age
        // < life, a NaN would satisfy neither and the outer loop would never end.
        const int32_t first = i;
        while (i < LiveCount && !(age[i] >= life[i])) ++i;
        if (i > first) {
            AdvanceRun(first, kept, i - first, dt);
            kept += i - first;
        }
    }
    // Must precede the emission below, which appends at LiveCount and so reuses the freed slots.
    // New particles are not advanced until the next tick.
    LiveCount = kept;

    if (EmissionClock > 0.0f) {
        // The fraction carries over, so slow rates still add up: 10 per second at 0.25 seconds
        // gives 2.5, emits 2 and keeps 0.5, then 3.0 emits 3. After rounding up the remainder is
        // negative. Particles that find the pool full are dropped, not owed.
        const float v = static_cast<float>(Settings.EmissionRate) * dt + EmissionRemainder;
        const int64_t n = qv::Round(v);
        EmissionRemainder = v - static_cast<float>(n);
        for (int64_t k = 0; k < n && LiveCount < Capacity(); ++k) Emit();
    }

    // Only after the emission, which still needs the old value as the start of its path.
    PrevPosition = Position;
}

void TXParticleSystem::Render(int32_t offsetX, int32_t offsetY)
{
    if (Device && Device->Canvas) RenderTo(*Device->Canvas, offsetX, offsetY);
}

namespace {

// The pattern of a frame: the frame truncated toward zero, by the plain
// conversion whenever it fits (qv::Trunc32 gives the same, at a call's cost).
inline int32_t FramePattern(float frame)
{
    // The upper bound is 2^31 because the largest int32_t has no float of its own. NaN fails both
    // comparisons.
    if (frame > -2147483648.0f && frame < 2147483648.0f) return static_cast<int32_t>(frame);
    return qv::Trunc32(frame); // NaN and beyond the range
}

} // namespace

namespace {

// The corners of a quad about (X, Y), half size (HW, HH), turned by the angle
// of cosine C and sine S: top-left, top-right, bottom-right, bottom-left.
inline void Corners(TPointQuad& p, float x, float y, float hw, float hh, float c, float s)
{
    p[0] = {x + -hw * c - -hh * s, y + -hw * s + -hh * c};
    p[1] = {x + hw * c - -hh * s, y + hw * s + -hh * c};
    p[2] = {x + hw * c - hh * s, y + hw * s + hh * c};
    p[3] = {x + -hw * c - hh * s, y + -hw * s + hh * c};
}

#if QV_PARTICLE_SSE
// The same for four quads at once, each operation as Corners does it.
inline void Corners4(TPatternQuad* quads, const float* x, const float* y, const float* hw, const float* hh,
                     const float* c, const float* s)
{
    const __m128 vx = _mm_loadu_ps(x), vy = _mm_loadu_ps(y), vc = _mm_loadu_ps(c), vs = _mm_loadu_ps(s);
    const __m128 w = _mm_loadu_ps(hw), h = _mm_loadu_ps(hh);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 nw = _mm_xor_ps(w, sign), nh = _mm_xor_ps(h, sign);
    const auto turnX = [&](__m128 cx, __m128 cy) {
        return _mm_sub_ps(_mm_add_ps(vx, _mm_mul_ps(cx, vc)), _mm_mul_ps(cy, vs));
    };
    const auto turnY = [&](__m128 cx, __m128 cy) {
        return _mm_add_ps(_mm_add_ps(vy, _mm_mul_ps(cx, vs)), _mm_mul_ps(cy, vc));
    };
    // Each register holds one coordinate of one corner for all four quads: a0 and a1 the top-left
    // X and Y, a2 and a3 the top-right.
    __m128 a0 = turnX(nw, nh), a1 = turnY(nw, nh), a2 = turnX(w, nh), a3 = turnY(w, nh);
    __m128 b0 = turnX(w, h), b1 = turnY(w, h), b2 = turnX(nw, h), b3 = turnY(nw, h);
    // Lane k of each to quad k: its first two corners, then its last two.
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    const __m128 first[4] = {a0, a1, a2, a3}, last[4] = {b0, b1, b2, b3};
    for (int k = 0; k < 4; ++k) {
        // One store fills two points, which relies on the points of a quad lying next to each
        // other as plain X, Y floats.
        _mm_storeu_ps(&quads[k].Points[0].X, first[k]);
        _mm_storeu_ps(&quads[k].Points[2].X, last[k]);
    }
}
#endif

} // namespace

void TXParticleSystem::RenderTo(TGfxCanvas& canvas, int32_t offsetX, int32_t offsetY)
{
    const TIntRect& clip = Settings.ClipRect;
    const float clipLeft = static_cast<float>(clip.Left), clipTop = static_cast<float>(clip.Top);
    const float clipRight = static_cast<float>(clip.Right), clipBottom = static_cast<float>(clip.Bottom);
    const float ox = static_cast<float>(offsetX), oy = static_cast<float>(offsetY);
    const uint32_t fx = static_cast<uint32_t>(Settings.DrawFx);
    const float patternW = Image ? static_cast<float>(Image->PatternSize.X) : 1.0f;
    const float patternH = Image ? static_cast<float>(Image->PatternSize.Y) : 1.0f;
    // The quads go to the canvas in one call. The batch and the stage grow
    // to the most particles drawn at once and stay.
    const size_t live = static_cast<size_t>(LiveCount);
    if (Image && Batch.size() < live) {
        Batch.resize(live);
        Stage.resize(live * 6);
    }
    // Six arrays share Stage, each as long as Batch and not just as the live count, which is why
    // the two are resized together.
    float* const cx = Stage.data();
    float* const cy = cx + Batch.size();
    float* const halfW = cy + Batch.size();
    float* const halfH = halfW + Batch.size();
    float* const cosA = halfH + Batch.size();
    float* const sinA = cosA + Batch.size();

    // First the particles within the clip rectangle, with their centres, half
    // sizes and angles staged; then the sines and cosines alone, a call each;
    // then the corners.
    size_t quads = 0;
    const TPool& q = Pool;
    for (int32_t k = 0; k < LiveCount; ++k) {
        // Later quads cover earlier ones, so drawing backwards puts the oldest particles on top
        // instead of the newest.
        const size_t i = static_cast<size_t>(Settings.BackwardRender ? LiveCount - 1 - k : k);
        const float x = ox + q.X[i];
        const float y = oy + q.Y[i];
        float w = q.ScaleX[i];
        float h = q.ScaleY[i];
        if (Image) {
            w *= patternW;
            h *= patternH;
        }
        const float hw = w / 2.0f;
        const float hh = h / 2.0f;
        // Compares the extent before rotation and keeps quads that only touch an edge. Skipped
        // particles take no slot, so the batch has no gaps.
        if (clipLeft > x + hw || clipTop > y + hh || clipRight < x - hw || clipBottom < y - hh) continue;
        if (Image) {
            cx[quads] = x;
            cy[quads] = y;
            halfW[quads] = hw;
            halfH[quads] = hh;
            // Holds the angle for now; the next loop reads it before putting the cosine in its
            // place.
            cosA[quads] = q.Angle[i];
            Batch[quads].Pattern = FramePattern(q.Frame[i]);
            Batch[quads].Color = q.ARGB[i];
            ++quads;
        } else {
            // A one-pixel fill rather than PutPixel, which knows no drawing effect.
            canvas.FillRect(x, y, 1.0f, 1.0f, qv::ColorQuad(q.ARGB[i]), fx);
        }
    }
    for (size_t j = 0; j < quads; ++j) {
        const float angle = cosA[j];
        cosA[j] = std::cos(angle);
        sinA[j] = std::sin(angle);
    }
    size_t j = 0;
#if QV_PARTICLE_SSE
    for (; j + 4 <= quads; j += 4) Corners4(&Batch[j], cx + j, cy + j, halfW + j, halfH + j, cosA + j, sinA + j);
#endif
    for (; j < quads; ++j) Corners(Batch[j].Points, cx[j], cy[j], halfW[j], halfH[j], cosA[j], sinA[j]);
    // Only particles with an image are counted in quads, so Image is not null here.
    if (quads > 0) canvas.TexQuads(*Image, Batch.data(), quads, fx | fxModulate);
}
