// What the player sees and what is left on disk when a write of the game's
// files fails or the profile the settings name is refused, played through
// the real game; and the options as last confirmed being what the end of the
// program writes.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <cerrno>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;
using playtest::PressButton;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

using Bytes = std::vector<uint8_t>;
using TNotice = std::array<std::string, 3>;

std::string Caption(TGame& g, const char* label) { return qv::Control<TQVCustomLabel>(*g.GuiEngine, label).Caption; }
bool Enabled(TGame& g, const char* button) { return qv::Control<TQVCustomButton>(*g.GuiEngine, button).Enabled; }

// The order is that of TCase::Told, so that a whole notice is compared at once: whom or what it is
// about, then its two lines, as in "Zed", "could not be saved:", "the disk is full."
TNotice NoticeTexts(TGame& g)
{
    return {Caption(g, n::NoticeProfile), Caption(g, n::NoticeLine1), Caption(g, n::NoticeLine2)};
}

// Reads the file afresh at each call, so it can be held against g.Settings, the options in play.
// The two differ on purpose in several tests: 90 in play and 100 on disk after a failed write.
TGameSettings SettingsOnDisk(const TGameHarness& h)
{
    TGameSettings s;
    if (const auto data = qv::ReadFile(h.UserFolder() / "QuorvaleSave.cfg")) qv::SettingsFromBytes(*data, s);
    return s;
}

// A save of Name as the game writes it, made by a game of its own.
Bytes SaveOf(const std::string& name)
{
    // The bytes are returned by value, as this game and its harness end with the function. The
    // check below is an EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value.
    TGameHarness h(Windowed());
    h.Game().Player->Name = name;
    EXPECT_TRUE(h.Game().Player->SaveToFile());
    return *qv::ReadFile(h.UserFolder() / "save" / (name + ".sav"));
}

// The path is relative to the user folder, the form THarnessOptions::UserFiles takes. Building the
// string from both iterators keeps zeros in the bytes.
std::pair<std::string, std::string> SaveFile(const std::string& name, const Bytes& bytes)
{
    return {"save/" + name + ".sav", std::string(bytes.begin(), bytes.end())};
}

// Writes of the file of that name fail with Code while it lives.
class TFailedWrites {
public:
    TFailedWrites(std::string file, int code)
    {
        // The name and code are captured by value, since the hook outlives the constructor's
        // arguments. The file name alone is compared, whatever its folder, and 0 lets the writes
        // of other files through.
        qv::SetWriteFault([file, code](const fs::path& p) { return p.filename() == file ? code : 0; });
    }
    // Clears the hook altogether instead of putting back an earlier one, so two of these must not
    // overlap: the end of the inner one would lift the outer one's fault as well.
    ~TFailedWrites() { qv::SetWriteFault(nullptr); }
};

// Types a name into the open name form and presses its OK.
void EnterName(TGameHarness& h, const std::string& name)
{
    // The form has to be settled and be the right one before anything is typed, or the letters
    // would go elsewhere. The ASSERTs leave this function alone; the caller has to look at
    // HasFatalFailure.
    playtest::SettleForms(h);
    ASSERT_EQ(h.Game().PopupForms->FormName, n::NewPlayerForm);
    h.Type(name);
    ASSERT_TRUE(PressButton(h, n::YourNameOkHandler));
}

void PlayToTheEnding(TGameHarness& h)
{
    TGame& g = h.Game();
    // The last level is set instead of played to, and its completed form is shown directly. The
    // form's OK then takes the game to the ending, as it would after real play.
    g.Player->CurrentLevel = 24;
    g.Player->TotalTime = 100.0f; // the best time of all
    playtest::OnTheMap(h);
    g.PopupForms->ShowForm(n::PeriodCompletedForm);
    playtest::SettleForms(h);
    ASSERT_TRUE(PressButton(h, n::PeriodCompletedOkHandler));
    ASSERT_EQ(g.State, gsEnding);
    // The way back to the menu goes through the story and the diploma, and each has to be waited
    // for before the press that follows. Callers that make a write fail must keep the fault alive
    // until this returns, since the best times are written on the way.
    ASSERT_TRUE(playtest::ReadStory(h, [&] { return g.StoryDialogs->IsRunning(); }, 400, 300));
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsDiploma && g.DiplomaClosing; }, 1200, false));
    playtest::HeldPress(h, 400, 300);
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsMainMenu; }, 600, false));
}

// One row of the table. The test starts a game with Options, readies the menu, runs Act, compares
// the notice with Told, presses its OK, compares the open form with Then and calls Check last. Act
// is null where the start itself brings the notice.
struct TCase {
    const char* What;
    THarnessOptions Options;
    // Plays up to the failure; the menu is ready before.
    std::function<void(TGameHarness&)> Act;
    TNotice Told;
    // The form that opens once the notice's OK is pressed; empty: none.
    const char* Then;
    // What follows on screen and what is on disk.
    std::function<void(TGameHarness&)> Check;
};

