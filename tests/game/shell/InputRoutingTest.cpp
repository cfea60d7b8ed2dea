// The main form's presses and keys on their way into the game: Enter before
// the focused control, no presses into the menu before it is shown, Esc out
// of a room, and what input swallows still reaching the error log.
#include "PlaySupport.h"

#include "game/hud/uGargula.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "gui/QVComponents.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

using gametest::TGameHarness;
using gametest::Windowed;
namespace n = qv::names;

namespace {

// A control over the whole screen that records the presses and keys the GUI
// gives it.
class TProbe : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    std::vector<int32_t> Presses;
    std::vector<int32_t> Keys;
    void MouseDown(int32_t, int32_t, int32_t button) override { Presses.push_back(button); }
    void KeyDown(int32_t key) override { Keys.push_back(key); }
    // Lets the probe hold the keyboard focus, which it needs to be given keys.
    bool TakesFocus() const override { return true; }
    void Render() override {}
};

TProbe* AddProbe(TGame& g)
{
    // Only the size is set; the position stays at the default. At 800 by 600 the probe lies under
    // the mouse wherever these tests click.
    auto* p = qv::CreateComponent<TProbe>(g.GuiEngine.get(), *g.GuiEngine->Root);
    p->SetWidth(800);
    p->SetHeight(600);
    return p;
}

} // namespace

TEST(InputRouting, EnterRunsItsActionBeforeTheFocusedControlSeesTheKey)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    TProbe* probe = AddProbe(g);
    // Focused directly and not by a click, so the probe starts with no press or key recorded.
    g.GuiEngine->Focused = probe;
    // A count the probe cannot reach with one key, so it also tells an action that never ran from
    // one that ran first and saw 0.
    size_t keysSeenByAction = 99;
    g.SetEnterAction([&](TQVComponent*, const std::string&) { keysSeenByAction = probe->Keys.size(); });
    h.KeyDown(13);
    EXPECT_EQ(keysSeenByAction, 0u);
    // Running the action does not use the key up: the focused control still gets it, once.
    EXPECT_EQ(probe->Keys, (std::vector<int32_t>{13}));
    // The action refers to locals of this test, so it is taken out before they go.
    g.SetEnterAction(nullptr);
}

TEST(InputRouting, TheMenuLayoutTakesNoPressBeforeTheMenuIsShown)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    ASSERT_EQ(g.State, gsIntro);
    TProbe* probe = AddProbe(g);
    h.MoveTo(400, 300);
    h.Press(1);
    EXPECT_TRUE(g.MouseDown) << "the press still counts for the sprites";
    h.Release(1);
    EXPECT_TRUE(probe->Presses.empty());
    g.SetState(gsSplash);
    h.Click(400, 300);
    EXPECT_TRUE(probe->Presses.empty()) << "the layout is loaded but not drawn";
    g.Fade->SetSteady();
    g.MainMenu->Show();
    h.Click(400, 300);
    // Comparing the whole list also shows that the earlier presses were dropped and not kept for
    // later: one click, one entry.
    EXPECT_EQ(probe->Presses, (std::vector<int32_t>{1}));
}

TEST(InputRouting, WhatInputSwallowsStillReachesTheErrorLog)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.SetEnterAction([](TQVComponent*, const std::string&) { throw std::runtime_error("the enter action broke"); });
    // The exception has to be caught inside the key handling; if it came out of this call, the
    // test would end here.
    h.KeyDown(13);
    const auto log = qv::ReadFile(h.UserFolder() / "error.txt");
    ASSERT_TRUE(log);
    // Searched for and not compared whole, because the log puts more than the bare message into an
    // entry.
    EXPECT_NE(std::string(log->begin(), log->end()).find("the enter action broke"), std::string::npos);
    g.SetEnterAction(nullptr);
    h.Ticks(2); // play goes on
    EXPECT_TRUE(h.Started());
}

TEST(InputRouting, EscLeavesARoomForTheMapOnlyWhenNothingIsUnderway)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    // The first row is the one that leaves. Each of the others changes a single condition from it,
    // so a failing row names the condition that no longer holds Esc back.
    const struct {
        const char* what;
        bool flying;
        int32_t gargoyle;
        bool story;
        int32_t fairies;
        TGameState transition;
        bool form;
        bool leaves;
    } cases[] = {
        {"nothing underway", false, 0, false, 0, gsNone, false, true},
        {"an object flying", true, 0, false, 0, gsNone, false, false},
        {"the gargoyle at work", false, 1, false, 0, gsNone, false, false},
        {"a story running", false, 0, true, 0, gsNone, false, false},
        {"a fairy flying", false, 0, false, 1, gsNone, false, false},
        {"the map still fading out", false, 0, false, 0, gsMap, false, false},
        {"a form open", false, 0, false, 0, gsNone, true, false},
    };
    for (const auto& c : cases) {
        // Entered afresh for each row, since the first row ends on the map.
        playtest::InARoom(h);
        if (c.flying) g.FlyingObjects.push_back(nullptr); // only counted here
        g.Gargoyle->State = c.gargoyle;
        if (c.story) g.StoryDialogs->LoadDialog(n::TipDialogs[0]);
        g.FlyingFairies = c.fairies;
        g.Transition = c.transition;
        if (c.form) g.PopupForms->SetFormName(n::TimeOverForm);
        // Drops the sounds of entering the room, so the count below belongs to the key.
        h.NewSounds();

        h.KeyDown(27);
        h.KeyUp(27);
        // No tick runs between the key and this check: the change to the map happens in the key
        // handling itself.
        EXPECT_EQ(g.State == gsMap, c.leaves) << c.what;
        EXPECT_EQ(playtest::Count(h.NewSounds(), "Qz_Loading_Screen.ogg"), c.leaves ? 1 : 0) << c.what;

        // Undoes whatever the row set. Anything left over would hold Esc back in the next row and
        // blame the wrong condition. The null entry must also be gone before anything uses the
        // flying objects.
        g.FlyingObjects.clear();
        g.Gargoyle->State = 0;
        g.StoryDialogs->Clear();
        g.FlyingFairies = 0;
        g.Transition = gsNone;
        g.PopupForms->SetFormName("");
    }
}

