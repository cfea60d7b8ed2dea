// A profile's save file: refused with ERecordError, or read into a record
// the game can play on (a tip step out of range mended, and said so) that
// writes back to the same bytes' meaning with nothing left to mend.
#include "FuzzSupport.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RecordIO.h"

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
    const auto bytes = qv::SaveToBytes(save);
    fuzz::Check(bytes.size() == qv::SaveFileSize(save.Name.size()), "save written at the wrong size");
    std::vector<std::string> again;
    fuzz::Check(qv::SaveFromBytes(bytes, &again) == save, "save does not read back as written");
    fuzz::Check(again.empty(), "a save the game wrote needs mending");
    return 0;
}
