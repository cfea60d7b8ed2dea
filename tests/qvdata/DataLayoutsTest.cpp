// The generated sample layout, read back by the GUI toolkit's own reader.
#include "DataTestSupport.h"

#include "platform/Files.h"
#include "engine/GfxSpritePatternFile.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"

#include <gtest/gtest.h>

using qvdatatest::GameDir;

namespace {

int32_t SkinIndex(const std::string& name)
{
    const auto lines = qv::ReadLines(GameDir() / "data" / "patterns" / "guiskin.txt");
    std::vector<TPattern> patterns;
    int32_t count = 0;
    if (lines) qv::ReadPatternList(*lines, patterns, count);
    for (const TPattern& p : patterns)
        if (p.Name == name) return p.Index;
    return -1;
}

TEST(GeneratedLayouts, SkinSampleLoadsWithItsCellsAndFonts)
{
    TQVComponentEngine gui(nullptr);
    gui.LoadFromFile(GameDir() / "Gui" / "skinsample.qvgui");

    auto* form = gui.FindAs<TQVWindow>("formSkinSample");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Visible) << "forms stay hidden until shown";
    EXPECT_EQ(form->Image, "guiskin");
    EXPECT_EQ(form->PatternIndex, SkinIndex("window_parchment"));

    auto* ok = gui.FindAs<TQVImageButton>("btnSkinOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->PatternNormal, SkinIndex("ok_normal"));
    EXPECT_EQ(ok->PatternHover, SkinIndex("ok_hover"));
    EXPECT_EQ(ok->PatternDown, SkinIndex("ok_down"));
    EXPECT_EQ(ok->PatternDisabled, SkinIndex("ok_disabled"));
    EXPECT_GE(ok->PatternNormal, 0);
    EXPECT_EQ(ok->OnClick, "btnSkinOKclick");

    // The label fonts come out as the game maps them.
    EXPECT_EQ(gui.FindAs<TQVLabel>("lblSkinTitle")->Font, "Memory20");
    EXPECT_EQ(gui.FindAs<TQVLabel>("lblSkinCheck")->Font, "Memory16");
    EXPECT_EQ(gui.FindAs<TQVLabel>("lblSkinTitle")->Alignment, taCenter);
    ASSERT_NE(gui.FindAs<TQVCheckbox>("chkSkinSample"), nullptr);
    EXPECT_EQ(gui.FindAs<TQVEdit>("edtSkinSample")->Text, "Merlin");
    EXPECT_EQ(gui.FindAs<TQVPicture>("picSkinEdit")->Image, "editfield");
    const auto* list = gui.FindAs<TQVListBox>("lstSkinSample");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Items, (std::vector<std::string>{"Merlin", "Morgana", "Taliesin", ""}));
    EXPECT_EQ(list->ItemIndex, 1);

    // The skin table gives the controls their default heights.
    const TQVComponentPattern& button = gui.Patterns.Find("button_normal");
    EXPECT_EQ(button.Height, 56);
    EXPECT_GT(button.U2, button.U1);
    EXPECT_GT(gui.Patterns.Find("edit_normal_middle").Height, 0);
    EXPECT_GT(gui.Patterns.Find("checkbox_normal").Height, 0);
    EXPECT_GT(gui.Patterns.Find("radiobutton_normal").Height, 0);
}

} // namespace
