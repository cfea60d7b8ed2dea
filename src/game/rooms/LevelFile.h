#pragma once
// Level files ("data\levels\" + room id + ".lvl"): a run of 376-byte records,
// one per object of the room, no header, read to the end of the file. A file
// that ends inside a record was cut short: it is refused, not read in part,
// since a room without some of its objects cannot hold what a save asks of
// it. Little-endian:
//   0 name, short string of 50 | 51 picture file name, short string of 50 |
//   102 padding 2 | 104 x i32 | 108 y i32 | 112 layer i32 (44: the sky) |
//   116 reserved i32 | 120 findable u8 | 121 padding 3 | 124 point count i32 |
//   128 31 points of two i32, relative to (x, y)
#include "platform/GfxTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TLevelFileRecord {
    std::string Name;     // also the name of its rectangle in the room pattern file
    std::string FileName; // picture file name; a match's is Name + ".png"
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Layer = 0;
    int32_t Reserved = 0;
    uint8_t Findable = 0; // not 0: may be asked for
    int32_t PointCount = 0;
    std::array<TPoint2, 31> Points{}; // the first PointCount make the hit polygon
    friend bool operator==(const TLevelFileRecord&, const TLevelFileRecord&) = default;
};

namespace qv {

inline constexpr size_t LevelRecordSize = 376;
inline constexpr int32_t MaxHitPoints = 31;
inline constexpr int32_t SkyLayer = 44;

// The records of a level file's bytes. Data that is not a whole number of
// records, or a point count outside 0..31, which the record cannot hold, is
// refused with ERecordError.
std::vector<TLevelFileRecord> LevelFileFromBytes(const std::vector<uint8_t>& data);
// Throws ERecordError for a name longer than 50 or a point count outside 0..31.
std::vector<uint8_t> LevelFileToBytes(const std::vector<TLevelFileRecord>& records);

// The file read from disk; EDataFileError naming it when it cannot be read
// or is refused.
std::vector<TLevelFileRecord> LoadLevelFile(const std::filesystem::path& file);
// Written atomically; EFileError or ERecordError.
void SaveLevelFile(const std::filesystem::path& file, const std::vector<TLevelFileRecord>& records);

// "data\levels\" + room id + ".lvl", as the game opens it below the program folder.
std::string LevelFileName(std::string_view roomId);

} // namespace qv
