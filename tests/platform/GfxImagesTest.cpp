/*
 * Checks how an image turns a pattern index into a texture number and a padded rectangle, first
 * with ordinary sizes and then with ones at the limits of int32_t.
 */
#include "platform/GfxImages.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::shared_ptr<TGfxTexture> Texture(int32_t w, int32_t h)
{
    auto t = std::make_shared<TGfxTexture>();
    t->Width = w;
    t->Height = h;
    return t;
}

} // namespace

TEST(GfxImage, PatternsRunOverEachTextureInTurnLessTheirPadding)
{
    TGfxImage image;
    image.PatternSize = {32, 16};
    image.PaddingSize = {4, 2};
    image.PatternCount = 7;
    image.Textures = {Texture(64, 48), Texture(40, 20)}; // 2 x 3 cells, then 1 x 1 (the rest is too small)
    // Half the padding comes off each side: index 5 is column 1, row 2 of the first texture, so
    // its cell starts at (32, 32) and its rectangle runs from (34, 33) to (62, 47).
    struct Case {
        int32_t index;
        bool found;
        int32_t texture;
        TIntRect rect;
    } cases[] = {
        {0, true, 0, {2, 1, 30, 15}},   {1, true, 0, {34, 1, 62, 15}}, {2, true, 0, {2, 17, 30, 31}},
        {5, true, 0, {34, 33, 62, 47}}, {6, true, 1, {2, 1, 30, 15}},  {7, false, 0, {}},
        {-1, false, 0, {}},
    };
    for (const auto& c : cases) {
        int32_t texture = -1;
        TIntRect rect;
        ASSERT_EQ(image.PatternRect(c.index, texture, rect), c.found) << c.index;
        if (!c.found) continue;
        EXPECT_EQ(texture, c.texture) << c.index;
        EXPECT_EQ(rect, c.rect) << c.index;
    }
    EXPECT_EQ(image.VisibleSize(), (TPoint2{28, 14}));
    // More patterns than the textures hold: the ones beyond draw nothing.
    image.PatternCount = 100;
    int32_t texture;
    TIntRect rect;
    EXPECT_FALSE(image.PatternRect(7, texture, rect));
}

TEST(GfxImage, ExtremeSizesFromADescriptionSaturateInsteadOfOverflowing)
{
    TGfxImage image;
    image.PatternSize = {INT32_MAX, 8};
    image.PaddingSize = {INT32_MIN, INT32_MAX};
    // The width, INT32_MAX - INT32_MIN, does not fit and is held at INT32_MAX; the height, 8 -
    // INT32_MAX, is -2147483639 and fits, so it must come out exact.
    EXPECT_EQ(image.VisibleSize(), (TPoint2{INT32_MAX, INT32_MIN + 9}));
}
