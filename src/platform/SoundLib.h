#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The sound library as the sound system calls it. Handles of samples and of
// channels are numbers above 0 that are never handed out twice, so a stale
// handle can never name a newer sample or play. Results below 0 are errors.
class TSoundLib {
public:
    virtual ~TSoundLib() = default;

    // Starts the library (no settings); above 0 on success.
    virtual int32_t Init() = 0;
    virtual void Free() = 0;

    // Listener factors; a negative result refuses the value.
    virtual int32_t Listener_SetRolloffFactor(float factor) = 0;
    virtual int32_t Listener_SetDistanceFactor(float factor) = 0;
    virtual int32_t Listener_SetDopplerFactor(float factor) = 0;
    virtual int32_t Listener_GetRolloffFactor(float* factor) = 0;
    virtual int32_t Listener_GetDistanceFactor(float* factor) = 0;
    virtual int32_t Listener_GetDopplerFactor(float* factor) = 0;

    // An Ogg Vorbis file. InMemory false asks for streaming, which the
    // SDL2_mixer backend also serves from memory. The sample handle, or an error.
    virtual int32_t Sample_LoadFile(const std::string& path, bool inMemory, int32_t flags) = 0;

    // A play in space: Position and Velocity are three floats each; the
    // volume falls as MinDistance / distance between MinDistance and
    // MaxDistance and stays at its far value beyond. Loop 1 repeats forever;
    // Paused non-zero starts the channel paused; Volume 0..100; Frequency 0
    // plays at the sample's own rate. The channel handle, or an error.
    virtual int32_t Sample_Play3DEx(int32_t sample, int32_t loop, int32_t paused, int32_t reserved,
                                    const float* position, const float* velocity, int32_t priority, int32_t volume,
                                    int32_t frequency, float minDistance, float maxDistance) = 0;
    // A plain play; Pan 0 left .. 128 centre .. 255 right.
    virtual int32_t Sample_PlayEx(int32_t sample, int32_t loop, int32_t paused, int32_t reserved, int32_t pan,
                                  int32_t volume, int32_t frequency, int32_t priority) = 0;

    // slPlaying, slPaused or slStopped (also once the play has ended or the
    // mixer gave its channel to another play); an error for a handle never
    // handed out.
    virtual int32_t Channel_Status(int32_t channel) = 0;
    // Stops every channel playing the sample.
    virtual int32_t Sample_Stop(int32_t sample) = 0;
    // Stops and frees the sample; its handle is dead from now on.
    virtual int32_t Sample_Unload(int32_t sample) = 0;
};

enum : int32_t {
    slStopped = 0,
    slPlaying = 1,
    slPaused = 2,
    slErrNotStarted = -1,
    slErrFile = -2,       // the file cannot be read
    slErrDecode = -3,     // the file is not a sound the mixer can decode
    slErrNoSample = -4,   // a sample handle that is not loaded
    slErrNoChannel = -5,  // no mixer channel free, or a channel handle never handed out
    slErrArgument = -6,
    slErrMixer = -7,
};

namespace qv {

// The mixer's distance (0 near .. 255 silent, linear in volume) of a play at
// Distance: full volume up to MinDistance, MinDistance / Distance beyond, held
// at its MaxDistance value further out.
uint8_t MixerDistance(double distance, double minDistance, double maxDistance);

// The rate the SDL2_mixer backend mixes at, the game's sounds' own.
inline constexpr int MixerRate = 22050;

// What the mixer plays of an Ogg Vorbis file: its chained streams in order, as
// interleaved 16-bit stereo at MixerRate, each converted from its own rate and
// channels. A damaged page is left out; a stream that cannot be read ends the
// sound, and what came before it stays. Damage says what was lost and where,
// empty for a whole file.
struct TMixerSound {
    std::vector<int16_t> Pcm;
    std::string Damage;
};
TMixerSound DecodeVorbis(const std::vector<uint8_t>& bytes);

// The SDL2_mixer backend; SDL's audio device opens in Init.
std::unique_ptr<TSoundLib> CreateSdlSoundLib();
} // namespace qv

