// Pictures of a balloon scene, the exam screen with a letter out and the
// calendar, saved below the test output folder to be looked at: each holds
// its own part (the story's faces and balloon with its text, the letter's
// paper, the hat) in the place its screen gives it.
#include "ScreenTestSupport.h"

#include "game/screens/UDialogs.h"
#include "game/screens/UDialogsItems.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uCarta.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/GameText.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/GfxImages.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using gametest::TGameHarness;
using gametest::Windowed;
using screentest::PlaceAt;

namespace {

// A box of W x H with its top-left at (X, Y).
TIntRect BoxAt(int32_t x, int32_t y, double w, double h)
{
    return {x, y, x + static_cast<int32_t>(std::ceil(w)), y + static_cast<int32_t>(std::ceil(h))};
}

// With the part hidden the frame changes inside Boxes, where the part
// belongs (a good share of them), and nowhere else; the boxes are grown
// by a pixel or two for filtering.
void ExpectThePartIn(TGameHarness& h, std::vector<TIntRect> boxes, const std::function<void(bool)>& show,
                     size_t share = 4)
{
    size_t area = 0;
    for (TIntRect& b : boxes) {
        b = {b.Left - 2, b.Top - 2, b.Right + 2, b.Bottom + 2};
        area += gametest::Area(b);
    }
    const qv::TPixels with = h.DrawFrame();
    show(false);
    const qv::TPixels without = h.DrawFrame();
    show(true);
    size_t inside = 0;
    for (const TIntRect& b : boxes) inside += gametest::ChangedIn(with, without, b);
    EXPECT_GT(inside, area / share) << "it shows in its place";
    EXPECT_LT(gametest::ChangedOutside(with, without, boxes), area / 200) << "and nowhere else";
}

} // namespace

TEST(ScreenShots, ABalloonSceneTheExamScreenWithALetterOutAndTheCalendar)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    TGfxNativeFont* storyFont = g.Device->Fonts().Font(qv::names::StoryFont);
    ASSERT_NE(storyFont, nullptr);

    PlaceAt(g, 1, false);
    g.ExamScreen->ShowAfterLevel();
    ASSERT_TRUE(h.RunUntil([&] { return g.ExamScreen->StoryDialogs->WaitingForClick; }, 1200));
    h.Ticks(1);
    h.SaveFrame("story-balloon");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "exam-story-balloon", 0.02));
    {
        TDialogsFramework& story = *g.ExamScreen->StoryDialogs;
        std::vector<TSprite*> items(story.SpriteEngine->List().begin(), story.SpriteEngine->List().end());
        std::vector<bool> shown;
        std::vector<TIntRect> boxes;
        TSpriteBallon* balloon = nullptr;
        const TGfxImage* picture = g.Device->Images().Image(qv::names::BalloonImage);
        ASSERT_NE(picture, nullptr);
        for (TSprite* s : items) {
            shown.push_back(s->Visible);
            if (!s->Visible) continue;
            // Popped in: both stand at their full size.
            if (auto* b = dynamic_cast<TSpriteBallon*>(s)) {
                balloon = b;
                ASSERT_EQ(b->ScaleX, 1.0f);
                boxes.push_back(BoxAt(static_cast<int32_t>(b->X), static_cast<int32_t>(b->Y),
                                      picture->VisibleSize().X, picture->VisibleSize().Y));
            } else if (auto* f = dynamic_cast<TSpriteFace*>(s)) {
                ASSERT_EQ(f->ScaleX, 1.0f);
                const TPattern p = f->GetPattern(f->FaceIndex);
                boxes.push_back(BoxAt(qv::Round32(f->X), qv::Round32(f->Y), p.Width, p.Height));
            }
        }
        ASSERT_NE(balloon, nullptr) << "the scene waits on a balloon";
        {
            SCOPED_TRACE("the story's faces and balloon");
            ExpectThePartIn(h, boxes, [&](bool on) {
                for (size_t i = 0; i < items.size(); ++i) items[i]->Visible = on && shown[i];
            });
        }
        // The lines 23 px apart from 2 px below the balloon's top, 6 px in
        // (35 px when mirrored), and the prompt 105 px down.
        const double d = balloon->MirrorX ? 35.0 : 6.0;
        const double x = balloon->X, y = balloon->Y;
        std::vector<TIntRect> text;
        for (size_t i = 1; i <= 5; ++i) {
            const std::string& line = balloon->Lines[i];
            if (line.empty()) continue;
            text.push_back(BoxAt(qv::Round32(x + d), qv::Round32(y + 2.0 + 23.0 * static_cast<double>(i - 1)),
                                 storyFont->TextWidth(line), storyFont->TextHeight(line)));
        }
        ASSERT_FALSE(text.empty()) << "the balloon has its text";
        const std::string prompt = LoadResString(65281);
        text.push_back(BoxAt(qv::Round32(x + 160.0 - (35.0 - d)), qv::Round32(y + 105.0), storyFont->TextWidth(prompt),
                             storyFont->TextHeight(prompt)));
        SCOPED_TRACE("the balloon's lines and prompt");
        // Thin glyphs fill a smaller share of their boxes.
        ExpectThePartIn(h, text, [&](bool on) { balloon->Opening = !on; }, 12);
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
        // At rest the paper stands upright at its natural size, its top-left
        // at the letter's place, and holds its texts and grade.
        EXPECT_EQ(letter->PaperAngle, 0.0f);
        EXPECT_EQ(letter->PaperScale, 1.0f);
        const TPattern paper = letter->FindPattern(qv::names::Paper);
        ExpectThePartIn(h, {BoxAt(qv::Round32(letter->X), qv::Round32(letter->Y), paper.Width, paper.Height)},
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
        // The hat's place is the bottom centre of its picture.
        That& hat = *g.Calendar->Hat;
        const TPattern picture = g.Calendar->Sheet->FindPattern(qv::names::Hat);
        ASSERT_GT(picture.Width, 0);
        const float x = hat.X;
        ExpectThePartIn(h,
                        {BoxAt(qv::Round32(hat.X - picture.Width / 2.0), qv::Round32(double(hat.Y) - picture.Height),
                               picture.Width, picture.Height)},
                        [&](bool on) { hat.X = on ? x : x + 5000.0f; });
    }
}
