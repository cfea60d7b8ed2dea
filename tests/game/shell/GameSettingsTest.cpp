/*
 * Pins the byte layout of the settings record, and beside it the rules for player names, the order
 * of the gameplay tracks and the ambience loop of a room. The record tests go through
 * SettingsToBytes and SettingsFromBytes and check single byte positions, so a moved field shows
 * even when writing and reading still agree with each other. The other tests are tables of inputs
 * and results and need no running game.
 */
#include "game/shell/GameMusic.h"
#include "game/shell/GameSettings.h"

#include <gtest/gtest.h>

TEST(GameSettings, FieldsLieAtTheirOffsets)
{
    TGameSettings s;
    s.SetPlayerName("Merlin");
    s.FullScreen = 1;
    // Non-zero values, so the test notices if these two bytes are dropped on the way out or back.
    s.Reserved = {0xAB, 0xCD};
    s.SFXVolume = 70;
    s.MusicVolume = -2;
    s.SetCurrentMusic("Qz_Gameplay_3.ogg");
    const std::vector<uint8_t> b = qv::SettingsToBytes(s);
    ASSERT_EQ(b.size(), 288u);
    // Text is stored as a length byte and then its characters: 6 here, "Merlin" in bytes 1 to 6.
    // The field holds 20 characters, so the next one starts at byte 21.
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 7), "Merlin");
    EXPECT_EQ(b[21], 1);
    EXPECT_EQ(b[22], 0xAB);
    EXPECT_EQ(b[23], 0xCD);
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 24, b.begin() + 28)), (std::vector<uint8_t>{70, 0, 0, 0}));
    // -2 as a signed 32-bit number, lowest byte first.
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 28, b.begin() + 32)), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b[32], 17);
    EXPECT_EQ(std::string(b.begin() + 33, b.begin() + 50), "Qz_Gameplay_3.ogg");

    TGameSettings back;
    qv::SettingsFromBytes(b, back);
    EXPECT_EQ(qv::SettingsToBytes(back), b) << "byte for byte";
}

TEST(GameSettings, AShortRecordFillsOnlyItsLengthAndLengthsAreCut)
{
    TGameSettings s;
    s.SFXVolume = 100;
    s.MusicVolume = 100;
    // 26 bytes end in the middle of SFXVolume, which lies in bytes 24 to 27. The old 100 has zeros
    // in its upper two bytes, so 40 and 0 from the file give exactly 40.
    std::vector<uint8_t> shortFile(26, 0);
    shortFile[0] = 200; // longer than the field
    shortFile[1] = 'A';
    shortFile[24] = 40;
    qv::SettingsFromBytes(shortFile, s);
    EXPECT_EQ(s.GetPlayerName().size(), 20u) << "a length byte above the field is cut to it";
    EXPECT_EQ(s.FullScreen, 0);
    EXPECT_EQ(s.SFXVolume, 40) << "bytes 24 and 25 from the file, the rest kept";
    EXPECT_EQ(s.MusicVolume, 100) << "beyond the file: unchanged";
}

TEST(GameSettings, OnlyPlainNamesAreValidPlayers)
{
    // Letters and digits pass, 1 to 20 of them: the name ending in T has 20, the one ending in U
    // has 21.
    const std::pair<const char*, bool> cases[] = {
        {"Bob42", true},  {"a", true},     {"ABCDEFGHIJKLMNOPQRST", true}, {"", false},      {"../x", false},
        {"a/b", false},   {"a b", false},  {"ABCDEFGHIJKLMNOPQRSTU", false}, {"na\xE9", false}, {"x.sav", false},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(qv::ValidPlayerName(name), ok) << name;
    // The length is given so that the zero byte stays in the string. Without it the text would end
    // at "ab", which is a valid name.
    EXPECT_FALSE(qv::ValidPlayerName(std::string("ab\0c", 4)));
}

TEST(GameMusic, NextTrackAndAmbience)
{
    // The number goes up by one whatever the letter case, 10 leads back to 1, and a name outside
    // the series starts it at 1.
    const std::pair<const char*, const char*> tracks[] = {
        {"", "Qz_Gameplay_1.ogg"},
        {"Qz_Gameplay_1.ogg", "Qz_Gameplay_2.ogg"},
        {"qz_gameplay_9.ogg", "Qz_Gameplay_10.ogg"},
        {"Qz_Gameplay_10.ogg", "Qz_Gameplay_1.ogg"},
        {"QZ_GAMEPLAY_4.OGG", "Qz_Gameplay_5.ogg"},
        {"Qz Menu Extended Version.ogg", "Qz_Gameplay_1.ogg"},
    };
    for (const auto& [now, next] : tracks) EXPECT_EQ(qv::NextGameplayTrack(now), next) << now;

    const std::pair<int32_t, const char*> loops[] = {
        {2, "kitchen_sounds_loop.ogg"}, {8, "dark_forest_loop.ogg"}, {9, "library_sounds_loop.ogg"},
        {10, "library_sounds_loop.ogg"}, {14, "lab_sounds_loop.ogg"}, {15, "lab_sounds_loop.ogg"},
        {24, "piano_room_loop.ogg"},
    };
    for (const auto& [room, loop] : loops) EXPECT_STREQ(qv::AmbienceLoop(room), loop) << room;
    for (int32_t room : {0, 1, 3, 11, 23, 25, -1}) EXPECT_EQ(qv::AmbienceLoop(room), nullptr) << room;
}
