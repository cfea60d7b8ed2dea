/*
 * Renders controls through a component engine onto a recording canvas and checks which sheet
 * cells, corner points, colours and texts come out. The fixture makes a skin sheet, two fonts and
 * a pattern list in a temporary program folder, then joins canvas, images, sprites and fonts
 * before any control exists. A typical test builds controls, changes their fields or setters,
 * calls Draw() for a fresh recording and uses Of() to pick one kind of call, still in drawing
 * order. Other tests use the same scene for row selection by mouse, the lifetime of sprites, a
 * failing image name and extreme coordinates.
 */
#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "GuiControlSupport.h"
#include "gui/QVControls.h"
#include "platform/RecordingCanvas.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Kind = TRecordingCanvas::Kind;

// A scene with one 64 x 64 skin sheet and two fonts whose glyph rows are
// 24 pixels high, drawing on the recording canvas.
class DrawTest : public ::testing::Test {
protected:
    qvtest::TempDir Dir;
    // Read while the fixture is constructed, which is before SetUp redirects the program folder.
    // TearDown needs this value to put the folder back, since the setting lives outside the
    // fixture and would otherwise leak into later tests.
    std::filesystem::path OldFolder = qv::ProgramFolder();
    THeadlessTextureFactory Factory;
    TRecordingCanvas Canvas;
    TGfxImages Images{&Factory};
    TGfxFonts Fonts{&Images, &Canvas};
    TSpriteEngine Sprites;
    // Made in SetUp after everything it points to, and reset first in TearDown, because it holds
    // plain pointers to Sprites and Fonts, which are members of this fixture.
    std::unique_ptr<TQVComponentEngine> E;

    void SetUp() override
    {
        // The first line is the number of cells; each cell then takes five lines: name, left, top,
        // width and height. So cell1 covers 32..64 across and 0..32 down, and the check mark
        // covers 20..44 across and 32..56 down. The expected Src rectangles in the tests come from
        // these numbers.
        Dir.Write("data/patterns/skin.txt", "4\ncell0\n0\n0\n32\n32\ncell1\n32\n0\n32\n32\n"
                                            "fscreen-checkbox\n0\n32\n20\n20\nfscreen-checkmark\n20\n32\n24\n24\n");
        qv::SetProgramFolder(Dir.Path());
        auto skin = std::make_unique<TGfxImage>();
        skin->Name = "skin";
        skin->PatternSize = {64, 64};
        skin->Textures.push_back(Factory.CreateTexture(64, 64, false));
        Images.Add(std::move(skin));
        auto glyphs = std::make_unique<TGfxImage>();
        glyphs->Name = "glyphs";
        glyphs->PatternSize = {12, 26};
        glyphs->PaddingSize = {2, 2};
        glyphs->PatternCount = 96;
        // Sixteen columns and six rows of 12 x 26 cells give the 96 patterns. With the padding of
        // 2 taken off, a glyph row is 24 high, the number behind the row steps and caption offsets
        // checked later.
        glyphs->Textures.push_back(Factory.CreateTexture(12 * 16, 26 * 6, false));
        TGfxImage* sheet = Images.Add(std::move(glyphs));
        for (const char* name : {"Memory20", "Memory16"}) {
            auto font = std::make_unique<TGfxNativeFont>();
            font->Name = name;
            font->Glyphs = sheet;
            font->Canvas = &Canvas;
            // Advances are indexed by character code minus 32. With a spacing of -1, 'a' moves the
            // pen by 10 and 'b' by 1, so that text widths in the tests tell the letters apart.
            font->FirstLetter = 32;
            font->Advance.assign(96, 8); // 7 with the labels' spacing of -1
            font->Advance['a' - 32] = 11;
            font->Advance['b' - 32] = 2;
            // Deliberately unlike the 0 and -1 that a label sets when it draws, so a test can see
            // whether a font's settings were touched.
            font->Interleave = 2;
            font->Spacing = 3;
            Fonts.Add(std::move(font));
        }
        Sprites.Canvas = &Canvas;
        Sprites.Images = &Images;
        E = std::make_unique<TQVComponentEngine>(&Sprites);
        E->Fonts = &Fonts;
    }
    void TearDown() override
    {
        E.reset();
        qv::SetProgramFolder(OldFolder);
    }

