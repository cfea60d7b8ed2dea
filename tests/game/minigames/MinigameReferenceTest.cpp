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

namespace {

struct TReference {
    const char* Name;
    int32_t Level; // the second year's game
    TGameState State;
};

class MinigameReference : public ::testing::TestWithParam<TReference> {};

} // namespace

TEST_P(MinigameReference, TwoSecondsIn)
{
    const TReference& r = GetParam();
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = r.Level;
    if (r.State == gsMinigame1)
        g.Minigame1->Start();
    else
        g.Minigame2->Start();
    ASSERT_EQ(g.State, r.State);
    h.Ticks(120);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), r.Name, 0.02));
}

INSTANTIATE_TEST_SUITE_P(Games, MinigameReference,
                         ::testing::Values(TReference{"minigame-word", 9, gsMinigame1},
                                           TReference{"minigame-potion", 12, gsMinigame2}),
                         [](const ::testing::TestParamInfo<TReference>& info) {
                             return info.param.State == gsMinigame1 ? "TheWordGame" : "ThePotionGame";
                         });
