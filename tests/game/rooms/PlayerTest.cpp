// The player's progress without a game: the catalogue, a new game's draw,
// completing levels, best times and the save file.
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uPlayer.h"
#include "platform/Log.h"
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;
using roomtest::MakeObject;

// Counts the saves the log reports.
class TSaveCounter {
public:
    // The log sink is global and holds a pointer to this object, so one counter may live at a
    // time: a second would take over the sink, and its end would leave the first one deaf. Create
    // it just before the calls to be watched; earlier lines are not seen.
    TSaveCounter()
    {
        qv::SetLogSink([this](const std::string& line) {
            // The quote belongs to the pattern: it closes the quoted text before the word, so a
            // line that merely mentions saving is not counted.
            if (line.find("\" saved") != std::string::npos) ++Saves;
            Lines.push_back(line);
        });
    }
    // Without this the sink would go on writing into a destroyed object.
    ~TSaveCounter() { qv::SetLogSink(nullptr); }
    int Saves = 0;
    std::vector<std::string> Lines;
};

// Google Test builds a new fixture for each test, so every test has its own program and user
// folders. The rooms have to be written before a player or a catalogue is made, because their
// constructors read them.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { roomtest::WriteAllRooms(Folders.Program.Path()); }
    fs::path SaveFile(const std::string& name) const { return Folders.User.Path() / "save" / (name + ".sav"); }
    roomtest::TFolders Folders;
};

// The name is compared exactly, as displayed. The pointer leads into the catalogue and is valid
// only as long as that lives; null means the room has no such kind, so tests assert it before
// following it where absence is possible.
const TLevelObjectsList* Kind(const TLevelObjectsFramework& c, size_t room, const std::string& name)
{
    for (const TLevelObjectsList& k : c.Rooms[room].Kinds)
        if (k.Name == name) return &k;
    return nullptr;
}

} // namespace

// A record's display name drops the trailing number and underscore and starts with a capital, so
// feather1, feather2 and feather_3 fall together into one kind of three. Each extra record in the
// attic probes one rule for being counted or left out.
TEST_F(PlayerTest, TheCatalogueCountsFindableRecordsByDisplayName)
{
    std::vector<roomtest::TFixtureObject> attic = roomtest::StandardRoom();
    attic.push_back(MakeObject("feather2", 0, 300, true));
    attic.push_back(MakeObject("feather_3", 50, 300, true));
    attic.push_back(MakeObject("lamp", 100, 300, false));
    attic.push_back(MakeObject("MATCH3", 150, 300, true)); // a kind to the catalogue, never drawn
    attic.push_back(MakeObject("unnamed1", 200, 300, true));
    attic.push_back(MakeObject("extraordinarily_long_name", 250, 300, true)); // 25 characters shown
    roomtest::TFixtureObject noRect = MakeObject("norect1", 300, 300, true);
    // The rectangle now has another name than its record, so the record finds none and gives no
    // kind.
    noRect.Rect.Name = "other";
    attic.push_back(noRect);
    roomtest::WriteRoom(Folders.Program.Path(), "Attic", attic);

    std::vector<TWordEntry> words = roomtest::StandardWords();
    words[0].Name = "Feather";
    words[0].Singular[0] = "feather";
    // A second entry for a name already in the list. Its plural for language 0 stays empty, which
    // shows that an entry is taken whole: the older plural is not kept beside the newer singular.
    TWordEntry later;
    later.Name = "Feather";
    later.Singular[0] = "plume";
    later.Singular[3] = "pluma";
    later.Plural[3] = "plumas";
    words.push_back(later);
    qv::SaveWordList(Folders.Program.Path() / "QuorvaleWords.abt", words);

    const TLevelObjectsFramework c(nullptr, 0);
    std::vector<std::string> names;
    for (const TLevelObjectsList& k : c.Rooms[0].Kinds) names.push_back(k.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Feather", "Candle", "Quill", "Scroll", "Potion", "Wand", "Goblet",
                                               "Lantern", "Skull", "Crystal", "MATCH", "Unnamed"}))
        << "not findable, matches, records without a rectangle and names too long for the progress are left out";
    EXPECT_EQ(c.Rooms[0].RoomIndex, 0);
    EXPECT_EQ(c.Rooms[24].RoomIndex, 24);
    ASSERT_TRUE(Kind(c, 0, "Feather"));
    EXPECT_EQ(Kind(c, 0, "Feather")->Count, 3) << "feather1, feather2 and feather_3";
    EXPECT_EQ(Kind(c, 0, "Quill")->Count, 3);
    EXPECT_EQ(Kind(c, 0, "Feather")->Singular, "plume") << "language 0: the last entry of the name wins";
    EXPECT_EQ(Kind(c, 0, "Feather")->Plural, "") << "and its empty plural with it";
    EXPECT_EQ(Kind(c, 0, "Unnamed")->Singular, "") << "no entry: no texts, whatever the record before had";
    EXPECT_EQ(Kind(c, 0, "Candle")->Plural, "candles");
    EXPECT_EQ(Kind(c, 1, "Feather")->Count, 1) << "other rooms keep their own counts";

    // Language 3 is searched differently from language 0: the first "Feather" entry has no text
    // for it and is passed over, so the second one supplies both forms. "Candle" has none in any
    // entry and falls back to language 0.
    const TLevelObjectsFramework spanish(nullptr, 3);
    EXPECT_EQ(Kind(spanish, 0, "Feather")->Singular, "pluma") << "the first entry with that language wins";
    EXPECT_EQ(Kind(spanish, 0, "Feather")->Plural, "plumas");
    EXPECT_EQ(Kind(spanish, 0, "Candle")->Singular, "candle") << "language 0 meanwhile";
}

