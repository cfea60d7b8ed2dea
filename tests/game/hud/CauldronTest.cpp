// The cauldron on a real game: what the level shows, the glow's swing, the
// splash, the mini-games' timer bar and offsets, and the fire's steering.
#include "HudTestSupport.h"

#include "game/hud/uCaldeirao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using gametest::TGameHarness;
using hudtest::TRecording;
using gametest::Windowed;

namespace n = qv::names;

namespace {

// Reads the first corner only, whose top byte is the alpha: 0x4BFFFFFF gives 75.
int32_t AlphaOf(const TRecordingCanvas::Call& c) { return static_cast<int32_t>(c.Colors[0] >> 24); }

// Right and bottom are exclusive, the form in which the canvas records a source, so the two can be
// compared directly.
TIntRect SrcOf(const TPattern& p) { return {p.Left, p.Top, p.Left + p.Width, p.Top + p.Height}; }

} // namespace

TEST(Cauldron, FirewoodLiquidAndGlowFollowTheLevel)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TCaldeirao& c = *g.Cauldron;
    // The levels stand in pairs around each limit, and the limit itself belongs to the lower
    // stage. Firewood changes above 40, 60 and 80, the liquid above 0, 40 and 70, the glow above 0
    // and 50; so 71 still shows liquid 3 and 70 shows 2.
    struct Case {
        double Level;
        int Firewood; // lenha_N
        int Liquid;
        int Glow; // after one tick from phase 0
    } cases[] = {
        {100, 3, 3, 75}, {81, 3, 3, 75}, {80, 2, 3, 75}, {71, 2, 3, 75}, {70, 2, 2, 75}, {61, 2, 2, 75}, {60, 1, 2, 75},
        {51, 1, 2, 75},  {50, 1, 2, 65}, {41, 1, 2, 65}, {40, 0, 1, 65}, {1, 0, 1, 65},  {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const std::string what = "level " + std::to_string(k.Level);
        // DoMove carries the glow's phase on from tick to tick. Without this reset the expected
        // alpha would depend on the cases run before.
        c.Glow = 0.0;
        c.GlowDirection = 0.0;
        g.CauldronLevel = k.Level;
        c.DoMove(1.0f);
        EXPECT_EQ(c.LiquidLevel, k.Liquid) << what;
        EXPECT_EQ(c.GlowAlpha, k.Glow) << what;
        const n::THudFrameRun& run = n::LiquidRuns[size_t(k.Liquid)];
        EXPECT_EQ(c.Liquid->FirstFrame, c.Liquid->FindPattern(run.First).Index) << what;
        EXPECT_EQ(c.Liquid->FrameCount, run.Count) << what;
        EXPECT_EQ(c.Liquid->AnimationOn, k.Liquid != 0) << what;

        TRecording rec(g);
        c.DoDraw();
        const auto& calls = rec.Canvas.Calls;
        // The calls are told apart by their place in this order, so the count must hold before
        // they are indexed. The glow is drawn even at level 0, with alpha 0.
        ASSERT_EQ(calls.size(), 5u) << what << ": stone, cauldron, firewood, glow, liquid";
        EXPECT_EQ(calls[2].Src, SrcOf(c.FindPattern(n::Firewood[size_t(k.Firewood)]))) << what;
        EXPECT_EQ(AlphaOf(calls[2]), 255) << what;
        EXPECT_EQ(calls[3].Src, SrcOf(c.FindPattern(n::Firewood[3]))) << what;
        EXPECT_EQ(AlphaOf(calls[3]), k.Glow) << what;
        // The still liquid shows its own frame, not the last one the animation left.
        if (k.Liquid == 0) {
            EXPECT_EQ(calls[4].Src, SrcOf(c.Liquid->FindPattern(run.First))) << what;
        }
    }
}

TEST(Cauldron, GlowSwingsSixtyUnitsOverAMinute)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TCaldeirao& c = *g.Cauldron;
    g.CauldronLevel = 90.0;
    std::vector<double> alpha;
    // At 60 ticks a second a full swing takes 3600 ticks. The lows come near 900 and 4500, so 4600
    // ticks take in both.
    for (int tick = 0; tick < 4600; ++tick) {
        c.DoMove(1.0f);
        alpha.push_back(c.GlowAlpha);
    }
    EXPECT_EQ(alpha.front(), 75.0);
    // min_element returns the first of equal values, here the low near tick 900. The second one is
    // therefore searched for from the high onwards.
    const auto low = std::min_element(alpha.begin(), alpha.end());
    const auto high = std::max_element(alpha.begin(), alpha.end());
    EXPECT_EQ(*low, 45.0);
    EXPECT_EQ(*high, 105.0);
    // The lowest after 15 s, the highest 30 s later, the lowest again 30 s on.
    EXPECT_NEAR(low - alpha.begin(), 900, 30);
    EXPECT_NEAR(high - alpha.begin(), 2700, 30);
    EXPECT_NEAR(std::find(high, alpha.end(), 45.0) - alpha.begin(), 4500, 30);
}

