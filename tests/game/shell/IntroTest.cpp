// From start-up through the intro and the splash picture to the main menu.
#include "GameHarness.h"

#include "game/screens/uMainMenu.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/ShellNames.h"
#include "gui/uDialogFrameWork.h"

#include <gtest/gtest.h>

#include <map>

using gametest::TGameHarness;

TEST(Intro, PlaysTheFairyTheLogoAndTheSplashIntoTheMainMenu)
{
    TGameHarness h;
    TGame& g = h.Game();
    ASSERT_EQ(g.State, gsIntro);
    EXPECT_EQ(h.NewSounds(), (std::vector<std::string>{qv::names::MenuMusic})) << "the menu music, once";

    // The fairy flies in; nothing else moves until it has arrived.
    ASSERT_TRUE(h.RunUntil([&] { return g.FairyArrived; }, 60 * 20));
    const uint64_t arrived = g.Ticks;
    // The logo's fade starts with the tick after the arrival.
    EXPECT_EQ(g.Fade->State, fsFadeIn);
    EXPECT_EQ(g.Fade->Elapsed, 0.0);
    EXPECT_EQ(g.FadeAlpha(), 0);
    EXPECT_EQ(g.LogoFrame, 0);
    EXPECT_EQ(g.LogoTimer, 0.0);
    h.SaveFrame("intro-fairy-arrives");

    // The logo: frames every 4 ticks once it shows, frame 4 for 121 ticks.
    std::map<int32_t, int> frameTicks;
    uint64_t splashAt = 0;
    uint64_t logoStarts = 0;
    while (g.State == gsIntro && g.Ticks < arrived + 60 * 20) {
        h.Ticks(1);
        if (!logoStarts && (g.LogoTimer > 0.0 || g.LogoFrame > 0)) logoStarts = g.Ticks - arrived;
        if (g.State == gsIntro) ++frameTicks[g.LogoFrame];
        else splashAt = g.Ticks;
        if (g.LogoFrame == 4 && frameTicks[4] == 60) {
            h.SaveFrame("intro-logo");
            EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "intro-logo", 0.02));
        }
        if (g.DustDone && frameTicks[4] == 20) h.SaveFrame("intro-dust");
    }
    ASSERT_EQ(g.State, gsSplash);
    // Its 3-s fade-in reads 49.58 after 35 ticks, 50 to the nearest integer.
    EXPECT_EQ(logoStarts, 35u) << "the logo starts at opacity 50";
    for (int32_t f : {1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(frameTicks[f], 4) << "frame " << f;
    EXPECT_EQ(frameTicks[4], 121);
    EXPECT_GT(frameTicks[10], 0) << "the last frame stays to the end";
    // In 3 s, hold 1 s, out 2 s, each ending on the tick past its time.
    EXPECT_NEAR(static_cast<double>(splashAt - arrived), 361.0, 3.0);

    // The splash: in 1 s, hold 1 s, out 1 s, and the menu in the tick it ends.
    uint64_t menuAt = 0;
    while (g.State == gsSplash && g.Ticks < splashAt + 600) {
        h.Ticks(1);
        if (g.Ticks == splashAt + 90) {
            EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "splash"));
        }
    }
    menuAt = g.Ticks;
    EXPECT_EQ(g.State, gsMainMenu);
    EXPECT_NEAR(static_cast<double>(menuAt - splashAt), 182.0, 3.0);
    EXPECT_EQ(g.Fade->State, fsSteady);
    EXPECT_EQ(g.ActiveScreen, g.MainMenu.get());
    EXPECT_EQ(g.MainMenu->Fade->State, fsFadeIn) << "the menu fades itself in";
    h.Ticks(30);
    // A fresh install has no player yet: the menu asks for one.
    EXPECT_EQ(g.PopupForms->FormName, qv::names::NewPlayerForm);
    EXPECT_EQ(h.NewSounds(), std::vector<std::string>{"pop_up_message.ogg"})
        << "the form's opening alone: the menu does not start the music again";
}