// Each part spoils one thing and the files are put right again before the next, so each refusal
// has a single cause.
TEST_F(PlayerTest, RoomsThatCannotGiveEightKindsOrFilesMissingAreRefused)
{
    // The standard room has ten kinds; taking out three leaves seven, one short of the eight a
    // room must offer.
    std::vector<roomtest::TFixtureObject> thin = roomtest::StandardRoom();
    // Candle, Quill and Crystal go: seven kinds are left.
    std::erase_if(thin, [](const roomtest::TFixtureObject& o) {
        return o.Record.Name.starts_with("candle") || o.Record.Name.starts_with("quill") ||
               o.Record.Name.starts_with("crystal");
    });
    roomtest::WriteRoom(Folders.Program.Path(), "Lab_2", thin);
    try {
        TLevelObjectsFramework c(nullptr, 0);
        ADD_FAILURE() << "a room of seven kinds was accepted";
    } catch (const qv::EDataFileError& e) {
        EXPECT_EQ(std::string(e.what()), "data/levels/Lab_2.lvl: The room Lab_2 has 7 kinds of objects to find with a "
                                         "rectangle in data/levels/Lab_2Objects.txt; every room needs at least 8.");
    }

    roomtest::WriteRoom(Folders.Program.Path(), "Lab_2", roomtest::StandardRoom());
    // The catalogue opens it as "Greenhouse": letter case does not matter.
    fs::remove(Folders.Program.Path() / "data" / "levels" / "GreenHouse.lvl");
    EXPECT_THROW(TLevelObjectsFramework(nullptr, 0), qv::EFileError);
    // Brings back the deleted room, so that the missing word list is the only reason left to
    // refuse.
    roomtest::WriteAllRooms(Folders.Program.Path());
    fs::remove(Folders.Program.Path() / "QuorvaleWords.abt");
    EXPECT_THROW(TLevelObjectsFramework(nullptr, 0), qv::EFileError);
}

