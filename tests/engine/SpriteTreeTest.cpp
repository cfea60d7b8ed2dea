/*
 * Checks the sprite tree: the order of children, drawing, moving, collisions and freeing, also
 * when a sprite is freed from inside a hook. A sprite made with new joins its parent, and freeing
 * the parent frees it too, so tests delete by hand just where deletion is the subject. List()
 * holds children in the order they were made and ZOrder() in the order they are drawn. Probe and
 * Actor sprites log what happens to them, and the tests compare whole logs, so a wrong order or an
 * extra event fails as surely as a missing one.
 */
#include "SpriteTestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace spritetest;

namespace {

using Strings = std::vector<std::string>;

// The new sprite belongs to its parent; the pointer returned is for working on it, not for
// freeing.
TSprite* Child(TSprite* parent, const std::string& name, int32_t z = 0)
{
    auto* s = new TSprite(parent);
    s->Name = name;
    s->SetZ(z);
    return s;
}

// A sprite whose move runs a piece of test code.
class Actor : public TSprite {
public:
    // The log is borrowed. DoMove is the one place that writes to it, so a sprite may outlive the
    // list as long as it is not moved again.
    Actor(TSprite* parent, Strings* log, std::string name, std::function<void(Actor*)> act = {})
        : TSprite(parent), Log(log), Act(std::move(act))
    {
        Name = std::move(name);
    }
    void DoMove(float) override
    {
        // The name is logged first because Act may delete this sprite. Nothing after the call to
        // Act may touch a member.
        Log->push_back(Name);
        if (Act) Act(this);
    }
    Strings* Log;
    std::function<void(Actor*)> Act;
};

} // namespace

TEST(SpriteTree, InsertsByZBeforeEqualSiblings)
{
    // In the second row c0 to c3 get Z 1, 5, 9 and 5. The later 5 goes before the earlier one,
    // which gives c0, c3, c1, c2. Siblings of equal Z therefore draw newest first.
    struct Case {
        std::vector<int32_t> zs; // children added in this order, named c0, c1, ...
        Strings expected;
    } cases[] = {
        {{0, 0, 0}, {"c2", "c1", "c0"}},
        {{1, 5, 9, 5}, {"c0", "c3", "c1", "c2"}},
        {{9, 1, 5}, {"c1", "c2", "c0"}},
        {{3, -2, 3, 7, -2}, {"c4", "c1", "c2", "c0", "c3"}},
    };
    for (const auto& c : cases) {
        Scene scene;
        for (size_t i = 0; i < c.zs.size(); ++i) {
            auto* s = new TSprite(scene.Engine.get());
            s->Name = std::string("c") + std::to_string(i);
            s->SetZ(c.zs[i]); // set before any sibling re-sorts: as if created with it
        }
        EXPECT_EQ(Names(scene.Engine->ZOrder()), c.expected);
        Strings added;
        for (size_t i = 0; i < c.zs.size(); ++i) added.push_back(std::string("c") + std::to_string(i));
        // Z has no influence on List(), which stays in the order of creation.
        EXPECT_EQ(Names(scene.Engine->List()), added);
    }
}

TEST(SpriteTree, SetZReSortsOnlyOnChange)
{
    Scene scene;
    TSprite* root = scene.Engine.get();
    TSprite* a = Child(root, "a", 1);
    TSprite* b = Child(root, "b", 1);
    Child(root, "c", 2);
    EXPECT_EQ(Names(root->ZOrder()), (Strings{"b", "a", "c"}));
    a->SetZ(1); // the same value: a re-sort would put a before b
    EXPECT_EQ(Names(root->ZOrder()), (Strings{"b", "a", "c"}));
    b->SetZ(2); // a new value lands before siblings of equal Z
    EXPECT_EQ(Names(root->ZOrder()), (Strings{"a", "b", "c"}));
    b->SetZ(1);
    EXPECT_EQ(Names(root->ZOrder()), (Strings{"b", "a", "c"}));
    // SetZ leaves the creation order alone, and that is the order Move follows.
    EXPECT_EQ(Names(root->List()), (Strings{"a", "b", "c"}));
}

