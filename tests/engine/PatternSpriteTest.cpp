/*
 * Checks the pattern sprite's draws by comparing recorded canvas calls. Sheet fills a sprite with
 * known values, a draw runs on the scene's canvas, and the expected calls come from running a
 * drawing routine with written-out arguments on a second recording canvas. That shows which
 * argument lands where, but not the geometry inside the routine, so one test compares a quad with
 * literal numbers instead. The remaining tests cover the stored pivot, uncropped drawing, the
 * engine's own draw pass and missing images or records.
 */
#include "engine/GfxSpriteDraw.h"
#include "SpriteTestScene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace spritetest;

namespace {

// A pattern sprite far from where it draws, under a moved view: the draws
// must use only the position they are given.
template <class T = TSpriteExPattern>
T* Sheet(Scene& scene)
{
    // The expected calls hold just the position given to the draw. One that mixed in this view,
    // the sprite's (500, 400) or its offsets 7 and 9 would miss those coordinates.
    scene.Engine->ViewX = 100;
    scene.Engine->ViewY = 50;
    auto* s = new T(scene.Engine.get());
    s->ImageName = "Sheet";
    // Each record is an index, a name and a source box of x, y, width and height. Cage occurs
    // twice with different boxes, so a lookup by name shows which one it takes.
    s->Patterns = {{0, "Cage", 1, 2, 10, 20}, {1, "star", 30, 0, 8, 6}, {2, "Cage", 50, 50, 1, 1}};
    s->PatternCount = 3;
    s->X = 500;
    s->Y = 400;
    s->OffsetX = 7;
    s->ExtraOffsetY = 9;
    s->Angle = 0.25f;
    s->ScaleX = 2;
    s->ScaleY = 3;
    s->CenterX = 4;
    s->CenterY = 5;
    s->SetBGRA(1, 2, 3, 4);
    s->MirrorX = true;
    return s;
}

} // namespace

