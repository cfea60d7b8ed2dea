/*
 * Tests the extended sprite: its draw modes, image names, animation, mouse box, bounds, groups and
 * copying. The drawing tests place a sprite under a view, call DoDraw and compare the recorded
 * calls with those of the matching drawing routine, or with literal values. The animation tests
 * tick the engine with Move and follow FramePos, from which the shown pattern is taken. The group
 * and selection tests work on lists held by the engine, which sprites join through their setters
 * and leave when they are deleted.
 */
#include "platform/Application.h"
#include "engine/GfxSpriteDraw.h"
#include "SpriteTestScene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace spritetest;

namespace {

using Strings = std::vector<std::string>;

class AnimProbe : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    int Starts = 0;
    int Ends = 0;
    void OnAnimationStart() override { ++Starts; }
    void OnAnimationEnd() override { ++Ends; }
};

} // namespace

TEST(SpriteEx, DrawModes)
{
    // The sprite sits at (100.7, 50.2) with offsets (1, -2) and extra offsets
    // (2.5, 0.5) under a view at (3.9, -1.2): px = Trunc(104.2 - 3) = 101,
    // py = Trunc(48.7 + 1) = 49. Each case says what it sets and how the
    // drawing must come out, through the routine that mode uses.
    using Setup = std::function<void(TSpriteEx&)>;
    using Expect = std::function<void(TGfxCanvas*, const TGfxImage*)>;
    struct Case {
        const char* what;
        Setup setup;
        Expect expect;
    } cases[] = {
        {"mode 0 defaults", [](TSpriteEx&) {},
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternScaledBGRA(c, i, 2, 101, 49, 1, 1, 0, false, false, 255, 255, 255, 255, 258);
         }},
        {"mode 0 cuts each component to 8 bits",
         [](TSpriteEx& s) {
             s.SetBGRA(-1, 555, 0, 300);
             s.ScaleX = 2;
             s.ScaleY = 0.5f;
             s.MirrorY = true;
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             // The low 8 bits of each component: -1 gives 255, 555 - 512 = 43, and 300 - 256 = 44.
             DrawPatternScaledBGRA(c, i, 2, 101, 49, 2, 0.5, 0, false, true, 255, 43, 0, 44, 258);
         }},
        {"mode 0 centred",
         [](TSpriteEx& s) {
             s.DrawCentered = true;
             s.ScaleX = s.ScaleY = 0.5f;
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternScaledBGRA(c, i, 2, 101, 49, 0.5, 0.5, 1, false, false, 255, 255, 255, 255, 258);
         }},
        {"mode 1 rotates about the centre, colour not cut",
         [](TSpriteEx& s) {
             s.SetDrawMode(1);
             s.SetBGRA(1, 555, 0, 128);
             s.Angle = 0.5f;
             s.CenterX = 16;
             s.CenterY = 12;
             s.ScaleX = 2;
             s.MirrorX = true;
             s.DrawFx = 770;
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             // 555 is 0x22B, so shifted into the green place it leaves 0x2B there and puts 0x02
             // into red, which was 0. With blue 1 and alpha 128 that makes 0x80022B01.
             DrawPatternRotated(c, i, 2, 101, 49, 16, 12, 0.5f, 2, 1, true, false, qv::ColorQuad(0x80022B01u), 770);
         }},
        {"mode 2 corner colours",
         [](TSpriteEx& s) {
             s.SetDrawMode(2);
             s.Color1 = 1;
             s.Color2 = 2;
             s.Color3 = 3;
             s.Color4 = 4;
             s.DrawCentered = true;
             s.ScaleX = 3;
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternScaled4C(c, i, 2, 101, 49, 3, 1, 1, false, false, 1, 2, 3, 4, 258);
         }},
        {"mode 3 free quad without X and Y, sprite colour",
         [](TSpriteEx& s) {
             // The corners replace X and Y, but the offsets and the view still count. In x the
             // shift is 3.5 - 3 = 0.5, so 0.5, 10, 11, -1 become 1, 10, 11, 0. In y it is -1.5 + 1
             // = -0.5, so 0, 1, 12, 9.9 become 0, 0, 11, 9. Truncation goes towards zero, which is
             // why -0.5 gives 0.
             s.SetDrawMode(3);
             s.X1 = 0.5f;
             s.Y1 = 0;
             s.X2 = 10;
             s.Y2 = 1;
             s.X3 = 11;
             s.Y3 = 12;
             s.X4 = -1;
             s.Y4 = 9.9f;
             s.SetBGRA(0, 0, 300, 255);
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             // Trunc(Xi + 3.5 - 3), Trunc(Yi - 1.5 + 1)
             DrawPatternQuad(c, i, 2, 1, 0, 10, 0, 11, 11, 0, 9, false, false, qv::ColorQuad(0xFF000000u | (300u << 16)),
                             258);
         }},
        {"mode 4 free quad, corner colours",
         [](TSpriteEx& s) {
             // The corner positions are left at their defaults here. The same shifts apply, so 10
             // becomes Trunc(10.5) = 10 in x but Trunc(9.5) = 9 in y.
             s.SetDrawMode(4);
             s.Color3 = 0x12345678u;
             s.MirrorX = s.MirrorY = true;
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternQuad(c, i, 2, 0, 0, 10, 0, 10, 9, 0, 9, true, true,
                             {0xFFFFFFFFu, 0xFFFFFFFFu, 0x12345678u, 0xFFFFFFFFu}, 258);
         }},
        {"SetDrawMode above 4 gives 0", [](TSpriteEx& s) { s.SetDrawMode(7); },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternScaledBGRA(c, i, 2, 101, 49, 1, 1, 0, false, false, 255, 255, 255, 255, 258);
         }},
        {"a negative mode draws nothing", [](TSpriteEx& s) { s.SetDrawMode(-1); },
         [](TGfxCanvas*, const TGfxImage*) {}},
        {"invisible draws nothing", [](TSpriteEx& s) { s.Visible = false; }, [](TGfxCanvas*, const TGfxImage*) {}},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Engine->ViewX = 3.9f;
        scene.Engine->ViewY = -1.2f;
        auto* s = new TSpriteEx(scene.Engine.get());
        s->ImageName = "sheet";
        s->PatternIndex = 2;
        s->X = 100.7f;
        s->Y = 50.2f;
        s->OffsetX = 1;
        s->OffsetY = -2;
        s->ExtraOffsetX = 2.5f;
        s->ExtraOffsetY = 0.5f;
        // Runs after the common values are set, so a case can override any of them.
        c.setup(*s);
        s->DoDraw();
        TRecordingCanvas want;
        c.expect(&want, scene.Images.Find("sheet"));
        ExpectSameCalls(scene.Canvas.Calls, want.Calls, c.what);
    }
}

