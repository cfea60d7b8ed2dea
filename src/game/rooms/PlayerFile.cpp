// The save file and the high-score file.
#include "game/rooms/PlayerFile.h"

#include "game/rooms/RecordIO.h"
#include "game/rooms/RoomNames.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <algorithm>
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

// The room slot a level leaves empty (slot 4 of levels 1 and 18): nothing
// reads it.
bool SlotUnused(size_t level, size_t slot) { return qv::names::LevelRooms[level][slot] == qv::names::NoRoom; }

template <class IO, class R>
void VisitLevel(IO& io, R& level, size_t index)
{
    for (size_t slot = 0; slot < level.Rooms.size(); ++slot) {
        if (SlotUnused(index, slot))
            io.Unread([&] { VisitRoom(io, level.Rooms[slot]); });
        else
            VisitRoom(io, level.Rooms[slot]);
    }
    io.U8(level.Started);
    io.Pad(3);
    io.I32(level.TimeLeftAtEnd);
}

template <class IO, class R>
void VisitSave(IO& io, R& s)
{
    io.StoredString(s.Name);
    io.I32(s.Hints);
    io.F32(s.TimeLeft);
    io.F32(s.TotalTime);
    io.U8(s.SpareFlag);
    io.I32(s.TutorialStep);
    io.I32(s.CurrentLevel);
    for (size_t l = 0; l < s.Levels.size(); ++l) VisitLevel(io, s.Levels[l], l);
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

std::string Seconds(float v) { return std::to_string(v); }

// Found and count as the room's count of what is left corrects them: a count
// of at least 1, and no more found than there are.
void MendCounts(TRoomObjectProgress& o, const std::string& where, std::vector<std::string>& mended)
{
    const std::string kind = where + " \"" + o.Name + "\"";
    if (o.Count < 1) {
        mended.push_back(kind + ": a count of " + std::to_string(o.Count) + "; read as 1");
        o.Count = 1;
    }
    if (o.Found < 0 || o.Found > o.Count) {
        const int32_t found = std::clamp(o.Found, 0, o.Count);
        mended.push_back(kind + ": " + std::to_string(o.Found) + " found of " + std::to_string(o.Count) +
                         "; read as " + std::to_string(found));
        o.Found = found;
    }
}

// Refuses what would make the game unwinnable, hang it or draw it wrong, and
// what it never writes; mends, into Mended, what it corrects itself or what
// has no bearing on progress.
void Validate(TSaveRecord& s, std::vector<std::string>& mended)
{
    Require(qv::ValidPlayerName(s.Name), "the stored name \"" + s.Name + "\" is not a player name");
    Require(s.CurrentLevel >= 1 && s.CurrentLevel <= 25,
            "current level " + std::to_string(s.CurrentLevel) + " is outside 1..25");
    Require(s.Hints >= 0 && s.Hints <= qv::MaxSavedHints, "hints " + std::to_string(s.Hints) + " out of range");
    Require(s.RoomCount >= 0 && s.RoomCount <= 4, "room count " + std::to_string(s.RoomCount) + " is outside 0..4");
    RequireFinite(s.TimeLeft, "the time left");
    RequireFinite(s.TotalTime, "the total time");
    // Beyond what the clock can count the best times would show it as it stands.
    Require(s.TotalTime >= 0.0f && s.TotalTime <= qv::MaxPlayTime,
            "the total time, " + Seconds(s.TotalTime) + ", is outside 0.." + Seconds(qv::MaxPlayTime));
    for (size_t l = 0; l < s.TimeLimits.size(); ++l) {
        const float limit = s.TimeLimits[l];
        const std::string level = "the time limit of level " + std::to_string(l + 1);
        RequireFinite(limit, level.c_str());
        // A level without time is lost the moment it starts; one beyond the
        // cap has a clock that runs wrong.
        if (l < static_cast<size_t>(qv::names::LevelCount))
            Require(limit > 0.0f && limit <= qv::MaxSavedTimeLimit,
                    level + ", " + Seconds(limit) + ", is outside 0 (not included).." + Seconds(qv::MaxSavedTimeLimit));
        else
            Require(limit == 0.0f, level + ", " + Seconds(limit) + ", is not 0");
    }
    const float limit = qv::TimeLeftLimit(s);
    Require(s.TimeLeft >= 0.0f && s.TimeLeft <= limit,
            "the time left, " + Seconds(s.TimeLeft) + ", is outside 0.." + Seconds(limit));
    for (size_t l = 0; l < s.Levels.size(); ++l) {
        TLevelProgress& level = s.Levels[l];
        // The letter shows the limit less the time left at the end.
        const qv::TTimeRange range = qv::TimeLeftAtEndRange(s.TimeLimits[l]);
        Require(level.TimeLeftAtEnd >= range.Least && level.TimeLeftAtEnd <= range.Most,
                "the time left at the end of level " + std::to_string(l + 1) + ", " +
                    std::to_string(level.TimeLeftAtEnd) + ", is outside " + std::to_string(range.Least) + ".." +
                    std::to_string(range.Most));
        for (size_t slot = 0; slot < level.Rooms.size(); ++slot) {
            if (SlotUnused(l, slot)) continue;
            TRoomProgress& room = level.Rooms[slot];
            const std::string where = "level " + std::to_string(l + 1) + " slot " + std::to_string(slot + 1);
            Require(room.RoomIndex < qv::names::RoomCount,
                    "room index " + std::to_string(room.RoomIndex) + " of " + where + " is outside 0..24");
            for (TRoomObjectProgress& o : room.Objects) {
                Require(o.Count <= qv::MaxSavedCount,
                        "a count of " + std::to_string(o.Count) + " in " + where + " is above " +
                            std::to_string(qv::MaxSavedCount));
                MendCounts(o, where, mended);
            }
        }
    }
    // The tips only: a step out of range would be raised and saved for ever.
    if (s.TutorialStep < -1 || s.TutorialStep > 4) {
        mended.push_back("tutorial step " + std::to_string(s.TutorialStep) + " is outside -1..4; read as -1 (no more tips)");
        s.TutorialStep = -1;
    }
}

// A record's bytes through its visit, and back.
template <class R, class Visit>
std::vector<uint8_t> Written(const R& record, size_t size, Visit visit)
{
    qv::BinaryWriter w;
    w.Data.reserve(size);
    qv::RecordWriter out(w);
    visit(out, record);
    return std::move(w.Data);
}

template <class R, class Visit>
R Read(const std::vector<uint8_t>& data, Visit visit)
{
    qv::BinaryReader r(data);
    qv::RecordReader in(r);
    R record;
    visit(in, record);
    return record;
}

} // namespace

