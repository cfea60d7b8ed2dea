// The rules of the exam screen, its letters and the calendar, level by level.
#include "game/screens/uCaldendar.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"

#include <gtest/gtest.h>

#include <string>

// Checks rules that are plain functions of a few numbers, so no game is built and each case stands
// alone. Most tests walk a table of inputs and expected results, with rows picked on both sides of
// each border where the answer changes. The hat test differs: it carries the end of one walk into
// the next level, so its levels must be taken in order. Each loop streams its input into the
// check, which tells the failing row apart.
TEST(ExamScreenRules, CaptionYearStoryAndLetterThatOpensByLevel)
{
    EXPECT_EQ(qv::ExamCaption(1, 1), "You are at level 1 of year 1");
    EXPECT_EQ(qv::ExamCaption(2, 3), "You are at level 3 of year 2");
    EXPECT_EQ(qv::ExamCaption(5, 1), "Congratulations! You Have Been Graduated!");

    // Level, exam year shown, story, letter opening by itself.
    const struct {
        // The year changes between levels 7 and 8, 13 and 14, and 19 and 20. The story number is
        // the level less one. From year 2 on the letter counts from the last level of the year
        // before, so level 13 gives 13 - 7 = 6; in year 1 it is the level less one.
        int32_t level;
        int32_t examYear;
        const char* story;
        int32_t letter;
    } cases[] = {
        {1, 1, "intro.dlg", 0},      {2, 1, "level1.dlg", 1},  {6, 1, "level5.dlg", 5},
        {7, 1, "level6.dlg", 6},     {8, 2, "level7.dlg", 1},  {13, 2, "level12.dlg", 6},
        {14, 3, "level13.dlg", 1},   {19, 3, "level18.dlg", 6}, {20, 4, "level19.dlg", 1},
        {24, 4, "level23.dlg", 5},
        // The finished game has no level 25 to be started: nothing opens by itself.
        {25, 4, "level24_ENDGAME.dlg", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::ExamYearOf(c.level), c.examYear) << c.level;
        // Must stop the test on null, because the next line builds a string from the pointer.
        ASSERT_NE(qv::LevelStory(c.level), nullptr) << c.level;
        EXPECT_EQ(std::string(qv::LevelStory(c.level)), c.story) << c.level;
        EXPECT_EQ(qv::AutoOpenLetter(c.level), c.letter) << c.level;
    }
    // Just outside levels 1 to 25 there is no story and no letter.
    for (int32_t level : {0, -1, 26}) {
        EXPECT_EQ(qv::LevelStory(level), nullptr) << level;
        EXPECT_EQ(qv::AutoOpenLetter(level), 0) << level;
    }
}

TEST(ExamLetterRules, LockGradeAndTimeText)
{
    // Exam year, year and level in year of the current level, letter: locked.
    const struct {
        // Within the current year a letter opens once the level in year is above its number: at
        // level 3 letter 2 is open and letter 3 locked. Letters of a past year are open, those of
        // a later year locked, whatever the level.
        int32_t examYear, year, levelInYear, number;
        bool locked;
    } locks[] = {
        {1, 1, 1, 1, true},  {1, 1, 3, 2, false}, {1, 1, 3, 3, true}, {1, 2, 1, 6, false},
        {2, 1, 6, 1, true},  {4, 5, 1, 6, false}, {3, 3, 6, 5, false}, {3, 3, 6, 6, true},
    };
    for (const auto& c : locks)
        EXPECT_EQ(qv::LetterLocked(c.examYear, c.year, c.levelInYear, c.number), c.locked)
            << c.examYear << " " << c.year << " " << c.levelInYear << " " << c.number;

    const struct {
        // A value on a border gets the lower grade: 501 is A+ but 500 is A. Negative time falls in
        // with the lowest.
        int32_t left;
        const char* grade;
    } grades[] = {{1500, "A+"}, {501, "A+"}, {500, "A"}, {401, "A"}, {400, "B"},
                  {201, "B"},   {200, "c"},  {0, "c"},   {-30, "c"}};
    for (const auto& c : grades) EXPECT_EQ(std::string(qv::GradeImage(c.left)), c.grade) << c.left;

    const struct {
        // Whole hours are dropped: 3700 s is 61 min 40 s and shows as 1 min 40. Negative time
        // shows as zero.
        int32_t seconds;
        const char* text;
    } times[] = {{90, "1min 30 sec."},     {0, "0min 0 sec."},      {59, "0min 59 sec."},
                 {3599, "59min 59 sec."},  {3700, "1min 40 sec."},   {-5, "0min 0 sec."}};
    for (const auto& c : times) EXPECT_EQ(qv::FormatMinSec(c.seconds), c.text) << c.seconds;
}

TEST(CalendarRules, TheHatWalksFromEachLevelsPointToTheNext)
{
    // The walk adds 0 points for level 1, 5 each for levels 7 and 19, and 1 for each of the other
    // 21, so 1 + 10 + 21 = 32.
    int32_t previousTo = 1;
    for (int32_t level = 1; level <= 24; ++level) {
        // Values no walk can give, so an output left unwritten shows up.
        int32_t from = -9, to = -9;
        ASSERT_TRUE(qv::HatWalk(level, from, to)) << level;
        EXPECT_EQ(from, previousTo) << "level " << level << " starts where the one before ended";
        // One point per level; the stretches between the years' pages are walked at once.
        const int32_t steps = level == 1 ? 0 : level == 7 || level == 19 ? 5 : 1;
        EXPECT_EQ(to - from, steps) << level;
        previousTo = to;
    }
    EXPECT_EQ(previousTo, 32) << "the path needs 32 points";
    int32_t from = 3, to = 4;
    EXPECT_FALSE(qv::HatWalk(25, from, to));
    EXPECT_FALSE(qv::HatWalk(0, from, to));
    EXPECT_EQ(from, 3) << "another level keeps the walk";
    EXPECT_EQ(to, 4);
}

TEST(CalendarRules, BigDotsAlternateWithTheirRunsOfEleven)
{
    for (int32_t i = 0; i < 44; ++i) {
        // The runs are 0-10, 11-21, 22-32 and 33-43. Big dots fall on even numbers in the first
        // and third, on odd ones in the others, so 10 and 11 are both big while 12 is not.
        const bool evenRun = i <= 10 || (i >= 22 && i <= 32);
        EXPECT_EQ(qv::BigGoldDot(i), evenRun == (i % 2 == 0)) << i;
    }
    for (int32_t i : {10, 11, 21, 22, 32, 33}) EXPECT_TRUE(qv::BigGoldDot(i)) << i << ": the runs join on big dots";
}
