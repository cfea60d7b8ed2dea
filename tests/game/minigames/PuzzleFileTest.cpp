// The puzzle file's bytes, read and written by the one field list.
#include "game/minigames/MinigameNames.h"
#include "game/minigames/PuzzleFile.h"
#include "game/rooms/RecordIO.h"
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores v low byte first, whatever the host's byte order. The cast to unsigned keeps the shifts
// well defined for negative values: -15 becomes F1 FF FF FF. The vector never grows, so at + 4
// must lie within it.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// The length byte is passed apart from the text so that a test can make the two disagree. No
// terminator is written, and the rest of the field keeps the bytes it had.
void PutShort(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t lengthByte)
{
    b[at] = uint8_t(lengthByte);
    std::memcpy(&b[at + 1], s.data(), s.size());
}

// Copies the double's bits into an integer and stores them low byte first, so 1.25 ends in the
// bytes F4 3F.
void PutF64(std::vector<uint8_t>& b, size_t at, double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
}

// Slots are numbered from 1 here but from 0 in the puzzle: SlotAt(1) is 1072 and is read into
// Slots[0].
size_t SlotAt(int i) { return 1024 + 48 * size_t(i); }

// A puzzle as another tool would lay it out, field by field at its offset.
std::vector<uint8_t> Fixture()
{
    std::vector<uint8_t> b(qv::PuzzleRecordSize, 0xAB); // unread bytes hold noise
    PutI32(b, 0, 3);
    PutI32(b, 4, 120);
    PutI32(b, 8, -15);
    PutI32(b, 16, 2);
    PutI32(b, SlotAt(1), 200);
    PutI32(b, SlotAt(1) + 4, 210);
    PutShort(b, SlotAt(1) + 8, "owl", 3);
    // The letter's length byte follows the word's field directly: 8 + 1 length byte + 20
    // characters = 29.
    PutShort(b, SlotAt(1) + 29, "o", 1);
    PutI32(b, SlotAt(1) + 32, -30);
    PutF64(b, SlotAt(1) + 40, 1.25);
    PutI32(b, SlotAt(2), 7);
    PutShort(b, SlotAt(2) + 8, "wand", 4);
    PutShort(b, SlotAt(2) + 29, "w", 1);
    // The zero has to be written, since the noise already there would not read as a scale of 0.
    PutF64(b, SlotAt(2) + 40, 0.0);
    return b;
}

} // namespace

TEST(PuzzleFile, ReadsEveryFieldAtItsOffset)
{
    const TMinigame1Puzzle p = qv::PuzzleFromBytes(Fixture());
    EXPECT_EQ(p.BoardImage, 3);
    EXPECT_EQ(p.BoardX, 120);
    EXPECT_EQ(p.BoardY, -15);
    EXPECT_EQ(p.SlotCount, 2);
    const TMinigame1PuzzleSlot& s = p.Slots[0];
    EXPECT_EQ(s.X, 200);
    EXPECT_EQ(s.Y, 210);
    EXPECT_EQ(s.Word, "owl");
    EXPECT_EQ(s.Letter, "o");
    EXPECT_EQ(s.Angle, -30);
    EXPECT_EQ(s.Scale, 1.25);
    EXPECT_EQ(p.Slots[1].Word, "wand");
    // Slot 2's scale of 0 leaves it out of the filled slots.
    const auto filled = qv::PuzzleSlots(p);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].Word, "owl");
}

TEST(PuzzleFile, WriterGivesBackWhatTheReaderRead)
{
    const TMinigame1Puzzle p = qv::PuzzleFromBytes(Fixture());
    const std::vector<uint8_t> bytes = qv::PuzzleToBytes(p);
    ASSERT_EQ(bytes.size(), qv::PuzzleRecordSize);
    EXPECT_EQ(qv::PuzzleFromBytes(bytes), p);
    // Fields sit where another tool put them.
    const std::vector<uint8_t> fixture = Fixture();
    // Compares the first byte of each field, which for a string is its length. The whole buffers
    // can't be compared because the fixture has noise between its fields.
    for (size_t at : {size_t(0), size_t(16), SlotAt(1), SlotAt(1) + 8, SlotAt(1) + 29, SlotAt(1) + 32, SlotAt(1) + 40})
        EXPECT_EQ(bytes[at], fixture[at]) << "offset " << at;

    qvtest::TempDir dir;
    const auto file = dir.Path() / "L001.m1l";
    qv::SavePuzzleFile(file, p);
    EXPECT_EQ(qv::LoadPuzzleFile(file), p);
}

TEST(PuzzleFile, RefusesWhatTheRecordCannotHold)
{
    std::vector<uint8_t> tooMany = Fixture();
    // One slot too many; the writer refuses the same count further down.
    PutI32(tooMany, 16, 101);
    std::vector<uint8_t> negative = Fixture();
    PutI32(negative, 16, -1);
    std::vector<uint8_t> shortFile = Fixture();
    shortFile.pop_back();
    for (const auto* bytes : {&tooMany, &negative, &shortFile})
        EXPECT_THROW(qv::PuzzleFromBytes(*bytes), qv::ERecordError);

    std::vector<uint8_t> longer = Fixture();
    longer.resize(longer.size() + 100, 0);
    EXPECT_EQ(qv::PuzzleFromBytes(longer), qv::PuzzleFromBytes(Fixture())) << "bytes past the record are not read";

    // A length byte past its field keeps the field whole.
    std::vector<uint8_t> longWord = Fixture();
    // Twenty letters fill the word's field to its last byte, so the letter's length byte behind it
    // stays intact while the 40 claims more than the field has.
    PutShort(longWord, SlotAt(1) + 8, "abcdefghijklmnopqrst", 40);
    EXPECT_EQ(qv::PuzzleFromBytes(longWord).Slots[0].Word, "abcdefghijklmnopqrst");

    TMinigame1Puzzle p;
    p.SlotCount = 1;
    p.Slots[0].Word = std::string(21, 'a');
    EXPECT_THROW(qv::PuzzleToBytes(p), qv::ERecordError);
    // Each bad value is put right before the next is set, so that every throw has a single cause.
    p.Slots[0].Word = "ok";
    p.Slots[0].Letter = "abc";
    EXPECT_THROW(qv::PuzzleToBytes(p), qv::ERecordError);
    p.Slots[0].Letter = "a";
    p.SlotCount = 101;
    EXPECT_THROW(qv::PuzzleToBytes(p), qv::ERecordError);

    qvtest::TempDir dir;
    EXPECT_THROW(qv::LoadPuzzleFile(dir.Path() / "missing.m1l"), qv::EFileError);
}

TEST(PuzzleFile, NamesByYear)
{
    EXPECT_EQ(qv::names::PuzzleFileName(1), "puzzles\\L001.m1l");
    EXPECT_EQ(qv::names::PuzzleFileName(4), "puzzles\\L004.m1l");
    // Two digits show that the number is padded to three places, not prefixed with a fixed "00".
    EXPECT_EQ(qv::names::PuzzleFileName(12), "puzzles\\L012.m1l");
}
