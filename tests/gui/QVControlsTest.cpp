/*
 * Drives the controls' behaviour with no sprite engine behind them: mouse, key and character
 * input, the setters, and the events these raise. Input mostly goes through the component engine,
 * which passes it to the control in its Focused field, so a test either presses on a control first
 * or sets that field by hand. The fixture's handlers log each event, and the tests compare that
 * log as well as the state, because a change that raises nothing matters as much as one that does.
 * Scroll bar, progress bar and table columns need no events and use an engine of their own.
 */
#include "GuiControlSupport.h"
#include "gui/QVControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Controls name their handlers by string, and the engine looks the name up in Events. The three
// names registered here write to Fired; a name outside them, such as "nobody", leaves no entry.
class ControlsTest : public ::testing::Test {
protected:
    TQVComponentEngine E{nullptr};
    std::vector<std::string> Fired; // "handler name:sender name"
    void SetUp() override
    {
        for (const char* name : {"click", "change", "other"})
            E.Events.Add(name, [this](TQVComponent* s, const std::string& n) { Fired.push_back(n + ":" + s->Name); });
    }
    template <class T>
    T* Make(TQVContainer& parent, const char* name, int32_t l, int32_t t, int32_t w, int32_t h)
    {
        return guitest::Make<T>(E, parent, name, l, t, w, h);
    }
};

} // namespace

// The button covers 100..149 across and 100..119 down, with the right and bottom edges left out.
// Focus decides who gets the input: a press on a label or on nothing leaves the button focused,
// and so presses it again.
TEST_F(ControlsTest, ClickIsAFocusingPressThenAReleaseInside)
{
    auto* btn = Make<TQVImageButton>(*E.Root, "btn", 100, 100, 50, 20);
    btn->SetOnClick("click");
    auto* label = Make<TQVLabel>(*E.Root, "lbl", 300, 300, 50, 20);
    (void)label;

    struct Step {
        const char* What;
        int32_t X, Y, Button;
        bool Down;       // Down afterwards
        size_t Clicks;   // clicks so far
    };
    const Step steps[] = {
        {"press", 110, 110, 1, true, 0},   {"release", 149, 119, 0, false, 1}, // bottom-right pixel is inside
        {"press", 110, 110, 2, true, 1},   {"release", 110, 110, 0, false, 2}, // the right button clicks too
        {"press", 110, 110, 1, true, 2},   {"release", 150, 110, 0, false, 2}, // right edge is outside
        {"press", 305, 305, 1, true, 2},   // on a label: the focused button is pressed again
        {"release", 305, 305, 0, false, 2}, {"press", 700, 10, 1, true, 2}, // on nothing: likewise
        {"release", 120, 105, 0, false, 3}, // and a release inside it clicks
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.What) + " " + std::to_string(s.X) + "," + std::to_string(s.Y));
        if (std::string(s.What) == "press")
            E.MouseDown(s.X, s.Y, s.Button);
        else
            E.MouseUp(s.X, s.Y, s.Button);
        // Down is true after the presses at (305, 305) and (700, 10) as well, since a press is not
        // checked against the button's area; only the release is.
        EXPECT_EQ(btn->Down, s.Down);
        EXPECT_EQ(Fired.size(), s.Clicks);
        EXPECT_EQ(E.Focused, btn);
    }
    EXPECT_EQ(Fired.front(), "click:btn");
}

// The cell is chosen by rank: disabled, then pressed, then hovered, then normal. Four different
// cell numbers make each step of that order visible.
TEST_F(ControlsTest, DisabledHiddenOrUnboundButtonsDoNotClick)
{
    auto* btn = Make<TQVImageButton>(*E.Root, "btn", 0, 0, 10, 10);
    btn->SetOnClick("click");
    btn->PatternNormal = 1;
    btn->PatternHover = 2;
    btn->PatternDown = 3;
    btn->PatternDisabled = 4;

    EXPECT_EQ(btn->CurrentPattern(), 1);
    E.MouseMove(5, 5);
    EXPECT_EQ(btn->CurrentPattern(), 2);
    E.MouseDown(5, 5, 1);
    EXPECT_EQ(btn->CurrentPattern(), 3);
    btn->Enabled = false;
    EXPECT_EQ(btn->CurrentPattern(), 4) << "disabled wins over pressed";
    E.MouseUp(5, 5, 0);
    EXPECT_TRUE(Fired.empty());

    btn->Enabled = true;
    btn->Visible = false;
    // Hiding a button does not take the focus away, so the release still reaches it and the button
    // itself has to refuse the click.
    E.MouseUp(5, 5, 0); // still focused while hidden
    EXPECT_TRUE(Fired.empty());

    btn->Visible = true;
    btn->SetOnClick("nobody");
    E.MouseDown(5, 5, 1);
    E.MouseUp(5, 5, 0);
    EXPECT_TRUE(Fired.empty());
    // The pressed state must end with the release even when no handler is found, or the button
    // would go on showing its pressed cell.
    EXPECT_FALSE(btn->Down);

    // A cell of -1 draws nothing but the button still takes focus and clicks.
    btn->SetOnClick("click");
    btn->PatternNormal = btn->PatternHover = btn->PatternDown = -1;
    // Without this the old focus would let the click through, and the test would not show that a
    // button with no cell can still gain the focus by a press.
    E.Focused = nullptr;
    E.MouseDown(5, 5, 1);
    E.MouseUp(5, 5, 0);
    EXPECT_EQ(Fired, (std::vector<std::string>{"click:btn"}));
}