TEST(SpriteTree, DrawsInZOrderAndHidesDeadOrInvisibleSubtrees)
{
    Scene scene;
    // Each sprite logs its own name, so the log shows a parent drawn just before its children and
    // before the next sibling.
    auto probe = [&](TSprite* parent, const std::string& name, int32_t z) {
        auto* p = new Probe<TSprite>(parent, &scene.Log, name);
        p->SetZ(z);
        return p;
    };
    auto* a = probe(scene.Engine.get(), "a", 0);
    auto* b = probe(scene.Engine.get(), "b", 0);
    probe(a, "a1", 0);
    probe(b, "b1", 0);
    probe(scene.Engine.get(), "top", 5);
    scene.Engine->Draw();
    EXPECT_EQ(scene.Log, (Strings{"b:draw", "b1:draw", "a:draw", "a1:draw", "top:draw"}));
    EXPECT_EQ(scene.Engine->DrawCount, 5);

    scene.Log.clear();
    a->Visible = false;
    // Dead only marks the sprite here. It is not freed yet, but it and b1 vanish from the next
    // frame.
    b->Dead();
    scene.Engine->Draw();
    EXPECT_EQ(scene.Log, (Strings{"top:draw"}));
    // DrawCount starts again with each Draw: 1 here, not 6.
    EXPECT_EQ(scene.Engine->DrawCount, 1);

    // A parent out of view is not drawn, its children still are.
    scene.Log.clear();
    a->Visible = true;
    // 900 lies beyond the right edge of the view at 800. a1 is judged by its own position, which
    // did not change. b is still dead, so b1 stays hidden.
    a->X = 900;
    scene.Engine->Draw();
    EXPECT_EQ(scene.Log, (Strings{"a1:draw", "top:draw"}));
}

TEST(SpriteTree, ViewTestBoundaries)
{
    // Both bounds are exclusive. For a sprite 64 wide in a view 800 wide, ViewX 100 asks for X
    // strictly between 36 and 900, so 36.0 is out and 36.5 is in. The vertical test works alike
    // with a height of 600.
    struct Case {
        float viewX, viewY, x, y, offsetX;
        bool pattern, drawn;
    } cases[] = {
        {0, 0, -64.0f, 0, 0, false, false},
        {0, 0, -63.9f, 0, 0, false, true},
        {0, 0, 800.0f, 0, 0, false, false},
        {0, 0, 799.9f, 0, 0, false, true},
        {0, 0, 0, -64.0f, 0, false, false},
        {0, 0, 0, 599.9f, 0, false, true},
        {0, 0, 0, 600.0f, 0, false, false},
        {100, 50, 36.0f, 50, 0, false, false}, // X > ViewX - Width fails
        {100, 50, 36.5f, 50, 0, false, true},
        {100, 50, 899.9f, 649.9f, 0, false, true},
        {100, 50, 900.0f, 50, 0, false, false},
        {0, 0, 900.0f, 0, -500.0f, false, false}, // offsets take no part
        {0, 0, -500.0f, 0, 500.0f, false, false},
        {0, 0, 5000.0f, -5000.0f, 0, true, true}, // pattern sprites are never culled
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Engine->ViewX = c.viewX;
        scene.Engine->ViewY = c.viewY;
        TSprite* s = c.pattern ? new TSpriteExPattern(scene.Engine.get()) : new TSprite(scene.Engine.get());
        s->X = c.x;
        s->Y = c.y;
        s->OffsetX = c.offsetX;
        s->ImageName = "sheet";
        scene.Engine->Draw();
        EXPECT_EQ(scene.Engine->DrawCount, c.drawn ? 1 : 0) << c.x << ", " << c.y << " view " << c.viewX;
    }
}

TEST(SpriteTree, BaseDrawingTruncatesPositionAndDrawsOpaqueWhite)
{
    Scene scene;
    // The view position is cut to a whole number by itself before it is subtracted. With 10.7 left
    // whole, the sum would be 40.7 and the left edge 40 instead of 41.
    scene.Engine->ViewX = 10.7f;
    scene.Engine->ViewY = -3.5f;
    auto* s = new TSprite(scene.Engine.get());
    s->ImageName = "Sheet";
    s->PatternIndex = 3;
    s->X = 50.9f;
    s->Y = 20.2f;
    s->OffsetX = 0.5f;
    s->OffsetY = -0.4f;
    scene.Engine->Draw();
    ASSERT_EQ(scene.Canvas.Calls.size(), 1u);
    const auto& call = scene.Canvas.Calls[0];
    // The name was set as "Sheet"; the image is found without regard to case.
    EXPECT_EQ(call.Image, "sheet");
    EXPECT_EQ(call.Pattern, 3);
    // Trunc(50.9 + 0.5 - 10) = 41, Trunc(20.2 - 0.4 + 3) = 22; 32 x 24 visible.
    const TPointQuad want = {{{41, 22}, {73, 22}, {73, 46}, {41, 46}}};
    // The corners run clockwise from the top left. The size comes from the visible part of the
    // pattern, not from the sprite's Width and Height.
    EXPECT_EQ(call.Points, want);
    EXPECT_EQ(call.Colors, qv::ColorQuad(0xFFFFFFFFu));
    EXPECT_EQ(call.DrawFx, 258u);
    EXPECT_FALSE(call.Mirror);

    // An image the list cannot resolve draws nothing and is reported.
    scene.Canvas.Clear();
    s->ImageName = "nothing";
    scene.Engine->Draw();
    EXPECT_TRUE(scene.Canvas.Calls.empty());
    EXPECT_EQ(scene.Unresolved, (Strings{"nothing"}));
}

