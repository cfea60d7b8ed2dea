// The main menu's buttons: options, best times, credits, quit, the player
// profiles and play.
#include "game/rooms/PlayerFile.h"
#include "game/rooms/RoomNames.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/shell/GameErrors.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GameText.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uGame.h"
#include "engine/GameSound.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

#include <algorithm>

namespace n = qv::names;

namespace {

// The longest name the settings keep, the longest a save's file name takes.
constexpr size_t PlayerNameLimit = std::tuple_size_v<decltype(TGameSettings::PlayerName)> - 1;

// Shows a volume of 10..100 as cell 0..9 in every state of its button.
void ShowVolume(const TQVComponentEngine& gui, const char* button, int32_t volume)
{
    auto& b = qv::Control<TQVImageButton>(gui, button);
    // Integer division, so 10 gives cell 0, 70 gives 6 and 100 gives 9. All four states get the
    // same cell, so hovering or pressing the gauge does not change the level it shows.
    const int32_t cell = volume / 10 - 1;
    b.PatternNormal = b.PatternHover = b.PatternDown = b.PatternDisabled = cell;
}

// Swaps the menu's own window for one of its sub-forms, or back.
void ShowMenuForm(TGame& g, const char* form, bool shown)
{
    qv::SetVisible(*g.GuiEngine, n::MainMenuForm, !shown);
    qv::SetVisible(*g.GuiEngine, form, shown);
}

// A name whose save is there, or whose place something else holds (a link
// to nothing, a folder): nothing may be written under it.
bool SaveFileExists(const std::string& name)
{
    const auto path = qv::SaveFilePath(name);
    std::error_code ec;
    return path && qv::fs::exists(qv::fs::symlink_status(*path, ec));
}

// Profiles are the save folder's "*.sav" files, whatever the case of the
// extension, whose names can be loaded again; sorted without regard to case.
std::vector<std::string> ListedProfiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (qv::fs::directory_iterator it(qv::SaveFolderPath(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string file = it->path().filename().string();
        if (file.size() <= 4 || qv::LowerCase(file.substr(file.size() - 4)) != n::SaveFileExt) continue;
        const std::string name = file.substr(0, file.size() - 4);
        if (qv::ValidPlayerName(name)) names.push_back(name);
    }
    if (ec) qv::LogWarning("The save folder cannot be listed: " + ec.message());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return qv::LowerCase(a) < qv::LowerCase(b); });
    return names;
}

std::string SelectedPlayer(const TQVComponentEngine& gui)
{
    // FillPlayerList ends the list with a blank row, so callers must be ready for an empty name.
    return qv::Control<TQVListBox>(gui, n::PlayerList).GetSelectedItem();
}

// A new profile of that name written and put in play, the settings naming
// it. When its file cannot be written the profile in play stays, with its
// progress as it was, and the settings are not touched.
bool CreateProfile(TGame& g, const std::string& name)
{
    TQVComponentEngine& gui = *g.GuiEngine;
    TPlayer& player = *g.Player;
    qv::SetVisible(gui, n::PleaseWaitLabel, true);
    qv::SetVisible(gui, n::YourNameOk, false);
    qv::SetVisible(gui, n::YourNameCancel, false);
    const std::string before = player.Name;
    const TSaveRecord progress = player.ToSaveRecord();
    const bool loaded = player.SaveLoaded;
    player.Name = name;
    player.NewGame();
    // A profile that cannot be made is told each time it is asked for.
    const bool made = g.Notices.Answer([&player] { return player.SaveToFile(); });
    if (made) {
        qv::SetCaption(gui, n::WelcomePlayerLabel, name);
        qv::SetVisible(gui, n::SelectUserForm, false);
        g.Settings.SetPlayerName(name);
        g.SaveSettings();
    } else {
        qv::LogWarning("The player " + name + " was not made; " +
                       (before.empty() ? std::string("none is in play") : before + " stays in play"));
        player.Name = before;
        player.FromSaveRecord(progress);
        player.SaveLoaded = loaded;
    }
    qv::SetVisible(gui, n::PleaseWaitLabel, false);
    qv::SetVisible(gui, n::YourNameOk, true);
    qv::SetVisible(gui, n::YourNameCancel, true);
    return made;
}

} // namespace

// This is the main menu's own fade, not the game's Fade, which the quit and play handlers test as
// well. Until it stands at exactly 255, the handlers that ask here ignore the press.
bool TGame::MenuReady() const { return State == gsMainMenu && MainMenu->Fade->GetAlpha() == 255.0; }

// ---- profile list ----

