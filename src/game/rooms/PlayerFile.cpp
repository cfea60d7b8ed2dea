// The save file and the high-score file.
#include "game/rooms/PlayerFile.h"

#include "game/rooms/RecordIO.h"
#include "game/rooms/RoomNames.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"

#include <cmath>

namespace {

using qv::ERecordError;

// Player progress and best times pass between records and bytes through nested field lists: a save
// visits its levels, a level its rooms, a room its objects. Reading checks the size first, then
// fills the record, then checks the values; the range checks run on reading only, so writing
// relies on the caller for values in range. One object takes 3 * 21 + 1 + 2 * 4 = 72 bytes, the
// padding byte bringing Count to offset 64.
template <class IO, class R>
void VisitRoomObject(IO& io, R& o)
{
    io.ShortString(o.Name, 20);
    io.ShortString(o.Singular, 20);
    io.ShortString(o.Plural, 20);
    io.Pad(1);
    io.I32(o.Count);
    io.I32(o.Found);
}

// The parts add up to 4 + 8 * 72 + 5 * 21 + 3 = 688 bytes; changing an array size or a capacity
// here shifts everything after it in the save.
template <class IO, class R>
void VisitRoom(IO& io, R& room)
{
    io.U8(room.RoomIndex);
    io.Pad(3);
    for (auto& o : room.Objects) VisitRoomObject(io, o);
    for (auto& m : room.UsedMatches) io.ShortString(m, 20);
    io.Pad(3);
}

// Four rooms of 688 bytes, the flag with its padding and the time make 2752 + 4 + 4 = 2760 bytes.
template <class IO, class R>
void VisitLevel(IO& io, R& level)
{
    for (auto& room : level.Rooms) VisitRoom(io, room);
    io.U8(level.Started);
    io.Pad(3);
    io.I32(level.TimeLeftAtEnd);
}

template <class IO, class R>
void VisitSave(IO& io, R& s)
{
    // The name comes first and varies in length, so every later offset counts from its end.
    io.StoredString(s.Name);
    io.I32(s.Hints);
    io.F32(s.TimeLeft);
    io.F32(s.TotalTime);
    // No padding follows this byte, unlike the flag in a level, so the tutorial step starts right
    // after it at offset 13.
    io.U8(s.SpareFlag);
    io.I32(s.TutorialStep);
    io.I32(s.CurrentLevel);
    for (auto& level : s.Levels) VisitLevel(io, level);
    // Reading through Bool refuses any byte but 0 or 1, while Started and SpareFlag go through U8
    // and keep any value.
    io.Bool(s.LevelFresh);
    for (auto& limit : s.TimeLimits) io.F32(limit);
    io.I32(s.RoomCount);
}

template <class IO, class R>
void VisitHighScores(IO& io, R& t)
{
    for (auto& name : t.Names) io.ShortString(name, 20);
    io.Pad(3);
    for (auto& time : t.Times) io.F32(time);
}

void Require(bool ok, const std::string& what)
{
    if (!ok) throw ERecordError(what);
}

void RequireFinite(float v, const char* field)
{
    // NaN and both infinities are refused; a NaN would make every later ordered comparison false.
    Require(std::isfinite(v), std::string(field) + " is not a finite number");
}

void Validate(const TSaveRecord& s)
{
    Require(qv::ValidPlayerName(s.Name), "the stored name \"" + s.Name + "\" is not a player name");
    // 25 is one more than the number of stored levels, so CurrentLevel - 1 is not always an index
    // into Levels.
    Require(s.CurrentLevel >= 1 && s.CurrentLevel <= 25,
            "current level " + std::to_string(s.CurrentLevel) + " is outside 1..25");
    Require(s.Hints >= 0 && s.Hints <= qv::MaxSavedHints, "hints " + std::to_string(s.Hints) + " out of range");
    Require(s.TutorialStep >= -1 && s.TutorialStep <= 4,
            "tutorial step " + std::to_string(s.TutorialStep) + " is outside -1..4");
    Require(s.RoomCount >= 0 && s.RoomCount <= 4, "room count " + std::to_string(s.RoomCount) + " is outside 0..4");
    RequireFinite(s.TimeLeft, "the time left");
    RequireFinite(s.TotalTime, "the total time");
    for (float limit : s.TimeLimits) RequireFinite(limit, "a time limit");
    for (size_t l = 0; l < s.Levels.size(); ++l) {
        for (size_t slot = 0; slot < 4; ++slot) {
            const TRoomProgress& room = s.Levels[l].Rooms[slot];
            const std::string where = "level " + std::to_string(l + 1) + " slot " + std::to_string(slot + 1);
            // RoomIndex is unsigned, so the upper bound is the only check it needs.
            Require(room.RoomIndex < qv::names::RoomCount,
                    "room index " + std::to_string(room.RoomIndex) + " of " + where + " is outside 0..24");
            for (const TRoomObjectProgress& o : room.Objects)
                Require(o.Count >= 0 && o.Count <= qv::MaxSavedCount && o.Found >= 0 && o.Found <= qv::MaxSavedCount,
                        "object counts of " + where + " out of range");
        }
    }
}

} // namespace

