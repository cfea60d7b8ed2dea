// The word game on a real game over the fixture folder: the puzzle read into
// slots and words, the word check, the grab, target and release rules played
// with the mouse, the flight of a finished word, and the end.
#include "MinigameTestSupport.h"
#include "PlaySupport.h"

#include "game/shell/GuiLookup.h"

#include "platform/GfxFonts.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>

using gametest::TGameHarness;
using mgtest::Slot;

namespace n = qv::names;

namespace {

struct TSlotView {
    std::string Word;
    std::string Letter;
};

// A game started on a puzzle of the given slots, with no rope letters
// spawned but those a test makes.
class WordGame {
public:
    // The puzzle goes into the files of all four years before the harness is built, so whichever
    // level a test asks for, its year's file holds the same slots. The default level 9 belongs to
    // year 2.
    explicit WordGame(const std::vector<TMinigame1PuzzleSlot>& slots = mgtest::OwlPuzzle(), int32_t level = 9)
    {
        for (int32_t year = 1; year <= 4; ++year) Fixture.Folder.Put(n::PuzzleFileName(year), mgtest::Puzzle(slots));
        H = std::make_unique<TGameHarness>(Fixture.Options());
        mgtest::StartWordGame(*H, level);
        // Set after the start, so far below zero that no number of ticks a test runs brings the
        // timer up to a spawn.
        Game().SpawnTimer = -1e9;
    }
    TGame& G() { return H->Game(); }
    TMinigame1FrameWork& Game() { return *H->Game().Minigame1; }
    // Tests index this list in puzzle order, with left-out slots taking no place. The pointers
    // belong to living sprites; once a word has dropped into the cauldron, a list fetched earlier
    // must not be followed any more.
    std::vector<TLetterSprite*> Slots() { return mgtest::SpritesOf<TLetterSprite>(*Game().SpriteEngine); }

