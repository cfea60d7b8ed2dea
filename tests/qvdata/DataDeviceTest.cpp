// The generated data on the real OpenGL device (offscreen driver): every
// texture decodes, and the sample form draws in its colours.
#include "../platform/GfxTestDevice.h"
#include "DataTestSupport.h"

#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/MediaSources.h"
#include "gui/QVComponents.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qvdatatest::GameDir;

namespace {

// Gives each test its own device, with images and fonts served from the generated folder's
// descriptions. The program folder is set outside the fixture, so a test that changes it has to
// put it back.
class DataDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only a machine without an OpenGL context skips the test; any other start-up error fails
        // it.
        if (!Device.Initialize(nullptr)) {
            if (qvtest::NoContextAtAll(Device.LastError())) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
            FAIL() << Device.LastError();
        }
        Saved = qv::ProgramFolder();
        qv::SetProgramFolder(GameDir());
        ImageDescs.LoadDescriptions("/quorvale.xml");
        FontDescs.LoadDescriptions("/quorvale.xml");
        qv::InstallMediaSources(Device.Images(), Device.Fonts(), ImageDescs, FontDescs);
        // Names the device cannot resolve pile up here, and both tests end up requiring the list
        // to be empty.
        Device.SymbolUnresolvedEvent = [this](TGfxDevice&, const std::string& n) { Failed.push_back(n); };
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp. Saved is still empty then, and there
        // is no folder to restore.
        if (!Saved.empty()) qv::SetProgramFolder(Saved);
    }

    TGfxDevice Device;
    fs::path Saved;
    TImageGroups ImageDescs;
    TFontGroups FontDescs;
    std::vector<std::string> Failed;
};

TEST_F(DataDeviceTest, EveryTextureDecodesAtItsFileSize)
{
    for (const auto& group : ImageDescs.Groups)
        for (const auto& d : group->Descriptions) {
            SCOPED_TRACE(d->Uid);
            const TGfxImage* image = Device.Images().Image(d->Uid);
            ASSERT_NE(image, nullptr);
            // The file is decoded a second time, apart from the device, to give the size that the
            // texture must have.
            const auto decoded = qv::LoadPng(GameDir() / d->Textures.at(0));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(image->Textures.at(0)->Width, decoded->Width);
            EXPECT_EQ(image->Textures.at(0)->Height, decoded->Height);
        }
    for (const char* font : {"Memory12", "Memory13", "Memory16", "Memory20"}) EXPECT_NE(Device.Fonts().Font(font), nullptr);
    EXPECT_TRUE(Failed.empty());
}

bool Warm(uint32_t argb) // parchment, candle light
{
    const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // The channels must fall strictly from red to blue: 0xFFD8B070 (216, 176, 112) passes, while a
    // grey fails however bright it is.
    return r > 150 && r > g && g > b;
}

bool Blue(uint32_t argb) // the night blue of the buttons
{
    const int r = (argb >> 16) & 255, b = argb & 255;
    // The margin of 30 rejects greys and near-greys: red 32 with blue 96 passes, red 100 with blue
    // 120 does not.
    return b > r + 30;
}

TEST_F(DataDeviceTest, SampleFormDrawsParchmentAndBlueButtons)
{
    TSpriteEngine sprites;
    sprites.Canvas = &Device.Canvas();
    sprites.Images = &Device.Images();
    TQVComponentEngine gui(&sprites);
    gui.Fonts = &Device.Fonts();
    gui.LoadFromFile(GameDir() / "Gui" / "skinsample.qvgui");
    TQVComponent* form = gui.FindComponent("formSkinSample");
    form->Visible = true;

    ASSERT_TRUE(Device.BeginScene());
    Device.Clear(0xFF000000u);
    gui.Render();
    // The pixels are read after the gui has drawn and before the scene ends.
    const qv::TPixels px = Device.ReadPixels();
    Device.EndScene();
    EXPECT_TRUE(Failed.empty());

    const TIntRect f = form->GetScreenRect();
    const TIntRect ok = gui.FindComponent("btnSkinOK")->GetScreenRect();
    // The mask drops alpha, so only the black of the clear is compared.
    EXPECT_EQ(px.At(f.Left - 10, f.Top - 10) & 0xFFFFFF, 0u) << "drawn outside the form";
    EXPECT_TRUE(Warm(px.At(f.Right - 40, (f.Top + f.Bottom) / 2))) << qvtest::Hex(px.At(f.Right - 40, (f.Top + f.Bottom) / 2));
    EXPECT_TRUE(Blue(px.At(ok.Left + 30, ok.Top + 30))) << qvtest::Hex(px.At(ok.Left + 30, ok.Top + 30));
    // The title is dark ink on the parchment somewhere along its line.
    const TIntRect title = gui.FindComponent("lblSkinTitle")->GetScreenRect();
    int ink = 0;
    // Scans a strip 20 pixels high across the label; each pixel with red below 110 adds one.
    for (int x = title.Left; x < title.Right; ++x)
        for (int y = title.Top; y < title.Top + 20; ++y) ink += ((px.At(x, y) >> 16) & 255) < 110;
    EXPECT_GT(ink, 20);
}

} // namespace
