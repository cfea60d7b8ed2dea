#pragma once
#include "platform/BinaryStream.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// One key of a motion path: where an object is, and how it looks, at Time.
struct TQVPathKey {
    float Time = 0.0f; // seconds from the start of the path
    float X = 0.0f;
    float Y = 0.0f;
    float Angle = 0.0f; // degrees
    float Scale = 0.0f;
    float Alpha = 0.0f; // 0..1
    float Value6 = 0.0f;
    friend bool operator==(const TQVPathKey&, const TQVPathKey&) = default;
};

// A cursor on a path, owned by the object that moves along it. Several
// cursors may run on one path, each at its own pace.
struct TQVPathState {
    float Time = 0.0f; // seconds since the last (re)start
    int32_t KeyIndex = 0; // the key being approached
    bool Active = false;
    float X = 0.0f;
    float Y = 0.0f;
    float Angle = 0.0f;
    float Scale = 0.0f;
    float Alpha = 0.0f;
    float Value6 = 0.0f;
    std::array<float, 6> Deltas{}; // change per second of the six values above
};

// A refused ".qvpth" file; the path keeps what it held before.
class EPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A motion path read from a ".qvpth" file. It never moves by itself: Reset and
// Update drive a cursor along it.
//
// File layout (little-endian, packed): "QVLPTH", int32 version 1, stored
// string name, int32 key count K, byte looped (non-zero: yes), K keys of
// seven float32 in TQVPathKey order. Bytes after the keys are ignored. Every
// number is finite and the key times never go back.
class TQVPath {
public:
    static constexpr int32_t MaxKeys = 1024;
    static constexpr int32_t Version = 1;

    std::string Name;
    bool Looped = false;
    int32_t KeyCount = 0;
    std::array<TQVPathKey, MaxKeys> Keys{};

    // Throws qv::EDataFileError naming the file when it cannot be read or is
    // not a valid path (with the EPathError's message). On any error the path
    // is left as it was.
    void LoadFromFile(const std::filesystem::path& file);
    void LoadFromStream(qv::BinaryReader& stream);
    void LoadFromBytes(const std::vector<uint8_t>& bytes);

    // The same format back. A path whose key count is outside 1..1024, or
    // whose keys the reader would refuse, is refused with EPathError, so
    // every written file loads again.
    void SaveToStream(qv::BinaryWriter& stream) const;
    std::vector<uint8_t> SaveToBytes() const;
    void SaveToFile(const std::filesystem::path& file) const; // atomic replace

    // Appends a key (tools and tests); EPathError when the table is full.
    void AddKey(const TQVPathKey& key);

    // Puts the cursor on key 0, heading for key 1. On a path without keys the
    // cursor stays inactive with all values 0.
    void Reset(TQVPathState& state) const;
    // Advances the cursor by Dt seconds, passing at most one key per call.
    void Update(TQVPathState& state, float dt) const;
    // A copy of key Index; std::out_of_range outside 0 .. KeyCount - 1.
    TQVPathKey GetKey(int32_t index) const;

private:
    void SetBetween(TQVPathState& state, int32_t a, int32_t b) const;
};
