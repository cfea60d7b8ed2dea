#pragma once
#include "engine/GfxSpriteEx.h"

class TGame;

// The fairy cage: one fairy per hint.
class TCage : public TSpriteEx {
public:
    TCage(TSprite* parent, TGame* game) : TSpriteEx(parent), Game(game) {}

    TGame* Game;

    void DoDraw() override {}

    // One fairy per hint the player has.
    void ResetFairies() {}
};
