// The rapid-click rule of the rooms.
#include "game/hud/uGargula.h"
#include "game/rooms/uLevel.h"
#include "game/shell/uGame.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"

void TGame::CheckWrongClick()
{
    // Misses count only in a room, with no form up and no screen change under way.
    if (State != gsRoom || PopupForms->IsBusy() || Transition != gsNone) return;
    const TLevel* room = CurrentRoom();
    const int32_t remaining = room ? room->Remaining() : 0;
    // The timer is a 32-bit float: 1.3 s is compared as one.
    if (ClickTimer > 1.3f || remaining <= 0 || (remaining == 1 && !FlyingObjects.empty())) ResetWrongClicks();
    // While a found object is still flying, a click is not counted as a miss.
    if (ClickTimer < 1.3f && FlyingObjects.empty()) {
        ++WrongClicks;
        ClickTimer = 0.0f;
        static const char* const sounds[] = {"wrong_click_1.ogg", "wrong_click_2.ogg", "wrong_click_3.ogg"};
        if (WrongClicks >= 1 && WrongClicks <= 3) PlaySound(sounds[WrongClicks - 1]);
    }
    // Misses 1 to 3 each play their own sound; the fourth plays none and lands here. The count
    // restarts even when the gargoyle is not idle and no dialog opens.
    if (WrongClicks > 3) {
        WrongClicks = 0;
        if (Gargoyle->Idle() && !PopupForms->IsBusy()) {
            if (auto* b = dynamic_cast<TQVCustomButton*>(GuiEngine->FindComponent("GargoyleOk"))) b->Enabled = true;
            PopupForms->ShowForm("gameGargoyleDialog");
        }
    }
    ResetClickTimer();
}
