// The main menu's handlers on a real game, driven by presses and keys: the
// profile list, creating and erasing players, the options, the best times
// and the guards that wait for the menu.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GameText.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fstream>

using gametest::TGameHarness;
using gametest::Windowed;
using playtest::PressButton;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

// Finds a component by name as the type asked for. The cast is to a reference, so a component of
// another type throws std::bad_cast instead of giving a null pointer.
template <class T>
T& Control(TGame& g, const char* name)
{
    return dynamic_cast<T&>(*g.GuiEngine->FindComponent(name));
}

// Reads the component's own flag and not its parents', so a button can count as shown while the
// form it belongs to is hidden.
bool Shown(TGame& g, const char* name) { return g.GuiEngine->FindComponent(name)->Visible; }

fs::path SaveFolder(TGameHarness& h) { return h.UserFolder() / "save"; }

// Replaces the whole save folder. The files hold just an "x", enough for tests that list or erase
// profiles but no real save to load.
void PutProfiles(TGameHarness& h, const std::vector<std::string>& files, const std::vector<std::string>& folders = {})
{
    fs::remove_all(SaveFolder(h));
    fs::create_directories(SaveFolder(h));
    for (const std::string& f : files) std::ofstream(SaveFolder(h) / f) << "x";
    for (const std::string& d : folders) fs::create_directories(SaveFolder(h) / d);
    // Folder listings are remembered, so a change made behind the game's back has to drop them or
    // the player list may show the old files.
    qv::ForgetFolderListings();
}

// Reads the file afresh at each call, so it tells what was written and not what the game holds in
// memory. Without a file the result is a default TGameSettings.
TGameSettings SettingsOnDisk(TGameHarness& h)
{
    TGameSettings s;
    if (const auto data = qv::ReadFile(h.UserFolder() / "QuorvaleSave.cfg")) qv::SettingsFromBytes(*data, s);
    return s;
}

// The player list, opened from the welcome window's button.
void OpenPlayerList(TGameHarness& h)
{
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
    playtest::SettleForms(h);
    ASSERT_EQ(h.Game().PopupForms->FormName, n::SelectUserForm);
}

} // namespace

// Calls FillPlayerList directly on one game, with a new folder and player name for each row.
TEST(Profiles, TheListHoldsTheSaveFolderProfilesAndSetsItsButtons)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    // The list ends with an empty row and is sorted: bob.SAV and anna.sav give anna, bob and "".
    // The text file, the name with a space, the bare extension and the folder are left out.
    // Erasing needs at least two profiles, and adding stops at six. A player not in the list, like
    // A9, selects row 0.
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        const char* player;
        std::vector<std::string> items;
        int32_t selected;
        bool erase;
        bool add;
    } cases[] = {
        {{}, {}, "", {""}, 0, false, true},
        {{"Anna.sav"}, {}, "anna", {"Anna", ""}, 0, false, true},
        {{"bob.SAV", "anna.sav", "notes.txt", "bad name.sav", ".sav"}, {"x.sav"}, "Bob", {"anna", "bob", ""}, 1, true, true},
        {{"A1.sav", "A2.sav", "A3.sav", "A4.sav", "A5.sav", "A6.sav"}, {}, "A9", {"A1", "A2", "A3", "A4", "A5", "A6", ""},
         0, true, false},
    };
    for (const auto& c : cases) {
        PutProfiles(h, c.files, c.folders);
        // The selection ignores letter case: "Bob" finds the row "bob", index 1.
        g.Player->Name = c.player;
        // The opposite of what is due: the list sets both either way.
        Control<TQVCustomButton>(g, n::EraseButton).Enabled = !c.erase;
        Control<TQVCustomButton>(g, n::NewPlayerButton).Enabled = !c.add;
        g.FillPlayerList();
        const auto& list = Control<TQVListBox>(g, n::PlayerList);
        EXPECT_EQ(list.Items, c.items) << c.files.size() << " files";
        EXPECT_EQ(list.ItemIndex, c.selected) << c.player;
        EXPECT_EQ(Control<TQVCustomButton>(g, n::EraseButton).Enabled, c.erase) << c.files.size() << " files";
        EXPECT_EQ(Control<TQVCustomButton>(g, n::NewPlayerButton).Enabled, c.add) << c.files.size() << " files";
    }
}