TEST(Cauldron, SplashShowsFourFramesOfEightTicksAndRestarts)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsRoom);
    TCaldeirao& c = *g.Cauldron;
    auto run = [&](int ticks) {
        std::vector<int32_t> frames;
        for (int i = 0; i < ticks; ++i) {
            c.DoMove(1.0f);
            frames.push_back(c.SplashFrame);
        }
        return frames;
    };
    // Drops the sounds made so far, so that the next call returns the splash's alone.
    h.NewSounds();
    c.Splash();
    EXPECT_EQ(h.NewSounds(), std::vector<std::string>{n::SplashSound});
    std::vector<int32_t> want;
    // Splash itself sets frame 1, and the frames are noted after each tick, so frame 1 is seen 7
    // times and the others 8: 7 + 24 + the closing 0 make 32.
    for (int frame = 1; frame <= 4; ++frame) want.insert(want.end(), frame == 1 ? 7 : 8, frame);
    want.push_back(0);
    EXPECT_EQ(run(32), want);

    c.Splash();
    // Ten ticks lead into frame 2, so the next splash interrupts a running one and has to go back
    // to frame 1.
    run(10);
    c.Splash();
    EXPECT_EQ(c.SplashFrame, 1);
    EXPECT_EQ(run(32), want) << "the second splash starts again and ends 32 ticks after it";

    g.SetState(gsMinigame2);
    c.Splash();
    // The sounds were last fetched after the first splash, so the list begins with the two
    // splashes in the room. In the second mini-game the letter's sound comes before the splash's.
    EXPECT_EQ(h.NewSounds(), (std::vector<std::string>{n::SplashSound, n::SplashSound, n::LetterInCauldronSound,
                                                       n::SplashSound}));
}

TEST(Cauldron, TimerBarOnlyInTheMinigamesCroppedByTheLevel)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TCaldeirao& c = *g.Cauldron;
    const TPattern bar = c.TimerSprite->FindPattern(n::TimerBar);
    ASSERT_GT(bar.Width, 0);
    // The cut is 110 pixels times the missing share of the level, truncated: level 50 cuts 55,
    // level 99 cuts 1.1 and so 1. Levels outside 0 to 100 count as the nearer end.
    struct Case {
        TGameState State;
        double Level;
        int Cut; // -1: no bar
    } cases[] = {
        {gsRoom, 50, -1},       {gsMinigame1, 100, 0}, {gsMinigame1, 0, 110},  {gsMinigame2, 50, 55},
        {gsMinigame2, 99, 1},   {gsMinigame1, 150, 0}, {gsMinigame1, -20, 110},
    };
    for (const Case& k : cases) {
        const std::string what = "level " + std::to_string(k.Level);
        g.SetState(k.State);
        g.CauldronLevel = k.Level;
        TRecording rec(g);
        c.DoDraw3();
        const auto bars = rec.Of(n::MinigameButtons);
        if (k.Cut < 0) {
            EXPECT_TRUE(bars.empty()) << what;
            continue;
        }
        ASSERT_EQ(bars.size(), 2u) << what << ": base and bar";
        EXPECT_EQ(AlphaOf(*bars[0]), 180) << what;
        EXPECT_FLOAT_EQ(bars[0]->Points[0].X, 692.0f) << what;
        EXPECT_FLOAT_EQ(bars[0]->Points[0].Y, 575.0f) << what;
        // The cut is taken from the right end of the source, and the quad narrows by as much, so
        // the bar gets shorter without being squeezed.
        EXPECT_EQ(bars[1]->Src, (TIntRect{bar.Left, bar.Top, bar.Left + bar.Width - k.Cut, bar.Top + bar.Height})) << what;
        EXPECT_FLOAT_EQ(bars[1]->Points[0].X, 697.0f) << what;
        EXPECT_FLOAT_EQ(bars[1]->Points[1].X - bars[1]->Points[0].X, float(bar.Width - k.Cut)) << what;
    }
}

