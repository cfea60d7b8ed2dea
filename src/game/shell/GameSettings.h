#pragma once
#include "platform/BinaryStream.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The settings file: one record of 288 bytes, little-endian, no signature.
//   0   player name, a length byte and 20 characters
//   21  full screen, 1 on
//   22  two reserved bytes, kept as read
//   24  effect volume, int32 (10..100 in steps of 10, or 0)
//   28  music volume, int32
//   32  current music track, a length byte and 255 characters
struct TGameSettings {
    static constexpr size_t Size = 288;

    std::array<uint8_t, 21> PlayerName{}; // short string: length byte first
    uint8_t FullScreen = 0;
    std::array<uint8_t, 2> Reserved{};
    int32_t SFXVolume = 0;
    int32_t MusicVolume = 0;
    std::array<uint8_t, 256> CurrentMusic{};

    // A short string field as text: at most its capacity, however large the
    // length byte says it is.
    std::string GetPlayerName() const;
    std::string GetCurrentMusic() const;
    // Cut to the field's capacity.
    void SetPlayerName(std::string_view name);
    void SetCurrentMusic(std::string_view name);
};

namespace qv {

// The record's fields in file order, for reading and for writing.
void VisitSettings(BinaryReader& r, TGameSettings& s);
void VisitSettings(BinaryWriter& w, const TGameSettings& s);

// The record as its 288 bytes.
std::vector<uint8_t> SettingsToBytes(const TGameSettings& s);
// Reads as many bytes as Data holds, at most 288, over S: bytes the data lacks
// keep their value.
void SettingsFromBytes(const std::vector<uint8_t>& data, TGameSettings& s);

// The settings file below the user data folder.
std::filesystem::path SettingsFilePath();
// Writes the record there whole (see WriteFileAtomic); throws EFileError.
void WriteSettingsFile(const TGameSettings& s);

// What reading the settings file found.
enum class TSettingsRead {
    Missing, // no settings to read (none there, or no regular file): S is untouched
    Read,    // one record as the game writes it
    Mended,  // read, but damaged: another size, or values the game cannot use
};
// Mends, in S, what the game cannot use, one line in Faults for each: a name
// that may not become a file name reads as none, a full-screen byte other
// than 0 or 1 as 1, a volume other than 0 or 10..100 in steps of 10 as 100.
// The game and the window it opens before the game exists read the same
// values through it.
void MendSettings(TGameSettings& s, std::vector<std::string>* faults = nullptr);
// Reads the settings file over S (bytes the file lacks keep their value) and
// mends it (MendSettings). A damaged file, and anything in its place that is
// no regular file, is kept as NAME.damaged: the game writes the settings
// again at once.
TSettingsRead ReadSettingsFile(TGameSettings& s);

// A player name that may become a file name: 1 to 20 ASCII letters and digits.
bool ValidPlayerName(std::string_view name);

} // namespace qv
