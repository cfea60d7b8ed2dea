#pragma once
#include "game/shell/uGuiEngine.h"

class TGfxDevice;

// The school report with one letter per level of the year.
class TExamScreen : public TTelaAtiva {
public:
    TExamScreen(TGfxDevice* device, TGame* game);

    // From the main menu after its 1-s fade-out; from the map or a room at once.
    void Show();
    // After a level is completed.
    void ShowAfterLevel();
    void Build();
    void Update();
    void Draw();
    void DrawOver();
    // A letter is zooming or open.
    bool LetterBusy() const { return false; }

private:
    TGfxDevice* Device;
};