// Every press in a room, before anything else of it: the gap since the last
// press, the count so far, objects in flight and the gargoyle decide.
TEST(InputRouting, RapidPressesInARoomCountToTheGargoylesWarning)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::InARoom(h);
    // With a single object left, the row "an object flying" would turn into "the last one left is
    // flying" and clear the count instead of keeping it.
    ASSERT_GT(g.CurrentRoom()->Remaining(), 1);
    // A reference to the room's live progress, so writing to it changes the game; the copy below
    // is what it is restored from.
    TRoomProgress& list = *g.CurrentRoom()->Progress();
    const TRoomProgress full = list;
    // Only Left objects of the room still to find (-1: as it is).
    auto leave = [&](int32_t left) {
        list = full;
        if (left < 0) return;
        for (TRoomObjectProgress& o : list.Objects) {
            const int32_t keep = std::min(left, o.Count);
            o.Found = o.Count - keep;
            left -= keep;
        }
    };
    // A gap under 1.3 s adds to the count, one over it clears the count, and exactly 1.3 s leaves
    // it alone. The fourth quick press clears the count even when the gargoyle is busy and no
    // warning can open.
    const struct {
        const char* what;
        float gap;
        int32_t count;
        bool flying;
        int32_t gargoyle;
        int32_t left;
        int32_t countAfter;
        const char* sound;
        bool warns;
    } cases[] = {
        {"a first quick press", 1.0f, 0, false, 0, -1, 1, "wrong_click_1.ogg", false},
        {"a second", 1.0f, 1, false, 0, -1, 2, "wrong_click_2.ogg", false},
        {"a third", 1.0f, 2, false, 0, -1, 3, "wrong_click_3.ogg", false},
        {"the fourth", 1.0f, 3, false, 0, -1, 0, nullptr, true},
        {"the fourth, the gargoyle at work", 1.0f, 3, false, 1, -1, 0, nullptr, false},
        {"a slow press", 2.0f, 2, false, 0, -1, 0, nullptr, false},
        {"exactly 1.3 s", 1.3f, 2, false, 0, -1, 2, nullptr, false},
        {"an object flying", 1.0f, 2, true, 0, -1, 2, nullptr, false},
        // Cleared, then counted afresh.
        {"nothing left to find", 1.0f, 2, false, 0, 0, 1, "wrong_click_1.ogg", false},
        {"the last one left is flying", 1.0f, 2, true, 0, 1, 0, nullptr, false},
        {"one of two left is flying", 1.0f, 2, true, 0, 2, 2, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leave(c.left);
        g.WrongClicks = c.count;
        g.ClickTimer = c.gap;
        if (c.flying) g.FlyingObjects.push_back(nullptr); // only counted here
        g.Gargoyle->State = c.gargoyle;
        // Disabled first, so that finding it enabled shows the warning did it.
        qv::Control<TQVCustomButton>(*g.GuiEngine, n::GargoyleOk).Enabled = false;
        h.NewSounds();

        // Called directly, so these rows test the counting alone, apart from the way a press
        // reaches it.
        g.CheckWrongClick();
        EXPECT_EQ(g.WrongClicks, c.countAfter);
        EXPECT_EQ(g.ClickTimer, 0.0f);
        const auto sounds = h.NewSounds();
        // All three sounds are checked, so a wrong one fails as well as a missing one. The test of
        // c.sound has to come first, because a string_view cannot be compared with a null pointer.
        for (const char* s : {"wrong_click_1.ogg", "wrong_click_2.ogg", "wrong_click_3.ogg"})
            EXPECT_EQ(playtest::Count(sounds, s), c.sound && std::string_view(s) == c.sound ? 1 : 0) << s;
        EXPECT_EQ(g.PopupForms->FormName == n::GargoyleForm, c.warns);
        EXPECT_EQ(qv::Control<TQVCustomButton>(*g.GuiEngine, n::GargoyleOk).Enabled, c.warns);

        // Closed here, or the next row would find the warning of this one still open.
        g.PopupForms->CloseForm();
        g.FlyingObjects.clear();
        g.Gargoyle->State = 0;
    }
    leave(-1);

    // Through the form: presses while a form is open or the map still fades
    // out are not looked at.
    for (const bool form : {true, false}) {
        // If this press were looked at, it would be a third quick one: the count would go to 3 and
        // the timer to 0. Both staying as set shows that the check did not run.
        g.WrongClicks = 2;
        g.ClickTimer = 1.0f;
        if (form) g.PopupForms->SetFormName(n::TimeOverForm);
        else g.Transition = gsMap;
        h.MoveTo(5, 5);
        h.Press();
        h.Release();
        EXPECT_EQ(g.WrongClicks, 2) << (form ? "a form open" : "the map fading out");
        EXPECT_EQ(g.ClickTimer, 1.0f);
        // Each pass sets one of the two conditions; both are cleared, so that the second pass
        // tests the fading map without a form.
        g.PopupForms->SetFormName("");
        g.Transition = gsNone;
    }
}
