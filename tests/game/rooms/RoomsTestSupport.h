#pragma once
// Shared by the room tests: folders of their own, and small rooms written
// with the game's own writers.
#include "game/rooms/LevelFile.h"
#include "game/rooms/RoomPatternFile.h"
#include "game/rooms/WordListFile.h"
#include "platform/Files.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace roomtest {

// Points the program and user folders at fresh temporary folders and puts
// the old ones back afterwards.
class TFolders {
public:
    TFolders();
    ~TFolders();
    TFolders(const TFolders&) = delete;
    TFolders& operator=(const TFolders&) = delete;

    qvtest::TempDir Program;
    qvtest::TempDir User;

private:
    std::filesystem::path OldProgram;
    std::filesystem::path OldUser;
};

// One object of a fixture room: its record and the rectangle of its picture.
struct TFixtureObject {
    TLevelFileRecord Record;
    TPatternRect Rect;
};

// An object of W x H at (X, Y) with a square hit polygon filling it.
TFixtureObject MakeObject(const std::string& name, int32_t x, int32_t y, bool findable, int32_t w = 40,
                          int32_t h = 40);

// The kinds every fixture room holds: ten findable kinds of 1 to 3
// instances ("feather1", "feather2", ...), one decoy and two matches.
std::vector<TFixtureObject> StandardRoom();
// The words of the standard kinds.
std::vector<TWordEntry> StandardWords();

// Writes a room's level and pattern files below Program.
void WriteRoom(const std::filesystem::path& program, const std::string& roomId,
               const std::vector<TFixtureObject>& objects);
// Every room of the game as StandardRoom, and the word list.
void WriteAllRooms(const std::filesystem::path& program);

// A program folder for the whole game: the built one linked entry by entry,
// with the fixture rooms, the word list and the pattern lists the rooms use.
void LinkGameFolder(const std::filesystem::path& program);

} // namespace roomtest