    template <class T>
    T* Make(TQVContainer& parent, const char* name, int32_t l, int32_t t, int32_t w, int32_t h)
    {
        return guitest::Make<T>(*E, parent, name, l, t, w, h);
    }
    // Clearing first makes the result hold the calls of this one render only. It is returned as a
    // copy, so a later Draw() does not change calls a test has already kept.
    std::vector<TRecordingCanvas::Call> Draw()
    {
        Canvas.Clear();
        E->Render();
        return Canvas.Calls;
    }
    // Keeps the order of the calls. The tests rely on this when they take index 0 for the parent's
    // quad and index 1 for the child's.
    static std::vector<TRecordingCanvas::Call> Of(const std::vector<TRecordingCanvas::Call>& calls, Kind k)
    {
        std::vector<TRecordingCanvas::Call> out;
        for (const auto& c : calls)
            if (c.What == k) out.push_back(c);
        return out;
    }
    // Reads the top byte of the first corner's ARGB colour, so 0xC8FF0000 gives 200. The other
    // three corners are not looked at.
    static uint8_t AlphaOf(const TRecordingCanvas::Call& c) { return static_cast<uint8_t>(c.Colors[0] >> 24); }
};

} // namespace

// Cell 1 must fill the whole 300 x 200 control although it is only 32 x 32 on the sheet. Points[0]
// is the top left corner and Points[2] the bottom right one.
TEST_F(DrawTest, WindowDrawsItsCellStretchedAtFullImageOpacity)
{
    auto* w = Make<TQVWindow>(*E->Root, "w", 100, 50, 300, 200);
    w->SetImage("skin.png");
    EXPECT_EQ(w->Image, "skin");
    EXPECT_EQ(w->Sprite.Sprite->ImageName, "skin");
    EXPECT_EQ(w->Sprite.Sprite->PatternCount, 4);
    w->ImageAlpha = 255.0f;
    w->PatternIndex = 1;
    w->SetAlpha(10.0); // the children's opacity, not the window's own image
    auto calls = Of(Draw(), Kind::TexQuad);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Image, "skin");
    ASSERT_TRUE(calls[0].HasSrc);
    EXPECT_EQ(calls[0].Src, (TIntRect{32, 0, 64, 32}));
    EXPECT_EQ(calls[0].Points[0], (TPointF{100, 50}));
    EXPECT_EQ(calls[0].Points[2], (TPointF{400, 250}));
    EXPECT_EQ(calls[0].Colors[0], 0xFFFFFFFFu);

    // Turned about its middle and scaled by its own angle and scale.
    w->SetScale(0.5);
    // The middle is (250, 150). At scale 0.5 the top left corner lies 75 left of it and 50 above;
    // a quarter turn moves that offset to 50 right and 75 above, giving (300, 75).
    w->SetAngle(std::numbers::pi / 2);
    calls = Of(Draw(), Kind::TexQuad);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].Points[0].X, 250 + 50, 0.01);
    EXPECT_NEAR(calls[0].Points[0].Y, 150 - 75, 0.01);

    // A cell outside the sheet's list and -1 both draw nothing.
    for (int32_t cell : {7, -1}) {
        w->PatternIndex = cell;
        EXPECT_TRUE(Of(Draw(), Kind::TexQuad).empty()) << cell;
    }
}

TEST_F(DrawTest, LoadedWindowIsOpaqueAndNoCellMeansNoImage)
{
    // Built by hand so the stored alpha (0.5) differs from what the reader keeps.
    TQVComponentEngine src(nullptr);
    auto* a = qv::CreateComponent<TQVWindow>(&src, *src.Root);
    a->Name = "a";
    a->Image = "skin";
    a->PatternIndex = 0;
    a->ImageAlpha = 0.5f;
    auto* b = qv::CreateComponent<TQVWindow>(&src, *src.Root);
    b->Name = "b";
    b->Image = "nosuchsheet";
    b->PatternIndex = -1;
    auto* lbl = qv::CreateComponent<TQVLabel>(&src, *b);
    lbl->Caption = "x";
    lbl->Font = "Memory20";
    // Saving and loading again takes the windows through the reader, which a window built directly
    // in E would bypass. The source engine has no sprite engine and serves only to hold the tree
    // being saved.
    const auto bytes = qv::SaveGuiLayout(src.Patterns, *src.Root);
    qv::BinaryReader r(bytes);
    E->LoadFromStream(r); // "nosuchsheet" has no pattern list: it is never read

    auto* b2 = E->FindAs<TQVWindow>("b");
    // With a cell of -1 the image name never reaches the sprite, which is why a sheet without a
    // pattern list does no harm here, while SetImage with such a name throws.
    EXPECT_EQ(b2->Sprite.Sprite->ImageName, "");
    const auto calls = Draw();
    const auto quads = Of(calls, Kind::TexQuad);
    ASSERT_GE(quads.size(), 1u);
    EXPECT_EQ(quads[0].Image, "skin");
    EXPECT_EQ(AlphaOf(quads[0]), 255);
    EXPECT_EQ(Of(calls, Kind::Text).size(), 1u) << "the children of a window without a cell still draw";
}

