// A player who only presses and types plays a fresh install through all
// four school years: every room, the mini-games where they come, one room
// lost to the clock and played again, the profile chosen again half-way,
// then the ending, the diploma, the best times and the credits.
#include "PlaySupport.h"

#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMap.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gametest::TGameHarness;
using playtest::EnterRoom;
using playtest::ExamToMap;
using playtest::HeldPress;
using playtest::PlayRooms;
using playtest::PressButton;
using playtest::ReadStory;
namespace n = qv::names;

namespace {

// Serves as the typed profile name, the stem of the save file and the key looked up in the best
// times.
const char* const Name = "Merlin";

// Reads the file anew at each call, so the checks see what is on disk and not the game's memory.
// ASSERT macros need a void function, so a missing file is recorded as a failure and an empty
// record goes back to the caller.
TSaveRecord SavedGame(TGameHarness& h)
{
    const auto data = qv::ReadFile(h.UserFolder() / "save" / (std::string(Name) + ".sav"));
    if (!data) {
        ADD_FAILURE() << "no save file";
        return {};
    }
    return qv::SaveFromBytes(*data);
}

// Reads a mini-game's story, as a player does before and after it.
void ReadMinigameStory(TGameHarness& h, TDialogsFramework& story)
{
    ASSERT_TRUE(ReadStory(h, [&] { return story.IsRunning(); }, 400, 200));
}

// Leaves the mini-game through its reward form. A failed ASSERT inside a helper only returns from
// that helper, so the failure is asked for before the button is pressed; the callers do the same
// after each helper.
void FinishMinigame(TGameHarness& h, TMinigameFrameWork& mg)
{
    playtest::ReachMinigameReward(h, mg);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(PressButton(h, n::MinigameOkHandler));
}

void PlayWordGame(TGameHarness& h)
{
    TGame& g = h.Game();
    ASSERT_EQ(g.State, gsMinigame1);
    TMinigame1FrameWork& mg = *g.Minigame1;
    // An empty list at the start would end the loop below at once and pass without a word being
    // played.
    ASSERT_FALSE(mg.WordList.empty());
    ReadMinigameStory(h, *mg.StoryDialogs);
    // Each pass either places a letter or, when none can be placed now, lets the game run one
    // tick. The bound of 40000 counts passes, so a game that stops making progress ends in the
    // assertion below and not in an endless loop.
    for (int tick = 0; !mg.WordList.empty() && tick < 40000; ++tick)
        if (!playtest::PlaceALetter(h, mg)) h.FastTicks(1);
    ASSERT_TRUE(mg.WordList.empty()) << "every word spelled before the clock ran out";
    FinishMinigame(h, mg);
}

void PlayPotionGame(TGameHarness& h)
{
    TGame& g = h.Game();
    ASSERT_EQ(g.State, gsMinigame2);
    TMinigame2FrameWork& mg = *g.Minigame2;
    ASSERT_FALSE(mg.Recipe.empty());
    ReadMinigameStory(h, *mg.StoryDialogs);
    // The same scheme as the word game: drop an ingredient if one can be dropped, otherwise let a
    // tick go by.
    for (int tick = 0; !mg.Recipe.empty() && tick < 40000; ++tick)
        if (!playtest::DropAnIngredient(h, mg)) h.FastTicks(1);
    ASSERT_TRUE(mg.Recipe.empty()) << "the whole recipe delivered before the clock ran out";
    FinishMinigame(h, mg);
}

// The save after LEVEL: the next level to play, the grade of this one and
// every object of its rooms found.
void CheckSaveAfter(TGameHarness& h, int32_t level, int32_t rooms)
{
    // LEVEL counts from 1 but Levels is indexed from 0: after level 3 the finished one is
    // Levels[2], the next is Levels[3] and CurrentLevel is 4.
    const TSaveRecord saved = SavedGame(h);
    EXPECT_EQ(saved.Name, Name);
    EXPECT_EQ(saved.CurrentLevel, level + 1);
    EXPECT_EQ(saved.CurrentLevel, h.Game().Player->CurrentLevel);
    const TLevelProgress& done = saved.Levels[static_cast<size_t>(level - 1)];
    EXPECT_GT(done.TimeLeftAtEnd, 0);
    EXPECT_LT(done.TimeLeftAtEnd, 1500) << "the grade of the play, not the reset after the time-over";
    for (int32_t slot = 0; slot < rooms; ++slot)
        for (const TRoomObjectProgress& o : done.Rooms[static_cast<size_t>(slot)].Objects)
            EXPECT_EQ(o.Found, o.Count) << "room " << slot + 1 << ": " << o.Name;
    EXPECT_GE(saved.Hints, 3);
    // The player's time in memory may be up to one second ahead of the saved one.
    EXPECT_GE(saved.TotalTime, h.Game().Player->TotalTime - 1.0f);
    // Level 24 is the last one played, so no next level is looked at after it.
    if (level < 24) {
        EXPECT_EQ(saved.Levels[static_cast<size_t>(level)].TimeLeftAtEnd, 0) << "the next level unplayed";
    }
}

} // namespace

