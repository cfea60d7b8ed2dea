/*
 * Exercises the component engine without a sprite engine: class registry, creation defaults, event
 * binding, hit testing, hover, focus, lookup, lifetime and render order. Most tests place controls
 * with Make, send mouse or key calls to the engine and compare the result with a log that TLogged
 * components write. A mouse move finds the component under the pointer and updates Hovered and the
 * hint, a press may move Focused, and releases and keys go to Focused. Parents own their
 * components, so the raw pointers held here are valid only until a Clear or RemoveComponent.
 */
#include "GuiControlSupport.h"
#include "gui/QVControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because components are created with just an engine and a parent and so cannot be handed a
// log. It is null outside EngineTest, and Note then writes nothing.
std::vector<std::string>* gLog = nullptr;

// A plain component that writes its mouse and key calls to the log.
class TLogged : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    void Render() override {}
    // Writes "name what a,b". Key calls leave b at 0, so key 65 reads "f keydown 65,0"; the third
    // argument of the press and release calls is not logged.
    void Note(const char* what, int32_t a = 0, int32_t b = 0)
    {
        if (gLog) gLog->push_back(Name + " " + what + " " + std::to_string(a) + "," + std::to_string(b));
    }
    void MouseEnter(int32_t x, int32_t y) override { Note("enter", x, y); }
    void MouseLeave(int32_t x, int32_t y) override { Note("leave", x, y); }
    void MouseMove(int32_t x, int32_t y) override { Note("move", x, y); }
    void MouseDown(int32_t x, int32_t y, int32_t) override { Note("down", x, y); }
    void MouseUp(int32_t x, int32_t y, int32_t) override { Note("up", x, y); }
    void KeyDown(int32_t k) override { Note("keydown", k); }
    void KeyUp(int32_t k) override { Note("keyup", k); }
    void KeyPress(int32_t k) override { Note("keypress", k); }
};

using guitest::Make;

class EngineTest : public ::testing::Test {
protected:
    TQVComponentEngine E{nullptr};
    std::vector<std::string> Log;
    void SetUp() override { gLog = &Log; }
    // Log is declared after E and so destroyed before it. Clearing the pointer here keeps a call
    // made during the engine's destruction from writing to a dead vector.
    void TearDown() override { gLog = nullptr; }
};

} // namespace

TEST(ComponentClassesTest, StandardClassesInOrderAndLaterNamesWin)
{
    const char* names[] = {"TQVWindow",   "TQVPanel",     "TQVPicture",     "TQVButton",      "TQVImageButton",
                           "TQVLabel",    "TQVEdit",      "TQVListBox",     "TQVScrollBar",   "TQVProgressBar",
                           "TQVCheckbox", "TQVRadioButton", "TQVTable"};
    const auto& items = ComponentClasses().Items;
    // At least 13, not exactly: further classes may be registered after the standard ones, whose
    // order is fixed.
    ASSERT_GE(items.size(), 13u);
    TQVComponentEngine e(nullptr);
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(items[i].Name, names[i]);
        auto c = items[i].Make(&e);
        EXPECT_STREQ(c->ClassName(), names[i]) << "each name makes exactly its class";
    }
    // The base class cannot be created by name, and names are case-sensitive.
    EXPECT_EQ(TQVComponentEngine::FindComponentClass("TQVComponent"), nullptr);
    EXPECT_EQ(TQVComponentEngine::FindComponentClass("tqvlabel"), nullptr);

    TQVComponentClasses local;
    local.Register<TQVLabel>("TQVThing");
    local.Register<TQVPanel>("TQVThing");
    ASSERT_NE(local.Find("TQVThing"), nullptr);
    EXPECT_STREQ(local.Find("TQVThing")->Make(&e)->ClassName(), "TQVPanel");
}

