#include "game/screens/uExamScreen.h"

#include "game/shell/uGame.h"

TExamScreen::TExamScreen(TGfxDevice* device, TGame* game) : TTelaAtiva(game), Device(device) {}

void TExamScreen::Show()
{
    if (Game->State == gsMap || Game->State == gsRoom) {
        Game->SetTransition(gsNone);
        Game->SetState(gsExam);
        Build();
        return;
    }
    if (Game->ActiveScreen) {
        Game->ActiveScreen->Fade->StartFadeOut();
        Game->ActiveScreen->Fade->FadeOutTime = 1.0;
    }
    Game->SetTransition(Game->State);
    Game->SetState(gsExam);
}

void TExamScreen::ShowAfterLevel() { Game->SetState(gsExam); }
void TExamScreen::Build() {}
void TExamScreen::Update() { Fade->Update(); }
void TExamScreen::Draw() {}
void TExamScreen::DrawOver() {}
