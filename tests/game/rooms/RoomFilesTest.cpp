// The file formats of the rooms and the player's progress: bytes at their
// offsets, round trips of every writer through its reader, refused files.
#include "game/rooms/LevelFile.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RecordIO.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/rooms/WordListFile.h"
#include "engine/GfxSpritePatternFile.h"
#include "platform/Files.h"
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Stores v with its lowest byte first. The cast to unsigned makes the shift of a negative value
// well defined: -20 becomes EC FF FF FF. The buffer must already hold at + 4 bytes, since nothing
// here grows it.
void PokeI32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Copies the bit pattern of the float with memcpy and stores it in the byte order of PokeI32.
// 1500.0f is 0x44BB8000, so its bytes are 00 80 BB 44.
void PokeF32(std::vector<uint8_t>& b, size_t at, float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    PokeI32(b, at, v);
}

// Writes a length byte and then the characters. The rest of the field keeps what it held, so on a
// zeroed buffer the tail is 0: "book" in a field of 21 bytes is a 4, four letters and 16 zeros.
void PokeShort(std::vector<uint8_t>& b, size_t at, const std::string& s)
{
    b[at] = static_cast<uint8_t>(s.size());
    std::memcpy(b.data() + at + 1, s.data(), s.size());
}

// A save with something in every kind of field.
TSaveRecord FilledSave(const std::string& name)
{
    // Each value below must be one that SaveFromBytes accepts and leaves unchanged, because the
    // round trips compare whole records and the refusal cases spoil one field of this save at a
    // time.
    TSaveRecord s;
    s.Name = name;
    s.Hints = 5;
    // Must not exceed the limit of CurrentLevel. Level 13 has TimeLimits[12] = 900 + 12 = 912, so
    // 900.5 fits.
    s.TimeLeft = 900.5f;
    s.TotalTime = 9876.25f;
    s.SpareFlag = 7;
    s.TutorialStep = -1;
    s.CurrentLevel = 13;
    for (size_t l = 0; l < 24; ++l) {
        TLevelProgress& level = s.Levels[l];
        level.Started = l % 2 ? 1 : 0;
        level.TimeLeftAtEnd = static_cast<int32_t>(l * 37);
        for (size_t slot = 0; slot < 4; ++slot) {
            TRoomProgress& room = level.Rooms[slot];
            // The modulo keeps the index below 25, which the reader refuses: level 24, slot 4
            // gives (23 + 3) % 25 = 1.
            room.RoomIndex = static_cast<uint8_t>((l + slot) % 25);
            for (size_t k = 0; k < 8; ++k) {
                TRoomObjectProgress& o = room.Objects[k];
                o.Name = "Kind " + std::to_string(k);
                o.Singular = "kind";
                o.Plural = k == 3 ? "" : "kinds of " + std::to_string(l);
                // Counts go 1, 2, 3, 1 and so on. A 0 would not survive the round trip, as the
                // reader raises it to 1 in a slot that has a room. Found is 0 or 1 and so stays
                // within Count.
                o.Count = static_cast<int32_t>(k % 3 + 1);
                o.Found = static_cast<int32_t>(k % 2);
            }
            room.UsedMatches[0] = "match" + std::to_string(slot + 1);
            // Twenty characters fill the field to its end. With the first and the last place used
            // and the three between them empty, a wrong stride in the list shows.
            room.UsedMatches[4] = std::string(20, 'm');
        }
    }
    s.LevelFresh = false;
    // The 24 levels use the first 24 of 30 limits; the others stay 0, as a limit for level 25 is
    // refused. Each level has its own value, so an index off by one is noticed.
    for (size_t i = 0; i < 30; ++i) s.TimeLimits[i] = i < 24 ? 900.0f + static_cast<float>(i) : 0.0f;
    s.RoomCount = 4;
    return s;
}

} // namespace

