/*
 * Loads, shares and plays sounds through a sound library. The system owns the sounds and managers
 * in its lists and hands out plain pointers to them. A loaded sound holds its sample through a
 * count kept per sample id, so sounds of one file and kind can share it, and the sample is
 * unloaded when its last holder lets go.
 */
#include "engine/GameSound.h"

#include "platform/SoundLib.h"
#include "platform/Strings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

// The pointer returned is good until DestroySound or the end of the system, which owns the sound.
// A null system gives null.
TSound* TSound::Create(TSoundSystem* system)
{
    if (!system) return nullptr;
    system->Sounds.push_back(std::unique_ptr<TSound>(new TSound(*system)));
    return system->Sounds.back().get();
}

TSound::~TSound()
{
    if (Loaded) Unload();
}

// Success is read from Loaded, as nothing is returned. The old sample is given up first, so a
// missing file leaves the sound unloaded.
void TSound::LoadFromFile(const std::string& path, uint8_t kind, int32_t tag)
{
    if (Loaded) Unload();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        System->Log("Sound not loaded: File \"" + path + "\" doesnt exists");
        return;
    }
    // Only a sample that is still loaded is shared, and each sharer holds it.
    if (TSound* other = System->FindSound(path); other && other->Loaded && other->Kind == kind) {
        SampleId = other->SampleId;
        FileName = other->FileName;
        Kind = other->Kind;
        Tag = tag;
        Loaded = true;
        System->Acquire(SampleId);
        return;
    }
    Kind = kind;
    // Set before the load is tried, so a sound that failed can still be found by name; that is why
    // sharing also tests Loaded.
    FileName = qv::LowerCase(path);
    Tag = tag;
    SampleId = System->Lib().Sample_LoadFile(path, kind <= skSound2D, 0);
    if (SampleId <= 0) {
        System->Log("Sound not loaded: " + path + ". ErrorCode: " + std::to_string(SampleId));
        return;
    }
    System->Log("Sound loaded: " + path);
    Loaded = true;
    System->Acquire(SampleId);
}

int32_t TSound::Play(bool loop, int32_t volume)
{
    // PlayAt takes no volume and reads this field, so it must be set first.
    Volume = volume;
    return PlayAt({0, 0, 0}, {0, 0, 0}, loop);
}

int32_t TSound::PlayAt(const std::array<float, 3>& position, const std::array<float, 3>& velocity, bool loop)
{
    Position = position;
    Velocity = velocity;
    Loop = loop;
    if (!Loaded) return Channel; // its sample may be gone, or shared on by others
    TSoundLib& lib = System->Lib();
    const int32_t loopArg = Loop ? 1 : 0;
    if (Kind == skSound3D)
        Channel = lib.Sample_Play3DEx(SampleId, loopArg, 0, 1, Position.data(), Velocity.data(), 50, Volume, Frequency,
                                      static_cast<float>(MinDistance), static_cast<float>(MaxDistance));
    else if (Kind == skSound2D || Kind == skStream2D)
        Channel = lib.Sample_PlayEx(SampleId, loopArg, 0, 1, 128, Volume, Frequency, 50);
    // A file that loaded but holds no sound the mixer can play (nothing
    // decodes, or nothing is left to play): said once.
    if ((Channel == slErrDecode || Channel == slErrMixer) && !DecodeReported) {
        DecodeReported = true;
        System->Log("Sound not played: " + FileName + " holds no sound that can be played (error " +
                    std::to_string(Channel) + ")");
    }
    return Channel;
}

int32_t TSound::Status()
{
    const int32_t s = System->Lib().Channel_Status(Channel);
    return s == slPlaying || s == slPaused ? s : 0;
}

void TSound::Stop()
{
    // The stop names the sample, not the channel, and other sounds may hold the same SampleId.
    System->Lib().Sample_Stop(SampleId);
    Channel = 0;
}

void TSound::Unload()
{
    // Without this test a second Unload would take away a hold that belongs to another sharer.
    if (Loaded) System->Release(SampleId);
    Loaded = false;
    System->Log("Sound unloaded: " + FileName);
    // Managers keep plain pointers, and the destructor of a loaded sound comes through here too,
    // so they must let go of it now.
    if (Kind == skSound3D)
        for (auto& m : System->Managers)
            if (m->Sound == this) m->Sound = nullptr;
}