TEST(PatternSprite, NamedAndIndexedDraws)
{
    using Draw = std::function<void(TSpriteExPattern&)>;
    using Expect = std::function<void(TGfxCanvas*, const TGfxImage*)>;
    // The sprite's own colour bytes are 1, 2, 3, 4; the draws in the sprite colour replace its
    // alpha 4 with their argument 77.
    const TColorQuad sprite77 = ColorQuadFromBytes(1, 2, 3, 77);
    struct Case {
        const char* what;
        Draw draw;
        Expect expect;
    } cases[] = {
        {"by name, white with the low byte of alpha",
         [](TSpriteExPattern& s) { s.DrawPatternByName(10, 20, "star", 0x180); },
         [](TGfxCanvas* c, const TGfxImage* i) {
             // 0x180 is 384, whose low byte is 0x80. The box 30, 0, 8, 6 is star's record, and 4,
             // 5, 0.25, 2, 3 are the pivot, angle and scales from Sheet.
             DrawPatternPartRotated(c, i, 0, 10, 20, 30, 0, 8, 6, 4, 5, 0.25, 2, 3, true, false, ColorQuadWhite(0x80),
                                    770);
         }},
        {"by name finds the first of two",
         [](TSpriteExPattern& s) { s.DrawPatternByName(-5, 0, "Cage", 255); },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotated(c, i, 0, -5, 0, 1, 2, 10, 20, 4, 5, 0.25, 2, 3, true, false, ColorQuadWhite(255),
                                    770);
         }},
        {"by name is case-sensitive: the empty pattern, a zero-sized quad",
         [](TSpriteExPattern& s) { s.DrawPatternByName(10, 20, "cage", 255); },
         [](TGfxCanvas* c, const TGfxImage* i) {
             // A name that matches nothing still reaches the routine, unlike an index outside the
             // list, which makes no call at all.
             DrawPatternPartRotated(c, i, 0, 10, 20, 0, 0, 0, 0, 4, 5, 0.25, 2, 3, true, false, ColorQuadWhite(255),
                                    770);
         }},
        {"by name in given colours, unmasked",
         [](TSpriteExPattern& s) { s.DrawPatternByNameBGRA(10, 20, "star", 9, 555, 7, 6); },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotated(c, i, 0, 10, 20, 30, 0, 8, 6, 4, 5, 0.25, 2, 3, true, false,
                                    ColorQuadFromBytes(9, 555, 7, 6), 770);
         }},
        {"by index in the sprite colour",
         [](TSpriteExPattern& s) { s.DrawPatternIndex(10, 20, 1, 77); },
         [&](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotated(c, i, 0, 10, 20, 30, 0, 8, 6, 4, 5, 0.25, 2, 3, true, false, sprite77, 770);
         }},
        {"by index outside the list draws nothing", [](TSpriteExPattern& s) { s.DrawPatternIndex(10, 20, 3, 77); },
         [](TGfxCanvas*, const TGfxImage*) {}},
        {"by a negative index draws nothing", [](TSpriteExPattern& s) { s.DrawPatternIndex(10, 20, -1, 77); },
         [](TGfxCanvas*, const TGfxImage*) {}},
        {"the current pattern",
         [](TSpriteExPattern& s) {
             s.PatternIndex = 2;
             s.DrawCurrentPattern(10, 20, 77);
         },
         [&](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotated(c, i, 0, 10, 20, 50, 50, 1, 1, 4, 5, 0.25, 2, 3, true, false, sprite77, 770);
         }},
        {"the current pattern outside the list draws nothing",
         [](TSpriteExPattern& s) {
             s.PatternIndex = 9;
             s.DrawCurrentPattern(10, 20, 77);
             s.DrawCurrentPatternPivot(10, 20, 1, 1, 77);
         },
         [](TGfxCanvas*, const TGfxImage*) {}},
        {"the current pattern about a given pivot, white",
         [](TSpriteExPattern& s) {
             s.PatternIndex = 1;
             s.DrawCurrentPatternPivot(10, 20, 7, 8, 99);
         },
         [](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotated(c, i, 0, 10, 20, 30, 0, 8, 6, 7, 8, 0.25, 2, 3, true, false, ColorQuadWhite(99),
                                    770);
         }},
        {"stretched",
         [](TSpriteExPattern& s) { s.DrawPatternStretched(10, 20, 100, 50, 1, 77); },
         [&](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotatedMid(c, i, 0, 10, 20, 100, 50, 30, 0, 8, 6, 4, 5, 0.25, 2, 3, true, false, sprite77,
                                       770);
         }},
        {"stretched and rotated about the centre",
         [](TSpriteExPattern& s) { s.DrawPatternStretchedRotated(10, 20, 101, 50, 1.5, 0.5, 1, 77); },
         [&](TGfxCanvas* c, const TGfxImage* i) {
             // The pivot is half the stretched size: 101 / 2 = 50.5, so the division must keep its
             // fraction, and 50 / 2 = 25. The angle 1.5 and the one scale 0.5, used for both axes,
             // replace the sprite's 0.25, 2 and 3.
             DrawPatternPartRotatedMid(c, i, 0, 10, 20, 101, 50, 30, 0, 8, 6, 50.5, 25, 1.5, 0.5, 0.5, true, false,
                                       sprite77, 770);
         }},
        {"stretched and rotated about the middle of the bottom edge",
         [](TSpriteExPattern& s) { s.DrawPatternStretchedRotatedBase(10, 20, 100, 50, -1, 2, 0, 77); },
         [&](TGfxCanvas* c, const TGfxImage* i) {
             DrawPatternPartRotatedMid(c, i, 0, 10, 20, 100, 50, 1, 2, 10, 20, 50, 50, -1, 2, 2, true, false,
                                       sprite77, 770);
         }},
        {"cropped: left, right, top, bottom become the cuts left, top, right, bottom, without rotation",
         [](TSpriteExPattern& s) { s.DrawPatternCropped(10, 20, 1, 2, 3, 4, "Cage", 200); },
         [](TGfxCanvas* c, const TGfxImage* i) {
             // The angle is 0 although the sprite's is 0.25, while its pivot, scales and mirroring
             // still apply.
             DrawPatternCutRotated(c, i, 0, 10, 20, 1, 2, 10, 20, 1, 3, 2, 4, 4, 5, 0, 2, 3, true, false,
                                   ColorQuadWhite(200), 770);
         }},
    };
    // A new scene for each case keeps changes apart, since some cases set PatternIndex and some
    // draws store a new pivot in the sprite.
    for (const auto& c : cases) {
        Scene scene;
        TSpriteExPattern* s = Sheet(scene);
        c.draw(*s);
        TRecordingCanvas want;
        c.expect(&want, scene.Images.Find("sheet"));
        ExpectSameCalls(scene.Canvas.Calls, want.Calls, c.what);
    }
}

