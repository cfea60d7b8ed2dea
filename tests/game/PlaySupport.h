#pragma once
// Helpers for the tests that play the menu, the map and the rooms through
// the whole-game harness.
#include "GameHarness.h"
#include "SceneSupport.h"

#include "minigames/MinigameTestSupport.h"

#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame1Letters.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/ShellNames.h"
#include "engine/GfxSpriteGeometry.h"
#include "platform/Numbers.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace playtest {

// A game of the player "Bob" with no tutorial tips, for the tests that play
// in its rooms.
class TRoomGame : public ::testing::Test {
protected:
    // Starts the game over Options, whatever settings they hold.
    void StartGame(gametest::THarnessOptions options = {})
    {
        options.Settings = gametest::WindowedSettings("Bob");
        H = std::make_unique<gametest::TGameHarness>(options);
        ASSERT_TRUE(H->Started()) << H->Form().StartupError;
        G().Player->TutorialStep = -1;
    }
    void TearDown() override { H.reset(); }

    TGame& G() { return H->Game(); }
    TPlayer& P() { return *G().Player; }
    TLevel& Room() { return *G().CurrentRoom(); }

    // A press and release at the middle of the object's rectangle.
    void PressOn(const TLevelObjects* o)
    {
        H->Click(qv::Round32(o->X + o->Pattern.W / 2.0), qv::Round32(o->Y + o->Pattern.H / 2.0));
    }
    // Ticks until Done holds, each with its frame when Frames is set; the
    // number of ticks, or -1.
    int TicksUntil(const std::function<bool()>& done, int max = 600)
    {
        for (int i = 1; i <= max; ++i) {
            if (Frames)
                H->Ticks(1);
            else
                H->FastTicks(1);
            if (done()) return i;
        }
        return -1;
    }

    bool Frames = false;
    std::unique_ptr<gametest::TGameHarness> H;
};

// Ticks until no pop-up form is opening any more.
inline void SettleForms(gametest::TGameHarness& h)
{
    h.RunUntil([&] { return !h.Game().PopupForms->Opening; }, 600);
}

// The main menu shown and fully faded in, past the intro.
inline void ReadyMenu(gametest::TGameHarness& h)
{
    TGame& g = h.Game();
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.MainMenu->Show();
    h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->Opening; }, 600);
}

// The map shown on its own, past any screen change.
inline void OnTheMap(gametest::TGameHarness& h)
{
    TGame& g = h.Game();
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.Map->Show();
    g.Map->Fade->SetSteady();
    h.Ticks(1);
}

// The current room shown with its layout, past any screen change.
inline void InARoom(gametest::TGameHarness& h)
{
    TGame& g = h.Game();
    g.Fade->SetSteady();
    g.SetTransition(gsNone);
    g.SetState(gsRoom);
    g.LoadGuiLayout(qv::names::RoomLayout);
}

