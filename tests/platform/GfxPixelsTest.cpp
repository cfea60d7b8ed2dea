/*
 * Writes small pictures to a temporary folder and reads them back, then checks that unusable
 * files, unusable pictures and coordinates outside the picture are turned down without a crash.
 */
#include "platform/GfxPixels.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GfxPixels, PngRoundTripKeepsEveryChannel)
{
    qvtest::TempDir temp;
    qv::TPixels p(3, 2);
    const uint32_t colours[] = {0xFF102030u, 0x00FF00FFu, 0x80FFFFFFu, 0x01020304u, 0xFF000000u, 0x00000000u};
    for (int32_t i = 0; i < 6; ++i) p.Set(i % 3, i / 3, colours[i]);
    const auto file = temp.Path() / "p.png";
    ASSERT_TRUE(qv::SavePng(file, p));
    const auto back = qv::LoadPng(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width, 3);
    ASSERT_EQ(back->Height, 2);
    // Colour under alpha 0 survives too: the alpha test relies on it.
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(back->At(i % 3, i / 3), colours[i]) << i;
}

TEST(GfxPixels, BadFilesAndPicturesAreRefused)
{
    qvtest::TempDir temp;
    EXPECT_FALSE(qv::LoadPng(temp.Write("x.png", "not a picture")));
    EXPECT_FALSE(qv::LoadPng(temp.Write("empty.png", "")));
    EXPECT_FALSE(qv::LoadPng(temp.Path() / "missing.png"));
    // The parent folders do not exist, and saving must fail rather than create them.
    EXPECT_FALSE(qv::SavePng(temp.Path() / "no" / "such" / "folder.png", qv::TPixels(2, 2)));
    EXPECT_FALSE(qv::SavePng(temp.Path() / "none.png", qv::TPixels()));
    qv::TPixels short_(2, 2);
    // Width and Height still say 2 x 2, so the save has to compare the buffer with the size before
    // reading from it.
    short_.Rgba.resize(4);
    EXPECT_FALSE(qv::SavePng(temp.Path() / "short.png", short_));
}

TEST(GfxPixels, AccessOutsideThePictureIsHarmless)
{
    qv::TPixels p(2, 2);
    p.Fill(-5, -5, 100, 100, 0xFFABCDEFu);
    p.Set(2, 0, 0xFF000000u);
    p.Set(-1, 0, 0xFF000000u);
    EXPECT_EQ(p.At(1, 1), 0xFFABCDEFu);
    EXPECT_EQ(p.At(0, 0), 0xFFABCDEFu);
    // Reads outside give 0, which is also a valid transparent black pixel, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(p.At(2, 2), 0u);
    EXPECT_EQ(p.At(-1, 0), 0u);
}

} // namespace
