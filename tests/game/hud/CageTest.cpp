// The fairy cage on a real game, away from any room: the fairies' flutter,
// the rattle, the door, the drawing and the refills of the cage.
#include "HudTestSupport.h"

#include "game/hud/uCage.h"
#include "game/shell/uMouse.h"

#include <gtest/gtest.h>

#include <algorithm>

using gametest::TGameHarness;
using gametest::Script;
using hudtest::TRecording;
using gametest::Windowed;

namespace n = qv::names;

namespace {

// ResetFairies makes one fairy per hint, so the hints are set first. The old fairies are only
// marked dead by it and are freed by the flush, so a fairy pointer taken before a refill must not
// be used after it.
void Refill(TGame& g, int32_t hints)
{
    g.Player->Hints = hints;
    g.Cage->ResetFairies();
    g.SpriteEngine->FreeDeadSprites();
}

// The game's cursor sprite over the cage, the button held, in a room.
void PressOnCage(TGame& g)
{
    g.SetState(gsRoom);
    g.Mouse->X = 750.0f;
    g.Mouse->Y = 90.0f;
    g.MouseDown = true;
}

} // namespace

TEST(Cage, OneFairyPerHintInCreationOrder)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    Refill(g, 3);
    ASSERT_EQ(g.Cage->Fairies.size(), 3u);
    // Place and direction are checked only against their ranges, lower bound included and upper
    // excluded, while the mode and the first cell are the same for each new fairy.
    for (const TFadinha* f : g.Cage->Fairies) {
        EXPECT_GE(f->X, 700.0f);
        EXPECT_LT(f->X, 760.0f);
        EXPECT_GE(f->Y, 30.0f);
        EXPECT_LT(f->Y, 110.0f);
        EXPECT_LT(f->Direction, 4);
        EXPECT_EQ(f->Mode, 0);
        EXPECT_EQ(f->PatternIndex, n::FairyFirstCell) << "the first cell from the start";
    }
    // Wings beat over cells 1 to 8, one a tick.
    TFadinha& f = *g.Cage->Fairies.front();
    std::vector<int32_t> cells;
    // Nine ticks are enough to show the wrap: the first tick goes from cell 1 to 2, the seventh
    // reaches 8, and the eighth goes back to 1, not to 0.
    for (int i = 0; i < 9; ++i) {
        f.DoMove(1.0f);
        cells.push_back(f.PatternIndex);
    }
    EXPECT_EQ(cells, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 1, 2}));
}

TEST(Cage, RefillsLeaveNoDeadFairyInTheList)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    Refill(g, 3);
    // The list is copied because the reset fills the cage's own list anew. The pointers stay
    // readable until FreeDeadSprites, and as that memory is still taken, no new fairy can share an
    // old one's address in the count below.
    const std::vector<TFadinha*> old = g.Cage->Fairies;
    // A fairy on its way when the hint key refills the cage no longer counts.
    old[0]->Mode = 1;
    g.FlyingFairies = 1;
    g.Player->Hints = 2;
    g.Cage->ResetFairies();
    EXPECT_EQ(g.FlyingFairies, 0);
    for (const TFadinha* f : old) EXPECT_TRUE(f->IsDead);
    ASSERT_EQ(g.Cage->Fairies.size(), 2u);
    for (const TFadinha* f : g.Cage->Fairies) {
        EXPECT_FALSE(f->IsDead);
        EXPECT_EQ(std::count(old.begin(), old.end(), f), 0);
    }
    // A second refill before the flush marks them again; the flush frees them
    // all while the cage goes on using only the newest.
    g.Cage->ResetFairies();
    PressOnCage(g);
    g.Cage->DoMove(1.0f);
    g.Cage->DoDraw3();
    g.SpriteEngine->FreeDeadSprites();
    g.Cage->DoMove(1.0f);
    g.Cage->DoDraw3();
    EXPECT_EQ(g.Cage->Fairies.size(), 2u);
    // Seven fairies were made since the test began, 3 + 2 + 2. The first five are dead and freed,
    // so the engine's own list, not just the cage's, must hold two.
    int fairies = 0;
    for (TSprite* s : g.SpriteEngine->List()) fairies += dynamic_cast<TFadinha*>(s) != nullptr;
    EXPECT_EQ(fairies, 2);
}

