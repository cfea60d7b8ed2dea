#include "platform/SoundLib.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <numbers>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int MaxChannels = 256;
constexpr int MixerRate = 22050;

// An Ogg Vorbis file in memory, read through vorbisfile's callbacks.
struct TMemoryFile {
    const std::vector<uint8_t>* Bytes;
    size_t Pos = 0;

    static size_t Read(void* dst, size_t size, size_t count, void* self)
    {
        auto& f = *static_cast<TMemoryFile*>(self);
        const size_t want = size * count;
        const size_t n = std::min(want, f.Bytes->size() - f.Pos);
        // An empty file has no bytes to point at.
        if (n > 0) std::memcpy(dst, f.Bytes->data() + f.Pos, n);
        f.Pos += n;
        return size ? n / size : 0;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence)
    {
        auto& f = *static_cast<TMemoryFile*>(self);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(f.Pos)
                                                                         : static_cast<int64_t>(f.Bytes->size());
        const int64_t to = base + offset;
        if (to < 0 || to > static_cast<int64_t>(f.Bytes->size())) return -1;
        f.Pos = static_cast<size_t>(to);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<TMemoryFile*>(self)->Pos); }
};

constexpr ov_callbacks MemoryCallbacks{TMemoryFile::Read, TMemoryFile::Seek, nullptr, TMemoryFile::Tell};

// What an Ogg Vorbis stream the bytes are. One at the mixer's rate, with one
// or two channels, is decoded here off the main thread; another the mixer
// decodes; anything else is no sound of the game's (the mixer's decoders of
// other formats are never handed a damaged file).
enum class TVorbis { None, Mixers, Ours };
TVorbis VorbisKind(const std::vector<uint8_t>& bytes)
{
    TMemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_test_callbacks(&file, &vf, nullptr, 0, MemoryCallbacks) != 0) return TVorbis::None;
    const vorbis_info* info = ov_info(&vf, -1);
    const bool ours = info && info->rate == MixerRate && (info->channels == 1 || info->channels == 2);
    ov_clear(&vf);
    return ours ? TVorbis::Ours : TVorbis::Mixers;
}

// The whole stream as interleaved 16-bit stereo in the machine's order.
std::vector<int16_t> DecodeToStereo(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> out;
    TMemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, MemoryCallbacks) != 0) return out;
    const int channels = ov_info(&vf, -1)->channels;
    std::vector<char> buf(16384);
    int section = 0;
    for (;;) {
        const long n = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1,
                               &section);
        if (n == OV_HOLE) continue;
        if (n <= 0) break; // the end, or a stream broken further on: keep what was read
        const size_t samples = static_cast<size_t>(n) / 2;
        const auto* pcm = reinterpret_cast<const int16_t*>(buf.data());
        if (channels == 2) {
            out.insert(out.end(), pcm, pcm + samples);
        } else {
            for (size_t i = 0; i < samples; ++i) {
                out.push_back(pcm[i]);
                out.push_back(pcm[i]);
            }
        }
    }
    ov_clear(&vf);
    return out;
}

// Decodes on a few threads at once, so the sounds loaded at start-up take
// about as long as the longest of them.
std::counting_semaphore<64>& DecodeSlots()
{
    static std::counting_semaphore<64> slots(std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()), 2, 64));
    return slots;
}

class TSdlSoundLib final : public TSoundLib {
public:
    ~TSdlSoundLib() override { Free(); }

