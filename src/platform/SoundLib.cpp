#include "platform/SoundLib.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int MaxChannels = 256;
// Stream rates the conversion to the mixer's rate takes; a sound is kept in
// memory whole, so its length is bounded too.
constexpr long MinStreamRate = 1000;
constexpr long MaxStreamRate = 384000;
constexpr int MaxSeconds = 30 * 60;
constexpr size_t MaxValues = static_cast<size_t>(qv::MixerRate) * 2 * MaxSeconds;

// An Ogg Vorbis file in memory, read through vorbisfile's callbacks. There is
// no seek: vorbisfile then reads the chained streams in order as it decodes,
// instead of walking all of them while it opens (which fails the whole file on
// a damaged later stream and leaks what it read of the earlier ones).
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
};

constexpr ov_callbacks StreamCallbacks{TMemoryFile::Read, nullptr, nullptr, nullptr};

// Whether the bytes begin an Ogg Vorbis stream. Anything else is no sound of
// the game's: the mixer's decoders of other formats are never handed a file.
bool IsVorbis(const std::vector<uint8_t>& bytes)
{
    TMemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_test_callbacks(&file, &vf, nullptr, 0, StreamCallbacks) != 0) return false;
    ov_clear(&vf);
    return true;
}

// Where the Ogg pages stop being whole: the first byte that is not part of a
// whole page, the first page that does not follow the last one of its stream,
// or the end when the last page leaves its stream open; none for a whole file.
std::optional<size_t> FirstDamage(const std::vector<uint8_t>& bytes)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    if (!bytes.empty()) {
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    }
    size_t at = 0;
    bool closed = false;
    std::unordered_map<int, long> lastPage; // by stream serial
    ogg_page page;
    long n;
    while ((n = ogg_sync_pageseek(&sync, &page)) > 0) {
        const auto [last, first] = lastPage.try_emplace(ogg_page_serialno(&page), ogg_page_pageno(&page));
        if (!first && !ogg_page_bos(&page) && ogg_page_pageno(&page) != last->second + 1) break;
        last->second = ogg_page_pageno(&page);
        at += static_cast<size_t>(n);
        closed = ogg_page_eos(&page) != 0;
    }
    ogg_sync_clear(&sync);
    if (n == 0 && at == bytes.size() && closed) return std::nullopt;
    return at;
}

// The decoded blocks of one stream, at its own rate and channels, as the
// mixer's 16-bit stereo at its rate. More than two channels are mixed down
// to one, heard on both sides.
class TToMixer {
public:
    TToMixer(long rate, int channels) : Rate(rate), Channels(channels)
    {
        if (rate < MinStreamRate || rate > MaxStreamRate || channels <= 0) return;
        // SDL picks its converters on the first stream made, unguarded: two
        // decoding threads at once could find none (and leak what they built).
        static std::mutex making;
        const std::lock_guard<std::mutex> lock(making);
        Stream = SDL_NewAudioStream(AUDIO_F32SYS, 2, static_cast<int>(rate), AUDIO_S16SYS, 2, qv::MixerRate);
    }
    ~TToMixer()
    {
        if (Stream) SDL_FreeAudioStream(Stream);
    }
    TToMixer(const TToMixer&) = delete;
    TToMixer& operator=(const TToMixer&) = delete;

    bool Takes(long rate, int channels) const { return Rate == rate && Channels == channels; }
    bool Usable() const { return Stream != nullptr; }

    bool Put(float* const* pcm, long frames, std::vector<int16_t>& out)
    {
        Stereo.resize(static_cast<size_t>(frames) * 2);
        for (long i = 0; i < frames; ++i) {
            float left = pcm[0][i], right = left;
            if (Channels == 2) {
                right = pcm[1][i];
            } else if (Channels > 2) {
                float sum = 0;
                for (int c = 0; c < Channels; ++c) sum += pcm[c][i];
                left = right = sum / static_cast<float>(Channels);
            }
            Stereo[static_cast<size_t>(i) * 2] = left;
            Stereo[static_cast<size_t>(i) * 2 + 1] = right;
        }
        if (SDL_AudioStreamPut(Stream, Stereo.data(), static_cast<int>(Stereo.size() * sizeof(float))) != 0)
            return false;
        return Drain(out);
    }

    bool Finish(std::vector<int16_t>& out) { return SDL_AudioStreamFlush(Stream) == 0 && Drain(out); }

private:
    bool Drain(std::vector<int16_t>& out)
    {
        const int available = SDL_AudioStreamAvailable(Stream);
        if (available <= 0) return true;
        const size_t old = out.size();
        out.resize(old + static_cast<size_t>(available) / sizeof(int16_t));
        const int got = SDL_AudioStreamGet(Stream, out.data() + old, available);
        out.resize(old + static_cast<size_t>(std::max(got, 0)) / sizeof(int16_t));
        return got >= 0;
    }