TEST(Cage, EmptyCageHangsStillAndIgnoresPresses)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    Refill(g, 0);
    // Level 0 is the one at which a rattle starts most easily, so stillness here comes from the
    // empty cage and not from chance. Each draw changes the seed, so an equal seed after 60 ticks
    // proves that none was made.
    g.CauldronLevel = 0.0;
    PressOnCage(g);
    h.NewSounds();
    const uint32_t seed = g.Random.Seed;
    for (int i = 0; i < 60; ++i) g.Cage->DoMove(1.0f);
    EXPECT_TRUE(g.Cage->Hover);
    EXPECT_EQ(g.Cage->Angle, 0.0f);
    EXPECT_EQ(g.Cage->Shake, 0.0);
    EXPECT_EQ(g.Random.Seed, seed) << "no rattle is drawn";
    EXPECT_TRUE(h.NewSounds().empty());
}

TEST(Cage, HoverBoxIsHalfOpen)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    // The mouse is rounded to whole pixels before the test: 779.4 counts as 779 and is inside,
    // 779.6 as 780 and is outside. The box is thus 720 to 780 by 50 to 130, without its right and
    // bottom edges.
    struct Case {
        float X, Y;
        bool Inside;
    } cases[] = {{720, 50, true}, {779.4f, 129.4f, true}, {779.6f, 90, false}, {750, 129.6f, false},
                 {719.4f, 90, false}, {750, 49.6f, true}};
    for (const Case& k : cases) {
        g.Mouse->X = k.X;
        g.Mouse->Y = k.Y;
        g.Cage->DoMove(1.0f);
        EXPECT_EQ(g.Cage->Hover, k.Inside) << k.X << ", " << k.Y;
    }
}

TEST(Cage, RattleByChanceOfTheLevel)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    Refill(g, 1);
    TCage& cage = *g.Cage;
    g.CauldronLevel = 100.0;
    // The draw runs from 0 to 104 and must be greater than the level, so at level 100 only 101 to
    // 104 start a rattle.
    Script(g.Random, {{105, 100}});
    cage.DoMove(1.0f);
    EXPECT_EQ(cage.Shake, 0.0) << "a draw of 100 does not beat level 100";

    // The second draw, of range 10, picks the side: 6 gives a shake of +20 and 5 one of -20. The
    // angle first turns against the sign of the shake.
    struct Case {
        int32_t Side; // the second draw
        double Shake;
        float FirstTurn; // sign of the angle after the first ticks
    } cases[] = {{6, 20.0, -1.0f}, {5, -20.0, 1.0f}};
    for (const Case& k : cases) {
        Script(g.Random, {{105, 101}, {10, k.Side}});
        std::vector<float> angles;
        cage.DoMove(1.0f);
        // The tick that starts the rattle already takes off one of its 24 steps: 20 * 23 / 24 is
        // about 19.17.
        EXPECT_NEAR(cage.Shake, k.Shake * 23 / 24, 1e-9);
        angles.push_back(cage.Angle);
        // The cap of 40 ends the loop even if the shake never reaches exactly zero; the size check
        // then fails instead of the test hanging.
        while (cage.Shake != 0.0 && angles.size() < 40) {
            cage.DoMove(1.0f);
            angles.push_back(cage.Angle);
        }
        EXPECT_EQ(angles.size(), 24u) << "a rattle lasts 24 ticks";
        // A short turn one way, a longer one back, a short one home.
        const float dt = float(1.0 / 60);
        // The cage turns 1/60 a tick: six ticks out to 0.1, twelve back to -0.1, six home. Where
        // the turn is near, a tolerance of one more step lets rounding move it by a tick.
        EXPECT_NEAR(angles[4], 5 * dt * k.FirstTurn, 1e-4);
        EXPECT_NEAR(angles[5], 6 * dt * k.FirstTurn, 1e-4 + dt);
        EXPECT_NEAR(angles[17], -6 * dt * k.FirstTurn, 1e-4 + dt);
        EXPECT_NEAR(angles[23], 0.0f, 1e-4 + dt);
        // A draw of 0 cannot beat level 100, so this tick starts no new rattle and shows only the
        // reset of the angle.
        Script(g.Random, {{105, 0}});
        cage.DoMove(1.0f);
        EXPECT_EQ(cage.Angle, 0.0f) << "then it snaps back";
    }
}

