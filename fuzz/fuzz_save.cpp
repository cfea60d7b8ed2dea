// A profile's save file: refused with ERecordError, or read into a record that
// writes back to the same bytes' meaning.
#include "FuzzSupport.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RecordIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = fuzz::Accepted<qv::ERecordError>([&] { return qv::SaveFromBytes(fuzz::Bytes(data, size)); });
    if (!read) return 0;
    const TSaveRecord& save = *read;
    fuzz::Check(qv::SaveFilePath(save.Name).has_value(), "a save accepted with a name that is no file name");
    const auto bytes = qv::SaveToBytes(save);
    fuzz::Check(bytes.size() == qv::SaveFileSize(save.Name.size()), "save written at the wrong size");
    fuzz::Check(qv::SaveFromBytes(bytes) == save, "save does not read back as written");
    return 0;
}
