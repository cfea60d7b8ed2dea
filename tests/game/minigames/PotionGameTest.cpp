// The potion game and the frame both games share, on a real game over the
// fixture folder: the recipe draw, the drop into the cauldron's mouth, the
// colour cycle after a wrong ingredient, the rope table, the reward, and the
// clock standing still while stories and forms show.
#include "MinigameTestSupport.h"
#include "PlaySupport.h"

#include "game/hud/uCaldeirao.h"
#include "game/shell/GuiLookup.h"
#include "engine/XParticles.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using gametest::TGameHarness;

namespace n = qv::names;

namespace {

// The members stand in the order in which the cycle takes its channels, so {255, 0, 0} is blue.
// They are floats because StepColourCycle changes them in place, and the exact comparison works
// since the tests only meet whole numbers.
struct Colour {
    float B, G, R;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// A started potion game with its own spawning held off, so the ingredients in the scene are those
// a test makes with OnRope. Grab, DropAt and IntoTheCauldron build on each other and play through
// the mouse, as a player would.
class PotionGame {
public:
    explicit PotionGame(int32_t ingredients = 8, int32_t level = 12) : Fixture(ingredients)
    {
        H = std::make_unique<TGameHarness>(Fixture.Options());
        mgtest::StartPotionGame(*H, level);
        // Far below zero, the timer doesn't come due during a test. It has to be set after Start;
        // a test that starts the game a second time sets it again.
        Game().SpawnTimer = -1e9;
    }
    TGame& G() { return H->Game(); }
    TMinigame2FrameWork& Game() { return *H->Game().Minigame2; }