// Scale and opacity pass down one level only. The label inside the panel has the panel as its
// parent, so it draws while the window is still at scale 0.5, unlike the label placed directly in
// the window.
TEST_F(DrawTest, ChildrenFollowTheirDirectParentDuringTheOpening)
{
    auto* w = Make<TQVWindow>(*E->Root, "w", 0, 0, 300, 200);
    w->PatternIndex = -1;
    auto* direct = Make<TQVLabel>(*w, "direct", 10, 10, 100, 16);
    direct->Caption = "d";
    direct->SetFont("Memory20");
    auto* panel = Make<TQVPanel>(*w, "panel", 0, 100, 300, 100);
    auto* nested = Make<TQVLabel>(*panel, "nested", 0, 0, 100, 16);
    nested->Caption = "n";
    nested->SetFont("Memory20");
    auto* btn = Make<TQVImageButton>(*w, "btn", 20, 20, 40, 40);
    btn->SetImage("skin");
    btn->PatternNormal = 0;
    auto* list = Make<TQVListBox>(*w, "list", 0, 0, 100, 100);
    // The empty second row is there because a list box does not draw its last row; without it
    // "row" would never show and the final count of three texts would be two.
    list->Items = {"row", ""};

    w->SetScale(0.5);
    w->SetAlpha(128.0);
    auto calls = Draw();
    auto texts = Of(calls, Kind::Text);
    ASSERT_EQ(texts.size(), 1u) << "labels and lists directly inside wait for scale 1";
    EXPECT_EQ(texts[0].Text, "n");
    auto quads = Of(calls, Kind::TexQuad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(AlphaOf(quads[0]), 128) << "an image button takes its parent's opacity";
    EXPECT_NEAR(quads[0].Points[2].X - quads[0].Points[0].X, 20.0, 0.01) << "and its scale";
    EXPECT_EQ(btn->Scale, 0.5);

    w->SetScale(1.0);
    texts = Of(Draw(), Kind::Text);
    EXPECT_EQ(texts.size(), 3u);
}

// A global alpha of 100 is written into the controls. Going back to 255 shows who keeps it: the
// window's image and the label stay at 100, while the button is set again from its parent on
// drawing.
TEST_F(DrawTest, GlobalAlphaSticksToLabelsButNotToImageButtons)
{
    auto* w = Make<TQVWindow>(*E->Root, "w", 0, 0, 300, 200);
    w->SetImage("skin");
    auto* btn = Make<TQVImageButton>(*w, "btn", 20, 20, 40, 40);
    btn->SetImage("skin");
    auto* lbl = Make<TQVLabel>(*w, "lbl", 0, 0, 100, 16);
    lbl->Caption = "x";
    lbl->SetFont("Memory20");
    w->ImageAlpha = 255.0f;

    E->SetGlobalAlpha(100);
    auto calls = Draw();
    auto quads = Of(calls, Kind::TexQuad);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(AlphaOf(quads[0]), 100);
    EXPECT_EQ(AlphaOf(quads[1]), 100);
    EXPECT_EQ(AlphaOf(Of(calls, Kind::Text).at(0)), 100);

    E->SetGlobalAlpha(255);
    calls = Draw();
    quads = Of(calls, Kind::TexQuad);
    EXPECT_EQ(AlphaOf(quads[0]), 100) << "the window keeps the copied image alpha";
    EXPECT_EQ(AlphaOf(quads[1]), 255) << "the button takes its parent's opacity anew";
    EXPECT_EQ(AlphaOf(Of(calls, Kind::Text).at(0)), 100) << "the label keeps it";
}

// Src.Left tells the cells apart: 0 for cell 0 and 32 for cell 1. The last check disables the
// button while the pointer is still over it, so the disabled cell has to win over the hover cell.
TEST_F(DrawTest, ImageButtonDrawsTheCellOfItsState)
{
    auto* btn = Make<TQVImageButton>(*E->Root, "btn", 10, 10, 32, 32);
    btn->SetImage("skin");
    btn->PatternNormal = 0;
    btn->PatternHover = 1;
    btn->PatternDown = 1;
    btn->PatternDisabled = 9; // outside the sheet's list: draws nothing
    auto quads = Of(Draw(), Kind::TexQuad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Src.Left, 0);
    E->MouseMove(15, 15);
    quads = Of(Draw(), Kind::TexQuad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Src.Left, 32);
    btn->Enabled = false;
    EXPECT_TRUE(Of(Draw(), Kind::TexQuad).empty());
}

TEST_F(DrawTest, LabelAlignsMapsFontsAndSetsTheSharedFont)
{
    // X is the expected left end of the text in a control spanning 200 to 300. Centred: (100 - 31)
    // / 2 truncates to 34, giving 234. Right: 300 - 31 = 269. The unknown alignment 7 falls back
    // to the left edge.
    struct Case {
        uint8_t Align;
        float X;
    };
    // "aaab" is 10 + 10 + 10 + 1 = 31 wide with spacing -1.
    const Case cases[] = {{taLeftJustify, 200}, {taCenter, 234}, {taRightJustify, 269}, {7, 200}};
    auto* lbl = Make<TQVLabel>(*E->Root, "lbl", 200, 40, 100, 16);
    lbl->Caption = "aaab";
    lbl->SetFont("Serif25.qvfnt");
    // The expected colour 0xC8FF0000 is the label's Alpha of 200 (0xC8) over full red. Were
    // Color.Alpha used, 0.1 would give a far lower top byte.
    lbl->Color.Blue = 0.0f;
    lbl->Color.Red = 1.0f;
    lbl->Color.Green = 0.0f;
    lbl->Color.Alpha = 0.1f; // not used: the label's own Alpha is
    lbl->SetAlpha(200.0);
    for (const Case& c : cases) {
        lbl->Alignment = c.Align;
        const auto texts = Of(Draw(), Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Image, "memory16"); // the font list keeps names in lower case
        EXPECT_EQ(texts[0].Points[0], (TPointF{c.X, 40})) << int(c.Align);
        EXPECT_EQ(texts[0].Colors[0], 0xC8FF0000u);
    }
    // The font is shared, so drawing the label changes it for every other user of the same font:
    // interleave goes from 2 to 0 and spacing from 3 to -1.
    TGfxNativeFont* f = Fonts.Font("Memory16");
    EXPECT_EQ(f->Interleave, 0);
    EXPECT_EQ(f->Spacing, -1);
    EXPECT_EQ(Fonts.Font("Memory20")->Spacing, 3) << "only the font it drew with";
}

// The caption is centred in height only; its left end stays at the control's left edge. The box
// keeps the 20 x 20 size of its cell and is not stretched to the 128 x 30 control.
TEST_F(DrawTest, CheckBoxDrawsBoxMarkAndCentredCaption)
{
    auto* chk = Make<TQVCheckbox>(*E->Root, "chk", 100, 100, 128, 30);
    chk->SetImage("skin");
    chk->Caption = "On";
    chk->Color.Alpha = 0.5f;
    auto calls = Draw();
    auto quads = Of(calls, Kind::TexQuad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Src, (TIntRect{0, 32, 20, 52}));
    EXPECT_EQ(quads[0].Points[0], (TPointF{100, 100}));
    EXPECT_EQ(quads[0].Points[2], (TPointF{120, 120}));
    auto texts = Of(calls, Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Image, "memory20");
    EXPECT_EQ(texts[0].Points[0], (TPointF{100, 103})) << "(30 - 24) / 2 below the top";
    EXPECT_EQ(AlphaOf(texts[0]), 128) << "opacity from the colour's fourth float";

    chk->Checked = true;
    // Rounding down instead would give -2 and put the caption at 98; truncation toward zero gives
    // 99.
    chk->Height = 21; // (21 - 24) / 2 truncates to -1
    calls = Draw();
    quads = Of(calls, Kind::TexQuad);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].Src, (TIntRect{20, 32, 44, 56}));
    // The mark is 24 x 24, larger than the box, and starts 5 left of the control and 10 above it.
    EXPECT_EQ(quads[1].Points[0], (TPointF{95, 90}));
    EXPECT_EQ(Of(calls, Kind::Text).at(0).Points[0].Y, 99);

    auto* radio = Make<TQVRadioButton>(*E->Root, "r", 0, 0, 10, 10);
    radio->SetImage("skin");
    radio->Checked = true;
    // The two quads are the box and mark of the check box, which is still in the scene. The
    // checked radio button adds none, even with an image set.
    EXPECT_EQ(Of(Draw(), Kind::TexQuad).size(), 2u) << "radio buttons draw nothing";
}

