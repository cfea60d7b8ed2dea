// Level files: the object records of a room.
#include "game/rooms/LevelFile.h"

#include "game/rooms/RecordIO.h"
#include "game/rooms/RoomNames.h"
#include "platform/Files.h"

namespace {

// One field list serves both reading and writing, so the two cannot drift apart. The order and
// padding are the format: 2 x 51 + 2 + 16 + 1 + 3 + 4 + 31 x 8 = 376 bytes.
template <class IO, class R>
void VisitLevelRecord(IO& io, R& r)
{
    io.ShortString(r.Name, 50);
    io.ShortString(r.FileName, 50);
    io.Pad(2);
    io.I32(r.X);
    io.I32(r.Y);
    io.I32(r.Layer);
    io.I32(r.Reserved);
    io.U8(r.Findable);
    io.Pad(3);
    io.I32(r.PointCount);
    // All 31 points pass through whatever PointCount says, which keeps the record size fixed.
    for (auto& p : r.Points) {
        io.I32(p.X);
        io.I32(p.Y);
    }
}

void CheckPointCount(const TLevelFileRecord& r)
{
    if (r.PointCount < 0 || r.PointCount > qv::MaxHitPoints)
        throw qv::ERecordError("object \"" + r.Name + "\" has " + std::to_string(r.PointCount) +
                               " hit points; a record holds 0 to 31");
}

} // namespace

namespace qv {

std::vector<TLevelFileRecord> LevelFileFromBytes(const std::vector<uint8_t>& data)
{
    // Checking the size first means no record is read short. 800 bytes hold two records and 48
    // bytes over, reported as record 3; an empty file gives an empty list.
    if (data.size() % LevelRecordSize != 0)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes ends inside record " +
                           std::to_string(data.size() / LevelRecordSize + 1) + "; a record has " +
                           std::to_string(LevelRecordSize));
    std::vector<TLevelFileRecord> records(data.size() / LevelRecordSize);
    BinaryReader r(data);
    // The file is the game's data, not its own: a length byte beyond its
    // field reads as the whole field.
    RecordReader in(r, RecordReader::LongStrings::Cut);
    for (TLevelFileRecord& rec : records) {
        VisitLevelRecord(in, rec);
        // The count is known only after the read; one bad record refuses the whole file.
        CheckPointCount(rec);
    }
    return records;
}

std::vector<uint8_t> LevelFileToBytes(const std::vector<TLevelFileRecord>& records)
{
    BinaryWriter w;
    RecordWriter out(w);
    for (const TLevelFileRecord& rec : records) {
        CheckPointCount(rec);
        VisitLevelRecord(out, rec);
    }
    // Data is a member, so without the move it would be copied.
    return std::move(w.Data);
}

std::vector<TLevelFileRecord> LoadLevelFile(const std::filesystem::path& file)
{
    const std::vector<uint8_t> data = ReadDataFile(file);
    return ReadingDataFile(file, [&] { return LevelFileFromBytes(data); });
}

void SaveLevelFile(const std::filesystem::path& file, const std::vector<TLevelFileRecord>& records)
{
    // The bytes are built before the write begins, so a refused record leaves the file on disk
    // untouched.
    WriteFileAtomic(file, LevelFileToBytes(records));
}

std::string LevelFileName(std::string_view roomId)
{
    return std::string(names::LevelFolder) + std::string(roomId) + names::LevelFileExt;
}

} // namespace qv
