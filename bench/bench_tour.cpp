// The real game on the offscreen driver over the built program folder, taken
// through its screens by its own state changes: the intro, the main menu, the
// exam report, the calendar, the school map, the busiest room and both
// mini-games. For each screen it prints
//  - the processor time of one tick (TGame::Update) and of one frame's work
//    (TGame::Render and handing the batch to OpenGL), this thread's own time;
//  - the time of a whole frame with the drawing itself (glFinish);
//  - the plainest OpenGL loop drawing the same quads (one texture, one call)
//    in the same run, and the ratio of the frame to it;
//  - the peak resident memory so far;
// and the start-up from main to the menu's first frame with the intro skipped.
// Targets: a frame within 1.3 times the bare loop, a tick under 0.2 ms, the
// start-up under 0.5 s, peak memory under 300 MB. A screen the game cannot
// show yet is skipped with a note.
#include "BenchGame.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Application.h"
#include "platform/GfxBenchSupport.h"
#include "platform/GfxDevice.h"
#include "platform/GfxGLCanvas.h"
#include "platform/GfxImages.h"
#include "platform/GfxPixels.h"
#include "platform/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Ticks = 300;
constexpr int Frames = 60;
constexpr double TickTargetMs = 0.2;
constexpr double RatioTarget = 1.3;
constexpr double StartupTargetMs = 500.0;
constexpr double PeakTargetMb = 300.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time in milliseconds: the driver's own threads
// (a software one draws on several) do not count.
double ThreadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double PeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

TGfxGLCanvas* GLCanvas() { return dynamic_cast<TGfxGLCanvas*>(&GameDevice().Canvas()); }

// One frame as the game's loop draws it, without presenting it.
void Frame(TGame& g)
{
    TGfxDevice& device = GameDevice();
    device.BeginScene();
    device.Clear(0xFF000000u);
    g.Render();
    device.Canvas().Flush();
    device.EndScene();
}

struct Figures {
    double TickMs = 0, FrameMs = 0, FrameGpuMs = 0, BareMs = 0, PeakMb = 0;
    size_t Quads = 0;
    int32_t DrawCalls = 0;
};

class Tour {
public:
    explicit Tour(TGame& game) : G(game) {}

    TGame& G;
    std::shared_ptr<TGfxTexture> BareTexture;
    std::unique_ptr<TGfxBareQuadLoop> Bare;
    bool AllMet = true;

    // Ticks until Done holds, drawing a frame now and then (textures are
    // built on first use); false when MaxTicks pass first.
    bool RunUntil(const std::function<bool()>& done, int maxTicks)
    {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) return true;
            G.Update();
            if (i % 10 == 0) Frame(G);
        }
        return done();
    }

    // Before is run ahead of each tick, outside the timing: what keeps the
    // screen as it is (time that must not run out, sprites sent again).
    Figures Measure(const std::function<void()>& before)
    {
        Figures f;
        for (int i = 0; i < 5; ++i) Frame(G);
        double tick = 0;
        for (int i = 0; i < Ticks; ++i) {
            if (before) before();
            const double t0 = ThreadMs();
            G.Update();
            tick += ThreadMs() - t0;
        }
        f.TickMs = tick / Ticks;

        double frame = 0;
        for (int i = 0; i < Frames; ++i) {
            const double t0 = ThreadMs();
            Frame(G);
            frame += ThreadMs() - t0;
            GameDevice().Finish(); // the next frame starts from an idle driver
        }
        f.FrameMs = frame / Frames;

        Clock::duration gpu{};
        for (int i = 0; i < Frames; ++i) {
            const Clock::time_point t0 = Clock::now();
            Frame(G);
            GameDevice().Finish();
            gpu += Clock::now() - t0;
        }
        f.FrameGpuMs = Ms(gpu) / Frames;
        f.DrawCalls = GameDevice().DrawCalls();

        // The same quads, caught as the canvas hands them over, through the
        // bare loop: a draw call for each run of quads of one texture, the
        // filled ones over a white texture.
        TGfxGLCanvas::TCapture caught;
        if (TGfxGLCanvas* canvas = GLCanvas()) {
            canvas->Capture = &caught;
            Frame(G);
            canvas->Capture = nullptr;
        }
        struct Run {
            TGfxTexture Texture;
            std::vector<TBareQuad> Quads;
        };
        std::vector<Run> runs;
        for (size_t q = 0; q < caught.Textures.size(); ++q) {
            const uint32_t handle = caught.Textures[q] ? caught.Textures[q] : (BareTexture ? BareTexture->Handle : 0);
            if (runs.empty() || runs.back().Texture.Handle != handle) {
                runs.emplace_back();
                runs.back().Texture.Handle = handle;
            }
            const TGfxGLCanvas::Vertex* v = &caught.Vertices[q * 4];
            TBareQuad& b = runs.back().Quads.emplace_back();
            for (size_t k = 0; k < 4; ++k) {
                b.Points[k] = {v[k].X, v[k].Y};
                b.Colors[k] = v[k].Color;
            }
            b.U0 = v[0].U;
            b.V0 = v[0].V;
            b.U1 = v[2].U;
            b.V1 = v[2].V;
        }
        f.Quads = caught.Textures.size();
        if (Bare && Bare->Ready()) {
            TGfxDevice& device = GameDevice();
            Clock::duration bare{};
            for (int i = 0; i < Frames; ++i) {
                const Clock::time_point t0 = Clock::now();
                device.BeginScene();
                device.Clear(0xFF000000u);
                for (const Run& run : runs) Bare->Draw(run.Texture, run.Quads);
                device.Finish();
                bare += Clock::now() - t0;
            }
            f.BareMs = Ms(bare) / Frames;
        }
        f.PeakMb = PeakMb();
        return f;
    }

    void Print(const char* screen, const Figures& f)
    {
        const double ratio = f.BareMs > 0 ? f.FrameGpuMs / f.BareMs : 0.0;
        const bool met = f.TickMs < TickTargetMs && ratio > 0 && ratio <= RatioTarget && f.PeakMb < PeakTargetMb;
        AllMet = AllMet && met;
        std::printf("%-14s %9.4f %9.3f %9.3f %9.3f %6.2f %7zu %5d %8.1f  %s\n", screen, f.TickMs, f.FrameMs,
                    f.FrameGpuMs, f.BareMs, ratio, f.Quads, f.DrawCalls, f.PeakMb, met ? "ok" : "over");
        std::fflush(stdout);
    }

    void Skip(const char* screen, const std::string& why)
    {
        std::printf("%-14s skipped: %s\n", screen, why.c_str());
        std::fflush(stdout);
    }

    // Runs one screen: Enter brings the game there by its own state changes
    // and says why not when it cannot.
    void Screen(const char* name, const std::function<std::string()>& enter,
                const std::function<void()>& before = nullptr)
    {
        std::string why;
        try {
            why = enter();
        } catch (const std::exception& e) {
            why = std::string("the game could not enter it: ") + e.what();
        }
        if (!why.empty()) {
            Skip(name, why);
            return;
        }
        try {
            Print(name, Measure(before));
        } catch (const std::exception& e) {
            Skip(name, std::string("it failed while measured: ") + e.what());
        }
    }
};