// The fields are first given values a new game does not have, so one that NewGame forgot to reset
// would show. The exam year is the exception and has to survive.
TEST_F(PlayerTest, ANewGameDrawsEightDistinctKindsForEveryRoomOfEveryLevel)
{
    TPlayer p(nullptr, nullptr);
    p.CurrentLevel = 9;
    p.ExamYear = 3;
    p.Hints = 0;
    p.TotalTime = 50.0f;
    p.LevelFresh = false;
    p.SaveLoaded = true;
    p.TutorialStep = -1;
    p.TimeLimits[0] = 2000.0f;
    for (TLevelProgress& l : p.Levels) {
        l.Started = 1;
        l.TimeLeftAtEnd = 99;
        for (TRoomProgress& r : l.Rooms) r.UsedMatches = {"match1", "match2", "", "", ""};
    }
    p.NewGame();

    EXPECT_EQ(p.CurrentLevel, 1);
    EXPECT_EQ(p.TimeLeft, 1500.0f);
    // Limits are indexed by level less one and fall in steps of six levels: index 6 is level 7,
    // the first with 1260, and index 12 is level 13, the first with 1080. Index 24 lies past the
    // last level and stays 0.
    EXPECT_EQ(p.TimeLimits[0], 1500.0f);
    EXPECT_EQ(p.TimeLimits[6], 1260.0f);
    EXPECT_EQ(p.TimeLimits[12], 1080.0f);
    EXPECT_EQ(p.TimeLimits[23], 900.0f);
    EXPECT_EQ(p.TimeLimits[24], 0.0f);
    EXPECT_EQ(p.Hints, 3);
    EXPECT_EQ(p.TotalTime, 0.0f);
    EXPECT_TRUE(p.LevelFresh);
    EXPECT_FALSE(p.SaveLoaded);
    EXPECT_EQ(p.TutorialStep, 0);
    EXPECT_EQ(p.ExamYear, 3) << "a new game keeps the exam year";

    for (int level = 1; level <= 24; ++level) {
        const TLevelProgress& l = p.Levels[static_cast<size_t>(level - 1)];
        EXPECT_EQ(l.Started, 0);
        EXPECT_EQ(l.TimeLeftAtEnd, 0);
        for (int slot = 1; slot <= 4; ++slot) {
            // Levels and slots count from 1 here and the table from 0. A level with fewer than
            // four rooms has NoRoom in the slots left over, and nothing is checked for those.
            const int8_t room = qv::names::LevelRooms[static_cast<size_t>(level - 1)][static_cast<size_t>(slot - 1)];
            if (room == qv::names::NoRoom) continue;
            SCOPED_TRACE("level " + std::to_string(level) + " slot " + std::to_string(slot));
            const TRoomProgress& r = l.Rooms[static_cast<size_t>(slot - 1)];
            EXPECT_EQ(r.RoomIndex, room);
            // A set drops duplicates, so eight names in it after eight objects prove that no kind
            // was drawn twice.
            std::set<std::string> names;
            for (const TRoomObjectProgress& o : r.Objects) {
                names.insert(o.Name);
                const TLevelObjectsList* kind = Kind(*p.ObjectCatalogue, static_cast<size_t>(room), o.Name);
                // Must stop the test on a null kind, since the next lines read through the
                // pointer.
                ASSERT_TRUE(kind) << o.Name;
                EXPECT_EQ(o.Count, kind->Count);
                EXPECT_EQ(o.Singular, kind->Singular);
                EXPECT_EQ(o.Found, 0);
            }
            EXPECT_EQ(names.size(), 8u);
            for (const std::string& m : r.UsedMatches) EXPECT_EQ(m, "");
        }
    }
}

TEST_F(PlayerTest, CompletingALevelRecordsItsResultAndStartsTheNext)
{
    struct Case {
        int32_t level;
        float timeLeft;
        int32_t hints;
        int32_t result;
        int32_t examYear;
        float nextTime;
        int32_t hintsAfter;
    };
    const Case cases[] = {
        {6, 530.5f, 1, 530, 1, 1260.0f, 3},  {1, 1499.5f, 3, 1500, 1, 1500.0f, 3}, {7, 0.5f, 5, 0, 2, 1260.0f, 5},
        {12, 1.5f, 0, 2, 2, 1080.0f, 3},     {18, -3.5f, 2, -4, 3, 900.0f, 3},    {23, 100.0f, 6, 100, 4, 900.0f, 6},
    };
    TPlayer p(nullptr, nullptr);
    p.Name = "Bob";
    // One player goes through all cases, so whatever a case does not set carries over from the
    // case before. In this order the expected exam year never goes down.
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        p.CurrentLevel = c.level;
        p.TimeLeft = c.timeLeft;
        p.Hints = c.hints;
        p.LevelFresh = false;
        // A new counter for each case starts from zero; it must exist before CompleteLevel, which
        // saves twice when another level follows.
        TSaveCounter log;
        p.CompleteLevel();
        EXPECT_EQ(p.CurrentLevel, c.level + 1);
        EXPECT_EQ(p.Levels[static_cast<size_t>(c.level - 1)].TimeLeftAtEnd, c.result);
        EXPECT_EQ(p.ExamYear, c.examYear);
        EXPECT_EQ(p.TimeLeft, c.nextTime);
        EXPECT_EQ(p.Hints, c.hintsAfter);
        EXPECT_TRUE(p.LevelFresh);
        EXPECT_EQ(log.Saves, 2);
    }
}

