#pragma once
// The save file of a profile and the high-score file: their records, and a
// reader and a writer for each that share one list of fields.
//
// Save file ("save/" + name + ".sav" below the user data folder), 66388 + N
// bytes for a name of N bytes, little-endian, no signature:
//   stored string name (16-bit count, N bytes), then from its end:
//   0 hints i32 | 4 time left f32 | 8 total time f32 | 12 spare flag u8 |
//   13 tutorial step i32 | 17 current level i32 | 21 24 level records of 2760 |
//   66261 level fresh u8 | 66262 30 time limits f32 | 66382 room count i32
// High-score file ("highscore.dat" below the user data folder), 128 bytes:
//   0 five names, short strings of 20 | 105 padding 3 | 108 five times f32
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One kind of object to find in a room (72 bytes in the file).
struct TRoomObjectProgress {
    std::string Name;     // display name, at most 20 characters
    std::string Singular; // at most 20
    std::string Plural;   // at most 20
    int32_t Count = 0;    // instances in the room
    int32_t Found = 0;
    friend bool operator==(const TRoomObjectProgress&, const TRoomObjectProgress&) = default;
};

// One room of a level (688 bytes).
struct TRoomProgress {
    uint8_t RoomIndex = 0; // into the room ids
    std::array<TRoomObjectProgress, 8> Objects{};
    std::array<std::string, 5> UsedMatches{}; // raw names of picked matches; empty: free
    friend bool operator==(const TRoomProgress&, const TRoomProgress&) = default;
};

// One level (2760 bytes).
struct TLevelProgress {
    std::array<TRoomProgress, 4> Rooms{}; // by slot 1..4
    uint8_t Started = 0;
    int32_t TimeLeftAtEnd = 0; // seconds left when completed: the letter's grade
    friend bool operator==(const TLevelProgress&, const TLevelProgress&) = default;
};

// The five best total times, best (lowest) first.
struct THighScoreTable {
    std::array<std::string, 5> Names{};
    std::array<float, 5> Times{};
    friend bool operator==(const THighScoreTable&, const THighScoreTable&) = default;
};

// Everything a save file holds, in file order.
struct TSaveRecord {
    std::string Name;
    int32_t Hints = 0;
    float TimeLeft = 0.0f;
    float TotalTime = 0.0f;
    uint8_t SpareFlag = 0;
    int32_t TutorialStep = 0;
    int32_t CurrentLevel = 1;
    std::array<TLevelProgress, 24> Levels{};
    bool LevelFresh = true;
    std::array<float, 30> TimeLimits{};
    int32_t RoomCount = 0; // 0 while the level is fresh, else the rooms held
    friend bool operator==(const TSaveRecord&, const TSaveRecord&) = default;
};

namespace qv {

inline constexpr size_t SaveFileFixedSize = 66388;
inline constexpr size_t HighScoreFileSize = 128;
// The most hints a save may hold: each one is a fairy sprite in the cage.
inline constexpr int32_t MaxSavedHints = 99;
// The most instances of one kind a room may count.
inline constexpr int32_t MaxSavedCount = 1000;
// Seconds a match adds, when it lands, to the time left and to its level's limit.
inline constexpr float MatchSeconds = 240.0f;
// The longest time limit of a level a save may hold, in seconds, whatever the
// rooms: below 2^14 s a float32 time left still loses a tick's 1/60 s to
// within 0.4%, as at the levels' own limits; above it the clock runs 6% fast,
// at 4e5 s twice too fast, at 1e6 s not at all. The rooms' matches bound each
// level's limit further (TPlayer::MaxTimeLimit).
inline constexpr float MaxSavedTimeLimit = 16384.0f;
// The longest a game can take, in seconds: from 2^19 s on a float32 total time
// no longer gains a tick's 1/60 s, so the clock itself never passes it.
inline constexpr float MaxPlayTime = 524288.0f;

constexpr size_t SaveFileSize(size_t nameLength) { return SaveFileFixedSize + nameLength; }

// The time limit a new game gives level 1..24, by its school year; 0 outside.
float BaseTimeLimit(int32_t level);

// The most the time left of a save may be: the limit of its level (after the
// last level, the last level's).
float TimeLeftLimit(const TSaveRecord& save);

// What a level's time left at its end may be, by the level's limit: at most
// the limit or 1500 (what a time over records), at least as far below 0.
// Completing a level stores its time left within this range.
struct TTimeRange {
    int32_t Least;
    int32_t Most;
};
TTimeRange TimeLeftAtEndRange(float limit);

// The bytes of a save; throws ERecordError for a text too long for its field.
std::vector<uint8_t> SaveToBytes(const TSaveRecord& save);
// A save read from its bytes. Throws ERecordError, saying why, unless the
// data is exactly one save with values the game can play on: a player name,
// level 1..25, room indexes 0..24, strings within their fields, flags 0 or 1,
// hints 0..MaxSavedHints, counts at most MaxSavedCount, room count 0..4;
// finite times, a total time within 0..MaxPlayTime, the limits of levels
// 1..24 above 0 (at most MaxSavedTimeLimit) and those of 25..30 at 0, the
// time left within 0..TimeLeftLimit, each level's time left at its end
// within TimeLeftAtEndRange. What the game corrects or never reads is read
// as the game would and told in Mended: a tutorial step outside -1..4 as -1,
// a count below 1 as 1 and a found count outside 0..count within it (as the
// room's count of what is left corrects them). The room slot a level leaves
// empty is read as it stands, whatever it holds.
TSaveRecord SaveFromBytes(const std::vector<uint8_t>& data, std::vector<std::string>* mended = nullptr);

THighScoreTable DefaultHighScores();
std::vector<uint8_t> HighScoresToBytes(const THighScoreTable& table);
// Throws ERecordError unless the data is one record of 128 bytes with names
// within their fields and times within 0..MaxPlayTime.
THighScoreTable HighScoresFromBytes(const std::vector<uint8_t>& data);

// The save file of a player name below the user data folder; none for a name
// that may not become a file name (only 1 to 20 ASCII letters and digits may).
std::optional<std::filesystem::path> SaveFilePath(std::string_view name);
// The save folder below the user data folder.
std::filesystem::path SaveFolderPath();
std::filesystem::path HighScoreFilePath();

} // namespace qv
