/*
 * Drives the timer with a fake clock, so the ticks and sleeps of each pass can be checked exactly
 * without waiting. A test advances the clock and calls Idle, which either sleeps while the timer
 * is off or calls OnTimer; that handler logs the frame and calls Process, which calls OnProcess
 * once per tick due. The log therefore shows order as well as count, and the clock records what
 * was slept.
 */
#include "platform/Application.h"
#include "platform/GfxTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Time passes only when a test or a sleep says so.
class FakeClock : public qv::TFrameClock {
public:
    double Now() override { return T; }
    void Sleep(int32_t milliseconds) override
    {
        Sleeps.push_back(milliseconds);
        // Sleeping moves the clock too, so held time counts towards ticks: 2.3 ms, a 7 ms sleep
        // and 10 ms make 1.16 ticks at 60 a second, where 12.3 ms would give none.
        T += milliseconds / 1000.0;
    }
    void Advance(double milliseconds) { T += milliseconds / 1000.0; }

    double T = 100.0; // far from 0, so a pass measured from 0 would show
    std::vector<int32_t> Sleeps;
};

// A timer wired as the game wires it: each frame is logged as F, then the
// process step runs the ticks due, each logged as T.
struct WiredTimer {
    // The callbacks capture this, so a WiredTimer must stay where it was built, and the clock must
    // outlive its use.
    explicit WiredTimer(FakeClock& clock) : Timer(&clock)
    {
        Timer.OnTimer = [this] {
            Log += 'F';
            if (ProcessAfterFrame) Timer.Process();
        };
        Timer.OnProcess = [this] { Log += 'T'; };
    }
    TGfxTimer Timer;
    std::string Log;
    bool ProcessAfterFrame = true;
};

} // namespace

TEST(GfxTimer, PassesRunTheTicksDueAfterTheirFrame)
{
    struct Pass {
        double AfterMs;
        int32_t Ticks;
        std::vector<int32_t> Sleeps = {};
        // When false, the pass's time is lost: after an unprocessed 25 ms, the next 25 ms runs one
        // tick, not three.
        bool Process = true;
    };
    struct Case {
        const char* What;
        std::vector<Pass> Passes;
        int32_t MaxFps = 100;
        double Speed = 60.0;
        double Interval = 0.0; // the display's refresh, where presenting does not wait for it
    };
    // At 60 ticks a second 25 ms is 1.5 ticks: one runs, and the half left over gives the next 25
    // ms two. With a 1/60 s interval, a frame back after 2 ms has 14.67 ms left and sleeps 14; two
    // such passes make 1.92 ticks, so one has run.
    const Case cases[] = {
        {"a second runs 32 ticks, not 60, and drops the rest", {{1000, 32}, {1000, 32}, {25, 1}}},
        {"25 ms runs one tick and keeps half for the next", {{25, 1}, {25, 2}, {25, 1}, {25, 2}}},
        {"a pass faster than the cap sleeps the rest in whole ms", {{2.3, 0, {7}}, {10, 1}}},
        {"a pass at the cap is not held", {{10, 0}, {10, 1}}},
        {"at 4000 frames a second less than a ms is never slept", {{0.1, 0}, {25, 1}}, 4000},
        {"no cap", {{1, 0}, {16, 1}}, 0},
        {"a pass that Process did not follow adds nothing to the next", {{25, 0, {}, false}, {25, 1}, {25, 2}}},
        {"30 ticks a second", {{100, 3}, {50, 1}, {50, 2}}, 100, 30.0},
        {"a frame back sooner than the display refreshes waits out the rest", {{2, 0, {14}}, {2, 1, {14}}}, 4000, 60.0,
         1.0 / 60},
        {"frames that the display paces itself are not held", {{16.7, 1}, {16.7, 1}, {33.4, 2}}, 4000, 60.0, 1.0 / 60},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        WiredTimer t(clock);
        t.Timer.MaxFPS = c.MaxFps;
        t.Timer.Speed = c.Speed;
        t.Timer.FrameInterval = c.Interval;
        t.Timer.SetEnabled(true);
        for (size_t i = 0; i < c.Passes.size(); ++i) {
            const Pass& p = c.Passes[i];
            clock.Advance(p.AfterMs);
            clock.Sleeps.clear();
            t.Log.clear();
            t.ProcessAfterFrame = p.Process;
            t.Timer.Idle();
            std::string expected = "F";
            if (p.Process) expected.append(static_cast<size_t>(p.Ticks), 'T');
            EXPECT_EQ(t.Log, expected) << c.What << ", pass " << i;
            EXPECT_EQ(clock.Sleeps, p.Sleeps) << c.What << ", pass " << i;
        }
    }
}

TEST(GfxTimer, SwitchedOffItSleepsAndMeasuresAgainFromTheMomentItIsOn)
{
    FakeClock clock;
    WiredTimer t(clock);
    EXPECT_FALSE(t.Timer.Enabled());
    for (int i = 0; i < 3; ++i) {
        clock.Advance(1000);
        t.Timer.Idle();
    }
    EXPECT_EQ(clock.Sleeps, (std::vector<int32_t>{5, 5, 5}));
    EXPECT_EQ(t.Log, "");

    t.Timer.SetEnabled(true);
    clock.Advance(25);
    t.Timer.Idle();
    EXPECT_EQ(t.Log, "FT");

    // Off again: nothing, and the time spent off never turns into ticks.
    t.Timer.SetEnabled(false);
    clock.Advance(5000);
    t.Timer.Idle();
    t.Timer.SetEnabled(true);
    clock.Advance(25);
    t.Timer.Idle();
    // The half tick left before switching off survives: 0.5 plus 1.5 gives the last two ticks, and
    // the 5000 ms adds none.
    EXPECT_EQ(t.Log, "FTFTT");

    // Another clock starts the measurement afresh on its own time.
    FakeClock other;
    other.T = 7.0;
    t.Timer.SetClock(&other);
    other.Advance(25);
    t.Timer.Idle();
    EXPECT_EQ(t.Log, "FTFTTFT");
}

TEST(GfxTimer, TheGameTimerRunsAsTheApplicationsIdleHandler)
{
    TGfxTimer& timer = GameTimer();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Speed, 60.0);
    EXPECT_EQ(timer.MaxFPS, 100);
    FakeClock clock;
    timer.SetClock(&clock);
    ASSERT_TRUE(Application().OnIdle);
    Application().OnIdle();
    EXPECT_EQ(clock.Sleeps, (std::vector<int32_t>{5}));
    // GameTimer outlives this test but the clock is a local, so the timer must let go of it before
    // returning.
    timer.SetClock(nullptr);
}