// A press and release at the middle of a control.
inline void ClickOn(gametest::TGameHarness& h, const char* name)
{
    const TIntRect r = h.Game().GuiEngine->FindComponent(name)->GetScreenRect();
    h.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The button that raises Handler, preferring one shown with all its parents.
inline TQVCustomButton* ButtonRaising(TGame& g, const std::string& handler)
{
    TQVCustomButton* any = nullptr;
    std::vector<std::pair<TQVComponent*, bool>> stack{{g.GuiEngine->Root.get(), true}};
    while (!stack.empty()) {
        auto [c, shown] = stack.back();
        stack.pop_back();
        shown = shown && c->Visible;
        if (auto* b = dynamic_cast<TQVCustomButton*>(c); b && b->OnClick == handler) {
            if (shown) return b;
            if (!any) any = b;
        }
        if (auto* box = dynamic_cast<TQVContainer*>(c))
            for (const auto& child : box->Components) stack.emplace_back(child.get(), shown);
    }
    return any;
}

// A press and release on the button that raises Handler; false when the
// layout has none.
inline bool PressButton(gametest::TGameHarness& h, const std::string& handler)
{
    TQVCustomButton* b = ButtonRaising(h.Game(), handler);
    if (!b) return false;
    const TIntRect r = b->GetScreenRect();
    h.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    return true;
}

inline int Count(const std::vector<std::string>& sounds, const std::string& name)
{
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

// A press held for a tick, as a person's press lasts: the screens and
// sprites that read the button in their tick see it.
// The calendar reads it in its frame.
inline void HeldPress(gametest::TGameHarness& h, int32_t x, int32_t y)
{
    h.MoveTo(x, y);
    h.Press();
    h.Ticks(1);
    h.Release();
    h.FastTicks(1);
}

// Presses through a story until it is over; False when it never ends.
inline bool ReadStory(gametest::TGameHarness& h, const std::function<bool()>& running, int32_t x, int32_t y)
{
    for (int i = 0; i < 400 && running(); ++i) {
        HeldPress(h, x, y);
        // Slower than a rapid click, so that no press on the scene counts.
        h.FastTicks(90);
    }
    return !running();
}

// The pixel of the screen deepest inside the object's hit polygon, where a
// person would press it, as the room's engine tests a press.
inline std::optional<std::pair<int32_t, int32_t>> PointOn(const TLevelObjects& o)
{
    auto inside = [&](int32_t x, int32_t y) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const TGfxPolygon pixel{{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}, {fx, fy}};
        return x >= 0 && y >= 0 && x < 800 && y < 600 && OverlapPolygon(pixel, o.CollisionPolygon);
    };
    const int32_t left = qv::Round32(o.X), top = qv::Round32(o.Y);
    std::optional<std::pair<int32_t, int32_t>> best;
    int32_t bestDepth = -1;
    for (int32_t y = top; y < top + o.Pattern.H; ++y)
        for (int32_t x = left; x < left + o.Pattern.W; ++x) {
            if (!inside(x, y)) continue;
            int32_t depth = 0;
            while (depth < 8 && inside(x - depth - 1, y) && inside(x + depth + 1, y) && inside(x, y - depth - 1) &&
                   inside(x, y + depth + 1))
                ++depth;
            if (depth > bestDepth) {
                bestDepth = depth;
                best = std::make_pair(x, y);
            }
        }
    return best;
}

// Finds every listed object of the room entered by pressing on it; a tip
// that opens meanwhile is read first.
inline void FindEverything(gametest::TGameHarness& h, TLevel& room)
{
    TGame& g = h.Game();
    std::set<const TLevelObjects*> missed;
    for (int round = 0; round < 400 && room.Remaining() > 0; ++round) {
        if (g.StoryDialogs->IsRunning()) {
            ASSERT_TRUE(ReadStory(h, [&] { return g.StoryDialogs->IsRunning(); }, 400, 300));
            continue;
        }
        TLevelObjects* target = nullptr;
        for (TLevelObjects* o : room.Objects()) {
            if (o->State != losIdle || o->IsDead || missed.count(o)) continue;
            for (const TRoomObjectProgress& k : room.Progress()->Objects)
                if (k.Name == o->DisplayName && k.Found < k.Count) target = o;
            if (target) break;
        }
        if (!target) {
            h.FastTicks(30); // the last ones still in flight
            continue;
        }
        const auto at = PointOn(*target);
        ASSERT_TRUE(at) << target->RawName << " has no pixel to press";
        HeldPress(h, at->first, at->second);
        if (target->State == losIdle) {
            // Not found by its press: named below if the room stays unfinished.
            missed.insert(target);
            continue;
        }
        h.FastTicks(20);
    }
    std::string names;
    for (const TLevelObjects* o : missed) names += " " + o->RawName;
    EXPECT_EQ(room.Remaining(), 0) << "pressed but not found:" << names;
}

// Presses down a list box until the row of the item is the one selected.
inline void PressRow(gametest::TGameHarness& h, const char* listName, int32_t row)
{
    auto& list = dynamic_cast<TQVListBox&>(*h.Game().GuiEngine->FindComponent(listName));
    const TIntRect r = list.GetScreenRect();
    for (int32_t y = r.Top + 2; y < r.Bottom; y += 4) {
        h.Click(r.Left + 10, y);
        if (list.ItemIndex == row) return;
    }
    ADD_FAILURE() << "no press selects row " << row;
}

inline TPoint2 Middle(const TIntRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

inline bool OnScreen(const TIntRect& r) { return r.Left >= 0 && r.Top >= 0 && r.Right <= 800 && r.Bottom <= 600; }

// The slot of the board a rope letter can fill: empty, of a word still to
// spell.
inline TLetterSprite* SlotFor(TMinigame1FrameWork& mg, const TLetterMovingSprite& l)
{
    for (TLetterSprite* s : mgtest::SpritesOf<TLetterSprite>(*mg.SpriteEngine))
        if (!s->Placed && s->State == TLetterSprite::OnBoard && s->Letter == l.Letter &&
            std::find(mg.WordList.begin(), mg.WordList.end(), s->Word) != mg.WordList.end())
            return s;
    return nullptr;
}

// One letter grabbed from the rope and dropped on its slot; false when no
// letter on the rope is wanted yet.
inline bool PlaceALetter(gametest::TGameHarness& h, TMinigame1FrameWork& mg)
{
    for (TLetterMovingSprite* l : mgtest::SpritesOf<TLetterMovingSprite>(*mg.SpriteEngine)) {
        if (l->GrabState != TLetterMovingSprite::OnRope || !OnScreen(l->Box())) continue;
        TLetterSprite* slot = SlotFor(mg, *l);
        if (!slot) continue;
        const TPoint2 at = Middle(l->Box());
        h.MoveTo(at.X, at.Y);
        h.Press();
        h.FastTicks(1);
        EXPECT_EQ(mg.Grabbed, l);
        const TPoint2 to = Middle(slot->Box());
        h.MoveTo(to.X, to.Y);
        h.FastTicks(1);
        h.Release();
        h.FastTicks(1);
        EXPECT_TRUE(slot->Placed) << "the letter " << slot->Letter << " of " << slot->Word;
        return true;
    }
    return false;
}

// One recipe ingredient grabbed and let fall into the cauldron's mouth.
inline bool DropAnIngredient(gametest::TGameHarness& h, TMinigame2FrameWork& mg)
{
    if (mg.Recipe.empty()) return false;
    for (TGraphicMovingSprite* i : mgtest::SpritesOf<TGraphicMovingSprite>(*mg.SpriteEngine)) {
        if (i->GrabState != TGraphicMovingSprite::OnRope || !OnScreen(i->Box()) ||
            i->Pattern.Name != mg.Recipe.front())
            continue;
        const size_t left = mg.Recipe.size();
        const TPoint2 at = Middle(i->Box());
        h.MoveTo(at.X, at.Y);
        h.Press();
        h.FastTicks(1);
        EXPECT_EQ(mg.Grabbed, i);
        // Held, the box is centred on the cursor: its top-left comes down into the mouth.
        h.MoveTo(484 + i->Pattern.Width / 2, 320 + i->Pattern.Height / 2);
        h.FastTicks(1);
        h.Release();
        h.RunUntil([&] { return mg.Recipe.size() < left; }, 30, false);
        EXPECT_EQ(mg.Recipe.size(), left - 1) << "the " << i->Pattern.Name << " is taken";
        return true;
    }
    return false;
}

// A fresh install past its intro: the name typed into the form the menu
// opens, and Enter.
inline void NameTheFirstPlayer(gametest::TGameHarness& h, const std::string& name)
{
    TGame& g = h.Game();
    ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && g.PopupForms->FormName == qv::names::NewPlayerForm; }, 60 * 40,
                           false));
    SettleForms(h);
    h.Type(name);
    h.KeyDown(13);
    h.KeyUp(13);
}