std::vector<TCase> Cases()
{
    const Bytes ann = SaveOf("Ann");
    // The first 100 bytes of a real save: a file that begins properly and breaks off, so it is
    // there to be listed but refused when loaded.
    const Bytes damaged(ann.begin(), ann.begin() + 100);
    THarnessOptions annInPlay = Windowed("Ann");
    annInPlay.UserFiles = {SaveFile("Ann", ann)};
    THarnessOptions bobDamaged = Windowed("Bob");
    bobDamaged.UserFiles = {SaveFile("Bob", damaged), SaveFile("Ann", ann)};
    THarnessOptions bobDamagedAlone = Windowed("Bob");
    bobDamagedAlone.UserFiles = {SaveFile("Bob", damaged)};
    THarnessOptions bobLinkToNothing = Windowed("Bob");
    bobLinkToNothing.UserFiles = {SaveFile("Ann", ann)};
    // The folder entry exists but leads nowhere, which is a different case from a missing file and
    // from a damaged one. It is made in Prepare because UserFiles can only give plain contents.
    bobLinkToNothing.Prepare = [](const fs::path& user) { fs::create_symlink(user / "gone", user / "save" / "Bob.sav"); };
    THarnessOptions saveFolderLinkToNothing = Windowed();
    saveFolderLinkToNothing.Prepare = [](const fs::path& user) {
        // The real folder has to go first, as create_symlink fails when something already has that
        // name.
        fs::remove_all(user / "save");
        fs::create_symlink(user / "gone", user / "save");
    };
    const TNotice bobRefused{"Bob", "is damaged and was not loaded;", "the file is kept."};
    const TNotice zedOnAFullDisk{"Zed", "could not be saved:", "the disk is full."};

    // The rows below capture these helpers by value, because the rows are returned and used after
    // this function's locals are gone.
    auto noProfileMade = [](TGameHarness& h) {
        EXPECT_EQ(h.Game().Player->Name, "");
        EXPECT_FALSE(Enabled(h.Game(), n::YourNameCancel)) << "no profile to go back to";
        // symlink_status looks at the entry itself. A plain fs::exists follows links and would
        // also say no for a link to nothing left under that name.
        EXPECT_FALSE(fs::exists(fs::symlink_status(h.UserFolder() / "save" / "Zed.sav")));
        EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), "");
    };
    auto chooseAnn = [](TGameHarness& h) {
        TGame& g = h.Game();
        playtest::SettleForms(h);
        // 13 is the Enter key, which takes the selected row. Ann is first both in the list of Ann
        // and Bob and in the list of Ann alone, so both cases can share this helper.
        h.KeyDown(13); // the list's first profile
        h.KeyUp(13);
        EXPECT_EQ(g.Player->Name, "Ann");
        EXPECT_TRUE(g.Player->SaveLoaded);
        EXPECT_FALSE(g.PopupForms->IsBusy());
        EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), "Ann");
    };
    return {
        {"the options confirmed on a full disk", annInPlay,
         [](TGameHarness& h) {
             // The fault lasts until the end of Act. The notice is shown and closed with writes
             // working again, so a file still unchanged in Check also shows that closing the
             // notice did not write it.
             TFailedWrites full("QuorvaleSave.cfg", ENOSPC);
             ASSERT_TRUE(PressButton(h, n::OptionsHandler));
             ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
             ASSERT_TRUE(PressButton(h, n::OptionsOkHandler));
         },
         {"The settings", "could not be saved:", "the disk is full."}, "",
         [](TGameHarness& h) {
             EXPECT_TRUE(h.Game().GuiEngine->FindComponent(n::MainMenuForm)->Visible);
             // One press has taken the music from 100 to 90 in memory, while the file keeps the
             // 100 it had before.
             EXPECT_EQ(h.Game().Settings.MusicVolume, 90) << "the change holds for this run";
             EXPECT_EQ(SettingsOnDisk(h).MusicVolume, 100);
         }},
        {"the best times at the end of the last level on a full disk", annInPlay,
         [](TGameHarness& h) {
             TFailedWrites full("highscore.dat", ENOSPC);
             PlayToTheEnding(h);
         },
         {"The best times", "could not be saved:", "the disk is full."}, n::CreditsForm,
         [](TGameHarness& h) {
             // The table in memory already has Ann at the top, while the file still holds the
             // default table byte for byte. A missing file would not compare equal, so this also
             // shows that the old one was not lost.
             EXPECT_EQ(h.Game().Player->HighScores.Names[0], "Ann");
             EXPECT_EQ(qv::ReadFile(h.UserFolder() / "highscore.dat"), qv::HighScoresToBytes(qv::DefaultHighScores()));
         }},
        {"a first name on a full disk", Windowed(),
         [](TGameHarness& h) {
             TFailedWrites full("Zed.sav", ENOSPC);
             EnterName(h, "Zed");
         },
         zedOnAFullDisk, n::NewPlayerForm,
         [=](TGameHarness& h) {
             noProfileMade(h);
             // The fault ended with Act, so a second name goes through: the form that opened after
             // the notice is a working one.
             EnterName(h, "Amy");
             EXPECT_EQ(h.Game().Player->Name, "Amy");
             EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), "Amy");
         }},
        {"a new name on a full disk with a profile in play", annInPlay,
         [](TGameHarness& h) {
             TFailedWrites full("Zed.sav", ENOSPC);
             // Set in memory alone. Had the failed new profile made the game load Ann again, the
             // hints would come from her save and the 7 would be gone, which is what Check looks
             // for.
             h.Game().Player->Hints = 7; // progress the save does not hold
             ASSERT_TRUE(PressButton(h, n::ChangePlayerHandler));
             playtest::SettleForms(h);
             ASSERT_TRUE(PressButton(h, n::NewPlayerHandler));
             EnterName(h, "Zed");
         },
         zedOnAFullDisk, "",
         [](TGameHarness& h) {
             TGame& g = h.Game();
             EXPECT_EQ(g.Player->Name, "Ann");
             EXPECT_EQ(g.Player->Hints, 7) << "the progress in play is not read again";
             EXPECT_EQ(Caption(g, n::WelcomePlayerLabel), "Ann");
             EXPECT_EQ(SettingsOnDisk(h).GetPlayerName(), "Ann");
             EXPECT_FALSE(fs::exists(h.UserFolder() / "save" / "Zed.sav"));
         }},
        {"a first name with the save folder a link to nothing", saveFolderLinkToNothing,
         [](TGameHarness& h) { EnterName(h, "Zed"); }, {"Zed", "could not be saved:", "its file cannot be reached."},
         n::NewPlayerForm,
         [=](TGameHarness& h) {
             noProfileMade(h);
             EXPECT_TRUE(fs::is_symlink(h.UserFolder() / "save"));
             EXPECT_FALSE(fs::exists(fs::symlink_status(h.UserFolder() / "gone"))) << "nothing made through the link";
         }},
        {"the last profile damaged, another there", bobDamaged, nullptr, bobRefused, n::SelectUserForm,
         [=](TGameHarness& h) {
             // Bob stays in the list although his save was refused, because his file is there. In
             // the next case his entry is a link to nothing and the list has Ann alone.
             EXPECT_EQ(qv::Control<TQVListBox>(*h.Game().GuiEngine, n::PlayerList).Items,
                       (std::vector<std::string>{"Ann", "Bob", ""}));
             chooseAnn(h);
             EXPECT_EQ(qv::ReadFile(h.UserFolder() / "save" / "Bob.sav"), damaged);
         }},
        {"the last profile a link to nothing, another there", bobLinkToNothing, nullptr,
         {"Bob", "cannot be reached and was not loaded;", "nothing is written under its name."}, n::SelectUserForm,
         [=](TGameHarness& h) {
             EXPECT_EQ(qv::Control<TQVListBox>(*h.Game().GuiEngine, n::PlayerList).Items,
                       (std::vector<std::string>{"Ann", ""}));
             chooseAnn(h);
             // Choosing another profile must leave the link as it was, neither removed nor
             // replaced by a real file.
             EXPECT_TRUE(fs::is_symlink(h.UserFolder() / "save" / "Bob.sav"));
         }},
        {"the last profile damaged and alone", bobDamagedAlone, nullptr, bobRefused, n::NewPlayerForm,
         [=](TGameHarness& h) {
             EXPECT_FALSE(Enabled(h.Game(), n::YourNameCancel));
             // The name of the damaged profile counts as taken: entering it opens NameExistsForm
             // instead of starting a new game over the kept bytes.
             EnterName(h, "Bob");
             EXPECT_EQ(h.Game().PopupForms->FormName, n::NameExistsForm) << "its file is kept";
             EXPECT_EQ(qv::ReadFile(h.UserFolder() / "save" / "Bob.sav"), damaged);
         }},
    };
}

} // namespace