void TGame::FillPlayerList()
{
    auto& list = qv::Control<TQVListBox>(*GuiEngine, n::PlayerList);
    list.Items.clear();
    list.ItemIndex = 0;
    std::error_code ec;
    qv::fs::create_directories(qv::SaveFolderPath(), ec);
    for (const std::string& name : ListedProfiles()) {
        if (qv::LowerCase(name) == qv::LowerCase(Player->Name)) list.ItemIndex = static_cast<int32_t>(list.Items.size());
        list.Items.push_back(name);
    }
    list.Items.emplace_back();
    UpdateProfileButtons();
}

bool TGame::ChoosableProfileListed() const
{
    const std::vector<std::string> names = ListedProfiles();
    return std::any_of(names.begin(), names.end(), [this](const std::string& name) { return !Player->SaveRefused(name); });
}

void TGame::UpdateProfileButtons()
{
    // The empty item counts: at most six profiles, and never erase the last.
    const size_t items = qv::Control<TQVListBox>(*GuiEngine, n::PlayerList).Items.size();
    // One profile and the blank row make 2 items, so erasing is off; six profiles and the blank
    // row make 7, so adding is off.
    qv::SetEnabled(*GuiEngine, n::EraseButton, items > 2);
    qv::SetEnabled(*GuiEngine, n::NewPlayerButton, items < 7);
}

// ---- quit ----

void TGame::btQuitGameClick(TQVComponent*, const std::string&)
{
    if (!MenuReady() || Fade->GetAlpha() != 255.0 || PopupForms->IsBusy()) return;
    PopupForms->ShowForm(n::QuitGameForm);
    PlaySound(n::ClickSound);
}

void TGame::QuitGameYes(TQVComponent*, const std::string&)
{
    if (SoundAvailable && Settings.MusicVolume > 0) Music->Stop();
    SaveOnExit();
    Application().Terminate();
}

void TGame::HideDialogClick(TQVComponent*, const std::string&)
{
    // The file notice's OK: the player has read it.
    if (PopupForms->FormName == n::NoticeForm) Notices.Seen();
    PopupForms->CloseForm();
    PlaySound(n::ClickSound);
}

// ---- options ----

void TGame::btnMainMenuOptionsClick(TQVComponent*, const std::string&)
{
    if (!MenuReady()) return;
    if (!PopupForms->IsBusy()) {
        // The menu's sub-forms are not opened with ShowForm. They are switched by visibility, and
        // PopupForms is only given the name, which the form's OK handler clears again.
        PopupForms->SetFormName(n::OptionsForm);
        ShowMenuForm(*this, n::OptionsForm, true);
        qv::Control<TQVCustomCheckbox>(*GuiEngine, n::FullScreenBox).Checked = Settings.FullScreen == 1;
        // Remembered so that OptionsOkClick can tell whether the box was really changed.
        FullScreenShown = Settings.FullScreen == 1;
        ShowVolume(*GuiEngine, n::MusicVolumeCells, Settings.MusicVolume);
        ShowVolume(*GuiEngine, n::SfxVolumeCells, Settings.SFXVolume);
    }
    PlaySound(n::ClickSound);
}

void TGame::OptionsOkClick(TQVComponent*, const std::string&)
{
    Settings.FullScreen = qv::Control<TQVCustomCheckbox>(*GuiEngine, n::FullScreenBox).Checked ? 1 : 0;
    PopupForms->SetFormName("");
    ShowMenuForm(*this, n::OptionsForm, false);
    ConfirmOptions();
    SaveSettings();
    if (SoundAvailable) {
        Music->Stop();
        if (Settings.MusicVolume > 0) Music->Play(true, Settings.MusicVolume);
    }
    PlaySound(n::ClickSound);
    if ((Settings.FullScreen == 1) != FullScreenShown) PopupForms->ShowForm(n::FullScreenForm);
}

namespace {

// One step of a volume up from below 100 or down from above 10, shown on its
// gauge; the click follows at the new volume.
void StepVolume(TGame& g, int32_t& volume, int32_t step, const char* gauge)
{
    // The volume is a reference into Settings, so a step counts at once, but it is saved only by
    // OptionsOkClick. From 90 a step up gives 100; the next press changes nothing and still
    // clicks.
    if (step > 0 ? volume < 100 : volume > 10) {
        volume += step;
        ShowVolume(*g.GuiEngine, gauge, volume);
    }
    g.PlaySound(n::ClickSound);
}

} // namespace

void TGame::MusicMaisClick(TQVComponent*, const std::string&) { StepVolume(*this, Settings.MusicVolume, 10, n::MusicVolumeCells); }

void TGame::MusicMenosClick(TQVComponent*, const std::string&) { StepVolume(*this, Settings.MusicVolume, -10, n::MusicVolumeCells); }

