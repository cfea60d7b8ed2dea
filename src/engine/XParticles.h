#pragma once
#include "platform/GfxCanvas.h"
#include "platform/GfxTypes.h"
#include "engine/XObjects.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TGfxImage;
class TGfxImages;
namespace qv {
class TRandom;
class XmlElement;
} // namespace qv

// What a particle system draws with: the canvas and image list of the game's
// device and the size of its back buffer. Any pointer may be null: without an
// image list particles are points, without a canvas nothing is drawn.
struct TXParticleDevice {
    TGfxCanvas* Canvas = nullptr;
    TGfxImages* Images = nullptr;
    TPoint2 BackBufferSize{800, 600};
};

// A colour as four float channels, 0..255 once clamped.
struct TSmoothColor {
    float A = 0.0f;
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
};

// Channels below 0 or not a number become 0, above 255 become 255.
void ClampSmoothColor(TSmoothColor& color);
// Each channel to the nearest integer (halves to even), cut to 8 bits, packed ARGB.
uint32_t SmoothColorToARGB(const TSmoothColor& color);
namespace qv {

TSmoothColor SmoothColorFromARGB(uint32_t argb);
} // namespace qv

TSmoothColor MakeSmoothColor(float a, float r, float g, float b, bool clamp);
// The per-second change that takes Color to Target in Time seconds; no change
// when Time is not above 0.
TSmoothColor SmoothColorStep(const TSmoothColor& color, uint32_t target, float time);

// The particle systems' own generator: one state shared by all of them, 0 at
// start-up, never reseeded.
extern uint32_t ParticleRandSeed;
// A float between the smaller and the larger of A and B, both included.
float RandomRangeF(float a, float b);

// Drawing effect of a blend name of the effect files ("fxuadd" .. "fxumin");
// any other name, empty included, turns blending off.
int32_t StrToDrawFx(std::string_view name);
// True when Def is true or Text, lower-cased, is "true" or "yes".
bool XMLReadBool(std::string_view text, bool def);
// The point of Element's "x" and "y"; each keeps Def's value when missing or
// malformed, and Def itself comes back when there is no element.
TPointF XMLReadPoint(const qv::XmlElement* element, TPointF def);

struct TXParticleSettings {
    std::string Uid;
    std::string ImageName;
    TGfxImage* Image = nullptr;
    int32_t Pattern = 0;
    int32_t DrawFx = 0;
    int32_t FrameEnd = 0; // negative: no animation
    bool BackwardRender = false;
    int32_t EmissionRate = 0; // particles per second
    float Lifetime = 0.0f;    // seconds of emission after a start; 0 or less: none
    float LifeMin = 0.0f;
    float LifeMax = 0.0f;
    float Middle = 0.0f; // fraction of life at which the mid colour and scale are reached
    float Direction = 0.0f; // radians; 0 down, pi/2 right
    bool Relative = false;
    float Spread = 0.0f;
    int32_t ThreadCount = 0;
    bool ThreadsIndexed = false;
    float VelocityMin = 0.0f;
    float VelocityMax = 0.0f;
    float GravityMin = 0.0f;
    float GravityMax = 0.0f;
    float AccelMin = 0.0f;
    float AccelMax = 0.0f;
    float TangAccelMin = 0.0f;
    float TangAccelMax = 0.0f;
    TPointF ScaleStart;
    TPointF ScaleMid;
    TPointF ScaleEnd;
    float ScaleRnd = 0.0f;
    float SpinMin = 0.0f;
    float SpinMax = 0.0f;
    uint32_t ColorStart = 0;
    uint32_t ColorMid = 0;
    uint32_t ColorEnd = 0;
    float ColorRnd = 0.0f;
    float AlphaRnd = 0.0f;
    TIntRect ClipRect;
};

struct TXParticle {
    float Frame = 0.0f;
    float FrameDelta = 0.0f;
    TPointF Position;
    TPointF Offset; // the system's position minus the particle's, at birth
    TPointF Velocity;
    float Gravity = 0.0f;
    float Accel = 0.0f;
    float TangAccel = 0.0f;
    float Angle = 0.0f;
    float Spin = 0.0f;
    TPointF Scale;
    TPointF ScaleDelta;
    TSmoothColor Color;
    TSmoothColor ColorDelta;
    uint32_t ColorARGB = 0;
    float Age = 0.0f;
    float MiddleTime = 0.0f;
    float Life = 0.0f;
};

using TEmitters = std::vector<TPoint2>;

