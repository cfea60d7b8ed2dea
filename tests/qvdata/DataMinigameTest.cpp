// The mini-games' data: a puzzle or ingredient list that breaks a rule stops
// the build naming the rule, and the built folder holds what the games read
// back through their own readers.
#include "DataMinigame.h"
#include "DataTestSupport.h"

#include "engine/GfxSpritePatternFile.h"
#include "engine/QVPaths.h"
#include "game/minigames/MinigameNames.h"
#include "game/minigames/PuzzleFile.h"
#include "platform/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using qvdata::json;
namespace n = qv::names;

namespace {

// Checks that broken puzzles and ingredient lists are refused with the right rule, then reads the
// built mini-game files back through the game's own readers. A puzzle can be broken at two stages:
// in the JSON, before LayOutPuzzles turns words into slots, or in the finished slots, before
// CheckPuzzle examines them. Source loads a fresh document at each call, so edits stay within one
// test. The tests on the built folder share a fixture that redirects the program folder while they
// run, so that DataPath leads to the generated files.
json Source() { return qvdata::LoadJson(qvdatatest::ContentDir() / "minigames" / "minigames.json"); }

struct TPuzzleRule {
    const char* Title;
    std::function<void(json&)> Break; // the source's words and places
    // Each entry sets one of the two functions and leaves the other null; an empty std::function
    // tests as false, and the test uses that to tell the stages apart.
    std::function<void(TMinigame1Puzzle&)> BreakSlots; // or the laid-out slots
    const char* Rule;
};

const TPuzzleRule PuzzleRules[] = {
    {"UpperCaseWord", [](json& j) { j["puzzles"][0]["words"][0] = "Wand"; }, nullptr, "must be lower-case letters a to z"},
    {"NineWords",
     [](json& j) { j["puzzles"][1]["words"] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"}; }, nullptr,
     "the scroll lists at most 8 words"},
    {"WordTwice", [](json& j) { j["puzzles"][2]["words"][1] = j["puzzles"][2]["words"][0]; }, nullptr, "is listed twice"},
    {"WordWiderThanTheBoard", [](json& j) { j["puzzles"][0]["words"][0] = "abracadabra"; }, nullptr,
     "is longer than the board's 10 columns"},
    {"TooManyRows",
     [](json& j) { j["puzzles"][3]["words"] = {"abcdefg", "abcdefh", "abcdefi", "abcdefj", "abcdefk", "abcdefl"}; },
     nullptr, "the words need 6 rows; the board holds 5"},
    {"BoardNotPainted", [](json& j) { j["puzzles"][0]["board"] = 9; }, nullptr, "board 9 is not painted"},
    {"BoardUnderTheCauldron", [](json& j) { j["puzzles"][0]["x"] = 300; }, nullptr, "lies under the cauldron"},
    {"BoardOffTheScreen", [](json& j) { j["puzzles"][0]["y"] = 400; }, nullptr, "its board must lie on the screen"},
    {"YearMissing", [](json& j) { j["puzzles"].erase(3); }, nullptr, "one puzzle for each of the 4 school years"},
    {"SlotsOverlap", nullptr, [](TMinigame1Puzzle& p) { p.Slots[1].X = p.Slots[0].X + 10; }, "overlaps slot 1"},
    {"SlotOffItsBoard", nullptr, [](TMinigame1Puzzle& p) { p.Slots[0].Y = 590; }, "must lie on its board"},
    {"SlotUnderTheRope", nullptr,
     [](TMinigame1Puzzle& p) {
         // The board moves together with the slot: at 320 the slot is 20 below the board's top at
         // 300, so the rope rule is aimed at and not the rule about leaving the board.
         p.BoardY = 300;
         p.Slots[0].Y = 320;
     },
     "lies under the rope and the letters on it"},
    {"LetterNotOfItsWord", nullptr, [](TMinigame1Puzzle& p) { p.Slots[0].Letter = "z"; }, "its letter must be one of its word's"},
    {"WordSpelledTwice", nullptr,
     [](TMinigame1Puzzle& p) {
         // A second "wand": the board then holds two groups of one word.
         const int32_t c = p.SlotCount;
         // Writes past the current count, so the slot array needs room for four more.
         for (int32_t k = 0; k < 4; ++k) {
             p.Slots[size_t(c + k)] = p.Slots[size_t(k)];
             // The copies go to x 20, 56, 92 and 128 in one row. Left where they were copied from,
             // they would cover the originals and the overlap rule could answer first.
             p.Slots[size_t(c + k)].X = 20 + 36 * k;
             p.Slots[size_t(c + k)].Y = 372;
         }
         // Raised last, because c above must stay the old count while the copies are written.
         p.SlotCount += 4;
     },
     "needs one slot per letter"},
    {"EmptySlot", nullptr, [](TMinigame1Puzzle& p) { p.Slots[2].Scale = 0.0; }, "is empty"},
};

void PrintTo(const TPuzzleRule& rule, std::ostream* os) { *os << rule.Title; }

class PuzzleRuleTest : public ::testing::TestWithParam<TPuzzleRule> {};

} // namespace

TEST_P(PuzzleRuleTest, BrokenPuzzleStopsTheBuildNamingTheRule)
{
    const TPuzzleRule& c = GetParam();
    const qvdata::TSource src{qvdatatest::ContentDir() / "minigames" / "minigames.json"};
    json j = Source();
    if (c.Break) c.Break(j);
    // Built from the edited source but outside the try, so an error raised for the boards
    // themselves fails the test and does not count as the refusal.
    const auto boards = qvdata::MinigameBoards(src, j);
    const int w = j["letters"]["width"], h = j["letters"]["height"];
    try {
        auto puzzles = qvdata::LayOutPuzzles(src, j["puzzles"], w, h, boards);
        // Getting this far means that the layout step accepted the puzzles. That is right only for
        // entries that break the slots; for an entry that breaks the source it is the failure.
        ASSERT_TRUE(c.BreakSlots) << "the source was taken";
        c.BreakSlots(puzzles[0]);
        // Puzzle numbers start at 1, so number 1 belongs to puzzles[0], the only one changed.
        qvdata::CheckPuzzle(src, 1, puzzles[0], w, h, boards);
        FAIL() << "the puzzle was taken";
    } catch (const qvdata::EDataError& e) {
        EXPECT_EQ(e.File, src.File);
        EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Content, PuzzleRuleTest, ::testing::ValuesIn(PuzzleRules),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST(MinigameArt, FewerThanSixIngredientsStopTheBuild)
{
    qvtest::TempDir dir;
    json j = Source();
    // Keeps the first five cells, the largest number that must still be refused when six are
    // needed.
    j["ingredients"]["cells"].erase(j["ingredients"]["cells"].begin() + 5, j["ingredients"]["cells"].end());
    const fs::path file = dir.Path() / "minigames.json";
    std::ofstream(file) << j.dump(1);
    const qvdata::TPalette pal = qvdata::TPalette::Load(qvdatatest::ContentDir() / "palette.json");
    try {
        // Gets the path of the edited copy, which the temporary stream above has already closed.
        qvdata::PaintMinigameArt(file, pal);
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        EXPECT_EQ(e.File, file);
        EXPECT_NE(e.Rule.find("at least 6 ingredients"), std::string::npos) << e.what();
    }
}

// ---- the built folder ----

class BuiltMinigames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier folder must be saved before it is replaced. It is process-wide state, so
        // TearDown puts it back for the tests that follow, and GoogleTest runs TearDown after a
        // failed assertion too.
        Saved = qv::ProgramFolder();
        qv::SetProgramFolder(qvdatatest::GameDir());
    }
    void TearDown() override { qv::SetProgramFolder(Saved); }
    static std::vector<TPattern> Patterns(const char* sheet)
    {
        std::vector<TPattern> out;
        int32_t count = 0;
        qv::ReadPatternList(*qv::ReadLines(qv::DataPath(qv::PatternListName(sheet))), out, count);
        return out;
    }
    fs::path Saved;
};

TEST_F(BuiltMinigames, EachYearsPuzzleReadsBackWithItsWordsOnItsBoard)
{
    const json j = Source();
    const std::vector<TPattern> letters = Patterns(n::LettersSheet);
    for (int32_t year = 1; year <= n::PuzzleYears; ++year) {
        const TMinigame1Puzzle p = qv::LoadPuzzleFile(qv::DataPath(n::PuzzleFileName(year)));
        // Years count from 1 and the array from 0, so year 1 is entry 0.
        const json& source = j["puzzles"][size_t(year - 1)];
        EXPECT_EQ(p.BoardImage, source["board"].get<int>());
        std::vector<std::string> words;
        size_t letterCount = 0;
        for (const TMinigame1PuzzleSlot& s : qv::PuzzleSlots(p)) {
            // Keeps each word at its first appearance, so the comparison below also checks that
            // the words come in the source's order.
            if (std::find(words.begin(), words.end(), s.Word) == words.end()) words.push_back(s.Word);
            EXPECT_TRUE(std::any_of(letters.begin(), letters.end(), [&](const TPattern& l) { return l.Name == s.Letter; }));
            ++letterCount;
        }
        EXPECT_EQ(words, source["words"].get<std::vector<std::string>>()) << "year " << year;
        // The slots must number as many as the letters of the distinct words: "wand" and "owl"
        // would need 4 + 3 = 7. A word laid out twice gives more slots but no new word, and so
        // fails here.
        size_t want = 0;
        for (const std::string& w : words) want += w.size();
        EXPECT_EQ(letterCount, want) << "one slot per letter";
    }
}

TEST_F(BuiltMinigames, EveryRopePathCrossesTheScreenAlongItsPicture)
{
    const std::vector<TPattern> ropes = Patterns(n::RopeSheet);
    // The regular rope is put in front of the themed ones so that all of them go through the same
    // checks.
    std::vector<n::TRopeName> all{n::RegularRope};
    all.insert(all.end(), n::ThemedRopes.begin(), n::ThemedRopes.end());
    for (const n::TRopeName& rope : all) {
        TQVPath path;
        path.LoadFromFile(qv::DataPath(std::string(n::RopePathFolder) + rope.PathFile));
        const auto picture = std::find_if(ropes.begin(), ropes.end(), [&](const TPattern& p) { return p.Name == rope.ImageName; });
        // Has to stop the test, since the picture's height is read for the keys below.
        ASSERT_NE(picture, ropes.end()) << rope.ImageName;
        // The path must begin and end more than 30 beyond the edges of the 800 wide screen, so
        // that what rides on it enters and leaves from outside.
        EXPECT_LT(path.GetKey(0).X, -30.0f) << rope.PathFile << " starts off the left edge";
        EXPECT_GT(path.GetKey(path.KeyCount - 1).X, 830.0f) << rope.PathFile << " ends off the right edge";
        for (int32_t k = 0; k < path.KeyCount; ++k) {
            const TQVPathKey key = path.GetKey(k);
            // Keys must lie within the picture's height: a rope drawn at 100 with a picture 40
            // high allows 100 to 140, both included.
            EXPECT_GE(key.Y, rope.Y) << rope.PathFile << " key " << k << " rides on the rope's picture";
            EXPECT_LE(key.Y, rope.Y + picture->Height) << rope.PathFile << " key " << k;
            if (k > 0) {
                // Times must rise strictly, so no two keys share a moment and every stretch has a
                // duration; the first key has no predecessor to compare with.
                EXPECT_GT(key.Time, path.GetKey(k - 1).Time);
            }
        }
    }
}