TEST(SpriteEx, ColourSpillsAndPlacementByHand)
{
    // The same two rules as above, without going through the routines.
    Scene scene;
    auto* s = new TSpriteEx(scene.Engine.get());
    s->ImageName = "sheet";
    s->X = 10;
    s->Y = 20;
    s->SetGreen(555);
    // Red is cleared so that the bits of green that spill over are visible in the second colour.
    s->SetRed(0);
    s->DoDraw();
    s->SetDrawMode(1);
    s->DoDraw();
    ASSERT_EQ(scene.Canvas.Calls.size(), 2u);
    EXPECT_EQ(scene.Canvas.Calls[0].Colors[0], 0xFF002BFFu); // green 43
    EXPECT_EQ(scene.Canvas.Calls[1].Colors[0], 0xFF022BFFu); // 555 spills into red
    // At scale 1 the pattern is drawn at its own size, 32 by 24, from (10, 20) to (42, 44).
    const TPointQuad at = {{{10, 20}, {42, 20}, {42, 44}, {10, 44}}};
    EXPECT_EQ(scene.Canvas.Calls[0].Points, at);
}

TEST(SpriteEx, ImageKeyByLookup)
{
    // Lookup 0 joins the name and ImageIndex, lookup 1 uses the name alone, and both are
    // lower-cased. In the last row no image is found, so nothing is drawn and the failed lookup is
    // noted once.
    struct Case {
        uint8_t lookup;
        const char* drawn; // image name drawn, empty for none
        Strings unresolved;
    } cases[] = {
        {0, "bat12", {}},
        {1, "bat", {}},
        {2, "", {""}},
    };
    for (const auto& c : cases) {
        Scene scene;
        auto* s = new TSpriteEx(scene.Engine.get());
        s->ImageName = "Bat";
        s->ImageIndex = 12;
        s->ImageLookup = c.lookup;
        s->DoDraw();
        if (*c.drawn) {
            ASSERT_EQ(scene.Canvas.Calls.size(), 1u);
            EXPECT_EQ(scene.Canvas.Calls[0].Image, c.drawn);
        } else {
            EXPECT_TRUE(scene.Canvas.Calls.empty());
        }
        EXPECT_EQ(scene.Unresolved, c.unresolved);
    }
}

