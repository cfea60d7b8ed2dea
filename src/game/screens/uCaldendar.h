#pragma once
#include "game/shell/uGuiEngine.h"
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"

#include <cstdint>
#include <memory>

class TCalendar;
class TGfxDevice;

// The calendar's hat: a sprite of no engine, moved and drawn by the calendar.
// X, Y is the bottom centre of the hat. It walks along its path from the
// point of the level before to the point of the level about to start.
class That : public TSpriteExPattern {
public:
    explicit That(TCalendar* calendar);

    std::unique_ptr<TQVPath> Path;
    TCalendar* Calendar;
    TQVPathState PathState;
    int32_t From = 0; // points of the path, counted from 1
    int32_t To = 0;

    void SetLevelPath();
    void DoDraw() override;
    void DoMove(float moveCount) override;
};

// The calendar between the exam screen and a level's first visit: the year's
// picture with its golden dots and the hat's walk; a click once it is ready
// starts the level.
class TCalendar : public TTelaAtiva {
public:
    TCalendar(TGfxDevice* device, TGame* game);
    ~TCalendar() override;

    std::unique_ptr<TQVPath> GoldPath; // only its keys are used: the dots
    std::unique_ptr<That> Hat;
    float ReadyClock = 0.0f; // seconds of frames drawn since shown
    // In the game's engine; draws the dots and the hat by name.
    TSpriteExPatternWithOutDoDraw* Sheet = nullptr;
    bool Ready = false; // the click to continue is accepted

    void Show();
    void Update();
    // Also takes the click.
    void Draw();
    void CheckContinue();
    void SetReady(bool value) { Ready = value; }

private:
    TGfxDevice* Device;
};

namespace qv {

// The hat's walk for the current level 1..24: the points it starts and ends
// on. False for any other level (the walk stays as it was).
bool HatWalk(int32_t level, int32_t& from, int32_t& to);
// Key I (from 0) of the gold path is drawn as a big dot.
bool BigGoldDot(int32_t i);

} // namespace qv