TEST_F(PlayerTest, CompletingTheLastLevelEntersTheBestTimesAndNothingFollowsIt)
{
    TPlayer p(nullptr, nullptr);
    p.Name = "Bob";
    p.CurrentLevel = 24;
    p.TimeLeft = 321.0f;
    p.TotalTime = 15000.0f;
    p.LevelFresh = false;
    {
        TSaveCounter log;
        p.CompleteLevel();
        EXPECT_EQ(log.Saves, 1);
    }
    EXPECT_EQ(p.CurrentLevel, 25);
    EXPECT_EQ(p.Levels[23].TimeLeftAtEnd, 321);
    EXPECT_EQ(p.TimeLeft, 321.0f) << "no next level";
    EXPECT_FALSE(p.LevelFresh);
    EXPECT_EQ(p.HighScores.Names[0], "Bob");
    // Reads the files back from disk, so the check covers what was written and not just what is in
    // memory.
    EXPECT_EQ(qv::HighScoresFromBytes(*qv::ReadFile(Folders.User.Path() / "highscore.dat")), p.HighScores);
    EXPECT_EQ(qv::SaveFromBytes(*qv::ReadFile(SaveFile("Bob"))).CurrentLevel, 25);

    const TSaveRecord before = p.ToSaveRecord();
    // The level is already 25, past the last one, so the call must change nothing at all in the
    // record.
    p.CompleteLevel();
    EXPECT_EQ(p.ToSaveRecord(), before) << "a graduate has no level to complete";
}