TEST(SaveFile, AThreeLetterNameGivesTheHandBuiltBytes)
{
    TSaveRecord s;
    s.Name = "Bob";
    s.Hints = 3;
    s.TimeLeft = 1500.0f;
    s.TotalTime = 62.5f;
    s.SpareFlag = 0;
    s.TutorialStep = 2;
    s.CurrentLevel = 2;
    s.Levels[0].Rooms[0].RoomIndex = 4;
    s.Levels[0].Rooms[0].Objects[0] = {"Old Book", "book", "books", 3, 1};
    s.Levels[0].Rooms[0].UsedMatches[0] = "match2";
    s.Levels[0].Started = 1;
    s.Levels[0].TimeLeftAtEnd = 530;
    s.Levels[1].Rooms[3].RoomIndex = 1;
    s.LevelFresh = true;
    for (size_t l = 0; l < 24; ++l) s.TimeLimits[l] = l == 23 ? 900.0f : 1500.0f;
    s.RoomCount = 0;

    // 66388 bytes plus the 3 letters of the name. Whatever is not poked below must be 0 in the
    // writer's output, the gaps between fields included.
    std::vector<uint8_t> b(66391, 0);
    // The length goes into the first of two bytes, the second stays 0, and the letters start at
    // offset 2.
    b[0] = 3;
    std::memcpy(b.data() + 2, "Bob", 3);
    const size_t n = 5; // the fields after the name count from here
    PokeI32(b, n + 0, 3);
    PokeF32(b, n + 4, 1500.0f);
    PokeF32(b, n + 8, 62.5f);
    // The total time ends at n + 12 and this field starts at n + 13. The byte between them stays
    // 0, as SpareFlag is 0 here.
    PokeI32(b, n + 13, 2);
    PokeI32(b, n + 17, 2);
    const size_t level1 = n + 21;
    // A level takes 2760 bytes: four rooms of 688, the started flag at 2752 and the time left at
    // 2756. A room is its index byte, eight objects of 72 bytes from offset 4, and from 4 + 8 * 72
    // = 580 on the five used matches of 21 bytes.
    b[level1] = 4;
    PokeShort(b, level1 + 4, "Old Book");
    PokeShort(b, level1 + 4 + 21, "book");
    PokeShort(b, level1 + 4 + 42, "books");
    // Three texts of 21 bytes end at 63; one byte of padding puts the count at 64.
    PokeI32(b, level1 + 4 + 64, 3);
    PokeI32(b, level1 + 4 + 68, 1);
    PokeShort(b, level1 + 580, "match2");
    b[level1 + 2752] = 1;
    PokeI32(b, level1 + 2756, 530);
    b[level1 + 2760 + 3 * 688] = 1; // level 2, slot 4
    // The levels end at 21 + 24 * 2760 = 66261. The 30 limits after this flag run up to 66382,
    // where the room count lies.
    b[n + 66261] = 1;
    for (size_t l = 0; l < 24; ++l) PokeF32(b, n + 66262 + 4 * l, l == 23 ? 900.0f : 1500.0f);

    EXPECT_EQ(qv::SaveToBytes(s), b);
    // The kinds left empty count 0, which the rooms read as 1 (slot 4 of level 1 is no room).
    TSaveRecord read = s;
    for (size_t l = 0; l < read.Levels.size(); ++l)
        for (size_t slot = 0; slot < 4; ++slot)
            if (qv::names::LevelRooms[l][slot] != qv::names::NoRoom)
                for (TRoomObjectProgress& o : read.Levels[l].Rooms[slot].Objects) o.Count = std::max(o.Count, 1);
    EXPECT_EQ(qv::SaveFromBytes(b), read);
}

TEST(SaveFile, EveryFieldSurvivesARoundTripAndTheSizeFollowsTheName)
{
    // The shortest name, a middle one and the longest. The fields behind the name move with its
    // length, so a fixed offset in the reader or the writer could fit one of the three at most.
    for (const std::string name : {"A", "Bob", "ABCDEFGHIJKLMNOPQRST"}) {
        const TSaveRecord s = FilledSave(name);
        const std::vector<uint8_t> bytes = qv::SaveToBytes(s);
        EXPECT_EQ(bytes.size(), 66388 + name.size());
        EXPECT_EQ(qv::SaveFromBytes(bytes), s) << name;
    }
}