TEST(SpriteTree, MoveOrderGuardAndFreeze)
{
    Scene scene;
    Strings log;
    TSprite* root = scene.Engine.get();
    auto* a = new Actor(root, &log, "a", [](Actor*) { throw std::runtime_error("boom"); });
    new Actor(a, &log, "a1");
    auto* b = new Actor(root, &log, "b");
    // This throws an int, so a guard that caught just std::exception would let it escape and end
    // the whole move.
    new Actor(b, &log, "b1", [](Actor*) { throw 7; });
    new Actor(b, &log, "b2");
    auto* c = new Actor(root, &log, "c");
    new Actor(c, &log, "c1");
    root->Move(1.0f);
    // a's failure leaves a1 unmoved; b1's failure is its own.
    EXPECT_EQ(log, (Strings{"a", "b", "b1", "b2", "c", "c1"}));

    log.clear();
    // Stops the whole branch: b1 and b2 do not move either.
    b->Moving = false;
    c->Dead(); // dead sprites keep moving until freed
    root->Move(1.0f);
    EXPECT_EQ(log, (Strings{"a", "c", "c1"}));
}

TEST(SpriteTree, SpritesFreedDuringTheMoveLoop)
{
    // Each case frees something from inside a move hook; the loop must stop
    // or go on without touching freed memory.
    struct Case {
        const char* what;
        std::function<void(Actor*)> act; // run by b
        Strings moved;
    } cases[] = {
        {"b frees itself: c's index fails, p's loop ends", [](Actor* self) { delete self; }, {"a", "b", "q"}},
        {"b frees its parent p: q's index fails too", [](Actor* self) { delete self->Parent; }, {"a", "b"}},
        {"b frees the earlier sibling a: c moves down past the loop",
         [](Actor* self) { delete self->Parent->GetItem(0); }, {"a", "b", "b1", "q"}},
        {"b frees the later sibling c", [](Actor* self) { delete self->Parent->GetItem(2); },
         {"a", "b", "b1", "q"}},
        {"b marks itself dead", [](Actor* self) { self->Dead(); }, {"a", "b", "b1", "c", "q"}},
    };
    for (const auto& c : cases) {
        Scene scene;
        Strings log;
        auto* p = new TSprite(scene.Engine.get());
        new Actor(p, &log, "a");
        auto* b = new Actor(p, &log, "b", c.act);
        new Actor(b, &log, "b1");
        new Actor(p, &log, "c");
        // q sits beside p, so its name in the log shows whether the engine's own loop went on.
        new Actor(scene.Engine.get(), &log, "q");
        scene.Engine->Move(1.0f);
        EXPECT_EQ(log, c.moved) << c.what;
        // In the last row b was just marked, and this frees it outside the loop.
        scene.Engine->FreeDeadSprites();
    }
}