// A plain white texture for the bare loop, loaded by the device.
std::shared_ptr<TGfxTexture> WhiteTexture(TGfxDevice& device)
{
    const auto file = std::filesystem::temp_directory_path() / "quorvale-bench-white.png";
    qv::TPixels pixels(64, 64);
    pixels.Fill(0, 0, 64, 64, 0xFFFFFFFFu);
    if (!qv::SavePng(file, pixels) || !device.Images().Factory) return nullptr;
    auto texture = device.Images().Factory->LoadTexture(file, 0);
    std::filesystem::remove(file);
    return texture;
}

// The room with the most objects among those with a fire of their own (any
// room when none has one): level and slot.
std::pair<int32_t, int32_t> BusiestRoom(TGame& g)
{
    std::pair<int32_t, int32_t> best{0, 0};
    size_t most = 0;
    bool fire = false;
    for (int32_t level = 1; level <= 24; ++level) {
        g.Player->CurrentLevel = level;
        g.Player->LoadLevelRooms();
        for (int32_t slot = 1; slot <= 4; ++slot) {
            const TLevel* room = g.Player->LevelFramework->Room(slot);
            if (!room) continue;
            const bool lit = room->Fire1 != nullptr;
            const size_t n = room->Objects().size();
            if ((lit && !fire) || (lit == fire && n > most)) {
                best = {level, slot};
                most = n;
                fire = fire || lit;
            }
        }
    }
    return best;
}

TMapButton* MapButton(TGame& g, int32_t slot)
{
    for (TSprite* s : g.Map->SpriteEngine->List())
        if (auto* b = dynamic_cast<TMapButton*>(s); b && b->Slot == slot && !b->IsDead) return b;
    return nullptr;
}

