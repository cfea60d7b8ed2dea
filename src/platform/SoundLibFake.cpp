/*
 * Stands in for the mixer by logging each library call before checking it, so refused calls are in
 * the log too. Loads and plays draw their handles from one counter, and Loaded decides whether a
 * play, stop or unload is accepted. SampleOf ties each play to its sample, which lets a stop or
 * unload mark the right entries in Status. Init and Free are only logged: they neither gate the
 * other calls nor clear any state.
 */
#include "platform/SoundLibFake.h"

int32_t TFakeSoundLib::Count(const std::string& op) const
{
    int32_t n = 0;
    for (const Call& c : Calls) n += c.Op == op;
    return n;
}

const TFakeSoundLib::Call* TFakeSoundLib::Last(const std::string& op) const
{
    // Searches from the newest call back. The pointer leads into Calls, so it may dangle after the
    // next recorded call; null means no such call.
    for (auto it = Calls.rbegin(); it != Calls.rend(); ++it)
        if (it->Op == op) return &*it;
    return nullptr;
}

int32_t TFakeSoundLib::Init()
{
    Calls.push_back({"Init", {}, {}});
    return InitResult;
}

void TFakeSoundLib::Free() { Calls.push_back({"Free", {}, {}}); }

int32_t TFakeSoundLib::SetFactor(const char* op, const char* name, float factor)
{
    Calls.push_back({op, {factor}, {}});
    // The value is logged but not stored, so a later get does not read it back.
    return RefusedFactors.count(name) ? slErrArgument : 0;
}

int32_t TFakeSoundLib::GetFactor(const char* op, const char* /*name*/, float* factor)
{
    Calls.push_back({op, {}, {}});
    if (!factor) return slErrArgument;
    *factor = Reported;
    return 0;
}

int32_t TFakeSoundLib::Listener_SetRolloffFactor(float f) { return SetFactor("Listener_SetRolloffFactor", "Rolloff", f); }
int32_t TFakeSoundLib::Listener_SetDistanceFactor(float f) { return SetFactor("Listener_SetDistanceFactor", "Distance", f); }
int32_t TFakeSoundLib::Listener_SetDopplerFactor(float f) { return SetFactor("Listener_SetDopplerFactor", "Doppler", f); }
int32_t TFakeSoundLib::Listener_GetRolloffFactor(float* f) { return GetFactor("Listener_GetRolloffFactor", "Rolloff", f); }
int32_t TFakeSoundLib::Listener_GetDistanceFactor(float* f) { return GetFactor("Listener_GetDistanceFactor", "Distance", f); }
int32_t TFakeSoundLib::Listener_GetDopplerFactor(float* f) { return GetFactor("Listener_GetDopplerFactor", "Doppler", f); }

int32_t TFakeSoundLib::Sample_LoadFile(const std::string& path, bool inMemory, int32_t flags)
{
    Calls.push_back({"Sample_LoadFile", {inMemory ? 1.0 : 0.0, static_cast<double>(flags)}, path});
    // A refused load uses up no handle.
    if (Undecodable.count(path)) return slErrDecode;
    // A load, a play and another load on a new object give 1, 2 and 3.
    const int32_t handle = NextHandle++;
    Loaded.insert(handle);
    Paths[handle] = path;
    return handle;
}

int32_t TFakeSoundLib::NewPlay(int32_t sample)
{
    if (!Loaded.count(sample)) return slErrNoSample;
    const int32_t handle = NextHandle++;
    Status[handle] = slPlaying;
    SampleOf[handle] = sample;
    return handle;
}

int32_t TFakeSoundLib::Sample_Play3DEx(int32_t sample, int32_t loop, int32_t paused, int32_t reserved,
                                       const float* position, const float* velocity, int32_t priority,
                                       int32_t volume, int32_t frequency, float minDistance, float maxDistance)
{
    std::vector<double> args{static_cast<double>(sample), static_cast<double>(loop), static_cast<double>(paused),
                             static_cast<double>(reserved)};
    // A null vector is logged as three zeros, so later arguments keep their places: four numbers,
    // then six floats, put priority at index 10 and volume at 11.
    for (const float* v : {position, velocity})
        for (int i = 0; i < 3; ++i) args.push_back(v ? v[i] : 0.0);
    for (double d : {static_cast<double>(priority), static_cast<double>(volume), static_cast<double>(frequency),
                     static_cast<double>(minDistance), static_cast<double>(maxDistance)})
        args.push_back(d);
    Calls.push_back({"Sample_Play3DEx", std::move(args), {}});
    return NewPlay(sample);
}

int32_t TFakeSoundLib::Sample_PlayEx(int32_t sample, int32_t loop, int32_t paused, int32_t reserved, int32_t pan,
                                     int32_t volume, int32_t frequency, int32_t priority)
{
    Calls.push_back({"Sample_PlayEx",
                     {static_cast<double>(sample), static_cast<double>(loop), static_cast<double>(paused),
                      static_cast<double>(reserved), static_cast<double>(pan), static_cast<double>(volume),
                      static_cast<double>(frequency), static_cast<double>(priority)},
                     {}});
    return NewPlay(sample);
}

int32_t TFakeSoundLib::Channel_Status(int32_t channel)
{
    Calls.push_back({"Channel_Status", {static_cast<double>(channel)}, {}});
    const auto it = Status.find(channel);
    // A sample handle gets the error too, as only plays are entered in Status.
    return it == Status.end() ? slErrNoChannel : it->second;
}

void TFakeSoundLib::StopChannelsOf(int32_t sample)
{
    // Entries stay in both maps, so a stopped play still answers slStopped rather than an error.
    for (auto& [channel, owner] : SampleOf)
        if (owner == sample) Status[channel] = slStopped;
}

int32_t TFakeSoundLib::Sample_Stop(int32_t sample)
{
    Calls.push_back({"Sample_Stop", {static_cast<double>(sample)}, {}});
    if (!Loaded.count(sample)) return slErrNoSample;
    StopChannelsOf(sample);
    return 0;
}

int32_t TFakeSoundLib::Sample_Unload(int32_t sample)
{
    Calls.push_back({"Sample_Unload", {static_cast<double>(sample)}, {}});
    // erase returns how many handles it removed, so a second unload of the same sample is refused.
    if (!Loaded.erase(sample)) return slErrNoSample;
    StopChannelsOf(sample);
    return 0;
}
