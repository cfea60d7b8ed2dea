#include "game/screens/uCaldendar.h"

#include "game/shell/uGame.h"

TCalendar::TCalendar(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device) {}

void TCalendar::Show()
{
    if (Game->ActiveScreen) {
        Game->ActiveScreen->Fade->StartFadeOut();
        Game->ActiveScreen->Fade->FadeOutTime = 2.0;
    }
    Game->SetTransition(Game->State);
    Game->SetState(gsCalendar);
}

void TCalendar::Update() {}
void TCalendar::Draw() {}
