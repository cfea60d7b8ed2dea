#include "GfxTestDevice.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qvtest::RgbNear;

TEST(GfxLetterbox, FitsThePictureWithItsShapeKept)
{
    struct Case {
        int32_t W, H;
        float Scale, OffsetX, OffsetY;
    };
    // The smaller of the two ratios is the scale, and the space left over is split evenly into two
    // bars. For 1920 x 1080 the ratios are 2.4 and 1.8; at 1.8 the picture is 1440 wide, which
    // leaves 480, or 240 on each side. For 1280 x 1024 the scale is 1.6, the height 960, and the
    // bars are 32 high.
    const Case cases[] = {
        {800, 600, 1.0f, 0, 0},   {1600, 1200, 2.0f, 0, 0},  {1920, 1080, 1.8f, 240, 0},
        {800, 1000, 1.0f, 0, 200}, {400, 300, 0.5f, 0, 0},   {1280, 1024, 1.6f, 0, 32},
    };
    for (const Case& c : cases) {
        const TLetterbox box = qv::FitLetterbox(c.W, c.H, 800, 600);
        EXPECT_FLOAT_EQ(box.Scale, c.Scale) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(box.OffsetX, c.OffsetX) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(box.OffsetY, c.OffsetY) << c.W << "x" << c.H;
    }
    // A window of no size leaves the picture unscaled rather than dividing by zero.
    const TLetterbox none = qv::FitLetterbox(0, 0, 800, 600);
    EXPECT_FLOAT_EQ(none.Scale, 1.0f);

    // The mouse lands on the logical screen through the same box.
    TApplication app;
    app.SetLetterbox(qv::FitLetterbox(1920, 1080, 800, 600));
    // Starts from values that the conversion must replace, so outputs left untouched would fail.
    int32_t x = -1, y = -1;
    // Takes the bar off first and then divides: (1140 - 240) / 1.8 = 500, and 540 / 1.8 = 300.
    app.WindowToLogical(240 + 900, 540, x, y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 300);
}

TEST(GfxLetterbox, WindowPointsMapToThePictureOrOutsideIt)
{
    // The window sizes a desktop gives: the game's own, larger screens, a
    // tiling manager's odd size and a portrait one. A press at a control's
    // middle as drawn lands on it; a press on a bar lands outside the screen.
    struct Case {
        int32_t W, H;
        float Scale, OffsetX, OffsetY;
        int32_t BarX, BarY; // a window point on a bar; -1 where there is none
    };
    const Case cases[] = {
        {800, 600, 1.0f, 0, 0, -1, -1},     {1024, 768, 1.28f, 0, 0, -1, -1},  {1920, 1080, 1.8f, 240, 0, 100, 540},
        {1000, 700, 700.0f / 600, 33.3333f, 0, 10, 350}, {600, 800, 0.75f, 0, 175, 300, 50},
    };
    const TIntRect okButton{300, 330, 400, 380}; // a control of the 800 x 600 screen
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        const TLetterbox box = qv::FitLetterbox(c.W, c.H, 800, 600);
        EXPECT_NEAR(box.Scale, c.Scale, 1e-4);
        EXPECT_NEAR(box.OffsetX, c.OffsetX, 1e-3);
        EXPECT_NEAR(box.OffsetY, c.OffsetY, 1e-3);
        TApplication app;
        app.SetLetterbox(box);
        // Where the button's middle is drawn in the window.
        const int32_t wx = static_cast<int32_t>(box.OffsetX + 350.5f * box.Scale);
        const int32_t wy = static_cast<int32_t>(box.OffsetY + 355.5f * box.Scale);
        int32_t x = 0, y = 0;
        app.WindowToLogical(wx, wy, x, y);
        EXPECT_TRUE(x >= okButton.Left && x < okButton.Right && y >= okButton.Top && y < okButton.Bottom) << x << "," << y;
        EXPECT_NEAR(x, 350, 1);
        EXPECT_NEAR(y, 355, 1);
        if (c.BarX >= 0) {
            app.WindowToLogical(c.BarX, c.BarY, x, y);
            EXPECT_TRUE(x < 0 || y < 0 || x >= 800 || y >= 600) << "a bar at " << x << "," << y;
        }
        // Outside the window altogether.
        app.WindowToLogical(-5, c.H + 5, x, y);
        EXPECT_TRUE(x < 0 || y >= 600) << x << "," << y;
    }
}

// Devices set up here by hand; the fixture's device serves the rest.
class GfxDeviceLifeTest : public ::testing::Test {
protected:
    // Sets Skip just when the failure comes from having no OpenGL context; another failure returns
    // false with Skip unset and so fails the test. GTEST_SKIP leaves only the function it stands
    // in, so the tests look at the flag themselves, and before they assert on the result.
    bool Init(const TGfxDevice::ConfigureProc& configure)
    {
        const bool ok = Device.Initialize(configure);
        if (!ok && qvtest::NoContextAtAll(Device.LastError())) Skip = true;
        return ok;
    }

