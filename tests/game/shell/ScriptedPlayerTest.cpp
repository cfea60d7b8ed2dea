// A player who only presses and types: from a fresh install through the
// first level, then a second profile made and erased, and options that are
// still there after a restart.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMap.h"
#include "game/shell/GameSettings.h"
#include "game/shell/HandlerNames.h"
#include "engine/GfxSpriteGeometry.h"
#include "gui/QVControls.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

using gametest::TGameHarness;
using playtest::FindEverything;
using playtest::HeldPress;
using playtest::PressButton;
using playtest::PressRow;
using playtest::ReadStory;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

// Reads the file from disk on each call, so the checks see what the game has written and not what
// it holds in memory. If the file is missing, the result is a default TGameSettings and no failure
// is reported here.
TGameSettings SettingsIn(const fs::path& user)
{
    TGameSettings s;
    if (const auto data = qv::ReadFile(user / "QuorvaleSave.cfg")) qv::SettingsFromBytes(*data, s);
    return s;
}

// Copies the bytes unchanged into a string. A missing file gives an empty string, just as an empty
// file does.
std::string FileText(const fs::path& file)
{
    const auto data = qv::ReadFile(file);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

} // namespace

TEST(ScriptedPlayer, PlaysTheFirstLevelFromAFreshInstallAndKeepsItsProfilesAndOptions)
{
    // Declared outside the block because it must outlive the first harness, which is destroyed
    // before the second one is built.
    std::vector<std::pair<std::string, std::string>> kept;
    {
        TGameHarness h; // a fresh install
        TGame& g = h.Game();
        ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && g.PopupForms->FormName == n::NewPlayerForm; }, 60 * 40, false));
        playtest::SettleForms(h);
        h.Type("Merlin");
        h.KeyDown(13);
        h.KeyUp(13);
        ASSERT_EQ(g.Player->Name, "Merlin");
        EXPECT_TRUE(fs::is_regular_file(h.UserFolder() / "save" / "Merlin.sav"));
        // The settings file has to name the player already, as the restart at the end expects
        // Merlin without choosing a profile.
        EXPECT_EQ(SettingsIn(h.UserFolder()).GetPlayerName(), "Merlin");
        h.Ticks(2);
        h.SaveFrame("player-menu");

        // Play: the exam screen's story, then the calendar, then the map.
        ASSERT_TRUE(PressButton(h, n::PlayHandler));
        // The state changes while the transition may still be running, so both are waited for
        // before the story is read.
        ASSERT_TRUE(h.RunUntil([&] { return g.State == gsExam && g.Transition == gsNone; }, 300, false));
        ASSERT_TRUE(ReadStory(h, [&] { return g.ExamScreen->StoryDialogs->IsRunning(); }, 100, 450));
        ASSERT_TRUE(h.RunUntil([&] { return g.GuiEngine->FindComponent(n::ExamContinue)->Visible; }, 600, false));
        h.Ticks(1);
        playtest::ClickOn(h, n::ExamContinue);
        ASSERT_EQ(g.State, gsCalendar);
        // Each round counts as 30, so the loop gives up after 1200 / 30 = 40 presses. It also ends
        // as soon as the calendar is left, and the check after it tells the two endings apart.
        for (int i = 0; i < 60 * 20 && g.State == gsCalendar; i += 30) {
            HeldPress(h, 400, 300);
            h.Ticks(28);
        }
        ASSERT_EQ(g.State, gsMap);
        ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 300, false));
        h.Ticks(1);
        h.SaveFrame("player-map");

        // Every room of the level from its button on the map.
        TLevelFramework& rooms = *g.Player->LevelFramework;
        const int32_t count = rooms.RoomCount();
        ASSERT_GE(count, 3);
        for (int32_t slot = 1; slot <= count; ++slot) {
            SCOPED_TRACE(slot);
            TLevel& room = *rooms.Room(slot);
            // The cast gives null both for a room without a button and for a button of another
            // type, so one check covers both.
            auto* button = dynamic_cast<TMapButton*>(room.MapButton);
            ASSERT_NE(button, nullptr);
            ASSERT_EQ(g.State, gsMap);
            // Presses the middle of the button: with X 100 and a width of 50 that is 125. Dividing
            // by 2.0 keeps the half pixel of an odd size until the rounding.
            HeldPress(h, qv::Round32(button->X + button->Pattern.Width / 2.0),
                      qv::Round32(button->Y + button->Pattern.Height / 2.0));
            ASSERT_EQ(g.State, gsRoom);
            // Compares addresses, so the button must have opened its own room and not merely some
            // room.
            ASSERT_EQ(g.CurrentRoom(), &room);
            ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 300, false));
            if (slot == 1) {
                h.Ticks(1);
                h.SaveFrame("player-room");
            }
            FindEverything(h, room);
            // The form's name is set while the form is still opening, so the name alone does not
            // mean that its button can be pressed.
            ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::AllObjectsFoundForm && !g.PopupForms->Opening; },
                                   600, false));
            ASSERT_TRUE(PressButton(h, n::AllObjectsFoundHandler));
            ASSERT_EQ(g.State, gsMap);
        }
        // This form comes only after the last room has been left for the map, which is why it is
        // awaited outside the loop.
        ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::PeriodCompletedForm && !g.PopupForms->Opening; },
                               600, false));
        ASSERT_TRUE(PressButton(h, n::PeriodCompletedOkHandler));
        EXPECT_EQ(g.Player->CurrentLevel, 2);
        EXPECT_EQ(g.State, gsExam);
        const TSaveRecord saved = qv::SaveFromBytes(*qv::ReadFile(h.UserFolder() / "save" / "Merlin.sav"));
        EXPECT_EQ(saved.CurrentLevel, 2);
        // Levels counts from zero, so entry 0 is level 1, the one just finished.
        EXPECT_GT(saved.Levels[0].TimeLeftAtEnd, 0);

        // Back to the menu: a second profile, made and erased.
        ASSERT_TRUE(ReadStory(h, [&] { return g.ExamScreen->StoryDialogs->IsRunning(); }, 100, 450));
        ASSERT_TRUE(h.RunUntil([&] { return g.GuiEngine->FindComponent(n::ExamMainMenu)->Visible; }, 600, false));
        h.Ticks(1);
        playtest::ClickOn(h, n::ExamMainMenu);
        ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300, false));
        ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
        playtest::SettleForms(h);
        h.Ticks(1);
        h.SaveFrame("player-list");
        ASSERT_TRUE(PressButton(h, n::NewPlayerHandler));
        playtest::SettleForms(h);
        h.Type("Morgana");
        h.Ticks(1);
        h.SaveFrame("player-new");
        ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
        EXPECT_EQ(g.Player->Name, "Morgana");
        EXPECT_EQ(g.Player->CurrentLevel, 1) << "a new game";
        ASSERT_TRUE(h.RunUntil([&] { return !g.PopupForms->IsBusy(); }, 60, false));
        ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
        playtest::SettleForms(h);
        // The reference is used again after the erasing, so the list must remain the same object
        // while the forms change. A component of another type would throw here.
        auto& list = dynamic_cast<TQVListBox&>(*g.GuiEngine->FindComponent(n::PlayerList));
        // The list ends with an empty row after the profiles. Rows count from zero, so index 1
        // below is Morgana.
        EXPECT_EQ(list.Items, (std::vector<std::string>{"Merlin", "Morgana", ""}));
        EXPECT_EQ(list.ItemIndex, 1) << "the profile in play";
        // This press only brings up the question. The file goes with the second press, on the form
        // that asks.
        ASSERT_TRUE(PressButton(h, n::EraseConfirmHandler));
        playtest::SettleForms(h);
        ASSERT_EQ(g.PopupForms->FormName, n::EraseConfirmForm);
        h.Ticks(1);
        h.SaveFrame("player-erase");
        ASSERT_TRUE(PressButton(h, n::EraseHandler));
        EXPECT_FALSE(fs::exists(h.UserFolder() / "save" / "Morgana.sav"));
        EXPECT_EQ(list.Items, (std::vector<std::string>{"Merlin", ""}));
        playtest::SettleForms(h);
        // With Morgana gone, row 0 is Merlin. Morgana was the profile in play, so his level 2 has
        // to come from his save.
        PressRow(h, n::PlayerList, 0);
        ASSERT_TRUE(PressButton(h, n::SelectPlayerOkHandler));
        EXPECT_EQ(g.Player->Name, "Merlin");
        EXPECT_EQ(g.Player->CurrentLevel, 2) << "read back from its file";

        // Options: quieter music and effects, and the window instead of the
        // full screen from the next start.
        ASSERT_TRUE(h.RunUntil([&] { return !g.PopupForms->IsBusy(); }, 60, false));
        ASSERT_TRUE(PressButton(h, n::OptionsHandler));
        h.Ticks(1);
        h.SaveFrame("player-options");
        // Each press takes off 10: two bring the music from 100 to 80, and one brings the effects
        // from 100 to 90.
        ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
        ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
        ASSERT_TRUE(PressButton(h, n::SfxDownHandler));
        playtest::ClickOn(h, n::FullScreenBox);
        // The file still holds the old volume here, because the form's changes are written only
        // when OK is pressed.
        EXPECT_EQ(SettingsIn(h.UserFolder()).MusicVolume, 100) << "not before OK";
        ASSERT_TRUE(PressButton(h, n::OptionsOkHandler));
        playtest::SettleForms(h);
        EXPECT_EQ(g.PopupForms->FormName, n::FullScreenForm);
        ASSERT_TRUE(PressButton(h, n::HideDialogHandler));
        EXPECT_FALSE(g.PopupForms->IsBusy());
        const TGameSettings s = SettingsIn(h.UserFolder());
        EXPECT_EQ(s.MusicVolume, 80);
        EXPECT_EQ(s.SFXVolume, 90);
        EXPECT_EQ(s.FullScreen, 0);
        // Gathers the files while the first harness still exists. The paths are made relative to
        // its user folder so that they fit into the folder of the next one.
        for (const auto& e : fs::recursive_directory_iterator(h.UserFolder()))
            if (e.is_regular_file())
                kept.emplace_back(fs::relative(e.path(), h.UserFolder()).string(), FileText(e.path()));
    }

    // The next start finds all of it.
    gametest::THarnessOptions again;
    // Hands over the whole user folder, settings and saves together: the settings name the player,
    // and the save holds the level.
    again.UserFiles = kept;
    TGameHarness h(again);
    TGame& g = h.Game();
    EXPECT_EQ(g.Settings.MusicVolume, 80);
    EXPECT_EQ(g.Settings.SFXVolume, 90);
    EXPECT_EQ(g.Settings.FullScreen, 0);
    EXPECT_EQ(g.Player->Name, "Merlin");
    EXPECT_EQ(g.Player->CurrentLevel, 2);
}
