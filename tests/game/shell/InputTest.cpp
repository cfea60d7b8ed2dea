// The main form's mouse and keys as they reach the game.
#include "PlaySupport.h"

#include "game/minigames/MinigameNames.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GuiLookup.h"
#include "game/shell/HandlerNames.h"
#include "game/screens/uMainMenu.h"
#include "game/shell/ufm_error.h"
#include "gui/QVComponents.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;

namespace {


// A control that records the presses the GUI gives it.
class TPressProbe : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    std::vector<int32_t> Buttons;
    void MouseDown(int32_t, int32_t, int32_t button) override { Buttons.push_back(button); }
    bool TakesFocus() const override { return true; }
    void Render() override {}
};

} // namespace

TEST(Input, TypedKeysKeepOnlyTheCharactersOfTheCodes)
{
    TGameHarness h(Windowed());
    // "exnd" keeps "nd" and not "end": a character that is in none of the codes also wipes what
    // was typed before it. "ab" therefore leaves nothing, and "Wiz" loses only its capital.
    const std::pair<const char*, const char*> cases[] = {
        {"exnd", "nd"}, {"*wiz", "*wiz"}, {"end", "end"}, {"Wiz", "iz"}, {"ab", ""}, {"pond", "pond"},
    };
    for (const auto& [typed, kept] : cases) {
        // What is typed adds up from call to call, so each row starts from an empty buffer.
        h.Form().TypedKeys.clear();
        h.Type(typed);
        EXPECT_EQ(h.Form().TypedKeys, kept) << typed;
    }
    const std::vector<std::string> sounds = h.SoundsPlayed();
    // 4 + 4 + 3 + 3 + 2 + 4 = 20, the characters that were not kept included.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "typing.ogg"), 20) << "every typed character sounds";
}

TEST(Input, TheAccessCodeSwitchesDebugModeAndItsKeysAct)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    h.Type("*WIZOP*");
    EXPECT_FALSE(g.DebugMode) << "capitals are other characters";
    h.Type("*wizop*");
    EXPECT_TRUE(g.DebugMode);
    // The code is used up once it matches, so the keys typed after it start from an empty buffer.
    EXPECT_TRUE(h.Form().TypedKeys.empty());
    h.Type("f");
    EXPECT_EQ(g.Player->Hints, 10);
    h.Type("*wizop*");
    EXPECT_FALSE(g.DebugMode) << "typed again it switches off";
    h.Type("end");
    EXPECT_NE(g.State, gsEnding) << "the ending key needs debug mode";
    // Code and key in one run: debug mode has to be on by the last character of the code for the
    // next three to count.
    h.Type("*wizop*end");
    EXPECT_EQ(g.State, gsEnding);
}

TEST(Input, TheDebugKeysActEachInItsStates)
{
    namespace n = qv::names;
    TGameHarness h(Windowed("Anna"));
    TGame& g = h.Game();
    g.Player->CurrentLevel = 9;
    h.Type("*wizop*");
    ASSERT_TRUE(g.DebugMode);
    // A failed ASSERT returns from this lambda and not from the test, so the row's check would
    // still run and report as well.
    auto inWordGame = [&] {
        g.Minigame1->Start();
        ASSERT_EQ(g.State, gsMinigame1);
    };
    // Each row prepares the game, types its key and checks the result. The rows run in order and
    // share one game: the "+" row sets only the time and meets whatever state the row before it
    // left.
    const struct {
        const char* key;
        std::function<void()> before;
        std::function<void()> check;
    } cases[] = {
        {"n", [&] { playtest::OnTheMap(h); qv::SetEnabled(*g.GuiEngine, n::PeriodCompletedOk, false); },
         [&] {
             EXPECT_EQ(g.PopupForms->FormName, n::PeriodCompletedForm);
             EXPECT_TRUE(qv::Control<TQVCustomButton>(*g.GuiEngine, n::PeriodCompletedOk).Enabled);
         }},
        {"n", [&] { playtest::InARoom(h); }, [&] { EXPECT_FALSE(g.PopupForms->IsBusy()) << "only on the map"; }},
        {"m", inWordGame, [&] { EXPECT_EQ(g.PopupForms->FormName, n::MinigameCompletedForm); }},
        {"m", [&] { playtest::OnTheMap(h); }, [&] { EXPECT_FALSE(g.PopupForms->IsBusy()) << "only in a mini-game"; }},
        {"-",
         [&] {
             inWordGame();
             // Set after Start, so that these two words are the ones in play whatever list the
             // game began with.
             g.Minigame1->WordList = {"owl", "bat"};
             g.Player->TimeLeft = 500.0f;
         },
         [&] {
             EXPECT_EQ(g.Player->TimeLeft, 400.0f);
             EXPECT_EQ(g.Minigame1->WordList, std::vector<std::string>{"bat"}) << "the first word to spell goes";
         }},
        {"-",
         [&] {
             playtest::OnTheMap(h);
             // With no word to take away, the key still has to take its 100 off the time.
             g.Minigame1->WordList.clear();
             g.Player->TimeLeft = 500.0f;
         },
         [&] { EXPECT_EQ(g.Player->TimeLeft, 400.0f) << "in any state"; }},
        {"+", [&] { g.Player->TimeLeft = 500.0f; }, [&] { EXPECT_EQ(g.Player->TimeLeft, 600.0f); }},
        {"1", [&] { playtest::OnTheMap(h); }, [&] { EXPECT_EQ(g.State, gsMinigame1); }},
        {"2", [&] { playtest::OnTheMap(h); }, [&] { EXPECT_EQ(g.State, gsMinigame2); }},
    };
    for (const auto& c : cases) {
        // Closes what the row before opened; otherwise the rows that expect no form would find
        // one.
        g.PopupForms->CloseForm();
        c.before();
        // Placed after the preparation, so that the trace names the state the key actually meets.
        SCOPED_TRACE(std::string("key ") + c.key + " in state " + std::to_string(g.State));
        h.Type(c.key);
        c.check();
    }
}