    // A rope letter halfway along the rope, one tick in.
    TLetterMovingSprite* RopeLetter(const std::string& letter, float pathSeconds = mgtest::RopeSeconds / 2)
    {
        // The letter registers with the sprite engine it is given, and tests look it up there
        // later; nothing here deletes it.
        auto* l = new TLetterMovingSprite(Game().SpriteEngine.get(), letter, letter, &Game());
        // The path state is moved on directly, so the letter gets far along the rope without the
        // game's clock, timers or other sprites advancing. The single tick that follows lets the
        // game place the letter from that state, so its box can be used for aiming.
        l->Path->Update(l->PathState, pathSeconds);
        H->FastTicks(1);
        return l;
    }
    // Integer middle: a box of 100, 100, 140, 140 gives 120, 120.
    static TPoint2 Middle(const TIntRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    // The cursor is moved before the press, and the tick after it is the one in which the game
    // sees the held button over the letter. The button is still down on return, so a test goes on
    // with Over and ends with a release.
    void Grab(TLetterMovingSprite* l)
    {
        const TPoint2 p = Middle(l->Box());
        H->MoveTo(p.X, p.Y);
        H->Press();
        H->FastTicks(1);
    }
    // The button stays as it was. The tick is needed because the held letter and the target follow
    // the cursor only when the game runs.
    void Over(TPoint2 p)
    {
        H->MoveTo(p.X, p.Y);
        H->FastTicks(1);
    }
    // Grabs a new rope letter of the slot's letter and lets it go over the slot.
    void Fill(TLetterSprite* slot)
    {
        Grab(RopeLetter(slot->Letter));
        Over(Middle(slot->Box()));
        H->Release();
        H->FastTicks(1);
    }

    // Declared before the harness, so it is destroyed after it: the folder the game reads from
    // outlives the game.
    mgtest::TFixture Fixture;
    std::unique_ptr<TGameHarness> H;
};

} // namespace

// Twelve slots go in and eleven come out, because the one of scale 0 is dropped together with its
// word. The word list holds each word once in order of first appearance. The bias letters come
// from those listed words, not from the slots: "cat" gives c, a and t though it has a single slot,
// the second "owl" adds nothing, and "book" gives its o twice.
TEST(WordGame, StartReadsSlotsWordsAndBias)
{
    WordGame w({
        Slot(100, 100, "owl", "o", -30, 1.25), Slot(150, 100, "owl", "w"), Slot(200, 100, "owl", "l"),
        Slot(250, 100, "bat", "b", 0, 0.0),  // scale 0: left out
        Slot(100, 200, " cat\t", "c"),        // its list entry is trimmed
        Slot(400, 100, "owl", "o"), Slot(450, 100, "owl", "w"), Slot(500, 100, "owl", "l"), // a second owl
        Slot(100, 300, "book", "b"), Slot(150, 300, "book", "o"), Slot(200, 300, "book", "o"), Slot(250, 300, "book", "k"),
    });
    TMinigame1FrameWork& g = w.Game();
    EXPECT_EQ(w.G().State, gsMinigame1);
    EXPECT_EQ(g.SecondsLeft, 600.0);
    EXPECT_EQ(g.BoardImage, 1);
    EXPECT_EQ(g.BoardX, 50);
    EXPECT_EQ(g.WordList, (std::vector<std::string>{"owl", "cat", "book"}));
    EXPECT_EQ(g.BiasLetters, (std::vector<std::string>{"o", "w", "l", "c", "a", "t", "b", "o", "o", "k"}));
    const auto slots = w.Slots();
    ASSERT_EQ(slots.size(), 11u);
    EXPECT_EQ(slots[0]->X, 100.0f);
    EXPECT_EQ(slots[0]->Angle, -30.0);
    EXPECT_EQ(slots[0]->Scale, 1.25);
    // The box stays 40 by 40 from the slot's corner, although this slot has scale 1.25 and angle
    // -30.
    EXPECT_EQ(slots[0]->Box(), (TIntRect{100, 100, 140, 140}));
    // Index 3 is the fifth slot of the puzzle, since "bat" before it was left out.
    EXPECT_EQ(slots[3]->Word, " cat\t") << "the slot keeps its word as stored";
    EXPECT_NO_THROW(w.G().GuiEngine->FindComponent(n::MinigameCompletedForm)) << "the mini-game's layout is loaded";

    // A second start kills the first play's slots and reads the puzzle again.
    g.Start();
    // The tick lets the engine free the killed slots; the two checks below then tell that eleven
    // new ones replaced them and that no dead ones wait.
    w.H->FastTicks(1);
    EXPECT_EQ(w.Slots().size(), 11u);
    EXPECT_EQ(g.SpriteEngine->DeadSprites().size(), 0u);
}

TEST(WordGame, WordIsCompleteWhenEveryLetterHasASlotOfItsOwn)
{
    // IsWordComplete is given pointers to this plain struct, so it can rely on nothing of a slot
    // but its word and its letter. That keeps the rule testable without sprites or a game.
    struct S {
        std::string Word, Letter;
    };
    const std::vector<S> owl{{"owl", "o"}, {"owl", "w"}, {"owl", "l"}};
    // Each letter of the word uses up one slot that has the same word and the same letter,
    // compared exactly. With b, o and k for "book", the first o takes the only o slot and the
    // second finds none, so the word is incomplete. The empty word has no letter to look for and
    // is complete at once.
    struct Case {
        const char* What;
        std::string Word;
        std::vector<S> Slots;
        bool Complete;
    } cases[] = {
        {"all letters", "owl", owl, true},
        {"one missing", "owl", {{"owl", "o"}, {"owl", "l"}}, false},
        {"in any order", "owl", {{"owl", "l"}, {"owl", "o"}, {"owl", "w"}}, true},
        {"another word's slot", "owl", {{"owl", "o"}, {"oak", "w"}, {"owl", "l"}}, false},
        {"a repeated letter needs two slots", "book", {{"book", "b"}, {"book", "o"}, {"book", "k"}}, false},
        {"two slots of it", "book", {{"book", "b"}, {"book", "o"}, {"book", "o"}, {"book", "k"}}, true},
        {"case counts", "owl", {{"owl", "O"}, {"owl", "w"}, {"owl", "l"}}, false},
        {"untrimmed word in the slot", "cat", {{" cat", "c"}, {" cat", "a"}, {" cat", "t"}}, false},
        {"no slots", "owl", {}, false},
        {"the empty word", "", {}, true},
    };
    for (const Case& c : cases) {
        std::vector<S*> slots;
        // A copy, because the function takes pointers to non-const slots. The pointers go into
        // this vector, so it must not grow while they are in use.
        std::vector<S> held = c.Slots;
        for (S& s : held) slots.push_back(&s);
        EXPECT_EQ(IsWordComplete(c.Word, slots), c.Complete) << c.What;
        EXPECT_EQ(slots.size(), held.size()) << "the list given is left as it was";
    }
}

// The slots are marked as placed by hand and CheckWords is called directly, with no tick in
// between. This separates the word check from the mouse rules and lets two words be complete at
// once, which shows that a call stops after the first in list order.
TEST(WordGame, CheckWordsLaunchesOneCompletedWordPerCall)
{
    WordGame w({Slot(100, 100, "owl", "o"), Slot(150, 100, "owl", "w"), Slot(200, 100, "owl", "l"),
                Slot(100, 200, "ox", "o"), Slot(150, 200, "ox", "x")});
    TMinigame1FrameWork& g = w.Game();
    const auto slots = w.Slots();
    for (TLetterSprite* s : slots) {
        s->Placed = true;
        g.PlacedSlots.push_back(s);
    }
    g.CheckWords();
    EXPECT_EQ(g.WordList, std::vector<std::string>{"ox"}) << "only the first completed word goes";
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i]->State, i < 3 ? TLetterSprite::ToWordRow : TLetterSprite::OnBoard) << "slot " << i;
    // Letter p of the word lines up with its middle at x = 50 p, top at 140.
    for (int p = 1; p <= 3; ++p) {
        // For "owl" the left edges come to 30, 80 and 130: 50, 100 and 150 less half a letter of
        // 40.
        EXPECT_EQ(slots[size_t(p - 1)]->TargetX, 50.0 * p - mgtest::LetterSize / 2.0);
        EXPECT_EQ(slots[size_t(p - 1)]->TargetY, 140.0);
        EXPECT_EQ(slots[size_t(p - 1)]->Z(), 1000);
        EXPECT_TRUE(slots[size_t(p - 1)]->Sparks);
    }
    // The second call finds "ox" still listed with both its slots placed. Its o is again a first
    // letter, so it gets the same target, 30, that the o of "owl" had.
    g.CheckWords();
    EXPECT_TRUE(g.WordList.empty());
    EXPECT_EQ(slots[3]->State, TLetterSprite::ToWordRow);
    EXPECT_EQ(slots[3]->TargetX, 50.0 - 20.0);
}

