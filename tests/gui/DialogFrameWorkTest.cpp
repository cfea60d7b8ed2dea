/*
 * Drives the dialog animator tick by tick on a GUI that has no sprite engine, and checks what it
 * does to a window's place, scale, angle, alpha and visibility and which sounds it asks for. The
 * fixture writes the path and burst files into a temporary program folder before it builds the
 * animator, which reads them while it is constructed. ShowForm starts an opening, Update moves it
 * along, and CloseForm or a later ShowForm hides the window again. The animator counts as busy
 * while a form name is set or Opening is true.
 */
#include "platform/Files.h"
#include "gui/QVControls.h"
#include "platform/Random.h"
#include "TestSupport.h"
#include "gui/uDialogFrameWork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A program folder with a three-key opening path and a small burst; a GUI
// with the windows the animator opens.
class DialogTest : public ::testing::Test {
protected:
    qvtest::TempDir Dir;
    std::filesystem::path OldFolder = qv::ProgramFolder();
    qv::TRandom Random{1};
    TQVComponentEngine Gui{nullptr};
    std::vector<std::string> Sounds;
    // Declared last so that it is destroyed first, before the Gui, Random and Sounds it was given.
    std::unique_ptr<TDialogFrameWork> D;

    void SetUp() override
    {
        TQVPath path;
        path.Looped = true; // the animator runs it once all the same
        // The fourth field is the angle in degrees. It stays at 12.5 over the first leg, so the
        // first tick has to round a half. The last key holds a 1.2, so ending at exactly 1.0 and
        // 255 shows that the final values are set and not left over from the path.
        path.AddKey({0.0f, 0, 0, 12.5f, 0.0f, 0.0f, 0});
        path.AddKey({0.1f, 0, 0, 12.5f, 1.0f, 1.0f, 0});
        path.AddKey({0.2f, 0, 0, 0.0f, 1.2f, 1.0f, 0});
        std::filesystem::create_directories(Dir.Path() / "paths");
        path.SaveToFile(Dir.Path() / "paths" / "dialogopen.qvpth");
        Dir.Write("Particles/OpenDialog.xml",
                  "<xparticles><xsettings><system uid=\"burst\" lifetime=\"0.5\"/></xsettings>"
                  "<emitters><point x=\"0\" y=\"0\"/></emitters></xparticles>");
        qv::SetProgramFolder(Dir.Path());
        // The odd width of 301 makes centring formPause end in a half pixel. The windows start
        // hidden, so one that is visible later was shown by the animator or by the test itself.
        for (auto [name, w, h] : {std::tuple{"formQuitGame", 300, 200}, std::tuple{"formPause", 301, 100},
                                  std::tuple{"formOptions", 100, 100}}) {
            auto* win = qv::CreateComponent<TQVWindow>(&Gui, *Gui.Root);
            win->Name = name;
            win->Width = w;
            win->Height = h;
            win->Visible = false;
        }
        D = std::make_unique<TDialogFrameWork>(Gui, Random, nullptr,
                                               [this](const std::string& s, bool looped) {
                                                   EXPECT_FALSE(looped);
                                                   Sounds.push_back(s);
                                               });
    }
    void TearDown() override { qv::SetProgramFolder(OldFolder); }

    TQVComponent& W(const char* name) { return *Gui.FindComponent(name); }
    // Ticks until the opening ends and returns the number of ticks. The cap of 1000 turns a path
    // that never ends into a failed check instead of a hang.
    int Finish()
    {
        int ticks = 0;
        while (D->Opening && ticks < 1000) {
            D->Update();
            ++ticks;
        }
        return ticks;
    }
    // Returns the exception's text, or a fixed text when nothing was thrown, so one string
    // comparison covers both outcomes.
    static std::string Error(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& ex) {
            return ex.what();
        }
        return "no error";
    }
};

} // namespace

TEST_F(DialogTest, StartsIdleWithItsPathAndBurst)
{
    EXPECT_FALSE(D->IsBusy());
    EXPECT_EQ(D->Path.KeyCount, 3);
    EXPECT_FALSE(D->Path.Looped);
    EXPECT_EQ(D->Particles->Capacity(), 5000);
    EXPECT_EQ(D->Particles->Settings.Uid, "burst");
}

TEST_F(DialogTest, OpensCentredGrowsAlongThePathAndEndsUpright)
{
    D->ShowForm("formQuitGame");
    TQVComponent& w = W("formQuitGame");
    EXPECT_TRUE(D->IsBusy());
    EXPECT_TRUE(D->Opening);
    EXPECT_TRUE(w.Visible);
    // Centred on (400, 300): 400 - 300 / 2 = 250 and 300 - 200 / 2 = 200.
    EXPECT_EQ(w.Left, 250);
    EXPECT_EQ(w.Top, 200);
    EXPECT_EQ(w.Scale, 0.0);
    EXPECT_EQ(D->Particles->Position, (TPointF{400, 300}));
    EXPECT_GE(D->Particles->EmissionClock, 0.0f);
    EXPECT_EQ(Sounds, (std::vector<std::string>{"pop_up_message.ogg"}));

    D->Update();
    ASSERT_TRUE(D->PathState.Active);
    // A tick is 1/60 s, so the 0.1 s leg takes six: the scale reaches 1/6 and the alpha 255 / 6 =
    // 42.5.
    EXPECT_NEAR(w.Scale, 1.0 / 6.0, 1e-6) << "one tick of a 0.1-s leg from 0 to 1";
    EXPECT_NEAR(w.Alpha, 42.5, 1e-4);
    EXPECT_EQ(w.Angle, 12 * std::numbers::pi / 180.0) << "12.5 degrees rounds to the even 12";

    const int ticks = Finish();
    EXPECT_GT(ticks, 3);
    EXPECT_LT(ticks, 20) << "not looped";
    EXPECT_FALSE(D->Opening);
    EXPECT_TRUE(D->IsBusy()) << "shown";
    EXPECT_EQ(w.Angle, 0.0);
    EXPECT_EQ(w.Scale, 1.0);
    EXPECT_EQ(w.Alpha, 255.0);
    D->Update();
    EXPECT_EQ(w.Scale, 1.0) << "the ended path no longer drives it";
}

