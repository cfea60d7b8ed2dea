// A word game puzzle: refused with ERecordError, or a record whose slots stay
// within its table and that writes back as read.
#include "FuzzSupport.h"
#include "game/minigames/PuzzleFile.h"
#include "game/rooms/RecordIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = fuzz::Accepted<qv::ERecordError>([&] { return qv::PuzzleFromBytes(fuzz::Bytes(data, size)); });
    if (!read) return 0;
    const TMinigame1Puzzle& puzzle = *read;
    fuzz::Check(puzzle.SlotCount >= 0 && puzzle.SlotCount <= qv::MaxPuzzleSlots, "a slot count beyond the table");
    fuzz::Check(qv::PuzzleSlots(puzzle).size() <= static_cast<size_t>(puzzle.SlotCount), "more slots than counted");
    // Bytes, not records, are compared: a scale may be NaN.
    const auto bytes = qv::PuzzleToBytes(puzzle);
    fuzz::Check(qv::PuzzleToBytes(qv::PuzzleFromBytes(bytes)) == bytes, "puzzle does not read back as written");
    return 0;
}
