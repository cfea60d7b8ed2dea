#pragma once
// The potion game: ingredients on a themed rope, a recipe of six to drop into
// the cauldron in order, and a run of colours for a wrong one.
#include "game/minigames/uMinigameFrame.h"
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"

#include <cstdint>
#include <string>
#include <vector>

class TGraphicMovingSprite;
class TSpriteExPatternWithOutDoDraw;

class TMinigame2FrameWork : public TMinigameFrameWork {
public:
    TMinigame2FrameWork(TGfxDevice* device, TGame* game);
    ~TMinigame2FrameWork();

    TGraphicMovingSprite* Grabbed = nullptr;
    // One pattern per ingredient kind: its name the ingredient's, its index the kind.
    TSpriteExPatternWithOutDoDraw* ObjectsSheet = nullptr;
    std::vector<std::string> Recipe; // still needed, in order; only the first is taken
    int32_t WrongPhase = 0;          // 1 to 4 while the colours run after a wrong one

    // Draws a recipe and starts the game; fails as ChooseRecipe does, before
    // anything is shown.
    void Start();
    void Update();
    void Draw();
    // Six different kinds in random order; EDataFileError naming the sheet's
    // pattern list when it holds fewer.
    void ChooseRecipe();

    // An ingredient being freed leaves every link to it.
    void Forget(const TGraphicMovingSprite* ingredient);
};

// An ingredient travelling along the rope.
class TGraphicMovingSprite : public TSpriteExPattern {
public:
    enum : uint8_t { OnRope = 0, Held = 1, Falling = 2 };

    TGraphicMovingSprite(TSprite* engine, TMinigame2FrameWork* owner);
    ~TGraphicMovingSprite() override;

    TMinigame2FrameWork* Owner;
    // Degrees, drawing scale and opacity; these hide the sprite's own.
    int32_t Angle = 0;
    double Scale = 0.6;
    bool Hovered = false;
    TQVPathState PathState;
    uint8_t GrabState = OnRope;
    int32_t Kind = 0;
    // The rope's path, shared by the ingredients on it; the cursor is this one's.
    const TQVPath* Path = nullptr;
    float Alpha = 255.0f;
    TPattern Pattern; // of Kind: the name, and the box at full size

    TIntRect Box() const;
    // The cauldron's mouth for an ingredient of width W drawn at Scale.
    static TIntRect Mouth(int32_t width, double scale);

    void DoDraw() override {}
    void DoDraw2() override;
    void DoMove(float moveCount) override;

private:
    void Fall();
};

namespace qv {

// One tick of the colours after a wrong ingredient; true on the tick they are
// back at rest (phase 0, green).
bool StepColourCycle(int32_t& phase, float& blue, float& green, float& red);

} // namespace qv
