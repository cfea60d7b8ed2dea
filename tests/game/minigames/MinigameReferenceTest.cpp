// Both mini-games two seconds after they start, against their reference
// pictures: the board or the cauldron, the rope with its letters or
// ingredients, the list, the clock.
#include "GameHarness.h"

#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/uGame.h"

#include <gtest/gtest.h>

using gametest::TGameHarness;

TEST(MinigameReference, TheWordGameOfTheSecondYear)
{
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = 9;
    g.Minigame1->Start();
    ASSERT_EQ(g.State, gsMinigame1);
    h.Ticks(120);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "minigame-word", 0.02));
}

TEST(MinigameReference, ThePotionGameOfTheSecondYear)
{
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = 12;
    g.Minigame2->Start();
    ASSERT_EQ(g.State, gsMinigame2);
    h.Ticks(120);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "minigame-potion", 0.02));
}
