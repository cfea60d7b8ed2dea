#pragma once
// The word game's puzzle files ("puzzles\L0" + two-digit year + ".m1l"): one
// little-endian record of 5,872 bytes, no header; bytes after it are ignored.
//   0 board image number i32 (the image "stoneboard" + number) | 4 board x i32 |
//   8 board y i32 | 12 reserved i32 | 16 slot count C i32, 0..100 |
//   20 1,004 bytes not read | 1024 slot 0, not read | 1024 + 48 i slot i, i = 1..100
// A slot record of 48 bytes:
//   0 x i32 | 4 y i32 (top-left on the screen) | 8 word, short string of 20 |
//   29 letter, short string of 2 | 32 tilt in degrees i32 | 36 padding 4 |
//   40 scale f64 (a slot whose scale is not above 0 is left out)
// Text is code page 1252.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TMinigame1PuzzleSlot {
    int32_t X = 0;
    int32_t Y = 0;
    std::string Word;   // the word the slot belongs to, as stored
    std::string Letter; // one character: its pattern in "letters"
    int32_t Angle = 0;  // degrees
    double Scale = 0.0;
    friend bool operator==(const TMinigame1PuzzleSlot&, const TMinigame1PuzzleSlot&) = default;
};

struct TMinigame1Puzzle {
    int32_t BoardImage = 1;
    int32_t BoardX = 0;
    int32_t BoardY = 0;
    int32_t Reserved = 0;
    int32_t SlotCount = 0; // slots 1..SlotCount are read
    // Slot i of the file is Slots[i - 1]; slot 0 is neither read nor kept.
    std::array<TMinigame1PuzzleSlot, 100> Slots{};
    friend bool operator==(const TMinigame1Puzzle&, const TMinigame1Puzzle&) = default;
};

namespace qv {

inline constexpr size_t PuzzleRecordSize = 5872;
inline constexpr size_t PuzzleSlotSize = 48;
inline constexpr int32_t MaxPuzzleSlots = 100;

// The record of a puzzle file's bytes. ERecordError for data shorter than
// the record or a slot count outside 0..100, which the record cannot hold.
TMinigame1Puzzle PuzzleFromBytes(const std::vector<uint8_t>& data);
// ERecordError for a slot count outside 0..100, a word longer than 20 or a
// letter longer than 2.
std::vector<uint8_t> PuzzleToBytes(const TMinigame1Puzzle& puzzle);

// The file read from disk; EDataFileError naming it when it cannot be read
// or is refused.
TMinigame1Puzzle LoadPuzzleFile(const std::filesystem::path& file);
// Written atomically; EFileError or ERecordError.
void SavePuzzleFile(const std::filesystem::path& file, const TMinigame1Puzzle& puzzle);

// The filled slots of a puzzle in file order: slots 1..SlotCount whose scale
// is above 0.
std::vector<TMinigame1PuzzleSlot> PuzzleSlots(const TMinigame1Puzzle& puzzle);

} // namespace qv