// The letter "q" has no slot in the puzzle, so the grab is shown to depend on cursor and button
// alone, not on whether the letter is of use.
TEST(WordGame, GrabNeedsTheLetterUnderAHeldButton)
{
    WordGame w;
    TMinigame1FrameWork& g = w.Game();
    TLetterMovingSprite* l = w.RopeLetter("q", 1.0f);
    // Ahead of the letter on the rope: it passes under the cursor.
    const TIntRect start = l->Box();
    const TPoint2 ahead{start.Right + 100, (start.Top + start.Bottom) / 2};
    w.H->MoveTo(ahead.X, ahead.Y);
    // Runs until the letter's left edge is past the cursor, so the whole box has gone under it
    // with the button up.
    w.H->RunUntil([&] { return l->Box().Left > ahead.X; }, 2000, false);
    EXPECT_EQ(l->GrabState, TLetterMovingSprite::OnRope) << "hovering without the button grabs nothing";

    TLetterMovingSprite* m = w.RopeLetter("q", 1.0f);
    const TPoint2 ahead2{m->Box().Right + 100, ahead.Y};
    w.H->MoveTo(ahead2.X, ahead2.Y);
    // The press lands 100 pixels ahead of the letter, which shows that the grab tests the button's
    // state in each tick and not the moment of the press.
    w.H->Press(); // away from it
    w.H->FastTicks(1);
    EXPECT_EQ(m->GrabState, TLetterMovingSprite::OnRope);
    // NewSounds gives the sounds since the last call, so calling it here drops the earlier ones
    // and the later check sees those of the grab alone.
    w.H->NewSounds();
    ASSERT_TRUE(w.H->RunUntil([&] { return m->GrabState == TLetterMovingSprite::Held; }, 2000, false))
        << "a held button grabs the letter that comes under it";
    EXPECT_EQ(g.Grabbed, m);
    EXPECT_EQ(w.H->NewSounds(), std::vector<std::string>{n::LetterGrabSound});

    // Held, the letter's bottom middle follows the cursor; the rope goes on without it.
    w.Over({420, 500});
    EXPECT_EQ(m->X, 420.0f - 20.0f);
    EXPECT_EQ(m->Y, 500.0f - 40.0f);
    EXPECT_EQ(l->GrabState, TLetterMovingSprite::OnRope) << "one letter is held at a time";
}

