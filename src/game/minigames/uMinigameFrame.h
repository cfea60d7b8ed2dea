#pragma once
// What the word game and the potion game share: their own scene with a
// cursor, cauldron and scroll, their story player, the 600-s clock on the
// cauldron, the rope, the spawn timing, the end, reward and time-over rules,
// and the list written over the scroll.
#include "game/shell/uGame.h"
#include "engine/QVPaths.h"
#include "platform/GfxTypes.h"
#include "platform/Numbers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TCaldeirao;
class TDialogsFramework;
class TGameMouse;
class TGfxDevice;
class TPergaminho;
class TQVPath;
class TSpriteEngine;
class TSpriteExPatternWithOutDoDraw;

// A rope: its picture in the sheet "paths", the y it is drawn at, and the
// motion path its items follow, in the folder "paths\".
struct TRopeInfo {
    std::string ImageName;
    int32_t Y = 0;
    std::string PathFile;
};

class TMinigameFrameWork {
public:
    // A game tick in seconds.
    static constexpr double Dt = TGame::TickSeconds;
    static constexpr double ClockSeconds = 600.0;

    // OwnSheets: the game's own sheets, loaded after the rope sheet.
    TMinigameFrameWork(TGfxDevice* device, TGame* game, const std::vector<const char*>& ownSheets);
    ~TMinigameFrameWork();
    TMinigameFrameWork(const TMinigameFrameWork&) = delete;
    TMinigameFrameWork& operator=(const TMinigameFrameWork&) = delete;

    TGame* Game;
    TGfxDevice* Device;
    float RopeSpeed = 0.5f;
    TCaldeirao* Cauldron = nullptr; // in SpriteEngine
    double SpawnInterval = 3.0;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    TPergaminho* Scroll = nullptr; // in SpriteEngine
    float EmptyTime = 0.0f;        // seconds since the list became empty
    bool Completed = false;        // the end story has been started
    TGameMouse* Mouse = nullptr;   // in SpriteEngine
    float LiquidBlue = 0.0f;
    float LiquidGreen = 255.0f;
    float LiquidRed = 0.0f;
    TSpriteExPatternWithOutDoDraw* PathsSheet = nullptr; // in the game's engine
    // The own sheets in the order the constructor was given them.
    std::vector<TSpriteExPatternWithOutDoDraw*> OwnSheets;
    double SpawnTimer = 0.0;
    std::unique_ptr<TDialogsFramework> StoryDialogs;
    double SecondsLeft = ClockSeconds;

    // Kind 2 is the potion game's rope of the current level; any other kind
    // the plain rope. Kind 2 outside levels 1 to 24 leaves Info as it is.
    void GetRopeInfo(int32_t kind, TRopeInfo& info) const;
    // The rope path of that file, read once and shared by the items on it
    // (each keeps its own cursor); EFileError or EPathError.
    const TQVPath& RopePath(const std::string& pathFile);

    // The clock runs: no story dialog and no pop-up form.
    bool ClockRuns() const;

protected:
    // A sheet of the game's engine with its pattern list.
    TSpriteExPatternWithOutDoDraw* LoadSheet(const char* name);
    // The end of every Start, after the game's own reset.
    void StartTail(TGameState state, const char* welcomeDialog);
    // The first four steps of every tick: help button, cauldron level, fire, forms.
    void UpdateClockAndCauldron();
    // Clock, movement and spawn timer, on a tick on which the clock runs.
    void RunClock();
    // A new rope item is due; the timer starts again.
    bool TakeSpawn();
    // True on the tick the end starts (the caller loads its end story and
    // skips the rest of the tick).
    bool EndStarts(bool listEmpty);
    void RewardRule();
    void TimeOverRule();
    // Liquid colour, background and rope of the frame.
    void DrawBackdrop(int32_t ropeKind);
    // The cauldron's hooks, the scene's passes and the scroll.
    void DrawScene();
    // Lines over the scroll, at most eight.
    void DrawList(const std::vector<std::string>& lines);

private:
    std::map<std::string, std::unique_ptr<TQVPath>> RopePaths;
};

// One tick of an item still on its rope: taken into the hand when the held
// button finds it under the cursor (true), else carried on along its path
// with its bottom middle on the path's point, and dead where the path ends.
template <class Item, class Owner>
bool RopeTick(Item& item, Owner& owner, const char* grabSound)
{
    TGame& g = *owner.Game;
    if (!owner.Grabbed && item.Hovered && g.MouseDown) {
        item.GrabState = Item::Held;
        owner.Grabbed = &item;
        g.PlaySound(grabSound);
        return true;
    }
    item.Path->Update(item.PathState, static_cast<float>(owner.RopeSpeed * TMinigameFrameWork::Dt));
    item.SetX(static_cast<float>(item.PathState.X - item.Pattern.Width / 2.0));
    item.SetY(item.PathState.Y - static_cast<float>(item.Pattern.Height));
    item.Angle = qv::Round32(item.PathState.Angle);
    if (!item.PathState.Active) item.Dead();
    return false;
}

namespace qv {

// The game's cursor sprite moved to the pointer, as a whole point: the rope
// items poll it in their own tick.
TPoint2 MinigameCursor(TGame& g);

// The reward for the time left on the clock: 6, 5 or 4 hints.
int32_t MinigameReward(double secondsLeft);
// The completed form's line for that reward.
std::string ExtraHintsCaption(int32_t hints);

} // namespace qv