    TGfxDevice Device;
    std::vector<std::string> Events;
    bool Skip = false;
};

TEST_F(GfxDeviceLifeTest, InitialisationConfiguresThenRaisesCreatedAndReset)
{
    Device.DeviceCreatedEvent = [&](TGfxDevice& d) {
        Events.push_back("created");
        // The device is usable inside its created event.
        EXPECT_TRUE(d.Initialized());
        return true;
    };
    Device.DeviceResetEvent = [&](TGfxDevice&) { Events.push_back("reset"); };
    bool ok = Init([&](TGfxDevice&, TGfxDeviceConfig& config) {
        Events.push_back("configure");
        EXPECT_EQ(config.Width, 800);
        EXPECT_EQ(config.Height, 600);
        EXPECT_TRUE(config.Windowed);
        config.VSync = true;
        config.Title = "Quorvale";
    });
    if (Skip) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
    ASSERT_TRUE(ok) << Device.LastError();
    EXPECT_EQ(Events, (std::vector<std::string>{"configure", "created", "reset"}));
    EXPECT_TRUE(Device.Config().VSync);
    const TLetterbox& box = Application().Letterbox();
    EXPECT_FLOAT_EQ(box.Scale, 1.0f);
    EXPECT_FLOAT_EQ(box.OffsetX, 0.0f);

    // A whole frame: cleared, drawn by the callback, shown; the back buffer keeps it.
    bool rendered = false;
    Device.RenderFrame(0xFF102030u, [&] {
        rendered = true;
        Device.Canvas().FillRect(0, 0, 10, 10, qv::ColorQuad(0xFFFF0000u), fxBlend);
    });
    EXPECT_TRUE(rendered);
    const qv::TPixels frame = Device.ReadPixels();
    ASSERT_EQ(frame.Width, 800);
    ASSERT_EQ(frame.Height, 600);
    EXPECT_TRUE(RgbNear(frame.At(5, 5), 0xFF0000));
    EXPECT_TRUE(RgbNear(frame.At(400, 300), 0x102030));
    EXPECT_EQ(frame.At(400, 300) >> 24, 0xFFu);

    Device.Finalize();
    EXPECT_FALSE(Device.Initialized());
    // Once finalised the device ignores frames instead of touching a dead context.
    Device.RenderFrame(0, [&] { ADD_FAILURE() << "drew without a device"; });
    EXPECT_EQ(Device.ReadPixels().Width, 0);
}

TEST_F(GfxDeviceLifeTest, FailuresLeaveNoDeviceBehind)
{
    struct Case {
        const char* Name;
        TGfxDeviceConfig Config;
        bool CreatedOk;
    };
    const Case cases[] = {
        {"created event fails", {}, false},
        {"no width", {0, 600, true, false, ""}, true},
        {"too large", {100000, 600, true, false, ""}, true},
    };
    for (const Case& c : cases) {
        bool created = false;
        Device.DeviceCreatedEvent = [&](TGfxDevice&) {
            created = true;
            return c.CreatedOk;
        };
        EXPECT_FALSE(Init([&](TGfxDevice&, TGfxDeviceConfig& config) { config = c.Config; })) << c.Name;
        if (Skip) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
        EXPECT_FALSE(Device.Initialized()) << c.Name;
        EXPECT_FALSE(Device.LastError().empty()) << c.Name;
        EXPECT_EQ(created, !c.CreatedOk) << c.Name;
    }
    // And a later attempt still works.
    Device.DeviceCreatedEvent = nullptr;
    EXPECT_TRUE(Init(nullptr)) << Device.LastError();
}

TEST_F(GfxDeviceLifeTest, ReconfigureRaisesLostThenResetAndResizesTheBackBuffer)
{
    Device.DeviceLostEvent = [&](TGfxDevice&) { Events.push_back("lost"); };
    Device.DeviceResetEvent = [&](TGfxDevice&) { Events.push_back("reset"); };
    const bool ok = Init(nullptr);
    if (Skip) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
    ASSERT_TRUE(ok) << Device.LastError();
    Events.clear();

    EXPECT_TRUE(Device.Reconfigure([&](TGfxDevice&, TGfxDeviceConfig& config) {
        Events.push_back("configure");
        EXPECT_EQ(config.Width, 800); // the current parameters
        config.Width = 640;
        config.Height = 480;
    }));
    EXPECT_EQ(Events, (std::vector<std::string>{"lost", "configure", "reset"}));
    EXPECT_FALSE(Device.Lost());
    qv::TPixels frame = Device.ReadPixels();
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 480);

    // Bad sizes are refused and the device keeps drawing at the old one.
    EXPECT_FALSE(Device.SetSize(0, 600, true));
    EXPECT_FALSE(Device.SetSize(800, -1, true));
    EXPECT_TRUE(Device.SetSize(800, 600, true));
    ASSERT_TRUE(Device.BeginScene());
    Device.Clear(0xFF00FF00u);
    frame = Device.ReadPixels();
    EXPECT_EQ(frame.Width, 800);
    EXPECT_TRUE(RgbNear(frame.At(799, 599), 0x00FF00));

    // A reconfiguration that cannot be applied leaves the device lost; the
    // next frame resets it with the parameters it still has.
    Events.clear();
    EXPECT_FALSE(Device.Reconfigure([](TGfxDevice&, TGfxDeviceConfig& config) { config.Width = 0; }));
    EXPECT_TRUE(Device.Lost());
    EXPECT_EQ(Events, (std::vector<std::string>{"lost"}));
    Device.RenderFrame(0, [] {});
    EXPECT_FALSE(Device.Lost());
    EXPECT_EQ(Events, (std::vector<std::string>{"lost", "reset"}));
    EXPECT_EQ(Device.Config().Width, 800);
}