TEST(SpriteTree, DeadListFreesLastMarkedFirst)
{
    Scene scene;
    TSprite* root = scene.Engine.get();
    auto* a = new Probe<TSprite>(root, &scene.Log, "a");
    auto* a1 = new Probe<TSprite>(a, &scene.Log, "a1");
    auto* b = new Probe<TSprite>(root, &scene.Log, "b");
    auto* c = new Probe<TSprite>(root, &scene.Log, "c");
    auto* d = new Probe<TSprite>(root, &scene.Log, "d");
    EXPECT_EQ(scene.Engine->SpriteCount, 5);
    b->Dead();
    a1->Dead();
    c->Dead();
    b->Dead(); // twice queues once
    a->Dead();
    d->Dead();
    // The list keeps the order of marking, whatever the depth of the sprite in the tree.
    EXPECT_EQ(Names(scene.Engine->DeadSprites()), (Strings{"b", "a1", "c", "a", "d"}));
    delete d; // freed directly: leaves the dead list by itself
    EXPECT_EQ(Names(scene.Engine->DeadSprites()), (Strings{"b", "a1", "c", "a"}));
    // Drops the entry that deleting d has just logged.
    scene.Log.clear();
    // Works from the back of b, a1, c, a. Freeing a also frees a1, which must leave the list at
    // that moment, or its turn would reach freed memory. Then c and b follow.
    scene.Engine->FreeDeadSprites();
    // a goes first and takes a1 with it, before a1's own turn.
    EXPECT_EQ(scene.Log, (Strings{"a:free", "a1:free", "c:free", "b:free"}));
    EXPECT_TRUE(scene.Engine->DeadSprites().empty());
    EXPECT_EQ(scene.Engine->SpriteCount, 0);
    EXPECT_EQ(scene.Engine->GetCount(), 0);

    // A sprite without an engine cannot die.
    TSprite loose(nullptr);
    loose.Dead();
    EXPECT_FALSE(loose.IsDead);
}

TEST(SpriteTree, ClearFreesLastChildFirstAndGetItemErrors)
{
    Scene scene;
    TSprite* root = scene.Engine.get();
    auto* p = new TSprite(root);
    EXPECT_EQ(p->GetCount(), 0);
    try {
        // An empty list raises the same error as an index past the end, and the message carries
        // the index asked for.
        p->GetItem(3);
        FAIL() << "no error";
    } catch (const ESpriteError& e) {
        EXPECT_STREQ(e.what(), "Index of the list exceeds the range. (3)");
    }
    new Probe<TSprite>(p, &scene.Log, "x");
    new Probe<TSprite>(p, &scene.Log, "y");
    EXPECT_EQ(p->GetItem(1)->Name, "y");
    // The error can also be caught as std::out_of_range. An index equal to the count is already
    // outside.
    EXPECT_THROW(p->GetItem(2), std::out_of_range);
    EXPECT_THROW(p->GetItem(-1), std::out_of_range);
    p->Clear();
    EXPECT_EQ(scene.Log, (Strings{"y:free", "x:free"}));
    EXPECT_EQ(p->GetCount(), 0);
    EXPECT_TRUE(p->ZOrder().empty());
    // Clear frees the children and leaves p itself, the one sprite still counted.
    EXPECT_EQ(scene.Engine->SpriteCount, 1);
}

