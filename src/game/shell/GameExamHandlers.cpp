// The exam screen's buttons.
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "gui/QVControls.h"

namespace {

void SetVisible(TQVComponentEngine& gui, const char* name, bool visible) { gui.FindComponent(name)->Visible = visible; }

void Disable(TQVComponentEngine& gui, const char* name)
{
    if (auto* b = dynamic_cast<TQVCustomButton*>(gui.FindComponent(name))) b->Enabled = false;
}

} // namespace

// The level's way in replaces the layout this button lives in: nothing of it
// is touched after the change starts.
void TGame::examContinueClick(TQVComponent*, const std::string&)
{
    namespace n = qv::names;
    for (const char* name : {n::ExamContinue, n::ExamMainMenu, n::ExamText, n::ExamText2, n::ExamYear, n::ExamLeft,
                             n::ExamRight})
        SetVisible(*GuiEngine, name, false);
    // The finished game has no level to go on to (and no button to do it).
    const int32_t level = Player->CurrentLevel;
    if (level >= 1 && level <= static_cast<int32_t>(Player->Levels.size())) {
        TLevelProgress& progress = Player->Level(level);
        if (progress.Started) {
            SetVisible(*GuiEngine, n::ExamLoading, true);
            EnterLevel();
        } else {
            progress.Started = 1;
            Player->OpenLetter = nullptr;
            Calendar->Show();
        }
    }
    PlaySound(n::ClickSound);
}

void TGame::examMainMenuClick(TQVComponent*, const std::string&)
{
    namespace n = qv::names;
    Disable(*GuiEngine, n::ExamContinue);
    Disable(*GuiEngine, n::ExamMainMenu);
    Player->OpenLetter = nullptr;
    // From here on the exam layout, this button with it, is gone.
    LoadGuiLayout(n::MainMenuLayout);
    SetVisible(*GuiEngine, n::WelcomeBack, !Player->Name.empty());
    if (auto* label = dynamic_cast<TQVCustomLabel*>(GuiEngine->FindComponent(n::ActivePlayer)))
        label->Caption = Player->Name;
    MainMenu->Show();
    PlayMusic(n::MainMenuMusic);
    PlaySound(n::ClickSound);
}

void TGame::btExamLeftClick(TQVComponent*, const std::string&)
{
    if (ExamScreen->LetterBusy) return;
    if (Player->ExamYear > 1) {
        --Player->ExamYear;
        ExamScreen->ShowExamYear();
    }
    PlaySound(qv::names::ClickSound);
}

void TGame::btExamRightClick(TQVComponent*, const std::string&)
{
    if (ExamScreen->LetterBusy) return;
    if (Player->ExamYear < 4) {
        ++Player->ExamYear;
        ExamScreen->ShowExamYear();
    }
    PlaySound(qv::names::ClickSound);
}
