// Story dialogs on a real game: the scene clock, its items and the story files.
#include "GameHarness.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogs.h"
#include "game/screens/UDialogsItems.h"
#include "game/screens/UDialogsText.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using gametest::TGameHarness;
using gametest::THarnessOptions;

namespace {

THarnessOptions Windowed()
{
    THarnessOptions o;
    o.Settings = gametest::WindowedSettings();
    return o;
}

// A face for the whole scene and two balloons, the second one last to close.
TDialogFile FaceAndTwoBalloons()
{
    TDialogFile s;
    s.Faces.push_back({-10, 300, 0.0f, 2.5f, 0, 0});
    TDialogs a;
    a.Text = "Good morning, USER!";
    a.X = 100;
    a.Y = 100;
    a.Blue = 0.4f;
    a.Green = 0.6f;
    a.Red = 1.0f;
    a.Facing = 0;
    a.OpenTime = 0.5f;
    a.CloseTime = 1.0f;
    // The second balloon differs only in text, blue, facing and times. It opens half a second
    // after the first closes, so the clock has to run by itself between the two.
    TDialogs b = a;
    b.Text = "See you, USUARIO.";
    b.Blue = 0.5f;
    b.Facing = 1;
    b.OpenTime = 1.5f;
    b.CloseTime = 3.0f;
    s.Balloons = {a, b};
    return s;
}

int Count(const std::vector<std::string>& sounds, const std::string& name)
{
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

// The members depend on each other in this order: the harness makes the game, and the dialog is
// built on the game's device. They are destroyed in reverse, the dialog first. The dialog is
// separate from the one on the exam screen, and the tests tick it by hand.
struct Scene {
    TGameHarness H{Windowed()};
    TGame& G = H.Game();
    TDialogsFramework D{G.Device, &G};

    // Ticks the dialog alone until Done holds; false when it never did.
    bool Until(const std::function<bool()>& done, int maxTicks = 1200)
    {
        // The condition is tested before each tick, so one that already holds costs no tick. It is
        // asked once more at the end, which also covers the last tick.
        for (int i = 0; i < maxTicks && !done(); ++i) D.Update(1.0f);
        return done();
    }
    bool Has(const TSprite* item) const
    {
        // Compares addresses without reading the item, since the test asks about a balloon that
        // has already been freed.
        const auto& list = D.SpriteEngine->List();
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};

} // namespace

TEST(StoryDialogs, TheClockStopsAfterEachBalloonUntilTheButtonIsDown)
{
    Scene s;
    s.G.Player->Name = "Anna";
    // Takes away the sounds made so far, so that the counts at the end belong to this scene alone.
    s.H.NewSounds();
    s.D.StartScene(FaceAndTwoBalloons());
    // The length is the latest close time in the scene, here that of the second balloon.
    EXPECT_EQ(s.D.Duration, 3.0f);
    ASSERT_EQ(s.D.SpriteEngine->GetCount(), 3);
    auto* face = dynamic_cast<TSpriteFace*>(s.D.SpriteEngine->GetItem(0));
    auto* first = dynamic_cast<TSpriteBallon*>(s.D.SpriteEngine->GetItem(1));
    auto* second = dynamic_cast<TSpriteBallon*>(s.D.SpriteEngine->GetItem(2));
    ASSERT_TRUE(face && first && second) << "faces first, then balloons, in file order";
    EXPECT_EQ(first->Lines[0], "Good morning, Anna!");
    // Both USER and USUARIO stand for the player's name in story texts.
    EXPECT_EQ(second->Lines[0], "See you, Anna.");
    // 0.4, 0.6, 1.0 give blue 0, green 255, red 255; exactly 0.5 rounds to 0.
    EXPECT_EQ((std::array{first->Blue, first->Green, first->Red, first->Alpha}), (std::array{0, 255, 255, 255}));
    EXPECT_EQ(second->Blue, 0);
    EXPECT_TRUE(first->MirrorX);
    EXPECT_EQ(first->CenterX, 0.0f) << "a mirrored balloon grows from its left edge";
    EXPECT_FALSE(second->MirrorX);
    EXPECT_EQ(second->CenterX, 428.0f);
    EXPECT_FALSE(face->Visible || first->Visible || second->Visible) << "hidden until their open time";

    ASSERT_TRUE(s.Until([&] { return s.D.WaitingForClick; }));
    EXPECT_TRUE(first->Visible);
    EXPECT_FALSE(first->Opening);
    EXPECT_FALSE(second->Visible);
    // While waiting, this holds the close time of the balloon on show, which is where a click will
    // send the clock.
    EXPECT_EQ(s.D.ResumeTime, 1.0f);
    const float stopped = s.D.Clock;
    EXPECT_GE(stopped, 0.5f);
    for (int i = 0; i < 30; ++i) s.D.Update(1.0f);
    EXPECT_EQ(s.D.Clock, stopped) << "no button, no time";

    // The button is read as a state on each tick. It is held for a single tick, so that it lets go
    // of the first balloon and not of the second as well.
    s.G.MouseDown = true;
    s.D.Update(1.0f);
    s.G.MouseDown = false;
    EXPECT_EQ(s.D.Clock, 1.0f) << "the click jumps to the balloon's close time";
    EXPECT_FALSE(s.D.WaitingForClick);
    // The jump and the closing fall on different ticks: the first only moves the clock, the next
    // finds the close time reached and starts the pop-out.
    s.D.Update(1.0f);
    EXPECT_TRUE(first->Closing);
    EXPECT_TRUE(s.D.Closing);

    ASSERT_TRUE(s.Until([&] { return s.D.WaitingForClick; }));
    EXPECT_FALSE(s.Has(first)) << "the first balloon popped out and was freed";
    EXPECT_TRUE(second->Visible);
    EXPECT_EQ(s.D.ResumeTime, 3.0f);
    EXPECT_TRUE(s.D.IsRunning());

    s.G.MouseDown = true;
    s.D.Update(1.0f);
    s.G.MouseDown = false;
    EXPECT_EQ(s.D.Clock, 3.0f);
    // Running is a matter of the clock alone. Code that needs the picture empty must also check
    // that no sprites are left.
    EXPECT_FALSE(s.D.IsRunning()) << "over when the clock reaches the last close time";
    EXPECT_TRUE(s.Has(second)) << "while the last balloon still has to pop out";
    ASSERT_TRUE(s.Until([&] { return s.D.SpriteEngine->GetCount() == 0; }));
    EXPECT_EQ(s.D.Clock, 3.0f);
    EXPECT_FALSE(s.D.Closing || s.D.Animating || s.D.WaitingForClick);

    const auto sounds = s.H.NewSounds();
    // One sound in and one out for each of the three items, the face included.
    EXPECT_EQ(Count(sounds, qv::names::ItemInSound), 3);
    EXPECT_EQ(Count(sounds, qv::names::ItemOutSound), 3);
}

TEST(StoryDialogs, AHeldButtonLetsEachBalloonGoAsSoonAsItIsIn)
{
    Scene s;
    s.D.StartScene(FaceAndTwoBalloons());
    s.G.MouseDown = true;
    std::vector<float> clocks;
    // Waits for both ends, the clock's and the last pop-out's. The limit of 1200 ticks is 20
    // seconds and keeps a stuck scene from hanging the test.
    for (int i = 0; i < 1200 && (s.D.IsRunning() || s.D.SpriteEngine->GetCount() > 0); ++i) {
        s.D.Update(1.0f);
        EXPECT_FALSE(s.D.WaitingForClick) << "never left waiting at the end of a tick";
        clocks.push_back(s.D.Clock);
    }
    EXPECT_FALSE(s.D.IsRunning());
    EXPECT_EQ(s.D.SpriteEngine->GetCount(), 0);
    // The clock jumps to each balloon's close time on the tick its pop-in ends.
    for (float close : {1.0f, 3.0f}) {
        // An exact match works because the clock is set to the close time itself; a clock that
        // only added up ticks would rarely hit it.
        auto at = std::find(clocks.begin(), clocks.end(), close);
        ASSERT_NE(at, clocks.end()) << close;
        // The next line looks one entry back, so the match must not be the first one.
        ASSERT_NE(at, clocks.begin());
        // A running clock would be only 1/60 s short on the tick before, well inside the 0.1 s
        // allowed here.
        EXPECT_LT(*(at - 1), close - 0.1f) << "a jump, not a run up to " << close;
    }
}

TEST(StoryDialogs, ClearLeavesTheNextSceneNothingToWaitFor)
{
    Scene s;
    TDialogFile one;
    one.Balloons.resize(1);
    one.Balloons[0].OpenTime = 0.0f;
    one.Balloons[0].CloseTime = 0.5f;

    // Cleared while popping in, while waiting for a click, and while popping out.
    const std::function<bool(TDialogsFramework&)> moments[] = {
        [](TDialogsFramework& d) { return d.Animating; },
        [](TDialogsFramework& d) { return d.WaitingForClick; },
        [](TDialogsFramework& d) { return d.Closing; },
    };
    for (size_t m = 0; m < std::size(moments); ++m) {
        s.D.StartScene(FaceAndTwoBalloons());
        // Only the pop-out needs the button, to get past the wait. Held in the other two cases, it
        // would end the wait before the test could see it.
        s.G.MouseDown = m == 2;
        ASSERT_TRUE(s.Until([&] { return moments[m](s.D); })) << m;
        // Released before the next scene starts, or its balloon would never be seen waiting.
        s.G.MouseDown = false;
        s.D.Clear();
        EXPECT_FALSE(s.D.Animating || s.D.Closing || s.D.WaitingForClick) << m;
        EXPECT_EQ(s.D.ResumeTime, 0.0f) << m;
        EXPECT_EQ(s.D.SpriteEngine->GetCount(), 0) << m;
        EXPECT_FALSE(s.D.IsRunning()) << m;

        s.D.StartScene(one);
        // The balloon opens at 0, so a flag left over from the cleared scene would hold the clock
        // at 0 from the first tick.
        s.D.Update(1.0f);
        EXPECT_GT(s.D.Clock, 0.0f) << m << ": the new scene's clock runs";
        ASSERT_TRUE(s.Until([&] { return s.D.WaitingForClick; })) << m << ": and its balloon comes in";
    }
}

TEST(StoryDialogs, AnEmptySceneRunsForItsMinimumSecond)
{
    Scene s;
    s.D.StartScene({});
    EXPECT_EQ(s.D.Duration, 1.0f);
    int ticks = 0;
    // The limit only guards against a clock that never ends.
    while (s.D.IsRunning() && ticks < 200) {
        s.D.Update(1.0f);
        ++ticks;
    }
    // Sixty steps of 1/60 in single precision fall just short of one second.
    EXPECT_EQ(ticks, 61);

    TDialogFile early = FaceAndTwoBalloons();
    early.Faces[0].CloseTime = 0.2f;
    early.Balloons[0].CloseTime = 0.9f;
    // The latest close time is now 0.95, still under the minimum, so the length is raised to 1.
    early.Balloons[1].CloseTime = 0.95f;
    s.D.StartScene(early);
    EXPECT_EQ(s.D.Duration, 1.0f) << "close times below 1 s";
}

TEST(StoryDialogs, AFileThatCannotBeReadClearsTheSceneBeforeFailing)
{
    Scene s;
    s.D.StartScene(FaceAndTwoBalloons());
    // One tick brings the face in, so there is an animation under way for the failed load to
    // clear.
    s.D.Update(1.0f);
    EXPECT_THROW(s.D.LoadDialog("no such story.dlg"), qv::EFileError);
    EXPECT_FALSE(s.D.IsRunning());
    EXPECT_EQ(s.D.SpriteEngine->GetCount(), 0);
    EXPECT_FALSE(s.D.Animating);
}

TEST(StoryDialogs, EveryStoryFilePlaysToItsEndAndItsBalloonsFit)
{
    Scene s;
    s.G.Player->Name = "Anna";
    TGfxNativeFont* font = s.D.Font();
    ASSERT_NE(font, nullptr);
    const auto folder = qv::DataPath("Dialogs");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        ++files;
        ASSERT_NO_THROW(s.D.LoadDialog(name)) << name;
        // Wrapping goes by measured width, so the spacing has to be the one used in drawing. It is
        // set again for each file, before any text is measured.
        font->Spacing = -1; // as any dialog drawn leaves it
        for (const TDialogs& b : s.D.DialogFile.Balloons) {
            const auto wrapped = qv::WrapBalloonText(b.Text, [&](std::string_view t) { return font->TextWidth(t); });
            EXPECT_TRUE(wrapped.Fits) << name << ": \"" << b.Text << "\"";
        }
        // With the button held no balloon waits for a click, so each file plays through by itself.
        // The limit of 20000 ticks is about 333 seconds of story.
        s.G.MouseDown = true;
        EXPECT_TRUE(s.Until([&] { return !s.D.IsRunning() && s.D.SpriteEngine->GetCount() == 0; }, 20000)) << name;
        s.G.MouseDown = false;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(files, 29) << "the level stories, the ending and the three tips";
    for (const char* story : qv::names::LevelStories)
        EXPECT_TRUE(std::filesystem::exists(qv::DataPath(std::string("Dialogs\\") + story))) << story;
}
