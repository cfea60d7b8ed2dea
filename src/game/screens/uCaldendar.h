#pragma once
#include "game/shell/uGuiEngine.h"

class TGfxDevice;

// The calendar: the hat walks along the year's path to the next level.
class TCalendar : public TTelaAtiva {
public:
    TCalendar(TGfxDevice* device, TGame* game);

    void Show();
    void Update();
    void Draw();

private:
    TGfxDevice* Device;
};
