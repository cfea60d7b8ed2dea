/*
 * Checks how a GUI layout file is read into a component tree and written back out. Many tests
 * assemble a file field by field with the Bytes helper, load it into a TQVComponentEngine and
 * compare the resulting tree, pattern table or error text. AllClassesLayout is the shared
 * reference file, so a change to its values has to be matched in ReadsEveryFieldOfEveryClass.
 * Other tests build components in code to check saving and default heights. The last one covers
 * colour packing and needs no layout.
 */
#include "platform/Files.h"
#include "GuiTestSupport.h"
#include "gui/QVControls.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

using guitest::Bytes;

namespace {

// A layout with one of each of the thirteen classes. Ignored bytes are zero
// and the window's stored alpha is 255, so writing it back gives the same bytes.
std::vector<uint8_t> AllClassesLayout()
{
    Bytes b;
    // The header's number is the pattern count and must match the pattern records that follow,
    // because the root record starts right after the last of them. The four names are the ones new
    // controls take a default height from.
    b.header(4);
    b.pattern("button_normal", 40, 30, 0.0f, 0.25f, 0.5f, 0.75f, 0xA1B2C3D4);
    b.pattern("edit_normal_middle", 10, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0);
    b.pattern("checkbox_normal", 20, 20, 0, 0, 0, 0, 0);
    b.pattern("radiobutton_normal", 20, 22, 0, 0, 0, 0, 0);

    // A container's record ends with its child count, and the children follow at once, depth
    // first. The 2 stands for win and title, while win's own 11 runs from panel to tbl and leaves
    // out lbl, which panel counts. A new record needs its parent's count raised, or the reader
    // takes its bytes for something else.
    b.head("TQVContainer", "Root", "root hint", -3, true, 5, 7, 800, 600).i32(2);

    b.head("TQVWindow", "win", "", 11, true, 100, 50, 300, 200);
    // A window's own fields sit between the common head and the child count: drag flag, image
    // alpha, reserved word, pattern index, image name.
    b.boolean(false).f32(255.0f).u32(0xDEADBEEF).i32(-1).str("winskin");
    b.i32(11);
    {
        b.head("TQVPanel", "panel", "", 0, true, 10, 20, 100, 80).i32(1);
        b.head("TQVLabel", "lbl", "", 0, true, 1, 2, 90, 16);
        // The first raw byte is the alignment, 2 for taCenter. Colours are stored as blue, red,
        // green, alpha, so 0.2 here is the red part.
        b.str("Hello").raw({2, 0, 0, 0}).str("Memory16").color(0.1f, 0.2f, 0.3f, 0.4f);

        b.head("TQVPicture", "pic", "", 0, true, 0, 0, 10, 10).str("").raw({1, 0});

        b.head("TQVButton", "btn", "", 0, true, 0, 0, 75, 23);
        b.str("Go").str("goClick").boolean(true).str("Memory20").color(1.0f, 0.5f, 0.25f, 1.0f);

        b.head("TQVImageButton", "ibtn", "press me", 0, true, 20, 30, 64, 32);
        b.str("Caption").str("ibtnClick").boolean(false).str("").u16(0x1234);
        // The pattern indices come in the order down, hover, normal, disabled. They all differ, so
        // a reader that swaps two of them fails the field test.
        b.i32(1).i32(2).i32(3).i32(4).u32(0x55667788);

        b.head("TQVCheckbox", "chk", "", 0, true, 0, 0, 128, 21);
        b.str("Full").str("chkChange").boolean(true).boolean(true).str("Memory16").str("");
        b.color(0.0f, 1.0f, 0.0f, 0.5f);

        b.head("TQVRadioButton", "rad", "", 0, false, 0, 0, 100, 20);
        b.str("R").str("").boolean(false).boolean(false).str("").str("").color(1, 1, 1, 1);

        b.head("TQVEdit", "edit", "", 0, true, 0, 0, 121, 21);
        b.str("abc").str("editChange").boolean(true).str("Memory20").color(0.5f, 0.5f, 0.5f, 1.0f).boolean(true);

        b.head("TQVListBox", "list", "", 0, true, 0, 0, 128, 128);
        // The rows travel as one string. The writer has to end every row with \r\n, the last one
        // included, or the round trip no longer gives these bytes.
        b.str("one\r\ntwo\r\n").str("listChange").boolean(false).i32(1).str("Memory20").color(1, 0, 0, 1);

        b.head("TQVScrollBar", "sb", "", 0, true, 0, 0, 16, 192);
        // The order is minimum, maximum, range, step, position, then the enabled flag, again with
        // no value repeated among the numbers.
        b.f32(1.0f).f32(9.0f).f32(8.0f).f32(2.0f).f32(3.0f).boolean(false);

        b.head("TQVProgressBar", "pb", "", 0, true, 0, 0, 121, 21).boolean(true).f32(0.25f);

        b.head("TQVTable", "tbl", "", 0, true, 0, 0, 256, 256).i32(2);
        // A column stores its alignment in a single byte, unlike the label record, which spends
        // four on it.
        b.str("Name").str("Memory13").color(1, 1, 1, 1).u8(2).i32(120);
        b.str("Score").str("").color(0, 0, 0, 1).u8(1).i32(40);
        b.str("TableFont");
    }
    b.head("TQVLabel", "title", "", 0, false, 0, 0, 200, 16);
    b.str("Title").raw({0, 0, 0, 0}).str("Memory16").color(1, 1, 1, 1);
    return b.B;
}

// Reads from the first byte with a new reader each time, so one vector can be loaded into several
// engines.
void Load(TQVComponentEngine& e, const std::vector<uint8_t>& bytes)
{
    qv::BinaryReader r(bytes);
    e.LoadFromStream(r);
}

// Turns the outcome of a load into text that can be compared. A load that wrongly succeeds gives
// "no error", which matches none of the expected messages.
std::string LoadError(TQVComponentEngine& e, const std::vector<uint8_t>& bytes)
{
    try {
        Load(e, bytes);
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return "no error";
}

// Gives each test a new engine whose events record their own names in Fired, so a test can tell
// both that a handler was bound and whether it ran.
class LayoutTest : public ::testing::Test {
protected:
    TQVComponentEngine E{nullptr};
    std::vector<std::string> Fired;
    void SetUp() override
    {
        // Layouts name their handlers as strings, so the names have to be registered before a load
        // for the controls to get a handler. These five are the non-empty handler names in
        // AllClassesLayout.
        for (const char* name : {"goClick", "ibtnClick", "chkChange", "editChange", "listChange"})
            E.Events.Add(name, [this](TQVComponent*, const std::string& n) { Fired.push_back(n); });
    }
};

} // namespace

// Pins the position of the signature by offset, independently of the reader, which would not
// notice a mistake that the writer shares with it.
TEST(LayoutFormat, WriterStartsEveryRecordWithTheFileSignature)
{
    TQVComponentEngine e{nullptr};
    qv::CreateComponent<TQVLabel>(&e, *e.Root)->Name = "only";
    const std::vector<uint8_t> bytes = qv::SaveGuiLayout(e.Patterns, *e.Root);
    // Magic (6), version (4) and an empty pattern table (4), then the root's record.
    ASSERT_GT(bytes.size(), 18u);
    const std::vector<uint8_t> signature{0x46, 0xC3, 0x25, 0x79};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 14, bytes.begin() + 18), signature);
    // The search starts at byte 18, just past the root's signature. From 14 it would find the
    // root's own one again and prove nothing about the child.
    const auto child = std::search(bytes.begin() + 18, bytes.end(), signature.begin(), signature.end());
    EXPECT_NE(child, bytes.end()) << "the child's record starts with it too";
}

