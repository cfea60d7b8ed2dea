/*
 * Keeps the scene tree of sprites: attaches and frees nodes, steps them each tick, draws them in
 * three passes and tests collisions. A parent lists its children twice, in order of addition for
 * moving and freeing and in Z order for drawing, and both lists must change together. Dead only
 * queues a sprite on its engine; the destructor later takes it out of every list. Because a hook
 * may free the sprite that runs it, the loops hold a SpriteLifeGuard and return without touching a
 * member once it reports destruction.
 */
#include "engine/GfxSprite.h"

#include "platform/Files.h"
#include "platform/GfxImages.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpriteGeometry.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qv {

SpriteLifeGuard::SpriteLifeGuard(TSprite* sprite) : Sprite(sprite), Next(sprite->FGuards) { sprite->FGuards = this; }

SpriteLifeGuard::~SpriteLifeGuard()
{
    // Once Gone is set, Sprite points to freed memory, so the chain is left alone. Otherwise this
    // guard must be the head, which holds as long as guards end in reverse order of creation.
    if (!Gone) Sprite->FGuards = Next;
}

} // namespace qv

namespace {

void EraseLast(std::vector<TSprite*>& list, TSprite* item)
{
    // Children usually leave from the end (Clear frees the last first).
    auto it = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base() lies one past its element, hence the extra step: for B in A, B,
    // C, it.base() is C and next(it).base() is B. An absent item changes nothing.
    if (it != list.rend()) list.erase(std::next(it).base());
}

} // namespace

TSprite::TSprite(TSprite* parent) : Parent(parent)
{
    if (!parent) return;
    parent->Add(this);
    auto* engine = dynamic_cast<TSpriteEngine*>(parent);
    // A child directly under an engine takes that engine; a deeper one inherits its parent's, so
    // every sprite points to the nearest engine above it.
    Engine = engine ? engine : parent->Engine;
    if (Engine) ++Engine->SpriteCount;
}

TSprite::~TSprite()
{
    // Tell every frame still using this sprite that it is gone.
    for (qv::SpriteLifeGuard* g = FGuards; g; g = g->Next) g->Gone = true;
    FGuards = nullptr;
    // Children go while this sprite's lists still exist, since each child's destructor removes
    // itself from them through Parent.
    Clear();
    if (Parent) {
        if (Engine) {
            --Engine->SpriteCount;
            EraseLast(Engine->FDeadSprites, this);
        }
        Parent->Remove(this);
    }
}

void TSprite::Add(TSprite* child)
{
    FList.push_back(child);
    InsertByZ(child);
}

void TSprite::Remove(TSprite* child)
{
    EraseLast(FList, child);
    EraseLast(FZOrder, child);
}

void TSprite::InsertByZ(TSprite* child)
{
    // Before the first sibling of equal or greater Z: of equal ones the last
    // added comes first and is drawn under the older ones.
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(FZOrder.size()) - 1;
    // Relies on FZOrder being sorted. Adding Z 3 to 1, 3, 3, 5: middle 1 gives high 0, middle 0
    // gives low 1, so it lands at index 1, ahead of both 3s.
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        if (FZOrder[middle]->FZ < child->FZ)
            low = middle + 1;
        else
            high = middle - 1;
    }
    FZOrder.insert(FZOrder.begin() + low, child);
}

void TSprite::Clear()
{
    while (!FList.empty()) {
        TSprite* last = FList.back();
        delete last; // leaves both lists itself
    }
}

TSprite* TSprite::GetItem(int32_t index) const
{
    // An empty list throws ESpriteError even for index 0; a bad index into a filled list throws
    // std::out_of_range.
    if (FList.empty())
        throw ESpriteError("Index of the list exceeds the range. (" + std::to_string(index) + ")");
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return FList[static_cast<size_t>(index)];
}

void TSprite::Dead()
{
    // The destructor erases a single entry from the dead list, so a second one would be left
    // pointing to freed memory.
    if (!Engine || IsDead) return;
    IsDead = true;
    Engine->FDeadSprites.push_back(this);
}

void TSprite::Move(float moveCount)
{
    // A sprite with Moving off holds back its whole subtree. IsDead is not tested, so a dead
    // sprite still moves until it is freed.
    if (!Moving) return;
    qv::SpriteLifeGuard guard(this);
    try {
        DoMove(moveCount);
        if (guard.Destroyed()) return;
        // The count is taken after DoMove and before the loop: children added by DoMove move in
        // this tick, those added by a child wait for the next.
        const size_t n = FList.size();
        for (size_t i = 0; i < n; ++i) {
            // A child removed during the loop ends it for this tick.
            if (i >= FList.size()) break;
            FList[i]->Move(moveCount);
            if (guard.Destroyed()) return;
        }
    } catch (const qv::EDataFileError&) {
        // A file the game cannot go on without ends it, wherever it was read.
        throw;
    } catch (...) {
        // One sprite's failure must not stop the tick.
    }
}

bool TSprite::InView() const
{
    const TSpriteEngine& e = *Engine;
    // All four comparisons are strict and ignore the offsets. With X 200 and Width 64 the sprite
    // is in view at ViewX 263 (200 > 199) but not at 264.
    return X > double(e.ViewX) - Width && Y > double(e.ViewY) - Height && X < double(e.ViewX) + e.ViewWidth &&
           Y < double(e.ViewY) + e.ViewHeight;
}

