// The main menu on a real game: the new-player prompt, the bats' schedule,
// the witch and the welcome window, and what the menu draws.
#include "PlaySupport.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/uExamScreen.h"
#include "game/shell/HandlerNames.h"
#include "engine/GfxSpriteEngine.h"
#include "gui/QVControls.h"
#include "platform/RecordingCanvas.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include <functional>

using gametest::TGameHarness;
using gametest::Windowed;
namespace n = qv::names;

namespace {

// The cast is to a reference, so a control of another class throws std::bad_cast and fails the
// test instead of giving a wrongly typed object.
template <class T>
T& Control(TGame& g, const char* name)
{
    return dynamic_cast<T&>(*g.GuiEngine->FindComponent(name));
}

// A seed whose next draws satisfy Wanted, tried on a copy of the generator.
uint32_t SeedFor(const std::function<bool(qv::TRandom&)>& wanted)
{
    // There is no upper bound: a condition that no seed meets would keep this loop running
    // forever. Each seed gets a fresh generator, so the condition may make several draws without
    // disturbing the next try.
    for (uint32_t seed = 1;; ++seed) {
        qv::TRandom r(seed);
        // The draws made by the condition are spent on the copy only. A game generator given this
        // seed will repeat them, provided the game asks for the same ranges in the same order.
        if (wanted(r)) return seed;
    }
}

// Returns the last bat in the engine's list, or null when there is none. It does not check that
// the bat is alone, so a caller that needs this has to compare BatCount first.
const TBat* OnlyBat(TGame& g)
{
    const TBat* found = nullptr;
    for (const TSprite* s : g.MainMenu->SpriteEngine->List())
        if (const auto* b = dynamic_cast<const TBat*>(s)) found = b;
    return found;
}

} // namespace

TEST(MainMenu, ThePromptOpensOnlyWithoutAPlayerAChangeOrAForm)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    // Each row after the first changes a single condition of the first, so every one of the three
    // is shown to hold the prompt back by itself.
    const struct {
        const char* name;
        TGameState transition;
        bool busy;
        bool opens;
    } cases[] = {
        {"", gsNone, false, true},
        {"", gsMainMenu, false, false},
        {"Anna", gsNone, false, false},
        {"", gsNone, true, false},
    };
    for (const auto& c : cases) {
        // The first row leaves the prompt open, and an open form would hold it back in the rows
        // that follow.
        g.PopupForms->CloseForm();
        // Cleared so that the check for an action at the end of the row can only pass if this
        // row's opening has set it.
        g.SetEnterAction(nullptr);
        // The form as another opening of it may have left it.
        Control<TQVCustomEdit>(g, n::PlayerNameEdit).Text = "xyz";
        // From the text above to the focus below, each value is the opposite of what an opened
        // prompt must show. A field that the opening forgot to reset would therefore fail its
        // check.
        Control<TQVCustomButton>(g, n::YourNameCancel).Enabled = true;
        Control<TQVCustomButton>(g, n::YourNameOk).Enabled = false;
        g.GuiEngine->FindComponent(n::PleaseWaitLabel)->Visible = true;
        g.GuiEngine->FindComponent(n::YourNameOk)->Visible = false;
        g.GuiEngine->Focused = nullptr;
        g.Player->Name = c.name;
        g.Transition = c.transition;
        if (c.busy) g.PopupForms->SetFormName(n::OptionsForm);

        g.MainMenu->Update();
        g.Transition = gsNone;
        // The name is compared because in the busy row a form is open as well, but it is the
        // options form.
        const bool opened = g.PopupForms->FormName == n::NewPlayerForm;
        EXPECT_EQ(opened, c.opens) << "name \"" << c.name << "\", change " << int(c.transition) << ", busy " << c.busy;
        if (!opened) continue;
        EXPECT_EQ(Control<TQVCustomEdit>(g, n::PlayerNameEdit).Text, "");
        EXPECT_FALSE(Control<TQVCustomButton>(g, n::YourNameCancel).Enabled) << "no profile to go back to";
        EXPECT_TRUE(Control<TQVCustomButton>(g, n::YourNameOk).Enabled);
        EXPECT_FALSE(g.GuiEngine->FindComponent(n::PleaseWaitLabel)->Visible);
        EXPECT_TRUE(g.GuiEngine->FindComponent(n::YourNameOk)->Visible);
        EXPECT_EQ(g.GuiEngine->Focused, g.GuiEngine->FindComponent(n::PlayerNameEdit));
        ASSERT_TRUE(g.EnterAction);
    }

    // Closed while still nameless, it opens again; Enter confirms the name.
    g.PopupForms->CloseForm();
    g.Player->Name.clear();
    g.MainMenu->Update();
    ASSERT_EQ(g.PopupForms->FormName, n::NewPlayerForm);
    playtest::SettleForms(h);
    h.Type("Zed");
    h.KeyDown(13);
    EXPECT_EQ(g.Player->Name, "Zed");
    EXPECT_FALSE(g.PopupForms->IsBusy());
    g.MainMenu->Update();
    EXPECT_FALSE(g.PopupForms->IsBusy()) << "a player now exists";
}

