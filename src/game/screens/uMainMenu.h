#pragma once
#include "game/shell/uGuiEngine.h"

class TGfxDevice;

// The main menu screen behind the main-menu layout.
class TMainMenu : public TTelaAtiva {
public:
    TMainMenu(TGfxDevice* device, TGame* game);

    double BatTimer = 0.0;

    // Enters the menu: it fades in over 1 s, holds, then stays steady.
    void Show();
    void Update();
    void Draw();

private:
    TGfxDevice* Device;
};
