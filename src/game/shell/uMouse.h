#pragma once
#include "engine/GfxSpriteEx.h"

// An invisible sprite standing for the system cursor inside a sprite tree,
// so screens and sprites test the cursor with the coordinates sprites use.
// Each scene makes it the first child of its engine, so it moves first.
class TGameMouse : public TSpriteEx {
public:
    explicit TGameMouse(TSprite* parent);

    void DoDraw() override {}
    void DoDraw2() override {}
    void DoMove(float moveCount) override;
    void OnCollide(TSprite*) override {}
};
