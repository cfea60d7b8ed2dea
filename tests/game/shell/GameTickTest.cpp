// What the game's tick does in every state: tutorial tips, the rollover
// sound, the end of a room, the ending and the diploma.
#include "PlaySupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uMainMenu.h"
#include "game/shell/ShellNames.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVControls.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;
namespace n = qv::names;


TEST(GameTick, TutorialTipsWaitForAProfile)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    g.Player->Name.clear();
    // Twenty seconds at 60 ticks a second, well past the 15 after which a named player gets the
    // first tip.
    h.FastTicks(20 * 60);
    EXPECT_EQ(g.Player->TutorialStep, 0);
    EXPECT_EQ(g.TipTimer, 0.0) << "no clock without a player";

    g.Player->Name = "Ann";
    // 899 ticks stop just short of 15 s. The two after them reach 901, past the limit even if the
    // summed steps are off by a rounding error. The timer then has to be near zero again, which
    // shows that it restarts with the tip.
    h.FastTicks(15 * 60 - 1);
    EXPECT_EQ(g.Player->TutorialStep, 0);
    h.FastTicks(2);
    EXPECT_EQ(g.Player->TutorialStep, 1);
    EXPECT_LT(g.TipTimer, 1.0);
}

TEST(GameTick, RolloverSoundsOncePerButtonEntered)
{
    // A player is chosen, so no new-player form covers the menu.
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.MainMenu->Show();
    g.MainMenu->Fade->SetSteady();
    TQVComponent* button = nullptr;
    // A std::function, because the lambda has to call itself. It walks depth first and keeps the
    // first visible image button. Hidden containers are not entered, since a button inside one may
    // be marked visible and still not be on the screen.
    std::function<void(TQVContainer&)> find = [&](TQVContainer& c) {
        for (auto& child : c.Components) {
            if (!button && child->Visible && dynamic_cast<TQVImageButton*>(child.get())) button = child.get();
            if (auto* inner = dynamic_cast<TQVContainer*>(child.get()); inner && inner->Visible) find(*inner);
        }
    };
    find(*g.GuiEngine->Root);
    ASSERT_NE(button, nullptr) << "the menu has an image button";
    const TIntRect r = button->GetScreenRect();
    // The label covers 40 by 20 in the top left corner, so the visit to (10, 10) below lands on
    // it.
    auto* label = qv::CreateComponent<TQVLabel>(g.GuiEngine.get(), *g.GuiEngine->Root);
    label->Name = "probeLabel";
    label->SetFont("Memory16");
    label->SetLeft(0);
    label->SetTop(0);
    label->SetWidth(40);
    label->SetHeight(20);
    h.Ticks(1);
    // Drops the sounds made so far, so that the first visit counts just its own.
    h.NewSounds();

    // The tick after the move is what notices the control under the mouse. The result is the
    // number of rollover sounds since the last visit.
    auto visit = [&](int32_t x, int32_t y) {
        h.MoveTo(x, y);
        h.Ticks(1);
        return playtest::Count(h.NewSounds(), qv::names::RolloverSound);
    };
    EXPECT_EQ(visit((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 1);
    EXPECT_EQ(visit(10, 10), 0) << "a label";
    // Passing over a label does not make the game forget the last button, while hovering over
    // nothing does. Hence the series 1, 0, 0, 0, 1.
    EXPECT_EQ(visit((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 0) << "back from the label: silent";
    EXPECT_EQ(visit(799, 599), 0) << "nothing hovered";
    EXPECT_EQ(visit((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 1) << "from nowhere: again";
}

namespace {

// A room whose objects are all found, nothing in flight, and no save of
// the profile yet: where it is saved.
std::filesystem::path EmptyRoom(TGameHarness& h)
{
    TGame& g = h.Game();
    g.Player->TutorialStep = -1;
    playtest::InARoom(h);
    // With Found equal to Count nothing remains to be found. The flying list and the timer are
    // cleared after it, so that the caller's ticks start the clock from zero.
    for (TRoomObjectProgress& o : g.CurrentRoom()->Progress()->Objects) o.Found = o.Count;
    g.FlyingObjects.clear();
    g.AllFoundTimer = 0.0;
    const auto save = h.UserFolder() / "save" / (g.Player->Name + ".sav");
    // Removing a file that does not exist is no error, so this works whether or not entering the
    // room saved the profile. A file found here later was written by the ticks under test.
    std::filesystem::remove(save);
    return save;
}

} // namespace

TEST(GameTick, AnEmptyRoomSavesAndShowsItsFormOnTheFirstTickPastOneAndAHalfSeconds)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    const auto save = EmptyRoom(h);
    // The layout enables the button: off, so that only the tick can enable it.
    auto& ok = qv::Control<TQVCustomButton>(*g.GuiEngine, n::AllObjectsOk);
    ok.Enabled = false;
    h.FastTicks(30);
    const double half = g.AllFoundTimer;
    EXPECT_NEAR(half, 0.5, 1e-9);

    // An open pop-up form holds the clock.
    g.PopupForms->SetFormName(n::GargoyleForm);
    h.FastTicks(60);
    // Compared exactly: a held clock adds nothing, so there is no rounding to allow for. Had it
    // run, 60 ticks would have taken it from 0.5 to 1.5 s.
    EXPECT_EQ(g.AllFoundTimer, half);
    g.PopupForms->SetFormName("");

    // Starts at the 30 ticks already on the clock; the 60 that were held do not count. The limit
    // of 300 ends the loop if the form never opens.
    int ticks = 30;
    while (g.PopupForms->FormName != n::AllObjectsFoundForm && ticks < 300) {
        EXPECT_FALSE(std::filesystem::exists(save)) << "tick " << ticks << ": saved only as the form opens";
        EXPECT_FALSE(ok.Enabled) << "tick " << ticks << ": enabled only as the form opens";
        h.FastTicks(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 91) << "1.5 s is 90 ticks: the form waits for the tick past it";
    const auto saved = qv::ReadFile(save);
    ASSERT_TRUE(saved) << "the profile is saved with the form";
    const TSaveRecord record = qv::SaveFromBytes(*saved);
    // Current counts rooms from 1 and the saved list from 0, so room 1 is read from Rooms[0].
    for (const TRoomObjectProgress& o : record.Levels[0].Rooms[size_t(g.Player->LevelFramework->Current - 1)].Objects)
        EXPECT_EQ(o.Found, o.Count) << o.Name;
    EXPECT_TRUE(ok.Enabled);
}

TEST(GameTick, TimeRunningOutWinsOverAnEmptyRoomInTheSameTick)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    const auto save = EmptyRoom(h);
    g.AllFoundTimer = 1.5; // past it with this tick
    g.Player->TimeLeft = 0.0f;
    // Disabled beforehand, so that finding it still disabled shows the branch for an empty room
    // did not run.
    qv::Control<TQVCustomButton>(*g.GuiEngine, n::AllObjectsOk).Enabled = false;
    h.FastTicks(1);
    EXPECT_EQ(g.PopupForms->FormName, n::TimeOverForm);
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_FALSE(qv::Control<TQVCustomButton>(*g.GuiEngine, n::AllObjectsOk).Enabled);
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
    // Let go before the diploma appears, or the button still held would count as the press that
    // closes it.
    g.MouseDown = false;
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsDiploma; }, 600, false));
    int rising = 0;
    // Alpha climbs by 1 a tick, from 0 to 255 in 255 ticks, and the tick after that sets
    // DiplomaClosing. The limit of 400 keeps a diploma that never gets there from hanging the
    // test.
    while (!g.DiplomaClosing && rising < 400) {
        h.FastTicks(1);
        ++rising;
    }
    EXPECT_EQ(rising, 256) << "255 ticks of rising, then the tick that holds it";
    h.FastTicks(600);
    EXPECT_EQ(g.DiplomaAlpha, 255.0) << "no press, no fade-out";
    h.Ticks(1);
    h.SaveFrame("diploma");

    h.MoveTo(400, 300);
    h.Press();
    // The tick has to fall between press and release to see the button down. It takes 2 off alpha,
    // 255 to 253, and the fade goes on after the release: about 127 more ticks, well within the
    // 400 allowed below.
    h.FastTicks(1);
    h.Release();
    EXPECT_EQ(g.DiplomaAlpha, 253.0);
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsMainMenu; }, 400, false));
    // The flag carries the request over the change of state: a menu tick that finds it set calls
    // the credits button's handler, as the frame loop tests use it.
    EXPECT_TRUE(g.ShowCreditsOnMenu);
    EXPECT_TRUE(g.GuiEngine->FindComponent("WelcomeBackWindow")->Visible);
}
