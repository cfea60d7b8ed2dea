#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace qv {

// Where the frame timer reads the time and how it waits; tests give it a
// clock of their own so no test sleeps or reads the real time.
class TFrameClock {
public:
    virtual ~TFrameClock() = default;
    // Seconds from some fixed moment.
    virtual double Now() = 0;
    virtual void Sleep(int32_t milliseconds) = 0;
};

// SDL's high-resolution counter and SDL_Delay.
std::unique_ptr<TFrameClock> CreateSdlClock();

} // namespace qv

// The frame timer: run from the application's idle handler, it draws one
// frame per pass and runs the logic ticks that are due at Speed ticks per
// second, whatever the frame rate.
class TGfxTimer {
public:
    // Null: a clock over SDL's counter of the timer's own.
    explicit TGfxTimer(qv::TFrameClock* clock = nullptr);
    ~TGfxTimer();
    TGfxTimer(const TGfxTimer&) = delete;
    TGfxTimer& operator=(const TGfxTimer&) = delete;

    double Speed = 60.0;  // logic ticks per second
    int32_t MaxFPS = 100; // frames per second at most; 0 or less: no cap
    // The display's refresh interval in seconds: where presenting does not
    // wait for the display (no vertical sync), a pass that comes sooner waits
    // out the rest of it, so frames are not drawn that nobody sees. 0: none.
    double FrameInterval = 0.0;
    std::function<void()> OnTimer;   // one frame
    std::function<void()> OnProcess; // one logic tick

    bool Enabled() const { return IsEnabled; }
    // Switching on starts the measurement: the first pass counts the time
    // from this moment.
    void SetEnabled(bool enabled);

    // Null goes back to a clock of the timer's own. The measurement restarts
    // on the new clock.
    void SetClock(qv::TFrameClock* clock);

    // One pass. Disabled: sleeps 5 ms. Enabled: holds the pass to at least
    // 1/MaxFPS and FrameInterval, turns the time since the previous pass into ticks (at most
    // MaxTicksPerPass; the rest is dropped, so after a stall the game slows
    // down instead of racing), adds them to the ticks due if Process ran
    // since the previous pass, and raises OnTimer.
    void Idle();

    // Runs the whole ticks due, one OnProcess each; the fraction waits for
    // the next pass. OnTimer calls it after drawing, so a frame shows the
    // state before its pass's ticks.
    void Process();

    // Ticks due, fraction included.
    double PendingTicks() const { return Accumulator; }

    static constexpr double MaxTicksPerPass = 32.0;

private:
    qv::TFrameClock& Clock();

    std::unique_ptr<qv::TFrameClock> OwnClock;
    qv::TFrameClock* External = nullptr;
    bool IsEnabled = false;
    bool Processed = true; // nothing is owed before the first pass
    double LastPass = 0.0;
    double Accumulator = 0.0;
};

// The frame timer of the program: made on first use, switched off, 60 ticks
// per second, a cap of 100 frames per second, and installed then as
// Application()'s idle handler.
TGfxTimer& GameTimer();