// The parts run in order on one game and build on each other: the refused names leave Anna in
// play, and the profile made after them is the one that the failed save must not replace.
TEST(Profiles, ANewNameMakesAProfileAKnownOneAsksAgainAndAnEmptyOneIsRefused)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    PutProfiles(h, {"Anna.sav"});
    playtest::ReadyMenu(h);
    // Goes from the menu through the player list to the name form. No form may be open when it is
    // called, which is why the last part first waits until PopupForms is no longer busy.
    auto openNameForm = [&] {
        OpenPlayerList(h);
        ASSERT_TRUE(PressButton(h, n::NewPlayerHandler));
        playtest::SettleForms(h);
        ASSERT_EQ(g.PopupForms->FormName, n::NewPlayerForm);
        EXPECT_TRUE(Control<TQVCustomButton>(g, n::YourNameCancel).Enabled);
    };

    // Known, in other letter case: one profile.
    openNameForm();
    h.Type("anNA");
    h.NewSounds();
    h.KeyDown(13);
    EXPECT_EQ(g.PopupForms->FormName, n::NameExistsForm);
    // The notice shows the name as typed, not as the existing file spells it.
    EXPECT_EQ(Control<TQVCustomLabel>(g, n::NameExistsLabel).Caption, "anNA");
    // The name form's OK is off while a notice stands in front of it, and the way back from the
    // empty-name notice switches it on again.
    EXPECT_FALSE(Control<TQVCustomButton>(g, n::YourNameOk).Enabled);
    EXPECT_EQ(playtest::Count(h.NewSounds(), "button_click.ogg"), 0) << "no click";
    playtest::SettleForms(h);
    h.KeyDown(13); // confirms the notice
    EXPECT_EQ(g.PopupForms->FormName, n::NewPlayerForm);
    EXPECT_EQ(Control<TQVCustomEdit>(g, n::PlayerNameEdit).Text, "");
    EXPECT_FALSE(g.EnterAction) << "back in the name form Enter does nothing";
    EXPECT_EQ(g.Player->Name, "Anna");

    // Empty: refused, and the notice leads back to the name form.
    playtest::SettleForms(h);
    // Nothing is typed here: the notice before has cleared the edit, so OK sends an empty name.
    ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
    EXPECT_EQ(g.PopupForms->FormName, n::EmptyNameForm);
    EXPECT_FALSE(Control<TQVCustomButton>(g, n::YourNameOk).Enabled);
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::EmptyNameOkHandler));
    EXPECT_EQ(g.PopupForms->FormName, n::NewPlayerForm);
    EXPECT_TRUE(Control<TQVCustomButton>(g, n::YourNameOk).Enabled);

    // New: the profile is made, chosen and kept in the settings.
    playtest::SettleForms(h);
    h.Type("Zed42");
    ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
    EXPECT_FALSE(g.PopupForms->IsBusy());
    // One OK has to reach the player in memory, the welcome label, the settings file and the save
    // folder.
    EXPECT_EQ(g.Player->Name, "Zed42");
    EXPECT_EQ(Control<TQVCustomLabel>(g, n::WelcomePlayerLabel).Caption, "Zed42");
    EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), "Zed42");
    EXPECT_TRUE(fs::is_regular_file(SaveFolder(h) / "Zed42.sav"));
    EXPECT_FALSE(g.EnterAction);

    // A save that cannot be written: the form closes for the notice, its
    // buttons kept for the next opening, the profile in play stays, and the
    // error is logged.
    ASSERT_TRUE(h.RunUntil([&] { return !g.PopupForms->IsBusy(); }, 60));
    openNameForm();
    // A plain file takes the place of the save folder, so no save can be created inside it.
    fs::remove_all(SaveFolder(h));
    std::ofstream(SaveFolder(h)) << "not a folder";
    qv::ForgetFolderListings();
    h.Type("Kim");
    ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
    // The form itself is hidden while its buttons keep their own Visible flag, so the next opening
    // shows them again. The waiting label must not be left on.
    EXPECT_FALSE(Shown(g, n::NewPlayerForm));
    EXPECT_TRUE(Shown(g, n::YourNameOk));
    EXPECT_TRUE(Shown(g, n::YourNameCancel));
    EXPECT_FALSE(Shown(g, n::PleaseWaitLabel));
    // The notice is not up when the handler returns; it opens in the next tick.
    h.Ticks(1);
    EXPECT_EQ(g.PopupForms->FormName, n::NoticeForm);
    EXPECT_EQ(Control<TQVCustomLabel>(g, n::NoticeProfile).Caption, "Kim");
    EXPECT_EQ(g.Player->Name, "Zed42");
    EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), "Zed42");
    const auto log = qv::ReadFile(h.UserFolder() / "error.txt");
    // The log is dereferenced next, so the test stops here without one.
    ASSERT_TRUE(log);
    EXPECT_NE(std::string(log->begin(), log->end()).find("Kim"), std::string::npos);
}