TEST(PatternSprite, ArgumentOrderByHand)
{
    // The cropped draw's sides, seen in the quad without going through the
    // routine: 10 x 20 at (10, 20) less 1 left, 2 right, 3 top, 4 bottom.
    Scene scene;
    TSpriteExPattern* s = Sheet(scene);
    s->ScaleX = s->ScaleY = 1;
    s->MirrorX = false;
    s->DrawPatternCropped(10, 20, 1, 2, 3, 4, "Cage", 255);
    ASSERT_EQ(scene.Canvas.Calls.size(), 1u);
    const auto& call = scene.Canvas.Calls[0];
    // Cage's box starts at (1, 2) and is 10 by 20: left 1 + 1 = 2, top 2 + 3 = 5, right 11 - 2 =
    // 9, bottom 22 - 4 = 18.
    EXPECT_EQ(call.Src, (TIntRect{2, 5, 9, 18}));
    // The drawn box shrinks by the same cuts instead of being stretched back: x runs from 10 + 1 =
    // 11 to 20 - 2 = 18, y from 20 + 3 = 23 to 40 - 4 = 36.
    const TPointQuad at = {{{11, 23}, {18, 23}, {18, 36}, {11, 36}}};
    EXPECT_EQ(call.Points, at);
    EXPECT_EQ(call.Image, "sheet");
    EXPECT_EQ(call.Pattern, 0);
}

// The stretched rotated draws write their pivot into CenterX and CenterY, so a later draw that
// reads those fields turns about it. A size of 40 by 30 gives (20, 15) for the centre and (20, 30)
// for the bottom edge.
TEST(PatternSprite, PivotStoredByStretchedRotatedStays)
{
    Scene scene;
    TSpriteExPattern* s = Sheet(scene);
    s->DrawPatternStretchedRotated(0, 0, 40, 30, 0, 1, 0, 255);
    EXPECT_EQ(s->CenterX, 20);
    EXPECT_EQ(s->CenterY, 15);
    s->DrawPatternStretchedRotatedBase(0, 0, 40, 30, 0, 1, 7, 255); // index outside: the pivot still changes
    EXPECT_EQ(s->CenterY, 30);
    scene.Canvas.Clear();
    s->DrawPatternByName(10, 20, "star", 255);
    TRecordingCanvas want;
    DrawPatternPartRotated(&want, scene.Images.Find("sheet"), 0, 10, 20, 30, 0, 8, 6, 20, 30, 0.25, 2, 3, true, false,
                           ColorQuadWhite(255), 770);
    ExpectSameCalls(scene.Canvas.Calls, want.Calls, "by name after the pivot moved");
}

TEST(PatternSprite, CroppedWithoutCropsIsTheNamedDrawUnturned)
{
    Scene scene;
    TSpriteExPattern* s = Sheet(scene);
    s->DrawPatternCropped(10, 20, 0, 0, 0, 0, "star", 255);
    // The calls are copied first, because the second draw records into the same canvas after it is
    // cleared.
    TRecordingCanvas cropped = scene.Canvas;
    scene.Canvas.Clear();
    s->Angle = 0;
    s->DrawPatternByName(10, 20, "star", 255);
    ExpectSameCalls(cropped.Calls, scene.Canvas.Calls, "crops 0");
}

TEST(PatternSprite, PassOneAndTheDefaults)
{
    Scene scene;
    auto* plain = Sheet(scene);
    auto* owner = Sheet<TSpriteExPatternWithOutDoDraw>(scene);
    EXPECT_EQ(plain->DrawFx, 770u);
    EXPECT_TRUE(plain->Patterns.size() == 3 && TSpriteExPattern(nullptr).Patterns.empty());
    plain->Visible = false;
    owner->X = -5000; // never culled
    scene.Engine->Draw();
    EXPECT_TRUE(scene.Canvas.Calls.empty());
    EXPECT_EQ(scene.Engine->DrawCount, 1); // counted as drawn all the same

    // DrawDefault draws by the draw mode, as a plain pattern sprite would.
    owner->DrawDefault();
    plain->Visible = true;
    // Both sprites must stand at the same X for their quads to match. DoDraw is called directly,
    // so culling by the engine plays no part.
    plain->X = -5000;
    plain->DoDraw();
    ASSERT_EQ(scene.Canvas.Calls.size(), 2u);
    ExpectSameCalls({scene.Canvas.Calls[0]}, {scene.Canvas.Calls[1]}, "DrawDefault");
    EXPECT_EQ(scene.Canvas.Calls[0].Pattern, 0);

    // Without a resolvable image nothing is drawn by any of the draws.
    scene.Canvas.Clear();
    plain->ImageName = "gone";
    plain->DrawPatternByName(0, 0, "star", 255);
    plain->DrawPatternStretched(0, 0, 5, 5, 0, 255);
    plain->DrawPatternCropped(0, 0, 0, 0, 0, 0, "star", 255);
    EXPECT_TRUE(scene.Canvas.Calls.empty());
    EXPECT_EQ(scene.Unresolved.size(), 3u);

    // SetPatternCount does not resize; an index past the records reads empty.
    plain->SetPatternCount(5);
    EXPECT_EQ(plain->Patterns.size(), 3u);
    EXPECT_EQ(plain->GetPattern(4), TPattern{});
    EXPECT_EQ(plain->GetCurrentPattern().Name, "Cage");
}