TEST_F(GfxDeviceLifeTest, TexturesMayOutliveTheirDevice)
{
    const bool ok = Init(nullptr);
    if (Skip) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
    ASSERT_TRUE(ok) << Device.LastError();
    qvtest::TempDir temp;
    qv::TPixels pixels(4, 4);
    pixels.Fill(0, 0, 4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(qv::SavePng(temp.Path() / "w.png", pixels));
    GfxImageSpec spec;
    spec.Textures.push_back(temp.Path() / "w.png");
    Device.Images().Source = [&](const std::string&) { return std::optional<GfxImageSpec>(spec); };
    TGfxImage* image = Device.Images().Image("w");
    ASSERT_NE(image, nullptr);
    // A second owner of the texture. The image itself is not touched after Finalize, since the
    // device's list is empty by then.
    std::shared_ptr<TGfxTexture> kept = image->Textures[0];
    EXPECT_NE(kept->Handle, 0u);
    Device.Finalize();
    kept.reset(); // must not call into the library without a context
    EXPECT_EQ(Device.Images().Count(), 0u);
}


TEST_F(GfxDeviceLifeTest, FullScreenScalesTheSamePictureIntoTheWindow)
{
    const bool ok = Init([](TGfxDevice&, TGfxDeviceConfig& config) { config.Windowed = false; });
    if (Skip) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
    ASSERT_TRUE(ok) << Device.LastError();
    // The picture fills the screen along one side at least.
    TLetterbox box = Application().Letterbox();
    EXPECT_GT(box.Scale, 0.0f);
    // The scale is the one at which the tighter side just fits, so bars can appear along one
    // direction at most.
    EXPECT_TRUE(box.OffsetX == 0.0f || box.OffsetY == 0.0f) << box.OffsetX << "," << box.OffsetY;
    Device.RenderFrame(0xFF0000FFu, [&] { Device.Canvas().FillRect(0, 0, 10, 10, qv::ColorQuad(0xFFFF0000u), fxBlend); });
    qv::TPixels frame = Device.ReadPixels();
    // The picture read back keeps its logical size, whatever the size of the screen it is shown
    // on.
    EXPECT_EQ(frame.Width, 800);
    EXPECT_EQ(frame.Height, 600);
    EXPECT_TRUE(RgbNear(frame.At(5, 5), 0xFF0000));
    EXPECT_TRUE(RgbNear(frame.At(799, 599), 0x0000FF));

    // Back to a window of the picture's own size: no scaling, no bars.
    EXPECT_TRUE(Device.SetSize(800, 600, true));
    // The box is a copy, so it has to be fetched again after the size has changed.
    box = Application().Letterbox();
    EXPECT_FLOAT_EQ(box.Scale, 1.0f);
    EXPECT_FLOAT_EQ(box.OffsetX, 0.0f);
    EXPECT_FLOAT_EQ(box.OffsetY, 0.0f);
}

TEST(GfxDevices, TheProgramHasOneDeviceInitialisedThroughTheList)
{
    TGfxDevices& list = GameDevices();
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(&list[0], &GameDevice());
    EXPECT_THROW(list[1], std::out_of_range);
    int configured = 0;
    const bool ok = list.Initialize([&](TGfxDevice&, TGfxDeviceConfig&) { ++configured; });
    if (!ok && qvtest::NoContextAtAll(GameDevice().LastError())) GTEST_SKIP() << GameDevice().LastError();
    ASSERT_TRUE(ok) << GameDevice().LastError();
    // The callback runs once for each device in the list, and the list holds one.
    EXPECT_EQ(configured, 1);
    EXPECT_TRUE(GameDevice().Initialized());
    // The device belongs to the program and outlives this test, so it is shut down explicitly.
    list.Finalize();
    EXPECT_FALSE(GameDevice().Initialized());
}

} // namespace