// CursorPos counts from 1, so position 3 stands behind two letters: 50 + 10 + 10 = 70. Position 1
// is the left edge itself. The caret is a text call of its own, drawn after the content.
TEST_F(DrawTest, EditDrawsItsTextAndTheCaretOnlyWhenFocused)
{
    auto* ed = Make<TQVEdit>(*E->Root, "ed", 50, 60, 121, 21);
    ed->Text = "aab";
    ed->CursorPos = 3;
    auto texts = Of(Draw(), Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "aab");
    EXPECT_EQ(texts[0].Points[0], (TPointF{50, 60}));
    E->Focused = ed;
    texts = Of(Draw(), Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].Text, "|");
    EXPECT_EQ(texts[1].Points[0], (TPointF{70, 60})) << "after \"aa\", 20 wide";
    ed->CursorPos = 1;
    EXPECT_EQ(Of(Draw(), Kind::Text).at(1).Points[0].X, 50);
}

TEST_F(DrawTest, ListBoxNeverDrawsItsLastRow)
{
    auto* list = Make<TQVListBox>(*E->Root, "list", 10, 20, 100, 50);
    list->Color.Red = 0.0f;
    // One list and its expected outcome. HighlightRow is separate from Index because a selected
    // last row gets no highlight, just as it gets no text.
    struct Case {
        std::vector<std::string> Rows;
        int32_t Index;
        std::vector<std::string> Drawn;
        int32_t HighlightRow; // -1: none
    };
    // Seven rows in a list 50 high still give six texts, the last starting 80 below the top, so
    // the height does not limit what is drawn.
    const Case cases[] = {
        {{"only"}, 0, {}, -1},
        {{"a", "b", "c"}, 1, {"a", "b"}, 1},
        {{"a", "b", "c"}, 2, {"a", "b"}, -1},
        {{"a", "b", "c", "d", "e", "f", "g"}, -1, {"a", "b", "c", "d", "e", "f"}, -1}, // not clipped
    };
    for (const Case& c : cases) {
        list->Items = c.Rows;
        list->ItemIndex = c.Index;
        const auto calls = Draw();
        const auto texts = Of(calls, Kind::Text);
        ASSERT_EQ(texts.size(), c.Drawn.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].Text, c.Drawn[i]);
            EXPECT_EQ(texts[i].Points[0], (TPointF{10, 20 + 16.0f * i})) << "rows step 24 - 8";
        }
        const auto fills = Of(calls, Kind::FillQuad);
        ASSERT_EQ(fills.size(), c.HighlightRow < 0 ? 0u : 1u);
        if (c.HighlightRow >= 0) {
            // For row 1 the text starts at 20 + 16 = 36 and the bar runs from 40 to 56. It is 16
            // high, so the bars of neighbouring rows would touch without overlapping, and it spans
            // the list's full width.
            const float top = 20 + 16.0f * c.HighlightRow;
            EXPECT_EQ(fills[0].Points[0], (TPointF{10, top + 4}));
            EXPECT_EQ(fills[0].Points[2], (TPointF{110, top + 20}));
            EXPECT_EQ(fills[0].Colors, qv::ColorQuad(0x6432FF00u));
            EXPECT_EQ(fills[0].DrawFx, 258u);
        }
    }
    EXPECT_EQ(Fonts.Font("Memory20")->Spacing, 3) << "the list leaves the font's settings alone";
}

