#pragma once
#include "engine/GfxSpritePattern.h"
#include "engine/XParticles.h"

#include <cstdint>
#include <memory>

class TGame;
class TCaldeirao;

// The cauldron's liquid: animates its frames; the cauldron draws it.
class TLiquid : public TSpriteExPattern {
public:
    TLiquid(TSprite* engine, TCaldeirao* cauldron, TGame* game);

    TGame* Game;
    TCaldeirao* Cauldron;

    void DoDraw() override {}
    void DrawLiquid();
    void DrawSplash();
};

// The time gauge in the corner of the room and map screens: firewood, glow
// and liquid sink with the game's cauldron level; found things splash in.
class TCaldeirao : public TSpriteExPattern {
public:
    TCaldeirao(TSprite* engine, TGame* game);
    ~TCaldeirao() override;

    TGame* Game;
    TLiquid* Liquid = nullptr; // a sprite of the same engine
    double GlowAlpha = 0.0;
    double Glow = 0.0;          // -30..30
    double GlowDirection = 0.0; // 0 rising, 1 falling
    int32_t LiquidLevel = 0;    // 0 still .. 3 high
    double SplashTimer = 0.0;
    int32_t SplashFrame = 0; // 0 none, 1..4 shown
    bool ShowStone = true;
    // Subtracted from every position of the cauldron (the mini-games move
    // theirs); they hide the sprite's own offsets, which the cauldron never uses.
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    TSpriteExPatternWithOutDoDraw* TimerSprite = nullptr;
    std::unique_ptr<TXParticleSystem> Fire;
    std::unique_ptr<TXParticleSystem> Smoke;

    void SetOffsetX(int32_t value);
    void SetOffsetY(int32_t value);
    void SetShowStone(bool value) { ShowStone = value; }
    void SetLiquidLevel(int32_t level);
    // Something has landed in the cauldron.
    void Splash();
    // Steers the fire by a cauldron level, clamped to 0..100 so time beyond
    // the limit or below zero never asks the particles for negative rates or
    // sizes.
    void SetFireLevel(double percent);

    void DoDraw() override;
    void DoDraw2() override { TSpriteExPattern::DoDraw2(); }
    void DoDraw3() override;
    void DoMove(float moveCount) override;

private:
    void RestartEmitters();
};