void TSprite::Pass(Hook hook, Hook pass)
{
    if (IsDead || !Visible) return;
    qv::SpriteLifeGuard guard(this);
    // Culling skips this sprite's own hook only; its children are still visited, whereas a dead or
    // invisible sprite hides its subtree. An engine without an engine of its own runs no hook and
    // just passes the call down.
    if (Engine && (FNeverCulled || InView())) {
        TSpriteEngine* engine = Engine;
        (this->*hook)();
        if (guard.Destroyed()) return;
        ++engine->DrawCount;
    }
    const size_t n = FZOrder.size();
    for (size_t i = 0; i < n; ++i) {
        if (i >= FZOrder.size()) break;
        (FZOrder[i]->*pass)();
        if (guard.Destroyed()) return;
    }
}

// The member pointers dispatch virtually, so overrides of both the hook and the pass are reached
// in subclasses.
void TSprite::Draw() { Pass(&TSprite::DoDraw, &TSprite::Draw); }
void TSprite::Draw2() { Pass(&TSprite::DoDraw2, &TSprite::Draw2); }
void TSprite::Draw3() { Pass(&TSprite::DoDraw3, &TSprite::Draw3); }

void TSprite::DoDraw()
{
    if (!Visible || !Engine || !Engine->Canvas || !Engine->Images) return;
    TGfxImage* image = Engine->Images->Image(ImageName);
    if (!image) return;
    // The view is truncated before the subtraction, so its fraction cannot shift the sprite: 10.5
    // with ViewX 3.7 gives 10.5 - 3 = 7.5, drawn at 7, not 6.
    const double px = qv::Trunc(double(X) + OffsetX - qv::Trunc(Engine->ViewX));
    const double py = qv::Trunc(double(Y) + OffsetY - qv::Trunc(Engine->ViewY));
    DrawPattern(Engine->Canvas, image, PatternIndex, px, py, qv::ColorQuad(0xFFFFFFFFu), DrawFx);
}

void TSprite::DoMove(float) {}
void TSprite::OnCollide(TSprite*) {}

void TSprite::SetName(const std::string& value) { Name = value; }
void TSprite::SetImageName(const std::string& value) { ImageName = value; }
void TSprite::SetPatternIndex(int32_t value) { PatternIndex = value; }
void TSprite::SetX(float value) { X = value; }
void TSprite::SetY(float value) { Y = value; }

void TSprite::SetZ(int32_t value)
{
    if (value == FZ) return;
    FZ = value;
    if (Parent) {
        // Taken out before the search, or the sprite would be compared with itself and listed
        // twice. It lands ahead of siblings of equal Z.
        EraseLast(Parent->FZOrder, this);
        Parent->InsertByZ(this);
    }
}

void TSprite::Assign(const TSprite& source)
{
    Name = source.Name;
    ImageName = source.ImageName;
    X = source.X;
    Y = source.Y;
    FZ = source.FZ;
    OffsetX = source.OffsetX;
    OffsetY = source.OffsetY;
    PatternIndex = source.PatternIndex;
    ImageIndex = source.ImageIndex;
    CollisionShape = source.CollisionShape;
    CanCollide = source.CanCollide;
    CollisionCentre = source.CollisionCentre;
    CollisionRadius = source.CollisionRadius;
    CollisionRect = source.CollisionRect;
    CollisionQuad = source.CollisionQuad;
    Moving = source.Moving;
    DrawFx = source.DrawFx;
    Visible = source.Visible;
}

void TSprite::TestCollision(TSprite* other)
{
    if (!other || !CanCollide || !other->CanCollide || IsDead || other->IsDead) return;
    bool hit = false;
    // This sprite's shape alone picks the test; the other's matching fields are read whatever its
    // own shape is. Contact without overlap is no hit for circles and rectangles: radii 10 and 10
    // at distance 20 give 20 > 20, false.
    switch (CollisionShape) {
    case 0: {
        const double dx = double(CollisionCentre.X) - other->CollisionCentre.X;
        const double dy = double(CollisionCentre.Y) - other->CollisionCentre.Y;
        hit = double(CollisionRadius) + other->CollisionRadius > std::sqrt(dx * dx + dy * dy);
        break;
    }
    case 1: {
        const TIntRect& a = CollisionRect;
        const TIntRect& b = other->CollisionRect;
        hit = a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
        break;
    }
    case 2:
        hit = OverlapQuad(CollisionQuad, other->CollisionQuad);
        break;
    case 3:
        hit = OverlapPolygon(CollisionPolygon, other->CollisionPolygon);
        break;
    default:
        break;
    }
    if (!hit) return;
    qv::SpriteLifeGuard self(this);
    qv::SpriteLifeGuard them(other);
    OnCollide(other);
    // A hook that freed either sprite ends the exchange.
    if (self.Destroyed() || them.Destroyed()) return;
    other->OnCollide(this);
}

void TSprite::CollideAll()
{
    if (!Engine || IsDead || !CanCollide) return;
    qv::SpriteLifeGuard self(this);
    // Only the engine's direct children are tested. The engine is an ancestor, so freeing it frees
    // this sprite too, and the one guard covers both.
    const TSpriteEngine* engine = Engine;
    const size_t n = engine->List().size();
    for (size_t i = 0; i < n; ++i) {
        if (i >= engine->List().size()) break;
        TestCollision(engine->List()[i]);
        if (self.Destroyed()) return;
    }
}