// The exam screen's story read through, then a press on its button Name.
inline void PastTheExamStory(gametest::TGameHarness& h, const char* name)
{
    TGame& g = h.Game();
    ASSERT_TRUE(h.RunUntil([&] { return g.State == gsExam && g.Transition == gsNone; }, 600, false));
    ASSERT_TRUE(ReadStory(h, [&] { return g.ExamScreen->StoryDialogs->IsRunning(); }, 100, 450));
    ASSERT_TRUE(h.RunUntil([&] { return g.GuiEngine->FindComponent(name)->Visible; }, 600, false));
    h.Ticks(1);
    ClickOn(h, name);
}

// From the exam screen, through its story and the calendar, to the map of
// the level in play; a level played again skips the calendar.
inline void ExamToMap(gametest::TGameHarness& h, bool calendar = true)
{
    TGame& g = h.Game();
    PastTheExamStory(h, qv::names::ExamContinue);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(g.State, calendar ? gsCalendar : gsMap);
    for (int i = 0; i < 60 * 20 && g.State == gsCalendar; i += 30) {
        HeldPress(h, 400, 300);
        h.Ticks(28);
    }
    ASSERT_EQ(g.State, gsMap);
    ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 300, false));
}

// From the exam screen, through its story, to the main menu ready for presses.
inline void ExamToMenu(gametest::TGameHarness& h)
{
    TGame& g = h.Game();
    PastTheExamStory(h, qv::names::ExamMainMenu);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300, false));
}