TEST(ComponentCreation, NeedsAnEngineAndRunsTheMostDerivedDefaults)
{
    try {
        TQVLabel label(nullptr);
        // Reached only if the constructor did not throw.
        FAIL() << "created without an engine";
    } catch (const EQVGuiError& ex) {
        EXPECT_STREQ(ex.what(), "TQVComponent.Create: Engine cant be null.");
    }

    TQVComponentEngine e(nullptr);
    auto* w = qv::CreateComponent<TQVWindow>(&e, *e.Root);
    // The new component is appended to its parent, which owns it; the caller gets a plain pointer.
    EXPECT_EQ(w->Parent, e.Root.get());
    EXPECT_EQ(e.Root->Components.back().get(), w);
    EXPECT_EQ(w->Width, 320);
    EXPECT_EQ(w->Height, 200);
    EXPECT_TRUE(w->EnableDrag);
    EXPECT_FLOAT_EQ(w->ImageAlpha, 1.0f);
    EXPECT_EQ(w->PatternIndex, 0);
    EXPECT_TRUE(w->Visible);
    EXPECT_EQ(w->Scale, 1.0);
    EXPECT_EQ(w->Alpha, 255.0);

    struct Size {
        TQVComponent* C;
        int32_t W, H;
    };
    // Each row gives the width and height a fresh control must have before anything sets them.
    const Size sizes[] = {
        {qv::CreateComponent<TQVPanel>(&e, *w), 320, 200},       {qv::CreateComponent<TQVPicture>(&e, *w), 128, 128},
        {qv::CreateComponent<TQVButton>(&e, *w), 75, 23},        {qv::CreateComponent<TQVImageButton>(&e, *w), 128, 128},
        {qv::CreateComponent<TQVLabel>(&e, *w), 128, 16},        {qv::CreateComponent<TQVCheckbox>(&e, *w), 128, 21},
        {qv::CreateComponent<TQVEdit>(&e, *w), 121, 21},         {qv::CreateComponent<TQVListBox>(&e, *w), 128, 128},
        {qv::CreateComponent<TQVScrollBar>(&e, *w), 16, 192},    {qv::CreateComponent<TQVProgressBar>(&e, *w), 121, 21},
        {qv::CreateComponent<TQVTable>(&e, *w), 256, 256},
    };
    for (const Size& s : sizes) {
        EXPECT_EQ(s.C->Width, s.W) << s.C->ClassName();
        EXPECT_EQ(s.C->Height, s.H) << s.C->ClassName();
    }
}

TEST(ComponentFields, SettersClampPositionsAndKeepTheRest)
{
    TQVComponentEngine e(nullptr);
    auto* p = qv::CreateComponent<TQVPanel>(&e, *e.Root);
    // Negative positions and sizes become 0, while angle, scale and alpha are stored as given,
    // even -2.0 and 300.0.
    p->SetLeft(-5);
    p->SetTop(-1);
    p->SetWidth(-20);
    p->SetHeight(7);
    p->SetAngle(-1.5);
    p->SetScale(-2.0);
    p->SetAlpha(300.0);
    EXPECT_EQ(p->Left, 0);
    EXPECT_EQ(p->Top, 0);
    EXPECT_EQ(p->Width, 0);
    EXPECT_EQ(p->Height, 7);
    EXPECT_EQ(p->Angle, -1.5);
    EXPECT_EQ(p->Scale, -2.0);
    EXPECT_EQ(p->Alpha, 300.0);

    // Parent values are the direct parent's own, not combined with the grandparent's.
    p->SetAlpha(100.0);
    p->SetScale(0.5);
    p->SetAngle(0.25);
    // A value that differs from the panel's 100, so a lookup that climbed past the direct parent
    // or multiplied the two would show up.
    e.Root->Alpha = 10.0;
    auto* l = qv::CreateComponent<TQVLabel>(&e, *p);
    l->Alpha = 42.0;
    EXPECT_EQ(l->GetParentAlpha(), 100.0);
    EXPECT_EQ(l->GetParentScale(), 0.5);
    EXPECT_EQ(l->GetParentAngle(), 0.25);
    // With no parent the label falls back to its own alpha of 42, and the scale reads as 1.
    auto alone = qv::NewComponent<TQVLabel>(&e);
    alone->Alpha = 42.0;
    EXPECT_EQ(alone->GetParentAlpha(), 42.0);
    EXPECT_EQ(alone->GetParentScale(), 1.0);
}