TEST(Profiles, CancellingANewNameReturnsToTheListWhoseEnterChoosesAgain)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    PutProfiles(h, {});
    // The game writes this save itself, because Enter chooses the profile at the end and an "x" is
    // no real save.
    ASSERT_TRUE(g.Player->SaveToFile());
    // The save came after PutProfiles had dropped the listings, so they are dropped once more.
    qv::ForgetFolderListings();
    playtest::ReadyMenu(h);
    OpenPlayerList(h);
    ASSERT_TRUE(PressButton(h, n::NewPlayerHandler));
    playtest::SettleForms(h);
    ASSERT_EQ(g.PopupForms->FormName, n::NewPlayerForm);
    h.Type("Zed");
    h.NewSounds();
    ASSERT_TRUE(PressButton(h, n::YourNameCancelHandler));
    EXPECT_EQ(g.PopupForms->FormName, n::SelectUserForm);
    EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), 1) << "the list's click";
    EXPECT_EQ(Control<TQVListBox>(g, n::PlayerList).Items, (std::vector<std::string>{"Anna", ""}));
    // The name had been typed but not confirmed, so no file may exist for it.
    EXPECT_FALSE(fs::exists(SaveFolder(h) / "Zed.sav"));
    playtest::SettleForms(h);
    h.KeyDown(13); // chooses the selected profile
    h.KeyUp(13);
    EXPECT_FALSE(g.PopupForms->IsBusy());
    EXPECT_EQ(g.Player->Name, "Anna");
}