    // An ingredient of the named kind halfway along the rope, one tick in.
    TGraphicMovingSprite* OnRope(const std::string& name)
    {
        // The name must be in the fixture's sheet. The path state is moved on to 5 of the 10
        // seconds by hand, and the tick that follows lets the game place the sprite there before a
        // test reads its box.
        auto* i = new TGraphicMovingSprite(Game().SpriteEngine.get(), &Game());
        i->Kind = Game().ObjectsSheet->FindPattern(name).Index;
        i->Pattern = Game().ObjectsSheet->GetPattern(i->Kind);
        i->Path->Update(i->PathState, mgtest::RopeSeconds / 2);
        H->FastTicks(1);
        return i;
    }
    // Pressed on, the button held.
    void Grab(TGraphicMovingSprite* i)
    {
        // The middle of the current box is pressed, so the box must be up to date; OnRope's tick
        // sees to that. The press takes effect in the tick after it.
        const TIntRect r = i->Box();
        H->MoveTo((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        H->Press();
        H->FastTicks(1);
    }
    // Grabbed and let go with the cursor at (X, Y).
    void DropAt(TGraphicMovingSprite* i, int32_t x, int32_t y)
    {
        // The tick between moving and releasing lets the held ingredient follow the cursor. No
        // tick runs after the release, so the fall only begins with the caller's next one. A
        // failed ASSERT here leaves this helper but not the test that called it.
        Grab(i);
        ASSERT_EQ(Game().Grabbed, i);
        H->MoveTo(x, y);
        H->FastTicks(1);
        H->Release();
    }
    // Let go so that the top-left of the box falls through the mouth.
    void IntoTheCauldron(TGraphicMovingSprite* i)
    {
        // A held box is centred on the cursor, so half its size is added to get the top-left to
        // (484, 320). Falling 6 pixels a tick it reaches y 356 on the sixth tick, inside the mouth
        // that runs from 355 to 382, and twelve ticks carry it to 392, past the mouth if it was
        // not taken.
        DropAt(i, 484 + mgtest::IngredientSize / 2, 320 + mgtest::IngredientSize / 2);
        H->FastTicks(12);
    }

    // Declared before H, so it is built first and destroyed last: the harness runs on this
    // fixture's folder.
    mgtest::TFixture Fixture;
    std::unique_ptr<TGameHarness> H;
};

} // namespace

TEST(PotionGame, TheRecipeListsSixDifferentIngredientsOverManySeeds)
{
    PotionGame p;
    TMinigame2FrameWork& g = p.Game();
    const std::vector<std::string> all = mgtest::IngredientNames(8);
    // Each seed is set right before the draw, so a failing one can be repeated alone. The set
    // drops duplicates, which makes its size of six the proof that no ingredient came twice.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        p.G().Random.Seed = seed;
        g.ChooseRecipe();
        ASSERT_EQ(g.Recipe.size(), 6u);
        const std::set<std::string> kinds(g.Recipe.begin(), g.Recipe.end());
        ASSERT_EQ(kinds.size(), 6u) << "seed " << seed;
        for (const std::string& k : kinds) ASSERT_NE(std::find(all.begin(), all.end(), k), all.end());
    }
    // From exactly six kinds the recipe is an order of all of them.
    PotionGame six(6);
    six.Game().ChooseRecipe();
    std::vector<std::string> sorted = six.Game().Recipe, want = mgtest::IngredientNames(6);
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
}

TEST(PotionGame, FewerThanSixIngredientsFailTheStartNamingTheSheetInsteadOfDrawingForEver)
{
    mgtest::TFixture fixture(5);
    TGameHarness h(fixture.Options());
    TGame& g = h.Game();
    // A known state is set first, so that the check after the failed start can tell that Start
    // threw before it changed the state or the level.
    g.SetState(gsMap);
    g.Player->CurrentLevel = 12;
    try {
        g.Minigame2->Start();
        ADD_FAILURE() << "started";
    } catch (const qv::EDataFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "data/patterns/Minigame2Objects.txt: The sheet holds 5 ingredients; a recipe needs 6 different ones.");
    }
    EXPECT_EQ(g.State, gsMap) << "the game is not entered";
    EXPECT_EQ(g.Player->CurrentLevel, 12) << "nor the level completed without it";
}

TEST(PotionGame, OnlyTheNextIngredientIsTakenAndAWrongOneRunsTheColours)
{
    PotionGame p;
    TMinigame2FrameWork& g = p.Game();
    // A copy is needed, as the game takes names off the front of its own list when an ingredient
    // is accepted.
    const std::vector<std::string> recipe = g.Recipe;
    // Called for its side effect: it empties the list of sounds, so the later count covers this
    // drop alone.
    p.H->NewSounds();
    p.IntoTheCauldron(p.OnRope(recipe[1]));
    EXPECT_EQ(g.Recipe, recipe) << "the second one is refused while the first is needed";
    // At least 1 rather than exactly 1, because the ticks left over after the drop already run the
    // cycle and may move it on.
    EXPECT_GE(g.WrongPhase, 1);
    // A negative clock is the stopped state. The same comparison is expected to hold again once
    // the cycle has ended.
    EXPECT_FALSE(g.Cauldron->Smoke->EmissionClock >= 0.0f) << "the steam stops while the colours run";
    EXPECT_EQ(playtest::Count(p.H->NewSounds(), n::LetterInCauldronSound), 1);
    EXPECT_TRUE(mgtest::SpritesOf<TGraphicMovingSprite>(*g.SpriteEngine).empty());

    // A right one during the cycle is taken, and the cycle goes on.
    p.IntoTheCauldron(p.OnRope(recipe[0]));
    EXPECT_EQ(g.Recipe, std::vector<std::string>(recipe.begin() + 1, recipe.end()));
    EXPECT_GE(g.WrongPhase, 1);
    // The limit of 400 ticks leaves room for a whole cycle, which takes 307 with its closing tick.
    ASSERT_TRUE(p.H->RunUntil([&] { return g.WrongPhase == 0; }, 400, false));
    EXPECT_EQ(g.LiquidBlue, 0.0f);
    EXPECT_EQ(g.LiquidGreen, 255.0f);
    EXPECT_EQ(g.LiquidRed, 0.0f);
    EXPECT_TRUE(g.Cauldron->Smoke->EmissionClock >= 0.0f);
}

// Steps the cycle outside a game, from green in phase 1. A channel moves by 5 a tick, so one full
// change takes 255 / 5 = 51 ticks and six of them 306.
TEST(PotionGame, TheColourCycleRunsThroughSixColoursIn306TicksBackToGreen)
{
    int32_t phase = 1;
    Colour c{0, 255, 0};
    std::vector<Colour> turns; // each colour the cycle reaches before it turns
    std::vector<int32_t> phases{phase};
    int ticks = 0;
    bool done = false;
    // The bound ends the test with a failed count if the cycle should never report that it is
    // done.
    while (!done && ticks < 1000) {
        // Kept to leave out the closing tick, which ends on green without changing anything and
        // would otherwise add a seventh colour.
        const Colour before = c;
        done = qv::StepColourCycle(phase, c.B, c.G, c.R);
        ++ticks;
        if (phases.back() != phase) phases.push_back(phase);
        // A turn is a colour whose channels are all 0 or 255. Steps of 5 land exactly on both
        // ends, so comparing floats for equality works here.
        if ((c.B == 255 || c.B == 0) && (c.G == 255 || c.G == 0) && (c.R == 255 || c.R == 0) && !(c == before))
            turns.push_back(c);
    }
    EXPECT_EQ(ticks, 307) << "green again after 306 ticks, at rest on the next";
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    // In blue, green, red order: blue rises, green falls, red rises, green rises, red falls and
    // blue falls again. One channel changes between neighbours, and cyan is passed twice.
    const std::vector<Colour> want{{255, 255, 0},   {255, 0, 0},   {255, 0, 255},
                                   {255, 255, 255}, {255, 255, 0}, {0, 255, 0}};
    ASSERT_EQ(turns.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(turns[i] == want[i]) << "colour " << i;

    // A wrong one during the cycle starts it again from the colour it has.
    phase = 1;
    // Blue is already full and green is empty, so the first step has to show in green: 0 becomes
    // 5.
    c = {255, 0, 200};
    qv::StepColourCycle(phase, c.B, c.G, c.R);
    EXPECT_EQ(c.G, 5.0f) << "phase 1 raises green first once blue is full";
}

TEST(PotionGame, AnIngredientLetGoAwayFromTheCauldronFadesAndIsGone)
{
    PotionGame p;
    TMinigame2FrameWork& g = p.Game();
    const std::vector<std::string> recipe = g.Recipe;
    TGraphicMovingSprite* i = p.OnRope(recipe[0]);
    // The box's top-left comes to (120, 170), far left of the mouth, whose left edge is 398 at
    // this scale, so the fall passes the cauldron by.
    p.DropAt(i, 150, 200);
    p.H->FastTicks(1);
    ASSERT_EQ(i->GrabState, TGraphicMovingSprite::Falling);
    EXPECT_EQ(g.Grabbed, nullptr);
    EXPECT_EQ(i->Y, 200.0f - 30.0f + 6.0f) << "6 pixels a tick from the centred box";

    // Until its drawn bottom passes y 400 it falls whole; from then on each
    // tick takes 10 of its alpha and 0.01 of its scale, the alpha down to 0.
    const float h = mgtest::IngredientSize;
    // The loop keeps its own copy of height, alpha and scale and compares them after each tick,
    // starting from y 176, the full alpha and the drawn scale of 0.6.
    float y = i->Y;
    float alpha = 255.0f;
    double scale = 0.6;
    int fading = 0;
    while (!i->IsDead) {
        // Worked out before the tick, from the height the tick will reach and the scale it starts
        // with. At 362 the bottom is 362 + 36 = 398 and nothing fades; at 368 it is 404 and fading
        // begins.
        const bool low = h * scale + (y + 6.0f) > 400.0f;
        p.H->FastTicks(1);
        // Leaves before the sprite is read again, since a dead one may already be gone from
        // memory. It also leaves y at the last height seen alive.
        if (mgtest::SpritesOf<TGraphicMovingSprite>(*g.SpriteEngine).empty()) break;
        y += 6.0f;
        ASSERT_EQ(i->Y, y);
        if (low) {
            alpha = std::max(0.0f, alpha - 10.0f);
            scale -= 0.01;
            ++fading;
        }
        ASSERT_EQ(i->Alpha, alpha) << "at y " << y;
        ASSERT_NEAR(i->Scale, scale, 1e-9) << "at y " << y;
    }
    // The heights are 176 plus multiples of 6, so the last one is 596 and the next would be 602.
    // From 368 to 596 there are 39 of them; alpha reaches 0 on the 26th, which shows that it stays
    // there.
    EXPECT_TRUE(y <= 600.0f && y + 6.0f > 600.0f) << "gone on the tick it passes y 600, not at " << y;
    EXPECT_EQ(fading, 39) << "from y 368, the first with its bottom below 400";
    EXPECT_EQ(alpha, 0.0f) << "transparent, and no lower, before it is gone";
    EXPECT_EQ(g.Recipe, recipe);
    EXPECT_EQ(g.WrongPhase, 0);
}

TEST(PotionGame, TheMouthCountsTheBoxTopLeftAndNothingAfterTheLastOne)
{
    // The mouth's left edge moves with the drawn width.
    EXPECT_EQ(TGraphicMovingSprite::Mouth(60, 0.6), (TIntRect{398, 355, 534, 382}));
    // The left edge is 434 less the drawn width: 60 * 0.6 = 36 gives 398, and scale 0 leaves 434.
    // The other three edges don't move.
    EXPECT_EQ(TGraphicMovingSprite::Mouth(60, 0.0), (TIntRect{434, 355, 534, 382}));

    PotionGame p;
    TMinigame2FrameWork& g = p.Game();
    // The box's top-left falls through the mouth though the rest hangs far right.
    TGraphicMovingSprite* right = p.OnRope(g.Recipe[0]);
    // The top-left starts at (530, 300), 4 pixels inside the right edge of 534. It enters the
    // mouth at y 360 on the tenth of the twelve ticks.
    p.DropAt(right, 530 + 30, 300 + 30);
    p.H->FastTicks(12);
    EXPECT_EQ(g.Recipe.size(), 5u);

    // Emptying the recipe by hand stands for a finished one without playing all six drops.
    g.Recipe.clear();
    p.H->NewSounds();
    TGraphicMovingSprite* late = p.OnRope(mgtest::IngredientNames(8)[0]);
    p.IntoTheCauldron(late);
    // Twelve ticks take it to y 392, below the mouth but well above 600, so it could only be dead
    // by now if the cauldron had taken or refused it.
    EXPECT_FALSE(late->IsDead) << "after the last one nothing is taken or refused";
    EXPECT_EQ(g.WrongPhase, 0);
    EXPECT_EQ(playtest::Count(p.H->NewSounds(), n::LetterInCauldronSound), 0);
}

TEST(MinigameFrame, AMissingSheetStopsTheGameBeforeItStarts)
{
    // Each sheet gets a fresh fixture, so exactly one is missing at a time. The error already
    // comes up while the harness starts, before a mini-game is entered.
    for (const char* sheet : n::MinigameSheets) {
        SCOPED_TRACE(sheet);
        mgtest::TFixture fixture;
        fixture.Folder.Remove(qv::PatternListName(sheet));
        TGameHarness h(fixture.Options());
        EXPECT_FALSE(h.Started());
        EXPECT_EQ(h.Form().StartupError, "data/patterns/" + std::string(sheet) + ".txt: Cannot open file: it does not exist.");
    }
}

TEST(MinigameFrame, TheRewardSetsSixFiveOrFourHintsByTheTimeLeft)
{
    // The cases sit on both sides of the limits: more than 400 seconds gives 6, more than 200
    // gives 5, and exactly 400 or 200 falls to the lower reward. The caption names the hints above
    // 3, so 6 reads as 3 extra, and 4 needs the singular.
    const struct {
        double Left;
        int32_t Hints;
        const char* Caption;
    } cases[] = {
        {600.0, 6, "You get 3 extra hints!"}, {400.02, 6, "You get 3 extra hints!"},
        {400.0, 5, "You get 2 extra hints!"}, {200.01, 5, "You get 2 extra hints!"},
        {200.0, 4, "You get 1 extra hint!"},  {0.0, 4, "You get 1 extra hint!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::MinigameReward(c.Left), c.Hints) << c.Left;
        EXPECT_EQ(qv::ExtraHintsCaption(c.Hints), c.Caption) << c.Left;
    }
}

TEST(MinigameFrame, TheRopeTableFollowsTheLevel)
{
    mgtest::TFixture fixture;
    TGameHarness h(fixture.Options());
    TMinigame2FrameWork& g = *h.Game().Minigame2;
    // First and last level of each block of six, where a wrong division would show. The rope is
    // looked up without starting a game, from the level alone.
    const struct {
        int32_t Level;
        const char* Image;
        int32_t Y;
        const char* Path;
    } cases[] = {
        {1, "rope_star", 77, "star_path.qvpth"},   {6, "rope_star", 77, "star_path.qvpth"},
        {7, "rope_bat", 159, "bat_path.qvpth"},    {12, "rope_bat", 159, "bat_path.qvpth"},
        {13, "rope_moon", 91, "moon_path.qvpth"},  {18, "rope_moon", 91, "moon_path.qvpth"},
        {19, "rope_wave", 164, "wave_path.qvpth"}, {24, "rope_wave", 164, "wave_path.qvpth"},
    };
    for (const auto& c : cases) {
        h.Game().Player->CurrentLevel = c.Level;
        TRopeInfo rope;
        g.GetRopeInfo(2, rope);
        EXPECT_EQ(rope.ImageName, c.Image) << c.Level;
        EXPECT_EQ(rope.Y, c.Y) << c.Level;
        EXPECT_EQ(rope.PathFile, c.Path) << c.Level;
        // The same record is filled again with the word game's rope, which must replace the themed
        // one whatever the level.
        g.GetRopeInfo(1, rope);
        EXPECT_EQ(rope.ImageName, "rope_regular") << "the word game's rope at level " << c.Level;
        EXPECT_EQ(rope.Y, 318);
    }
    // The levels just outside 1 to 24. The record is filled beforehand, so an untouched one can be
    // told from one that was cleared.
    for (int32_t level : {0, 25}) {
        h.Game().Player->CurrentLevel = level;
        TRopeInfo rope{"as passed", 5, "x.qvpth"};
        g.GetRopeInfo(2, rope);
        EXPECT_EQ(rope.ImageName, "as passed") << "level " << level << " leaves the record";
    }
}

TEST(MinigameFrame, TheClockStandsStillWhileTheWelcomeRunsAndWhileAFormShows)
{
    mgtest::TFixture fixture;
    TGameHarness h(fixture.Options());
    TGame& g = h.Game();
    mgtest::StartPotionGame(h, 6); // the first year: the welcome story plays
    TMinigame2FrameWork& mg = *g.Minigame2;
    ASSERT_TRUE(mg.StoryDialogs->IsRunning());
    // Half a second, so the one-second story is still running and the clock has to show exactly
    // its starting value.
    h.FastTicks(30);
    EXPECT_EQ(mg.SecondsLeft, 600.0);
    EXPECT_TRUE(mgtest::SpritesOf<TGraphicMovingSprite>(*mg.SpriteEngine).empty()) << "nothing spawns";
    EXPECT_FALSE(qv::Control<TQVCustomButton>(*g.GuiEngine, n::MinigameHelpButton).Visible);
    ASSERT_TRUE(h.RunUntil([&] { return !mg.StoryDialogs->IsRunning(); }, 200, false));
    // Sixty ticks are one second. The tolerance of 0.02 allows for one tick, about 0.017, around
    // the end of the story.
    h.FastTicks(60);
    EXPECT_NEAR(mg.SecondsLeft, 599.0, 0.02);
    EXPECT_TRUE(qv::Control<TQVCustomButton>(*g.GuiEngine, n::MinigameHelpButton).Visible);

    // The quit form stops it; the clock at 0 meanwhile shows the time-over
    // form as soon as the quit form has closed.
    g.PopupForms->ShowForm(n::MinigameQuitForm);
    // Set while the quit form shows, so the time is already up but the time-over form has to wait
    // its turn.
    mg.SecondsLeft = 0.0;
    h.FastTicks(60);
    EXPECT_EQ(g.PopupForms->FormName, n::MinigameQuitForm);
    EXPECT_EQ(mg.SecondsLeft, 0.0);
    // The form has to come to rest before it is answered. The handler is then called directly,
    // without a click on the button.
    playtest::SettleForms(h);
    g.MinigameNoClick(nullptr, n::MinigameNoHandler);
    EXPECT_FALSE(g.PopupForms->IsBusy());
    h.FastTicks(1);
    EXPECT_EQ(g.PopupForms->FormName, n::MinigameTimeOverForm);
}

TEST(MinigameFrame, AnIngredientHeldAtTheEndDoesNotBlockTheNextPlay)
{
    PotionGame p;
    TMinigame2FrameWork& g = p.Game();
    TGraphicMovingSprite* held = p.OnRope(g.Recipe[0]);
    p.Grab(held);
    ASSERT_EQ(g.Grabbed, held);
    // Time runs out with the button still down, so the ingredient never gets a normal release
    // during play.
    g.SecondsLeft = 0.0;
    p.H->FastTicks(2);
    ASSERT_EQ(p.G().PopupForms->FormName, n::MinigameTimeOverForm);
    p.H->Release();
    p.G().PopupForms->CloseForm();
    // The second play runs on the same object, so a Grabbed pointer left from the first would
    // still be set and keep new ingredients from being picked up.
    g.Start();
    g.SpawnTimer = -1e9;
    p.H->FastTicks(1);
    EXPECT_EQ(g.Grabbed, nullptr);
    TGraphicMovingSprite* next = p.OnRope(g.Recipe[0]);
    p.Grab(next);
    EXPECT_EQ(g.Grabbed, next);
}