TEST(WholeGame, AFreshInstallIsPlayedByPressesToTheDiplomaTheBestTimesAndTheCredits)
{
    TGameHarness h; // a fresh install
    TGame& g = h.Game();
    playtest::NameTheFirstPlayer(h, Name);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(g.Player->Name, Name);
    ASSERT_TRUE(PressButton(h, n::PlayHandler));
    ExamToMap(h);
    ASSERT_FALSE(HasFatalFailure());

    // Set once the time-over has been played in level 2, and asserted after the loop so that part
    // cannot drop out unnoticed.
    bool timedOut = false;
    for (int32_t level = 1; level <= 24; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(g.Player->CurrentLevel, level);
        ASSERT_EQ(g.State, gsMap);
        if (level == 2 && !timedOut) {
            // The first room's clock runs out: the level starts again from the exam screen.
            EnterRoom(h, 1);
            ASSERT_FALSE(HasFatalFailure());
            // Waits until the form has finished opening, not just until it is named, before its
            // button is pressed.
            ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::TimeOverForm && !g.PopupForms->Opening; },
                                   60 * 60 * 60, false));
            EXPECT_LE(g.Player->TimeLeft, 0.0f);
            ASSERT_TRUE(PressButton(h, n::TimeOverOkHandler));
            timedOut = true;
            const TSaveRecord reset = SavedGame(h);
            EXPECT_EQ(reset.CurrentLevel, 2);
            // Index 1 is level 2. The objects must be back to none found in the file as well, or
            // the second try would start with part of the room done.
            for (const TRoomProgress& r : reset.Levels[1].Rooms)
                for (const TRoomObjectProgress& o : r.Objects) EXPECT_EQ(o.Found, 0) << o.Name;
            EXPECT_EQ(reset.TimeLeft, g.Player->GetTimeLimit(2)) << "the whole time back";
            ExamToMap(h, false);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(g.Player->CurrentLevel, 2);
        }
        // Taken before the rooms are played: finishing them moves the player on to the next level,
        // while CheckSaveAfter needs the count of the level just finished.
        const int32_t rooms = g.Player->LevelFramework->RoomCount();
        PlayRooms(h);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(PressButton(h, n::PeriodCompletedOkHandler));
        // Six levels make a school year. Remainder 3 gives the word game after levels 3, 9, 15 and
        // 21; remainder 0 gives the potion game after 6, 12 and 18. Level 24 also has remainder 0
        // but leads to the ending.
        switch (level % 6) {
        case 3: PlayWordGame(h); break;
        case 0:
            if (level < 24) PlayPotionGame(h);
            break;
        default: break;
        }
        ASSERT_FALSE(HasFatalFailure());
        // Holds for levels with and without a mini-game: a finished one has been left, and none
        // has started where none is due.
        EXPECT_NE(g.State, gsMinigame1);
        EXPECT_NE(g.State, gsMinigame2);
        CheckSaveAfter(h, level, rooms);
        // Leaves before ExamToMap, since after the last level the game goes to the ending and not
        // back to the map.
        if (level == 24) break;

        if (level == 12) {
            // To the menu, and the profile chosen again: the game goes on from its file.
            playtest::ExamToMenu(h);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
            playtest::SettleForms(h);
            // Row 0 is the profile named at the start, the one this test creates.
            playtest::PressRow(h, n::PlayerList, 0);
            ASSERT_TRUE(PressButton(h, n::SelectPlayerOkHandler));
            EXPECT_EQ(g.Player->Name, Name);
            EXPECT_EQ(g.Player->CurrentLevel, 13) << "read back from its file";
            // The forms must be at rest before the next press on the menu.
            ASSERT_TRUE(h.RunUntil([&] { return !g.PopupForms->IsBusy(); }, 60, false));
            ASSERT_TRUE(PressButton(h, n::PlayHandler));
        }
        ExamToMap(h);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(timedOut);

    // The ending's story, then the diploma with the player's name.
    ASSERT_EQ(g.State, gsEnding);
    ASSERT_TRUE(ReadStory(h, [&] { return g.StoryDialogs->IsRunning(); }, 400, 300));
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsDiploma; }, 600, false));
    // Waits for full opacity, so that the colour test below does not read a half-faded picture.
    ASSERT_TRUE(h.RunUntil([&] { return g.DiplomaAlpha >= 255.0; }, 600, false));
    h.Ticks(1);
    h.SaveFrame("whole-game-diploma");
    EXPECT_EQ(g.Player->Name, Name);
    // The name is written in blue on the line of the diploma.
    const qv::TPixels diploma = h.LastFrame();
    bool blue = false;
    // Looks at x 300 to 479 and y 265 to 299 and stops at the first strongly blue pixel; one is
    // enough.
    for (int32_t y = 265; y < 300 && !blue; ++y)
        for (int32_t x = 300; x < 480 && !blue; ++x) {
            // Four bytes a pixel, row after row. In a frame 800 wide, the pixel at x 300, y 265
            // starts at (265 * 800 + 300) * 4 = 849200, with red, green and blue at offsets 0, 1
            // and 2.
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(diploma.Width) + static_cast<size_t>(x)) * 4;
            blue = diploma.Rgba[i + 2] > 200 && diploma.Rgba[i] < 60 && diploma.Rgba[i + 1] < 60;
        }
    EXPECT_TRUE(blue) << "the player's name on the diploma";
    // Kept for the best-times check further down, which compares its total time.
    const TSaveRecord last = SavedGame(h);
    EXPECT_EQ(last.CurrentLevel, 25);
    HeldPress(h, 400, 300);
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsMainMenu; }, 600, false)) << "a press closes the diploma";

    // The credits show by themselves on the menu.
    ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::CreditsForm && !g.PopupForms->Opening; }, 600, false));
    h.Ticks(1);
    h.SaveFrame("whole-game-credits");
    ASSERT_TRUE(PressButton(h, n::CreditsOkHandler));
    ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300, false));

    // The best times: the player's whole time in the file and on the form.
    const auto scores = qv::ReadFile(h.UserFolder() / n::HighScoreFile);
    ASSERT_TRUE(scores);
    const THighScoreTable best = qv::HighScoresFromBytes(*scores);
    // One past the last index means not found, which the assertion after the loop relies on.
    size_t place = best.Names.size();
    for (size_t k = 0; k < best.Names.size(); ++k)
        if (best.Names[k] == Name) place = k;
    ASSERT_LT(place, best.Names.size()) << "the player has a best time";
    EXPECT_EQ(best.Times[place], last.TotalTime);
    ASSERT_TRUE(PressButton(h, n::BestTimeHandler));
    playtest::SettleForms(h);
    // The form's labels follow the order of the file, so the same index serves both.
    EXPECT_EQ(qv::Control<TQVCustomLabel>(*g.GuiEngine, n::BestTimeNames[place]).Caption, Name);
    h.Ticks(1);
    h.SaveFrame("whole-game-best-times");
    ASSERT_TRUE(PressButton(h, n::BestTimeOkHandler));
}