// A fixed pool of particles emitted from points around Position while the
// emission clock runs, faded through start, middle and end values and drawn
// as rotated, tinted patterns of one image.
class TXParticleSystem : public TXObject {
public:
    // Random picks the emitter and the fixed direction of each new particle;
    // it must outlive the system. Device may be null (points, nothing drawn).
    TXParticleSystem(int32_t capacity, qv::TRandom& random, const TXParticleDevice* device = nullptr);

    TGfxImage* Image = nullptr;
    const TXParticleDevice* Device = nullptr;
    TXParticleSettings Settings;
    TEmitters Emitters;
    float EmissionClock = -1.0f; // seconds since the start; -1 while not emitting
    float EmissionRemainder = 0.0f;
    TPointF PrevPosition;
    int32_t ThreadCounter = 0;

    int32_t Capacity() const { return PoolSize; }
    int32_t Count() const { return LiveCount; }
    // A live particle as it stands, 0 the oldest.
    TXParticle Particle(int32_t index) const;

    // The effect file's settings and emitters. False when the file cannot be
    // read or holds neither; the system then stays as it was.
    bool LoadFromFile(const std::filesystem::path& file);
    // The same for an effect of the program folder, which the game cannot
    // show without: a file that LoadFromFile refuses throws
    // qv::EDataFileError naming it and why.
    void LoadDataFile(const std::filesystem::path& file);
    void LoadSettings(const qv::XmlElement* element);
    void LoadEmitters(const qv::XmlElement* element);
    bool LoadEmittersFromFile(const std::filesystem::path& file);

    void Start();
    void Stop(bool clear);
    void StartAt(TPointF point);
    void MoveBy(TPointF delta, bool moveParticles);
    void MoveTo(TPointF point, bool moveParticles);

    void Update(float dt) override;
    void Render(int32_t offsetX, int32_t offsetY);
    // Render onto another canvas than the device's.
    void RenderTo(TGfxCanvas& canvas, int32_t offsetX, int32_t offsetY);

    int32_t AddEmitter(TPoint2 point);
    void ClearEmitters() { Emitters.clear(); }
    int32_t EmitterCount() const { return static_cast<int32_t>(Emitters.size()); }

    void SetCapacity(int32_t size);
    void SetImage(TGfxImage* image);
    void BindImage();
    bool ApplySettings(const TXParticleSettings& settings);
    void ResetSettings();
    void FixClipRect();

    // One new particle, when there is room and an emitter.
    void Emit();

private:
    // The pool keeps each field of the particles in an array of its own, so
    // that a tick steps four particles at a time.
    struct TPool {
        std::vector<float> Frame, FrameDelta, X, Y, OffsetX, OffsetY, VX, VY, Gravity, Accel, TangAccel, Angle, Spin,
            ScaleX, ScaleY, ScaleDX, ScaleDY, A, R, G, B, DA, DR, DG, DB, Age, MiddleTime, Life;
        std::vector<uint32_t> ARGB;
        // Every float field, for what is done to all of them alike.
        std::array<std::vector<float>*, 28> Floats()
        {
            return {&Frame, &FrameDelta, &X, &Y, &OffsetX, &OffsetY, &VX, &VY, &Gravity, &Accel,
                    &TangAccel, &Angle, &Spin, &ScaleX, &ScaleY, &ScaleDX, &ScaleDY, &A, &R, &G,
                    &B, &DA, &DR, &DG, &DB, &Age, &MiddleTime, &Life};
        }
    };
    template <class Lanes>
    void Step(int32_t from, int32_t to, float dt);
    // Count particles from From on, advanced by Dt, moved down to To (To <= From).
    void AdvanceRun(int32_t from, int32_t to, int32_t count, float dt);
    void Put(int32_t index, const TXParticle& p);
    // Reading holds the files being read, so a source cannot lead back to one.
    // LoadFromFile; Why says what was wrong with a file it refuses.
    bool LoadFromFile(const std::filesystem::path& file, std::string& why);
    void LoadSettingsGuarded(const qv::XmlElement* element, std::vector<std::filesystem::path>& reading);
    void LoadEmittersGuarded(const qv::XmlElement* element, std::vector<std::filesystem::path>& reading);
    bool LoadEmittersFromFileGuarded(const std::filesystem::path& file, std::vector<std::filesystem::path>& reading);

    qv::TRandom* Random;
    TPool Pool;
    int32_t PoolSize = 0;
    std::vector<TPatternQuad> Batch; // the quads of the last Render
    std::vector<float> Stage;        // six floats of each of them on the way
    int32_t LiveCount = 0;
};
