#pragma once
#include "game/shell/uGuiEngine.h"

class TGfxDevice;

// The school map with one button per room of the level.
class tMap : public TTelaAtiva {
public:
    tMap(TGfxDevice* device, TGame* game);

    // Replaces the screen shown without a fade.
    void Show();
    // Shows the map while the screen being left fades out over it.
    void ShowWithFade();
    void Update();
    void Draw();

private:
    TGfxDevice* Device;
};