TEST(SaveFile, FilesThatAreNoValidSaveAreRefused)
{
    const std::vector<uint8_t> good = qv::SaveToBytes(FilledSave("Bob"));
    const size_t n = 5;
    const size_t object1 = n + 21 + 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case changes its own copy of bytes that are known to be accepted, so the one change
    // alone has to cause the refusal.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // Many values lie just past a border. Level 13 is limited to 912 s, so 913 left is too much; a
    // name length of 4 would need 66392 bytes where there are 66391. The room index is poked in
    // level 8, slot 3, which shows that rooms behind the first are checked too.
    const Case cases[] = {
        {"empty", {}},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"one byte long", with([](auto& b) { b.push_back(0); })},
        {"a name length that does not fit the size", with([](auto& b) { b[0] = 4; })},
        {"level 0", with([&](auto& b) { PokeI32(b, n + 17, 0); })},
        {"level 26", with([&](auto& b) { PokeI32(b, n + 17, 26); })},
        {"room index 25", with([&](auto& b) { b[n + 21 + 2760 * 7 + 688 * 2] = 25; })},
        {"a length byte beyond its field", with([&](auto& b) { b[object1] = 21; })},
        {"a used match beyond its field", with([&](auto& b) { b[n + 21 + 580 + 21] = 200; })},
        {"a fresh flag of 2", with([&](auto& b) { b[n + 66261] = 2; })},
        {"a time that is not a number",
         with([&](auto& b) { PokeF32(b, n + 4, std::numeric_limits<float>::quiet_NaN()); })},
        {"an infinite time limit",
         with([&](auto& b) { PokeF32(b, n + 66262 + 8, std::numeric_limits<float>::infinity()); })},
        {"negative hints", with([&](auto& b) { PokeI32(b, n, -1); })},
        {"two billion hints", with([&](auto& b) { PokeI32(b, n, 2000000000); })},
        {"a count of two billion", with([&](auto& b) { PokeI32(b, object1 + 64, 2000000000); })},
        {"a room count of 5", with([&](auto& b) { PokeI32(b, n + 66382, 5); })},
        {"a stored name that is no player name", with([](auto& b) { std::memcpy(b.data() + 2, "a/b", 3); })},
        // Values that would make the game unwinnable or draw it wrong.
        {"a negative time limit", with([&](auto& b) { PokeF32(b, n + 66262 + 4 * 12, -60.0f); })},
        {"a time limit of 0 for a level", with([&](auto& b) { PokeF32(b, n + 66262 + 4 * 3, 0.0f); })},
        {"a time limit beyond the cap", with([&](auto& b) { PokeF32(b, n + 66262 + 4 * 12, 2.0e6f); })},
        {"a limit for level 25", with([&](auto& b) { PokeF32(b, n + 66262 + 4 * 24, 900.0f); })},
        {"a negative time left", with([&](auto& b) { PokeF32(b, n + 4, -0.5f); })},
        {"more time left than the level's limit", with([&](auto& b) { PokeF32(b, n + 4, 913.0f); })},
        {"a negative total time", with([&](auto& b) { PokeF32(b, n + 8, -1.0f); })},
        {"more time past a level's end than its range", with([&](auto& b) { PokeI32(b, n + 21 + 2756, -1501); })},
        {"the lowest time left at a level's end",
         with([&](auto& b) { PokeI32(b, n + 21 + 2756, std::numeric_limits<int32_t>::min()); })},
        {"more left at a level's end than a time over gives",
         with([&](auto& b) { PokeI32(b, n + 21 + 2756, 1501); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(qv::SaveFromBytes(c.bytes), qv::ERecordError);
    }
}

TEST(SaveFile, ATutorialStepOutOfRangeReadsAsTipsDoneAndSaysSo)
{
    // -1, 0 and 4 pass as they are, while 5 and -2, the nearest values outside, and a huge one are
    // replaced by -1. A bad step is mended and reported instead of thrown, so the player keeps the
    // save.
    struct Case {
        int32_t stored, read;
        bool mended;
    } cases[] = {{-1, -1, false}, {0, 0, false}, {4, 4, false}, {5, -1, true}, {-2, -1, true}, {1 << 30, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TSaveRecord s = FilledSave("Bob");
        s.TutorialStep = c.stored;
        std::vector<std::string> mended;
        const TSaveRecord read = qv::SaveFromBytes(qv::SaveToBytes(s), &mended);
        EXPECT_EQ(read.TutorialStep, c.read);
        // An ASSERT, because the check below reads mended[0], which exists only if a message was
        // added.
        ASSERT_EQ(mended.size(), c.mended ? 1u : 0u);
        if (c.mended) {
            EXPECT_NE(mended[0].find("tutorial step"), std::string::npos) << mended[0];
        }
        // Everything else is read as it stands.
        s.TutorialStep = c.read;
        EXPECT_EQ(read, s);
    }
}

TEST(SaveFile, TheTimeLeftMayReachItsLevelsLimitAndAfterTheLastLevelTheLastOnes)
{
    TSaveRecord s = FilledSave("Bob");
    // CurrentLevel is 13 and counts from 1, so its limit is at index 12. Time left equal to the
    // limit is allowed.
    s.TimeLeft = s.TimeLimits[12];
    EXPECT_NO_THROW(qv::SaveFromBytes(qv::SaveToBytes(s)));
    // 25 is the state after the last level. Index 24 holds no limit, so that of level 24 applies:
    // 923 s is accepted and 924 s refused.
    s.CurrentLevel = 25;
    s.TimeLeft = s.TimeLimits[23];
    EXPECT_NO_THROW(qv::SaveFromBytes(qv::SaveToBytes(s)));
    s.TimeLeft = s.TimeLimits[23] + 1.0f;
    EXPECT_THROW(qv::SaveFromBytes(qv::SaveToBytes(s)), qv::ERecordError);
}

TEST(SaveFile, OnlyPlainPlayerNamesBecomeSavePaths)
{
    roomtest::TFolders folders;
    const auto ok = qv::SaveFilePath("Bob42");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, folders.User.Path() / "save" / "Bob42.sav");
    // The 21 letters are one more than the longest name. The explicit length of 4 keeps the null
    // inside "Bo\0b"; without it the string would end there and be just "Bo".
    const std::string refused[] = {"", "../x", "a/b", std::string(21, 'a'), std::string("Bo\0b", 4), "x.sav"};
    for (const std::string& name : refused) EXPECT_FALSE(qv::SaveFilePath(name)) << name;
}

TEST(SaveFile, WritersRefuseTextsTheirFieldsCannotHold)
{
    TSaveRecord s = FilledSave("Bob");
    // The field holds 20 characters behind its length byte. The writer throws at the 21st instead
    // of cutting the text.
    s.Levels[3].Rooms[1].Objects[2].Plural = std::string(21, 'x');
    EXPECT_THROW(qv::SaveToBytes(s), qv::ERecordError);
    THighScoreTable t = qv::DefaultHighScores();
    t.Names[4] = std::string(21, 'x');
    EXPECT_THROW(qv::HighScoresToBytes(t), qv::ERecordError);
}

TEST(HighScoreFile, TheDefaultTableGivesItsBytesAndReadsBack)
{
    // Five names of 21 bytes end at 105, the times start at 108 and take 5 * 4 bytes, which makes
    // 128. Bytes 105 to 107 stay 0.
    std::vector<uint8_t> b(128, 0);
    const char* names[] = {"Brisel", "Tavrine", "Ysra", "Marovel", "Ilv"};
    const float times[] = {16560.0f, 16920.0f, 17280.0f, 17640.0f, 18000.0f};
    for (size_t i = 0; i < 5; ++i) {
        PokeShort(b, 21 * i, names[i]);
        PokeF32(b, 108 + 4 * i, times[i]);
    }
    EXPECT_EQ(qv::HighScoresToBytes(qv::DefaultHighScores()), b);
    EXPECT_EQ(qv::HighScoresFromBytes(b), qv::DefaultHighScores());

    // Borders that must be accepted: an empty name, one of 20 letters, MaxPlayTime and a time of
    // 0. The times are not in rising order, so the reader may neither sort nor refuse them.
    THighScoreTable t{{"Ann", "", "ABCDEFGHIJKLMNOPQRST", "x", "Zed"}, {1.5f, 2.0f, 3.25f, qv::MaxPlayTime, 0.0f}};
    EXPECT_EQ(qv::HighScoresFromBytes(qv::HighScoresToBytes(t)), t);
}

TEST(HighScoreFile, ShortLongAndBrokenFilesAreRefused)
{
    const std::vector<uint8_t> good = qv::HighScoresToBytes(qv::DefaultHighScores());
    std::vector<uint8_t> longName = good;
    // 2 * 21 = 42 is the length byte of the third name, and 21 is one more than its field holds.
    longName[42] = 21;
    std::vector<uint8_t> nan = good;
    PokeF32(nan, 112, std::numeric_limits<float>::quiet_NaN());
    // The form would show it as it stands.
    std::vector<uint8_t> negative = good;
    PokeF32(negative, 108, -5.0f);
    // Longer than the clock can count.
    std::vector<uint8_t> endless = good;
    PokeF32(endless, 124, 3e38f);
    const std::vector<uint8_t> cases[] = {{},       std::vector<uint8_t>(good.begin(), good.end() - 1),
                                          std::vector<uint8_t>(129, 0), longName, nan, negative, endless};
    for (const auto& c : cases) EXPECT_THROW(qv::HighScoresFromBytes(c), qv::ERecordError) << c.size();
}

TEST(LevelFile, RecordsLieAtTheirOffsetsAndReadBack)
{
    TLevelFileRecord r;
    r.Name = "feather_3";
    r.FileName = "feather_3.png";
    r.X = 100;
    r.Y = -20;
    r.Layer = 44;
    r.Reserved = 9;
    r.Findable = 1;
    // The most a record can hold: the points start at 128, and 128 + 31 * 8 = 376 is the record's
    // size.
    r.PointCount = 31;
    for (int i = 0; i < 31; ++i) r.Points[static_cast<size_t>(i)] = {i, -i};
    TLevelFileRecord second;
    second.Name = std::string(50, 'n');
    second.PointCount = 3;
    second.Points[0] = {1, 2};

    const std::vector<uint8_t> b = qv::LevelFileToBytes({r, second});
    ASSERT_EQ(b.size(), 2 * 376u);
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 10), "feather_3");
    // The name field takes 51 bytes, so this is the length of the file name: feather_3.png has 13
    // characters. That field ends at 102, and the integers begin at 104.
    EXPECT_EQ(b[51], 13);
    EXPECT_EQ(b[104], 100);
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 108, b.begin() + 112)), (std::vector<uint8_t>{0xEC, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b[112], 44);
    EXPECT_EQ(b[116], 9);
    EXPECT_EQ(b[120], 1);
    EXPECT_EQ(b[124], 31);
    EXPECT_EQ(b[128 + 8 * 30], 30) << "the last point's x";

    EXPECT_EQ(qv::LevelFileFromBytes(b), (std::vector<TLevelFileRecord>{r, second}));
    EXPECT_TRUE(qv::LevelFileFromBytes({}).empty());
    // A file cut inside a record lost objects of the room: refused, not read in part.
    for (size_t size : {b.size() - 1, b.size() + 375, size_t{1}}) {
        // resize cuts or lengthens: 751 bytes end inside record 2, 1127 inside record 3 and 1
        // inside record 1, which is size / 376 + 1 each time.
        std::vector<uint8_t> cut = b;
        cut.resize(size, 0xAA);
        // EXPECT_THROW would check the type alone. The catch block also compares the message, and
        // ADD_FAILURE reports a read that went through.
        try {
            qv::LevelFileFromBytes(cut);
            ADD_FAILURE() << size << " bytes read";
        } catch (const qv::ERecordError& e) {
            EXPECT_EQ(std::string(e.what()), "file of " + std::to_string(size) + " bytes ends inside record " +
                                                 std::to_string(size / 376 + 1) + "; a record has 376")
                << size;
        }
    }
}

