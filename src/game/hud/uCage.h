#pragma once
#include "engine/GfxSpritePattern.h"
#include "engine/XParticles.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGame;
class TCage;

// A hint: a fairy fluttering in the cage until released, then flying out of
// the cage and on to an object still to find, where it fades away.
class TFadinha : public TSpriteExPattern {
public:
    TFadinha(TSprite* engine, TGame* game, TCage* cage);
    ~TFadinha() override;

    TGame* Game;
    double Fade = 255.0;
    std::unique_ptr<TXParticleSystem> Sparks;
    uint8_t Direction = 0; // 0 right-down, 1 left-down, 2 left-up, 3 right-up
    double StartX = 0.0, StartY = 0.0;
    double TargetX = 0.0, TargetY = 0.0;
    double Step = 0.0;
    int32_t Steps = 0;
    uint8_t Mode = 0; // 0 in the cage, 1 leaving it, 2 flying to the object and fading

    void DoDraw() override {}
    void DoMove(float moveCount) override;

    void Release();
    void FlyToObject();
    void Vanish();
    void DrawGlow();

    // The cage lets its fairy go when either is freed first.
    void ForgetCage() { Home = nullptr; }
    // Marked dead by a refill of the cage: one in flight no longer counts.
    void Discard();

private:
    void Flutter(double step);
    void StartLeg(uint8_t mode, int32_t steps, double targetX, double targetY);

    TCage* Home;
    bool SparksStopped = false;
};

// The cage of hint fairies at the top right of the room; a press on it in a
// room releases the first fairy. It rattles the more often the lower the time.
class TCage : public TSpriteExPattern {
public:
    TCage(TSprite* engine, TGame* game);
    ~TCage() override;

    TGame* Game;
    std::vector<TFadinha*> Fairies; // not owned; first is released first
    double Shake = 0.0;
    bool Hover = false;

    // One fairy per hint the player owns; the fairies before are marked dead
    // and leave the list at once, so nothing reaches them before they are freed.
    void ResetFairies();
    void PlayOpen();
    void PlayClose();

    void DoDraw() override;
    void DoDraw3() override;
    void DoMove(float moveCount) override;

private:
    friend class TFadinha;
    void Forget(TFadinha* fairy);
};
