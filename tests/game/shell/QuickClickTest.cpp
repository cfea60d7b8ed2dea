// A click whose press and release arrive with no tick between them (a
// quick tap, a remote desktop, a frame that took long to draw) still reaches
// every screen and sprite that reads the button in its tick, once.
#include "GameHarness.h"
#include "PlaySupport.h"

#include "game/hud/uCage.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using gametest::TGameHarness;

namespace {

void AtLevel(TGame& g, int32_t level, bool started)
{
    TPlayer& p = *g.Player;
    p.Name = "Anna";
    p.CurrentLevel = level;
    for (int32_t l = 1; l <= 24; ++l) {
        p.Level(l).Started = l < level || (l == level && started) ? 1 : 0;
        p.Level(l).TimeLeftAtEnd = l < level ? 450 : 0;
    }
    p.TutorialStep = -1;
    g.ReloadPlayer = false;
}

TCarta* Letter(TGame& g, int32_t number)
{
    for (TSprite* s : g.ExamScreen->SpriteEngine->List())
        if (auto* c = dynamic_cast<TCarta*>(s); c && !c->IsDead && c->Number == number) return c;
    return nullptr;
}

int FairiesOut(TGame& g)
{
    return static_cast<int>(std::count_if(g.Cage->Fairies.begin(), g.Cage->Fairies.end(),
                                          [](const TFadinha* f) { return f->Mode != 0; }));
}

// The first room of level 1 as a map button leaves it, with three hints.
void InRoom(TGame& g)
{
    AtLevel(g, 1, true);
    TPlayer& p = *g.Player;
    p.TimeLeft = p.GetTimeLimit(1);
    p.LoadLevelRooms();
    p.LevelFramework->SetCurrent(1);
    p.Hints = 3;
    g.Cage->ResetFairies();
    g.SpriteEngine->FreeDeadSprites();
    g.CurrentRoom()->SpriteEngine->InstallMessageHook();
    g.SetState(gsRoom);
    g.SetTransition(gsNone);
}

struct TQuickCase {
    const char* What;
    // Readies the screen; the point to click.
    std::function<std::pair<int32_t, int32_t>(TGameHarness&)> Ready;
    std::function<bool(TGame&)> Acted;
};

} // namespace

TEST(QuickClick, APressReleasedBeforeAnyTickStillActs)
{
    const TQuickCase cases[] = {
        {"a map card enters its room",
         [](TGameHarness& h) {
             TGame& g = h.Game();
             AtLevel(g, 1, true);
             g.Player->LoadLevelRooms();
             g.Map->ShowWithFade();
             g.SetTransition(gsNone); // the intro it would fade out over is not there
             h.Ticks(1);
             const TMapButton& b = *g.Player->LevelFramework->Room(1)->MapButton;
             return std::pair{qv::Round32(b.X + b.Pattern.Width / 2.0), qv::Round32(b.Y + b.Pattern.Height / 2.0)};
         },
         [](TGame& g) { return g.State == gsRoom && g.CurrentRoom() == g.Player->LevelFramework->Room(1); }},
        {"a story balloon gives way to the next",
         [](TGameHarness& h) {
             TGame& g = h.Game();
             AtLevel(g, 1, false);
             g.MainMenu->Show();
             g.MainMenu->Fade->SetSteady();
             g.ExamScreen->Show();
             h.RunUntil([&] { return g.ExamScreen->StoryDialogs->WaitingForClick; }, 600, false);
             return std::pair{700, 550};
         },
         [](TGame& g) { return !g.ExamScreen->StoryDialogs->WaitingForClick; }},
        {"an exam letter opens",
         [](TGameHarness& h) {
             TGame& g = h.Game();
             AtLevel(g, 3, true);
             g.ExamScreen->ShowAfterLevel();
             h.MoveTo(290, 120);
             h.Ticks(60); // the letters take presses a second after they appear
             return std::pair{290, 120};
         },
         [](TGame& g) { return Letter(g, 1) && Letter(g, 1)->Animating; }},
        {"the cage lets a hint fairy out",
         [](TGameHarness& h) {
             InRoom(h.Game());
             h.Ticks(1);
             return std::pair{750, 90};
         },
         [](TGame& g) { return FairiesOut(g) == 1; }},
    };
    for (const TQuickCase& c : cases) {
        SCOPED_TRACE(c.What);
        TGameHarness h(gametest::Windowed());
        TGame& g = h.Game();
        const auto [x, y] = c.Ready(h);
        ASSERT_FALSE(c.Acted(g)) << "acted before the click";
        h.Click(x, y); // press and release, no tick between
        h.Ticks(1);
        EXPECT_TRUE(c.Acted(g));
        EXPECT_FALSE(g.MouseDown) << "let go once a tick has seen it";
    }
}

TEST(QuickClick, APressHeldForTenTicksActsOnce)
{
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    InRoom(g);
    h.Ticks(1);
    h.MoveTo(750, 90);
    h.Press();
    h.Ticks(10);
    h.Release();
    EXPECT_FALSE(g.MouseDown);
    h.Ticks(30);
    EXPECT_EQ(FairiesOut(g), 1) << "one hint for one press";
    EXPECT_EQ(g.FlyingFairies, 1);
}
