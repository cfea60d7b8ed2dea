// The word game's puzzle files.
#include "game/minigames/PuzzleFile.h"

#include "game/rooms/RecordIO.h"
#include "platform/Files.h"

namespace {

constexpr size_t HeaderSkip = 1004; // bytes 20..1023

// The record sides with the one 64-bit float this format holds.
class PuzzleReader : public qv::RecordReader {
public:
    using RecordReader::RecordReader;
    void F64(double& v) { v = In.F64(); }
};

class PuzzleWriter : public qv::RecordWriter {
public:
    using RecordWriter::RecordWriter;
    void F64(double v) { Out.F64(v); }
};

// One template serves both reading and writing, so the two directions cannot drift apart. The
// order of calls is the file layout: Word takes 21 bytes with its length byte (8 to 28) and Letter
// 3 (29 to 31), which puts Angle at 32; the padding then brings Scale to 40.
template <class IO, class S>
void VisitSlot(IO& io, S& s)
{
    io.I32(s.X);
    io.I32(s.Y);
    io.ShortString(s.Word, 20);
    io.ShortString(s.Letter, 2);
    io.I32(s.Angle);
    io.Pad(4);
    io.F64(s.Scale);
}

// The sizes add up to the whole record: 20 bytes of numbers, 1,004 skipped, 48 for slot 0 and 100
// times 48 for the rest give 5,872.
template <class IO, class P>
void VisitPuzzle(IO& io, P& p)
{
    io.I32(p.BoardImage);
    io.I32(p.BoardX);
    io.I32(p.BoardY);
    io.I32(p.Reserved);
    io.I32(p.SlotCount);
    io.Pad(HeaderSkip);
    io.Pad(qv::PuzzleSlotSize); // slot 0
    for (auto& slot : p.Slots) VisitSlot(io, slot);
}

void CheckSlotCount(int32_t count)
{
    if (count < 0 || count > qv::MaxPuzzleSlots)
        throw qv::ERecordError("slot count " + std::to_string(count) + "; a puzzle holds 0 to " +
                               std::to_string(qv::MaxPuzzleSlots) + " slots");
}

} // namespace

namespace qv {

TMinigame1Puzzle PuzzleFromBytes(const std::vector<uint8_t>& data)
{
    if (data.size() < PuzzleRecordSize)
        throw ERecordError("file of " + std::to_string(data.size()) + " bytes, a puzzle has " +
                           std::to_string(PuzzleRecordSize));
    BinaryReader r(data.data(), PuzzleRecordSize);
    PuzzleReader in(r, RecordReader::LongStrings::Cut);
    TMinigame1Puzzle puzzle;
    VisitPuzzle(in, puzzle);
    // Checked only after the read, since all 100 slots are read whatever the count says.
    CheckSlotCount(puzzle.SlotCount);
    return puzzle;
}

std::vector<uint8_t> PuzzleToBytes(const TMinigame1Puzzle& puzzle)
{
    CheckSlotCount(puzzle.SlotCount);
    BinaryWriter w;
    PuzzleWriter out(w);
    VisitPuzzle(out, puzzle);
    return std::move(w.Data);
}

TMinigame1Puzzle LoadPuzzleFile(const std::filesystem::path& file)
{
    const std::vector<uint8_t> data = ReadDataFile(file);
    return ReadingDataFile(file, [&] { return PuzzleFromBytes(data); });
}

void SavePuzzleFile(const std::filesystem::path& file, const TMinigame1Puzzle& puzzle)
{
    // The bytes are built before the write begins, so a refused puzzle leaves an existing file as
    // it was.
    WriteFileAtomic(file, PuzzleToBytes(puzzle));
}

std::vector<TMinigame1PuzzleSlot> PuzzleSlots(const TMinigame1Puzzle& puzzle)
{
    std::vector<TMinigame1PuzzleSlot> slots;
    // The second bound keeps the index inside the array for a puzzle whose count was set in memory
    // and never checked.
    for (int32_t i = 0; i < puzzle.SlotCount && i < MaxPuzzleSlots; ++i)
        if (puzzle.Slots[size_t(i)].Scale > 0.0) slots.push_back(puzzle.Slots[size_t(i)]);
    return slots;
}

} // namespace qv
