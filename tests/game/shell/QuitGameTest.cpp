// The main menu's Quit, confirmed in its form: the music stops and the
// program is asked to end, with a sound library or without one.
#include "PlaySupport.h"

#include "engine/GameSound.h"
#include "game/shell/HandlerNames.h"
#include "platform/Application.h"

#include <gtest/gtest.h>

namespace n = qv::names;

// Both cases go through the same two button presses in a freshly built harness; only the checks on
// the music depend on the case.
TEST(QuitGame, YesStopsTheMusicAndAsksTheProgramToEnd)
{
    const struct {
        const char* what;
        int32_t soundInit;
    } cases[] = {{"with sound", 1}, {"without sound", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gametest::THarnessOptions options = gametest::Windowed("Bob");
        options.SoundInit = c.soundInit;
        gametest::TGameHarness h(options);
        TGame& g = h.Game();
        g.Player->TutorialStep = -1;
        playtest::ReadyMenu(h);
        const bool sound = c.soundInit > 0;
        // With soundInit 0, sound is false and Music has to be null, so each later use of g.Music
        // stays behind the sound flag.
        ASSERT_EQ(g.Music != nullptr, sound);
        if (sound) {
            g.PlayMusic(n::MenuMusic);
            ASSERT_EQ(g.Music->Status(), 1) << "the menu's music plays";
        }
        ASSERT_TRUE(playtest::PressButton(h, n::QuitGameHandler));
        // The first press only raises the question, so the form is checked by name before its Yes
        // button is pressed.
        playtest::SettleForms(h);
        ASSERT_EQ(g.PopupForms->FormName, n::QuitGameForm);
        if (sound) {
            EXPECT_EQ(g.Music->Status(), 1) << "still playing while the question is asked";
        }

        ASSERT_TRUE(playtest::PressButton(h, n::QuitGameYesHandler));
        if (sound) {
            EXPECT_EQ(g.Music->Status(), 0) << "the music stops";
        }
        // Checked outside the sound branch: the program has to be asked to end even when there is
        // no Music object to stop.
        EXPECT_TRUE(Application().Terminated());
    }
}
