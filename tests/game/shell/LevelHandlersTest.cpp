// The forms that end a level or a room's time: what the level-completed
// form leads to by level, and the time-over form starting the level again;
// and the map's pause and its way back to the menu.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/hud/uCaldeirao.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMap.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

using gametest::TGameHarness;
using gametest::Windowed;
using playtest::OnTheMap;
namespace n = qv::names;

namespace {

// Sets Found to Count for every object in every room of the player's current level, so that
// nothing is left to look for. It writes to the live progress through references, so a test that
// goes on with the same game must put the level back from a copy.
void FindAllOfTheLevel(TGame& g)
{
    for (TRoomProgress& room : g.Player->CurrentLevelProgress().Rooms)
        for (TRoomObjectProgress& o : room.Objects) o.Found = o.Count;
}

} // namespace

// Each row builds a game of its own, so a level number or a state changed by one row cannot reach
// the next.
TEST(LevelHandlers, TheLevelCompletedFormLeadsToTheMinigameOfItsLevelOrOnToTheNext)
{
    // The first two columns after the level are what the OK must lead to. Levels 3 and 6 keep
    // their number because a minigame comes first, level 4 becomes 5 on the exam screen, and level
    // 24 still counts on to 25 although the ending follows.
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
        TGameHarness h(Windowed("Anna"));
        TGame& g = h.Game();
        // Ends the fade and the transition left from the start, so that the state read after the
        // press comes from the handler.
        g.Fade->SetSteady();
        g.SetTransition(gsNone);
        g.Player->CurrentLevel = c.level;
        g.Map->Show();
        g.PopupForms->ShowForm(n::PeriodCompletedForm);
        playtest::SettleForms(h);
        // NewSounds returns what was played since the last call. Dropping the result here keeps
        // the form's own opening sound out of the click count below.
        h.NewSounds();

        ASSERT_TRUE(playtest::PressButton(h, n::PeriodCompletedOkHandler));
        EXPECT_EQ(g.State, c.state);
        EXPECT_EQ(g.Player->CurrentLevel, c.levelAfter);
        EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), 1);
        if (c.state == gsMinigame1 || c.state == gsMinigame2) continue; // their own layouts
        EXPECT_NE(g.PopupForms->FormName, n::PeriodCompletedForm);
    }
}

// Everything the handler must reset is first set to something else, so a handler that leaves a
// value alone fails its check.
TEST(LevelHandlers, TimeOverStartsTheLevelAgainWithEveryObjectAndMatchBack)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::InARoom(h);
    TPlayer& p = *g.Player;
    const int32_t level = p.CurrentLevel;
    // A reference into the live player, as p is: the checks after the press read what the handler
    // wrote, which needs the same player object to be there throughout.
    TLevelProgress& progress = p.Level(level);
    for (TRoomProgress& room : progress.Rooms) {
        for (TRoomObjectProgress& o : room.Objects) o.Found = o.Count;
        room.UsedMatches = {"match1", "match2", "", "", ""};
    }
    // One found object in the following level is the marker: a reset reaching beyond the level
    // played would clear it. This needs a next level with at least one room and one object.
    TLevelProgress& other = p.Level(level + 1);
    other.Rooms[0].Objects[0].Found = 1;
    p.Hints = 1;
    p.TimeLeft = 0.0f;
    p.LevelFresh = false;
    g.PopupForms->ShowForm(n::TimeOverForm);
    playtest::SettleForms(h);
    h.NewSounds();

    ASSERT_TRUE(playtest::PressButton(h, n::TimeOverOkHandler));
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
    // The optional is dereferenced next, so a missing file has to end the test here.
    ASSERT_TRUE(saved);
    const TSaveRecord record = qv::SaveFromBytes(*saved);
    // Levels count from 1 and the record's entries from 0, so level 1 is entry 0.
    EXPECT_EQ(record.Levels[static_cast<size_t>(level - 1)].TimeLeftAtEnd, 1500);
    EXPECT_EQ(record.Hints, 3);
}

// All rows share one game, so each begins with OnTheMap and ends by undoing its form name and its
// progress.
TEST(MapHandlers, PauseWaitsForTheMapAndSomethingLeftAndItsOkGoesOn)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    // The columns paused, state, form and done are the set-up, and pauses is the outcome. Each
    // refused row differs from the first in one condition alone, which shows that this condition
    // is enough to refuse.
    const struct {
        const char* what;
        bool paused;
        TGameState state;
        bool form;
        bool done;
        bool pauses;
    } cases[] = {
        {"on the map", false, gsMap, false, false, true},
        {"paused already", true, gsMap, false, false, false},
        {"in a room", false, gsRoom, false, false, false},
        {"a form open", false, gsMap, true, false, false},
        {"nothing left in the level", false, gsMap, false, true, false},
    };
    // A copy, not a reference: the last row marks the live level as found, and the copy is
    // assigned back at the end of each row.
    const TLevelProgress level = g.Player->CurrentLevelProgress();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OnTheMap(h);
        g.Paused = c.paused;
        g.SetState(c.state);
        if (c.form) g.PopupForms->SetFormName(n::PeriodCompletedForm);
        if (c.done) FindAllOfTheLevel(g);
        h.NewSounds();
        g.btPauseClick(nullptr, n::PauseHandler);
        // A game already paused stays paused, but it gets no pause form and no click from a second
        // request.
        EXPECT_EQ(g.Paused, c.paused || c.pauses);
        EXPECT_EQ(g.PopupForms->FormName == n::PauseForm, c.pauses);
        EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), c.pauses ? 1 : 0);
        // The row that was paused by hand has no pause form open, and the OK handler must still
        // clear Paused and click once.
        if (c.pauses || c.paused) {
            g.btPauseOkClick(nullptr, n::PauseOkHandler);
            EXPECT_FALSE(g.Paused);
            EXPECT_FALSE(g.PopupForms->IsBusy());
            EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), 1);
        }
        g.PopupForms->SetFormName("");
        g.Player->CurrentLevelProgress() = level;
    }
}