TEST(MainMenu, BatsComeOnlyAfterTenSecondsOfMenuTimeAtOneChanceInFivePerTick)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    // Drops whatever menu time the setup has used, so the ticks counted below start from zero.
    g.MainMenu->BatTimer = 0.0;
    EXPECT_EQ(g.MainMenu->BatCount(), 0);

    // Every draw would send a bat: none comes before the timer passes 10 s.
    double timer = 0.0;
    int due = 0;
    // Adding tick by tick, instead of dividing the pause by the tick, gives the same rounding as a
    // timer that grows this way. Due ends as the number of the first tick whose sum is above the
    // pause.
    while (timer <= TMainMenu::BatPause) {
        timer += TGame::TickSeconds;
        ++due;
    }
    // Runs one tick fewer than due. The draw is scripted again before each one, because an update
    // may use it up, and 0 is below the limit of 100, so only the timer can keep the bats away.
    for (int t = 1; t < due; ++t) {
        gametest::Script(g.Random, {{500, 0}});
        g.MainMenu->Update();
    }
    EXPECT_EQ(g.MainMenu->BatCount(), 0);
    // Two draws in a row are needed, first whether a bat comes and then its path. Both sit on
    // their limits: 99 is the highest of 500 that sends a bat, which makes 100 chances in 500 or
    // one in five, and 50 is the lowest of 100 that takes the second path.
    g.Random.Seed = SeedFor([](qv::TRandom& r) { return r.Random(500) == 99 && r.Random(100) == 50; });
    g.MainMenu->Update();
    ASSERT_EQ(g.MainMenu->BatCount(), 1) << "the first tick past 10 s, with a draw below 100";
    EXPECT_EQ(g.MainMenu->BatTimer, 0.0);
    EXPECT_EQ(OnlyBat(g)->Path, &g.MainMenu->BatPaths[1]) << "a draw of 50 or more takes the second path";

    // Past the pause again, a draw of 100 sends none and one of 99 does.
    g.MainMenu->BatTimer = 10.5;
    gametest::Script(g.Random, {{500, 100}});
    g.MainMenu->Update();
    EXPECT_EQ(g.MainMenu->BatCount(), 1);
    // A failed draw does not restart the timer, so the next tick may draw again at once instead of
    // waiting another ten seconds.
    EXPECT_GT(g.MainMenu->BatTimer, 10.5);

    // Time on another screen does not count.
    const double before = g.MainMenu->BatTimer;
    g.ExamScreen->Show();
    h.FastTicks(300);
    EXPECT_EQ(g.State, gsExam);
    // An exact comparison of doubles is right here, since a timer that stands still has nothing
    // added to it.
    EXPECT_EQ(g.MainMenu->BatTimer, before);
}