TEST(LevelFile, PointCountsARecordCannotHoldAreRefusedAndLongNamesCut)
{
    TLevelFileRecord r;
    r.Name = "quill";
    for (int32_t count : {-1, 32}) {
        r.PointCount = count;
        EXPECT_THROW(qv::LevelFileToBytes({r}), qv::ERecordError) << count;
        // The writer refuses the bad count, so bytes that carry it are made from a valid record by
        // poking offset 124.
        r.PointCount = 0;
        std::vector<uint8_t> b = qv::LevelFileToBytes({r});
        PokeI32(b, 124, count);
        EXPECT_THROW(qv::LevelFileFromBytes(b), qv::ERecordError) << count;
    }
    r.Name = std::string(51, 'x');
    EXPECT_THROW(qv::LevelFileToBytes({r}), qv::ERecordError);

    r.Name = "quill";
    std::vector<uint8_t> b = qv::LevelFileToBytes({r});
    b[0] = 255; // a length beyond the field reads as the whole field
    // The length 255 is taken as 50, so the name is its 5 letters and the 45 zero bytes behind
    // them. The save reader throws in the same situation.
    EXPECT_EQ(qv::LevelFileFromBytes(b)[0].Name, std::string("quill") + std::string(45, '\0'));
}

TEST(WordList, ColumnsFollowTheLanguageOrderAndReadBack)
{
    TWordEntry feather;
    feather.Name = "Feather";
    for (size_t lang = 0; lang < 5; ++lang) {
        feather.Singular[lang] = "s" + std::to_string(lang);
        feather.Plural[lang] = "p" + std::to_string(lang);
    }
    feather.Unused[9] = "last";
    TWordEntry book;
    book.Name = "Old Book";
    book.Singular[0] = "old book";

    const std::vector<uint8_t> b = qv::WordListToBytes({feather, book});
    ASSERT_EQ(b.size(), 535500u);
    // An entry is 21 fields of 51 bytes, 1071 in all: the name, five pairs of singular and plural,
    // ten unused. The pairs lie in the order of languages 0, 3, 4, 2, 1. A change of that order in
    // reader and writer alike would pass the round trip and fail only here.
    const std::pair<size_t, const char*> fields[] = {
        {0, "Feather"}, {51, "s0"},  {102, "p0"},  {153, "s3"},  {204, "p3"},   {255, "s4"},
        {306, "p4"},    {357, "s2"}, {408, "p2"},  {459, "s1"},  {510, "p1"},   {1020, "last"},
        {1071, "Old Book"}, {1122, "old book"},
    };
    for (const auto& [at, text] : fields)
        EXPECT_EQ(std::string(b.begin() + at + 1, b.begin() + at + 1 + b[at]), text) << at;

    const std::vector<TWordEntry> back = qv::WordListFromBytes(b);
    // The file has 500 entries however many were given, 500 * 1071 = 535500 bytes, and the ones
    // not given come back empty.
    ASSERT_EQ(back.size(), 500u);
    EXPECT_EQ(back[0], feather);
    EXPECT_EQ(back[1], book);
    EXPECT_EQ(back[499], TWordEntry{});
}