TEST(SpriteTree, CollisionShapes)
{
    // Holds the fields of every shape kind, but each helper fills just those its own kind reads.
    struct Shape {
        uint8_t shape;
        TPointF centre;
        int32_t radius;
        TIntRect rect;
        TPointQuad quad;
        TGfxPolygon poly;
    };
    auto circle = [](float x, float y, int32_t r) { return Shape{0, {x, y}, r, {}, {}, {}}; };
    auto rect = [](int32_t l, int32_t t, int32_t r, int32_t b) { return Shape{1, {}, 0, {l, t, r, b}, {}, {}}; };
    auto quad = [](float x, float y, float w) {
        return Shape{2, {}, 0, {}, {{{x, y}, {x + w, y}, {x + w, y + w}, {x, y + w}}}, {}};
    };
    auto poly = [](float x, float y, float w) {
        // The first point is repeated at the end to close the outline.
        return Shape{3, {}, 0, {}, {}, {{x, y}, {x + w, y}, {x + w, y + w}, {x, y + w}, {x, y}}};
    };
    // Touching is not a hit. Two circles of radius 10 collide below a distance of 20, so 20 misses
    // and 19.9 hits. In the diagonal row the distance from (0, 0) to (3, 4) is 5, equal to the
    // radii 5 + 0, so it misses. The quad test is one-sided: it asks whether corners of the other
    // quad lie inside its own, so swapping the two sprites can change the answer.
    struct Case {
        const char* what;
        Shape a, b;
        bool hit;
    } cases[] = {
        {"circles exactly touching", circle(0, 0, 10), circle(20, 0, 10), false},
        {"circles 19.9 apart", circle(0, 0, 10), circle(19.9f, 0, 10), true},
        {"circles on a diagonal", circle(0, 0, 5), circle(3, 4, 0), false},
        {"rectangles sharing an edge", rect(0, 0, 10, 10), rect(10, 0, 20, 10), false},
        {"rectangles overlapping by one", rect(0, 0, 10, 10), rect(9, 9, 20, 20), true},
        {"rectangles apart vertically", rect(0, 0, 10, 10), rect(0, 10, 10, 20), false},
        {"small quad inside a big one", quad(0, 0, 100), quad(10, 10, 5), true},
        {"big quad around a small one: only the other's corners count", quad(10, 10, 5), quad(0, 0, 100), false},
        {"polygons overlapping", poly(0, 0, 10), poly(5, 5, 10), true},
        {"polygons apart", poly(0, 0, 10), poly(20, 20, 10), false},
        {"an unknown shape never hits", Shape{7, {}, 100, {0, 0, 10, 10}, {}, {}}, circle(0, 0, 100), false},
    };
    for (const auto& c : cases) {
        Scene scene;
        auto make = [&](const std::string& name, const Shape& sh) {
            auto* s = new Probe<TSprite>(scene.Engine.get(), &scene.Log, name);
            s->CanCollide = true;
            s->CollisionShape = sh.shape;
            s->CollisionCentre = sh.centre;
            s->CollisionRadius = sh.radius;
            s->CollisionRect = sh.rect;
            s->CollisionQuad = sh.quad;
            s->CollisionPolygon = sh.poly;
            return s;
        };
        auto* a = make("a", c.a);
        // The other sprite's shape field is not consulted.
        auto* b = make("b", c.b);
        // Set after make so that b's shape data stays valid and just the kind is wrong.
        b->CollisionShape = 99;
        a->TestCollision(b);
        // One call runs both hooks, first that of the sprite tested, then that of the other.
        const Strings want = c.hit ? Strings{"a:collide b", "b:collide a"} : Strings{};
        EXPECT_EQ(scene.Log, want) << c.what;
    }
}

TEST(SpriteTree, CollideAllSkipsDeadAndNonCollidingAndMeetsItself)
{
    Scene scene;
    auto make = [&](TSprite* parent, const std::string& name) {
        auto* s = new Probe<TSprite>(parent, &scene.Log, name);
        s->CanCollide = true;
        s->CollisionRadius = 5; // all at the origin
        return s;
    };
    auto* a = make(scene.Engine.get(), "a");
    auto* b = make(scene.Engine.get(), "b");
    auto* c = make(scene.Engine.get(), "c");
    auto* inner = make(b, "inner"); // not top-level: never a target
    // c overlaps the others, so this flag alone keeps it out of the log.
    c->CanCollide = false;
    a->CollideAll();
    // The loop does not leave out the caller. When a meets itself, both hooks run on the same
    // sprite, which gives the same entry twice.
    EXPECT_EQ(scene.Log, (Strings{"a:collide a", "a:collide a", "a:collide b", "b:collide a"}));

    scene.Log.clear();
    inner->CollideAll();
    // A nested sprite can still start the test, and it then meets the engine's direct children,
    // its own parent among them.
    EXPECT_EQ(scene.Log, (Strings{"inner:collide a", "a:collide inner", "inner:collide b", "b:collide inner"}));

    scene.Log.clear();
    b->Dead();
    a->CollideAll();
    // A dead sprite neither starts a collision nor is hit by one, so this call adds nothing.
    b->CollideAll();
    EXPECT_EQ(scene.Log, (Strings{"a:collide a", "a:collide a"}));
}

TEST(SpriteTree, CollisionHookFreeingASprite)
{
    // a's hook frees b: b's own hook must not run on freed memory, and the
    // loop over the engine's sprites must go on safely.
    class Killer : public TSprite {
    public:
        using TSprite::TSprite;
        TSprite* Victim = nullptr;
        int Hits = 0;
        void OnCollide(TSprite* other) override
        {
            ++Hits;
            if (other == Victim) {
                // Cleared before the delete, so no later hit is compared with a pointer to freed
                // memory.
                Victim = nullptr;
                delete other;
            }
        }
    };
    Scene scene;
    auto* a = new Killer(scene.Engine.get());
    auto* b = new Killer(scene.Engine.get());
    auto* c = new Killer(scene.Engine.get());
    for (TSprite* s : {static_cast<TSprite*>(a), static_cast<TSprite*>(b), static_cast<TSprite*>(c)}) {
        s->CanCollide = true;
        s->CollisionRadius = 5;
    }
    a->Victim = b;
    a->CollideAll();
    // Freeing b took it out of the engine's list at once, with no dead mark or later clean-up.
    EXPECT_EQ(scene.Engine->GetCount(), 2);
    // a met itself twice and b once; b's removal ends the loop before c.
    EXPECT_EQ(a->Hits, 3);
    EXPECT_EQ(c->Hits, 0);
}

