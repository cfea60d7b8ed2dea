#pragma once
// Every name the rooms and the player's progress look up in data: room ids,
// file names, images, pattern lists and patterns, particle files, sounds and
// fonts, with the places of the room extras. The data builder includes this
// header too and refuses a build that lacks one of them.
#include <array>
#include <cstdint>

namespace qv::names {

inline constexpr int RoomCount = 25;
inline constexpr int LevelCount = 24;
inline constexpr int SlotsPerLevel = 4;

// The rooms by room index. A room id names the room's level file, its object
// sheet and pattern file, its background and its map button.
inline constexpr std::array<const char*, RoomCount> RoomIds{
    "Attic", "Basement", "Kitchen", "Garden", "Brisel_Room",
    "Corvanne_Room", "Ilv_Room", "GreenHouse", "Dark_Forest", "Library_1",
    "Library_2", "Repository", "Mirror_Room", "Director_Office", "Lab_1",
    "Lab_2", "Grand_Ballroom", "Cafeteria", "Astronomy_Class", "Scriptorium",
    "Geometry_Class", "Zodiac_Temple", "Headmasters_Office", "Anatomy_Class", "Music_Hall",
};

// The names under which the object catalogue opens the level files: two
// differ from the room ids in letter case only (names match without regard
// to case, so both name one file).
inline constexpr std::array<const char*, RoomCount> CatalogueLevelFiles{
    "Attic", "Basement", "Kitchen", "Garden", "Brisel_Room",
    "Corvanne_Room", "Ilv_room", "Greenhouse", "Dark_Forest", "Library_1",
    "Library_2", "Repository", "Mirror_Room", "Director_Office", "Lab_1",
    "Lab_2", "Grand_Ballroom", "Cafeteria", "Astronomy_Class", "Scriptorium",
    "Geometry_Class", "Zodiac_Temple", "Headmasters_Office", "Anatomy_Class", "Music_Hall",
};

// The rooms of each level by slot, as room indexes; -1 for an unused slot.
inline constexpr int8_t NoRoom = -1;
inline constexpr std::array<std::array<int8_t, SlotsPerLevel>, LevelCount> LevelRooms{{
    {4, 9, 14, NoRoom}, {5, 17, 10, 1},  {12, 6, 7, 3},   {23, 24, 13, 15}, {10, 20, 8, 2},  {0, 4, 9, 23},
    {19, 16, 3, 1},     {18, 13, 14, 6}, {21, 15, 22, 7}, {12, 11, 5, 2},   {17, 23, 24, 1}, {8, 3, 20, 0},
    {7, 4, 11, 13},     {19, 21, 5, 9},  {10, 14, 2, 12}, {3, 23, 18, 1},   {0, 17, 22, 8},  {20, 4, 16, NoRoom},
    {10, 24, 19, 15},   {6, 11, 7, 14},  {23, 17, 12, 1}, {16, 0, 18, 20},  {21, 13, 9, 5},  {8, 3, 11, 22},
}};

// Rooms with behaviour of their own.
inline constexpr const char* AstronomyRoom = "Astronomy_Class";
inline constexpr const char* ForestRoom = "Dark_Forest";

// Files. Read-only data below the program folder; the save folder and the
// high-score file below the user data folder.
inline constexpr const char* WordListFile = "QuorvaleWords.abt";
inline constexpr const char* LevelFolder = "data\\levels\\";
inline constexpr const char* LevelFileExt = ".lvl";
// The room pattern file is LevelFolder + room id + RoomSheetSuffix + ".txt".
inline constexpr const char* RoomPatternExt = ".txt";
inline constexpr const char* SaveFolder = "save";
inline constexpr const char* SaveFileExt = ".sav";
inline constexpr const char* HighScoreFile = "highscore.dat";

// Images. A room's background is BackgroundPrefix + room id, its object sheet
// (and the name of its pattern list) room id + RoomSheetSuffix.
inline constexpr const char* BackgroundPrefix = "BackGround";
inline constexpr const char* RoomSheetSuffix = "Objects";
inline constexpr const char* AstronomyFrame = "astronomy_frame3";
inline constexpr const char* FoundShine = "item_found_shine";
// Sheets drawn by name, each with the pattern list of the same name.
inline constexpr const char* AnimatedObjects = "animatedobjects";
inline constexpr const char* AstronomyLayers = "astronomy_lab_layers";
inline constexpr std::array<const char*, 4> RoomImages{AstronomyFrame, FoundShine, AnimatedObjects, AstronomyLayers};
inline constexpr std::array<const char*, 2> RoomPatternLists{AnimatedObjects, AstronomyLayers};

// Patterns of "astronomy_lab_layers": the sky and the window frame.
inline constexpr const char* SkyPattern = "sky";
struct TNamedPlace {
    const char* Pattern;
    int32_t X;
    int32_t Y;
};
inline constexpr std::array<TNamedPlace, 4> WindowFrame{{
    {"frame1", 0, 0}, {"frame3", 228, 0}, {"frame5", 700, 0}, {"frame4", 228, 190}}};
inline constexpr int32_t AstronomyFrameX = 228;
inline constexpr int32_t AstronomyFrameY = 252;
// The sky scrolls this far before it wraps.
inline constexpr double SkyWidth = 669.0;

// Patterns of "animatedobjects": torches and the gnome.
struct TRoomTorches {
    const char* Room;
    std::array<TNamedPlace, 2> Torches; // a null pattern: none
};
inline constexpr std::array<TRoomTorches, 3> Torches{{
    {"Grand_Ballroom", {{{"ballroom_torch1", 130, 171}, {nullptr, 0, 0}}}},
    {"Zodiac_Temple", {{{"zodiac_torch1", 72, 178}, {"zodiac_torch2", 598, 200}}}},
    {"Music_Hall", {{{"music_torch1", 198, 190}, {"music_torch2", 504, 191}}}},
}};
inline constexpr const char* GnomePattern = "gnomon3";
inline constexpr const char* GnomeRightPattern = "gnomon3-right";

// Particle files.
inline constexpr const char* RoomFires = "Particles\\FireLevels.xml";
inline constexpr const char* MatchFire = "Particles\\FireMatch.xml";
inline constexpr std::array<const char*, 2> RoomParticles{RoomFires, MatchFire};

// The fires of the rooms that have them: one or two points each.
struct TRoomFires {
    const char* Room;
    int32_t Count;
    std::array<std::array<int32_t, 2>, 2> At;
};
inline constexpr std::array<TRoomFires, 5> Fires{{
    {"Garden", 2, {{{378, 312}, {454, 313}}}},
    {"Grand_Ballroom", 1, {{{150, 171}, {0, 0}}}},
    {"Lab_2", 1, {{{110, 288}, {0, 0}}}},
    {"Zodiac_Temple", 2, {{{87, 215}, {613, 230}}}},
    {"Music_Hall", 2, {{{205, 218}, {505, 220}}}},
}};

// Sounds.
inline constexpr const char* FoundSound = "item_found2.ogg";
inline constexpr const char* WhooshSound = "item_found_whoosh.ogg";
inline constexpr const char* SplashSound = "splash.ogg";
inline constexpr const char* GnomeSound = "gnome.ogg";
inline constexpr std::array<const char*, 4> RoomSounds{FoundSound, WhooshSound, SplashSound, GnomeSound};

// Fonts.
inline constexpr const char* DebugFont = "Memory12";

// GUI controls.
inline constexpr const char* ActivePlayerLabel = "lblActivePlayer";

// The display name of a match (as PrettyName gives it).
inline constexpr const char* MatchName = "Match";

} // namespace qv::names