// Unlike an image button, a check box ignores Enabled when it is released. The three clicks toggle
// it on, miss at x = 25 because the box ends at 20, and toggle it off, hence two events.
TEST_F(ControlsTest, CheckBoxTogglesOnReleaseInsideEvenWhenDisabled)
{
    auto* chk = Make<TQVCheckbox>(*E.Root, "chk", 0, 0, 20, 20);
    chk->SetOnChange("change");
    chk->Enabled = false;

    E.MouseDown(5, 5, 1);
    EXPECT_FALSE(chk->Checked) << "the press does nothing";
    E.MouseUp(5, 5, 0);
    EXPECT_TRUE(chk->Checked);
    E.MouseDown(5, 5, 1);
    E.MouseUp(25, 5, 0);
    EXPECT_TRUE(chk->Checked) << "released outside";
    E.MouseDown(5, 5, 1);
    E.MouseUp(5, 5, 0);
    EXPECT_FALSE(chk->Checked);
    EXPECT_EQ(Fired, (std::vector<std::string>{"change:chk", "change:chk"}));

    chk->SetChecked(false);
    EXPECT_EQ(Fired.size(), 2u) << "no change, no event";
    chk->Checked = true; // game code writes it without events
    EXPECT_EQ(Fired.size(), 2u);
}

TEST_F(ControlsTest, RadioButtonsOfOneParentExcludeEachOtherSilently)
{
    auto* a = Make<TQVRadioButton>(*E.Root, "a", 0, 0, 10, 10);
    auto* b = Make<TQVRadioButton>(*E.Root, "b", 20, 0, 10, 10);
    auto* chk = Make<TQVCheckbox>(*E.Root, "chk", 40, 0, 10, 10);
    auto* panel = Make<TQVPanel>(*E.Root, "panel", 0, 100, 100, 100);
    auto* other = Make<TQVRadioButton>(*panel, "other", 0, 0, 10, 10);
    // The check box gets a different handler name, so an event from it would stand out in the log
    // as "other:chk".
    for (auto* r : {a, b, other}) r->SetOnChange("change");
    chk->SetOnChange("other");
    // Writing the fields directly raises no events, so the log is still empty when the click on b
    // comes.
    a->Checked = true;
    chk->Checked = true;
    other->Checked = true;

    E.MouseDown(25, 5, 1);
    E.MouseUp(25, 5, 0);
    EXPECT_FALSE(a->Checked);
    EXPECT_TRUE(b->Checked);
    EXPECT_TRUE(chk->Checked) << "a check box is not in the group";
    EXPECT_TRUE(other->Checked) << "another parent, another group";
    // Unchecking a raises nothing; only the button that becomes checked reports a change.
    EXPECT_EQ(Fired, (std::vector<std::string>{"change:b"}));

    E.MouseDown(25, 5, 1);
    E.MouseUp(25, 5, 0);
    EXPECT_TRUE(b->Checked) << "a checked radio button cannot be unchecked by a click";
    b->SetChecked(false);
    EXPECT_TRUE(b->Checked);
    EXPECT_EQ(Fired.size(), 1u);

    // The group is found through the parent, so a radio button without one refuses even to check
    // itself.
    auto orphan = qv::NewComponent<TQVRadioButton>(&E);
    orphan->SetChecked(true);
    EXPECT_FALSE(orphan->Checked) << "without a parent nothing happens";
}

