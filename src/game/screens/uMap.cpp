#include "game/screens/uMap.h"

#include "game/shell/uGame.h"

tMap::tMap(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device) {}

void tMap::Show() { Game->SetState(gsMap); }

void tMap::ShowWithFade()
{
    if (Game->ActiveScreen) {
        Game->ActiveScreen->Fade->StartFadeOut();
        Game->ActiveScreen->Fade->FadeOutTime = 2.0;
    }
    Game->SetTransition(Game->State);
    Game->SetState(gsMap);
}

void tMap::Update() {}
void tMap::Draw() {}