TEST_F(DrawTest, ListBoxReleaseSelectsTheRowAtItsHeight)
{
    auto* list = Make<TQVListBox>(*E->Root, "list", 10, 100, 100, 50);
    // Covers every release height in the table and lies wholly outside the list. A label does not
    // take the focus, so the list keeps it and receives the release.
    auto* lbl = Make<TQVLabel>(*E->Root, "lbl", 300, 0, 100, 600);
    (void)lbl;
    list->Items = {"a", "b", "c", ""};
    struct Case {
        int32_t Start, Y, Expect;
    };
    // The row is the distance from the list's top divided by 16: 115 gives 15 / 16 = 0, 116 gives
    // 1 and 163 gives 63 / 16 = 3. The list's own bottom edge at 150 does not matter, only the
    // number of rows. Row 3 can be selected although it is not drawn.
    const Case cases[] = {
        {-1, 100, 0}, {-1, 115, 0}, {-1, 116, 1}, {-1, 150, 3}, {1, 163, 3},
        {1, 170, 1},  // row 4 is beyond the rows: kept
        {-1, 170, 0}, // nothing selected: row 0
        {2, 60, 0},   // above the list
    };
    for (const Case& c : cases) {
        list->ItemIndex = c.Start;
        E->Focused = nullptr;
        E->MouseDown(20, 101, 1); // focuses the list
        // The release lands on the label beside it: still the list's.
        E->MouseDown(350, c.Y, 1);
        E->MouseUp(350, c.Y, 0);
        EXPECT_EQ(list->ItemIndex, c.Expect) << c.Start << " at " << c.Y;
    }
}

