// Pictures of a balloon scene, the exam screen with a letter out and the
// calendar, saved below the test output folder to be looked at: each holds
// its own part (the balloon, the letter's paper, the hat) where that part
// is drawn.
#include "ScreenTestSupport.h"

#include "game/screens/UDialogs.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"

#include <gtest/gtest.h>

#include <functional>

using gametest::TGameHarness;
using gametest::Windowed;
using screentest::PlaceAt;

namespace {

// Box, a little wider for filtering, holds what Record draws; with the
// part hidden the frame changes inside it (a good share of it) and nowhere
// else.
void ExpectThePartIn(TGameHarness& h, TSpriteEngine& engine, TGfxNativeFont* font,
                     const std::function<void()>& record, const std::function<void(bool)>& show)
{
    TIntRect box;
    {
        gametest::TDrawRecording rec(engine, font);
        record();
        box = rec.Bounds();
    }
    ASSERT_LT(box.Left, box.Right) << "the part draws something";
    box = {box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2};
    const qv::TPixels with = h.DrawFrame();
    show(false);
    const qv::TPixels without = h.DrawFrame();
    show(true);
    EXPECT_GT(gametest::ChangedIn(with, without, box), gametest::Area(box) / 4) << "it shows in its place";
    EXPECT_LT(gametest::ChangedOutside(with, without, {box}), gametest::Area(box) / 50) << "and nowhere else";
}

} // namespace

TEST(ScreenShots, ABalloonSceneTheExamScreenWithALetterOutAndTheCalendar)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TGfxNativeFont* storyFont = g.Device->Fonts().Font(qv::names::StoryFont);

    PlaceAt(g, 1, false);
    g.ExamScreen->ShowAfterLevel();
    ASSERT_TRUE(h.RunUntil([&] { return g.ExamScreen->StoryDialogs->WaitingForClick; }, 1200));
    h.Ticks(1);
    h.SaveFrame("story-balloon");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "exam-story-balloon", 0.02));
    {
        SCOPED_TRACE("the story's faces and balloon");
        TDialogsFramework& story = *g.ExamScreen->StoryDialogs;
        std::vector<TSprite*> items(story.SpriteEngine->List().begin(), story.SpriteEngine->List().end());
        std::vector<bool> shown;
        for (TSprite* s : items) shown.push_back(s->Visible);
        ExpectThePartIn(h, *story.SpriteEngine, storyFont, [&] { story.Draw(); }, [&](bool on) {
            for (size_t i = 0; i < items.size(); ++i) items[i]->Visible = on && shown[i];
        });
    }

    PlaceAt(g, 3, true);
    g.ExamScreen->ShowAfterLevel();
    TCarta* letter = nullptr;
    for (TSprite* s : g.ExamScreen->SpriteEngine->List())
        if (auto* c = dynamic_cast<TCarta*>(s); c && !c->IsDead && c->Number == 2) letter = c;
    ASSERT_NE(letter, nullptr);
    letter->ZoomIn();
    ASSERT_TRUE(h.RunUntil([&] { return letter->Open && !letter->PathState.Active; }, 1200));
    h.Ticks(1);
    h.SaveFrame("exam-letter");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "exam-letter", 0.02));
    {
        SCOPED_TRACE("the letter's paper with its year, months, time and grade");
        ExpectThePartIn(h, *g.ExamScreen->SpriteEngine, storyFont, [&] { letter->DoDraw3(); },
                        [&](bool on) { letter->Open = on; });
    }

    PlaceAt(g, 8, false);
    g.ExamScreen->ShowAfterLevel();
    g.ExamScreen->StoryDialogs->Clear();
    h.Ticks(1);
    g.examContinueClick(nullptr, "");
    ASSERT_TRUE(h.RunUntil([&] { return g.Calendar->Ready; }, 400));
    h.Ticks(30);
    h.SaveFrame("calendar");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "calendar", 0.02));
    {
        SCOPED_TRACE("the hat on its point of the trail");
        That& hat = *g.Calendar->Hat;
        const float x = hat.X;
        ExpectThePartIn(h, *g.SpriteEngine, nullptr, [&] { hat.DoDraw(); },
                        [&](bool on) { hat.X = on ? x : x + 5000.0f; });
    }
}