namespace qv {

std::vector<uint8_t> SaveToBytes(const TSaveRecord& save)
{
    BinaryWriter w;
    RecordWriter out(w);
    VisitSave(out, save);
    return std::move(w.Data);
}

TSaveRecord SaveFromBytes(const std::vector<uint8_t>& data)
{
    BinaryReader r(data);
    // The name's 16-bit count must be there before it can be read to work out the expected size.
    if (data.size() < 2) throw ERecordError("file of " + std::to_string(data.size()) + " bytes holds no name");
    // A name of 3 bytes calls for a file of 66388 + 3 = 66391 bytes; a shorter or longer file is
    // refused before any field is read.
    const size_t expected = SaveFileSize(r.U16());
    if (data.size() != expected)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes, a save with that name has " +
                           std::to_string(expected));
    // The visit reads the name's count again as part of the stored string, so the reader goes back
    // to the start.
    r.Seek(0);
    TSaveRecord s;
    RecordReader in(r);
    VisitSave(in, s);
    Validate(s);
    return s;
}

THighScoreTable DefaultHighScores()
{
    // The times rise from 16560 to 18000 in steps of 360, already in the table's order of lowest
    // first.
    return {{"Brisel", "Tavrine", "Ysra", "Marovel", "Ilv"}, {16560.0f, 16920.0f, 17280.0f, 17640.0f, 18000.0f}};
}

std::vector<uint8_t> HighScoresToBytes(const THighScoreTable& table)
{
    BinaryWriter w;
    RecordWriter out(w);
    VisitHighScores(out, table);
    return std::move(w.Data);
}

THighScoreTable HighScoresFromBytes(const std::vector<uint8_t>& data)
{
    if (data.size() != HighScoreFileSize)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes, the table has " +
                           std::to_string(HighScoreFileSize));
    BinaryReader r(data);
    RecordReader in(r);
    THighScoreTable t;
    VisitHighScores(in, t);
    for (float time : t.Times) RequireFinite(time, "a best time");
    return t;
}

std::filesystem::path SaveFolderPath() { return UserDataFolder() / names::SaveFolder; }

std::optional<std::filesystem::path> SaveFilePath(std::string_view name)
{
    // The check comes before the name is joined into a path, so path separators and dots do not
    // get into it.
    if (!ValidPlayerName(name)) return std::nullopt;
    // Matched without regard to case like every other name, so "bob" and
    // "Bob" are one profile.
    return ResolvePath(UserDataFolder(), std::string(names::SaveFolder) + "/" + std::string(name) + names::SaveFileExt);
}

std::filesystem::path HighScoreFilePath()
{
    // When ResolvePath gives no path, the plain one is returned, so the caller has a path in
    // either case.
    return ResolvePath(UserDataFolder(), names::HighScoreFile).value_or(UserDataFolder() / names::HighScoreFile);
}

} // namespace qv
