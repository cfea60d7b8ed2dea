// A room's level file: refused with ERecordError, or whole records whose hit
// polygons fit the record and that write back as read.
#include "FuzzSupport.h"
#include "game/rooms/LevelFile.h"
#include "game/rooms/RecordIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = fuzz::Accepted<qv::ERecordError>([&] { return qv::LevelFileFromBytes(fuzz::Bytes(data, size)); });
    if (!read) return 0;
    const std::vector<TLevelFileRecord>& records = *read;
    fuzz::Check(records.size() * qv::LevelRecordSize == size, "a level file read in part");
    for (const auto& r : records)
        fuzz::Check(r.PointCount >= 0 && r.PointCount <= qv::MaxHitPoints, "a point count the record cannot hold");
    const auto bytes = qv::LevelFileToBytes(records);
    fuzz::Check(qv::LevelFileFromBytes(bytes) == records, "level file does not read back as written");
    return 0;
}
