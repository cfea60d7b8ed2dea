#pragma once
// Helpers for the exam screen and calendar tests on a real game.
#include "GameHarness.h"
#include "SceneSupport.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "engine/GfxSpritePatternFile.h"
#include "platform/GfxDevice.h"

namespace screentest {

// Puts a profile at the start of Level: every level before it completed
// with Left seconds to spare, Level itself started or not.
inline void PlaceAt(TGame& g, int32_t level, bool started, int32_t left = 450)
{
    TPlayer& p = *g.Player;
    p.Name = "Anna";
    p.CurrentLevel = level;
    for (int32_t l = 1; l <= 24; ++l) {
        p.Level(l).Started = l < level || (l == level && started) ? 1 : 0;
        p.Level(l).TimeLeftAtEnd = l < level ? left : 0;
    }
    g.ReloadPlayer = false;
}

// While it lives, the sprites of Engine and the story font draw on Canvas.
class TRecording : public gametest::TDrawRecording {
public:
    TRecording(TGame& g, TSpriteEngine& engine)
        : TDrawRecording(engine, g.Device->Fonts().Font(qv::names::StoryFont))
    {
    }
};

} // namespace screentest