    long Rate;
    int Channels;
    SDL_AudioStream* Stream = nullptr;
    std::vector<float> Stereo;
};

std::string Seconds(size_t values)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(values) / 2 / qv::MixerRate);
    return text;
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
        // Every sound is decoded here, so the mixer needs none of its decoders.
        // The game's sounds are made at 22050 Hz: a mixer at their rate loads
        // them without resampling each one (most of the start-up's time), and
        // SDL converts the mix to the card's rate as it plays.
        if (Mix_OpenAudioDevice(qv::MixerRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            qv::LogError(std::string("Audio mixer: ") + Mix_GetError());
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
        if (!IsVorbis(*bytes)) return slErrDecode;
        auto sample = std::make_unique<TSample>();
        sample->Path = path;
        // Decoded on another thread; the first use waits for it.
        sample->Decoding = std::async(std::launch::async, [data = std::move(*bytes)] {
            DecodeSlots().acquire();
            qv::TMixerSound sound = qv::DecodeVorbis(data);
            DecodeSlots().release();
            return sound;
        });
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
        std::string Path;
        std::future<qv::TMixerSound> Decoding;
        std::vector<int16_t> Pcm; // what the chunk, made over this buffer, plays
        Mix_Chunk* Chunk = nullptr;
    };

    // The chunk, once its decoding has ended; none for a stream with no sound.
    // What a damaged file lost is told here, on the thread that logs.
    static Mix_Chunk* ChunkOf(TSample& s)
    {
        if (s.Decoding.valid()) {
            qv::TMixerSound sound = s.Decoding.get();
            if (!sound.Damage.empty()) qv::LogWarning("Sound \"" + s.Path + "\" " + sound.Damage);
            s.Pcm = std::move(sound.Pcm);
            if (!s.Pcm.empty())
                s.Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.Pcm.data()),
                                            static_cast<Uint32>(s.Pcm.size() * sizeof(int16_t)));
        }
        return s.Chunk;
    }

    static void Release(TSample& s)
    {
        ChunkOf(s);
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

qv::TMixerSound qv::DecodeVorbis(const std::vector<uint8_t>& bytes)
{
    TMixerSound out;
    TMemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, StreamCallbacks) != 0) {
        out.Damage = "is no Ogg Vorbis stream";
        return out;
    }
    std::unique_ptr<TToMixer> link;
    std::optional<size_t> brokenAt;
    std::string cut; // why decoding stopped before the end, damage aside
    const auto full = [&] {
        if (out.Pcm.size() < MaxValues) return false;
        out.Pcm.resize(MaxValues);
        cut = "is longer than " + std::to_string(MaxSeconds / 60) + " minutes";
        return true;
    };
    // Whether the stream's last sound reached the mixer's.
    const auto finished = [&] {
        if (!link->Finish(out.Pcm)) {
            cut = std::string("cannot be converted for the mixer (") + SDL_GetError() + ")";
            return false;
        }
        return !full();
    };
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A hole is told at every chaining boundary too; real damage to the
        // pages shows in FirstDamage, and what follows a hole still plays.
        if (n == OV_HOLE) continue;
        if (n < 0) {
            brokenAt = static_cast<size_t>(std::max<ogg_int64_t>(ov_raw_tell(&vf), 0));
            break;
        }
        // Chained streams may each have their own rate and channels.
        const vorbis_info* info = ov_info(&vf, -1);
        if (!info) break;
        if (!link || !link->Takes(info->rate, info->channels)) {
            if (link && !finished()) break;
            link = std::make_unique<TToMixer>(info->rate, info->channels);
            if (!link->Usable()) {
                cut = "has a stream of " + std::to_string(info->rate) + " Hz, " + std::to_string(info->channels) +
                      (info->channels == 1 ? " channel" : " channels") + ", that the mixer cannot take";
                link.reset();
                break;
            }
        }
        if (!link->Put(pcm, n, out.Pcm)) {
            cut = std::string("cannot be converted for the mixer (") + SDL_GetError() + ")";
            link.reset();
            break;
        }
        if (full()) break;
    }
    if (link && cut.empty()) finished();
    ov_clear(&vf);

    std::optional<size_t> damaged = FirstDamage(bytes);
    if (brokenAt) damaged = std::min(damaged.value_or(*brokenAt), *brokenAt);
    std::string what;
    if (damaged) what = "is damaged from byte " + std::to_string(*damaged) + " of " + std::to_string(bytes.size());
    if (!cut.empty()) what += (what.empty() ? "" : " and ") + cut;
    if (!what.empty()) out.Damage = what + "; " + Seconds(out.Pcm.size()) + " of it play";
    return out;
}

std::unique_ptr<TSoundLib> qv::CreateSdlSoundLib() { return std::make_unique<TSdlSoundLib>(); }
