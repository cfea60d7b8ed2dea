// The desktop's edges that need no X server: when a window is worth drawing
// into, the frames skipped meanwhile with the ticks going on, and the end
// after a lost display.
#include "GfxTestDevice.h"

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/GfxTimer.h"
#include "platform/GfxWindowSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using TChange = qv::TWindowView::TChange;

TEST(WindowView, FramesAreSeenUnlessTheWindowIsHiddenMinimisedCoveredOrDestroyed)
{
    struct Case {
        const char* What;
        std::vector<TChange> Changes;
        bool Seen;
    };
    const Case cases[] = {
        {"a window as shown", {}, true},
        {"minimised", {TChange::Minimised}, false},
        {"minimised, then restored", {TChange::Minimised, TChange::Restored}, true},
        {"hidden", {TChange::Hidden}, false},
        {"hidden, then shown", {TChange::Hidden, TChange::Shown}, true},
        {"covered whole", {TChange::Covered}, false},
        {"covered, then partly uncovered", {TChange::Covered, TChange::Uncovered}, true},
        {"restored while still covered", {TChange::Covered, TChange::Minimised, TChange::Restored}, false},
        {"shown while still minimised", {TChange::Minimised, TChange::Hidden, TChange::Shown}, false},
        {"an expose, whatever was said before", {TChange::Minimised, TChange::Hidden, TChange::Covered, TChange::Exposed},
         true},
        {"destroyed, and no expose brings it back", {TChange::Destroyed, TChange::Shown, TChange::Exposed}, false},
    };
    for (const Case& c : cases) {
        qv::TWindowView view;
        for (TChange change : c.Changes) view.Note(change);
        EXPECT_EQ(view.Seen(), c.Seen) << c.What;
        EXPECT_EQ(view.Gone(), !c.Changes.empty() && c.Changes.front() == TChange::Destroyed) << c.What;
    }
}

// Time passes only in the timer's sleeps: a frame that is not drawn costs nothing.
class SleepClock : public qv::TFrameClock {
public:
    double Now() override { return T; }
    void Sleep(int32_t milliseconds) override { T += milliseconds / 1000.0; }
    double T = 50.0;
};

// The frame loop as the main form runs it: a frame on the device, then the ticks due.
class UnseenWindow : public qvtest::GfxDeviceTest {
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Device.EndScene();
        Timer.MaxFPS = 4000;
        Timer.FrameInterval = Device.RefreshInterval();
        Timer.OnTimer = [this] {
            Device.RenderFrame(0, [this] { ++Frames; });
            Timer.Process();
        };
        Timer.OnProcess = [this] { ++Ticks; };
        Timer.SetEnabled(true);
    }
    // Passes for Seconds of the clock; how many there were.
    int Run(double seconds)
    {
        const double end = Clock.T + seconds;
        int passes = 0;
        while (Clock.T < end && passes < 100000) {
            Timer.Idle();
            ++passes;
        }
        return passes;
    }

    SleepClock Clock;
    TGfxTimer Timer{&Clock};
    int Frames = 0;
    int Ticks = 0;
};

TEST_F(UnseenWindow, DrawsNothingWhileTheTicksGoOnAtTheirRateWithoutSpinning)
{
    ASSERT_GT(Device.RefreshInterval(), 0.0);
    struct Case {
        const char* What;
        std::vector<TChange> Changes;
    };
    const Case unseen[] = {
        {"minimised", {TChange::Minimised}},
        {"hidden", {TChange::Hidden}},
        {"covered whole", {TChange::Covered}},
    };
    for (const Case& c : unseen) {
        SCOPED_TRACE(c.What);
        for (TChange change : c.Changes) Device.NoteWindowChange(change);
        EXPECT_FALSE(Device.WindowSeen());
        Frames = Ticks = 0;
        const int passes = Run(2.0);
        EXPECT_EQ(Frames, 0);
        // Two seconds are 120 ticks, whether or not anything is drawn.
        EXPECT_NEAR(Ticks, 120, 2);
        // Each pass waits out the display's refresh instead of coming back at once.
        EXPECT_LE(passes, 2.0 / Device.RefreshInterval() * 1.1);

        // The next expose draws again.
        Device.NoteWindowChange(TChange::Exposed);
        EXPECT_TRUE(Device.WindowSeen());
        Run(0.1);
        EXPECT_GT(Frames, 0);
    }
}

// The end after the display has gone, in a process of its own: it must not
// return, and whatever it runs must not touch the window.
TEST(LostDisplay, RunsTheMainFormsCloseOnceAndEndsWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* What;
        bool ClosedBefore;
        bool Throws;
        const char* Said;
    };
    const Case cases[] = {
        {"the close runs the exit's save", false, false, "exit save"},
        {"a close that fails still ends well", false, true, "Closing without a display failed: disk gone"},
        {"a form closed already is not closed again", true, false, "exit save"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                TApplication app;
                TGfxDevice device; // never set up: there is no window to touch
                TForm form(&device);
                int closes = 0;
                form.OnClose = [&] {
                    if (++closes > 1) _exit(3);
                    if (c.Throws) throw std::runtime_error("disk gone");
                    std::fputs("exit save\n", stderr);
                };
                app.CreateForm(form);
                if (c.ClosedBefore) form.Close();
                app.EndOnLostDisplay();
            },
            ::testing::ExitedWithCode(0), c.Said)
            << c.What;
    }
}

} // namespace
