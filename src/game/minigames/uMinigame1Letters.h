#pragma once
// The word game's two sprites: a slot of the stone board and a letter on the
// rope. Both poll the game's cursor and button in their own tick.
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"
#include "engine/XParticles.h"
#include "platform/GfxTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class TMinigame1FrameWork;

namespace qv {

// The box of a sprite at (X, Y) of a pattern's size, corners to the nearest integer.
TIntRect LetterBox(double x, double y, const TPattern& pattern);

} // namespace qv

// One slot of a word on the board.
class TLetterSprite : public TSpriteExPattern {
public:
    enum : uint8_t { OnBoard = 0, ToWordRow = 1, InWordRow = 2, ToCauldron = 3 };
    enum : int32_t { GlowGrowing = 0, GlowHolding = 1, GlowShrinking = 2, GlowDone = 3, NoGlow = 4 };

    TLetterSprite(TSprite* engine, const std::string& word, const std::string& letter, TMinigame1FrameWork* owner);
    ~TLetterSprite() override;

    TMinigame1FrameWork* Owner;
    std::string Word;   // as the puzzle stores it
    std::string Letter; // also its pattern's name
    // Degrees and drawing scale; these hide the sprite's own radians and scales.
    double Angle = 0.0;
    double Scale = 1.0;
    bool Hovered = false;
    bool Placed = false;
    uint8_t State = OnBoard;
    double WaitTimer = 0.0;
    double StartX = 0.0, StartY = 0.0;
    double TargetX = 0.0, TargetY = 0.0;
    double Elapsed = 0.0;
    double Duration = 0.0;
    std::unique_ptr<TXParticleSystem> Sparks;
    double ShineAngle = 0.0; // degrees
    double ShineScale = 1.0;
    int32_t ShinePhase = NoGlow;
    double ShineHold = 10.0;
    TPattern Pattern; // of Letter in "letters": the box and the drawn size
    bool InShineList = false;

    // Flies to place P (from 1) of the word row.
    void LaunchToWordRow(int32_t p);
    // The glow starts again from its small size.
    void RestartShine();
    TIntRect Box() const { return qv::LetterBox(X, Y, Pattern); }

    void DoDraw() override;
    void DoDraw2() override;
    void DoDraw3() override;
    void DoMove(float moveCount) override;

private:
    void Fly(double dt);
    void DrawSlot();
};

// A letter travelling along the rope.
class TLetterMovingSprite : public TSpriteExPattern {
public:
    enum : uint8_t { OnRope = 0, Held = 1, Falling = 2 };

    TLetterMovingSprite(TSprite* engine, const std::string& word, const std::string& letter,
                        TMinigame1FrameWork* owner);
    ~TLetterMovingSprite() override;

    TMinigame1FrameWork* Owner;
    std::string Word;
    std::string Letter;
    // Degrees, drawing scale and opacity; these hide the sprite's own.
    int32_t Angle = 0;
    double Scale = 1.0;
    double Alpha = 255.0;
    bool Hovered = false;
    TQVPathState PathState;
    uint8_t GrabState = OnRope;
    // The rope's path, shared by the letters on it; the cursor is this letter's.
    const TQVPath* Path = nullptr;
    TPattern Pattern;

    TIntRect Box() const { return qv::LetterBox(X, Y, Pattern); }

    void DoDraw() override {}
    void DoDraw3() override;
    void DoMove(float moveCount) override;

private:
    void Release();
};
