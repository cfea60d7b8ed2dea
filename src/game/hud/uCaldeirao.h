#pragma once
#include "engine/GfxSpriteEx.h"
#include "engine/XParticles.h"

#include <memory>

class TGame;

// The cauldron whose fire and liquid show the time left.
class TCaldeirao : public TSpriteEx {
public:
    TCaldeirao(TSprite* parent, TGame* game);
    ~TCaldeirao() override;

    TGame* Game;
    // Steered by the game through its emission rate and end scale.
    std::unique_ptr<TXParticleSystem> Fire;

    void DoDraw() override {}
};