TEST(Input, PressesSetTheButtonFlagAndReachTheGuiOnlyWhenNoChangeRuns)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    // The probe covers 100 by 100 in the top left corner, so the presses at (50, 50) fall on it.
    auto* probe = qv::CreateComponent<TPressProbe>(g.GuiEngine.get(), *g.GuiEngine->Root);
    probe->SetLeft(0);
    probe->SetTop(0);
    probe->SetWidth(100);
    probe->SetHeight(100);

    h.MoveTo(50, 50);
    h.Press(2); // middle
    EXPECT_TRUE(g.MouseDown);
    EXPECT_TRUE(probe->Buttons.empty()) << "a middle press reaches no control";
    h.Release(2);
    EXPECT_TRUE(g.MouseDown) << "released before any tick saw it, the press waits for one";
    h.Ticks(1);
    EXPECT_FALSE(g.MouseDown);
    h.Press(2);
    // This time a tick runs while the button is down, so the release clears the flag at once, with
    // no further tick.
    h.Ticks(1);
    h.Release(2);
    EXPECT_FALSE(g.MouseDown) << "a press a tick has seen ends with its release";

    h.Press(1);
    h.Release(1);
    // The harness numbers left, middle and right as 1, 2 and 3, while the GUI is given 1 for left
    // and 2 for right. The 2 expected below is therefore this press and not the middle one.
    h.Press(3);
    h.Release(3);
    EXPECT_EQ(probe->Buttons, (std::vector<int32_t>{1, 2})) << "left as 1, right as 2";

    g.Transition = gsMap;
    h.Press(1);
    EXPECT_TRUE(g.MouseDown);
    EXPECT_EQ(probe->Buttons.size(), 2u) << "no press reaches the GUI while screens change";
    h.Release(1);
}

TEST(Input, EnterRunsTheDefaultActionAndNothingActsWhilePaused)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    int entered = 0;
    g.SetEnterAction([&](TQVComponent* sender, const std::string& name) {
        EXPECT_EQ(sender, nullptr);
        EXPECT_EQ(name, "");
        ++entered;
        // Kept as the last statement: replacing the action may destroy this lambda with its
        // captures, so nothing after it should use them.
        g.SetEnterAction(nullptr); // actions clear themselves
    });
    g.Paused = true;
    h.KeyDown(13);
    // The access code is typed while paused too, to show that the pause holds back characters as
    // well as Enter.
    h.Type("*wizop*");
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(g.DebugMode);
    g.Paused = false;
    h.KeyDown(13);
    h.KeyUp(13);
    EXPECT_EQ(entered, 1);
    // The action removed itself on the first Enter, so this one finds none and does nothing.
    h.KeyDown(13);
    EXPECT_EQ(entered, 1);
}

TEST(Input, TheFailureDialogOpensItsPageAndEndsTheProgram)
{
    // A stand-in opener on the path records what it is asked to open.
    qvtest::TempDir dir;
    const auto log = dir.Path() / "opened.txt";
    // The script writes each argument on a line of its own. The log's path is in single quotes for
    // the shell, so spaces in it do no harm.
    const auto opener = dir.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log.string() + "'\n");
    // Without the execute permission the script could not be started as a command.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Copied into a string at once, because the pointer from getenv may no longer hold after
    // setenv. An unset PATH becomes an empty string.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder comes first, so its xdg-open is found before one installed on the system.
    setenv("PATH", (dir.Path().string() + ":" + oldPath).c_str(), 1);

    std::vector<qv::TDialogRequest> shown;
    // The answer is an index into the request's buttons: 1 is "Download page" and 0 is "Ok". The
    // dialog comes back after the page is opened, so two requests are expected.
    qv::SetDialogHandler([&](const qv::TDialogRequest& r) {
        shown.push_back(r);
        return shown.size() == 1 ? 1 : 0; // the download page, then Ok
    });
    Tfm_error dialog;
    dialog.ShowModal();
    // The opener has to be done before its log is read and before PATH is put back.
    qv::WaitForOpenedAddresses();
    qv::SetDialogHandler(nullptr);
    setenv("PATH", oldPath.c_str(), 1);

    // The checks come after the handler and PATH are restored, so a failed assertion cannot leave
    // them changed for other tests. This one also guards the indexing below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, "Quorvale");
    EXPECT_NE(shown[0].Text.find("Quorvale Initialization Failed"), std::string::npos);
    EXPECT_NE(shown[0].Text.find("OpenGL 3.3"), std::string::npos);
    EXPECT_EQ(shown[0].Buttons, (std::vector<std::string>{"Ok", "Download page"}));
    std::ifstream in(log);
    std::string line;
    // If the log is missing, the line stays empty and the comparison fails.
    std::getline(in, line);
    EXPECT_EQ(line, Tfm_error::DownloadAddress);
    EXPECT_TRUE(Application().Terminated());
}