// The first half refuses to erase another profile, the second erases the one in play.
TEST(Profiles, ErasingAsksFirstEnterCancelsAndTheProfileInPlayStays)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    PutProfiles(h, {"Anna.sav", "Bob.sav"});
    playtest::ReadyMenu(h);
    OpenPlayerList(h);
    // The reference is kept through the whole test, so the checks after the erase see the same
    // list box refilled.
    auto& list = Control<TQVListBox>(g, n::PlayerList);
    ASSERT_EQ(list.Items, (std::vector<std::string>{"Anna", "Bob", ""}));

    // Row 1 is Bob, while Anna is in play.
    list.ItemIndex = 1;
    ASSERT_TRUE(PressButton(h, n::EraseConfirmHandler));
    EXPECT_EQ(g.PopupForms->FormName, n::EraseConfirmForm);
    EXPECT_EQ(Control<TQVCustomLabel>(g, n::EraseNameLabel).Caption, "Bob");
    playtest::SettleForms(h);
    // Enter answers the question with no, so a key pressed in haste does not erase a profile.
    h.KeyDown(13);
    EXPECT_EQ(g.PopupForms->FormName, n::SelectUserForm) << "Enter is no";
    EXPECT_TRUE(fs::exists(SaveFolder(h) / "Bob.sav"));
    EXPECT_FALSE(Control<TQVCustomButton>(g, n::EraseYes).Enabled);

    // Erasing the profile in play leaves it in play.
    playtest::SettleForms(h);
    list.ItemIndex = 0;
    ASSERT_TRUE(PressButton(h, n::EraseConfirmHandler));
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::EraseHandler));
    EXPECT_FALSE(fs::exists(SaveFolder(h) / "Anna.sav"));
    EXPECT_EQ(g.PopupForms->FormName, n::SelectUserForm);
    EXPECT_EQ(list.Items, (std::vector<std::string>{"Bob", ""}));
    EXPECT_FALSE(Control<TQVCustomButton>(g, n::EraseButton).Enabled) << "the last profile stays";
    // Only the file is gone: the player in memory keeps the name.
    EXPECT_EQ(g.Player->Name, "Anna");
    EXPECT_FALSE(g.EnterAction);
}

// Changes go to g.Settings at once and to the file with OK, so the test compares the two before
// and after that press.
TEST(Options, VolumesStopAtTheirEndsShowTheirCellsAndReachTheFileOnlyOnOk)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    ASSERT_TRUE(PressButton(h, n::OptionsHandler));
    EXPECT_EQ(g.PopupForms->FormName, n::OptionsForm);
    EXPECT_TRUE(Shown(g, n::OptionsForm));
    EXPECT_FALSE(Shown(g, n::MainMenuForm));
    // Gives the cell a volume display shows, after checking that all four button states use the
    // same one; otherwise the display would change under the pointer. The volume divided by ten,
    // less one, is the cell: 100 shows 9, 70 shows 6 and 10 shows 0.
    const auto cell = [&](const char* name) {
        const auto& b = Control<TQVImageButton>(g, name);
        EXPECT_TRUE(b.PatternNormal == b.PatternHover && b.PatternHover == b.PatternDown &&
                    b.PatternDown == b.PatternDisabled)
            << name << " shows one cell in every state";
        return b.PatternNormal;
    };
    EXPECT_EQ(cell(n::MusicVolumeCells), 9);
    // Nine steps of ten lead from 100 down to 10, so the last three of the twelve presses must
    // change nothing. The way up has the same three to spare.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
    EXPECT_EQ(g.Settings.MusicVolume, 10);
    EXPECT_EQ(cell(n::MusicVolumeCells), 0);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(PressButton(h, n::MusicUpHandler));
    EXPECT_EQ(g.Settings.MusicVolume, 100);
    EXPECT_EQ(cell(n::MusicVolumeCells), 9);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PressButton(h, n::SfxDownHandler));
    EXPECT_EQ(g.Settings.SFXVolume, 70);
    EXPECT_EQ(cell(n::SfxVolumeCells), 6);
    EXPECT_EQ(SettingsOnDisk(h).SFXVolume, 100) << "nothing is written before OK";

    playtest::ClickOn(h, n::FullScreenBox);
    EXPECT_TRUE(Control<TQVCustomCheckbox>(g, n::FullScreenBox).Checked);
    ASSERT_TRUE(PressButton(h, n::OptionsOkHandler));
    EXPECT_EQ(SettingsOnDisk(h).SFXVolume, 70);
    EXPECT_EQ(SettingsOnDisk(h).MusicVolume, 100);
    EXPECT_EQ(SettingsOnDisk(h).FullScreen, 1);
    EXPECT_TRUE(Shown(g, n::MainMenuForm));
    EXPECT_FALSE(Shown(g, n::OptionsForm));
    EXPECT_EQ(g.PopupForms->FormName, n::FullScreenForm) << "the change waits for the next start";
}

