// Both mini-games played by presses over the built program folder: a
// scripted player who reads the board and the recipe wins every year's game,
// one game runs out of time and one is quit through its form. Frames of each
// game in play are saved for looking at.
#include "MinigameTestSupport.h"
#include "PlaySupport.h"

#include "game/hud/uCaldeirao.h"
#include "game/screens/DialogFile.h"
#include "game/shell/GuiLookup.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>

using gametest::TGameHarness;
using playtest::DropAnIngredient;
using playtest::Middle;
using playtest::OnScreen;
using playtest::PlaceALetter;

namespace n = qv::names;

namespace {

// The reward for the time left, as the completed form states it: 6 hints
// above 400 s, 5 above 200 s, else 4.
struct TReward {
    // The total after the reward, not the gain: 6 goes with "3 extra hints", as it includes the
    // three a level starts with.
    int32_t Hints;
    const char* Caption;
};
// The limits themselves belong to the lower reward: exactly 400 s gives 5 and exactly 200 s gives
// 4. It has no result for a lost game, so use it only after a win.
TReward RewardFor(double secondsLeft)
{
    if (secondsLeft > 400.0) return {6, "You get 3 extra hints!"};
    if (secondsLeft > 200.0) return {5, "You get 2 extra hints!"};
    return {4, "You get 1 extra hint!"};
}

// The completed form: its caption, then its button leads on to the next level.
void FinishWithReward(TGameHarness& h, TMinigameFrameWork& mg, int32_t level)
{
    TGame& g = h.Game();
    playtest::ReachMinigameReward(h, mg);
    // A fatal failure inside a helper only returns from that helper, so it is checked here before
    // the form is examined.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const TReward reward = RewardFor(mg.SecondsLeft);
    EXPECT_EQ(g.Player->Hints, reward.Hints);
    // Hints and caption are checked before the press, because the button leaves the game and moves
    // the player on.
    EXPECT_EQ(qv::Control<TQVLabel>(*g.GuiEngine, n::ExtraHintsLabel).Caption, reward.Caption);
    ASSERT_TRUE(playtest::PressButton(h, n::MinigameOkHandler));
    h.FastTicks(2);
    EXPECT_EQ(g.Player->CurrentLevel, level + 1);
    // Which state follows is left open; it only has to be neither mini-game.
    EXPECT_NE(g.State, gsMinigame1);
    EXPECT_NE(g.State, gsMinigame2);
}

// The parameter is the level. Two fixtures let each game have its own levels: 3, 9, 15 and 21 for
// words, and 6, 12, 18 and 24 for potions, one of each in every six levels.
class WordGameYear : public ::testing::TestWithParam<int32_t> {};
class PotionGameYear : public ::testing::TestWithParam<int32_t> {};

} // namespace

TEST_P(WordGameYear, AScriptedPlayerSpellsEveryWord)
{
    const int32_t level = GetParam();
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = level;
    g.Minigame1->Start();
    TMinigame1FrameWork& mg = *g.Minigame1;
    ASSERT_EQ(g.State, gsMinigame1);
    ASSERT_FALSE(mg.WordList.empty()) << "the year's puzzle is read";
    EXPECT_LE(mg.WordList.size(), 8u);
    if (level <= 6) {
        // At these levels a story comes first and has to be read to its end before play.
        ASSERT_TRUE(playtest::ReadStory(h, [&] { return mg.StoryDialogs->IsRunning(); }, 400, 200));
    }
    bool shot = false;
    // The player acts when it can; otherwise one tick passes so that the board can change. The
    // limit ends a game that gets stuck, and the assertion after the loop then reports the words
    // left over.
    for (int tick = 0; !mg.WordList.empty() && tick < 40000; ++tick) {
        if (!PlaceALetter(h, mg)) h.FastTicks(1);
        // The flag keeps this to one picture, taken the first time five slots are filled.
        if (!shot && mg.PlacedSlots.size() >= 5) {
            // A frame in play: some slots lit, letters on the rope, the list on the scroll.
            h.Ticks(1);
            h.SaveFrame("minigame-word-year" + std::to_string(g.Player->Year()));
            shot = true;
        }
    }
    ASSERT_TRUE(mg.WordList.empty()) << "every word spelled before the clock ran out";
    EXPECT_GT(mg.SecondsLeft, 0.0);
    FinishWithReward(h, mg, level);
}