// Lower times are better and the table keeps five. 17999 still takes the last place, while 18000
// changes nothing. A name of 25 characters is cut to 20 when it is entered.
TEST_F(PlayerTest, ANewTimeTakesItsPlaceInTheBestTimes)
{
    struct Case {
        float time;
        std::string name;
        std::array<std::string, 5> names;
    };
    const std::string longName(25, 'z');
    const Case cases[] = {
        {16560.0f, "Bob", {"Brisel", "Bob", "Tavrine", "Ysra", "Marovel"}},
        {100.0f, "Bob", {"Bob", "Brisel", "Tavrine", "Ysra", "Marovel"}},
        {17999.0f, "Bob", {"Brisel", "Tavrine", "Ysra", "Marovel", "Bob"}},
        {18000.0f, "Bob", {"Brisel", "Tavrine", "Ysra", "Marovel", "Ilv"}},
        {20000.0f, "Bob", {"Brisel", "Tavrine", "Ysra", "Marovel", "Ilv"}},
        {1.0f, longName, {longName.substr(0, 20), "Brisel", "Tavrine", "Ysra", "Marovel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Removed twice for two reasons: this time so that the player starts from the default
        // table and not from the previous case's, and after the constructor because that writes
        // the file itself. The file found at the end can then only come from AddHighScore.
        fs::remove(Folders.User.Path() / "highscore.dat");
        TPlayer p(nullptr, nullptr);
        fs::remove(Folders.User.Path() / "highscore.dat");
        p.Name = c.name;
        p.TotalTime = c.time;
        p.AddHighScore();
        EXPECT_EQ(p.HighScores.Names, c.names);
        EXPECT_TRUE(std::is_sorted(p.HighScores.Times.begin(), p.HighScores.Times.end()));
        const auto file = qv::ReadFile(Folders.User.Path() / "highscore.dat");
        ASSERT_TRUE(file) << "written also when nothing changed";
        EXPECT_EQ(qv::HighScoresFromBytes(*file), p.HighScores);
    }
}

TEST_F(PlayerTest, BestTimesFileThatIsMissingOrBrokenGivesTheDefaultsWrittenAgain)
{
    const fs::path file = Folders.User.Path() / "highscore.dat";
    const std::vector<uint8_t> defaults = qv::HighScoresToBytes(qv::DefaultHighScores());
    {
        TPlayer p(nullptr, nullptr);
        EXPECT_EQ(p.HighScores, qv::DefaultHighScores());
        EXPECT_EQ(qv::ReadFile(file), defaults) << "created at start-up";
    }
    THighScoreTable mine = qv::DefaultHighScores();
    mine.Names[0] = "Ann";
    mine.Times[0] = 10.0f;
    qv::WriteFileAtomic(file, qv::HighScoresToBytes(mine));
    // A temporary player is enough here, as the table is read in the constructor.
    EXPECT_EQ(TPlayer(nullptr, nullptr).HighScores, mine);

    // 128 good bytes and one stray one: the damaged file is kept beside the
    // defaults that replace it, the newest one only.
    std::vector<uint8_t> stray = qv::HighScoresToBytes(mine);
    stray.push_back('\n');
    const fs::path kept = Folders.User.Path() / "highscore.dat.damaged";
    // None of the three has the 128 bytes of a proper table: they are 10, 200 and 129 long. Each
    // round replaces the defaults the previous one left, and the kept file must then hold this
    // round's bytes, not the earlier ones.
    for (const std::vector<uint8_t>& broken : {std::vector<uint8_t>(10, 1), std::vector<uint8_t>(200, 0), stray}) {
        qv::WriteFileAtomic(file, broken);
        TSaveCounter log;
        EXPECT_EQ(TPlayer(nullptr, nullptr).HighScores, qv::DefaultHighScores());
        EXPECT_EQ(qv::ReadFile(file), defaults) << broken.size();
        EXPECT_EQ(qv::ReadFile(kept), broken) << broken.size();
        EXPECT_TRUE(std::any_of(log.Lines.begin(), log.Lines.end(),
                                [](const std::string& l) { return l.find("refused") != std::string::npos; }));
        EXPECT_TRUE(std::any_of(log.Lines.begin(), log.Lines.end(),
                                [](const std::string& l) { return l.find("kept as") != std::string::npos; }));
    }
    fs::remove(file);
    // A directory of the same name cannot be read as a file. It takes the place of the damaged
    // file kept from the last round, which shows that the move also works over an existing one.
    fs::create_directory(file); // cannot be read: moved aside, and the defaults written
    EXPECT_EQ(TPlayer(nullptr, nullptr).HighScores, qv::DefaultHighScores());
    EXPECT_TRUE(fs::is_directory(kept));
    EXPECT_EQ(qv::ReadFile(file), defaults);
}

// The second save sets fields to values a new game does not have, so one lost on the way out or
// back would differ from what the other player holds by itself. Comparing whole records also
// covers the fields not named here.
TEST_F(PlayerTest, ASaveReadsBackEveryField)
{
    TPlayer p(nullptr, nullptr);
    p.Name = "Bob";
    ASSERT_TRUE(p.SaveToFile());
    const auto fresh = qv::ReadFile(SaveFile("Bob"));
    ASSERT_TRUE(fresh);
    // The size is fixed, whatever the progress or the length of the name; another test relies on
    // it when it cuts one byte off.
    EXPECT_EQ(fresh->size(), 66391u);
    EXPECT_EQ(std::vector<uint8_t>(fresh->end() - 4, fresh->end()), std::vector<uint8_t>(4, 0))
        << "no rooms are counted while the level is fresh";

    p.Hints = 6;
    p.TimeLeft = 77.25f;
    p.TotalTime = 4000.5f;
    p.SpareFlag = 1;
    p.TutorialStep = 3;
    p.CurrentLevel = 5;
    // Index 4 is level 5, the current one set above, so the progress in its rooms belongs to the
    // level in play.
    p.Levels[4].Rooms[2].Objects[1].Found = 2;
    p.Levels[4].Rooms[2].UsedMatches[0] = "match2";
    p.Levels[4].Started = 1;
    p.LevelFresh = false;
    p.TimeLimits[4] = 1740.0f;
    ASSERT_TRUE(p.SaveToFile());
    const TSaveRecord saved = p.ToSaveRecord();

    TPlayer q(nullptr, nullptr);
    // The name has to be set before loading, because it picks the file.
    q.Name = "Bob";
    EXPECT_TRUE(q.LoadFromFile());
    EXPECT_TRUE(q.SaveLoaded);
    EXPECT_EQ(q.ToSaveRecord(), saved);

    TPlayer nobody(nullptr, nullptr);
    nobody.Name = "Carol";
    const TSaveRecord untouched = nobody.ToSaveRecord();
    EXPECT_FALSE(nobody.LoadFromFile()) << "no file: nothing changes";
    EXPECT_FALSE(nobody.SaveLoaded);
    EXPECT_EQ(nobody.ToSaveRecord(), untouched);
}

// Unlike a missing file, a damaged one takes the player back to the profile in play before
// SetName. Otherwise Ann's progress would go on under Bob's name, and the next save would write it
// over his file.
TEST_F(PlayerTest, ARefusedSaveLeavesTheProfileInPlayAsItWas)
{
    TPlayer p(nullptr, nullptr);
    p.Name = "Ann";
    p.CurrentLevel = 4;
    p.Hints = 5;
    ASSERT_TRUE(p.SaveToFile());
    const TSaveRecord ann = p.ToSaveRecord();

    std::vector<uint8_t> bad = qv::SaveToBytes(ann);
    // The name comes first in a save: its length in this byte, its letters from byte 2. The data
    // therefore names Bob correctly, and the missing last byte is what gets it refused.
    bad[0] = 3;
    std::copy_n("Bob", 3, bad.begin() + 2);
    bad.resize(bad.size() - 1); // a save for "Bob" of 66390 bytes
    qv::WriteFileAtomic(SaveFile("Bob"), bad);

    TSaveCounter log;
    p.SetName("Bob");
    EXPECT_FALSE(p.LoadFromFile());
    EXPECT_EQ(p.Name, "Ann") << "the profile the progress belongs to stays in play";
    EXPECT_EQ(p.ToSaveRecord(), ann);
    EXPECT_FALSE(p.SaveLoaded);
    // The best times move a damaged file aside, but a refused save stays under its own name, byte
    // for byte.
    EXPECT_EQ(qv::ReadFile(SaveFile("Bob")), bad) << "the refused file is left as it is";
    EXPECT_TRUE(std::any_of(log.Lines.begin(), log.Lines.end(), [](const std::string& l) {
        return l.find("Bob.sav refused") != std::string::npos;
    }));
}

// A save for Eve is stored as Bob's file. Loading takes its progress but not its name, so the next
// save goes to Bob's file again and writes his name into it.
TEST_F(PlayerTest, NamesDecideWhichFileIsWrittenNotTheNameInsideASave)
{
    TPlayer p(nullptr, nullptr);
    TSaveRecord eve = p.ToSaveRecord();
    eve.Name = "Eve";
    eve.Hints = 7;
    // Nothing has been saved in this test yet, so the folder is made by hand before the file is
    // written.
    qv::fs::create_directories(Folders.User.Path() / "save");
    qv::WriteFileAtomic(SaveFile("Bob"), qv::SaveToBytes(eve));

    p.Name = "Bob";
    EXPECT_TRUE(p.LoadFromFile());
    EXPECT_EQ(p.Hints, 7);
    EXPECT_EQ(p.Name, "Bob");
    ASSERT_TRUE(p.SaveToFile());
    EXPECT_FALSE(fs::exists(SaveFile("Eve")));
    EXPECT_EQ(qv::SaveFromBytes(*qv::ReadFile(SaveFile("Bob"))).Name, "Bob");

    // An empty name and names with path parts are refused before anything is written, because the
    // name becomes part of the file's path.
    for (const char* name : {"", "../x", "a/b"}) {
        p.Name = name;
        EXPECT_FALSE(p.SaveToFile()) << name;
    }
    // Counts every entry in the folder, so a leftover temporary file would fail this too.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folders.User.Path() / "save"), fs::directory_iterator()), 1)
        << "only Bob.sav";
    // This is where "../x" would have ended up, one folder above the saves.
    EXPECT_FALSE(fs::exists(Folders.User.Path() / "x.sav"));
}