void TGame::SFXMaisClick(TQVComponent*, const std::string&) { StepVolume(*this, Settings.SFXVolume, 10, n::SfxVolumeCells); }

void TGame::SFXMenosClick(TQVComponent*, const std::string&) { StepVolume(*this, Settings.SFXVolume, -10, n::SfxVolumeCells); }

// ---- best times and credits ----

void TGame::btnMainMenuBestTimeClick(TQVComponent*, const std::string&)
{
    if (!MenuReady()) return;
    if (!PopupForms->IsBusy()) {
        PopupForms->SetFormName(n::BestTimeForm);
        ShowMenuForm(*this, n::BestTimeForm, true);
        const THighScoreTable& best = Player->HighScores;
        // Only the number of name labels bounds the loop, so the time labels and both columns of
        // the table must be at least as long.
        for (size_t k = 0; k < n::BestTimeNames.size(); ++k) {
            qv::SetCaption(*GuiEngine, n::BestTimeNames[k], best.Names[k]);
            qv::SetCaption(*GuiEngine, n::BestTimeTimes[k], FormatPlayTime(qv::Round32(best.Times[k])));
        }
    }
    PlaySound(n::ClickSound);
}

void TGame::bestTimesOkClick(TQVComponent*, const std::string&)
{
    if (!MenuReady()) return;
    ShowMenuForm(*this, n::BestTimeForm, false);
    PopupForms->SetFormName("");
    PlaySound(n::ClickSound);
}

void TGame::btnMainMenuCreditsClick(TQVComponent*, const std::string&)
{
    if (!MenuReady() || PopupForms->IsBusy()) return;
    PopupForms->SetFormName(n::CreditsForm);
    ShowMenuForm(*this, n::CreditsForm, true);
    PlaySound(n::ClickSound);
}

void TGame::gameCreditsOkClick(TQVComponent*, const std::string&)
{
    ShowMenuForm(*this, n::CreditsForm, false);
    PopupForms->SetFormName("");
    PlaySound(n::ClickSound);
}

// ---- profiles ----

void TGame::OpenPlayerList()
{
    FillPlayerList();
    PopupForms->ShowForm(n::SelectUserForm);
    UpdateProfileButtons();
    GuiEngine->Focused = GuiEngine->FindComponent(n::PlayerList);
    SetEnterAction(GuiEngine->FindEvent(n::SelectPlayerOkHandler));
}

void TGame::btClickHereClick(TQVComponent*, const std::string&)
{
    if (PopupForms->IsBusy()) return;
    OpenPlayerList();
    PlaySound(n::ClickSound);
}

void TGame::btSelectPlayerOkClick(TQVComponent*, const std::string&)
{
    const std::string name = SelectedPlayer(*GuiEngine);
    if (!name.empty()) {
        const std::string before = Player->Name;
        Player->Name = name;
        // The welcome, the settings and play follow the profile actually
        // loaded: a refused save leaves the previous one in play, and is
        // told each time it is chosen.
        if (Notices.Answer([this] { return Player->LoadFromFile(); })) {
            Settings.SetPlayerName(Player->Name);
            SaveSettings();
        } else {
            qv::LogWarning("The profile " + name + " was not chosen; " +
                           (before.empty() ? std::string("none is in play") : before + " stays in play"));
            Player->Name = before;
        }
        qv::SetCaption(*GuiEngine, n::WelcomePlayerLabel, Player->Name);
        PopupForms->CloseForm();
        qv::SetVisible(*GuiEngine, n::EraseConfirmForm, false);
        SetEnterAction(nullptr);
    }
    PlaySound(n::ClickSound);
}

void TGame::btNewPlayerClick(TQVComponent*, const std::string&)
{
    // A successful btnYourNameOk leaves the wait label shown and both buttons hidden, so the form
    // is put back to its starting state here.
    qv::SetEnabled(*GuiEngine, n::YourNameCancel, true);
    qv::SetVisible(*GuiEngine, n::PleaseWaitLabel, false);
    qv::SetVisible(*GuiEngine, n::YourNameOk, true);
    qv::SetVisible(*GuiEngine, n::YourNameCancel, true);
    // The list may still be opening, and an opening form ignores another.
    PopupForms->CloseForm();
    PopupForms->ShowForm(n::NewPlayerForm);
    qv::SetEnabled(*GuiEngine, n::YourNameOk, true);
    SetEnterAction(GuiEngine->FindEvent(n::YourNameOkHandler));
    qv::Control<TQVCustomEdit>(*GuiEngine, n::PlayerNameEdit).SetText("");
    GuiEngine->Focused = GuiEngine->FindComponent(n::PlayerNameEdit);
    PlaySound(n::ClickSound);
}

