// Pictures of a balloon scene, the exam screen with a letter out and the
// calendar, saved below the test output folder to be looked at.
#include "ScreenTestSupport.h"

#include "game/screens/UDialogs.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"

#include <gtest/gtest.h>

#include <set>

using gametest::TGameHarness;
using screentest::PlaceAt;
using gametest::Windowed;

namespace {

// Distinct colours of the frame, a rough measure that something was drawn.
size_t Colours(const qv::TPixels& p)
{
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.Rgba.size() && seen.size() < 1000; i += 4 * 97)
        seen.insert(uint32_t{p.Rgba[i]} << 16 | uint32_t{p.Rgba[i + 1]} << 8 | p.Rgba[i + 2]);
    return seen.size();
}

} // namespace

TEST(ScreenShots, ABalloonSceneTheExamScreenWithALetterOutAndTheCalendar)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();

    PlaceAt(g, 1, false);
    g.ExamScreen->ShowAfterLevel();
    ASSERT_TRUE(h.RunUntil([&] { return g.ExamScreen->StoryDialogs->WaitingForClick; }, 1200));
    h.Ticks(1);
    EXPECT_GT(Colours(h.LastFrame()), 20u);
    h.SaveFrame("story-balloon");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "exam-story-balloon", 0.02));

    PlaceAt(g, 3, true);
    g.ExamScreen->ShowAfterLevel();
    TCarta* letter = nullptr;
    for (TSprite* s : g.ExamScreen->SpriteEngine->List())
        if (auto* c = dynamic_cast<TCarta*>(s); c && !c->IsDead && c->Number == 2) letter = c;
    ASSERT_NE(letter, nullptr);
    letter->ZoomIn();
    ASSERT_TRUE(h.RunUntil([&] { return letter->Open && !letter->PathState.Active; }, 1200));
    h.Ticks(1);
    EXPECT_GT(Colours(h.LastFrame()), 20u);
    h.SaveFrame("exam-letter");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "exam-letter", 0.02));

    PlaceAt(g, 8, false);
    g.ExamScreen->ShowAfterLevel();
    g.ExamScreen->StoryDialogs->Clear();
    h.Ticks(1);
    g.examContinueClick(nullptr, "");
    ASSERT_TRUE(h.RunUntil([&] { return g.Calendar->Ready; }, 400));
    h.Ticks(30);
    EXPECT_GT(Colours(h.LastFrame()), 20u);
    h.SaveFrame("calendar");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "calendar", 0.02));
}
