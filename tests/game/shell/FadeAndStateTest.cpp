// Screen states and fades, on a real game, and the changes of screen they
// drive.
#include "PlaySupport.h"
#include "screens/ScreenTestSupport.h"

#include "game/screens/uCaldendar.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/ShellNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;
namespace n = qv::names;

namespace {


// Counts the fade's notifications: each one ends the screen change the
// game is told of, which the counter then starts again.
struct Notifications {
    // The armed transition is only a marker: any state but gsNone would do, since a notification
    // is seen by its being reset to gsNone.
    TGame& Game;
    int Count = 0;
    void Arm() { Game.Transition = gsMap; }
    void Check()
    {
        // Has to be called after every step that may notify. Two notifications between checks
        // would count as one.
        if (Game.Transition == gsNone) {
            ++Count;
            Arm();
        }
    }
};

} // namespace

TEST(GameStates, EachStateHasItsScreen)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    EXPECT_EQ(g.ActiveScreen, nullptr) << "none before the first change";
    // The index is the number of the state. State 5 is played on the game object itself, and a
    // null entry means that entering the state clears the active screen.
    const TTelaAtiva* screens[] = {nullptr,       nullptr,        nullptr,          nullptr,
                                   g.Map.get(),   &g,             nullptr,          nullptr,
                                   g.MainMenu.get(), g.Calendar.get(), g.ExamScreen.get(), nullptr,
                                   nullptr};
    for (int s = 0; s <= 12; ++s) {
        g.SetState(static_cast<TGameState>(s));
        EXPECT_EQ(g.State, s);
        EXPECT_EQ(g.ActiveScreen, screens[s]) << s;
    }
    // Starts from a state with a screen, so that keeping it can be told from clearing it.
    g.SetState(gsMap);
    g.SetState(static_cast<TGameState>(13));
    EXPECT_EQ(g.State, 13);
    EXPECT_EQ(g.ActiveScreen, g.Map.get()) << "a state beyond the table keeps the screen";
}

TEST(FadeControl, PhasesLastTheirTimeAndNotifyAtTheirEnds)
{
    TGameHarness h(Windowed());
    Notifications n{h.Game()};
    TFadeControl f(&h.Game());
    // At 60 ticks a second these times should last 60, 30 and 120 ticks.
    f.FadeInTime = 1.0;
    f.HoldTime = 0.5;
    f.FadeOutTime = 2.0;
    n.Arm();
    std::vector<std::pair<TFadeState, int>> phases; // state and ticks spent in it
    TFadeState last = f.State;
    int ticks = 0;
    std::vector<int> notifiedAt;
    // Ends once the steady state has been reached and noted in last. The three phases need about
    // 210 ticks, so 400 leaves room.
    for (int i = 1; i <= 400 && !(f.State == fsSteady && last == fsSteady); ++i) {
        f.Update();
        ++ticks;
        const int before = n.Count;
        n.Check();
        if (n.Count != before) notifiedAt.push_back(i);
        if (f.State != last) {
            // The tick that changes the state is counted for the phase it ends.
            phases.emplace_back(last, ticks);
            ticks = 0;
            last = f.State;
        }
    }
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0].first, fsFadeIn);
    // One tick more is allowed, because summed steps of 1/60 may fall just short of the full time.
    EXPECT_TRUE(phases[0].second == 60 || phases[0].second == 61) << phases[0].second;
    EXPECT_TRUE(phases[1].second == 30 || phases[1].second == 31) << phases[1].second;
    EXPECT_TRUE(phases[2].second == 120 || phases[2].second == 121) << phases[2].second;
    const int inEnd = phases[0].second, outEnd = phases[0].second + phases[1].second + phases[2].second;
    EXPECT_EQ(notifiedAt, (std::vector<int>{inEnd, outEnd})) << "not when the hold gives way";
    EXPECT_EQ(f.GetAlpha(), 255.0) << "steady after a fade-out reads opaque";
}

