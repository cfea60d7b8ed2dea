#pragma once
#include "platform/GfxTypes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TSprite;
class TSpriteEngine;

// The exception class of the sprite engine.
class ESpriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace qv {

// Tells a caller whether a sprite was freed while the caller's frame was still
// using it (a hook that frees its own sprite, its parent or the engine). Lives
// on the stack only; guards of one sprite nest like the calls that make them.
class SpriteLifeGuard {
public:
    explicit SpriteLifeGuard(TSprite* sprite);
    ~SpriteLifeGuard();
    SpriteLifeGuard(const SpriteLifeGuard&) = delete;
    SpriteLifeGuard& operator=(const SpriteLifeGuard&) = delete;

    bool Destroyed() const { return Gone; }

private:
    friend class ::TSprite;
    TSprite* Sprite;
    SpriteLifeGuard* Next;
    bool Gone = false;
};

} // namespace qv

// A node of the scene tree. A sprite is created with `new` under its parent,
// which owns it from then on: freeing a sprite frees its subtree, and a sprite
// freed directly leaves its parent and the engine's dead list by itself.
class TSprite {
public:
    explicit TSprite(TSprite* parent);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    TSpriteEngine* Engine = nullptr; // none for an engine itself
    TSprite* Parent = nullptr;
    bool IsDead = false;             // set once by Dead
    int32_t Width = 64;              // size for the view test and the bounds rectangle
    int32_t Height = 64;
    std::string Name;
    float X = 200.0f;
    float Y = 200.0f;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    bool Visible = true;
    uint32_t DrawFx = fxSpriteDefault;
    bool CanCollide = false;
    std::string ImageName;
    int32_t PatternIndex = 0;
    int32_t ImageIndex = 0;
    bool Moving = true;
    // Collision fields hold scene coordinates kept up to date by the game.
    TPointF CollisionCentre;
    int32_t CollisionRadius = 0;
    TIntRect CollisionRect;
    TPointQuad CollisionQuad{};
    TGfxPolygon CollisionPolygon; // closed: the last point repeats the first
    uint8_t CollisionShape = 0;   // 0 circle, 1 rectangle, 2 quadrangle, 3 polygon

    // Draw order among siblings; change it through SetZ so the order follows.
    int32_t Z() const { return FZ; }

    // The three draw passes over the subtree.
    virtual void Draw();
    virtual void Draw2();
    virtual void Draw3();
    // Per-sprite drawing hooks of the passes.
    virtual void DoDraw();
    virtual void DoDraw2() {}
    virtual void DoDraw3() {}
    // Per-tick behaviour.
    virtual void DoMove(float moveCount);
    virtual void OnCollide(TSprite* other);

    virtual void SetName(const std::string& value);
    virtual void SetImageName(const std::string& value);
    virtual void SetPatternIndex(int32_t value);
    virtual void SetX(float value);
    virtual void SetY(float value);
    virtual void SetZ(int32_t value);

    virtual void Assign(const TSprite& source);
    virtual void TestCollision(TSprite* other);
    virtual void CollideAll();

    void Add(TSprite* child);
    void Remove(TSprite* child);
    // Frees all children, the last one first.
    void Clear();
    int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
    // Child Index in order of addition.
    TSprite* GetItem(int32_t index) const;
    // Children in order of addition, and sorted by Z (drawing order).
    const std::vector<TSprite*>& List() const { return FList; }
    const std::vector<TSprite*>& ZOrder() const { return FZOrder; }

    // Marks the sprite dead and queues it on the engine's dead list (once).
    void Dead();
    // One logic step of the subtree.
    void Move(float moveCount);

    // Pattern sprites are never culled by the view test.
    bool IsPatternSprite() const { return FNeverCulled; }

protected:
    bool FNeverCulled = false;
    // Copies Z without re-sorting, as Assign does.
    void AssignZ(int32_t value) { FZ = value; }

private:
    friend class qv::SpriteLifeGuard;
    using Hook = void (TSprite::*)();

    void Pass(Hook hook, Hook pass);
    bool InView() const;
    void InsertByZ(TSprite* child);

    int32_t FZ = 0;
    std::vector<TSprite*> FList;
    std::vector<TSprite*> FZOrder;
    qv::SpriteLifeGuard* FGuards = nullptr;
};