// The size comes from the 64 x 64 image, not from the 10 x 10 control: 105 + 64 = 169 and 106 + 64
// = 170. Only the position follows the parent.
TEST_F(DrawTest, PictureDrawsItsWholeImageAtNaturalSize)
{
    auto* w = Make<TQVWindow>(*E->Root, "w", 100, 100, 300, 300);
    w->PatternIndex = -1;
    w->SetAlpha(77.0);
    auto* pic = Make<TQVPicture>(*w, "pic", 5, 6, 10, 10);
    pic->SetImage("skin.png");
    EXPECT_EQ(pic->Sprite.Sprite->PatternCount, 0) << "no pattern list for pictures";
    const auto quads = Of(Draw(), Kind::TexQuad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Points[0], (TPointF{105, 106}));
    EXPECT_EQ(quads[0].Points[2], (TPointF{169, 170}));
    EXPECT_EQ(AlphaOf(quads[0]), 255);
    EXPECT_EQ(pic->Alpha, 77.0) << "the values are held, not drawn";

    // A picture that was never given an image is skipped, so the count stays at the one quad of
    // the first picture.
    auto* empty = Make<TQVPicture>(*w, "empty", 0, 0, 10, 10);
    (void)empty;
    EXPECT_EQ(Of(Draw(), Kind::TexQuad).size(), 1u);
}

TEST_F(DrawTest, ControlSpritesGoWithTheirControls)
{
    const int32_t before = Sprites.SpriteCount;
    auto* w = Make<TQVWindow>(*E->Root, "w", 0, 0, 10, 10);
    Make<TQVPicture>(*w, "p", 0, 0, 10, 10);
    Make<TQVImageButton>(*w, "b", 0, 0, 10, 10);
    Make<TQVCheckbox>(*w, "c", 0, 0, 10, 10);
    Make<TQVRadioButton>(*w, "r", 0, 0, 10, 10);
    Make<TQVLabel>(*w, "l", 0, 0, 10, 10);
    // Window, picture, image button, check box and radio button own one sprite each; the label
    // owns none.
    EXPECT_EQ(Sprites.SpriteCount, before + 5);
    Sprites.Draw(); // they draw nothing by themselves
    EXPECT_TRUE(Of(Canvas.Calls, Kind::TexQuad).empty());
    E->Clear();
    // Clearing the engine only moves the sprites to the dead list. They are really gone, and the
    // count is back at its start, after FreeDeadSprites.
    EXPECT_EQ(Sprites.DeadSprites().size(), 5u);
    Sprites.FreeDeadSprites();
    EXPECT_EQ(Sprites.SpriteCount, before);
}

