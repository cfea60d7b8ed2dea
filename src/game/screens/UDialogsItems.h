#pragma once
#include "engine/GfxSpriteEx.h"
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TDialogsFramework;

// A speech balloon of a story dialog: up to five lines of text and the
// prompt to click. Hidden until the scene clock reaches its open time, it
// grows in, makes the scene wait for a click, and shrinks away at its close
// time. A mirrored balloon grows from its left edge, others from the right.
class TSpriteBallon : public TSpriteEx {
public:
    // Blue, Green and Red are 0 or 1.
    TSpriteBallon(TSpriteEngine* engine, TDialogsFramework* framework, float x, float y, int32_t blue, int32_t green,
                  int32_t red, int32_t alpha, bool mirrored, float openTime, float closeTime, const std::string& text);

    TDialogsFramework* Framework;
    std::array<std::string, 6> Lines{}; // [0] the whole text, [1]..[5] wrapped
    float OpenTime;
    float CloseTime;
    std::unique_ptr<TQVPath> Path;
    TQVPathState PathState;
    bool Opening = false;
    bool Closing = false;

    void SetText(const std::string& text);
    void StartOpening();

    void DoDraw() override;
    void DoMove(float moveCount) override;
};

// A character's face of a story dialog, a pattern of the sheet "Faces".
class TSpriteFace : public TSpriteExPatternWithOutDoDraw {
public:
    TSpriteFace(TSpriteEngine* engine, TDialogsFramework* framework, float x, float y, bool mirrored, float openTime,
                float closeTime, int32_t faceIndex);

    int32_t FaceIndex;
    TDialogsFramework* Framework;
    float OpenTime;
    float CloseTime;
    std::unique_ptr<TQVPath> Path;
    TQVPathState PathState;
    bool Opening = false;
    bool Closing = false;

    void StartOpening();

    void DoDraw() override;
    void DoMove(float moveCount) override;
};