// The handlers are looked up by name and called directly, so no button state can hold a call back
// and the guards inside them are tested.
TEST(MenuHandlers, TheMenuButtonsWaitUntilTheMenuIsReadyAndNoFormIsOpen)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    const struct {
        const char* handler;
        bool clickWhenBusy; // the click sounds even when a form is open
    } handlers[] = {
        {n::OptionsHandler, true}, {n::BestTimeHandler, true}, {n::CreditsHandler, false},
        {n::QuitGameHandler, false}, {n::PlayHandler, true},
    };
    for (const auto& c : handlers) {
        // The row before left the menu ready, so it is shown anew to fade in again.
        g.Fade->SetSteady();
        g.SetTransition(gsNone);
        g.MainMenu->Show();
        // The fade must last longer than these ten ticks, or the silence expected below would no
        // longer be about a menu that is not ready.
        h.Ticks(10); // fading in
        const TQVEvent handler = g.GuiEngine->FindEvent(c.handler);
        ASSERT_TRUE(handler) << c.handler;
        h.NewSounds();
        handler(nullptr, "");
        EXPECT_TRUE(h.NewSounds().empty()) << c.handler << " while the menu fades in";
        EXPECT_FALSE(g.PopupForms->IsBusy()) << c.handler;

        playtest::ReadyMenu(h);
        g.PopupForms->SetFormName(n::QuitGameForm);
        handler(nullptr, "");
        // Options, best times and play click although they then open nothing; credits and quit
        // stay silent.
        EXPECT_EQ(playtest::Count(h.NewSounds(), "button_click.ogg"), c.clickWhenBusy ? 1 : 0) << c.handler;
        EXPECT_EQ(g.PopupForms->FormName, n::QuitGameForm) << c.handler << " opens nothing over a form";
        EXPECT_EQ(g.State, gsMainMenu) << c.handler;
        // Clears the form name, or the next row would begin with a form open.
        g.PopupForms->SetFormName("");
    }
}

TEST(MenuHandlers, BestTimesShowTheTableInWholeMinutes)
{
    THighScoreTable best = qv::DefaultHighScores();
    best.Names = {"Ann", "Bo", "Cy", "Di", "Ed"};
    // Times in seconds. 59.5 shows as one minute, so it is not simply cut down; 3725.4 is 62 whole
    // minutes, shown as 01h :02; 360000 is 100 hours, and the hours grow to three digits.
    best.Times = {59.5f, 3725.4f, 3600.0f, 360000.0f, 0.0f};
    const std::vector<uint8_t> bytes = qv::HighScoresToBytes(best);
    gametest::THarnessOptions o = Windowed("Anna");
    // The table has to be among the user files before the game is built. Making the string from a
    // range keeps zero bytes in the data.
    o.UserFiles.emplace_back("highscore.dat", std::string(bytes.begin(), bytes.end()));
    TGameHarness h(o);
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    ASSERT_TRUE(PressButton(h, n::BestTimeHandler));
    EXPECT_EQ(g.PopupForms->FormName, n::BestTimeForm);
    const char* times[] = {"00h :01 min.", "01h :02 min.", "01h :00 min.", "100h :00 min.", "00h :00 min."};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(Control<TQVCustomLabel>(g, n::BestTimeNames[k]).Caption, best.Names[k]);
        EXPECT_EQ(Control<TQVCustomLabel>(g, n::BestTimeTimes[k]).Caption, times[k]) << best.Times[k];
    }
    ASSERT_TRUE(PressButton(h, n::BestTimeOkHandler));
    EXPECT_FALSE(g.PopupForms->IsBusy());
    EXPECT_TRUE(Shown(g, n::MainMenuForm));
}