TEST(FileNotices, EachFailedWriteOrRefusedProfileIsToldByFileAndCauseAndThePlayerGoesOn)
{
    // The whole table is built first. Making Ann's save runs a game of its own, and that one has
    // ended before the first case starts its harness.
    const std::vector<TCase> cases = Cases();
    for (size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        SCOPED_TRACE(c.What);
        TGameHarness h(c.Options);
        ASSERT_TRUE(h.Started()) << h.Form().StartupError;
        TGame& g = h.Game();
        g.Player->TutorialStep = -1;
        playtest::ReadyMenu(h);
        if (c.Act) c.Act(h);
        // A failed ASSERT inside Act ends Act alone. Returning here stops the whole test, later
        // cases included, rather than waiting for a notice that may not come.
        if (HasFatalFailure()) return;
        // For the cases without an Act the notice comes from the start of the game. On a timeout
        // the message names the form that was open instead.
        ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::NoticeForm; }, 120)) << g.PopupForms->FormName;
        EXPECT_EQ(NoticeTexts(g), c.Told);
        EXPECT_TRUE(Enabled(g, n::NoticeOk));
        playtest::SettleForms(h);
        h.Ticks(90); // the opening burst gone
        // The pictures are numbered by place in the table, from 1, so a case put in the middle
        // renames those after it.
        h.SaveFrame("file-notice-" + std::to_string(k + 1));
        ASSERT_TRUE(PressButton(h, n::HideDialogHandler));
        h.Ticks(2);
        EXPECT_EQ(g.PopupForms->FormName, c.Then);
        // One failure gives one notice: nothing else may be waiting once this one is closed.
        EXPECT_FALSE(g.Notices.Pending());
        c.Check(h);
    }
}

