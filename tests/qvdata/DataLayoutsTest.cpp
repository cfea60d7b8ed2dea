// The generated sample layout, read back by the GUI toolkit's own reader.
#include "DataTestSupport.h"

#include "platform/Files.h"
#include "engine/GfxSpritePatternFile.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "game/shell/ShellNames.h"

#include <gtest/gtest.h>

using qvdatatest::GameDir;

namespace {

// Loads two generated layouts through the GUI engine and compares what their controls hold with
// the pattern lists of the built game folder. No cell number is written down: SkinIndex looks a
// cell up by name in the skin's list, so the tests follow the sheet when its cells are reordered.
// It answers -1 both for an unreadable list and for an unknown name, so an equality alone would
// also hold if the control had -1; some checks therefore ask for an index of 0 or more as well.
// The menu test adds geometry, measured against picture sizes and against the buttons already
// placed.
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
    // A missing form has to end the test here, because the lines below follow the pointer.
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
    // Rules out the case where SkinIndex found no "ok_normal" and the button holds -1 too, which
    // would satisfy the equality above.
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
    // The list is compared whole and in order, so the empty last entry counts: a reader that
    // dropped it would give three items and fail.
    EXPECT_EQ(list->Items, (std::vector<std::string>{"Merlin", "Morgana", "Taliesin", ""}));
    EXPECT_EQ(list->ItemIndex, 1);

    // The skin table gives the controls their default heights.
    const TQVComponentPattern& button = gui.Patterns.Find("button_normal");
    EXPECT_EQ(button.Height, 56);
    // A height alone does not show that the entry covers any part of the sheet; a U range of
    // positive width does.
    EXPECT_GT(button.U2, button.U1);
    EXPECT_GT(gui.Patterns.Find("edit_normal_middle").Height, 0);
    EXPECT_GT(gui.Patterns.Find("checkbox_normal").Height, 0);
    EXPECT_GT(gui.Patterns.Find("radiobutton_normal").Height, 0);
}

// The main menu: a form between the castle and the witch that the menu
// draws, with the five buttons the game's handlers answer, and the welcome
// window with the player's name and the button to change player.
TEST(GeneratedLayouts, MainMenuHoldsItsButtonsWithTheirHandlers)
{
    TQVComponentEngine gui(nullptr);
    // value() throws when the layout cannot be resolved, so the test stops here and does not go on
    // with an empty GUI.
    gui.LoadFromFile(qv::ResolvePath(GameDir(), qv::names::MainMenuLayout).value());
    auto* form = gui.FindAs<TQVWindow>("formMainMenu");
    ASSERT_NE(form, nullptr);
    // Returns the pattern by value because the list it comes from dies with the call. An unknown
    // name is recorded as a failure, but the test carries on with a default pattern, so later size
    // checks may fail as a consequence.
    auto pattern = [](const char* list, const char* name) {
        const auto lines = qv::ReadLines(qv::ResolvePath(GameDir(), qv::PatternListName(list)).value());
        std::vector<TPattern> patterns;
        int32_t count = 0;
        if (lines) qv::ReadPatternList(*lines, patterns, count);
        for (const TPattern& p : patterns)
            if (p.Name == name) return p;
        ADD_FAILURE() << name << " is not in " << list;
        return TPattern{};
    };
    // Where the menu draws them (the castle at 6, 149; the witch flush right).
    const TPattern castle = pattern("PatternsMainMenu", "castle");
    const TPattern witch = pattern("Faces", "witch1");
    // The castle's right edge is its left plus its width: a castle 200 wide would end at 206, and
    // the form could start at 206 but not at 205.
    EXPECT_GE(form->Left, 6 + castle.Width) << "over the castle";
    // Flush right means that the witch starts at 800 minus her width, and the form's right edge
    // may touch that line but not cross it.
    EXPECT_LE(form->Left + form->Width, 800 - witch.Width) << "over the witch";
    EXPECT_GE(form->Left, 0);
    EXPECT_LE(form->Left + form->Width, 800);
    EXPECT_LE(form->Top + form->Height, 600);
    EXPECT_GE(form->PatternIndex, 0);
    struct TButton {
        const char* Name;
        const char* Cells;
        const char* OnClick;
    };
    // Cells is the stem of the skin's cell names: "play" becomes "play_normal" and "play_hover"
    // below. The handler names are compared letter for letter, so their mixed spelling of "click"
    // matters.
    const TButton buttons[] = {
        {"btnMainMenuPlay", "play", "btnMainMenuPlayclick"},
        {"btnMainMenuOptions", "options", "btnMainMenuOptionsClick"},
        {"btnMainMenuBestTime", "besttimes", "btnMainMenuBestTimeClick"},
        {"btnMainMenuCredits", "credits", "btnMainMenuCreditsClick"},
        {"btQuitGame", "quit", "btQuitGameClick"},
        {"btClickHere", "changeplayer", "btClickHereClick"},
    };
    std::vector<TIntRect> placed;
    for (const TButton& b : buttons) {
        SCOPED_TRACE(b.Name);
        auto* button = gui.FindAs<TQVImageButton>(b.Name);
        // Ends the whole test, not just this round of the loop; SCOPED_TRACE adds the button's
        // name to the message.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->OnClick, b.OnClick);
        EXPECT_EQ(button->PatternNormal, SkinIndex(std::string(b.Cells) + "_normal"));
        EXPECT_EQ(button->PatternHover, SkinIndex(std::string(b.Cells) + "_hover"));
        EXPECT_GE(button->PatternNormal, 0);
        // The button's cell is drawn at its own size, unstretched.
        EXPECT_EQ(gui.Patterns.Find(std::string(b.Cells) + "_normal").Width, button->Width);
        EXPECT_EQ(gui.Patterns.Find(std::string(b.Cells) + "_normal").Height, button->Height);
        // Screen coordinates are needed because the buttons do not all share one window: positions
        // relative to different parents could not be compared in the overlap check.
        const TIntRect r = button->GetScreenRect();
        const TIntRect parent = static_cast<TQVComponent*>(button->Parent)->GetScreenRect();
        EXPECT_TRUE(r.Left >= parent.Left && r.Top >= parent.Top && r.Right <= parent.Right && r.Bottom <= parent.Bottom)
            << "outside its window";
        // Only earlier buttons are in the list, so each pair is compared once and no button meets
        // itself. Edges may touch: one button ending at 100 and the next starting at 100 do not
        // overlap, since 100 < 100 is false.
        for (const TIntRect& o : placed)
            EXPECT_FALSE(r.Left < o.Right && o.Left < r.Right && r.Top < o.Bottom && o.Top < r.Bottom) << "overlaps a button";
        placed.push_back(r);
    }
    auto* welcome = gui.FindAs<TQVWindow>("WelcomeBackWindow");
    ASSERT_NE(welcome, nullptr);
    EXPECT_FALSE(welcome->Visible);
    auto* player = gui.FindAs<TQVLabel>("lblActivePlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Parent, welcome);
    // The loop above has already asserted that this button exists, so its parent can be read
    // directly.
    EXPECT_EQ(gui.FindComponent("btClickHere")->Parent, welcome);
    EXPECT_EQ(form->Parent, welcome->Parent);
}

} // namespace