    int32_t Init() override
    {
        if (Started) return 1;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            qv::LogError(std::string("Audio device: ") + SDL_GetError());
            return slErrNotStarted;
        }
        Mix_Init(MIX_INIT_OGG);
        // The game's sounds are made at 22050 Hz: a mixer at their rate loads
        // them without resampling each one (most of the start-up's time), and
        // SDL converts the mix to the card's rate as it plays.
        if (Mix_OpenAudioDevice(MixerRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            qv::LogError(std::string("Audio mixer: ") + Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return slErrNotStarted;
        }
        Owners.assign(static_cast<size_t>(Mix_AllocateChannels(32)), Owner{});
        Started = true;
        return 1;
    }

    void Free() override
    {
        if (!Started) return;
        Mix_HaltChannel(-1);
        for (auto& [handle, sample] : Samples) Release(*sample);
        Samples.clear();
        Plays.clear();
        Owners.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Started = false;
    }

    // SDL2_mixer has no listener; the factors are kept so they read back.
    int32_t Listener_SetRolloffFactor(float f) override { return SetFactor(Rolloff, f); }
    int32_t Listener_SetDistanceFactor(float f) override { return SetFactor(Distance, f); }
    int32_t Listener_SetDopplerFactor(float f) override { return SetFactor(Doppler, f); }
    int32_t Listener_GetRolloffFactor(float* f) override { return GetFactor(Rolloff, f); }
    int32_t Listener_GetDistanceFactor(float* f) override { return GetFactor(Distance, f); }
    int32_t Listener_GetDopplerFactor(float* f) override { return GetFactor(Doppler, f); }

    int32_t Sample_LoadFile(const std::string& path, bool /*inMemory*/, int32_t /*flags*/) override
    {
        if (!Started) return slErrNotStarted;
        auto bytes = qv::ReadFile(path);
        if (!bytes) return slErrFile;
        const TVorbis kind = VorbisKind(*bytes);
        if (kind == TVorbis::None) return slErrDecode;
        auto sample = std::make_unique<TSample>();
        if (kind == TVorbis::Ours) {
            // Decoded on another thread; the first use waits for it.
            sample->Decoding = std::async(std::launch::async, [data = std::move(*bytes)] {
                DecodeSlots().acquire();
                std::vector<int16_t> pcm = DecodeToStereo(data);
                DecodeSlots().release();
                return pcm;
            });
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            // Closed here: the mixer does not free the stream itself when it
            // cannot recognise the data. The chunk is decoded whole, so nothing
            // keeps pointing into Bytes.
            sample->Chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!sample->Chunk) return slErrDecode;
        }
        const int32_t handle = NextHandle++;
        Samples[handle] = std::move(sample);
        return handle;
    }

    int32_t Sample_Play3DEx(int32_t sample, int32_t loop, int32_t paused, int32_t /*reserved*/,
                            const float* position, const float* /*velocity*/, int32_t /*priority*/, int32_t volume,
                            int32_t /*frequency*/, float minDistance, float maxDistance) override
    {
        if (!position || !(minDistance > 0.0f) || !(maxDistance >= minDistance)) return slErrArgument;
        const double x = position[0], y = position[1], z = position[2];
        const Uint8 distance = qv::MixerDistance(std::sqrt(x * x + y * y + z * z), minDistance, maxDistance);
        const double degrees = std::atan2(x, z) * 180.0 / std::numbers::pi; // 0 ahead, 90 to the right
        const auto angle = static_cast<Sint16>((qv::Round(degrees) + 360) % 360);
        return Play(sample, loop, paused, volume, [&](int ch) { Mix_SetPosition(ch, angle, distance); });
    }

    int32_t Sample_PlayEx(int32_t sample, int32_t loop, int32_t paused, int32_t /*reserved*/, int32_t pan,
                          int32_t volume, int32_t /*frequency*/, int32_t /*priority*/) override
    {
        pan = std::clamp(pan, 0, 255);
        return Play(sample, loop, paused, volume, [&](int ch) {
            if (pan == 128) return;
            const int left = pan < 128 ? 255 : (255 - pan) * 255 / 127;
            const int right = pan > 128 ? 255 : pan * 255 / 128;
            Mix_SetPanning(ch, static_cast<Uint8>(left), static_cast<Uint8>(right));
        });
    }

    int32_t Channel_Status(int32_t handle) override
    {
        if (handle <= 0 || handle >= NextHandle) return slErrNoChannel;
        const auto it = Plays.find(handle);
        if (it == Plays.end() || !Started) return slStopped;
        const int ch = it->second;
        if (Owners[static_cast<size_t>(ch)].Play != handle || !Mix_Playing(ch)) return slStopped;
        // A paused channel still counts as playing to the mixer.
        return Mix_Paused(ch) ? slPaused : slPlaying;
    }

    int32_t Sample_Stop(int32_t sample) override
    {
        if (!Started) return slErrNotStarted;
        if (!Samples.count(sample)) return slErrNoSample;
        HaltSample(sample);
        return 0;
    }