TEST(MapHandlers, WhilePausedTheMapStandsStillItsClockStopsAndItIsDarkened)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    OnTheMap(h);
    h.Ticks(2);
    // Taken before the pause, as the frame the darkened one is compared with point by point.
    const qv::TPixels bright = h.DrawFrame();
    ASSERT_TRUE(playtest::PressButton(h, n::PauseHandler));
    ASSERT_TRUE(g.Paused);
    playtest::SettleForms(h);
    // Read once the form has settled. Exact equality of floating values is right below, because a
    // paused map must not write them at all.
    const double glow = g.Cauldron->Glow;
    const float left = g.Player->TimeLeft;
    h.Ticks(60);
    EXPECT_EQ(g.Cauldron->Glow, glow) << "the map's cauldron is not moved";
    EXPECT_EQ(g.Player->TimeLeft, left) << "the level clock stops";

    // Black at alpha 150 over everything but the pause form.
    const qv::TPixels dark = h.LastFrame();
    const TIntRect form = g.GuiEngine->FindComponent(n::PauseForm)->GetScreenRect();
    size_t samples = 0, darkened = 0;
    // A grid of 30 rows and 40 columns, 1200 points at most, less those on the form.
    for (int32_t y = 5; y < 600; y += 20)
        for (int32_t x = 5; x < 800; x += 20) {
            // The form is not darkened, so it is left out with a margin of 10 pixels around it.
            if (x >= form.Left - 10 && x < form.Right + 10 && y >= form.Top - 10 && y < form.Bottom + 10) continue;
            // Rows are 800 pixels of four bytes: the point x 25, y 5 is pixel 4025 and starts at
            // byte 16100.
            const size_t i = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
            bool near = true;
            // Alpha is not compared. Black at 150 leaves 105/255 of a colour: 200 becomes 82, and
            // 76 to 88 passes.
            for (size_t k = 0; k < 3; ++k)
                near = near && std::abs(int(dark.Rgba[i + k]) - qv::Round32(bright.Rgba[i + k] * 105.0 / 255.0)) <= 6;
            ++samples;
            if (near) ++darkened;
        }
    // With 1200 samples more than 1140 must match. No samples at all would fail too, since 0 is
    // not greater than 0.
    EXPECT_GT(darkened, samples * 95 / 100) << darkened << " of " << samples;

    ASSERT_TRUE(playtest::PressButton(h, n::PauseOkHandler));
    EXPECT_FALSE(g.Paused);
    // The same two values must move again, which ties their standing still to the pause.
    h.Ticks(30);
    EXPECT_NE(g.Cauldron->Glow, glow);
    EXPECT_LT(g.Player->TimeLeft, left);
}

TEST(MapHandlers, BackToTheMenuSavesAndShowsTheExamScreenAtOnceToReloadTheProfile)
{
    const struct {
        const char* what;
        bool paused;
        bool done;
        bool leaves;
    } cases[] = {
        {"on the map", false, false, true},
        {"paused", true, false, false},
        {"nothing left in the level", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGameHarness h(Windowed("Anna"));
        TGame& g = h.Game();
        OnTheMap(h);
        g.Player->Hints = 7; // only in the game until it is saved
        g.Paused = c.paused;
        if (c.done) FindAllOfTheLevel(g);
        const auto save = h.UserFolder() / "save" / "Anna.sav";
        // With the old save gone, a file found afterwards can only have been written by the
        // handler.
        std::filesystem::remove(save);
        h.NewSounds();
        // The refused rows call the handler directly, so it is the handler's own guard that is
        // tested and not the button's state.
        if (c.leaves)
            ASSERT_TRUE(playtest::PressButton(h, n::BackToMenuHandler));
        else
            g.backToMainMenuClick(nullptr, n::BackToMenuHandler);
        EXPECT_EQ(g.State, c.leaves ? gsExam : gsMap);
        EXPECT_EQ(g.ReloadPlayer, c.leaves);
        EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), c.leaves ? 1 : 0);
        const auto saved = qv::ReadFile(save);
        EXPECT_EQ(saved.has_value(), c.leaves);
        // A refused row has no file, so saved is empty and must not be dereferenced.
        if (!c.leaves) continue;
        EXPECT_EQ(qv::SaveFromBytes(*saved).Hints, 7);
        EXPECT_EQ(g.Transition, gsNone) << "no fade from the map";
        EXPECT_NO_THROW(g.GuiEngine->FindComponent(n::ExamContinue)) << "built at once";
        EXPECT_FALSE(g.ExamScreen->StoryDialogs->IsRunning()) << "no story for a profile to reload";
    }
}