// Two words share the letter o, so one held letter has two slots to choose from. The target
// changes only when the cursor is over an open slot of the held letter; other slots and empty
// board leave it, and the release uses it wherever the cursor is by then.
TEST(WordGame, TheLastMatchingSlotCrossedTakesTheLetter)
{
    WordGame w({Slot(100, 100, "owl", "o"), Slot(200, 100, "owl", "w"), Slot(300, 100, "owl", "l"),
                Slot(100, 250, "oak", "o"), Slot(200, 250, "oak", "a"), Slot(300, 250, "oak", "k")});
    TMinigame1FrameWork& g = w.Game();
    const auto slots = w.Slots();
    TLetterSprite* owlO = slots[0];
    TLetterSprite* owlW = slots[1];
    TLetterSprite* oakO = slots[3];
    w.Grab(w.RopeLetter("o"));
    w.Over(WordGame::Middle(owlO->Box()));
    EXPECT_EQ(g.Target, owlO);
    EXPECT_EQ(g.GetTargetLetter(), "o");
    w.Over(WordGame::Middle(owlW->Box()));
    EXPECT_EQ(g.Target, owlO) << "a slot of another letter leaves the target";
    w.Over(WordGame::Middle(oakO->Box()));
    EXPECT_EQ(g.Target, oakO);
    w.Over({600, 500}); // empty board
    EXPECT_EQ(g.Target, oakO) << "the target stays when the cursor leaves it";
    w.H->NewSounds();
    w.H->Release();
    w.H->FastTicks(1);
    EXPECT_TRUE(oakO->Placed);
    EXPECT_FALSE(owlO->Placed);
    EXPECT_EQ(g.PlacedSlots, std::vector<TLetterSprite*>{oakO});
    EXPECT_EQ(g.Target, nullptr);
    EXPECT_EQ(g.Grabbed, nullptr);
    EXPECT_EQ(w.H->NewSounds(), std::vector<std::string>{n::PlaceCorrectSound});
    // The bias held o, w, l, o, a, k. Placing removes the first entry with that letter, here the
    // one "owl" brought in, although the slot filled belongs to "oak". What counts is how many of
    // each letter are left, not whose they are.
    EXPECT_EQ(g.BiasLetters, (std::vector<std::string>{"w", "l", "o", "a", "k"})) << "the first o leaves the bias";
    EXPECT_EQ(oakO->ShinePhase, TLetterSprite::GlowGrowing);
    EXPECT_TRUE(mgtest::SpritesOf<TLetterMovingSprite>(*g.SpriteEngine).empty()) << "the placed letter is gone";

    // A filled slot is never the target again.
    w.Grab(w.RopeLetter("o"));
    w.Over(WordGame::Middle(oakO->Box()));
    EXPECT_EQ(g.Target, nullptr);
}