TEST(Cauldron, OffsetsMoveEverythingButTheTimerBar)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.SetState(gsMinigame1);
    g.CauldronLevel = 30.0;
    TCaldeirao& c = *g.Cauldron;
    // One tick takes the liquid level over from the cauldron's level, and the splash puts its
    // frame on show. No tick follows, so the two drawings can differ only by the setters called
    // between them.
    c.DoMove(1.0f);
    c.Splash();
    auto draw = [&] {
        TRecording rec(g);
        c.DoDraw();
        c.DoDraw3();
        return rec.Canvas.Calls;
    };
    const std::vector<TRecordingCanvas::Call> before = draw();
    c.SetShowStone(false);
    c.SetOffsetX(205);
    c.SetOffsetY(52);
    c.SetLiquidLevel(c.LiquidLevel);
    // Offsets are subtracted, so positive ones move left and up: the fire goes from 742, 564 to
    // 537, 512.
    EXPECT_FLOAT_EQ(c.Fire->Position.X, 742.0f - 205);
    EXPECT_FLOAT_EQ(c.Fire->Position.Y, 564.0f - 52);
    EXPECT_FLOAT_EQ(c.Smoke->Position.X, 700.0f - 205);
    EXPECT_FLOAT_EQ(c.Smoke->Position.Y, 448.0f - 52);
    const std::vector<TRecordingCanvas::Call> after = draw();

    // The stone is gone; the particles are left out, they live by the clock.
    auto sprites = [](const std::vector<TRecordingCanvas::Call>& calls, bool stone) {
        std::vector<TRecordingCanvas::Call> kept;
        for (const auto& call : calls)
            if ((call.Image == "guiobjects" || call.Image == "liquids" || call.Image == "minigamebuttons") && call.HasSrc)
                kept.push_back(call);
        // The stone is the first call kept. Taking it out of the earlier drawing lines both lists
        // up, so that equal indexes mean the same sprite.
        if (stone) kept.erase(kept.begin());
        return kept;
    };
    const auto a = sprites(before, true);
    const auto b = sprites(after, false);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 8u) << "cauldron, firewood, glow, liquid, front, splash, timer base and bar";
    for (size_t i = 0; i < a.size(); ++i) {
        const bool timer = a[i].Image == "minigamebuttons";
        EXPECT_EQ(a[i].Src, b[i].Src) << i;
        EXPECT_FLOAT_EQ(b[i].Points[0].X, a[i].Points[0].X - (timer ? 0 : 205)) << a[i].Image << " " << i;
        EXPECT_FLOAT_EQ(b[i].Points[0].Y, a[i].Points[0].Y - (timer ? 0 : 52)) << a[i].Image << " " << i;
    }
}

TEST(Cauldron, FireIsSteeredWithinItsRangeWhateverTheLevel)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    // This is a reference, so it shows each change that SetCauldronLevel makes to the fire.
    const TXParticleSettings& fire = g.Cauldron->Fire->Settings;
    // The level is held to 0 to 100 for the fire, and NaN counts as 0. The rate is the level
    // without its fraction, the scale the level / 50: 12.5 gives 12 and 0.25.
    struct Case {
        double Level;
        int32_t Rate;
        float Scale;
    } cases[] = {
        {100, 100, 2.0f}, {50, 50, 1.0f}, {12.5, 12, 0.25f}, {0, 0, 0.0f},
        {-35, 0, 0.0f},   {160, 100, 2.0f}, {std::numeric_limits<double>::quiet_NaN(), 0, 0.0f},
        {std::numeric_limits<double>::infinity(), 100, 2.0f},
    };
    for (const Case& k : cases) {
        g.SetCauldronLevel(k.Level);
        const std::string what = "level " + std::to_string(k.Level);
        EXPECT_EQ(fire.EmissionRate, k.Rate) << what;
        EXPECT_FLOAT_EQ(fire.ScaleEnd.X, k.Scale) << what;
        EXPECT_FLOAT_EQ(fire.ScaleEnd.Y, k.Scale) << what;
        // NaN is not equal even to itself, so the comparison would fail for a level kept
        // correctly. For the others it shows that 160 is stored as 160 though the fire burns as at
        // 100.
        if (!std::isnan(k.Level)) {
            EXPECT_EQ(g.CauldronLevel, k.Level) << what << ": the level itself is kept";
        }
    }
}

TEST(Cauldron, NothingOfPassOneInTheIntro)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    ASSERT_EQ(g.State, gsIntro);
    TRecording rec(g);
    // Draws through the engine instead of calling the cauldron, so that a sprite of any owner
    // using these two images would be noticed.
    g.SpriteEngine->Draw();
    EXPECT_TRUE(rec.Of("guiobjects").empty());
    EXPECT_TRUE(rec.Of("liquids").empty());
}