void TGame::btnYourNameOk(TQVComponent*, const std::string&)
{
    // The edit takes more characters after Home than a file name may hold:
    // the name is what the settings keep, and only that may be tested and made.
    const std::string name =
        qv::Control<TQVCustomEdit>(*GuiEngine, n::PlayerNameEdit).Text.substr(0, PlayerNameLimit);
    if (SaveFileExists(name)) {
        qv::SetEnabled(*GuiEngine, n::YourNameOk, false);
        qv::SetCaption(*GuiEngine, n::NameExistsLabel, name);
        PopupForms->CloseForm();
        PopupForms->ShowForm(n::NameExistsForm);
        SetEnterAction(GuiEngine->FindEvent(n::NameExistsOkHandler));
        return;
    }
    if (!qv::ValidPlayerName(name)) {
        // Empty, or a name no file may have.
        qv::SetEnabled(*GuiEngine, n::YourNameOk, false);
        PopupForms->CloseForm();
        PopupForms->ShowForm(n::EmptyNameForm);
    } else {
        // Made or not, the form closes: a profile that could not be written
        // is told in the file notice, which waits for no form to be open.
        CreateProfile(*this, name);
        PopupForms->CloseForm();
    }
    PlaySound(n::ClickSound);
    SetEnterAction(nullptr);
}

void TGame::btnYourNameCancel(TQVComponent* sender, const std::string& eventName)
{
    // Closed first, because btClickHereClick does nothing while PopupForms is busy. That handler
    // then refills the list, sets focus and Enter for it, and plays the click.
    PopupForms->CloseForm();
    btClickHereClick(sender, eventName);
}

void TGame::NameAlreadyExistsOk(TQVComponent*, const std::string&)
{
    // btnYourNameOk switched this button off when it found the name taken.
    qv::SetEnabled(*GuiEngine, n::YourNameOk, true);
    PopupForms->CloseForm();
    PopupForms->ShowForm(n::NewPlayerForm);
    qv::SetEnabled(*GuiEngine, n::YourNameOk, true);
    GuiEngine->Focused = GuiEngine->FindComponent(n::PlayerNameEdit);
    qv::Control<TQVCustomEdit>(*GuiEngine, n::PlayerNameEdit).SetText("");
    SetEnterAction(nullptr);
    PlaySound(n::ClickSound);
}

void TGame::showEraseConfirm(TQVComponent*, const std::string&)
{
    PopupForms->CloseForm();
    qv::SetCaption(*GuiEngine, n::EraseNameLabel, SelectedPlayer(*GuiEngine));
    PopupForms->ShowForm(n::EraseConfirmForm);
    qv::SetEnabled(*GuiEngine, n::EraseYes, true);
    qv::SetEnabled(*GuiEngine, n::EraseNo, true);
    // Enter answers "no", so a profile is erased only by a deliberate "yes".
    SetEnterAction(GuiEngine->FindEvent(n::EraseNoHandler));
    PlaySound(n::ClickSound);
}

void TGame::ErasePlayerNo(TQVComponent*, const std::string&)
{
    // Both answers stay off until showEraseConfirm enables them for the next question.
    qv::SetEnabled(*GuiEngine, n::EraseYes, false);
    qv::SetEnabled(*GuiEngine, n::EraseNo, false);
    qv::SetVisible(*GuiEngine, n::EraseConfirmForm, false);
    PopupForms->CloseForm();
    PopupForms->ShowForm(n::SelectUserForm);
    SetEnterAction(nullptr);
    PlaySound(n::ClickSound);
}

void TGame::btEraseClick(TQVComponent*, const std::string&)
{
    qv::SetEnabled(*GuiEngine, n::EraseYes, false);
    qv::SetEnabled(*GuiEngine, n::EraseNo, false);
    Player->EraseSaveFile(SelectedPlayer(*GuiEngine));
    FillPlayerList();
    // The confirmation may still be opening, and an opening form ignores another.
    PopupForms->CloseForm();
    PopupForms->ShowForm(n::SelectUserForm);
    UpdateProfileButtons();
    // The confirmation's "no" is gone with it.
    SetEnterAction(nullptr);
    PlaySound(n::ClickSound);
}

// ---- play ----

void TGame::btnMainMenuPlayclick(TQVComponent*, const std::string&)
{
    // A press is ignored during a screen change or while either fade is under way.
    if (Transition != gsNone || Fade->GetAlpha() != 255.0 || !MenuReady()) return;
    // Play leads to the exam screen, whose continue button goes on to the level.
    if (!PopupForms->IsBusy()) ExamScreen->Show();
    PlaySound(n::ClickSound);
}
