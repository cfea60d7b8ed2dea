// The gargoyle on a real game: its visit tick by tick, the penalty, the
// spray, and the frames a second visit plays.
#include "HudTestSupport.h"

#include "game/hud/uGargula.h"

#include <gtest/gtest.h>

using gametest::TGameHarness;
using gametest::Script;
using hudtest::TRecording;
using gametest::Windowed;

namespace n = qv::names;

namespace {

struct TVisit {
    std::vector<uint8_t> States;           // after each tick
    std::vector<int32_t> Frames;           // PatternIndex after each tick
    std::vector<float> TimeLeft;           // after each tick
    std::vector<TPointF> At;               // position after each tick
};

// One visit from the OK to the gargoyle idle again; the spray's offset drawn is Spray.
TVisit Visit(TGame& g, int32_t spray)
{
    TGargula& gargoyle = *g.Gargoyle;
    TVisit v;
    gargoyle.Attack();
    for (int tick = 0; tick < 400 && (tick == 0 || gargoyle.State != 0); ++tick) {
        if (gargoyle.State == 1 && gargoyle.Step + 70.0 / 60 > gargoyle.Steps) Script(g.Random, {{5, spray}});
        gargoyle.DoMove(1.0f);
        v.States.push_back(gargoyle.State);
        v.Frames.push_back(gargoyle.PatternIndex);
        v.TimeLeft.push_back(g.Player->TimeLeft);
        v.At.push_back({gargoyle.X, gargoyle.Y});
    }
    return v;
}

// The ticks (from 1) at which the state first takes each value.
size_t FirstTick(const TVisit& v, uint8_t state)
{
    for (size_t i = 0; i < v.States.size(); ++i)
        if (v.States[i] == state) return i + 1;
    return 0;
}

// +1 when the frames of ticks [From, To) step up (allowing one wrap), -1 down.
int Direction(const TVisit& v, size_t from, size_t to)
{
    int up = 0, down = 0;
    for (size_t i = from; i + 1 < to; ++i) {
        up += v.Frames[i + 1] > v.Frames[i];
        down += v.Frames[i + 1] < v.Frames[i];
    }
    return up > down ? 1 : down > up ? -1 : 0;
}

} // namespace

TEST(Gargoyle, VisitTimelineAndPenalty)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TGargula& gargoyle = *g.Gargoyle;
    EXPECT_FLOAT_EQ(gargoyle.X, -200.0f);
    EXPECT_FLOAT_EQ(gargoyle.Y, -200.0f);
    g.Player->TimeLeft = 60.0f;
    g.Player->TotalTime = 1000.0f;
    h.NewSounds();
    const TVisit v = Visit(g, 3);
    EXPECT_EQ(h.NewSounds(), std::vector<std::string>{n::GargoyleSound});

    EXPECT_EQ(FirstTick(v, 2), 108u) << "flying in";
    EXPECT_EQ(FirstTick(v, 3), 208u) << "spraying 100 ticks";
    EXPECT_EQ(v.States.size(), 316u) << "flying away, then idle";
    EXPECT_EQ(v.States.back(), 0);
    // The last place of the way in lies just beyond its target.
    EXPECT_NEAR(v.At[106].X, 454.4, 0.5);
    EXPECT_NEAR(v.At[106].Y, 402.0, 0.5);
    EXPECT_NEAR(v.At.back().X, -204.0, 1.0);
    EXPECT_NEAR(v.At.back().Y, 98.0, 1.0);

    // The penalty falls with the turn, and may take the time below zero.
    EXPECT_FLOAT_EQ(v.TimeLeft[206], 60.0f);
    EXPECT_FLOAT_EQ(v.TimeLeft[207], -30.0f);
    EXPECT_FLOAT_EQ(g.Player->TotalTime, 1090.0f);

    // The spray starts once, where the gargoyle arrived, and stays there.
    EXPECT_FLOAT_EQ(gargoyle.Water->Position.X, float(qv::Round32(v.At[107].X + 151.0)));
    EXPECT_FLOAT_EQ(gargoyle.Water->Position.Y, float(qv::Round32(v.At[107].Y + 77.0 + 3)));
}

TEST(Gargoyle, ASecondVisitPlaysItsFramesBackwards)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TGargula& gargoyle = *g.Gargoyle;
    const int32_t fly = gargoyle.FindPattern(n::GargoyleFly.First).Index;
    const int32_t shoot = gargoyle.FindPattern(n::GargoyleShoot.First).Index;
    const int32_t turn = gargoyle.FindPattern(n::GargoyleTurn.First).Index;
    auto within = [](int32_t frame, int32_t first) { return frame >= first && frame < first + 8; };

    const TVisit first = Visit(g, 0);
    EXPECT_EQ(Direction(first, 0, 106), 1) << "flying in";
    EXPECT_EQ(Direction(first, 108, 206), 1) << "spraying";
    EXPECT_TRUE(within(first.Frames[50], fly));
    EXPECT_TRUE(within(first.Frames[150], shoot));
    // The turn runs backwards from "gargoyle_turn0000" (left at once: the first
    // step down truncates past it) to "gargoyle_turn0007".
    EXPECT_EQ(first.Frames[208], turn + 6);
    EXPECT_EQ(Direction(first, 208, 262), -1);
    EXPECT_TRUE(within(first.Frames[260], turn));
    EXPECT_TRUE(within(first.Frames[300], fly)) << "flying away after the turn";
    EXPECT_TRUE(gargoyle.MirrorX) << "facing the way out";

    const TVisit second = Visit(g, 0);
    EXPECT_EQ(Direction(second, 0, 106), -1) << "flying in";
    EXPECT_EQ(Direction(second, 108, 206), -1) << "spraying";
    EXPECT_TRUE(within(second.Frames[50], fly));
    EXPECT_TRUE(within(second.Frames[150], shoot));
    EXPECT_EQ(second.States.size(), 316u);
}

TEST(Gargoyle, DrawsItsFrameInPassThreeOnly)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TGargula& gargoyle = *g.Gargoyle;
    gargoyle.Attack();
    for (int i = 0; i < 40; ++i) gargoyle.DoMove(1.0f);
    TRecording rec(g);
    gargoyle.DoDraw();
    EXPECT_TRUE(rec.Canvas.Calls.empty());
    gargoyle.DoDraw3();
    const auto frames = rec.Of(n::Gargoyle);
    ASSERT_EQ(frames.size(), 1u);
    const TPattern p = gargoyle.GetCurrentPattern();
    EXPECT_EQ(frames[0]->Src, (TIntRect{p.Left, p.Top, p.Left + p.Width, p.Top + p.Height}));
    EXPECT_FLOAT_EQ(frames[0]->Points[0].X, float(qv::Round32(gargoyle.X)));
    EXPECT_FLOAT_EQ(frames[0]->Points[0].Y, float(qv::Round32(gargoyle.Y)));
    EXPECT_FALSE(frames[0]->Mirror) << "it flies in unmirrored";
}