TEST(MainMenu, DrawsTheCloudsUnderThePicturesAndTheWitchAtTheRightEdgeWithTheMenuAlpha)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    TMainMenu& menu = *g.MainMenu;
    menu.Update();
    EXPECT_TRUE(g.GuiEngine->FindComponent(n::WelcomeBackWindow)->Visible);
    g.Player->Name.clear();
    // The prompt opens only when no form is up, so naming one keeps it closed while the player has
    // no name.
    g.PopupForms->SetFormName(n::OptionsForm); // no prompt
    menu.Update();
    EXPECT_FALSE(g.GuiEngine->FindComponent(n::WelcomeBackWindow)->Visible) << "no player, no welcome";
    g.PopupForms->SetFormName("");

    // Added by hand, so the bat's place in the drawing order can be checked without waiting for
    // the schedule. OnlyBat finds it again in the engine's list.
    new TBat(menu.SpriteEngine.get(), &menu);
    for (int i = 0; i < 30; ++i) menu.Update();
    // Set after the last update, so nothing moves the fade on before the drawing.
    menu.Fade->State = fsFadeIn;
    menu.Fade->Elapsed = 0.5; // alpha 127.5: 128
    TRecordingCanvas canvas;
    TGfxCanvas* saved = menu.SpriteEngine->Canvas;
    menu.SpriteEngine->Canvas = &canvas;
    menu.Draw();
    // The recording canvas is local to this test, so the engine must have its own back before the
    // test ends.
    menu.SpriteEngine->Canvas = saved;

    // Finds a picture's draw calls by its source rectangle and image name. A pattern holds a
    // corner and a size while a call holds edges, hence the sums. The results are positions in the
    // call list, so a smaller one was drawn earlier and lies underneath.
    auto drawnFrom = [&](const TSpriteExPattern& sheet, const std::string& pattern) {
        const TPattern p = sheet.FindPattern(pattern);
        std::vector<size_t> at;
        for (size_t i = 0; i < canvas.Calls.size(); ++i)
            if (canvas.Calls[i].HasSrc && canvas.Calls[i].Src == TIntRect{p.Left, p.Top, p.Left + p.Width, p.Top + p.Height} &&
                canvas.Calls[i].Image == qv::LowerCase(sheet.ImageName))
                at.push_back(i);
        return at;
    };
    const TSprite* cloudSprite = nullptr;
    for (const TSprite* s : menu.SpriteEngine->List())
        if (dynamic_cast<const TCloud*>(s)) cloudSprite = s;
    ASSERT_NE(cloudSprite, nullptr);
    const auto& cloud = dynamic_cast<const TCloud&>(*cloudSprite);
    const auto clouds = drawnFrom(cloud, cloud.Pattern.Name);
    const auto castle = drawnFrom(*menu.Sheet, "castle");
    const auto witch = drawnFrom(*menu.WelcomeBack, n::WitchPattern);
    const auto bat = drawnFrom(*OnlyBat(g), OnlyBat(g)->GetCurrentPattern().Name);
    ASSERT_EQ(clouds.size(), 1u);
    ASSERT_EQ(castle.size(), 1u);
    ASSERT_EQ(witch.size(), 2u) << "the second pass runs twice";
    ASSERT_EQ(bat.size(), 1u);
    EXPECT_LT(clouds[0], castle[0]);
    EXPECT_LT(bat[0], castle[0]);
    EXPECT_LT(castle[0], witch[0]);
    EXPECT_EQ(canvas.Calls[clouds[0]].Colors[0], 0x80FFFFFFu) << "clouds white at the menu's alpha";
    EXPECT_EQ(canvas.Calls[castle[0]].Colors[0], 0x80FFFFFFu);
    // The top byte is the alpha: FF here against 80 for the clouds and the castle, so the menu's
    // fade does not reach the bats.
    EXPECT_EQ(canvas.Calls[bat[0]].Colors[0], 0xFFFF2BFFu) << "bats tinted, fully opaque";
    const TPattern w = menu.WelcomeBack->Pattern;
    EXPECT_EQ(canvas.Calls[witch[0]].Points[0].X, 800.0f - static_cast<float>(w.Width));
    // The height moves the witch down by half of itself from -80: a picture 300 high would stand
    // at 70.
    EXPECT_EQ(canvas.Calls[witch[0]].Points[0].Y, static_cast<float>(qv::Round32(-80.0 + w.Height / 2.0)));
    EXPECT_EQ(canvas.Calls[witch[0]].Colors[0], 0x80FFFFFFu);
}

TEST(MainMenu, Pictures)
{
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    playtest::ReadyMenu(h);
    // A timer past the pause and a draw below 100 send a bat, so the picture has one in it.
    g.MainMenu->BatTimer = 11.0;
    gametest::Script(g.Random, {{500, 0}});
    h.Ticks(90);
    h.SaveFrame("main_menu");
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "main-menu", 0.02));
    g.btnMainMenuOptionsClick(nullptr, "");
    h.Ticks(2);
    // This frame is only saved, two ticks after the click. The one compared with the reference is
    // taken after the form has settled.
    h.SaveFrame("main_menu_options");
    EXPECT_EQ(g.PopupForms->FormName, n::OptionsForm);
    // Each form fully open, as the reference pictures show it.
    playtest::SettleForms(h);
    h.Ticks(1);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "main-menu-options", 0.02));
    g.OptionsOkClick(nullptr, "");
    // The form closes over several ticks. The next button's handler is called only once the menu
    // is ready and no form is busy, and the test stops here if that takes more than 300.
    ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300));
    g.btnMainMenuBestTimeClick(nullptr, "");
    playtest::SettleForms(h);
    h.Ticks(1);
    EXPECT_EQ(g.PopupForms->FormName, n::BestTimeForm);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "main-menu-best-times", 0.02));
    g.bestTimesOkClick(nullptr, "");
    ASSERT_TRUE(h.RunUntil([&] { return g.MenuReady() && !g.PopupForms->IsBusy(); }, 300));
    g.btnMainMenuCreditsClick(nullptr, "");
    playtest::SettleForms(h);
    h.Ticks(1);
    EXPECT_EQ(g.PopupForms->FormName, n::CreditsForm);
    EXPECT_TRUE(gametest::MatchesReference(h.LastFrame(), "main-menu-credits", 0.02));
}