TEST(WordList, AShortFileOrTooManyEntriesAreRefused)
{
    const std::vector<uint8_t> b = qv::WordListToBytes({});
    EXPECT_THROW(qv::WordListFromBytes(std::vector<uint8_t>(b.begin(), b.end() - 1)), qv::ERecordError);
    std::vector<uint8_t> longer = b;
    longer.push_back(1);
    EXPECT_EQ(qv::WordListFromBytes(longer).size(), 500u) << "bytes after the record are ignored";
    EXPECT_THROW(qv::WordListToBytes(std::vector<TWordEntry>(501)), qv::ERecordError);
    TWordEntry e;
    e.Plural[2] = std::string(51, 'p');
    EXPECT_THROW(qv::WordListToBytes({e}), qv::ERecordError);
}

TEST(RoomPatternFile, TextReadsBackAndTheCountDecidesTheList)
{
    const std::vector<TPatternRect> rects{{"feather1", 0, 0, 32, 48}, {"old_book_02", 33, 0, 60, -1}};
    const std::string text = qv::RoomPatternsToText(rects);
    // The count comes first, then five lines for each group, and the last line is closed by CR LF
    // too. The -1 is written and read as it stands.
    EXPECT_EQ(text, "2\r\nfeather1\r\n0\r\n0\r\n32\r\n48\r\nold_book_02\r\n33\r\n0\r\n60\r\n-1\r\n");
    EXPECT_EQ(qv::RoomPatternsFromLines(qv::SplitLines(text)), rects);

    // A count below the groups: the groups after it are not in the list.
    EXPECT_EQ(qv::RoomPatternsFromLines({"1", "a", "1", "2", "3", "4", "b", "5", "6", "7", "8"}),
              (std::vector<TPatternRect>{{"a", 1, 2, 3, 4}}));
    // A count above the groups: the missing ones are empty, but no more than
    // the lines could hold are made.
    EXPECT_EQ(qv::RoomPatternsFromLines({"2000000000", "a", "1", "2", "3", "4"}),
              (std::vector<TPatternRect>{{"a", 1, 2, 3, 4}}));
    // A count of 0 is a valid empty list, while a file without any line raises below.
    EXPECT_TRUE(qv::RoomPatternsFromLines({"0"}).empty());
}

