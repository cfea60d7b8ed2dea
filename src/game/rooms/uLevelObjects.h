#pragma once
#include "game/rooms/RoomPatternFile.h"
#include "engine/GfxSpriteEx.h"

#include <cstdint>
#include <memory>
#include <string>

class TLevel;
class TXParticleSystem;

enum TLevelObjectState : uint8_t {
    losIdle = 0,
    losFly = 1,
    losFall = 2,
    losShine = 3,
};

// A hidden object of a room: a rectangle of the room's object sheet at a
// fixed place with a hit polygon. A listed kind shines, flies to the
// cauldron and falls in when pressed; a match drops in at once and adds time.
class TLevelObjects : public TSpriteEx {
public:
    TLevelObjects(TSprite* engine, TLevel* level);
    ~TLevelObjects() override;

    TPatternRect Pattern;
    double OrigX = 0.0;
    double OrigY = 0.0;
    TLevel* Level;
    bool Done = false;
    std::string RawName;
    std::string DisplayName;
    bool Findable = false;
    bool Picked = false;
    TLevelObjectState State = losIdle;
    double StartX = 0.0, StartY = 0.0;
    double TargetX = 0.0, TargetY = 0.0;
    double LegTime = 0.0;
    double LegDuration = 0.0;
    double ShineAngle = 0.0;
    double ShineScale = 0.0;
    int32_t ShinePhase = 0;
    double ShineHold = 0.0;
    std::unique_ptr<TXParticleSystem> MatchFire;
    std::string MatchName;

    void SetNames(const std::string& rawName);
    void SetPattern(const TPatternRect& rect);
    void SetMatchName(const std::string& name) { MatchName = name; }
    // The hit polygon: the points of the level file (relative to X, Y), closed;
    // the pattern's rectangle when the file gives fewer than three.
    void SetHitPolygon(const TPoint2* points, int32_t count);

    void DoDraw() override;
    void DoDraw2() override;
    void DoDraw3() override;
    void DoMove(float moveCount) override;
    void OnMouseDown() override;

    void PickMatch();
    void StartFall();

private:
    void Land();
    void UpdateMouseRect();
    void DrawSelf(double scaleX, double scaleY);
    // Presses count only in a room being played.
    bool Playable() const;
};
