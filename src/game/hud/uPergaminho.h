#pragma once
#include "engine/GfxSpriteEx.h"

class TGame;

// The scroll listing what is left to find in the room.
class TPergaminho : public TSpriteEx {
public:
    TPergaminho(TSprite* parent, TGame* game) : TSpriteEx(parent), Game(game) {}

    TGame* Game;

    void DoDraw() override {}
};
