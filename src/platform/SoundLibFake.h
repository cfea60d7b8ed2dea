#pragma once
#include "platform/SoundLib.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A sound library that plays nothing and records every call with its
// arguments in order, for tests of the sound system.
class TFakeSoundLib : public TSoundLib {
public:
    struct Call {
        std::string Op;           // the operation's name, e.g. "Sample_PlayEx"
        std::vector<double> Args; // numbers in call order (pointed-to floats spread out)
        std::string Text;         // the path of a load
    };
    std::vector<Call> Calls;

    int32_t InitResult = 1;
    // A load of one of these paths fails with slErrDecode.
    std::set<std::string> Undecodable;
    // A set of one of these factors ("Rolloff", "Distance", "Doppler") is
    // refused with slErrArgument; a get then reports Reported.
    std::set<std::string> RefusedFactors;
    float Reported = 1.0f;
    // Status of each channel handle: playing after its play, stopped after a
    // stop or unload of its sample; tests may change it.
    std::map<int32_t, int32_t> Status;
    std::set<int32_t> Loaded; // live sample handles
    std::map<int32_t, std::string> Paths; // every sample handle given out, with its file

    int32_t Count(const std::string& op) const;
    const Call* Last(const std::string& op) const;

    int32_t Init() override;
    void Free() override;
    int32_t Listener_SetRolloffFactor(float factor) override;
    int32_t Listener_SetDistanceFactor(float factor) override;
    int32_t Listener_SetDopplerFactor(float factor) override;
    int32_t Listener_GetRolloffFactor(float* factor) override;
    int32_t Listener_GetDistanceFactor(float* factor) override;
    int32_t Listener_GetDopplerFactor(float* factor) override;
    int32_t Sample_LoadFile(const std::string& path, bool inMemory, int32_t flags) override;
    int32_t Sample_Play3DEx(int32_t sample, int32_t loop, int32_t paused, int32_t reserved, const float* position,
                            const float* velocity, int32_t priority, int32_t volume, int32_t frequency,
                            float minDistance, float maxDistance) override;
    int32_t Sample_PlayEx(int32_t sample, int32_t loop, int32_t paused, int32_t reserved, int32_t pan, int32_t volume,
                          int32_t frequency, int32_t priority) override;
    int32_t Channel_Status(int32_t channel) override;
    int32_t Sample_Stop(int32_t sample) override;
    int32_t Sample_Unload(int32_t sample) override;

private:
    int32_t SetFactor(const char* op, const char* name, float factor);
    int32_t GetFactor(const char* op, const char* name, float* factor);
    int32_t NewPlay(int32_t sample);
    void StopChannelsOf(int32_t sample);

    int32_t NextHandle = 1;
    std::map<int32_t, int32_t> SampleOf; // channel handle -> sample
};