TEST(SpriteTree, AssignCopiesTheListedFieldsOnly)
{
    Scene scene;
    auto* src = new TSprite(scene.Engine.get());
    // A sibling left at Z 0. Had dst been sorted again with its new Z of 9, this one would come
    // first in the Z order, which the last check would notice.
    auto* other = new TSprite(scene.Engine.get());
    auto* dst = new TSprite(scene.Engine.get());
    src->Name = "n";
    src->ImageName = "img";
    src->X = 1;
    src->Y = 2;
    // Moves src behind its siblings in the Z order, so it cannot take the first place either.
    src->SetZ(9);
    src->OffsetX = 3;
    src->OffsetY = 4;
    src->PatternIndex = 5;
    src->ImageIndex = 6;
    src->CollisionShape = 2;
    src->CanCollide = true;
    src->CollisionCentre = {7, 8};
    src->CollisionRadius = 9;
    src->CollisionRect = {1, 2, 3, 4};
    src->CollisionQuad[2] = {5, 6};
    src->Moving = false;
    src->DrawFx = 770;
    src->Visible = false;
    src->Width = 10;
    src->Height = 11;
    src->CollisionPolygon = {{1, 1}};
    src->Dead();
    dst->Assign(*src);
    EXPECT_EQ(dst->Name, "n");
    EXPECT_EQ(dst->ImageName, "img");
    EXPECT_EQ(dst->X, 1);
    EXPECT_EQ(dst->Y, 2);
    EXPECT_EQ(dst->Z(), 9);
    EXPECT_EQ(dst->OffsetX, 3);
    EXPECT_EQ(dst->OffsetY, 4);
    EXPECT_EQ(dst->PatternIndex, 5);
    EXPECT_EQ(dst->ImageIndex, 6);
    EXPECT_EQ(dst->CollisionShape, 2);
    EXPECT_TRUE(dst->CanCollide);
    EXPECT_EQ(dst->CollisionCentre, (TPointF{7, 8}));
    EXPECT_EQ(dst->CollisionRadius, 9);
    EXPECT_EQ(dst->CollisionRect, (TIntRect{1, 2, 3, 4}));
    EXPECT_EQ(dst->CollisionQuad, src->CollisionQuad);
    EXPECT_FALSE(dst->Moving);
    EXPECT_EQ(dst->DrawFx, 770u);
    EXPECT_FALSE(dst->Visible);
    // Width, Height, the polygon and the dead mark stay dst's own; 64 is the size a new sprite
    // starts with.
    EXPECT_EQ(dst->Width, 64);
    EXPECT_EQ(dst->Height, 64);
    EXPECT_TRUE(dst->CollisionPolygon.empty());
    EXPECT_FALSE(dst->IsDead);
    // Z came over without a re-sort: dst stays where its old Z put it.
    EXPECT_EQ(scene.Engine->ZOrder()[0], dst);
    (void)other;
}

TEST(SpriteTree, SpriteFreedInItsOwnDrawHook)
{
    class Fleeting : public Probe<TSprite> {
    public:
        using Probe<TSprite>::Probe;
        void DoDraw2() override
        {
            // Must come before the delete, since logging uses members of this sprite. Nothing may
            // follow the delete.
            Note("draw2");
            delete this;
        }
    };
    Scene scene;
    auto* a = new Fleeting(scene.Engine.get(), &scene.Log, "a");
    new Probe<TSprite>(a, &scene.Log, "a1");
    new Probe<TSprite>(scene.Engine.get(), &scene.Log, "b");
    // ZOrder: b, a. a goes in the first run of pass 2, its child with it.
    scene.Engine->Draw2();
    // Draw2 goes through the tree twice, so b appears in both runs. a is gone by the second, and
    // a1 was freed with it before its turn to draw.
    EXPECT_EQ(scene.Log, (Strings{"b:draw2", "a:draw2", "a:free", "a1:free", "b:draw2"}));
    EXPECT_EQ(scene.Engine->SpriteCount, 1);
}