// The name is stored before the pattern list is read, so after the exception Image already holds
// the new name. A caller that catches the error must not expect the old one.
TEST_F(DrawTest, MissingPatternListFailsTheSetter)
{
    auto* b = Make<TQVImageButton>(*E->Root, "b", 0, 0, 10, 10);
    EXPECT_THROW(b->SetImage("absent"), std::exception);
    EXPECT_EQ(b->Image, "absent");
}

TEST_F(DrawTest, FarOutLayoutValuesNeitherOverflowNorWrapRound)
{
    // A layout stores positions and sizes as read; sums of them must stay
    // defined (the sanitizer stops on an overflow) and must not wrap round
    // onto the screen.
    constexpr int32_t Big = std::numeric_limits<int32_t>::max();
    constexpr int32_t Least = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t ParentLeft, Left, Top, Width, Height;
        bool HitsOrigin;
    };
    // In the second case a wrapped left of -2 with width 10 would cover x = 5, and top 0 with
    // height 10 covers y = 5, so a wrap would show up as a false hit. The last case has a genuine
    // hit: it starts at -100 and reaches far past the origin.
    const Case cases[] = {
        {0, Big - 10, Big - 10, 100, 100, false},
        {Big, Big, 0, 10, 10, false},          // the sum wraps to -2
        {Least, Least, Least, 10, 10, false},  // the sum wraps to 0
        {0, -100, -100, Big, Big, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ParentLeft) + " " + std::to_string(c.Left) + " " + std::to_string(c.Top));
        // Both may still point at controls of the preceding case, which Clear removes, so they are
        // reset before it.
        E->Focused = E->Hovered = nullptr;
        E->Clear();
        auto* panel = Make<TQVPanel>(*E->Root, "panel", c.ParentLeft, 0, 0, 0);
        // Takes any control type and returns the same pointer type, which allows a setter of the
        // derived class to be called on the result.
        auto place = [&](auto* control) {
            control->Left = c.Left;
            control->Top = c.Top;
            control->Width = c.Width;
            control->Height = c.Height;
            control->Hint = "hint";
            return control;
        };
        place(qv::CreateComponent<TQVWindow>(E.get(), *panel))->SetImage("skin");
        place(qv::CreateComponent<TQVImageButton>(E.get(), *panel))->SetImage("skin");
        // These two alignments add the control's width to its left edge, so they are the ones that
        // could overflow.
        for (uint8_t align : {taRightJustify, taCenter}) {
            auto* l = place(qv::CreateComponent<TQVLabel>(E.get(), *panel));
            l->Caption = "ab";
            l->Alignment = align;
            l->SetFont("Memory20");
        }
        auto* box = place(qv::CreateComponent<TQVCheckbox>(E.get(), *panel));
        box->SetImage("skin");
        box->Checked = true;
        box->Caption = "box";
        auto* edit = place(qv::CreateComponent<TQVEdit>(E.get(), *panel));
        edit->Text = "ab";
        auto* list = place(qv::CreateComponent<TQVListBox>(E.get(), *panel));
        list->Items = {"a", "b", ""};
        list->ItemIndex = 0;
        auto* bar = place(qv::CreateComponent<TQVScrollBar>(E.get(), *panel));

        E->MouseMove(5, 5);
        EXPECT_EQ(E->ComponentAt(5, 5) != nullptr, c.HitsOrigin);
        E->MouseDown(5, 5, 1);
        E->MouseUp(5, 5, 0);
        // A press far from the list does not focus it, so the focus is set by hand. The release
        // then has to work out a row from the extreme top edge.
        E->Focused = list;
        E->MouseUp(5, 5, 0);
        // Only a focused edit draws its caret, whose position is one more sum to test.
        E->Focused = edit;
        Draw();
        TIntRect up, down;
        bar->GetButtonRects(up, down);
        const TIntRect r = list->GetScreenRect();
        // A right edge that wrapped, as Big - 10 + 100 would, turns negative and falls below the
        // left edge; the two checks catch that for either axis.
        EXPECT_LE(r.Left, r.Right);
        EXPECT_LE(r.Top, r.Bottom);
    }
}
