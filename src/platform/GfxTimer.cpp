#include "platform/GfxTimer.h"

#include "platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

class TSdlClock final : public TFrameClock {
public:
    TSdlClock() : Start(SDL_GetPerformanceCounter()), Frequency(static_cast<double>(SDL_GetPerformanceFrequency())) {}

    // From the clock's own start, so the count stays small enough for a
    // double to keep sub-microsecond steps.
    double Now() override { return static_cast<double>(SDL_GetPerformanceCounter() - Start) / Frequency; }
    void Sleep(int32_t milliseconds) override
    {
        if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
    }

private:
    Uint64 Start;
    double Frequency;
};

} // namespace

std::unique_ptr<TFrameClock> CreateSdlClock() { return std::make_unique<TSdlClock>(); }

} // namespace qv

TGfxTimer::TGfxTimer(qv::TFrameClock* clock) : External(clock) {}

TGfxTimer::~TGfxTimer() = default;

qv::TFrameClock& TGfxTimer::Clock()
{
    if (External) return *External;
    if (!OwnClock) OwnClock = qv::CreateSdlClock();
    return *OwnClock;
}

void TGfxTimer::SetEnabled(bool enabled)
{
    if (enabled && !IsEnabled) LastPass = Clock().Now();
    IsEnabled = enabled;
}

void TGfxTimer::SetClock(qv::TFrameClock* clock)
{
    External = clock;
    if (IsEnabled) LastPass = Clock().Now();
}

void TGfxTimer::Idle()
{
    qv::TFrameClock& clock = Clock();
    if (!IsEnabled) {
        clock.Sleep(5);
        return;
    }
    double now = clock.Now();
    const double minFrame = std::max(MaxFPS > 0 ? 1.0 / MaxFPS : 0.0, std::isfinite(FrameInterval) ? FrameInterval : 0.0);
    if (minFrame > 0) {
        const double early = minFrame - (now - LastPass);
        if (early > 0) {
            const auto ms = static_cast<int32_t>(early * 1000.0);
            if (ms > 0) clock.Sleep(ms);
            now = clock.Now();
        }
    }
    // A clock that steps back, or a speed that is no number, yields no ticks.
    const double elapsed = std::max(0.0, now - LastPass);
    LastPass = now;
    double ticks = elapsed * Speed;
    if (!(ticks > 0)) ticks = 0;
    ticks = std::min(ticks, MaxTicksPerPass);
    if (Processed) {
        Accumulator += ticks;
        Processed = false;
    }
    if (OnTimer) OnTimer();
}

void TGfxTimer::Process()
{
    Processed = true;
    // A pass measured a hair short of a whole tick still runs it.
    const double whole = std::floor(Accumulator + 1e-6);
    Accumulator = std::max(0.0, Accumulator - whole);
    // Take the ticks out first: a tick that throws does not leave them due again.
    for (auto n = static_cast<int32_t>(whole); n > 0; --n)
        if (OnProcess) OnProcess();
}

TGfxTimer& GameTimer()
{
    // Never freed: the idle handler may run it until the process ends.
    static TGfxTimer* timer = [] {
        auto* t = new TGfxTimer;
        Application().OnIdle = [t] { t->Idle(); };
        return t;
    }();
    return *timer;
}
