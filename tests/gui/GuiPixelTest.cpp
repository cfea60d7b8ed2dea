// One layout drawn on the real OpenGL canvas under the offscreen driver and
// compared with a reference picture kept beside the tests.
#include "../platform/GfxTestDevice.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/QVControls.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using qvtest::NoContextAtAll;

bool Near(uint32_t a, uint32_t b, int tolerance) { return qvtest::RgbNear(a, b, tolerance); }

// A 64 x 64 sheet: red, green and blue quarters and a white one.
qv::TPixels SkinPixels()
{
    qv::TPixels p(64, 64);
    p.Fill(0, 0, 32, 32, 0xFFFF0000u);
    p.Fill(32, 0, 32, 32, 0xFF00FF00u);
    p.Fill(0, 32, 32, 32, 0xFF0000FFu);
    p.Fill(32, 32, 32, 32, 0xFFFFFFFFu);
    return p;
}

// 96 glyph cells of 12 x 26 (a 2-pixel border around 10 x 24): each glyph a
// block whose width and height vary with its code, so text has a shape to
// compare.
qv::TPixels GlyphPixels()
{
    qv::TPixels p(12 * 16, 26 * 6);
    // Cell 0 gets no block, so the space character draws nothing. For 'H' (72 - 32 = 40) the cell
    // is column 8, row 2, and the block is 2 + 40 % 7 = 7 wide and starts 4 + 40 % 5 = 4 down.
    // Width runs from 2 to 8 and the offset from 4 to 8 at a fixed height of 12, so no block
    // reaches the cell's border.
    for (int32_t i = 1; i < 96; ++i) {
        const int32_t cx = (i % 16) * 12 + 1, cy = (i / 16) * 26 + 1;
        p.Fill(cx + 1, cy + 4 + i % 5, 2 + i % 7, 12, 0xFFFFFFFFu);
    }
    return p;
}

class GuiPixelTest : public ::testing::Test {
protected:
    qvtest::TempDir Dir;
    std::filesystem::path OldFolder = qv::ProgramFolder();
    TGfxDevice Device;

    void SetUp() override
    {
        if (!Device.Initialize(nullptr)) {
            // Only a machine with no OpenGL context at all skips the test; any other device error
            // fails it.
            if (NoContextAtAll(Device.LastError())) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
            FAIL() << Device.LastError();
        }
        ASSERT_TRUE(qv::SavePng(Dir.Path() / "skin.png", SkinPixels()));
        ASSERT_TRUE(qv::SavePng(Dir.Path() / "glyphs.png", GlyphPixels()));
        // A count, then name, left, top, width and height for each pattern. Their order gives the
        // numbers the layout uses: red is 0 and green is 1.
        Dir.Write("data/patterns/skin.txt", "3\nred\n0\n0\n32\n32\ngreen\n32\n0\n32\n32\n"
                                            "fscreen-checkbox\n0\n32\n32\n32\n");
        qv::SetProgramFolder(Dir.Path());
        const auto folder = Dir.Path();
        // The folder is captured by value because the lambda is called after SetUp has returned.
        // It has to be installed before the glyph image is requested below.
        Device.Images().Source = [folder](const std::string& name) -> std::optional<GfxImageSpec> {
            GfxImageSpec s;
            if (name == "skin") {
                s.PatternSize = {64, 64};
                s.Textures = {folder / "skin.png"};
            } else if (name == "glyphs") {
                s.PatternSize = {12, 26};
                s.PaddingSize = {2, 2};
                s.PatternCount = 96;
                s.Textures = {folder / "glyphs.png"};
            } else {
                return std::nullopt;
            }
            return s;
        };
        auto font = std::make_unique<TGfxNativeFont>();
        font->Name = "Memory20";
        font->Glyphs = Device.Images().Image("glyphs");
        ASSERT_NE(font->Glyphs, nullptr);
        font->Canvas = &Device.Canvas();
        // Glyph 0 is code 32, so the 96 cells cover codes 32 to 127. With the same advance of 11
        // for each, the nine characters of "Hello GUI" take 99 pixels whatever their blocks look
        // like.
        font->FirstLetter = 32;
        font->Advance.assign(96, 11);
        Device.Fonts().Add(std::move(font));
    }
    // GoogleTest calls this even when SetUp skipped or failed; OldFolder was read at construction,
    // so it is valid in each case.
    void TearDown() override { qv::SetProgramFolder(OldFolder); }
};