TEST(FadeControl, AlphaSamplesAndTheTwoWaysToSteady)
{
    TGameHarness h(Windowed());
    Notifications n{h.Game()};
    TFadeControl f(&h.Game());
    EXPECT_EQ(f.GetAlpha(), 0.0) << "a fade-in starts dark";
    f.StartFadeOut();
    f.FadeOutTime = 2.0;
    // One tick of a 120-tick fade takes 255 / 120 = 2.125 off, leaving 252.875.
    f.Update();
    EXPECT_NEAR(f.GetAlpha(), 255.0 - 255.0 / 120.0, 1e-9);
    // With no fade-in time there is nothing to divide the elapsed time by, yet the result must be
    // full brightness.
    f.FadeInTime = 0.0;
    f.State = fsFadeIn;
    EXPECT_EQ(f.GetAlpha(), 255.0) << "an instant fade-in clamps";

    n.Arm();
    // Both calls lead to the steady state, but only SetState tells the game that the change is
    // over.
    f.SetSteady();
    n.Check();
    EXPECT_EQ(n.Count, 0) << "SetSteady is silent";
    f.SetState(fsSteady);
    n.Check();
    EXPECT_EQ(n.Count, 1);

    // The main menu's fade: in 1 s, hold 4 s, no fade-out: steady with a notification.
    f.Reset();
    f.FadeInTime = 1.0;
    // A fade-out of no length is passed over: the end of the hold goes straight to steady. One
    // second in and four held make 300 ticks.
    f.FadeOutTime = 0.0;
    n.Count = 0;
    n.Arm();
    int ticks = 0;
    while (f.State != fsSteady && ticks < 1000) {
        f.Update();
        n.Check();
        ++ticks;
    }
    EXPECT_EQ(n.Count, 2) << "end of fade-in, then steady";
    EXPECT_NEAR(ticks, 300, 2);
}

TEST(GameStates, ShowingTheExamScreenFromTheMenuWaitsForTheMenuToFadeOut)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    // Ends the menu's own fade-in at once, so that only its fade-out is timed below.
    g.MainMenu->Fade->SetSteady();
    g.ExamScreen->Show();
    EXPECT_EQ(g.State, gsExam);
    // The new state holds at once, while the transition names the screen still fading out.
    EXPECT_EQ(g.Transition, gsMainMenu);
    // Checks on both sides of the 60-tick fade-out: still changing after 59 ticks, over after 62.
    h.Ticks(59);
    EXPECT_EQ(g.Transition, gsMainMenu);
    h.Ticks(3);
    EXPECT_EQ(g.Transition, gsNone) << "the menu's 1-s fade-out ended the change";
}

namespace {

// Where a frame shows the screen being left at opacity A over the one shown:
// each pixel of the mid-way frame against Old x A + New x (1 - A), counted
// only where that mix is far from both pictures alone (the new screen
// missing leaves Old x A over black, the old one missing leaves New).
struct TMixFit {
    size_t Telling = 0; // pixels where the three readings differ
    size_t Fitting = 0; // of those, the ones the mix explains
};

TMixFit FitOfTheMix(const qv::TPixels& old, const qv::TPixels& mid, const qv::TPixels& now, double a)
{
    constexpr int step = 24; // as filtering and particles vary
    TMixFit fit;
    for (size_t i = 0; i + 3 < mid.Rgba.size(); i += 4) {
        int fromMix = 0, fromNew = 0, fromOldAlone = 0;
        for (size_t c = 0; c < 3; ++c) {
            const double mix = a * old.Rgba[i + c] + (1.0 - a) * now.Rgba[i + c];
            fromMix = std::max(fromMix, static_cast<int>(std::abs(mid.Rgba[i + c] - mix)));
            fromNew = std::max(fromNew, static_cast<int>(std::abs(mix - now.Rgba[i + c])));
            fromOldAlone = std::max(fromOldAlone, static_cast<int>(std::abs(mix - a * old.Rgba[i + c])));
        }
        if (fromNew <= 2 * step || fromOldAlone <= 2 * step) continue;
        ++fit.Telling;
        if (fromMix <= step) ++fit.Fitting;
    }
    return fit;
}

} // namespace