namespace qv {

float BaseTimeLimit(int32_t level)
{
    if (level < 1 || level > names::LevelCount) return 0.0f;
    return level <= 6 ? 1500.0f : level <= 12 ? 1260.0f : level <= 18 ? 1080.0f : 900.0f;
}

TTimeRange TimeLeftAtEndRange(float limit)
{
    // A level ends past its time only by what falls while a form holds the
    // time-over form back: the gargoyle's 90 s, a few ticks of clock on the
    // map before its level-completed form. As far below 0 as above lies far
    // beyond that, and keeps the letter's time used (limit - left) small.
    const int32_t most = std::max<int32_t>(1500, qv::Trunc32(limit));
    return {-most, most};
}

float TimeLeftLimit(const TSaveRecord& save)
{
    // After the last level the time left is what the last level left.
    const int32_t level = std::clamp<int32_t>(save.CurrentLevel, 1, names::LevelCount);
    return save.TimeLimits[static_cast<size_t>(level - 1)];
}

std::vector<uint8_t> SaveToBytes(const TSaveRecord& save)
{
    return Written(save, SaveFileSize(save.Name.size()), [](RecordWriter& out, const TSaveRecord& s) { VisitSave(out, s); });
}

TSaveRecord SaveFromBytes(const std::vector<uint8_t>& data, std::vector<std::string>* mended)
{
    BinaryReader r(data);
    if (data.size() < 2) throw ERecordError("file of " + std::to_string(data.size()) + " bytes holds no name");
    const size_t expected = SaveFileSize(r.U16());
    if (data.size() != expected)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes, a save with that name has " +
                           std::to_string(expected));
    TSaveRecord s = Read<TSaveRecord>(data, [](RecordReader& in, TSaveRecord& rec) { VisitSave(in, rec); });
    std::vector<std::string> fixes;
    Validate(s, fixes);
    if (mended) *mended = std::move(fixes);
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
    return Written(table, HighScoreFileSize, [](RecordWriter& out, const THighScoreTable& t) { VisitHighScores(out, t); });
}

THighScoreTable HighScoresFromBytes(const std::vector<uint8_t>& data)
{
    if (data.size() != HighScoreFileSize)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes, the table has " +
                           std::to_string(HighScoreFileSize));
    const THighScoreTable t =
        Read<THighScoreTable>(data, [](RecordReader& in, THighScoreTable& rec) { VisitHighScores(in, rec); });
    for (size_t p = 0; p < t.Times.size(); ++p) {
        RequireFinite(t.Times[p], "a best time");
        // The form would show it as it stands: no game takes less than
        // nothing, nor longer than its clock can count.
        Require(t.Times[p] >= 0.0f && t.Times[p] <= MaxPlayTime,
                "best time " + std::to_string(p + 1) + ", " + Seconds(t.Times[p]) + ", is outside 0.." +
                    Seconds(MaxPlayTime));
    }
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