TEST_F(ControlsTest, EditKeysMoveTheCaretAndEveryKeyRaisesAChange)
{
    auto* ed = Make<TQVEdit>(*E.Root, "ed", 0, 0, 100, 20);
    ed->SetOnChange("change");
    struct Case {
        const char* Label;
        const char* Text;
        int32_t Cursor;
        int32_t Key;
        const char* ExpectText;
        int32_t ExpectCursor;
    };
    // Caret positions run from 1, before the first letter, to the length plus 1, which is 4 for
    // "abc". Backspace at 3 removes "b" and steps back to 2; delete at 2 removes the same letter
    // and stays. In the last case position 9 is first pulled back to 3, so backspace removes "b"
    // and leaves the caret at 2.
    const Case cases[] = {
        {"right", "abc", 2, VK_RIGHT, "abc", 3},
        {"right at the end", "abc", 4, VK_RIGHT, "abc", 4},
        {"left", "abc", 2, VK_LEFT, "abc", 1},
        {"left at the start", "abc", 1, VK_LEFT, "abc", 1},
        {"home", "abc", 3, VK_HOME, "abc", 1},
        {"end", "abc", 1, VK_END, "abc", 4},
        {"enter", "abc", 2, VK_RETURN, "abc", 4},
        {"backspace", "abc", 3, VK_BACK, "ac", 2},
        {"backspace at the start", "abc", 1, VK_BACK, "abc", 1},
        {"delete", "abc", 2, VK_DELETE, "ac", 2},
        {"delete at the end", "abc", 4, VK_DELETE, "abc", 4},
        {"other key", "abc", 2, 65, "abc", 2},
        {"caret beyond a text game code shortened", "ab", 9, VK_BACK, "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ed->Text = c.Text;
        ed->CursorPos = c.Cursor;
        Fired.clear();
        ed->KeyDown(c.Key);
        EXPECT_EQ(ed->Text, c.ExpectText);
        EXPECT_EQ(ed->CursorPos, c.ExpectCursor);
        // The event comes even when neither text nor caret moved, as for key 65, so a handler
        // cannot take it as proof of a new text.
        EXPECT_EQ(Fired, (std::vector<std::string>{"change:ed"}));
    }
}

TEST_F(ControlsTest, EditAcceptsEightLettersOrDigitsBeforePositionNine)
{
    auto* ed = Make<TQVEdit>(*E.Root, "ed", 0, 0, 100, 20);
    ed->SetOnChange("change");
    E.Focused = ed;
    ed->SetText("");
    EXPECT_EQ(ed->CursorPos, 1);
    Fired.clear();

    // A character is taken while the caret is below 9. Starting at 1, eight letters bring it to 9
    // and "i" is refused. After Home the caret is at 1 again, so "Z" goes in and the text grows to
    // nine letters.
    for (char ch : std::string("abcdefghi")) E.KeyPress(ch);
    EXPECT_EQ(ed->Text, "abcdefgh");
    EXPECT_EQ(ed->CursorPos, 9);
    EXPECT_EQ(Fired.size(), 8u) << "the refused ninth raises nothing";

    E.KeyDown(VK_HOME);
    E.KeyPress('Z');
    EXPECT_EQ(ed->Text, "Zabcdefgh") << "the limit is on the position, not the length";
    EXPECT_EQ(ed->CursorPos, 2);

    Fired.clear();
    ed->SetText("");
    // The punctuation includes the direct neighbours of the accepted ranges: '/' and ':' around
    // the digits, '@' and '[' around the capitals, '`' and '{' around the small letters. This
    // catches a range that is off by one.
    const int32_t refused[] = {' ', '.', '_', '@', '[', '`', '{', '/', ':', 0xE9, 8, 13, 27};
    for (int32_t ch : refused) E.KeyPress(ch);
    EXPECT_EQ(ed->Text, "");
    EXPECT_EQ(Fired.size(), 1u) << "only SetText raised one";
    for (int32_t ch : {'0', '9', 'A', 'Z', 'a', 'z'}) E.KeyPress(ch);
    EXPECT_EQ(ed->Text, "09AZaz");

    // A typed letter: the key-down raises one change before the character does.
    Fired.clear();
    ed->SetText("");
    Fired.clear();
    E.KeyDown('Q');
    E.KeyPress('q');
    EXPECT_EQ(Fired.size(), 2u);
    ed->SetText("Bob");
    EXPECT_EQ(ed->CursorPos, 4);
}

TEST_F(ControlsTest, ListArrowsStayInsideTheRows)
{
    auto* list = Make<TQVListBox>(*E.Root, "list", 0, 0, 100, 100);
    list->SetOnChange("change");
    list->Items = {"a", "b", "c"};
    struct Case {
        int32_t Index, Key, Expect;
        bool Event;
    };
    // An event is raised only when the index really moves. From -1, down selects row 0, while up
    // leaves the list with nothing selected.
    const Case cases[] = {
        {0, VK_DOWN, 1, true}, {1, VK_DOWN, 2, true}, {2, VK_DOWN, 2, false}, {-1, VK_DOWN, 0, true},
        {2, VK_UP, 1, true},   {0, VK_UP, 0, false},  {-1, VK_UP, -1, false}, {1, VK_LEFT, 1, false},
    };
    for (const Case& c : cases) {
        list->ItemIndex = c.Index;
        Fired.clear();
        list->KeyDown(c.Key);
        EXPECT_EQ(list->ItemIndex, c.Expect) << c.Index << " key " << c.Key;
        EXPECT_EQ(Fired.size(), c.Event ? 1u : 0u) << c.Index << " key " << c.Key;
    }

    struct Sel {
        int32_t Index;
        const char* Expect;
    };
    // An index outside 0..2 gives an empty string instead of an error, which matters because
    // ItemIndex can be written directly with any value.
    for (const Sel& s : {Sel{-1, ""}, Sel{0, "a"}, Sel{2, "c"}, Sel{3, ""}, Sel{100, ""}}) {
        list->ItemIndex = s.Index;
        EXPECT_EQ(list->GetSelectedItem(), s.Expect) << s.Index;
    }

    Fired.clear();
    // New rows drop the old selection, here 100, and raise exactly one change.
    list->SetItems({"x", "y"});
    EXPECT_EQ(list->ItemIndex, -1);
    EXPECT_EQ(Fired.size(), 1u);
}

TEST(ScrollBarValues, SettersKeepPositionAndRangeConsistent)
{
    TQVComponentEngine e(nullptr);
    auto* sb = qv::CreateComponent<TQVScrollBar>(&e, *e.Root);
    EXPECT_EQ(sb->Position, 50.0f);
    sb->SetMax(20);
    EXPECT_EQ(sb->Position, 20.0f);
    EXPECT_EQ(sb->Range, 20.0f);
    // Range is maximum minus minimum, so 20 - 30 = -10. The minimum may pass the maximum without
    // moving it; only the position is pulled along, from 20 to 30.
    sb->SetMin(30);
    EXPECT_EQ(sb->Position, 30.0f);
    EXPECT_EQ(sb->Range, -10.0f);
    sb->SetMin(0);
    sb->SetMax(100);
    const std::pair<float, float> positions[] = {{-5, 0}, {101, 100}, {42, 42}};
    for (auto [in, out] : positions) {
        sb->SetPosition(in);
        EXPECT_EQ(sb->Position, out) << in;
    }
    sb->SetStep(-1);
    EXPECT_EQ(sb->Step, 0.0f);
    sb->SetStep(3);
    EXPECT_EQ(sb->Step, 3.0f);

    e.Patterns.Add("scrollbar_upbutton_normal").Width = 16;
    e.Patterns.Find("scrollbar_upbutton_normal").Height = 12;
    auto& down = e.Patterns.Add("scrollbar_downbutton_normal");
    down.Width = 14;
    down.Height = 10;
    sb->Left = 50;
    sb->Top = 60;
    TIntRect up, dn;
    // Each rectangle takes its size from its own pattern. The up button starts at the top left
    // corner, and the down button is measured from the bottom: 60 + 192 = 252, less 10, gives 242.
    // The 192 is the height the bar has by default.
    sb->GetButtonRects(up, dn);
    EXPECT_EQ(up, (TIntRect{50, 60, 66, 72}));
    EXPECT_EQ(dn, (TIntRect{50, 60 + 192 - 10, 64, 60 + 192}));
}

// Not-a-number compares false with both limits, so a clamp built on plain comparisons could let it
// through; it has to end up as 0.
TEST(ProgressBarValues, PositionStaysWithinZeroAndOne)
{
    TQVComponentEngine e(nullptr);
    auto* pb = qv::CreateComponent<TQVProgressBar>(&e, *e.Root);
    EXPECT_EQ(pb->Position, 0.5f);
    const std::pair<float, float> cases[] = {
        {1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {1.0f, 1.0f}};
    for (auto [in, out] : cases) {
        pb->SetPosition(in);
        EXPECT_EQ(pb->Position, out) << in;
    }
}

TEST(TableColumns, AddGivesDefaultsAndLoadingAppends)
{
    TQVComponentEngine e(nullptr);
    auto* t = qv::CreateComponent<TQVTable>(&e, *e.Root);
    TQVTableColumn& c = t->Columns.Add();
    EXPECT_EQ(c.Name, "Column");
    EXPECT_EQ(c.Width, 64);
    EXPECT_EQ(c.Alignment, taLeftJustify);
    EXPECT_EQ(c.Table, t);
    EXPECT_EQ(c.Color.ToARGB(), 0xFFFFFFFFu);

    qv::BinaryWriter w;
    TQVTableColumns src(nullptr);
    src.Add().Name = "A";
    src.SaveToStream(w);
    qv::BinaryReader r(w.Data);
    // Loading adds to the columns already there, so the default column stays at index 0 and "A"
    // lands at index 1. Code that wants to replace the columns has to call Clear first.
    t->Columns.LoadFromStream(r);
    ASSERT_EQ(t->Columns.GetCount(), 2) << "not cleared first";
    EXPECT_EQ(t->Columns.GetItem(1).Name, "A");
    t->Columns.Clear();
    EXPECT_EQ(t->Columns.GetCount(), 0);
}
