#include "game/screens/uMainMenu.h"

#include "game/shell/uGame.h"

TMainMenu::TMainMenu(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device) {}

void TMainMenu::Show()
{
    Game->SetState(gsMainMenu);
    Fade->Reset();
    Fade->FadeInTime = 1.0;
    Fade->FadeOutTime = 0.0;
}

void TMainMenu::Update()
{
    BatTimer += TGame::TickSeconds;
    Fade->Update();
}

void TMainMenu::Draw() {}