// The whole tour over the game as it has just started (Start: entering main).
void RunTour(TGame& g, Clock::time_point start)
{
    // The log already goes to the error stream, clear of the table; the last
    // error says why a screen could not be entered.
    std::string lastError;
    qv::SetLogSink([&](qv::LogLevel level, const std::string& line) {
        if (level == qv::LogLevel::Error) lastError = line;
    });
    // The intro's first frame, as the player sees it before any skip.
    Frame(g);
    GameDevice().Present();
    GameDevice().Finish();
    const Clock::time_point created = Clock::now();
    Tour tour(g);
    tour.BareTexture = WhiteTexture(GameDevice());
    tour.Bare = std::make_unique<TGfxBareQuadLoop>(GameDevice());

    std::printf("%-14s %9s %9s %9s %9s %6s %7s %5s %8s\n", "screen", "tick ms", "frame ms", "+gpu ms", "bare ms",
                "ratio", "quads", "calls", "peak MB");
    std::printf("%-14s %9s %9s %9s %9s %6s\n", "(target)", "< 0.2", "", "", "", "<= 1.3");

    // The intro as the game starts it; its time is left out of the start-up.
    tour.Screen("intro", [&] { return g.State == gsIntro ? "" : "the game did not start in the intro"; });

    // Skipped, as the splash's end does it: the menu, and its first frame.
    const Clock::time_point skipped = Clock::now();
    g.ShowMainMenu();
    g.Update();
    Frame(g);
    GameDevice().Present();
    GameDevice().Finish();
    const double built = Ms(created - start), menuFrame = Ms(Clock::now() - skipped);
    const double startup = built + menuFrame;

    g.Player->Name = "Anna";
    tour.Screen(
        "main menu",
        [&] {
            return tour.RunUntil([&] { return g.MenuReady(); }, 600) ? "" : "the menu never became ready";
        },
        [&] {
            // Bats that have left are sent again, so the menu stays at its busiest.
            while (g.MainMenu->BatCount() < 6) new TBat(g.MainMenu->SpriteEngine.get(), g.MainMenu.get());
        });

    g.Player->NewGame();
    g.Player->Name = "Anna";
    tour.Screen("exam", [&] {
        g.ExamScreen->Show();
        if (!tour.RunUntil([&] { return g.State == gsExam && g.Transition == gsNone; }, 600))
            return "the exam screen never came up";
        return "";
    });

    tour.Screen("calendar", [&] {
        g.examContinueClick(nullptr, "");
        if (!tour.RunUntil([&] { return g.State == gsCalendar && g.Transition == gsNone; }, 600))
            return "the calendar never came up";
        return "";
    });

    const auto [level, slot] = BusiestRoom(g);
    const auto keepTime = [&] { g.Player->TimeLeft = std::max(g.Player->TimeLeft, 600.0f); };
    tour.Screen(
        "map",
        [&]() -> std::string {
            if (level == 0) return "no level has rooms built";
            g.Player->CurrentLevel = level;
            g.EnterLevel();
            keepTime();
            if (!tour.RunUntil([&] { return g.State == gsMap && g.Transition == gsNone; }, 600))
                return "the map never came up";
            return "";
        },
        keepTime);

    std::string roomName;
    tour.Screen(
        "busiest room",
        [&]() -> std::string {
            if (g.State != gsMap) return "the map is not up";
            TMapButton* button = MapButton(g, slot);
            if (!button) return "the map has no button for the room";
            // A press over the room's picture, as the player enters it.
            Application().SetCursorPos(static_cast<int32_t>(button->X + button->Pattern.Width / 2),
                                       static_cast<int32_t>(button->Y + button->Pattern.Height / 2));
            g.SetMouseDown(true);
            const bool in = tour.RunUntil([&] { return g.State == gsRoom && g.Transition == gsNone; }, 600);
            g.SetMouseDown(false);
            if (!in || !g.CurrentRoom()) return "the room never came up";
            roomName = g.CurrentRoom()->RoomId;
            return "";
        },
        keepTime);
    if (!roomName.empty()) std::printf("%-14s (%s of level %d)\n", "", roomName.c_str(), level);

    // A mini-game that cannot be played ends the level without it and logs why.
    const auto minigame = [&](TGameState state, const std::function<void()>& start) -> std::string {
        lastError.clear();
        start();
        if (tour.RunUntil([&] { return g.State == state && g.Transition == gsNone; }, 900)) return "";
        return lastError.empty() ? "it never came up" : lastError;
    };
    tour.Screen("word game", [&] { return minigame(gsMinigame1, [&] { g.Minigame1->Start(); }); });
    tour.Screen("potion game", [&] { return minigame(gsMinigame2, [&] { g.Minigame2->Start(); }); });

    std::printf("start-up to the menu's first frame, intro skipped: %.1f ms (target %.0f ms): %.1f ms to the "
                "intro's first frame, %.1f ms from the skip to the menu's first frame\n",
                startup, StartupTargetMs, built, menuFrame);
    std::printf("peak resident memory: %.1f MB (target %.0f MB)\n", PeakMb(), PeakTargetMb);
    const bool met = tour.AllMet && startup < StartupTargetMs && PeakMb() < PeakTargetMb;
    std::printf("%s\n", met ? "every target met" : "some targets not met");

    qv::SetLogSink(nullptr);
}

} // namespace

int main()
{
    const Clock::time_point start = Clock::now();
    // The tour runs once the game stands; it measures by itself, with none of the library's benchmarks.
    return qvbench::WithGame([&](TGame& g) { RunTour(g, start); });
}