TEST(RoomPatternFile, BrokenFilesRaiseTheListErrors)
{
    using Lines = std::vector<std::string>;
    EXPECT_THROW(qv::RoomPatternsFromLines(Lines{}), EPatternListError);
    // The second group breaks off after its first number. A group that is missing altogether is
    // tolerated, but one that has begun must be complete.
    EXPECT_THROW(qv::RoomPatternsFromLines({"2", "a", "1", "2", "3", "4", "b", "5"}), EPatternListError);
    EXPECT_THROW(qv::RoomPatternsFromLines({"x"}), EConvertError);
    EXPECT_THROW(qv::RoomPatternsFromLines({"-1"}), EConvertError);
    EXPECT_THROW(qv::RoomPatternsFromLines({"1", "a", "1", "2.5", "3", "4"}), EConvertError);
    // A line break inside a name would become an extra line in the file and shift each line behind
    // it, so the writer refuses it.
    EXPECT_THROW(qv::RoomPatternsToText({{"a\nb", 0, 0, 1, 1}}), std::invalid_argument);
}

TEST(RoomFiles, WritersReachDiskAtomicallyAndLoadersReadThem)
{
    qvtest::TempDir dir;
    const std::filesystem::path lvl = dir.Path() / "Attic.lvl";
    const std::filesystem::path txt = dir.Path() / "AtticObjects.txt";
    const std::filesystem::path words = dir.Path() / "QuorvaleWords.abt";
    TLevelFileRecord r;
    r.Name = "candle";
    r.PointCount = 3;
    qv::SaveLevelFile(lvl, {r});
    qv::SaveRoomPatterns(txt, {{"candle", 1, 2, 3, 4}});
    TWordEntry e;
    e.Name = "Candle";
    qv::SaveWordList(words, {e});
    EXPECT_EQ(qv::LoadLevelFile(lvl), (std::vector<TLevelFileRecord>{r}));
    EXPECT_EQ(qv::LoadRoomPatterns(txt), (std::vector<TPatternRect>{{"candle", 1, 2, 3, 4}}));
    EXPECT_EQ(qv::LoadWordList(words)[0], e);
    // A missing file raises EFileError and not one of the format errors, so a caller can tell the
    // two apart.
    EXPECT_THROW(qv::LoadLevelFile(dir.Path() / "missing.lvl"), qv::EFileError);
    EXPECT_THROW(qv::LoadRoomPatterns(dir.Path() / "missing.txt"), qv::EFileError);
    EXPECT_THROW(qv::LoadWordList(dir.Path() / "missing.abt"), qv::EFileError);
    EXPECT_EQ(qv::LevelFileName("Ilv_Room"), "data\\levels\\Ilv_Room.lvl");
    EXPECT_EQ(qv::RoomPatternFileName("Ilv_Room"), "data\\levels\\Ilv_RoomObjects.txt");
}