TEST(SpriteEx, AnimationDirectionsAndEndEvents)
{
    // Each row gives the start values, FramePos after each tick and the flags at the end. Going
    // forward, reaching FirstFrame + FrameCount wraps to the first frame or, unlooped, settles on
    // the last one and stops. With 4 frames and a speed of 2.5 the position jumps from 2.5 to 5,
    // is set back to 3, and never passes through frame 3 by itself, so no end event comes. At
    // quarter steps it spends four ticks in frame 3, yet the event is raised once. Going backward,
    // the end sets AnimationDone without calling the hook.
    struct Case {
        const char* what;
        uint8_t direction;
        bool looped;
        int32_t first, count;
        float speed, start;
        std::vector<float> trace; // FramePos after each tick
        bool on, done;
        int starts, ends;
    } cases[] = {
        {"forward looped", 0, true, 0, 4, 1, 0, {1, 2, 3, 0, 1}, true, true, 0, 1},
        {"forward quarter steps, not looped",
         0,
         false,
         0,
         4,
         0.25f,
         0,
         {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3, 3.25f, 3.5f, 3.75f, 3, 3},
         false,
         true,
         0,
         1},
        {"forward overshoot ends without the end event", 0, false, 0, 4, 2.5f, 0, {2.5f, 3}, false, false, 0, 0},
        {"forward from a later first frame", 0, true, 5, 2, 1, 5, {6, 5, 6}, true, true, 0, 1},
        {"forward with no frames: start and end at once", 0, true, 2, 0, 0.5f, 2, {2, 2}, true, true, 2, 2},
        {"backward not looped", 1, false, 0, 4, 1, 3, {2, 1, 0, 0, 0}, false, true, 0, 0},
        {"backward looped", 1, true, 0, 4, 1, 1, {0, 3, 2}, true, false, 0, 0},
        {"ping-pong looped flips past the last frame, unclamped",
         2,
         true,
         0,
         3,
         1,
         0,
         {1, 2, 3, 2, 1, 0, -1, 0, 1},
         true,
         false,
         0,
         0},
        {"ping-pong once", 2, false, 0, 2, 1, 0, {1, 2, 3, 2, 1, 0, 0}, false, false, 0, 0},
        {"an unknown direction only sets the pattern", 5, true, 0, 4, 1, 2.7f, {2.7f}, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        Scene scene;
        auto* s = new AnimProbe(scene.Engine.get());
        s->AnimationOn = true;
        s->PlayDirection = c.direction;
        s->LoopAnimation = c.looped;
        s->FirstFrame = c.first;
        s->FrameCount = c.count;
        s->FrameSpeed = c.speed;
        s->FramePos = c.start;
        std::vector<float> trace;
        for (size_t t = 0; t < c.trace.size(); ++t) {
            scene.Engine->Move(1.0f);
            trace.push_back(s->FramePos);
        }
        // Exact comparison of floats works because the speeds used are sums of powers of two, so
        // no step is rounded.
        EXPECT_EQ(trace, c.trace) << c.what;
        EXPECT_EQ(s->AnimationOn, c.on) << c.what;
        EXPECT_EQ(s->AnimationDone, c.done) << c.what;
        EXPECT_EQ(s->Starts, c.starts) << c.what;
        EXPECT_EQ(s->Ends, c.ends) << c.what;
        // Both indexes follow FramePos cut to a whole number, whatever the direction, so 2.7 shows
        // frame 2.
        EXPECT_EQ(s->PatternIndex, static_cast<int32_t>(s->FramePos)) << c.what;
        EXPECT_EQ(s->ImageIndex, static_cast<int32_t>(s->FramePos)) << c.what;
        EXPECT_FALSE(s->ReachedEnd) << c.what;
    }
}

TEST(SpriteEx, AnimationStopsWithItsSubtreeAndHonoursTheMoveCount)
{
    Scene scene;
    auto* holder = new TSprite(scene.Engine.get());
    auto* s = new AnimProbe(holder);
    s->StartAnimation("bat", 0, 8, 0.5f, true, true, true, 0);
    EXPECT_EQ(s->ImageName, "bat");
    EXPECT_TRUE(s->MirrorX);
    // The step is the speed times the move count, 0.5 * 3 = 1.5, which shows frame 1.
    scene.Engine->Move(3.0f);
    EXPECT_FLOAT_EQ(s->FramePos, 1.5f);
    EXPECT_EQ(s->PatternIndex, 1);
    // A sprite that is not moving holds up its children as well, so the animation below it stays
    // at 1.5.
    holder->Moving = false;
    scene.Engine->Move(1.0f);
    EXPECT_FLOAT_EQ(s->FramePos, 1.5f);

    // Restarting clears the end flag; SetFirstFrame moves the position only on a change.
    s->AnimationDone = true;
    // The first frame is 0 already, so the position stays at 1.5 while the end flag is still
    // cleared. Setting 4 below is a real change and moves the position there.
    s->SetFirstFrame(0);
    EXPECT_FALSE(s->AnimationDone);
    EXPECT_FLOAT_EQ(s->FramePos, 1.5f);
    s->SetFirstFrame(4);
    EXPECT_FLOAT_EQ(s->FramePos, 4.0f);
    s->AnimationDone = true;
    s->SetFramePos(2);
    EXPECT_FALSE(s->AnimationDone);
    s->SetAnimation("cat", 1, 2, 1, false, 1);
    EXPECT_EQ(s->ImageName, "cat");
    EXPECT_EQ(s->PlayDirection, 1);
    EXPECT_TRUE(s->MirrorX); // left alone
    EXPECT_FLOAT_EQ(s->FramePos, 2.0f);
}

TEST(SpriteEx, AnimationEndHookMayFreeItsSprite)
{
    class SelfFreeing : public TAnimatedSprite {
    public:
        using TAnimatedSprite::TAnimatedSprite;
        // The hook runs in the middle of the engine's Move, so after it returns neither the
        // animation code nor the engine may touch this sprite.
        void OnAnimationEnd() override { delete this; }
    };
    Scene scene;
    auto* s = new SelfFreeing(scene.Engine.get());
    new TSprite(scene.Engine.get());
    s->AnimationOn = true;
    // With a single frame the end event comes on the first tick. The plain sprite beside it must
    // survive.
    s->FrameCount = 1;
    s->FrameSpeed = 1;
    scene.Engine->Move(1.0f);
    EXPECT_EQ(scene.Engine->GetCount(), 1);
}

TEST(SpriteEx, IsMouseOverEdges)
{
    // The left and top edges belong to the box, the right and bottom ones do not. The view is
    // truncated before it is added to the cursor: 5 + Trunc(5.9) = 10 is inside and 15 + 5 = 20 is
    // outside; with -3.5, 13 - 3 = 10 is inside and 12 - 3 = 9 is outside.
    struct Case {
        int32_t cx, cy;
        float viewX, viewY;
        bool over;
    } cases[] = {
        {10, 10, 0, 0, true},   {19, 19, 0, 0, true},  {20, 15, 0, 0, false}, {15, 20, 0, 0, false},
        {9, 15, 0, 0, false},   {15, 9, 0, 0, false},  {5, 10, 5.9f, 0, true}, {15, 10, 5.9f, 0, false},
        {10, 13, 0, -3.5f, true}, {10, 12, 0, -3.5f, false},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Engine->ViewX = c.viewX;
        scene.Engine->ViewY = c.viewY;
        auto* s = new TSpriteEx(scene.Engine.get());
        s->MouseRect = {10, 10, 20, 20};
        Application().SetCursorPos(c.cx, c.cy);
        EXPECT_EQ(s->IsMouseOver(), c.over) << c.cx << "," << c.cy << " view " << c.viewX << "," << c.viewY;
    }
}

TEST(SpriteEx, BoundsRectRoundsHalvesToEven)
{
    Scene scene;
    auto* s = new TSpriteEx(scene.Engine.get());
    s->X = 10.5f;
    s->Y = 11.5f;
    s->Width = 64;
    s->Height = 3;
    // Each edge is rounded by itself, after the size is added. 10.5 goes to 10 and 11.5 to 12,
    // 74.5 to 74 and 14.5 to 14. Adding the height to the rounded top would have given 15.
    EXPECT_EQ(s->GetBoundsRect(), (TIntRect{10, 12, 74, 14}));
}

TEST(SpriteEx, GroupsAndSelection)
{
    Scene scene;
    TSpriteEngine& e = *scene.Engine;
    auto* a = new TSpriteEx(&e);
    auto* b = new TSpriteEx(&e);
    auto* c = new TSpriteEx(&e);
    EXPECT_EQ(e.GroupCount(), 10);
    a->SetGroupNumber(3);
    b->SetGroupNumber(3);
    c->SetGroupNumber(9);
    EXPECT_EQ(*e.GetGroup(3), (std::vector<TSpriteEx*>{a, b}));
    // Moving to another group leaves the old one first and joins at the end of the new one, so a
    // comes after c in group 9.
    a->SetGroupNumber(9);
    EXPECT_EQ(*e.GetGroup(3), (std::vector<TSpriteEx*>{b}));
    EXPECT_EQ(*e.GetGroup(9), (std::vector<TSpriteEx*>{c, a}));
    b->SetGroupNumber(12); // no such group: leaves 3, joins nothing
    EXPECT_TRUE(e.GetGroup(3)->empty());
    EXPECT_EQ(b->GroupNumber(), 12);
    EXPECT_EQ(e.GetGroup(10), nullptr);
    EXPECT_EQ(e.GetGroup(-1), nullptr);

    EXPECT_FALSE(e.HasSelection);
    c->SetSelected(true);
    a->SetSelected(true);
    b->SetSelected(true);
    // The list keeps the order of selection, not that of creation.
    EXPECT_EQ(e.SelectedList(), (std::vector<TSpriteEx*>{c, a, b}));
    EXPECT_TRUE(e.HasSelection);
    // Group 9 holds c and a. The sprite b has the number 12 and is in no group, so it stays
    // selected.
    e.DeselectGroup(9);
    EXPECT_EQ(e.SelectedList(), (std::vector<TSpriteEx*>{b}));
    delete b; // leaves the selection itself
    EXPECT_TRUE(e.SelectedList().empty());
    EXPECT_FALSE(e.HasSelection);

    // Shrinking the groups deselects the dropped ones.
    a->SetSelected(true);
    // Groups 0 to 4 remain. The sprite a was in group 9, which is dropped, and loses its selection
    // with it; a negative count is ignored.
    e.SetGroupCount(5);
    EXPECT_EQ(e.GroupCount(), 5);
    EXPECT_FALSE(a->Selected());
    e.SetGroupCount(-1);
    EXPECT_EQ(e.GroupCount(), 5);
    // Its stored group number may lie past the last group, so leaving the group on deletion has to
    // allow for a missing list.
    delete a; // its old group no longer exists
    c->SetSelected(true);
    e.ClearSelection();
    EXPECT_FALSE(c->Selected());
    EXPECT_FALSE(e.HasSelection);

    // A sprite without an engine has neither.
    TSpriteEx loose(nullptr);
    loose.SetGroupNumber(2);
    loose.SetSelected(true);
    EXPECT_EQ(loose.GroupNumber(), -1);
    EXPECT_FALSE(loose.Selected());
}

TEST(SpriteEx, AssignCopiesTheExtendedFieldsOnly)
{
    Scene scene;
    auto* src = new TAnimatedSprite(scene.Engine.get());
    auto* dst = new TAnimatedSprite(scene.Engine.get());
    src->ImageLookup = 0;
    src->X3 = 33;
    src->Y4 = 44;
    src->ExtraOffsetX = 5;
    src->CenterY = 6;
    src->MirrorY = true;
    src->ScaleX = 2;
    src->DrawCentered = true;
    src->SetBGRA(1, 2, 3, 4);
    src->Color2 = 7;
    src->Angle = 1.5f;
    // Written to the field directly, without going through SetDrawMode.
    src->DrawMode = 3;
    src->AnimationOn = true;
    src->FirstFrame = 4;
    src->FrameCount = 6;
    src->FrameSpeed = 0.5f;
    src->LoopAnimation = false;
    src->PlayDirection = 2;
    // X, the image name, the mouse box and PlayDirection are given values of their own so that
    // copying them by mistake would show.
    src->X = 1;
    src->ImageName = "x";
    src->MouseRect = {1, 1, 2, 2};
    // Set so that the test can see it cleared: Assign goes through SetFirstFrame, which moves the
    // position to 4 and resets this flag.
    dst->AnimationDone = true;
    dst->Assign(*src);
    EXPECT_EQ(dst->ImageLookup, 0);
    EXPECT_EQ(dst->X3, 33);
    EXPECT_EQ(dst->Y4, 44);
    EXPECT_EQ(dst->ExtraOffsetX, 5);
    EXPECT_EQ(dst->CenterY, 6);
    EXPECT_TRUE(dst->MirrorY);
    EXPECT_EQ(dst->ScaleX, 2);
    EXPECT_TRUE(dst->DrawCentered);
    EXPECT_EQ(ColorFromBytes(dst->Blue, dst->Green, dst->Red, dst->Alpha), ColorFromBytes(1, 2, 3, 4));
    EXPECT_EQ(dst->Color2, 7u);
    EXPECT_EQ(dst->Angle, 1.5f);
    EXPECT_EQ(dst->DrawMode, 3);
    EXPECT_TRUE(dst->AnimationOn);
    EXPECT_EQ(dst->FirstFrame, 4);
    EXPECT_EQ(dst->FramePos, 4.0f); // through SetFirstFrame
    EXPECT_FALSE(dst->AnimationDone);
    EXPECT_EQ(dst->FrameCount, 6);
    EXPECT_EQ(dst->FrameSpeed, 0.5f);
    EXPECT_FALSE(dst->LoopAnimation);
    // Not copied: the direction, the sprite fields, the mouse box.
    EXPECT_EQ(dst->PlayDirection, 0);
    // A sprite's default X, not the 1 from the source.
    EXPECT_EQ(dst->X, 200);
    EXPECT_EQ(dst->ImageName, "");
    EXPECT_EQ(dst->MouseRect, TIntRect{});
}