    int32_t Sample_Unload(int32_t sample) override
    {
        if (!Started) return slErrNotStarted;
        const auto it = Samples.find(sample);
        if (it == Samples.end()) return slErrNoSample;
        HaltSample(sample);
        Release(*it->second);
        Samples.erase(it);
        return 0;
    }

private:
    struct Owner {
        int32_t Play = 0;
        int32_t Sample = 0;
    };

    // A loaded sample: its chunk, or the decoding that will give it.
    struct TSample {
        std::future<std::vector<int16_t>> Decoding;
        std::vector<int16_t> Pcm; // what a chunk made over our own buffer plays
        Mix_Chunk* Chunk = nullptr;
    };

    // The chunk, once its decoding has ended; none for a stream with no sound.
    static Mix_Chunk* ChunkOf(TSample& s)
    {
        if (s.Decoding.valid()) {
            s.Pcm = s.Decoding.get();
            if (!s.Pcm.empty())
                s.Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.Pcm.data()),
                                            static_cast<Uint32>(s.Pcm.size() * sizeof(int16_t)));
        }
        return s.Chunk;
    }

    static void Release(TSample& s)
    {
        if (s.Decoding.valid()) s.Decoding.wait();
        if (s.Chunk) Mix_FreeChunk(s.Chunk); // a chunk over Pcm leaves the buffer to us
        s.Chunk = nullptr;
        s.Pcm.clear();
    }

    static int32_t SetFactor(float& slot, float f)
    {
        if (!(f >= 0.0f) || !std::isfinite(f)) return slErrArgument;
        slot = f;
        return 0;
    }
    static int32_t GetFactor(float slot, float* f)
    {
        if (!f) return slErrArgument;
        *f = slot;
        return 0;
    }

    template <typename Place>
    int32_t Play(int32_t sample, int32_t loop, int32_t paused, int32_t volume, Place place)
    {
        if (!Started) return slErrNotStarted;
        const auto it = Samples.find(sample);
        if (it == Samples.end()) return slErrNoSample;
        Mix_Chunk* chunk = ChunkOf(*it->second);
        if (!chunk) return slErrDecode;
        const int ch = FreeChannel();
        if (ch < 0) return slErrNoChannel;
        // Effects and volume stay on a mixer channel from play to play.
        Mix_UnregisterAllEffects(ch);
        Mix_Volume(ch, static_cast<int>(qv::Round(std::clamp(volume, 0, 100) * MIX_MAX_VOLUME / 100.0)));
        place(ch);
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return slErrMixer;
        if (paused) Mix_Pause(ch);
        const int32_t handle = NextHandle++;
        const Owner old = Owners[static_cast<size_t>(ch)];
        if (old.Play) Plays.erase(old.Play);
        Owners[static_cast<size_t>(ch)] = {handle, sample};
        Plays[handle] = ch;
        return handle;
    }

    int FreeChannel()
    {
        int ch = Mix_GroupAvailable(-1);
        if (ch >= 0 || Owners.size() >= MaxChannels) return ch;
        Owners.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(Owners.size()) + 16)));
        return Mix_GroupAvailable(-1);
    }

    void HaltSample(int32_t sample)
    {
        for (size_t ch = 0; ch < Owners.size(); ++ch)
            if (Owners[ch].Sample == sample && Owners[ch].Play) Mix_HaltChannel(static_cast<int>(ch));
    }

    bool Started = false;
    int32_t NextHandle = 1; // shared by samples and plays: no handle is ever handed out twice
    std::unordered_map<int32_t, std::unique_ptr<TSample>> Samples;
    std::unordered_map<int32_t, int> Plays; // play handle -> mixer channel
    std::vector<Owner> Owners;              // per mixer channel: its last play
    float Rolloff = 1.0f;
    float Distance = 1.0f;
    float Doppler = 1.0f;
};

} // namespace

uint8_t qv::MixerDistance(double distance, double minDistance, double maxDistance)
{
    if (!(distance > minDistance) || !(minDistance > 0.0)) return 0;
    const double gain = minDistance / std::min(distance, std::max(maxDistance, minDistance));
    return static_cast<uint8_t>(std::clamp<int64_t>(qv::Round(255.0 * (1.0 - gain)), 0, 255));
}

std::unique_ptr<TSoundLib> qv::CreateSdlSoundLib() { return std::make_unique<TSdlSoundLib>(); }