TEST(Cage, FairiesFlutterInsideTheBox)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    Refill(g, 1);
    TFadinha& f = *g.Cage->Fairies.front();
    struct Case {
        float X, Y;
        uint8_t From, To;
    } cases[] = {
        {759, 30, 0, 1},  // created at the edge: turns on its first tick
        {740, 95, 0, 3},  {750, 95, 0, 3}, // both fire: Y decides
        {730, 60, 0, 0},  {715, 60, 1, 0}, {730, 95, 1, 2}, {715, 95, 1, 2},
        {715, 70, 2, 3},  {730, 50, 2, 1}, {715, 50, 2, 1}, {750, 70, 3, 2}, {730, 50, 3, 0}, {750, 50, 3, 0},
    };
    // Directions 0 and 3 fly right, 0 and 1 fly down. A tick moves first and turns afterwards:
    // from 759, 30 going 0 the fairy reaches 760, 31, then takes direction 1, yet is still
    // mirrored for the flight just made.
    for (const Case& k : cases) {
        f.X = k.X;
        f.Y = k.Y;
        f.Direction = k.From;
        f.DoMove(1.0f);
        const std::string what = std::to_string(k.X) + ", " + std::to_string(k.Y) + " going " + std::to_string(k.From);
        EXPECT_EQ(f.Direction, k.To) << what;
        EXPECT_FLOAT_EQ(f.X, k.X + (k.From == 0 || k.From == 3 ? 1.0f : -1.0f)) << what;
        EXPECT_FLOAT_EQ(f.Y, k.Y + (k.From <= 1 ? 1.0f : -1.0f)) << what;
        EXPECT_EQ(f.MirrorX, k.From == 0 || k.From == 3) << what << ": it faces the way it flew";
    }
}

TEST(Cage, DoorOpensForwardsAndClosesBackwards)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TCage& cage = *g.Cage;
    EXPECT_EQ(cage.PatternIndex, n::CageDoorFirst);
    auto play = [&](int ticks) {
        std::vector<int32_t> frames;
        for (int i = 0; i < ticks; ++i) {
            cage.DoMove(1.0f);
            frames.push_back(cage.PatternIndex);
        }
        return frames;
    };
    // Each door frame lasts about ten ticks: 2 from the start, 3 at index 10, 5 at index 30, where
    // the animation stops by itself.
    cage.PlayOpen();
    auto open = play(60);
    EXPECT_EQ(open.front(), 2);
    EXPECT_EQ(open[10], 3);
    EXPECT_EQ(open.back(), 5);
    EXPECT_FALSE(cage.AnimationOn);
    EXPECT_NEAR(std::find(open.begin(), open.end(), 5) - open.begin(), 30, 1);

    cage.PlayClose();
    // Closing has one frame more, 6 down to 2, so the last is reached near index 40.
    auto close = play(70);
    EXPECT_EQ(close.front(), 6);
    EXPECT_EQ(close.back(), 2);
    // Sorted when read from the back means that the frame never steps up on the way.
    EXPECT_TRUE(std::is_sorted(close.rbegin(), close.rend()));
    EXPECT_NEAR(std::find(close.begin(), close.end(), 2) - close.begin(), 40, 1);
    EXPECT_FALSE(cage.AnimationOn);
}

TEST(Cage, DrawsBackFairiesFrontAndDoor)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    Refill(g, 2);
    TCage& cage = *g.Cage;
    TRecording rec(g);
    cage.DoDraw();
    cage.DoDraw3();
    const auto& calls = rec.Canvas.Calls;
    std::vector<std::string> images;
    for (const auto& c : calls) images.push_back(c.Image);
    EXPECT_EQ(images, (std::vector<std::string>{"cage", "fairies", "fairie-glow", "fairies", "fairie-glow", "cage",
                                                "cage"}));
    // The checks below index up to call 6, so a wrong count has to end the test here.
    ASSERT_EQ(calls.size(), 7u);
    const TFadinha& f = *cage.Fairies.front();
    EXPECT_EQ(calls[2].Colors, (TColorQuad{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x0AFFFFFFu}));
    EXPECT_EQ(calls[2].DrawFx, 1792u);
    EXPECT_FLOAT_EQ(calls[2].Points[0].X, f.X - 30.0f);
    EXPECT_FLOAT_EQ(calls[2].Points[0].Y, f.Y - 30.0f);
    // The back, the front and the door share one image, so the width of the source tells which
    // pattern was drawn.
    EXPECT_EQ(calls[0].Src.Width(), cage.FindPattern(n::CageBack).Width);
    EXPECT_EQ(calls[5].Src.Width(), cage.FindPattern(n::CageFront).Width);
    EXPECT_EQ(calls[6].Src.Width(), cage.GetPattern(n::CageDoorFirst).Width);
    EXPECT_FLOAT_EQ(calls[6].Points[0].X, 690.0f);
    EXPECT_FLOAT_EQ(calls[6].Points[0].Y, 17.0f);

    g.SetState(gsIntro);
    TRecording intro(g);
    cage.DoDraw();
    EXPECT_TRUE(intro.Canvas.Calls.empty());
}
