// The forms that end a level or a room's time: what the level-completed
// form leads to by level, and the time-over form starting the level again.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uMap.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

using gametest::TGameHarness;
using gametest::Windowed;
namespace n = qv::names;

TEST(LevelHandlers, TheLevelCompletedFormLeadsToTheMinigameOfItsLevelOrOnToTheNext)
{
    // Levels 3 and 6 keep their number while the minigame is played. Levels 4 and 24 move on at
    // once: 4 to 5 with the exam screen, 24 to 25 with the ending.
    const struct {
        int32_t level;
        TGameState state;
        int32_t levelAfter;
    } cases[] = {
        {3, gsMinigame1, 3},
        {4, gsExam, 5},
        {6, gsMinigame2, 6},
        {24, gsEnding, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // A new game for each row, since every press leads to another screen and changes the
        // player.
        TGameHarness h(Windowed("Anna"));
        TGame& g = h.Game();
        g.Fade->SetSteady();
        g.SetTransition(gsNone);
        g.Player->CurrentLevel = c.level;
        g.Map->Show();
        g.PopupForms->ShowForm(n::PeriodCompletedForm);
        // The form must have settled before its button can be pressed. The sounds of its opening
        // are then dropped, so the single click counted below is the button's.
        playtest::SettleForms(h);
        h.NewSounds();

        ASSERT_TRUE(playtest::PressButton(h, n::PeriodCompletedOkHandler));
        EXPECT_EQ(g.State, c.state);
        EXPECT_EQ(g.Player->CurrentLevel, c.levelAfter);
        EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), 1);
        if (c.state == gsMinigame1 || c.state == gsMinigame2) continue; // their own layouts
        EXPECT_NE(g.PopupForms->FormName, n::PeriodCompletedForm);
    }
}

TEST(LevelHandlers, TimeOverStartsTheLevelAgainWithEveryObjectAndMatchBack)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.SetState(gsRoom);
    g.LoadGuiLayout(n::RoomLayout);
    TPlayer& p = *g.Player;
    const int32_t level = p.CurrentLevel;
    // The same record is read again after the press, so the level has to be reset in place.
    TLevelProgress& progress = p.Level(level);
    // Marks every object found and uses two matches in each room, so a room the reset forgets
    // would show.
    for (TRoomProgress& room : progress.Rooms) {
        for (TRoomObjectProgress& o : room.Objects) o.Found = o.Count;
        room.UsedMatches = {"match1", "match2", "", "", ""};
    }
    // A mark in the next level, to show that the reset stops at the level played.
    TLevelProgress& other = p.Level(level + 1);
    other.Rooms[0].Objects[0].Found = 1;
    // Each of these differs from its value at the start of a level, so the checks below cannot
    // pass by chance.
    p.Hints = 1;
    p.TimeLeft = 0.0f;
    p.LevelFresh = false;
    g.PopupForms->ShowForm(n::TimeOverForm);
    playtest::SettleForms(h);
    h.NewSounds();

    ASSERT_TRUE(playtest::PressButton(h, n::TimeOverOkHandler));
    // The stored time goes to 1500 as well, although the level ended with no time left.
    EXPECT_EQ(progress.TimeLeftAtEnd, 1500);
    for (const TRoomProgress& room : progress.Rooms) {
        for (const TRoomObjectProgress& o : room.Objects) EXPECT_EQ(o.Found, 0);
        for (const std::string& m : room.UsedMatches) EXPECT_EQ(m, "");
    }
    EXPECT_EQ(other.Rooms[0].Objects[0].Found, 1) << "only the level played";
    EXPECT_EQ(p.Hints, 3);
    EXPECT_EQ(p.TimeLeft, p.GetTimeLimit(level));
    EXPECT_TRUE(p.LevelFresh);
    EXPECT_TRUE(g.ReloadPlayer);
    EXPECT_EQ(g.State, gsExam);
    EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), 2) << "before and after the exam screen";

    // What was written is the level to play again.
    const auto saved = qv::ReadFile(h.UserFolder() / "save" / "Anna.sav");
    // Reads the file and not the player in memory: the reset has to come before the save, or the
    // old progress would be on disk.
    ASSERT_TRUE(saved);
    const TSaveRecord record = qv::SaveFromBytes(*saved);
    // Levels count from 1 and the array from 0, so level 1 is at index 0.
    EXPECT_EQ(record.Levels[static_cast<size_t>(level - 1)].TimeLeftAtEnd, 1500);
    EXPECT_EQ(record.Hints, 3);
}
