// A player who only presses and types: from a fresh install through the
// first level, then a second profile made and erased, and options that are
// still there after a restart.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMap.h"
#include "game/shell/GameSettings.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <functional>

using gametest::TGameHarness;
using playtest::PressButton;
using playtest::PressRow;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

// The file's bytes are laid over a default TGameSettings, so a missing file reads as the defaults.
// A check for a value that differs from the default therefore also shows that the file was
// written.
TGameSettings SettingsIn(const fs::path& user)
{
    TGameSettings s;
    if (const auto data = qv::ReadFile(user / "QuorvaleSave.cfg")) qv::SettingsFromBytes(*data, s);
    return s;
}

// The string takes its length from the bytes, so a binary save with zeros in it passes through
// whole. A file that cannot be read gives an empty string.
std::string FileText(const fs::path& file)
{
    const auto data = qv::ReadFile(file);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

} // namespace

TEST(ScriptedPlayer, PlaysTheFirstLevelFromAFreshInstallAndKeepsItsProfilesAndOptions)
{
    // Declared outside the block because it must outlive the first game: the harness ends at the
    // closing brace, and these pairs of path and contents are what carries over to the second.
    std::vector<std::pair<std::string, std::string>> kept;
    {
        TGameHarness h; // a fresh install
        TGame& g = h.Game();
        playtest::NameTheFirstPlayer(h, "Merlin");
        // An ASSERT inside a helper leaves that helper alone, so the test asks here whether to
        // stop. Without this it would play on from a state the helper did not reach.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(g.Player->Name, "Merlin");
        EXPECT_TRUE(fs::is_regular_file(h.UserFolder() / "save" / "Merlin.sav"));
        EXPECT_EQ(SettingsIn(h.UserFolder()).GetPlayerName(), "Merlin");
        h.Ticks(2);
        h.SaveFrame("player-menu");

        // Play: the exam screen's story, then the calendar, then the map.
        ASSERT_TRUE(PressButton(h, n::PlayHandler));
        playtest::ExamToMap(h);
        ASSERT_FALSE(HasFatalFailure());
        h.Ticks(1);
        h.SaveFrame("player-map");

        // Every room of the level from its button on the map.
        ASSERT_GE(g.Player->LevelFramework->RoomCount(), 3);
        // The callback acts for slot 1 alone, so one picture of a room is saved however many rooms
        // the level has.
        playtest::PlayRooms(h, [&](int32_t slot) {
            if (slot != 1) return;
            h.Ticks(1);
            h.SaveFrame("player-room");
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(PressButton(h, n::PeriodCompletedOkHandler));
        EXPECT_EQ(g.Player->CurrentLevel, 2);
        EXPECT_EQ(g.State, gsExam);
        // Read from the disk and not from g.Player, so the 2 shows that finishing the level also
        // wrote the profile.
        const TSaveRecord saved = qv::SaveFromBytes(*qv::ReadFile(h.UserFolder() / "save" / "Merlin.sav"));
        EXPECT_EQ(saved.CurrentLevel, 2);
        // Levels counts from 0 while CurrentLevel counts from 1: the level just finished is
        // Levels[0], and CurrentLevel has moved from 1 to 2.
        EXPECT_GT(saved.Levels[0].TimeLeftAtEnd, 0);

        // Back to the menu: a second profile, made and erased.
        playtest::ExamToMenu(h);
        ASSERT_FALSE(HasFatalFailure());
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
        // The next press is for a button of the menu, so the form closed by the OK has to be gone
        // first.
        ASSERT_TRUE(h.RunUntil([&] { return !g.PopupForms->IsBusy(); }, 60, false));
        ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
        playtest::SettleForms(h);
        // A reference to the live control: the check after the erasing reads its new rows through
        // it without another lookup. A component of another type would make the cast throw.
        auto& list = dynamic_cast<TQVListBox&>(*g.GuiEngine->FindComponent(n::PlayerList));
        // The list ends with an empty row after the names. ItemIndex counts from 0, so Morgana, in
        // play, is row 1.
        EXPECT_EQ(list.Items, (std::vector<std::string>{"Merlin", "Morgana", ""}));
        EXPECT_EQ(list.ItemIndex, 1) << "the profile in play";
        // This press opens the question and erases nothing yet; the file goes with EraseHandler
        // below, once the form's name has been checked.
        ASSERT_TRUE(PressButton(h, n::EraseConfirmHandler));
        playtest::SettleForms(h);
        ASSERT_EQ(g.PopupForms->FormName, n::EraseConfirmForm);
        h.Ticks(1);
        h.SaveFrame("player-erase");
        ASSERT_TRUE(PressButton(h, n::EraseHandler));
        EXPECT_FALSE(fs::exists(h.UserFolder() / "save" / "Morgana.sav"));
        EXPECT_EQ(list.Items, (std::vector<std::string>{"Merlin", ""}));
        playtest::SettleForms(h);
        // Row 0 is Merlin, the one name left. Morgana was at level 1, so the 2 expected below
        // cannot be left over from the profile that was in play.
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
        ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
        ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
        ASSERT_TRUE(PressButton(h, n::SfxDownHandler));
        playtest::ClickOn(h, n::FullScreenBox);
        // Two steps down have been pressed by now, yet the file still holds the old volume: the
        // form's changes reach the disk with its OK.
        EXPECT_EQ(SettingsIn(h.UserFolder()).MusicVolume, 100) << "not before OK";
        ASSERT_TRUE(PressButton(h, n::OptionsOkHandler));
        playtest::SettleForms(h);
        // Confirming a changed full screen box brings up one more form, which has to be closed
        // before the menu is free again.
        EXPECT_EQ(g.PopupForms->FormName, n::FullScreenForm);
        ASSERT_TRUE(PressButton(h, n::HideDialogHandler));
        EXPECT_FALSE(g.PopupForms->IsBusy());
        const TGameSettings s = SettingsIn(h.UserFolder());
        // A press is a step of 10: two from 100 leave the music at 80, one leaves the effects at
        // 90.
        EXPECT_EQ(s.MusicVolume, 80);
        EXPECT_EQ(s.SFXVolume, 90);
        EXPECT_EQ(s.FullScreen, 0);
        // Collected while the first game is still running, so the second start depends on what was
        // written up to here and not on anything written as the harness ends. The paths are made
        // relative so that they fit another user folder.
        for (const auto& e : fs::recursive_directory_iterator(h.UserFolder()))
            if (e.is_regular_file())
                kept.emplace_back(fs::relative(e.path(), h.UserFolder()).string(), FileText(e.path()));
    }

    // The next start finds all of it.
    gametest::THarnessOptions again;
    // The second harness starts with these files in its user folder. The checks below look at the
    // running game and no longer at the files, so they show that the values were read in and taken
    // up.
    again.UserFiles = kept;
    TGameHarness h(again);
    TGame& g = h.Game();
    EXPECT_EQ(g.Settings.MusicVolume, 80);
    EXPECT_EQ(g.Settings.SFXVolume, 90);
    EXPECT_EQ(g.Settings.FullScreen, 0);
    EXPECT_EQ(g.Player->Name, "Merlin");
    EXPECT_EQ(g.Player->CurrentLevel, 2);
}