INSTANTIATE_TEST_SUITE_P(Levels, WordGameYear, ::testing::Values(3, 9, 15, 21));

TEST_P(PotionGameYear, AScriptedPlayerBrewsTheRecipe)
{
    const int32_t level = GetParam();
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = level;
    g.Minigame2->Start();
    TMinigame2FrameWork& mg = *g.Minigame2;
    ASSERT_EQ(g.State, gsMinigame2);
    // The size is fixed first because the picture below depends on it: four or fewer left means at
    // least two of six delivered.
    ASSERT_EQ(mg.Recipe.size(), 6u);
    if (level <= 6) {
        ASSERT_TRUE(playtest::ReadStory(h, [&] { return mg.StoryDialogs->IsRunning(); }, 400, 200));
    }
    bool shot = false;
    // Works like the word game's loop: a tick passes only when no ingredient could be dropped, and
    // the limit turns a stuck game into a failure below.
    for (int tick = 0; !mg.Recipe.empty() && tick < 40000; ++tick) {
        if (!DropAnIngredient(h, mg)) h.FastTicks(1);
        if (!shot && mg.Recipe.size() <= 4) {
            h.Ticks(1);
            h.SaveFrame("minigame-potion-level" + std::to_string(level));
            shot = true;
        }
    }
    ASSERT_TRUE(mg.Recipe.empty()) << "the whole recipe delivered before the clock ran out";
    FinishWithReward(h, mg, level);
}

// The last year's themed rope shows only when the debug key starts the game then.
INSTANTIATE_TEST_SUITE_P(Levels, PotionGameYear, ::testing::Values(6, 12, 18, 24));

TEST(MinigamePlay, TheClockRunsOutAndTheFormLeadsOnWithoutAReward)
{
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = 12;
    g.Player->Hints = 1;
    g.Minigame2->Start();
    TMinigame2FrameWork& mg = *g.Minigame2;
    // Only the last second of the clock is played out.
    mg.SecondsLeft = 1.0;
    // At 60 ticks a second, 120 ticks give the one second left twice the time it needs.
    ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::MinigameTimeOverForm; }, 120, false));
    EXPECT_LE(mg.SecondsLeft, 0.0);
    // Ingredients must remain, or the form could have followed a finished recipe rather than the
    // clock.
    EXPECT_GT(mg.Recipe.size(), 0u);
    playtest::SettleForms(h);
    // Read after the form has settled and compared exactly later, since a stopped clock must not
    // move at all.
    const double stopped = mg.SecondsLeft;
    h.FastTicks(60);
    EXPECT_EQ(mg.SecondsLeft, stopped) << "the clock stands still while the form shows";
    h.Ticks(1);
    h.SaveFrame("minigame-time-over");
    ASSERT_TRUE(qv::Control<TQVCustomButton>(*g.GuiEngine, n::MinigameTimeOverOk).Enabled);
    ASSERT_TRUE(playtest::PressButton(h, n::MinigameOkHandler));
    h.FastTicks(2);
    EXPECT_EQ(g.Player->CurrentLevel, 13);
    // The player came in with one hint and is raised to three. Even the smallest reward would have
    // given four.
    EXPECT_EQ(g.Player->Hints, 3) << "no reward: only the level's floor of three";
}