// The room of the level's slot entered from its button on the map, past the
// map's fade.
inline void EnterRoom(gametest::TGameHarness& h, int32_t slot)
{
    TGame& g = h.Game();
    TLevel& room = *g.Player->LevelFramework->Room(slot);
    auto* button = dynamic_cast<TMapButton*>(room.MapButton);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(g.State, gsMap);
    HeldPress(h, qv::Round32(button->X + button->Pattern.Width / 2.0), qv::Round32(button->Y + button->Pattern.Height / 2.0));
    ASSERT_EQ(g.State, gsRoom);
    ASSERT_EQ(g.CurrentRoom(), &room);
    ASSERT_TRUE(h.RunUntil([&] { return g.Transition == gsNone; }, 300, false));
}

// Every room of the level from its button on the map, up to the form that
// ends the level; Entered sees each slot as its room is entered.
inline void PlayRooms(gametest::TGameHarness& h, const std::function<void(int32_t)>& entered = {})
{
    namespace n = qv::names;
    TGame& g = h.Game();
    TLevelFramework& rooms = *g.Player->LevelFramework;
    const int32_t count = rooms.RoomCount();
    ASSERT_GE(count, 1);
    for (int32_t slot = 1; slot <= count; ++slot) {
        SCOPED_TRACE(slot);
        EnterRoom(h, slot);
        if (::testing::Test::HasFatalFailure()) return;
        if (entered) entered(slot);
        FindEverything(h, *rooms.Room(slot));
        ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::AllObjectsFoundForm && !g.PopupForms->Opening; },
                               600, false));
        ASSERT_TRUE(PressButton(h, n::AllObjectsFoundHandler));
        ASSERT_EQ(g.State, gsMap);
    }
    ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == n::PeriodCompletedForm && !g.PopupForms->Opening; },
                           600, false));
}

// A mini-game whose list is done, past its end story to its completed form.
inline void ReachMinigameReward(gametest::TGameHarness& h, TMinigameFrameWork& mg)
{
    TGame& g = h.Game();
    ASSERT_TRUE(h.RunUntil([&] { return mg.Completed; }, 400, false));
    ASSERT_TRUE(ReadStory(h, [&] { return mg.StoryDialogs->IsRunning(); }, 400, 200));
    ASSERT_TRUE(h.RunUntil([&] { return g.PopupForms->FormName == qv::names::MinigameCompletedForm; }, 60, false));
    SettleForms(h);
}

} // namespace playtest
