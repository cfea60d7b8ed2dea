// A profile's save file: refused with ERecordError, or read into a record
// the game can play on (what the game itself corrects mended, and said so)
// that writes back to the same bytes' meaning with nothing left to mend.
#include "FuzzSupport.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RecordIO.h"
#include "game/rooms/RoomNames.h"

// The work goes in three steps: read the input, hold the accepted record against its limits, then
// write it out and read it again. The limits come before the round trip, so a value out of range
// is reported by its own message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> mended;
    const auto read =
        fuzz::Accepted<qv::ERecordError>([&] { return qv::SaveFromBytes(fuzz::Bytes(data, size), &mended); });
    if (!read) return 0;
    const TSaveRecord& save = *read;
    fuzz::Check(qv::SaveFilePath(save.Name).has_value(), "a save accepted with a name that is no file name");
    fuzz::Check(save.TutorialStep >= -1 && save.TutorialStep <= 4, "a tip step accepted out of range");
    fuzz::Check(save.TimeLeft >= 0.0f && save.TimeLeft <= qv::TimeLeftLimit(save), "a time left beyond its level");
    fuzz::Check(save.TotalTime >= 0.0f && save.TotalTime <= qv::MaxPlayTime, "a total time beyond the clock");
    for (size_t l = 0; l < save.Levels.size(); ++l) {
        const TLevelProgress& level = save.Levels[l];
        // The range comes from this level's own time limit, so one index must serve Levels,
        // TimeLimits and LevelRooms alike.
        const qv::TTimeRange range = qv::TimeLeftAtEndRange(save.TimeLimits[l]);
        fuzz::Check(level.TimeLeftAtEnd >= range.Least && level.TimeLeftAtEnd <= range.Most,
                    "a level's time left at its end out of range");
        for (size_t slot = 0; slot < level.Rooms.size(); ++slot) {
            // Slots that name no room are passed over, whatever object counts they hold.
            if (qv::names::LevelRooms[l][slot] == qv::names::NoRoom) continue;
            // A count of 2 with 3 found fails here, and so does a count of 0.
            for (const TRoomObjectProgress& o : level.Rooms[slot].Objects)
                fuzz::Check(o.Count >= 1 && o.Count <= qv::MaxSavedCount && o.Found >= 0 && o.Found <= o.Count,
                            "object counts accepted that the room would correct");
        }
    }
    const auto bytes = qv::SaveToBytes(save);
    fuzz::Check(bytes.size() == qv::SaveFileSize(save.Name.size()), "save written at the wrong size");
    // A fresh list, since the first may already hold entries from mending the input. For the same
    // reason records are compared below, not the input's bytes.
    std::vector<std::string> again;
    fuzz::Check(qv::SaveFromBytes(bytes, &again) == save, "save does not read back as written");
    fuzz::Check(again.empty(), "a save the game wrote needs mending");
    return 0;
}