TEST(MinigamePlay, EscOpensTheQuitFormWhichFreezesTheGameAndYesLeavesForTheMenu)
{
    TGameHarness h(gametest::Windowed());
    TGame& g = h.Game();
    g.Player->CurrentLevel = 9;
    g.Minigame1->Start();
    TMinigame1FrameWork& mg = *g.Minigame1;
    // The result is not checked here, because the loop below waits further and the assertion after
    // it catches a rope without a usable letter.
    h.RunUntil([&] { return mgtest::SpritesOf<TLetterMovingSprite>(*mg.SpriteEngine).size() >= 3; }, 600, false);
    // A letter in the hand when the form opens stays there until it closes.
    TLetterMovingSprite* held = nullptr;
    // Takes a letter that is already on screen. No tick passes once one is found, so its box is
    // still right when the pointer moves there. With several on screen the last in the list is
    // taken.
    for (int i = 0; i < 600 && !held; ++i) {
        for (TLetterMovingSprite* l : mgtest::SpritesOf<TLetterMovingSprite>(*mg.SpriteEngine))
            if (OnScreen(l->Box())) held = l;
        if (!held) h.FastTicks(1);
    }
    ASSERT_TRUE(held);
    const TPoint2 at = Middle(held->Box());
    h.MoveTo(at.X, at.Y);
    h.Press();
    h.FastTicks(1);
    // The press takes effect on a tick, so the grab is confirmed before the key is sent; otherwise
    // the release below would test nothing.
    ASSERT_EQ(mg.Grabbed, held);
    // 27 is the key code of Esc.
    h.KeyDown(27);
    h.KeyUp(27);
    h.FastTicks(1);
    ASSERT_EQ(g.PopupForms->FormName, n::MinigameQuitForm);
    // The clock and the number of letters are read once the form is open, so the 90 ticks that
    // follow, 1.5 s, must leave both unchanged.
    const double clock = mg.SecondsLeft;
    const size_t letters = mgtest::SpritesOf<TLetterMovingSprite>(*mg.SpriteEngine).size();
    // The button is let go while the form is open. The letter must still count as held, although
    // the mouse no longer holds it.
    h.Release();
    h.FastTicks(90);
    EXPECT_EQ(mg.SecondsLeft, clock);
    EXPECT_EQ(held->GrabState, TLetterMovingSprite::Held) << "the release waits for the form";
    EXPECT_EQ(mgtest::SpritesOf<TLetterMovingSprite>(*mg.SpriteEngine).size(), letters) << "nothing spawns";
    // The form must finish opening before its button is pressed.
    playtest::SettleForms(h);
    ASSERT_TRUE(playtest::PressButton(h, n::MinigameYesHandler));
    h.FastTicks(2);
    EXPECT_EQ(g.State, gsMainMenu);
    EXPECT_EQ(g.Player->CurrentLevel, 9) << "the level is not completed";
}

// Levels 9 and 12 stand for the word and the potion game. The third case repeats the first with
// the quit form open, where asking for help must do nothing.
TEST(MinigamePlay, HelpPlaysTheGamesWelcomeAgainUnlessAFormIsOpen)
{
    const struct {
        int32_t level;
        const char* welcome;
        bool form;
    } cases[] = {
        {9, "mini-game1_welcome.dlg", false},
        {12, "mini-game2_welcome.dlg", false},
        {9, "mini-game1_welcome.dlg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.welcome + std::string(c.form ? ", a form open" : ""));
        // Each case gets a new game, so no form, sound or story carries over from the one before.
        TGameHarness h(gametest::Windowed());
        TGame& g = h.Game();
        g.Player->CurrentLevel = c.level;
        TMinigameFrameWork* mg = nullptr;
        if (c.level == 9) {
            g.Minigame1->Start();
            mg = g.Minigame1.get();
        } else {
            g.Minigame2->Start();
            mg = g.Minigame2.get();
        }
        // With no story running at the start, one found running further down can only have come
        // from the help request.
        ASSERT_FALSE(mg->StoryDialogs->IsRunning()) << "no welcome after the first year";
        h.FastTicks(1);
        if (c.form) {
            g.PopupForms->ShowForm(n::MinigameQuitForm);
            playtest::SettleForms(h);
        }
        // Drops the sounds made so far, so that only a click from the help request is counted.
        h.NewSounds();
        // With a form open the handler is called directly instead of through the button, so the
        // refusal is shown to lie in the handler itself.
        if (c.form)
            g.HelpClick(nullptr, n::HelpHandler);
        else
            ASSERT_TRUE(playtest::PressButton(h, n::HelpHandler));
        EXPECT_EQ(playtest::Count(h.NewSounds(), n::ClickSound), c.form ? 0 : 1);
        EXPECT_EQ(mg->StoryDialogs->IsRunning(), !c.form);
        // No story started in this case, so there is no dialog file or hidden button to check.
        if (c.form) continue;
        // Compares the loaded dialog with the file read afresh, which proves that the right game's
        // welcome plays and not just some story.
        EXPECT_EQ(mg->StoryDialogs->DialogFile,
                  qv::LoadDialogFile(qv::DataPath(std::string(qv::names::DialogFolder) + c.welcome)));
        // The button's visibility is checked one tick after the story starts.
        h.FastTicks(1);
        EXPECT_FALSE(g.GuiEngine->FindComponent(n::MinigameHelpButton)->Visible) << "while the story runs";
    }
}