TEST(FileNotices, EachCauseOfAFileIsToldOnceARun)
{
    TGameHarness h(Windowed("Ann"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    // Declared after the harness and so destroyed before it: the writes work again by the time the
    // game is taken down.
    TFailedWrites full("QuorvaleSave.cfg", ENOSPC);
    EXPECT_FALSE(g.SaveSettings());
    EXPECT_FALSE(g.SaveSettings());
    EXPECT_TRUE(g.Notices.Pending());
    // A notice waits in the queue until the game runs. One tick moves it from Pending to the open
    // form, so an empty queue here means that the second failure added nothing.
    h.Ticks(1);
    EXPECT_EQ(g.PopupForms->FormName, n::NoticeForm);
    EXPECT_FALSE(g.Notices.Pending()) << "the same failure again is not a second notice";
    // Replaces the hook of the object above, whose destructor still clears it at the end. The file
    // is the same and only the error differs, so the new notice can come from nothing but the
    // cause.
    qv::SetWriteFault([](const fs::path& p) { return p.filename() == "QuorvaleSave.cfg" ? EROFS : 0; });
    EXPECT_FALSE(g.SaveSettings());
    EXPECT_TRUE(g.Notices.Pending()) << "another cause is";
}

// ---- the options as last confirmed ----

TEST(ConfirmedOptions, TheEndOfTheProgramWritesTheOptionsLastConfirmedNotThoseOnAnOpenForm)
{
    TGameHarness h(Windowed("Ann"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    auto stepMusicDown = [&](int times) {
        // An ASSERT in a lambda leaves the lambda alone, so a failed press ends this loop but not
        // the test.
        for (int i = 0; i < times; ++i) ASSERT_TRUE(PressButton(h, n::MusicDownHandler));
    };
    ASSERT_TRUE(PressButton(h, n::OptionsHandler));
    // Two steps of 10 from 100, confirmed: 80 is the value that must survive to the end.
    stepMusicDown(2);
    ASSERT_TRUE(PressButton(h, n::OptionsOkHandler));
    EXPECT_EQ(SettingsOnDisk(h).MusicVolume, 80);

    // Open again: the music lower still, the effects lower, full screen ticked.
    h.RunUntil([&] { return !g.PopupForms->IsBusy(); }, 60);
    ASSERT_TRUE(PressButton(h, n::OptionsHandler));
    stepMusicDown(2);
    ASSERT_TRUE(PressButton(h, n::SfxDownHandler));
    playtest::ClickOn(h, n::FullScreenBox);
    // The two further presses have taken the running game from 80 to 60 without an OK, so the
    // options in play and those confirmed now differ.
    EXPECT_EQ(g.Settings.MusicVolume, 60) << "in play at once";

    // The window is closed with the options form still open, so neither its OK nor its cancel has
    // run when the settings are written.
    qv::DeliverWindowEvent(Application(), h.Form(), qv::TWindowEvent::Close);
    ASSERT_TRUE(h.Form().Closed());
    const TGameSettings onDisk = SettingsOnDisk(h);
    // The last confirmed values: 80 and not the 60 in play, the effects at 100 without the
    // unconfirmed step, and full screen still off although its box was ticked.
    EXPECT_EQ(onDisk.MusicVolume, 80);
    EXPECT_EQ(onDisk.SFXVolume, 100);
    EXPECT_EQ(onDisk.FullScreen, 0);
    EXPECT_EQ(onDisk.GetPlayerName(), "Ann");
}
