#pragma once
#include "engine/GfxSprite.h"
#include "engine/QVPaths.h"
#include "engine/XParticles.h"

#include <memory>

class TGame;

// One moving part of the intro: the fairy flying in (kind 1) or out (2), or
// one of six falls of dust (3 to 8), each a particle trail on its own path.
class TSplashAnim : public TSprite {
public:
    TSplashAnim(TSprite* parent, TGame* game, int32_t kind);
    ~TSplashAnim() override;

    TQVPath Path;
    TGame* Game;
    TQVPathState PathState;
    std::unique_ptr<TXParticleSystem> Particles;
    int32_t Kind;

    void DoDraw() override;
    void DoMove(float moveCount) override;
};
