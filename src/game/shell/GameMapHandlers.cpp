// The map's buttons and the form that ends a level.
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/GameHandlers.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uGame.h"
#include "gui/uDialogFrameWork.h"

namespace n = qv::names;

namespace qv {

// What the level-completed form leads to: the word game after levels 3, 9,
// 15 and 21, the potion game after 6, 12 and 18, else the next level.
int32_t MinigameAfterLevel(int32_t level)
{
    switch (level) {
    case 3: case 9: case 15: case 21: return 1;
    case 6: case 12: case 18: return 2;
    default: return 0;
    }
}

} // namespace qv

void TGame::btPauseClick(TQVComponent*, const std::string&)
{
    if (Paused || State != gsMap || PopupForms->IsBusy() || Player->LevelFramework->TotalRemaining() <= 0) return;
    Paused = true;
    PopupForms->ShowForm(n::PauseForm);
    PlaySound(n::ClickSound);
}

void TGame::btPauseOkClick(TQVComponent*, const std::string&)
{
    Paused = false;
    PopupForms->CloseForm();
    PlaySound(n::ClickSound);
}

// The exam screen replaces the map's layout, this button with it: nothing
// of it is touched after the change.
void TGame::backToMainMenuClick(TQVComponent*, const std::string&)
{
    if (Paused || Player->LevelFramework->TotalRemaining() <= 0) return;
    Player->SaveToFile();
    ReloadPlayer = true;
    ExamScreen->Show();
    PlaySound(n::ClickSound);
}

void TGame::SceneCompletedOkClick(TQVComponent*, const std::string&)
{
    qv::SetEnabled(*GuiEngine, n::PeriodCompletedOk, false);
    PopupForms->CloseForm();
    switch (qv::MinigameAfterLevel(Player->CurrentLevel)) {
    case 1: Minigame1->Start(); break;
    case 2: Minigame2->Start(); break;
    default: Player->CompleteLevel(); break;
    }
    PlaySound(n::ClickSound);
}
