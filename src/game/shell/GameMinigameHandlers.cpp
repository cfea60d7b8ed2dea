// The mini-games' forms: completed, time over, quit and help.
#include "game/hud/uCage.h"
#include "game/minigames/MinigameNames.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/uMainMenu.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "gui/uDialogFrameWork.h"

namespace n = qv::names;

// Also the time-over form's button: the level is completed, the reward is
// whatever the hints were.
void TGame::MinigameOkClick(TQVComponent*, const std::string&)
{
    qv::SetEnabled(*GuiEngine, n::MinigameOk, false);
    qv::SetEnabled(*GuiEngine, n::MinigameTimeOverOk, false);
    PopupForms->CloseForm();
    Cage->ResetFairies();
    Player->CompleteLevel();
    PlaySound(n::ClickSound);
}

// The main menu replaces the mini-game's layout, this button with it.
void TGame::MinigameYesClick(TQVComponent*, const std::string&)
{
    PlaySound(n::ClickSound);
    PopupForms->CloseForm();
    Fade->SetSteady();
    Player->OpenLetter = nullptr;
    LoadGuiLayout(n::MainMenuLayout);
    qv::SetVisible(*GuiEngine, n::WelcomeBack, !Player->Name.empty());
    qv::SetCaption(*GuiEngine, n::ActivePlayer, Player->Name);
    MainMenu->Show();
    PlayMusic(n::MainMenuMusic);
    PlaySound(n::ClickSound);
}

void TGame::MinigameNoClick(TQVComponent*, const std::string&)
{
    PopupForms->CloseForm();
    PlaySound(n::ClickSound);
}

void TGame::HelpClick(TQVComponent*, const std::string&)
{
    if (PopupForms->IsBusy()) return;
    PlaySound(n::ClickSound);
    if (State == gsMinigame1)
        Minigame1->StoryDialogs->LoadDialog(n::WordWelcomeDialog);
    else if (State == gsMinigame2)
        Minigame2->StoryDialogs->LoadDialog(n::PotionWelcomeDialog);
}
