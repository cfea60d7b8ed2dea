#pragma once
#include "engine/GfxSpritePattern.h"

#include <set>
#include <string>
#include <vector>

class TGame;
class TGfxNativeFont;
struct TRoomObjectProgress;

// The scroll listing what is left to find in the room, with a glow behind
// the kinds in flight. Outside the rooms only the empty scroll is drawn.
class TPergaminho : public TSpriteExPattern {
public:
    TPergaminho(TSprite* engine, TGame* game);

    TGame* Game;
    // Line k names the flying objects that light entry k + 1.
    std::vector<std::string> OverrideNames;

    void DoDraw() override;
    void DoMove(float moveCount) override { TSpriteExPattern::DoMove(moveCount); }

private:
    // Line of one entry at Y, in Font at its normal scale.
    void DrawLine(TGfxNativeFont& font, const std::string& text, const std::string& glowName, int32_t y);
    // The entry's text; a missing plural shows the singular, logged once.
    std::string LineText(int32_t left, const std::string& singular, const std::string& plural);

    std::set<std::string> ReportedPlurals;
};
