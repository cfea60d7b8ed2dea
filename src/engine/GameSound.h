#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TSoundLib;
class TSoundSystem;

// How a sound is loaded and played.
enum : uint8_t {
    skSound3D = 0, // in memory, played in space
    skSound2D = 1, // in memory
    skStream2D = 2, // streamed from its file
};

// One loaded sample and the parameters of its last play.
class TSound {
public:
    // A new sound registered with System; none without a system.
    static TSound* Create(TSoundSystem* system);
    ~TSound();
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    int32_t SampleId = 0; // the library's sample; 0 or less: none
    TSoundSystem* System = nullptr;
    int32_t Channel = 0; // the library's channel of the last play
    std::array<float, 3> Velocity{};
    uint8_t Kind = skSound3D;
    int32_t Frequency = 0; // 0: the sample's own rate
    std::array<float, 3> Position{};
    bool Loop = false;
    int32_t MaxDistance = 4000;
    int32_t MinDistance = 400;
    int32_t Volume = 80; // 0..100
    std::string FileName; // lower case
    int32_t Tag = 0;
    bool Loaded = false;

    // Loads Path (or shares the sample of a loaded sound of that name and
    // kind); a missing or undecodable file leaves the sound unloaded and logs.
    void LoadFromFile(const std::string& path, uint8_t kind, int32_t tag);
    // Plays at Volume from the origin; the channel.
    int32_t Play(bool loop, int32_t volume);
    // Plays by kind; a sound that is not loaded, or of an unknown kind, plays
    // nothing and returns the previous channel.
    int32_t PlayAt(const std::array<float, 3>& position, const std::array<float, 3>& velocity, bool loop);
    // 1 playing, 2 paused, 0 otherwise.
    int32_t Status();
    // Stops every channel of the sample, also those of sounds sharing it.
    void Stop();
    // Gives the sample up; the library frees it when no other sound shares it.
    void Unload();

private:
    bool DecodeReported = false;
    explicit TSound(TSoundSystem& system) : System(&system) {}
    friend class TSoundSystem;
};

// Registers with a system; may refer to one sound in space, and forgets it
// when that sound is unloaded.
class TSoundManager {
public:
    static TSoundManager* Create(TSoundSystem* system);
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    TSoundSystem* System = nullptr;
    TSound* Sound = nullptr;

private:
    explicit TSoundManager(TSoundSystem& system) : System(&system) {}
    friend class TSoundSystem;
};

// Starts and stops the sound library and owns every sound made for it.
class TSoundSystem {
public:
    // Lib must outlive the system.
    explicit TSoundSystem(TSoundLib& lib);
    // Destroys the sounds (last created first) and managers, then shuts the
    // library down.
    ~TSoundSystem();
    TSoundSystem(const TSoundSystem&) = delete;
    TSoundSystem& operator=(const TSoundSystem&) = delete;

    std::vector<std::unique_ptr<TSound>> Sounds; // creation order
    std::vector<std::unique_ptr<TSoundManager>> Managers;
    std::function<void(const std::string&)> OnLog;
    float RolloffFactor = 0.0f;
    float DistanceFactor = 0.0f;
    float DopplerFactor = 0.0f;

    // Sets the listener factors and starts the library; its result, 0 or less
    // meaning no sound.
    int32_t Initialize();
    void SetFactors(float rolloff, float distance, float doppler);
    TSound* LoadSound(const std::string& path, uint8_t kind, int32_t tag);
    // The last created sound whose file name equals Text; none when no sound does.
    TSound* FindSound(const std::string& text) const;
    void Log(const std::string& text);

    void DestroySound(TSound* sound);
    void DestroyManager(TSoundManager* manager);

    TSoundLib& Lib() { return *Library; }
    // How many loaded sounds share the sample.
    int32_t SampleUsers(int32_t sampleId) const;

private:
    friend class TSound;
    void Acquire(int32_t sampleId) { ++Users[sampleId]; }
    void Release(int32_t sampleId);

    TSoundLib* Library;
    std::map<int32_t, int32_t> Users;
};