// Compares the loaded tree with the values in AllClassesLayout. Pointers and counts are checked
// with ASSERT because the lines after them dereference or index the result.
TEST_F(LayoutTest, ReadsEveryFieldOfEveryClass)
{
    Load(E, AllClassesLayout());

    // Four is also the stored count, so creating the controls during the load must not have added
    // any names to the table.
    ASSERT_EQ(E.Patterns.Items.size(), 4u);
    const TQVComponentPattern& p = *E.Patterns.Items[0];
    EXPECT_EQ(p.Name, "button_normal");
    EXPECT_EQ(p.Width, 40);
    EXPECT_EQ(p.Height, 30);
    EXPECT_FLOAT_EQ(p.U1, 0.0f);
    EXPECT_FLOAT_EQ(p.V1, 0.25f);
    EXPECT_FLOAT_EQ(p.U2, 0.5f);
    EXPECT_FLOAT_EQ(p.V2, 0.75f);
    EXPECT_EQ(p.Reserved, 0xA1B2C3D4u);

    EXPECT_EQ(E.Root->Name, "Root");
    EXPECT_EQ(E.Root->Hint, "root hint");
    EXPECT_EQ(E.Root->Tag, -3);
    EXPECT_EQ(E.Root->Left, 5);
    EXPECT_EQ(E.Root->Height, 600);
    ASSERT_EQ(E.Root->Components.size(), 2u);

    auto* win = E.FindAs<TQVWindow>("win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Tag, 11);
    EXPECT_EQ(win->Left, 100);
    EXPECT_EQ(win->Width, 300);
    EXPECT_FALSE(win->EnableDrag);
    EXPECT_FLOAT_EQ(win->ImageAlpha, 255.0f);
    EXPECT_EQ(win->Reserved, 0xDEADBEEFu);
    EXPECT_EQ(win->PatternIndex, -1);
    EXPECT_EQ(win->Image, "winskin");
    // Not stored: they keep their defaults.
    EXPECT_EQ(win->Angle, 0.0);
    EXPECT_EQ(win->Scale, 1.0);
    EXPECT_EQ(win->Alpha, 255.0);
    ASSERT_EQ(win->Components.size(), 11u);

    auto* panel = E.FindAs<TQVPanel>("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent, win);
    auto* lbl = E.FindAs<TQVLabel>("lbl");
    ASSERT_NE(lbl, nullptr);
    EXPECT_EQ(lbl->Parent, panel);
    EXPECT_EQ(lbl->Caption, "Hello");
    EXPECT_EQ(lbl->Alignment, taCenter);
    EXPECT_EQ(lbl->Font, "Memory16");
    EXPECT_FLOAT_EQ(lbl->Color.Blue, 0.1f);
    EXPECT_FLOAT_EQ(lbl->Color.Red, 0.2f);
    EXPECT_FLOAT_EQ(lbl->Color.Green, 0.3f);
    EXPECT_FLOAT_EQ(lbl->Color.Alpha, 0.4f);
    // A screen position adds up the offsets of the whole parent chain, the root's included: 5 +
    // 100 + 10 + 1 = 116 across and 7 + 50 + 20 + 2 = 79 down.
    EXPECT_EQ(lbl->GetScreenLeft(), 5 + 100 + 10 + 1);
    EXPECT_EQ(lbl->GetScreenTop(), 7 + 50 + 20 + 2);

    auto* pic = E.FindAs<TQVPicture>("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Wrap, twTile);
    EXPECT_EQ(pic->Width, 10);

    auto* btn = E.FindAs<TQVButton>("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->Caption, "Go");
    EXPECT_EQ(btn->OnClick, "goClick");
    EXPECT_TRUE(btn->Enabled);
    EXPECT_EQ(btn->Font, "Memory20");
    EXPECT_FLOAT_EQ(btn->Color.Green, 0.25f);
    EXPECT_EQ(btn->Height, 23) << "the record's height wins over the skin's";
    // The name goClick was found among the events registered in SetUp. The radio button further
    // down stores an empty name and so gets no handler.
    EXPECT_TRUE(btn->ClickHandler);

    auto* ibtn = E.FindAs<TQVImageButton>("ibtn");
    ASSERT_NE(ibtn, nullptr);
    EXPECT_EQ(ibtn->Hint, "press me");
    EXPECT_EQ(ibtn->Caption, "Caption");
    EXPECT_FALSE(ibtn->Enabled);
    EXPECT_EQ(ibtn->Reserved16, 0x1234);
    EXPECT_EQ(ibtn->PatternDown, 1);
    EXPECT_EQ(ibtn->PatternHover, 2);
    EXPECT_EQ(ibtn->PatternNormal, 3);
    EXPECT_EQ(ibtn->PatternDisabled, 4);
    EXPECT_EQ(ibtn->Reserved32, 0x55667788u);

    auto* chk = E.FindAs<TQVCheckbox>("chk");
    ASSERT_NE(chk, nullptr);
    // Checkbox and radio button records hold the same fields in the same order, so mixing up the
    // classes would not upset the reading. Only the type of the created object shows it.
    EXPECT_EQ(dynamic_cast<TQVRadioButton*>(chk), nullptr);
    EXPECT_EQ(chk->Caption, "Full");
    EXPECT_EQ(chk->OnChange, "chkChange");
    EXPECT_TRUE(chk->Checked);
    EXPECT_EQ(chk->Font, "Memory16");
    EXPECT_FLOAT_EQ(chk->Color.Alpha, 0.5f);

    auto* rad = E.FindAs<TQVRadioButton>("rad");
    ASSERT_NE(rad, nullptr);
    EXPECT_FALSE(rad->Visible);
    EXPECT_FALSE(rad->ChangeHandler);

    auto* edit = E.FindAs<TQVEdit>("edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text, "abc");
    EXPECT_EQ(edit->CursorPos, 1) << "a loaded text does not move the caret";
    EXPECT_TRUE(edit->Invisible);
    EXPECT_EQ(edit->Height, 21);

    auto* list = E.FindAs<TQVListBox>("list");
    ASSERT_NE(list, nullptr);
    // The line end after "two" closes that row and does not open an empty third one.
    EXPECT_EQ(list->Items, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(list->ItemIndex, 1);
    EXPECT_FALSE(list->Enabled);
    EXPECT_FLOAT_EQ(list->Color.Red, 0.0f);

    auto* sb = E.FindAs<TQVScrollBar>("sb");
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->Min, 1.0f);
    EXPECT_EQ(sb->Max, 9.0f);
    EXPECT_EQ(sb->Range, 8.0f);
    EXPECT_EQ(sb->Step, 2.0f);
    EXPECT_EQ(sb->Position, 3.0f);
    EXPECT_FALSE(sb->Enabled);

    auto* pb = E.FindAs<TQVProgressBar>("pb");
    ASSERT_NE(pb, nullptr);
    EXPECT_TRUE(pb->Enabled);
    EXPECT_EQ(pb->Position, 0.25f);

    auto* tbl = E.FindAs<TQVTable>("tbl");
    ASSERT_NE(tbl, nullptr);
    ASSERT_EQ(tbl->Columns.GetCount(), 2);
    EXPECT_EQ(tbl->Columns.GetItem(0).Name, "Name");
    EXPECT_EQ(tbl->Columns.GetItem(0).Font, "Memory13");
    EXPECT_EQ(tbl->Columns.GetItem(0).Alignment, taCenter);
    EXPECT_EQ(tbl->Columns.GetItem(0).Width, 120);
    EXPECT_EQ(tbl->Columns.GetItem(1).Name, "Score");
    EXPECT_EQ(tbl->Columns.GetItem(1).Width, 40);
    EXPECT_FLOAT_EQ(tbl->Columns.GetItem(1).Color.Blue, 0.0f);
    EXPECT_EQ(tbl->Font, "TableFont");

    auto* title = E.FindAs<TQVLabel>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Parent, E.Root.get());
    EXPECT_FALSE(title->Visible);
    // The load set a checked box, an edit text and a selected row, all with change handlers bound,
    // and none of these may count as a change by the user.
    EXPECT_TRUE(Fired.empty()) << "loading raises no events";
}

// Covers both ways of writing, the free function and the engine's own method. The comparison is
// byte for byte, so reserved fields and the order of patterns and children must survive the load
// as well.
TEST_F(LayoutTest, WritingBackGivesTheSameBytes)
{
    const auto bytes = AllClassesLayout();
    Load(E, bytes);
    EXPECT_EQ(qv::SaveGuiLayout(E.Patterns, *E.Root), bytes);

    qv::BinaryWriter w;
    E.SaveToStream(w);
    EXPECT_EQ(w.Data, bytes);
}

TEST_F(LayoutTest, TreeBuiltInCodeReadsBackAsBuilt)
{
    // How the data builder makes layouts: components made in code, then written.
    TQVComponentEngine src(nullptr);
    // The pattern has to exist before the checkbox is created, since the height is taken from it
    // at creation.
    src.Patterns.Add("checkbox_normal").Height = 25;
    auto* win = qv::CreateComponent<TQVWindow>(&src, *src.Root);
    win->Name = "form";
    win->PatternIndex = 3;
    win->Image = "skin";
    win->ImageAlpha = 255.0f; // what every load makes of it
    auto* list = qv::CreateComponent<TQVListBox>(&src, *win);
    list->Name = "players";
    // The empty middle row checks that two line ends in a row are written and read as a row of
    // their own.
    list->Items = {"Ann", "", "Bo"};
    auto* chk = qv::CreateComponent<TQVCheckbox>(&src, *win);
    chk->Name = "full";
    EXPECT_EQ(chk->Height, 25);
    auto* tbl = qv::CreateComponent<TQVTable>(&src, *src.Root);
    tbl->Name = "scores";
    // Only the width is set, so the name "Column" expected after the load is the default a new
    // column starts with.
    tbl->Columns.Add().Width = 99;
    const auto bytes = qv::SaveGuiLayout(src.Patterns, *src.Root);

    Load(E, bytes);
    EXPECT_EQ(E.FindAs<TQVWindow>("form")->PatternIndex, 3);
    EXPECT_EQ(E.FindAs<TQVWindow>("form")->Image, "skin");
    EXPECT_EQ(E.FindAs<TQVListBox>("players")->Items, (std::vector<std::string>{"Ann", "", "Bo"}));
    EXPECT_EQ(E.FindAs<TQVCheckbox>("full")->Height, 25);
    ASSERT_EQ(E.FindAs<TQVTable>("scores")->Columns.GetCount(), 1);
    EXPECT_EQ(E.FindAs<TQVTable>("scores")->Columns.GetItem(0).Name, "Column");
    EXPECT_EQ(E.FindAs<TQVTable>("scores")->Columns.GetItem(0).Width, 99);
    EXPECT_EQ(qv::SaveGuiLayout(E.Patterns, *E.Root), bytes);
}

// Each case loads a good layout first and then a damaged one over it. Errors in the header or the
// pattern count leave the old GUI in place. Errors in the component tree come after the old
// content is gone, and whatever was read up to that point stays.
TEST_F(LayoutTest, ErrorsLeaveTheDocumentedState)
{
    Bytes prev;
    // The old layout uses names that the new one lacks, oldpat and old against newpat and first,
    // so the checks can tell whose content is in the engine.
    prev.header(1).pattern("oldpat", 1, 1, 0, 0, 0, 0, 0);
    prev.head("TQVContainer", "", "", 0, true, 0, 0, 0, 0).i32(1);
    prev.head("TQVProgressBar", "old", "", 0, true, 0, 0, 1, 1).boolean(true).f32(0.5f);

    // A new layout with one good child, then Tail.
    auto withTail = [](const std::function<void(Bytes&)>& tail) {
        // The root announces two children: "first", which is valid, and the one that tail writes.
        // Each failure therefore happens with one complete component already in the tree.
        Bytes b;
        b.header(1).pattern("newpat", 2, 2, 0, 0, 0, 0, 0);
        b.head("TQVContainer", "", "", 0, true, 0, 0, 0, 0).i32(2);
        b.head("TQVProgressBar", "first", "", 0, true, 0, 0, 1, 1).boolean(true).f32(0.5f);
        tail(b);
        return b.B;
    };

    Bytes badMagic;
    // A version and an empty pattern table follow, so the six magic bytes are the only thing to
    // object to.
    badMagic.raw({'Q', 'V', 'L', 'G', 'U', 'X'}).i32(4).i32(0);
    Bytes badVersion;
    badVersion.header(0, 3);
    Bytes shortHeader;
    shortHeader.raw({'Q', 'V', 'L'});
    Bytes negativePatterns;
    negativePatterns.header(-1);

    struct Case {
        const char* Label;
        std::vector<uint8_t> Data;
        std::string Message;
        bool Untouched;            // the previous GUI and patterns stay
        // Null when the failure comes before a component exists, as with a bad signature or an
        // unknown class. The "cut" record ends right after its name, which is enough for the
        // component to be found by it.
        const char* PartlyRead;    // a component that was created and stays
    };
    const Case cases[] = {
        {"magic", badMagic.B, "Not a valid Quorvale gui file", true, nullptr},
        {"version", badVersion.B, "Gui version missmatch.", true, nullptr},
        {"short header", shortHeader.B, "Stream read error", true, nullptr},
        // Negative counts mark a damaged file, not an empty list.
        {"negative pattern count", negativePatterns.B, "Damaged gui file: negative pattern count -1", true, nullptr},
        {"negative child count", withTail([](Bytes& b) { b.head("TQVPanel", "neg", "", 0, true, 0, 0, 1, 1).i32(-1); }),
         "Damaged gui file: negative component count -1", false, "neg"},
        {"negative column count", withTail([](Bytes& b) { b.head("TQVTable", "tbl", "", 0, true, 0, 0, 9, 9).i32(-2); }),
         "Damaged gui file: negative table column count -2", false, "tbl"},
        {"zero signature", withTail([](Bytes& b) { b.raw({0, 0, 0, 0}).str("TQVLabel"); }),
         "Invalid component signature", false, nullptr},
        {"unknown class", withTail([](Bytes& b) { b.raw({0x46, 0xC3, 0x25, 0x79}).str("TQVSlider"); }),
         "No component class found for TQVSlider", false, nullptr},
        {"class names are case-sensitive", withTail([](Bytes& b) { b.raw({0x46, 0xC3, 0x25, 0x79}).str("tqvlabel"); }),
         "No component class found for tqvlabel", false, nullptr},
        {"cut inside a record", withTail([](Bytes& b) { b.raw({0x46, 0xC3, 0x25, 0x79}).str("TQVLabel").str("cut"); }),
         "Stream read error", false, "cut"},
        // Far deeper than any layout: refused before the stack runs out.
        {"nested too deeply", withTail([](Bytes& b) {
             // Every panel announces one child and the last announces none, so the counts are
             // consistent and the depth is the only reason to refuse the file.
             for (int i = 0; i < 100000; ++i) b.head("TQVPanel", "deep", "", 0, true, 0, 0, 1, 1).i32(1);
             b.head("TQVPanel", "deep", "", 0, true, 0, 0, 1, 1).i32(0);
         }),
         "Gui components nested too deeply", false, "deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Every case needs its own engine, because a failed load leaves its partial tree behind.
        TQVComponentEngine e(nullptr);
        Load(e, prev.B);
        EXPECT_EQ(LoadError(e, c.Data), c.Message);
        EXPECT_EQ(e.Patterns.Items.at(0)->Name, c.Untouched ? "oldpat" : "newpat");
        EXPECT_EQ(e.Root->FindChild("old") != nullptr, c.Untouched);
        EXPECT_EQ(e.Root->FindChild("first") != nullptr, !c.Untouched);
        if (c.PartlyRead) {
            EXPECT_NE(e.Root->FindChild(c.PartlyRead), nullptr);
        }
        // An untouched engine holds only "old". After a failure in the tree there is "first", plus
        // the damaged component if it was created, which makes two.
        EXPECT_EQ(e.Root->Components.size(), c.Untouched ? 1u : (c.PartlyRead ? 2u : 1u));
    }
}

// Loads the full layout first so that the second load has something to remove, both components and
// patterns.
TEST_F(LayoutTest, EmptyRootLeavesNothingToFind)
{
    Load(E, AllClassesLayout());
    Bytes b;
    b.header(0).head("TQVContainer", "", "", 0, true, 0, 0, 0, 0).i32(0);
    Load(E, b.B);
    EXPECT_TRUE(E.Root->Components.empty());
    EXPECT_TRUE(E.Patterns.Items.empty());
    // The empty string is in the list because the root itself now has an empty name, and looking
    // that up must still throw.
    for (const char* name : {"win", "lbl", "title", ""}) EXPECT_THROW(E.FindComponent(name), EQVGuiError) << name;
}

// A row ends at \r\n, at a lone \n or at a lone \r. A line end closes the row before it, so
// "a\n\n" gives "a" and one empty row, while an empty text gives no rows.
TEST_F(LayoutTest, ListRowsFollowLineEnds)
{
    struct Case {
        const char* Text;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\n", {"a", ""}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Bytes b;
        b.header(0).head("TQVContainer", "", "", 0, true, 0, 0, 0, 0).i32(1);
        // The item index of -1 stands for no selection, so the same record fits the case without
        // any rows.
        b.head("TQVListBox", "l", "", 0, true, 0, 0, 1, 1).str(c.Text).str("").boolean(true).i32(-1).str("");
        b.color(1, 1, 1, 1);
        TQVComponentEngine e(nullptr);
        Load(e, b.B);
        EXPECT_EQ(e.FindAs<TQVListBox>("l")->Items, c.Rows);
    }
}

// Two stored font names are replaced while reading, matched by exact case, and other names pass
// through. AllClassesLayout gives its labels only Memory names, which is why its round trip is not
// affected.
TEST_F(LayoutTest, LabelFontIsMappedOnLoad)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Serif30.qvfnt", "Memory20"},
        {"Serif25.qvfnt", "Memory16"},
        {"serif25.qvfnt", "serif25.qvfnt"},
        {"Memory13", "Memory13"},
    };
    for (const auto& [stored, used] : cases) {
        Bytes b;
        b.header(0).head("TQVContainer", "", "", 0, true, 0, 0, 0, 0).i32(1);
        b.head("TQVLabel", "l", "", 0, true, 0, 0, 1, 1).str("x").raw({0, 0, 0, 0}).str(stored).color(1, 1, 1, 1);
        TQVComponentEngine e(nullptr);
        Load(e, b.B);
        EXPECT_EQ(e.FindAs<TQVLabel>("l")->Font, used) << stored;
    }
}

// Find changes the table when a name is missing. A lookup with a typing mistake therefore gives a
// new, zero-sized pattern and no error.
TEST_F(LayoutTest, PatternLookupAddsMissingNames)
{
    Load(E, AllClassesLayout());
    TQVComponentPattern& found = E.Patterns.Find("button_normal");
    EXPECT_EQ(found.Height, 30);
    EXPECT_EQ(E.Patterns.Items.size(), 4u);
    // A name the table lacks is added, once.
    TQVComponentPattern& added = E.Patterns.Find("scrollbar_upbutton_normal");
    EXPECT_EQ(added.Height, 0);
    EXPECT_EQ(added.Width, 0);
    const size_t n = E.Patterns.Items.size();
    // Comparing addresses shows that the second lookup returns the same entry and not an equal
    // copy.
    EXPECT_EQ(&E.Patterns.Find("scrollbar_upbutton_normal"), &added);
    EXPECT_EQ(E.Patterns.Items.size(), n);
    EXPECT_EQ(E.Patterns.Find("Button_normal").Height, 0) << "names are case-sensitive";
}

// The heights must be in the table before the controls are created. A record's own height is read
// later and replaces them, as the field test shows for the button with 23 against the skin's 30.
TEST_F(LayoutTest, SkinHeightsAreDefaultsOfNewControls)
{
    E.Patterns.Add("button_normal").Height = 31;
    E.Patterns.Add("checkbox_normal").Height = 24;
    E.Patterns.Add("radiobutton_normal").Height = 19;
    E.Patterns.Add("edit_normal_middle").Height = 0;
    EXPECT_EQ(qv::CreateComponent<TQVButton>(&E, *E.Root)->Height, 31);
    EXPECT_EQ(qv::CreateComponent<TQVCheckbox>(&E, *E.Root)->Height, 24);
    EXPECT_EQ(qv::CreateComponent<TQVRadioButton>(&E, *E.Root)->Height, 19);
    EXPECT_EQ(qv::CreateComponent<TQVEdit>(&E, *E.Root)->Height, 21) << "a zero skin height keeps the default";
    // None of the four skin heights above applies to an image button, which keeps its fixed
    // default.
    EXPECT_EQ(qv::CreateComponent<TQVImageButton>(&E, *E.Root)->Height, 128);
}

// After the failed second load the table from the first is still there, so a missing file is
// noticed before the current GUI is cleared.
TEST_F(LayoutTest, FileLoadingAndMissingFile)
{
    qvtest::TempDir dir;
    const auto bytes = AllClassesLayout();
    const auto file = dir.Write("Gui/layout.qvgui", std::string(bytes.begin(), bytes.end()));
    E.LoadFromFile(file);
    EXPECT_NE(E.FindAs<TQVTable>("tbl"), nullptr);
    EXPECT_THROW(E.LoadFromFile(dir.Path() / "Gui" / "missing.qvgui"), qv::EFileError);
    EXPECT_NE(E.FindAs<TQVTable>("tbl"), nullptr);
}

// A new colour is opaque white, all four parts at 1. Each part is scaled by 255, rounded and
// placed as alpha, red, green, blue from the top byte down, whatever the stored order is.
TEST(LayoutColor, PacksStoredOrderIntoArgb)
{
    TQVColor c;
    EXPECT_EQ(c.ToARGB(), 0xFFFFFFFFu);
    c.Blue = 0.0f;
    c.Red = 1.0f;
    c.Green = 0.5f; // 127.5 goes to the even 128
    c.Alpha = 0.25f; // 63.75 -> 64
    EXPECT_EQ(c.ToARGB(), 0x40FF8000u);
    // The argument replaces the stored alpha and is not multiplied with it: 100 is 0x64, where
    // scaling by 0.25 would give 0x19.
    EXPECT_EQ(c.ToARGB(100), 0x64FF8000u);
    c.Red = 2.0f; // kept in range instead of spilling into alpha
    c.Blue = -1.0f;
    EXPECT_EQ(c.ToARGB(255), 0xFFFF8000u);
    qv::BinaryWriter w;
    TQVColor d;
    d.Blue = 0.1f;
    d.Alpha = 0.7f;
    // Saving writes blue first. Red and green were left at 1, so they appear as the two middle
    // values.
    d.SaveToStream(w);
    Bytes expect;
    expect.color(0.1f, 1.0f, 1.0f, 0.7f);
    EXPECT_EQ(w.Data, expect.B);
}
