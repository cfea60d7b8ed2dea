#pragma once
// Helpers for the HUD tests on a real game: what the game's own engine and
// the scroll's font draw, and a room's list.
#include "GameHarness.h"
#include "SceneSupport.h"

#include "game/hud/HudNames.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/uGame.h"
#include "platform/GfxDevice.h"

namespace hudtest {

// While it lives, the game's sprite engine and the scroll's font draw on Canvas.
class TRecording : public gametest::TDrawRecording {
public:
    explicit TRecording(TGame& g) : TDrawRecording(*g.SpriteEngine, g.Device->Fonts().Font(qv::names::ScrollFont)) {}
};

// The eight kinds of the room the player is in.
inline TRoomProgress& CurrentRoomList(TGame& g)
{
    return g.Player->CurrentLevelProgress().Rooms[static_cast<size_t>(g.Player->LevelFramework->Current - 1)];
}

} // namespace hudtest
