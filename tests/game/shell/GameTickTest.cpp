// What the game's tick does in every state: tutorial tips, the rollover
// sound, the ending and the diploma.
#include "GameHarness.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uMainMenu.h"
#include "game/shell/ShellNames.h"
#include "gui/QVControls.h"

#include <gtest/gtest.h>

#include <algorithm>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;

namespace {


// Counts exact matches of the whole name. The cast is there because std::count returns a wider
// signed type.
int Count(const std::vector<std::string>& v, const std::string& s) { return static_cast<int>(std::count(v.begin(), v.end(), s)); }

} // namespace

TEST(GameTick, TutorialTipsWaitForAProfile)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    // An empty name stands for no chosen player. The 1200 ticks that follow are more than the wait
    // for a tip, so a running clock would have moved the step on.
    g.Player->Name.clear();
    h.FastTicks(20 * 60);
    EXPECT_EQ(g.Player->TutorialStep, 0);
    EXPECT_EQ(g.TipTimer, 0.0) << "no clock without a player";

    g.Player->Name = "Ann";
    // 899 ticks stay just short of the 900 at which the tip is due. The next two pass it with a
    // tick to spare, so the sum of small time steps need not hit the limit exactly.
    h.FastTicks(15 * 60 - 1);
    EXPECT_EQ(g.Player->TutorialStep, 0);
    h.FastTicks(2);
    EXPECT_EQ(g.Player->TutorialStep, 1);
    // The timer starts again with the tip, or the next one would follow at once.
    EXPECT_LT(g.TipTimer, 1.0);
}

TEST(GameTick, RolloverSoundsOncePerButtonEntered)
{
    // A player is chosen, so no new-player form covers the menu.
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.MainMenu->Show();
    // Ends the menu's fade at once, so the test need not run ticks for it.
    g.MainMenu->Fade->SetSteady();
    TQVComponent* button = nullptr;
    // Walks the tree depth first and keeps the first visible image button. Hidden containers are
    // skipped with all they hold, since a button in one is not on screen even if its own flag says
    // visible. It is a std::function because it calls itself.
    std::function<void(TQVContainer&)> find = [&](TQVContainer& c) {
        for (auto& child : c.Components) {
            if (!button && child->Visible && dynamic_cast<TQVImageButton*>(child.get())) button = child.get();
            if (auto* inner = dynamic_cast<TQVContainer*>(child.get()); inner && inner->Visible) find(*inner);
        }
    };
    find(*g.GuiEngine->Root);
    ASSERT_NE(button, nullptr) << "the menu has an image button";
    const TIntRect r = button->GetScreenRect();
    // A control that is no button, placed in the corner for the pointer to cross on its way back.
    auto* label = qv::CreateComponent<TQVLabel>(g.GuiEngine.get(), *g.GuiEngine->Root);
    label->Name = "probeLabel";
    label->SetFont("Memory16");
    label->SetLeft(0);
    label->SetTop(0);
    label->SetWidth(40);
    label->SetHeight(20);
    h.Ticks(1);
    // Drops the sounds made so far, so the first visit counts its own only.
    h.NewSounds();

    auto visit = [&](int32_t x, int32_t y) {
        h.MoveTo(x, y);
        h.Ticks(1);
        return Count(h.NewSounds(), qv::names::RolloverSound);
    };
    // The visits build on each other and must keep this order. The label does not make the game
    // forget the last button, so coming back from it is silent, while a spot with no control does.
    EXPECT_EQ(visit((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 1);
    EXPECT_EQ(visit(10, 10), 0) << "a label";
    EXPECT_EQ(visit((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 0) << "back from the label: silent";
    EXPECT_EQ(visit(799, 599), 0) << "nothing hovered";
    EXPECT_EQ(visit((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 1) << "from nowhere: again";
}

TEST(GameTick, TheDiplomaWaitsForAPressAndLeadsToTheCredits)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.Player->Name = "Ann";
    g.StartEnding();
    EXPECT_EQ(g.State, gsEnding);
    // A held button lets the ending's story through; with no dialog left the
    // ending picture fades out, and at 0 the diploma follows.
    g.MouseDown = true;
    ASSERT_TRUE(h.RunUntil([&] { return !g.StoryDialogs->IsRunning(); }, 6000, false));
    g.MouseDown = false;
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsDiploma; }, 600, false));
    int rising = 0;
    // The limit of 400 keeps the loop from running forever if the diploma never reaches its
    // holding state.
    while (!g.DiplomaClosing && rising < 400) {
        h.FastTicks(1);
        ++rising;
    }
    EXPECT_EQ(rising, 256) << "255 ticks of rising, then the tick that holds it";
    // Far longer than the rise took, so a fade-out on a timer would show.
    h.FastTicks(600);
    EXPECT_EQ(g.DiplomaAlpha, 255.0) << "no press, no fade-out";
    h.Ticks(1);
    h.SaveFrame("diploma");

    h.MoveTo(400, 300);
    h.Press();
    h.FastTicks(1);
    h.Release();
    // One tick after the press has taken 2 from 255. At that pace the rest takes about 127 ticks,
    // well within the 400 allowed below.
    EXPECT_EQ(g.DiplomaAlpha, 253.0);
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsMainMenu; }, 400, false));
    EXPECT_TRUE(g.ShowCreditsOnMenu);
    EXPECT_TRUE(g.GuiEngine->FindComponent("WelcomeBackWindow")->Visible);
}
