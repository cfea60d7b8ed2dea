// The main form's frame loop around the game: failures inside a frame or a
// tick, and a lost device.
#include "GameHarness.h"

#include "game/screens/uMainMenu.h"
#include "gui/QVComponents.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <stdexcept>

using gametest::TGameHarness;
using gametest::THarnessOptions;
using gametest::Windowed;

namespace {


// A control that counts its drawings, and can fail in them.
class TProbe : public TQVComponent {
public:
    using TQVComponent::TQVComponent;
    // Borrowed from the test; while it is null, drawings go uncounted.
    int* Drawn = nullptr;
    bool Fail = false;
    void Render() override
    {
        // Counts before throwing, so a drawing that fails is counted too.
        if (Drawn) ++*Drawn;
        if (Fail) throw std::runtime_error("probe failed to draw");
    }
};

std::string ErrorLog(const TGameHarness& h)
{
    // When the file cannot be read the result is an empty string, so the caller's comparison fails
    // with a readable message instead of an empty optional being dereferenced.
    const auto bytes = qv::ReadFile(h.UserFolder() / "error.txt");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

TEST(FrameLoop, AFailingTickIsLoggedAndTheNextPassTicksOn)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    int calls = 0;
    g.GuiEngine->Events.Add("btnMainMenuCreditsClick", [&](TQVComponent*, const std::string&) {
        if (++calls == 1) throw std::runtime_error("credits failed");
    });
    g.ShowCreditsOnMenu = true;
    // Serves as a marker: the credits handler throws before the tick gets as far as advancing this
    // timer, so an unchanged value shows that the tick was cut short.
    const double menuTimer = g.MainMenu->BatTimer;
    const uint64_t ticks = g.Ticks;
    h.Ticks(1);
    EXPECT_EQ(ErrorLog(h), "[tick 1] credits failed\n");
    EXPECT_EQ(g.MainMenu->BatTimer, menuTimer) << "the rest of the failed tick is skipped";
    h.Ticks(2);
    // The failed tick counts as well: 1 + 2 = 3.
    EXPECT_EQ(g.Ticks, ticks + 3);
    EXPECT_GT(g.MainMenu->BatTimer, menuTimer) << "the next ticks run whole";

    // A second failure follows the first, with its tick; the same one again
    // adds nothing.
    g.GuiEngine->Events.Add("btnMainMenuCreditsClick",
                            [](TQVComponent*, const std::string&) { throw std::runtime_error("again"); });
    // Three ticks have gone by, so the first of these is number 4. The second throws the same text
    // and is not logged.
    h.Ticks(2);
    EXPECT_EQ(ErrorLog(h), "[tick 1] credits failed\n[tick 4] again\n");
}

TEST(FrameLoop, AFailingFrameStillLetsItsTicksRun)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    int drawn = 0;
    auto* probe = qv::CreateComponent<TProbe>(g.GuiEngine.get(), *g.GuiEngine->Root);
    probe->Drawn = &drawn;
    probe->Fail = true;
    const uint64_t ticks = g.Ticks;
    h.Ticks(3);
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(g.Ticks, ticks + 3);
    // The entry says tick 0 because the frame is drawn before the first tick is counted.
    EXPECT_EQ(ErrorLog(h), "[tick 0] probe failed to draw\n") << "once for the three frames";
}

TEST(FrameLoop, ALostDeviceDrawsNothingWhileTheClocksGoOn)
{
    TGameHarness h(Windowed());
    TGame& g = h.Game();
    g.MainMenu->Show();
    int drawn = 0;
    qv::CreateComponent<TProbe>(g.GuiEngine.get(), *g.GuiEngine->Root)->Drawn = &drawn;
    h.Ticks(1);
    ASSERT_EQ(drawn, 1);

    // Resets are held before the device is marked lost, so it cannot come back during the 30 ticks
    // below.
    GameDevice().HoldResets(true);
    GameDevice().MarkLost();
    const double fade = g.MainMenu->Fade->Elapsed;
    h.Ticks(30);
    EXPECT_EQ(drawn, 1) << "no frame while lost";
    EXPECT_NEAR(g.MainMenu->Fade->Elapsed - fade, 30 / 60.0, 1e-9) << "the menu's fade went on";

    GameDevice().HoldResets(false);
    // One pass is enough to bring the device back and draw with it, which takes the count from 1
    // to 2.
    h.Ticks(1);
    EXPECT_FALSE(GameDevice().Lost());
    EXPECT_EQ(drawn, 2) << "drawn again once the device is back";
}