TEST_F(DialogTest, ShowWhileOpeningIsIgnoredAndShowWhenShownReplaces)
{
    D->ShowForm("formQuitGame");
    D->Update();
    D->ShowForm("formPause");
    // The second request is dropped, not queued: the name, the other window and the sound count
    // all stay as they were.
    EXPECT_EQ(D->FormName, "formQuitGame");
    EXPECT_FALSE(W("formPause").Visible);
    EXPECT_EQ(Sounds.size(), 1u);

    Finish();
    const double scale = W("formQuitGame").Scale;
    D->ShowForm("formPause");
    EXPECT_FALSE(W("formQuitGame").Visible);
    EXPECT_EQ(W("formQuitGame").Scale, scale) << "hidden at once, as it was";
    EXPECT_TRUE(W("formPause").Visible);
    EXPECT_EQ(W("formPause").Left, 250) << "400 - 150.5 rounds to the even 250";
    EXPECT_EQ(W("formPause").Top, 250);
    EXPECT_EQ(D->FormName, "formPause");
    EXPECT_TRUE(D->Opening);
    EXPECT_EQ(Sounds, (std::vector<std::string>{"pop_up_message.ogg", "pop_up_message_disappears.ogg",
                                                "pop_up_message.ogg"}));
}

TEST_F(DialogTest, CloseAndRegisteredNames)
{
    D->CloseForm();
    EXPECT_TRUE(Sounds.empty()) << "nothing shown, no sound";

    for (int i = 0; i < 100; ++i) D->Update(); // the path read at creation has run out
    W("formOptions").Visible = true; // a handler shows it itself
    // Setting the name neither looks the window up nor starts an opening; it only makes the
    // animator busy and gives CloseForm something to hide.
    D->SetFormName("formOptions");
    EXPECT_TRUE(D->IsBusy());
    EXPECT_FALSE(D->Opening);
    D->Update();
    EXPECT_EQ(W("formOptions").Scale, 1.0) << "no path runs for it";
    D->CloseForm();
    EXPECT_FALSE(W("formOptions").Visible);
    EXPECT_FALSE(D->IsBusy());
    EXPECT_EQ(Sounds, (std::vector<std::string>{"pop_up_message_disappears.ogg"}));

    D->SetFormName("formOptions");
    D->SetFormName("");
    EXPECT_FALSE(D->IsBusy());
    // Opening alone is enough to be busy, even with no form named.
    D->SetOpening(true);
    EXPECT_TRUE(D->IsBusy());
    D->Update(); // the path has ended: opening ends
    EXPECT_FALSE(D->IsBusy());
}

TEST_F(DialogTest, MissingWindowLeavesTheAnimatorIdle)
{
    EXPECT_EQ(Error([&] { D->ShowForm("nope"); }), "Componet nope was not found!");
    EXPECT_FALSE(D->IsBusy());
    EXPECT_TRUE(Sounds.empty());

    // The layout is reloaded while a window opens.
    D->ShowForm("formQuitGame");
    // Destroys the window in mid-opening. The next Update fails its lookup but must also drop the
    // opening, or every later tick would throw again.
    Gui.Clear();
    EXPECT_EQ(Error([&] { D->Update(); }), "Componet formQuitGame was not found!");
    EXPECT_FALSE(D->IsBusy());
    D->Update();

    // The unknown name is accepted here and fails only at CloseForm, which still forgets it and
    // plays nothing: the one sound counted below came from the opening.
    D->SetFormName("gone");
    EXPECT_EQ(Error([&] { D->CloseForm(); }), "Componet gone was not found!");
    EXPECT_FALSE(D->IsBusy());
    EXPECT_EQ(Sounds.size(), 1u);
}

// Stands outside the fixture because SetUp there would write the very path file that has to be
// absent.
TEST(DialogFrameWorkFiles, MissingPathFileIsAnError)
{
    qvtest::TempDir dir;
    const auto old = qv::ProgramFolder();
    qv::SetProgramFolder(dir.Path());
    qv::TRandom random(1);
    TQVComponentEngine gui(nullptr);
    // A failed EXPECT_THROW does not leave the test, so the program folder is put back either way.
    EXPECT_THROW(TDialogFrameWork(gui, random, nullptr, nullptr), std::exception);
    qv::SetProgramFolder(old);
}
