// The room's pop-up forms: all objects found, time over and the gargoyle.
#include "game/hud/uGargula.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMap.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/uGame.h"
#include "gui/uDialogFrameWork.h"

namespace n = qv::names;

// The map replaces the room's layout, this button with it.
void TGame::btAllObjectsFoundClick(TQVComponent*, const std::string&)
{
    qv::SetEnabled(*GuiEngine, n::AllObjectsOk, false);
    PopupForms->CloseForm();
    Map->Show();
    PlaySound(n::ClickSound);
}

// The level starts again from the exam screen, with every object to find
// and every match back.
void TGame::timeOverOkClick(TQVComponent*, const std::string&)
{
    const int32_t level = Player->CurrentLevel;
    if (level >= 1 && level <= static_cast<int32_t>(Player->Levels.size())) {
        TLevelProgress& progress = Player->Level(level);
        progress.TimeLeftAtEnd = 1500;
        for (TRoomProgress& room : progress.Rooms) {
            for (TRoomObjectProgress& object : room.Objects) object.Found = 0;
            room.UsedMatches.fill("");
        }
    }
    if (Player->Hints < 3) Player->Hints = 3;
    Player->TimeLeft = Player->GetTimeLimit(level);
    Player->LevelFresh = true;
    Player->SaveToFile();
    PopupForms->CloseForm();
    PlaySound(n::ClickSound);
    ReloadPlayer = true;
    ExamScreen->Show();
    PlaySound(n::ClickSound);
}

void TGame::btGameOkClick(TQVComponent*, const std::string&)
{
    qv::SetEnabled(*GuiEngine, n::GargoyleOk, false);
    PopupForms->CloseForm();
    Gargoyle->Attack();
    PlaySound(n::ClickSound);
}
