// The high-score file: refused with ERecordError, or a table of times a game
// can take that writes back as read.
#include "FuzzSupport.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RecordIO.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = fuzz::Accepted<qv::ERecordError>([&] { return qv::HighScoresFromBytes(fuzz::Bytes(data, size)); });
    if (!read) return 0;
    const THighScoreTable& table = *read;
    for (float t : table.Times)
        fuzz::Check(std::isfinite(t) && t >= 0.0f && t <= qv::MaxPlayTime, "a high score time no game can take");
    const auto bytes = qv::HighScoresToBytes(table);
    fuzz::Check(bytes.size() == qv::HighScoreFileSize, "high scores written at the wrong size");
    fuzz::Check(qv::HighScoresFromBytes(bytes) == table, "high scores do not read back as written");
    return 0;
}
