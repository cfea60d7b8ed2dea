#pragma once
#include "engine/GfxSpriteEx.h"

#include <cstdint>

class TGame;

// The gargoyle that punishes clicking around at random.
class TGargula : public TSpriteEx {
public:
    TGargula(TSprite* parent, TGame* game) : TSpriteEx(parent), Game(game) {}

    TGame* Game;

    void DoDraw() override {}
    int32_t State = 0; // 0 idle

    bool Idle() const { return State == 0; }
};