// A window with a red background, a green image button, a check box, a label
// and a list with its highlight.
std::vector<uint8_t> SmallLayout()
{
    // A throwaway engine: its components die with it on return and the layout survives only as
    // bytes, so the picture depends on both the writer and the reader.
    TQVComponentEngine src(nullptr);
    auto* w = qv::CreateComponent<TQVWindow>(&src, *src.Root);
    w->Name = "form";
    w->Left = 100;
    w->Top = 100;
    w->Width = 300;
    w->Height = 200;
    w->Image = "skin";
    w->PatternIndex = 0;
    auto* b = qv::CreateComponent<TQVImageButton>(&src, *w);
    b->Name = "ok";
    b->Image = "skin";
    b->Left = 20;
    b->Top = 20;
    b->Width = 64;
    b->Height = 32;
    // The same pattern for all four states keeps the picture independent of hover and press.
    b->PatternNormal = b->PatternHover = b->PatternDown = b->PatternDisabled = 1;
    auto* l = qv::CreateComponent<TQVLabel>(&src, *w);
    l->Name = "caption";
    l->Caption = "Hello GUI";
    l->Font = "Memory20";
    l->Left = 20;
    l->Top = 70;
    l->Width = 260;
    l->Alignment = taCenter;
    auto* list = qv::CreateComponent<TQVListBox>(&src, *w);
    list->Name = "list";
    list->Left = 20;
    list->Top = 100;
    list->Width = 150;
    list->Items = {"one", "two", ""};
    list->ItemIndex = 1;
    list->Color.Green = 0.0f;
    return qv::SaveGuiLayout(src.Patterns, *src.Root);
}

} // namespace

TEST_F(GuiPixelTest, SmallLayoutMatchesTheReferencePicture)
{
    const auto bytes = SmallLayout();
    // Building the string from a pair of iterators keeps the zero bytes that a C string would cut
    // off.
    const auto file = Dir.Write("Gui/small.qvgui", std::string(bytes.begin(), bytes.end()));

    // Declared before the GUI that points to it, so it is destroyed after it.
    TSpriteEngine sprites;
    sprites.Canvas = &Device.Canvas();
    sprites.Images = &Device.Images();
    sprites.Device = &Device;
    TQVComponentEngine gui(&sprites);
    gui.LoadFromFile(file);

    ASSERT_TRUE(Device.BeginScene());
    Device.Clear(0xFF000000u);
    gui.Render();
    // The pixels are read back before the scene is ended.
    const qv::TPixels px = Device.ReadPixels();
    Device.EndScene();

    // What the picture must show, whatever the reference says.
    EXPECT_TRUE(Near(px.At(50, 50), 0x000000, 2)) << "outside the window";
    // The window covers 100 to 399 across and 100 to 299 down, so these two probes sit near
    // opposite corners.
    EXPECT_TRUE(Near(px.At(110, 110), 0xFF0000, 2)) << "window background";
    EXPECT_TRUE(Near(px.At(390, 290), 0xFF0000, 2));
    EXPECT_TRUE(Near(px.At(150, 135), 0x00FF00, 2)) << "image button";
    // Row step 24 - 8: row 1 at 216, its highlight 220..235, alpha 100 over red.
    EXPECT_TRUE(Near(px.At(160, 225), 0xAF6400, 6)) << "list highlight";
    // Two pixels above and two below the highlight band, to pin down both its edges.
    EXPECT_TRUE(Near(px.At(160, 218), 0xFF0000, 2));
    EXPECT_TRUE(Near(px.At(160, 237), 0xFF0000, 2));

    const auto reference = qvtest::TestDataDir() / "gui" / "small-layout.png";
    // With this variable set the picture is written first and then compared with itself, so only
    // the fixed probes above can still fail.
    if (std::getenv("QV_WRITE_REFERENCE")) {
        ASSERT_TRUE(qv::SavePng(reference, px));
    }
    const auto expected = qv::LoadPng(reference);
    ASSERT_TRUE(expected) << reference;
    // The sizes must match before the loop, which reads both pictures with the coordinates of one.
    ASSERT_EQ(expected->Width, px.Width);
    ASSERT_EQ(expected->Height, px.Height);
    int32_t off = 0;
    for (int32_t y = 0; y < px.Height; ++y)
        for (int32_t x = 0; x < px.Width; ++x)
            if (!Near(px.At(x, y), expected->At(x, y), 3)) ++off;
    EXPECT_EQ(off, 0) << "pixels that differ from the reference";
    if (off) qv::SavePng(Dir.Path() / "actual.png", px);
}
