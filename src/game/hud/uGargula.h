#pragma once
#include "engine/GfxSpritePattern.h"
#include "engine/XParticles.h"

#include <cstdint>
#include <memory>

class TGame;

// The gargoyle that punishes clicking around at random: it flies in, sprays
// water over the scene, turns and flies away, taking 90 s of the time left.
class TGargula : public TSpriteExPattern {
public:
    TGargula(TSprite* engine, TGame* game);
    ~TGargula() override;

    TGame* Game;
    double StartX = 0.0, StartY = 0.0;
    double TargetX = 0.0, TargetY = 0.0;
    double Step = 0.0;
    int32_t Steps = 125;
    uint8_t State = 0; // 0 idle, 1 flying in, 2 spraying, 3 flying away
    std::unique_ptr<TXParticleSystem> Water;
    double SprayTime = 0.0; // ticks

    bool Idle() const { return State == 0; }

    void Attack();
    void PlayFly();
    void FlyAway();

    void DoDraw() override {}
    void DoDraw3() override;
    void DoMove(float moveCount) override;

private:
    void StartFlight(uint8_t state, double fromX, double fromY, double toX, double toY);
};