TEST(WordGame, ALetterLetGoWithoutTargetFallsAndIsGone)
{
    WordGame w;
    TMinigame1FrameWork& g = w.Game();
    TLetterMovingSprite* l = w.RopeLetter("o");
    w.Grab(l);
    w.Over({600, 200});
    w.H->NewSounds();
    w.H->Release();
    w.H->FastTicks(1);
    ASSERT_EQ(l->GrabState, TLetterMovingSprite::Falling);
    EXPECT_EQ(g.Grabbed, nullptr);
    EXPECT_EQ(w.H->NewSounds(), std::vector<std::string>{n::LetterFallsSound});
    // Held at 200, the letter's top is at 160; the release's own tick already moves it 4 down, to
    // 164, and takes the first step off its opacity.
    EXPECT_FLOAT_EQ(l->Y, 200.0f - 40.0f + 4.0f) << "the fall starts on the release's tick";
    EXPECT_EQ(l->Alpha, 252.0);
    // Starts at 1 because the release's tick was the first of the fall. The loop asks the engine
    // for living letters and does not look at the letter itself, whose sprite is freed at the end;
    // the bound of 200 keeps a failure from running forever.
    int ticks = 1;
    while (!mgtest::SpritesOf<TLetterMovingSprite>(*g.SpriteEngine).empty() && ticks < 200) {
        w.H->FastTicks(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 86) << "transparent after 86 ticks, before it reaches the bottom";
    const auto slots = w.Slots();
    EXPECT_FALSE(std::any_of(slots.begin(), slots.end(), [](const TLetterSprite* s) { return s->Placed; }));
}

TEST(WordGame, AFinishedWordFliesToTheRowWaitsAndDropsIntoTheCauldron)
{
    WordGame w;
    TMinigame1FrameWork& g = w.Game();
    const auto slots = w.Slots();
    w.Fill(slots[0]);
    w.Fill(slots[1]);
    // The second slot was placed in the last tick of its Fill and joins the glowing ones a tick
    // later, hence one more tick before counting two.
    w.H->FastTicks(1);
    EXPECT_EQ(g.ShineSlots.size(), 2u) << "the placed slots glow from the tick after their placement";
    w.Fill(slots[2]); // completes the word in this tick
    EXPECT_TRUE(g.WordList.empty());
    for (TLetterSprite* s : slots) EXPECT_EQ(s->State, TLetterSprite::ToWordRow);
    EXPECT_FALSE(slots[2]->InShineList) << "the slot that completes the word shows no glow";

    // Counts the ticks until the slot reaches the state, each call going on from where the
    // previous one stopped. A state that never comes gives 1000, which fails the comparison
    // instead of hanging.
    auto stateAfter = [&](TLetterSprite* s, uint8_t state) {
        int ticks = 0;
        while (s->State != state && ticks < 1000) {
            w.H->FastTicks(1);
            ++ticks;
        }
        return ticks;
    };
    EXPECT_EQ(stateAfter(slots[0], TLetterSprite::InWordRow), 32) << "a 0.5-s flight";
    // The sparks, placed at the slot's middle, start from its top-left corner.
    ASSERT_TRUE(slots[0]->Sparks);
    EXPECT_EQ(slots[0]->Sparks->Position, (TPointF{slots[0]->X, slots[0]->Y}));
    // Up to one step beyond the row, as flights counted in ticks end.
    EXPECT_NEAR(slots[0]->X, 50.0 - 20.0, 3.0);
    EXPECT_NEAR(slots[0]->Y, 140.0, 3.0);
    w.H->NewSounds();
    // At 60 ticks a second, 1.2 s are 72 ticks. All three letters leave the row in the same tick,
    // so their three sounds are there as soon as the first slot has changed state.
    EXPECT_EQ(stateAfter(slots[0], TLetterSprite::ToCauldron), 72) << "a 1.2-s wait";
    EXPECT_EQ(playtest::Count(w.H->NewSounds(), n::LetterFallsSound), 3);
    w.H->FastTicks(1);
    EXPECT_EQ(slots[0]->Z(), 2) << "behind the cauldron's front";
    // Each drops for a second and splashes into the cauldron.
    w.H->FastTicks(70);
    EXPECT_TRUE(w.Slots().empty());
    EXPECT_EQ(playtest::Count(w.H->NewSounds(), n::SplashSound), 3);
    EXPECT_TRUE(g.PlacedSlots.empty() && g.ShineSlots.empty()) << "freed slots leave the lists";
}

TEST(WordGame, TheEndStoryStarts240TicksAfterTheLastWordAndTheRewardFollows)
{
    WordGame w;
    TMinigame1FrameWork& g = w.Game();
    w.G().Player->Hints = 9;
    const auto slots = w.Slots();
    w.Fill(slots[0]);
    w.Fill(slots[1]);
    w.Fill(slots[2]); // the list empties on this tick: its end rule counts it
    // Starts at 0 although the last Fill's tick already counted towards the wait. That makes 241
    // ticks in all, the same number an empty puzzle needs.
    int ticks = 0;
    while (!g.Completed && ticks < 1000) {
        w.H->FastTicks(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 240);
    EXPECT_TRUE(g.StoryDialogs->IsRunning()) << "wordmg_02.dlg, the end of year 2";
    const double left = g.SecondsLeft;
    // The story (one second) stops the clock; then the reward sets the hints.
    ASSERT_TRUE(w.H->RunUntil([&] { return !g.StoryDialogs->IsRunning(); }, 200, false));
    EXPECT_EQ(g.SecondsLeft, left);
    // The reward comes in the tick after the story has stopped, not in the one that stops it.
    // Starting from 9 hints, a result of 6 can only come from setting them.
    w.H->FastTicks(1);
    EXPECT_EQ(w.G().Player->Hints, 6) << "set, not added";
    EXPECT_EQ(qv::Control<TQVLabel>(*w.G().GuiEngine, n::ExtraHintsLabel).Caption, "You get 3 extra hints!");
    EXPECT_EQ(w.G().PopupForms->FormName, n::MinigameCompletedForm);
}

// With no words the list is empty from the start, so the end rule runs at once, except that a
// welcome story holds it back. Level 3 has such a welcome and level 9 has none, and both must come
// to the same count.
TEST(WordGame, AnEmptyPuzzleEndsFourSecondsAfterTheStartOrTheWelcomeWithSixHints)
{
    const struct {
        int32_t Level;
        bool Welcome;
    } cases[] = {{3, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        WordGame w({}, c.Level);
        TMinigame1FrameWork& g = w.Game();
        TGame& game = w.G();
        ASSERT_EQ(game.State, gsMinigame1);
        EXPECT_TRUE(g.WordList.empty());
        EXPECT_TRUE(w.Slots().empty());
        ASSERT_EQ(g.StoryDialogs->IsRunning(), c.Welcome);
        game.Player->Hints = 0;
        int ticks = 0;
        if (c.Welcome) {
            ASSERT_TRUE(w.H->RunUntil([&] { return !g.StoryDialogs->IsRunning(); }, 200, false));
            ticks = 1; // the tick the welcome ends counts
        }
        while (!g.Completed && ticks < 1000) {
            w.H->FastTicks(1);
            ++ticks;
        }
        // 240 ticks at 60 a second make exactly 4 s, which is not yet past the limit; tick 241 is.
        EXPECT_EQ(ticks, 241) << "the first tick past 4 s";
        ASSERT_TRUE(w.H->RunUntil([&] { return !g.StoryDialogs->IsRunning(); }, 200, false)) << "the end story";
        w.H->FastTicks(1);
        EXPECT_EQ(game.Player->Hints, 6);
        EXPECT_EQ(qv::Control<TQVLabel>(*game.GuiEngine, n::ExtraHintsLabel).Caption, "You get 3 extra hints!");
    }
}

TEST(WordGame, TheListShowsItsFirstEightWordsCentredOnTheScrollFromACapital)
{
    const std::vector<std::string> words{"owl", "bat", "cat", "dog", "elk", "fox", "gnu", "hen", "yak", "ram"};
    std::vector<TMinigame1PuzzleSlot> slots;
    // One row of slots per word, 40 apart both ways, so the ten words reach the list in the order
    // written here.
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t k = 0; k < words[i].size(); ++k)
            slots.push_back(Slot(60 + 40 * int32_t(k), 40 + 40 * int32_t(i), words[i], std::string(1, words[i][k])));
    WordGame w(slots);
    TMinigame1FrameWork& g = w.Game();
    ASSERT_EQ(g.WordList, words);
    TGfxNativeFont* font = w.G().Device->Fonts().Font(n::MinigameListFont);
    ASSERT_NE(font, nullptr);
    std::vector<const TRecordingCanvas::Call*> lines;
    gametest::TDrawRecording rec(*g.SpriteEngine, font);
    g.Draw();
    // The board may draw other texts too; only calls made with the list's font are kept, in
    // drawing order.
    for (const auto* c : rec.Texts())
        if (c->Image == font->Name) lines.push_back(c);
    // The eighth line is at 169 + 7 * 29 = 372; a ninth would be at 401.
    ASSERT_EQ(lines.size(), 8u) << "y 169 to 372, 29 apart: two words left out";
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string shown = words[k];
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
        EXPECT_EQ(lines[k]->Text, shown);
        EXPECT_EQ(lines[k]->Points[0].Y, 169.0f + 29.0f * static_cast<float>(k)) << shown;
        // The width is measured on the capitalised text, as that is what is drawn. A text 40 wide
        // starts at 735 - 20 = 715.
        EXPECT_EQ(lines[k]->Points[0].X, static_cast<float>(qv::Round32(735.0 - font->TextWidth(shown) / 2.0))) << shown;
        EXPECT_EQ(lines[k]->Colors[0], 0xFF000000u) << "opaque black";
    }
}

TEST(WordGame, AnUnplayablePuzzleFailsTheStartNamingItsFileAndCompletesNothing)
{
    mgtest::TFixture fixture;
    std::vector<uint8_t> tooMany = mgtest::Puzzle(mgtest::OwlPuzzle());
    // This byte carries the slot count, as the first message below shows. The file keeps its right
    // size, so it is the count that gets it refused and not the length check.
    tooMany[16] = 101;
    fixture.Folder.Put(n::PuzzleFileName(2), tooMany);
    fixture.Folder.Put(n::PuzzleFileName(4), std::vector<uint8_t>(100, 0));
    fixture.Folder.Remove(n::PuzzleFileName(3));
    const struct {
        int32_t Level;
        const char* Message;
    } cases[] = {
        {9, "puzzles/L002.m1l: slot count 101; a puzzle holds 0 to 100 slots"},
        {15, "puzzles/L003.m1l: Cannot open file: it does not exist."},
        {21, "puzzles/L004.m1l: file of 100 bytes, a puzzle has 5872"},
    };
    // One game serves all three cases, so each failed start must also leave it fit for the next.
    // Levels 9, 15 and 21 lead to the files of years 2, 3 and 4, each unplayable in its own way.
    TGameHarness h(fixture.Options());
    TGame& g = h.Game();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        g.SetState(gsMap);
        g.Player->CurrentLevel = c.Level;
        try {
            g.Minigame1->Start();
            ADD_FAILURE() << "started";
        } catch (const qv::EDataFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        EXPECT_EQ(g.State, gsMap) << "the mini-game is not entered";
        EXPECT_EQ(g.Player->CurrentLevel, c.Level) << "nor the level completed without it";
    }
}
