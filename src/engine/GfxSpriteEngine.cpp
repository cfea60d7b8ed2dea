/*
 * Runs a scene from its root: it passes mouse messages to the top-level sprites, drives the draw
 * passes, frees dead sprites and manages groups and selection. Sprites enter and leave the group
 * and selection lists through their own setters, so the loops here ask a sprite to leave and allow
 * for the list changing meanwhile. Hooks may free a sprite or the engine itself, so code that goes
 * on after a hook asks a life guard first.
 */
#include "engine/GfxSpriteEngine.h"

#include "platform/Application.h"
#include "engine/GfxSpriteGeometry.h"

TSpriteEngine::TSpriteEngine(TSprite* parent) : TSprite(parent)
{
    InstallMessageHook();
    SetGroupCount(10);
}

TSpriteEngine::~TSpriteEngine()
{
    // No dangling hook may outlive the engine.
    Application().RemoveMessageHook(this);
    // Selection and groups are emptied while the sprites are still alive, because both steps call
    // SetSelected on them. With no groups left, the range test in SetGroupNumber lets each child
    // go without touching a group list.
    ClearSelection();
    SetGroupCount(0);
    // The children go while the dead list they leave still exists.
    Clear();
}

void TSpriteEngine::InstallMessageHook()
{
    // The lambda holds a plain pointer to this engine, which is why the destructor has to remove
    // the hook.
    Application().SetMessageHook(this, [this](const TAppMessage& msg, bool& handled) {
        HandleMouseMessage(msg, handled);
    });
}

void TSpriteEngine::FreeDeadSprites()
{
    // The entry is popped before the delete, and the list is tested afresh each round, since a
    // destructor can shorten it. If a child was marked before its parent, freeing the parent frees
    // the child, which leaves the list by itself and so is not deleted twice.
    while (!FDeadSprites.empty()) {
        TSprite* last = FDeadSprites.back();
        FDeadSprites.pop_back();
        delete last;
    }
}

void TSpriteEngine::Draw()
{
    // Reset in pass 1 alone, so hooks run by the later passes add to the same total.
    DrawCount = 0;
    TSprite::Draw();
}

void TSpriteEngine::Draw2()
{
    qv::SpriteLifeGuard guard(this);
    TSprite::Draw2();
    // A hook in the first run may have freed the engine, and the second run would then use a dead
    // object.
    if (guard.Destroyed()) return;
    TSprite::Draw2();
}

void TSpriteEngine::Draw3()
{
    qv::SpriteLifeGuard guard(this);
    TSprite::Draw3();
    if (guard.Destroyed()) return;
    TSprite::Draw3();
}

void TSpriteEngine::SetGroupCount(int32_t n)
{
    if (n == GroupCount() || n < 0) return;
    // Shrinking from 10 to 4 deselects the members of groups 4 to 9 while their lists can still be
    // read.
    for (int32_t i = n; i < GroupCount(); ++i) DeselectGroup(i);
    FGroups.resize(static_cast<size_t>(n));
}

const std::vector<TSpriteEx*>* TSpriteEngine::GetGroup(int32_t i) const
{
    if (i < 0 || i >= GroupCount()) return nullptr;
    // The pointer looks into FGroups, so it must not be kept across a change of the group count.
    return &FGroups[static_cast<size_t>(i)];
}

void TSpriteEngine::DeselectGroup(int32_t i)
{
    const std::vector<TSpriteEx*>* group = GetGroup(i);
    if (!group) return;
    // A copy: a sprite's own SetSelected may change the groups.
    const std::vector<TSpriteEx*> members = *group;
    for (TSpriteEx* s : members) s->SetSelected(false);
}

void TSpriteEngine::ClearSelection()
{
    while (!FSelectedList.empty()) {
        // The usual SetSelected(false) erases the entry, so a size of 3 falls to 2 and the pop
        // below is skipped; if the size stays at 3, the loop removes the entry itself.
        const size_t before = FSelectedList.size();
        TSpriteEx* last = FSelectedList.back();
        last->SetSelected(false);
        // An override that keeps the sprite selected must not hang the loop.
        if (FSelectedList.size() >= before && FSelectedList.back() == last) FSelectedList.pop_back();
    }
    HasSelection = false;
}

namespace {

// One top-level sprite's share of a message. Returns at once when a hook freed
// the sprite or the engine.
void DispatchTo(TSpriteEx* s, const TAppMessage& msg, const qv::SpriteLifeGuard& engine)
{
    qv::SpriteLifeGuard guard(s);
    auto gone = [&] { return engine.Destroyed() || guard.Destroyed(); };
    if (s->IsMouseOver()) {
        if (!s->MouseEntered) {
            s->OnMouseEnter();
            // The flag is written only after this test, as the sprite may no longer exist.
            if (gone()) return;
            s->MouseEntered = true;
        }
        switch (msg.Msg) {
        case WM_MOUSEMOVE:
            s->OnMouseMove();
            if (gone()) return;
            if (s->MouseDown) s->OnMouseDrag();
            break;
        case WM_LBUTTONDOWN: {
            bool hit = true;
            if (s->CollisionShape == 3) {
                // The cursor's pixel, without the view offset, against the shape.
                const float x = float(Application().CursorX());
                const float y = float(Application().CursorY());
                // A closed square one pixel wide, its last point repeating the first as in
                // CollisionPolygon. For other shapes the rectangle test of IsMouseOver is enough
                // for a hit.
                const TGfxPolygon pixel{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}, {x, y}};
                hit = OverlapPolygon(pixel, s->CollisionPolygon);
            }
            if (hit) {
                s->OnMouseDown();
                if (gone()) return;
                s->MouseDown = true;
            }
            break;
        }
        case WM_LBUTTONUP:
            s->OnMouseUp();
            break;
        case WM_LBUTTONDBLCLK:
            s->OnMouseDblClick();
            break;
        case WM_RBUTTONDOWN:
            s->OnMouseRDown();
            break;
        case WM_RBUTTONUP:
            s->OnMouseRUp();
            break;
        case WM_MOUSEWHEEL:
            s->OnMouseWheel();
            break;
        default:
            break;
        }
        if (gone()) return;
    }
    // A release anywhere ends every press.
    if (msg.Msg == WM_LBUTTONUP) s->MouseDown = false;
    // The position is tested again because a hook may have moved the sprite or the view, so one
    // message can bring both an enter and a leave.
    if (!s->IsMouseOver() && s->MouseEntered) {
        s->OnMouseLeave();
        if (gone()) return;
        s->MouseEntered = false;
    }
}

} // namespace

void TSpriteEngine::HandleMouseMessage(const TAppMessage& msg, bool& /*handled*/)
{
    if (!MouseEvents) return;
    qv::SpriteLifeGuard self(this);
    // The count is taken before any hook runs, so sprites that hooks append do not receive this
    // message.
    const size_t n = List().size();
    for (size_t i = 0; i < n; ++i) {
        if (i >= List().size()) break;
        // Only extended sprites have mouse hooks.
        if (auto* s = dynamic_cast<TSpriteEx*>(List()[i])) DispatchTo(s, msg, self);
        if (self.Destroyed()) return;
    }
}
