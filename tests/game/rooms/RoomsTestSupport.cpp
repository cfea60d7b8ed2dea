/*
 * Builds the program folder and the data that room tests run against. StandardRoom and
 * StandardWords make objects and words in memory, WriteRoom and WriteAllRooms save them through
 * the qv writers, and LinkGameFolder surrounds those files with links to a built game. TFolders
 * separately swaps the program and user folders that qv itself uses; the writers take their folder
 * as an argument and do not depend on it.
 */
#include "RoomsTestSupport.h"

#include "game/rooms/RoomNames.h"
#include "engine/GfxSpritePatternFile.h"

#include <cstdlib>

namespace roomtest {

namespace fs = std::filesystem;

// The old paths are read in the initializer list, before the body replaces them. Listings are
// forgotten last, so that none made for the old folders is used for the new ones.
TFolders::TFolders() : OldProgram(qv::ProgramFolder()), OldUser(qv::UserDataFolder())
{
    qv::SetProgramFolder(Program.Path());
    qv::SetUserDataFolder(User.Path());
    qv::ForgetFolderListings();
}

// The body runs before the members are destroyed, so the old paths are back in force before
// Program and User go.
TFolders::~TFolders()
{
    qv::SetProgramFolder(OldProgram);
    qv::SetUserDataFolder(OldUser);
    qv::ForgetFolderListings();
}

TFixtureObject MakeObject(const std::string& name, int32_t x, int32_t y, bool findable, int32_t w, int32_t h)
{
    TFixtureObject o;
    o.Record.Name = name;
    o.Record.FileName = name + ".png";
    o.Record.X = x;
    o.Record.Y = y;
    o.Record.Findable = findable ? 1 : 0;
    o.Record.PointCount = 4;
    // The points are relative to the object's own corner, so moving the object through X and Y
    // leaves them unchanged.
    o.Record.Points[0] = {0, 0};
    o.Record.Points[1] = {w, 0};
    o.Record.Points[2] = {w, h};
    o.Record.Points[3] = {0, h};
    o.Rect = {name, 0, 0, w, h};
    return o;
}

namespace {

struct TKind {
    const char* Word;
    int Instances;
};
constexpr TKind Kinds[] = {{"feather", 1}, {"candle", 2},  {"quill", 3},   {"scroll", 1}, {"potion", 2},
                           {"wand", 3},    {"goblet", 1},  {"lantern", 2}, {"skull", 3},  {"crystal", 1}};

std::string Capitalised(std::string s)
{
    // Needs a non-empty word starting with a to z: 'f' - 'a' + 'A' gives 'F'.
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

} // namespace

std::vector<TFixtureObject> StandardRoom()
{
    std::vector<TFixtureObject> objects;
    auto place = [&](const std::string& name, bool findable) {
        // Taken before the push, so the first object has index 0. Index 21, the last, lands at (10
        // + 75 * 1, 10 + 60 * 2) = (85, 130) in the room and at (210, 42) on the picture sheet.
        const int32_t i = static_cast<int32_t>(objects.size());
        TFixtureObject o = MakeObject(name, 10 + 75 * (i % 10), 10 + 60 * (i / 10), findable);
        // Steps of 42 leave two pixels between neighbouring pictures of the default 40 by 40 size.
        o.Rect.X = 42 * (i % 16);
        o.Rect.Y = 42 * (i / 16);
        objects.push_back(o);
    };
    for (const TKind& k : Kinds)
        for (int n = 1; n <= k.Instances; ++n) place(k.Word + std::to_string(n), true);
    place("pebble1", false);
    place("match1", true);
    place("match2", true);
    return objects;
}

// Only the first singular and plural are filled, as in "Feather", "feather", "feathers". The
// pebble and the matches are not in Kinds and so get no entry.
std::vector<TWordEntry> StandardWords()
{
    std::vector<TWordEntry> words;
    for (const TKind& k : Kinds) {
        TWordEntry e;
        e.Name = Capitalised(k.Word);
        e.Singular[0] = k.Word;
        e.Plural[0] = std::string(k.Word) + "s";
        words.push_back(e);
    }
    return words;
}

void WriteRoom(const fs::path& program, const std::string& roomId, const std::vector<TFixtureObject>& objects)
{
    std::vector<TLevelFileRecord> records;
    std::vector<TPatternRect> rects;
    // Both lists are filled in the same order, so record i and rectangle i belong to the same
    // object.
    for (const TFixtureObject& o : objects) {
        records.push_back(o.Record);
        rects.push_back(o.Rect);
    }
    const fs::path levels = program / "data" / "levels";
    fs::create_directories(levels);
    qv::SaveLevelFile(levels / (roomId + ".lvl"), records);
    qv::SaveRoomPatterns(levels / (roomId + "Objects.txt"), rects);
}

void WriteAllRooms(const fs::path& program)
{
    for (const char* id : qv::names::RoomIds) WriteRoom(program, id, StandardRoom());
    qv::SaveWordList(program / qv::names::WordListFile, StandardWords());
}

void LinkGameFolder(const fs::path& program)
{
    const char* built = std::getenv("QV_GAME_DIR");
    const fs::path game = built ? fs::path(built) : fs::path();
    for (const auto& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        // Linking these two would send the later writes through the link into the built game; here
        // data becomes a real folder and the word list a real file.
        if (name == "data" || name == qv::names::WordListFile) continue;
        fs::create_symlink(entry.path(), program / name);
    }
    const fs::path patterns = program / "data" / "patterns";
    fs::create_directories(patterns);
    // With an error code, a missing patterns folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game / "data" / "patterns", ec))
        fs::create_symlink(entry.path(), patterns / entry.path().filename());
    // The room sheets' lists, unless the built data has them.
    const std::vector<TPattern> animated{{0, "ballroom_torch1", 0, 0, 20, 40}, {1, "zodiac_torch1", 20, 0, 20, 40},
                                         {2, "zodiac_torch2", 40, 0, 20, 40},  {3, "music_torch1", 60, 0, 20, 40},
                                         {4, "music_torch2", 80, 0, 20, 40},   {5, "gnomon3", 0, 40, 60, 80},
                                         {6, "gnomon3-right", 60, 40, 60, 80}};
    const std::vector<TPattern> layers{{0, "sky", 0, 0, 669, 250},    {1, "frame1", 0, 250, 228, 600},
                                       {2, "frame3", 228, 250, 472, 190}, {3, "frame5", 700, 250, 100, 600},
                                       {4, "frame4", 0, 850, 472, 410}};
    // exists follows links, so a list linked from the built game counts as present and is not
    // written over.
    if (!fs::exists(patterns / "animatedobjects.txt")) qv::SavePatternList(patterns / "animatedobjects.txt", animated);
    if (!fs::exists(patterns / "astronomy_lab_layers.txt"))
        qv::SavePatternList(patterns / "astronomy_lab_layers.txt", layers);
    WriteAllRooms(program);
}

} // namespace roomtest
