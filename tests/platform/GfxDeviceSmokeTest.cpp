/*
 * Fills a ten-pixel red square and reads back one pixel inside it and two outside, the nearer just
 * past its corner.
 */
#include "GfxTestDevice.h"
using qvtest::GfxDeviceTest;
TEST_F(GfxDeviceTest, Smoke)
{
    Canvas().FillRect(0, 0, 10, 10, ColorQuad(0xFFFF0000u), fxBlend);
    auto px = Device.ReadPixels();
    EXPECT_EQ(px.Width, 800);
    EXPECT_TRUE(qvtest::RgbNear(px.At(0, 0), 0xFF0000));
    EXPECT_TRUE(qvtest::RgbNear(px.At(10, 10), 0x000000));
    EXPECT_TRUE(qvtest::RgbNear(px.At(0, 599), 0x000000));
}
