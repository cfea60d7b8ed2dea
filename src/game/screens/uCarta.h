#pragma once
#include "engine/GfxSpritePattern.h"
#include "engine/QVPaths.h"

#include <cstdint>
#include <memory>
#include <string>

class TGame;

// A letter of the exam screen: the envelope of one level of the year shown.
// A click on the envelope of a completed level opens it and a paper flies
// out with the year, the months, the time needed and the grade; a click on
// the paper sends it home and the envelope closes. One letter at a time.
class TCarta : public TSpriteExPattern {
public:
    static constexpr float PaperRestWidth = 232.0f; // the paper's hit box while it is out
    static constexpr float PaperRestHeight = 279.0f;

    TCarta(TSpriteEngine* engine, int32_t number, TGame* game);

    TGame* Game;
    TQVPathState PathState;
    std::unique_ptr<TQVPath> Path;
    float PaperAngle = 0.0f; // degrees
    float PaperScale = 1.0f;
    bool Animating = false; // the envelope opens or closes
    bool Returning = false; // the paper flies home or the envelope closes
    bool Open = false;      // the paper is out
    float HomeX = 0.0f;
    float HomeY = 0.0f;
    bool Hovered = false;
    int32_t Number; // 1..6 within the year shown
    double ClickTimer = 0.0;
    bool WasOpened = false;

    void ZoomIn();
    void ZoomOut();
    void CloseEnvelope();
    // The letter's level has not been completed.
    bool IsLocked() const;
    // The level the letter stands for in the year shown.
    int32_t Level() const;

    void DoDraw() override {}
    void DoDraw2() override;
    void DoDraw3() override;
    void DoMove(float moveCount) override;

private:
    void StartEnvelope(uint8_t direction, float from);
    int32_t ScreenAlpha() const;
};

namespace qv {

// "M" + "min " + "S" + " sec."; whole hours are dropped, a negative time shows as 0.
std::string FormatMinSec(int32_t seconds);
// The grade picture for the seconds left when the level was completed.
const char* GradeImage(int32_t secondsLeft);
// Letter Number of ExamYear stands for a level not completed yet.
bool LetterLocked(int32_t examYear, int32_t year, int32_t levelInYear, int32_t number);

} // namespace qv