TEST_F(EngineTest, EventsReplaceInPlaceAndBindOnce)
{
    std::vector<std::string> fired;
    E.Events.Add("a", [&](TQVComponent*, const std::string&) { fired.push_back("a1"); });
    E.Events.Add("b", [&](TQVComponent*, const std::string&) { fired.push_back("b"); });
    // Adding a known name swaps the handler but keeps its place, so the list stays a, b and the
    // index of b stays 1.
    E.Events.Add("a", [&](TQVComponent*, const std::string& n) { fired.push_back("a2:" + n); });
    EXPECT_EQ(E.Events.Names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(E.Events.IndexOf("b"), 1);
    EXPECT_EQ(E.Events.IndexOf("A"), -1);
    EXPECT_FALSE(E.FindEvent(""));
    EXPECT_FALSE(E.FindEvent("c"));

    auto* btn = Make<TQVImageButton>(E, *E.Root, "btn", 0, 0, 10, 10);
    // The handler is looked up here, at binding, and not at the click.
    btn->SetOnClick("a");
    btn->DoClick();
    EXPECT_EQ(fired, (std::vector<std::string>{"a2:a"}));

    // Registered after binding: the control keeps what it found.
    btn->SetOnClick("late");
    E.Events.Add("late", [&](TQVComponent*, const std::string&) { fired.push_back("late"); });
    btn->DoClick();
    EXPECT_EQ(fired.size(), 1u);
    // Setting the same name again must repeat the lookup; a shortcut for an unchanged name would
    // leave the button without its handler.
    btn->SetOnClick("late");
    btn->DoClick();
    EXPECT_EQ(fired.back(), "late");
}

TEST_F(EngineTest, HitTestPrefersLaterSiblingsAndVisibleChildren)
{
    auto* win = Make<TQVWindow>(E, *E.Root, "win", 100, 100, 200, 200);
    // Positions are relative to the parent: a covers 110 to 159 on both axes and b covers 130 to
    // 179.
    auto* a = Make<TLogged>(E, *win, "a", 10, 10, 50, 50);
    auto* b = Make<TLogged>(E, *win, "b", 30, 30, 50, 50);
    auto* outside = Make<TLogged>(E, *win, "outside", 250, 0, 20, 20);
    // Covers the whole window and comes last, so it would win every hit inside the window if
    // hidden components counted.
    auto* hidden = Make<TLogged>(E, *win, "hidden", 0, 0, 200, 200);
    hidden->Visible = false;
    auto* hiddenPanel = Make<TQVPanel>(E, *E.Root, "hp", 0, 0, 800, 600);
    hiddenPanel->Visible = false;
    // Visible itself, yet out of reach because its parent is hidden; otherwise the points that
    // expect nullptr would find it.
    Make<TLogged>(E, *hiddenPanel, "underHidden", 0, 0, 800, 600);

    struct Case {
        int32_t X, Y;
        TQVComponent* Expect;
    };
    const Case cases[] = {
        {115, 115, a},       {135, 135, b}, // overlap: the later sibling
        {159, 159, b},       {110, 110, a}, // left and top inclusive
        {160, 115, win},     // right edge of a is exclusive: the window beneath
        {299, 299, win},     {300, 300, nullptr}, {99, 150, nullptr},
        {355, 105, outside}, // beyond its container's rectangle, still found
        {5, 5, nullptr},     // the root is never the result
    };
    for (const Case& c : cases)
        EXPECT_EQ(E.ComponentAt(c.X, c.Y), c.Expect) << c.X << "," << c.Y;
}

TEST_F(EngineTest, HoverSendsLeaveThenEnterAndTracksTheHint)
{
    auto* a = Make<TLogged>(E, *E.Root, "a", 0, 0, 10, 10);
    a->Hint = "tip";
    Make<TLogged>(E, *E.Root, "b", 20, 0, 10, 10);

    E.MouseMove(1, 2);
    EXPECT_EQ(E.Hovered, a);
    EXPECT_TRUE(E.HintRenderer->Visible);
    EXPECT_EQ(E.HintRenderer->Text, "tip");
    // The hint sits at the left and bottom edge of a (0, and 0 + 10), not at the pointer's 1,2.
    EXPECT_EQ(E.HintRenderer->X, 0);
    EXPECT_EQ(E.HintRenderer->Y, 10);
    E.MouseMove(3, 4); // same component: nothing new
    E.MouseMove(21, 5);
    EXPECT_FALSE(E.HintRenderer->Visible) << "b has no hint";
    E.MouseMove(50, 50);
    EXPECT_EQ(E.Hovered, nullptr);
    // The leave comes before the enter and both carry the new pointer position. No "move" appears
    // because moves go to the focused component, not to the hovered one.
    EXPECT_EQ(Log, (std::vector<std::string>{"a enter 1,2", "a leave 21,5", "b enter 21,5", "b leave 50,50"}));

    // A hovered component that is hidden gets its leave at the next move.
    Log.clear();
    E.MouseMove(1, 1);
    a->Visible = false;
    E.MouseMove(1, 1);
    EXPECT_EQ(Log, (std::vector<std::string>{"a enter 1,1", "a leave 1,1"}));
    EXPECT_EQ(E.Hovered, nullptr);
}

TEST_F(EngineTest, OnlyFourKindsOfControlTakeTheFocus)
{
    struct Case {
        TQVComponent* C;
        bool Focuses;
    };
    int32_t x = 0;
    // Lays the controls out in boxes 10 wide and 20 apart, so each probe at Left + 1 meets one of
    // them. The braced list below is evaluated in order, so x grows from row to row.
    auto place = [&](TQVComponent* c) {
        c->Left = x;
        c->Top = 0;
        c->Width = 10;
        c->Height = 10;
        c->Hint = "h";
        x += 20;
        return c;
    };
    const Case cases[] = {
        {place(qv::CreateComponent<TQVImageButton>(&E, *E.Root)), true},
        {place(qv::CreateComponent<TQVEdit>(&E, *E.Root)), true},
        {place(qv::CreateComponent<TQVCheckbox>(&E, *E.Root)), true},
        {place(qv::CreateComponent<TQVRadioButton>(&E, *E.Root)), true},
        {place(qv::CreateComponent<TQVListBox>(&E, *E.Root)), true},
        {place(qv::CreateComponent<TQVButton>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVLabel>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVPicture>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVPanel>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVWindow>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVScrollBar>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVProgressBar>(&E, *E.Root)), false},
        {place(qv::CreateComponent<TQVTable>(&E, *E.Root)), false},
    };
    auto* before = qv::CreateComponent<TLogged>(&E, *E.Root);
    for (const Case& c : cases) {
        // Starting from a known component on each round tells "focus left alone" apart from "focus
        // cleared".
        E.Focused = before;
        // The move has to come first: it brings up the hint that a focusing press must then hide.
        E.MouseMove(c.C->Left + 1, 1);
        E.MouseDown(c.C->Left + 1, 1, 2);
        EXPECT_EQ(E.Focused, c.Focuses ? c.C : before) << c.C->ClassName();
        EXPECT_EQ(E.HintRenderer->Visible, !c.Focuses) << "a focusing press hides the hint";
    }
    E.Focused = before;
    // A press on empty space leaves the focus where it was.
    E.MouseDown(700, 500, 1); // nothing there
    EXPECT_EQ(E.Focused, before);
}

TEST_F(EngineTest, FocusedComponentGetsMovesReleasesAndKeysWherever)
{
    auto* f = Make<TLogged>(E, *E.Root, "f", 0, 0, 10, 10);
    f->Visible = false; // hidden: it keeps receiving
    E.Focused = f;
    // Every position here lies outside f's 10 x 10 box, so these calls can reach it only through
    // the focus.
    E.MouseMove(300, 300);
    E.MouseDown(301, 302, 1);
    E.MouseUp(303, 304, 0);
    E.KeyDown(65);
    E.KeyPress(97);
    E.KeyUp(65);
    EXPECT_EQ(Log, (std::vector<std::string>{"f move 300,300", "f down 301,302", "f up 303,304", "f keydown 65,0",
                                             "f keypress 97,0", "f keyup 65,0"}));
    E.Focused = nullptr;
    Log.clear();
    // Without a focused component, releases and keys are dropped.
    E.MouseUp(1, 1, 0);
    E.KeyDown(13);
    EXPECT_TRUE(Log.empty());
}

TEST_F(EngineTest, FindComponentSearchesDepthFirstIncludingHidden)
{
    auto* w1 = Make<TQVWindow>(E, *E.Root, "w1", 0, 0, 1, 1);
    auto* deep = Make<TQVPanel>(E, *w1, "p", 0, 0, 1, 1);
    auto* first = Make<TQVLabel>(E, *deep, "dup", 0, 0, 1, 1);
    Make<TQVLabel>(E, *E.Root, "dup", 0, 0, 1, 1);
    auto* hidden = Make<TQVLabel>(E, *E.Root, "hidden", 0, 0, 1, 1);
    hidden->Visible = false;
    E.Root->Name = "root";
    EXPECT_EQ(E.FindComponent("dup"), first) << "the subtree is searched before the next sibling";
    EXPECT_EQ(E.FindComponent("hidden"), hidden);
    // Root's own children are w1, dup and hidden, so index 1 is the second dup; the first one is
    // deeper and FindChild does not descend.
    EXPECT_EQ(E.Root->FindChild("dup"), E.Root->Components[1].get());
    EXPECT_EQ(E.Root->FindChild("p"), nullptr) << "only direct children";
    // The name is found but is a label, so a typed lookup gives null where an unknown name would
    // throw.
    EXPECT_EQ(E.FindAs<TQVEdit>("dup"), nullptr);
    // Root's own name is not searched, and "Dup" fails on case. The message is compared letter for
    // letter, so its wording is part of what is checked.
    for (const char* missing : {"root", "Dup", "nothing"}) {
        try {
            E.FindComponent(missing);
            ADD_FAILURE() << missing;
        } catch (const EQVGuiError& ex) {
            EXPECT_EQ(std::string(ex.what()), std::string("Componet ") + missing + " was not found!");
        }
    }
}

TEST_F(EngineTest, ClearAndDestructionLeaveNoDanglingPointers)
{
    auto* w = Make<TQVWindow>(E, *E.Root, "w", 0, 0, 100, 100);
    auto* edit = Make<TQVEdit>(E, *w, "e", 0, 0, 50, 20);
    E.MouseMove(5, 5);
    E.MouseDown(5, 5, 1);
    ASSERT_EQ(E.Focused, edit);
    ASSERT_EQ(E.Hovered, edit);
    E.Clear();
    EXPECT_TRUE(E.Root->Components.empty());
    EXPECT_EQ(E.Focused, nullptr);
    EXPECT_EQ(E.Hovered, nullptr);
    // Both calls would go through freed memory if Clear had left Hovered or Focused pointing at
    // the edit.
    E.MouseMove(5, 5);
    E.KeyDown(VK_LEFT);

    auto* keep = Make<TQVEdit>(E, *E.Root, "keep", 0, 0, 10, 10);
    auto* gone = Make<TQVEdit>(E, *E.Root, "gone", 20, 0, 10, 10);
    E.Focused = gone;
    EXPECT_TRUE(E.Root->RemoveComponent(gone));
    // The component is already destroyed, so a second removal may compare the pointer but must not
    // look through it.
    EXPECT_FALSE(E.Root->RemoveComponent(gone));
    EXPECT_EQ(E.Focused, nullptr);
    EXPECT_EQ(E.Root->Components.size(), 1u);
    EXPECT_EQ(E.Root->Components[0].get(), keep);
}

TEST_F(EngineTest, HandlerMayReloadTheGuiFromItsOwnClick)
{
    // The game swaps whole layouts from button handlers; the dispatch must not
    // touch the destroyed button afterwards (AddressSanitizer checks it).
    int reloads = 0;
    // Also called from inside the handler, so each reload puts fresh controls with the same names
    // and places where the destroyed ones were.
    auto build = [&] {
        auto* b = Make<TQVImageButton>(E, *E.Root, "swap", 0, 0, 10, 10);
        b->SetOnClick("swap");
        auto* ed = Make<TQVEdit>(E, *E.Root, "ed", 20, 0, 10, 10);
        ed->SetOnChange("swap");
    };
    E.Events.Add("swap", [&](TQVComponent*, const std::string& name) {
        EXPECT_EQ(name, "swap");
        ++reloads;
        // The handler drops the engine's pointers itself before it destroys the controls they
        // point to.
        E.Focused = nullptr;
        E.Hovered = nullptr;
        E.Clear();
        build();
    });
    build();
    E.MouseMove(5, 5);
    E.MouseDown(5, 5, 1);
    // The release fires the click: the handler destroys the button while the engine is still
    // delivering this very event.
    E.MouseUp(5, 5, 0);
    EXPECT_EQ(reloads, 1);
    // Focuses the rebuilt edit, and the key press then changes its text and fires OnChange, which
    // destroys the edit during its own key handling.
    E.MouseDown(25, 5, 1);
    E.KeyPress('a');
    EXPECT_EQ(reloads, 2);
    // The reload cleared the focus, so the new edit has to be focused by hand. VK_HOME moves only
    // the caret in an empty edit, yet OnChange fires for it as well.
    E.Focused = E.FindComponent("ed");
    E.KeyDown(VK_HOME);
    EXPECT_EQ(reloads, 3);
    // One button and one edit: each rebuild replaced the old pair and did not add to it.
    EXPECT_EQ(E.Root->Components.size(), 2u);
}

TEST_F(EngineTest, RenderDrawsVisibleChildrenEvenUnderAHiddenRoot)
{
    // TLogged draws nothing, so this variant logs its Render call to show which components are
    // reached and in what order.
    struct TCounted : TLogged {
        using TLogged::TLogged;
        void Render() override { Note("render"); }
    };
    auto* p = Make<TQVPanel>(E, *E.Root, "p", 0, 0, 1, 1);
    Make<TCounted>(E, *p, "in", 0, 0, 1, 1);
    auto* hiddenPanel = Make<TQVPanel>(E, *E.Root, "hp", 0, 0, 1, 1);
    hiddenPanel->Visible = false;
    Make<TCounted>(E, *hiddenPanel, "under", 0, 0, 1, 1);
    Make<TCounted>(E, *E.Root, "top", 0, 0, 1, 1);
    // Root's own flag does not stop its children from being drawn, whereas a hidden panel below it
    // takes its whole subtree out.
    E.Root->Visible = false;
    E.Render();
    // Drawing goes depth first in creation order: what is inside p comes before its later sibling
    // top, and "under" is missing although it is visible itself.
    EXPECT_EQ(Log, (std::vector<std::string>{"in render 0,0", "top render 0,0"}));
}
