// The calendar on a real game: the hat's walk, the ready rule and the click.
#include "ScreenTestSupport.h"

#include "game/screens/UDialogs.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/GameText.h"

#include <gtest/gtest.h>

#include <cmath>

using gametest::TGameHarness;
using screentest::PlaceAt;
using screentest::TRecording;
using gametest::Windowed;

namespace {

// The calendar shown from the exam screen for a level not begun.
void ShowCalendar(TGameHarness& h, int32_t level)
{
    TGame& g = h.Game();
    PlaceAt(g, level, false);
    g.ExamScreen->ShowAfterLevel();
    g.ExamScreen->StoryDialogs->Clear();
    h.Ticks(1);
    g.examContinueClick(nullptr, "");
}

// Within one tick's movement of point K (from 1) of the hat path.
void ExpectOnPoint(const That& hat, int32_t k, const std::string& what)
{
    const TQVPathKey key = hat.Path->GetKey(k - 1);
    EXPECT_NEAR(hat.X, key.X, 8.0) << what << ", point " << k;
    EXPECT_NEAR(hat.Y, key.Y, 8.0) << what << ", point " << k;
}

} // namespace

TEST(Calendar, TheHatWalksEachLevelsStretchAndStops)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    That& hat = *g.Calendar->Hat;
    ASSERT_GE(hat.Path->KeyCount, 32);
    for (int32_t level = 1; level <= 24; ++level) {
        PlaceAt(g, level, false);
        hat.SetLevelPath();
        const std::string what = "level " + std::to_string(level);
        ExpectOnPoint(hat, hat.From, what + " at once");
        int ticks = 0;
        while (hat.PathState.Active && ticks < 2000) {
            hat.DoMove(1.0f);
            ++ticks;
        }
        EXPECT_FALSE(hat.PathState.Active) << what;
        ExpectOnPoint(hat, hat.To, what + " at the end");
        // A second a point: one point, none for level 1, five across the years' gaps.
        const int points = level == 1 ? 0 : level == 7 || level == 19 ? 5 : 1;
        EXPECT_NEAR(ticks, points * 60, 2) << what;
    }
}

TEST(Calendar, ReadyOnceTheExamScreenHasFadedThenAClickEntersTheLevel)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    ShowCalendar(h, 7);
    EXPECT_EQ(g.State, gsCalendar);
    EXPECT_EQ(g.Transition, gsExam);
    const That& hat = *g.Calendar->Hat;
    EXPECT_EQ(hat.From, 6);
    EXPECT_EQ(hat.To, 11);
    const float startX = hat.X;

    // Held from the start: the press counts on the first frame the calendar is ready.
    h.MoveTo(400, 300);
    h.Press();
    int ticks = 0;
    while (g.Transition == gsExam && ticks < 200) {
        EXPECT_FALSE(g.Calendar->Ready) << "not while the exam screen fades out";
        EXPECT_EQ(hat.X, startX) << "the hat waits on its first point";
        h.Ticks(1);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 120, 2) << "the exam screen fades out over 2 s";
    EXPECT_EQ(g.State, gsCalendar);
    h.Ticks(1);
    EXPECT_EQ(g.State, gsMap) << "entered at once";
    EXPECT_EQ(g.Transition, gsCalendar) << "the calendar fades out over the map";
    EXPECT_FALSE(g.Calendar->Ready);
    h.Release();
    h.Ticks(2);
    EXPECT_FALSE(g.Calendar->Ready) << "never ready again while it fades out";
}

TEST(Calendar, TheContinueTextTouchesTheBottomRightCorner)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    ShowCalendar(h, 2);
    h.RunUntil([&] { return g.Calendar->Ready; }, 300);
    ASSERT_TRUE(g.Calendar->Ready);
    TRecording rec(g, *g.SpriteEngine);
    g.Calendar->Draw();
    const std::string text = LoadResString(65281);
    const auto found = rec.Texts(text);
    ASSERT_EQ(found.size(), 1u);
    TGfxNativeFont* font = g.Device->Fonts().Font(qv::names::StoryFont);
    EXPECT_EQ(font->Spacing, -1);
    EXPECT_FLOAT_EQ(found[0]->Points[0].X, std::nearbyint(800.0f - font->TextWidth(text)));
    EXPECT_FLOAT_EQ(found[0]->Points[0].Y, std::nearbyint(600.0f - font->TextHeight(text)));
    EXPECT_EQ(found[0]->Colors[0], 0xFFFFFFFFu);

    // One dot per key of the gold path, big or small by its place.
    const TPattern big = g.Calendar->Sheet->FindPattern(qv::names::GoldBig);
    const TPattern small = g.Calendar->Sheet->FindPattern(qv::names::GoldSmall);
    int bigs = 0;
    for (int32_t i = 0; i < g.Calendar->GoldPath->KeyCount; ++i) bigs += qv::BigGoldDot(i);
    EXPECT_EQ(static_cast<int>(rec.Quads(big).size()), bigs);
    EXPECT_EQ(static_cast<int>(rec.Quads(small).size()), g.Calendar->GoldPath->KeyCount - bigs);
}