TSoundManager* TSoundManager::Create(TSoundSystem* system)
{
    if (!system) return nullptr;
    system->Managers.push_back(std::unique_ptr<TSoundManager>(new TSoundManager(*system)));
    return system->Managers.back().get();
}

// The library is borrowed and must outlive the system, whose destructor still calls Free on it.
TSoundSystem::TSoundSystem(TSoundLib& lib) : Library(&lib) {}

TSoundSystem::~TSoundSystem()
{
    // Sounds go before the library is freed, since a loaded one still releases its sample and may
    // walk Managers.
    while (!Sounds.empty()) {
        // Moved out first: the sound's unload still looks at the lists.
        std::unique_ptr<TSound> last = std::move(Sounds.back());
        Sounds.pop_back();
        last.reset();
    }
    Managers.clear();
    Library->Free();
}

int32_t TSoundSystem::Initialize()
{
    SetFactors(0.003f, 0.032f, 1.0f);
    return Library->Init();
}

void TSoundSystem::SetFactors(float rolloff, float distance, float doppler)
{
    RolloffFactor = rolloff;
    if (const int32_t r = Library->Listener_SetRolloffFactor(rolloff); r < 0) {
        Log("TSoundSystem: Unable to set RolloffFactor. ErrorCode: " + std::to_string(r));
        // On a refusal the field takes what the library reports, so it does not keep the refused
        // value.
        Library->Listener_GetRolloffFactor(&RolloffFactor);
    }
    DistanceFactor = distance;
    if (const int32_t r = Library->Listener_SetDistanceFactor(distance); r < 0) {
        Log("TSoundSystem: Unable to set DistanceFactor. ErrorCode: " + std::to_string(r));
        Library->Listener_GetDistanceFactor(&DistanceFactor);
    }
    DopplerFactor = doppler;
    if (const int32_t r = Library->Listener_SetDopplerFactor(doppler); r < 0) {
        Log("TSoundSystem: Unable to set DopplerFactor. ErrorCode: " + std::to_string(r));
        Library->Listener_GetDopplerFactor(&DopplerFactor);
    }
}

// The sound is returned and stays in the list even when loading failed, so callers must test
// Loaded.
TSound* TSoundSystem::LoadSound(const std::string& path, uint8_t kind, int32_t tag)
{
    TSound* sound = TSound::Create(this);
    sound->LoadFromFile(path, kind, tag);
    return sound;
}

// Searches from the newest sound back. Only the stored name is lowered, so the text must already
// be in lower case to match.
TSound* TSoundSystem::FindSound(const std::string& text) const
{
    for (auto it = Sounds.rbegin(); it != Sounds.rend(); ++it)
        if (qv::LowerCase((*it)->FileName) == text) return it->get();
    return nullptr;
}

void TSoundSystem::Log(const std::string& text)
{
    if (OnLog) OnLog(text);
}

void TSoundSystem::DestroySound(TSound* sound)
{
    const auto it = std::find_if(Sounds.begin(), Sounds.end(), [&](const auto& s) { return s.get() == sound; });
    if (it == Sounds.end()) return;
    std::unique_ptr<TSound> owned = std::move(*it);
    Sounds.erase(it);
    owned.reset();
}

void TSoundSystem::DestroyManager(TSoundManager* manager)
{
    std::erase_if(Managers, [&](const auto& m) { return m.get() == manager; });
}

int32_t TSoundSystem::SampleUsers(int32_t sampleId) const
{
    const auto it = Users.find(sampleId);
    return it == Users.end() ? 0 : it->second;
}

// With two holders the first release takes the count from 2 to 1 and the sample stays; the second
// takes it to 0 and unloads it. An id with no holders is ignored.
void TSoundSystem::Release(int32_t sampleId)
{
    const auto it = Users.find(sampleId);
    if (it == Users.end()) return;
    if (--it->second > 0) return;
    Users.erase(it);
    Library->Sample_Unload(sampleId);
}