// The screen being left fades out over the one shown: half way through
// each change both show, the old one at half its opacity over the new one.
TEST(GameStates, MidWayThroughAChangeTheScreenBeingLeftShowsHalfFadedOverTheNewOne)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    auto pressRoomButton = [&] {
        const auto* b = dynamic_cast<const TMapButton*>(g.Player->LevelFramework->Room(1)->MapButton);
        ASSERT_NE(b, nullptr);
        playtest::HeldPress(h, qv::Round32(b->X + b->Pattern.Width / 2.0), qv::Round32(b->Y + b->Pattern.Height / 2.0));
    };
    // The exam screen after level L, its story left out.
    auto examAfter = [&](int32_t level, bool started) {
        screentest::PlaceAt(g, level, started);
        g.ExamScreen->ShowAfterLevel();
        g.ExamScreen->StoryDialogs->Clear();
    };
    // Ready by the end of the exam screen's fade (it stays ready from an
    // earlier showing, which no click left).
    auto calendarReady = [&] {
        examAfter(2, false);
        g.examContinueClick(nullptr, "");
        ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone && g.Calendar->Ready; }, 400));
    };
    const struct {
        const char* what;
        const char* file;
        TGameState left;
        std::function<void()> before;
        std::function<void()> change;
        TGameState shown;
    } cases[] = {
        {"the room under the map", "change-map-over-room", gsMap, [&] { playtest::OnTheMap(h); }, pressRoomButton,
         gsRoom},
        {"the calendar under the exam screen", "change-exam-over-calendar", gsExam, [&] { examAfter(2, false); },
         [&] { g.examContinueClick(nullptr, ""); }, gsCalendar},
        {"the exam screen under the main menu", "change-menu-over-exam", gsMainMenu, [&] { playtest::ReadyMenu(h); },
         [&] { g.ExamScreen->Show(); }, gsExam},
        {"the map under the calendar", "change-calendar-over-map", gsCalendar, calendarReady,
         [&] { playtest::HeldPress(h, 400, 300); }, gsMap},
        {"the map under the exam screen", "change-exam-over-map", gsExam, [&] { examAfter(2, true); },
         [&] { g.examContinueClick(nullptr, ""); }, gsMap},
    };
    const std::map<TGameState, TTelaAtiva*> screens{{gsMap, g.Map.get()},
                                                    {gsExam, g.ExamScreen.get()},
                                                    {gsCalendar, g.Calendar.get()},
                                                    {gsMainMenu, g.MainMenu.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        if (HasFatalFailure()) return;
        h.Ticks(3);
        const qv::TPixels old = h.DrawFrame();
        c.change();
        if (HasFatalFailure()) return;
        ASSERT_EQ(g.State, c.shown);
        ASSERT_EQ(g.Transition, c.left);
        TFadeControl& fading = *screens.at(c.left)->Fade;
        ASSERT_TRUE(h.RunUntil([&] { return fading.GetAlpha() <= 128.0; }, 300));
        const double a = qv::Round32(fading.GetAlpha()) / 255.0;
        const qv::TPixels mid = h.DrawFrame();
        h.SaveFrame(c.file);
        ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 300));
        h.Ticks(1);
        const qv::TPixels now = h.DrawFrame();
        const TMixFit fit = FitOfTheMix(old, mid, now, a);
        EXPECT_GT(fit.Telling, 800u * 600u / 20) << "the two screens differ enough to tell";
        // Layered art of the old screen lets its lower layers through, and
        // the controls and letters absent while screens change differ too.
        EXPECT_GT(fit.Fitting, fit.Telling * 2 / 3) << "the old screen half faded over the new one";
    }
}

TEST(GameStates, TheRoomHasNoLayoutUntilTheMapHasFadedOut)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.Map->Show();
    g.Map->Fade->SetSteady();
    h.Ticks(1);
    TLevel& room = *g.Player->LevelFramework->Room(1);
    const auto* b = dynamic_cast<const TMapButton*>(room.MapButton);
    ASSERT_NE(b, nullptr);
    h.MoveTo(qv::Round32(b->X + b->Pattern.Width / 2.0), qv::Round32(b->Y + b->Pattern.Height / 2.0));
    h.Press();
    h.Ticks(1);
    h.Release();
    ASSERT_EQ(g.State, gsRoom);
    int ticks = 0;
    while (g.Transition != gsNone && ticks < 300) {
        EXPECT_THROW(g.GuiEngine->FindComponent(n::AllObjectsFoundForm), std::exception) << "tick " << ticks;
        h.Ticks(1);
        ++ticks;
    }
    EXPECT_TRUE(ticks == 120 || ticks == 121) << ticks << " ticks: the map's 2-s fade-out";
    EXPECT_NO_THROW(g.GuiEngine->FindComponent(n::AllObjectsFoundForm)) << "the room's layout";
    EXPECT_NO_THROW(g.GuiEngine->FindComponent(n::GargoyleOk));
}

TEST(GameStates, EndingAChangeBuildsTheExamScreenOnlyAfterTheMenuTheMapOrNoChange)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    const std::pair<TGameState, bool> cases[] = {
        {gsMainMenu, true}, {gsMap, true},  {gsNone, true},
        {gsCalendar, false}, {gsExam, false}, {gsRoom, false},
    };
    for (const auto& [left, builds] : cases) {
        SCOPED_TRACE(left);
        g.LoadGuiLayout(n::RoomLayout);
        g.SetState(gsExam);
        g.Transition = left;
        g.SetTransition(gsNone);
        EXPECT_EQ(g.Transition, gsNone);
        bool built = true;
        try {
            g.GuiEngine->FindComponent(n::ExamContinue);
        } catch (const std::exception&) {
            built = false;
        }
        EXPECT_EQ(built, builds);
    }
}
