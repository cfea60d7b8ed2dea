#pragma once
#include "game/shell/uGuiEngine.h"
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"

#include <array>
#include <cstdint>
#include <memory>

class TGameMouse;
class TGfxDevice;
class TMainMenu;
class TSpriteEngine;

// One of the four clouds drifting over the menu along its looped path.
class TCloud : public TSpriteExPattern {
public:
    // Cloud N (1..4), already some way along its path.
    TCloud(TSprite* engine, TMainMenu* menu, int32_t number);

    TMainMenu* Menu;
    TPattern Pattern;
    TQVPathState PathState;
    TQVPath Path;
    int32_t Number;

    void DoDraw() override;
    void DoMove(float moveCount) override;
};

// A bat that flies once across the menu and is gone.
class TBat : public TSpriteExPattern {
public:
    // Takes one of the menu's two bat paths at random.
    TBat(TSprite* engine, TMainMenu* menu);

    TQVPathState PathState;
    const TQVPath* Path;

    void DoDraw() override;
    void DoMove(float moveCount) override;
};

// The witch's portrait at the right edge; it also keeps the welcome window
// shown exactly while a player is chosen.
class TWelcomeBack : public TSpriteExPattern {
public:
    TWelcomeBack(TSprite* engine, TMainMenu* menu);

    TMainMenu* Menu;
    TPattern Pattern;

    void DoDraw() override {}
    void DoDraw2() override;
    void DoMove(float moveCount) override;
    void Show() { Visible = true; }
};

// The animated picture behind the main-menu layout. While no player is
// chosen it opens the player list, or asks for a name when no profile can
// be chosen.
class TMainMenu : public TTelaAtiva {
public:
    // Bats wait this long after the last one, then come at one chance in
    // five per tick.
    static constexpr double BatPause = 10.0;

    TMainMenu(TGfxDevice* device, TGame* game);
    ~TMainMenu() override;

    TWelcomeBack* WelcomeBack = nullptr;
    TGameMouse* Mouse = nullptr;
    double BatTimer = 0.0; // seconds of menu ticks since the last bat
    TSpriteExPatternWithOutDoDraw* Sheet = nullptr;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    double LogoAngle = 0.0;
    // Read once; every bat runs its own cursor on one of them.
    std::array<TQVPath, 2> BatPaths;

    void SetLogoAngle(double angle) { LogoAngle = angle; }
    // Enters the menu: it fades in over 1 s, holds, then stays steady.
    void Show();
    void Update();
    void Draw();
    // Bats in flight.
    int32_t BatCount() const;

private:
    void PromptForPlayer();

    TGfxDevice* Device;
};

namespace qv {

// The colour every cloud and bat takes each tick: blue 255, green 555 and
// red 255, packed without masking (red 255, green 43, blue 255).
inline constexpr std::array<int32_t, 3> SkyTintBGR{255, 555, 255};

// Places a menu sprite on its path: centred on the path's point, with its
// scale, opacity and angle (degrees on the path, radians on the sprite).
void FollowMenuPath(TSpriteEx& sprite, const TQVPathState& state, int32_t width, int32_t height);

} // namespace qv
