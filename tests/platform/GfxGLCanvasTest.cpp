#include "GfxTestDevice.h"

#include <cmath>
#include <vector>

namespace {

using qvtest::GfxDeviceTest;
using qvtest::RgbNear;

constexpr uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, White = 0xFFFFFFFFu;

qv::TPixels Solid(int32_t w, int32_t h, uint32_t argb)
{
    qv::TPixels p(w, h);
    p.Fill(0, 0, w, h, argb);
    return p;
}

// Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
qv::TPixels Quadrants(int32_t side)
{
    qv::TPixels p(side, side);
    // Takes an even side, so that the four quadrants are equal and fill the picture.
    const int32_t h = side / 2;
    p.Fill(0, 0, h, h, Red);
    p.Fill(h, 0, h, h, Green);
    p.Fill(0, h, h, h, Blue);
    p.Fill(h, h, h, h, White);
    return p;
}

// Destination and source picked so that every operation gives its own result.
constexpr uint32_t BlendDst = 0xFF5AC828u;
// In red, green and blue the source is 220, 60, 150 and the destination 90, 200, 40. The source is
// larger in two channels and smaller in one, so maximum, minimum and both subtractions can be told
// apart.
constexpr uint32_t BlendSrc = 0xA0DC3C96u; // alpha 160

struct BlendCase {
    const char* Name;
    // The expected colours carry no alpha, as the comparison looks at red, green and blue.
    uint32_t Fx;
    uint32_t Expected;
};

// The red channel shows the arithmetic, with a = 160/255, source 220 and destination 90. Add gives
// 138 + 90 = 228 (E4); alpha blend 138 + 90 * (1 - a) = 172 (AC); shadow keeps 90 * (1 - a) = 34
// (22); multiply 90 * 220 / 255 = 78 (4E); inverse multiply 90 * 35 / 255 = 12 (0C); blend without
// alpha 220 * 220 / 255 + 12 = 202 (CA). Subtract takes 138 from 90 and stops at 0, while reverse
// subtract gives 138 - 90 = 48 (30).
const BlendCase BlendCases[] = {
    {"add", fxAdd, 0xE4EE86},
    {"add without alpha", fxAddNoAlpha, 0xFFFFBE},
    {"alpha blend", fxBlend, 0xAC706D},
    {"shadow", fxShadow, 0x224B0F},
    {"multiply", fxMultiply, 0x4E2F18},
    {"inverse multiply", fxInvMultiply, 0x0C9910},
    {"blend without alpha", fxBlendNoAlpha, 0xCAA769},
    {"subtract", fxSubtract, 0x00A200},
    {"reverse subtract", fxRevSubtract, 0x300036},
    {"maximum", fxMax, 0xDCC896},
    {"minimum", fxMin, 0x5A3C28},
    {"no blending", fxNoBlend, 0xDC3C96},
};

// Each operation gets a column 20 pixels wide: the destination colour is laid down 40 rows high,
// then the source goes over its upper half as a fill and over its lower half as a texture. Both
// halves must agree, so the two ways of drawing cannot drift apart.
TEST_F(GfxDeviceTest, EveryBlendOperationOfFilledAndTexturedQuads)
{
    Describe("src", Solid(4, 4, BlendSrc));
    TGfxImage& src = Image("src");
    float x = 0;
    for (const BlendCase& c : BlendCases) {
        // Filled quad at the top, the same colour as a texture below it.
        Canvas().FillRect(x, 0, 20, 40, qv::ColorQuad(BlendDst), fxNoBlend);
        Canvas().FillRect(x, 0, 20, 20, qv::ColorQuad(BlendSrc), c.Fx);
        Canvas().TexQuad(src, 0, nullptr, false, false, Rect(x, 20, 20, 20), qv::ColorQuad(White), c.Fx);
        x += 20;
    }
    const qv::TPixels frame = Frame();
    x = 0;
    for (const BlendCase& c : BlendCases) {
        // Samples the middle of the column, at rows 10 and 30, well away from the edges of the
        // quads.
        const auto px = static_cast<int32_t>(x) + 10;
        EXPECT_TRUE(RgbNear(frame.At(px, 10), c.Expected)) << c.Name << ", filled";
        EXPECT_TRUE(RgbNear(frame.At(px, 30), c.Expected)) << c.Name << ", textured";
        x += 20;
    }
}

TEST_F(GfxDeviceTest, ModulationByCornerColoursOnlyWith0x200)
{
    struct Case {
        uint32_t Fx;
        uint32_t Color;
        uint32_t Expected;
    };
    // The texel is 200, 100, 50. Grey 128 halves it to 100, 50, 25 (643219). With 80FF0000 red
    // alone passes, and alpha 128 over black halves 200 to 100 (640000). Without blending the
    // alpha plays no part, so red and blue stay at 200 and 50 (C80032). Rows without the modulate
    // bit show the plain texel, whatever the corner colour.
    const Case cases[] = {
        {fxBlend, 0xFF808080u, 0xC86432},                   // texture alone
        {fxBlend | fxModulate, 0xFF808080u, 0x643219},      // halved by grey
        {fxBlend, 0x80FF0000u, 0xC86432},                   // colour alpha ignored too
        {fxBlend | fxModulate, 0x80FF0000u, 0x640000},      // red only, half over black
        {fxNoBlend | fxModulate, 0x80FF00FFu, 0xC80032},    // no blending keeps the tinted texel
    };
    Describe("tex", Solid(8, 8, 0xFFC86432u));
    TGfxImage& tex = Image("tex");
    float x = 0;
    for (const Case& c : cases) {
        Canvas().TexQuad(tex, 0, nullptr, false, false, Rect(x, 0, 10, 10), qv::ColorQuad(c.Color), c.Fx);
        x += 10;
    }
    const qv::TPixels frame = Frame();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(RgbNear(frame.At(static_cast<int32_t>(i) * 10 + 5, 5), cases[i].Expected)) << "case " << i;
}

TEST_F(GfxDeviceTest, AlphaTestDropsTexelsOfAlphaZero)
{
    // Left half green with alpha 0, right half opaque blue, over red.
    qv::TPixels pixels(16, 8);
    pixels.Fill(0, 0, 8, 8, 0x0000FF00u);
    pixels.Fill(8, 0, 8, 8, Blue);
    Describe("half", pixels);
    TGfxImage& half = Image("half");
    struct Case {
        uint32_t Fx;
        uint32_t Left, Right;
    };
    // Without the alpha test a texel of alpha 0 still takes part: it overwrites the red with
    // green, or adds to it and gives yellow (FFFF00). With the test it is dropped and the red
    // below stays. The right half is opaque, so the test makes no difference there.
    const Case cases[] = {
        {fxNoBlend, 0x00FF00, 0x0000FF},
        {fxNoBlend | fxAlphaTest, 0xFF0000, 0x0000FF},
        {fxAddNoAlpha, 0xFFFF00, 0xFF00FF},
        {fxAddNoAlpha | fxAlphaTest, 0xFF0000, 0xFF00FF},
    };
    float y = 0;
    for (const Case& c : cases) {
        Canvas().FillRect(0, y, 16, 8, qv::ColorQuad(Red), fxNoBlend);
        Canvas().TexQuad(half, 0, nullptr, false, false, Rect(0, y, 16, 8), qv::ColorQuad(White), c.Fx);
        // Strips are 8 rows high and start 10 apart, so row 10 * i + 4 lies inside strip i.
        y += 10;
    }
    // A filled quad of alpha 0 is dropped as well.
    Canvas().FillRect(0, 50, 16, 8, qv::ColorQuad(Red), fxNoBlend);
    // Same colour and alpha on both halves; only the test bit differs, so the left stays red and
    // the right turns green.
    Canvas().FillRect(0, 50, 8, 8, qv::ColorQuad(0x0000FF00u), fxNoBlend | fxAlphaTest);
    Canvas().FillRect(8, 50, 8, 8, qv::ColorQuad(0x0000FF00u), fxNoBlend);
    const qv::TPixels frame = Frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto py = static_cast<int32_t>(i) * 10 + 4;
        EXPECT_TRUE(RgbNear(frame.At(3, py), cases[i].Left)) << "case " << i << " left";
        EXPECT_TRUE(RgbNear(frame.At(12, py), cases[i].Right)) << "case " << i << " right";
    }
    EXPECT_TRUE(RgbNear(frame.At(3, 54), 0xFF0000));
    EXPECT_TRUE(RgbNear(frame.At(12, 54), 0x00FF00));
}

TEST_F(GfxDeviceTest, MirrorSwapsLeftAndRightFlipTopAndBottom)
{
    Describe("quads", Quadrants(16));
    TGfxImage& image = Image("quads");
    struct Case {
        bool Mirror, Flip;
        uint32_t TopLeft, TopRight, BottomLeft, BottomRight;
    };
    // The columns name what must appear in each corner of the screen. Mirror and flip together
    // amount to half a turn, which brings white from the bottom right to the top left.
    const Case cases[] = {
        {false, false, Red, Green, Blue, White},
        {true, false, Green, Red, White, Blue},
        {false, true, Blue, White, Red, Green},
        {true, true, White, Blue, Green, Red},
    };
    float x = 0;
    for (const Case& c : cases) {
        Canvas().TexQuad(image, 0, nullptr, c.Mirror, c.Flip, Rect(x, 0, 16, 16), qv::ColorQuad(White), fxBlend);
        x += 20;
    }
    const qv::TPixels frame = Frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto left = static_cast<int32_t>(i) * 20;
        // Every pixel of each quadrant, its edges included.
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t xx = 0; xx < 16; ++xx) {
                const uint32_t want =
                    y < 8 ? (xx < 8 ? c.TopLeft : c.TopRight) : (xx < 8 ? c.BottomLeft : c.BottomRight);
                // Stops at the first wrong pixel, since one wrong setting would otherwise be
                // reported for a large part of the 256 pixels.
                ASSERT_TRUE(RgbNear(frame.At(left + xx, y), want))
                    << "mirror " << c.Mirror << " flip " << c.Flip << " at " << xx << "," << y;
            }
    }
}

TEST_F(GfxDeviceTest, PatternsAndSourceRectanglesSkipThePadding)
{
    // Two cells of 20 x 20 with 2 pixels of magenta padding on every side;
    // the visible 16 x 16 of cell 0 is grey, of cell 1 the four quadrants.
    qv::TPixels sheet(40, 20);
    sheet.Fill(0, 0, 40, 20, 0xFFFF00FFu);
    sheet.Fill(2, 2, 16, 16, 0xFF808080u);
    // Cell 1 starts at x = 20 and its visible part 2 pixels further in, hence the 22 and 2 used
    // when copying.
    const qv::TPixels q = Quadrants(16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) sheet.Set(22 + x, 2 + y, q.At(x, y));
    // Each cell is 20 x 20 and 4 pixels are taken off in both directions, 2 on each side, which
    // leaves the visible 16 x 16.
    Describe("sheet", sheet, {20, 20}, {4, 4}, 2);
    TGfxImage& image = Image("sheet");
    ASSERT_EQ(image.VisibleSize(), (TPoint2{16, 16}));

    struct Case {
        int32_t Pattern;
        bool HasSrc;
        TIntRect Src;
        float W, H;
        uint32_t TopLeft, BottomRight; // colours at the drawn quad's corner pixels
    };
    // Source rectangles give left, top, right and bottom, counted from the visible part of the
    // cell and not from the sheet. {8, 0, 16, 8} is therefore the green quadrant at the top right,
    // and {4, 4, 12, 12} straddles the centre and starts in red and ends in white.
    const Case cases[] = {
        {0, false, {}, 16, 16, 0x808080, 0x808080},
        {1, false, {}, 16, 16, Red, White},
        {1, true, {8, 0, 16, 8}, 8, 8, Green, Green},
        {1, true, {0, 8, 8, 16}, 8, 8, Blue, Blue},
        {1, true, {4, 4, 12, 12}, 8, 8, Red, White},
    };
    float x = 0;
    for (const Case& c : cases) {
        // A null source rectangle stands for the whole visible part.
        Canvas().TexQuad(image, c.Pattern, c.HasSrc ? &c.Src : nullptr, false, false, Rect(x, 0, c.W, c.H),
                         qv::ColorQuad(White), fxBlend);
        x += 20;
    }
    // A pattern the image does not have draws nothing.
    Canvas().TexQuad(image, 2, nullptr, false, false, Rect(200, 0, 16, 16), qv::ColorQuad(White), fxBlend);
    Canvas().TexQuad(image, -1, nullptr, false, false, Rect(200, 0, 16, 16), qv::ColorQuad(White), fxBlend);
    const qv::TPixels frame = Frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto left = static_cast<int32_t>(i) * 20;
        const auto w = static_cast<int32_t>(c.W), h = static_cast<int32_t>(c.H);
        EXPECT_TRUE(RgbNear(frame.At(left, 0), c.TopLeft)) << "case " << i;
        EXPECT_TRUE(RgbNear(frame.At(left + w - 1, h - 1), c.BottomRight)) << "case " << i;
        // Looks for magenta over the whole quad, with a wide tolerance, so that an edge texel
        // blended partly with the padding is noticed as well.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t xx = 0; xx < w; ++xx)
                ASSERT_FALSE(RgbNear(frame.At(left + xx, y), 0xFF00FF, 40)) << "padding shows in case " << i;
    }
    // The middle of the spot where patterns 2 and -1 were asked for; the background is still
    // black.
    EXPECT_TRUE(RgbNear(frame.At(208, 8), 0x000000));
}

TEST_F(GfxDeviceTest, CornerColoursInterpolateAlongTheEdges)
{
    Describe("white", Solid(4, 4, White));
    TGfxImage& white = Image("white");
    // The corners run clockwise from the top left, so blue is at the bottom right and white at the
    // bottom left.
    const TColorQuad corners{Red, Green, Blue, White};
    Canvas().FillQuad(Rect(0, 0, 200, 200), corners, fxBlend);
    Canvas().TexQuad(white, 0, nullptr, false, false, Rect(300, 0, 200, 200), corners, fxBlend | fxModulate);
    const qv::TPixels frame = Frame();
    for (int32_t left : {0, 300}) {
        EXPECT_TRUE(RgbNear(frame.At(left, 0), 0xFF0000, 4)) << left;
        EXPECT_TRUE(RgbNear(frame.At(left + 199, 0), 0x00FF00, 4)) << left;
        EXPECT_TRUE(RgbNear(frame.At(left + 199, 199), 0x0000FF, 4)) << left;
        EXPECT_TRUE(RgbNear(frame.At(left, 199), 0xFFFFFF, 4)) << left;
        // The centre of pixel 100 lies at 100.5 / 200, just past half way, so red has fallen to
        // 127 (7F) and green has risen to 128 (80). Samples stay on the edges, where two corners
        // decide the colour almost alone; the colours inside the quad are not pinned here.
        EXPECT_TRUE(RgbNear(frame.At(left + 100, 0), 0x7F8000, 3)) << left;   // red to green
        EXPECT_TRUE(RgbNear(frame.At(left, 100), 0xFF8080, 3)) << left;       // red to white
        EXPECT_TRUE(RgbNear(frame.At(left + 199, 100), 0x007F80, 3)) << left; // green to blue
    }
}

TEST_F(GfxDeviceTest, QuadsTakeAnyFourCorners)
{
    // A diamond: its centre is drawn, the corners of its bounding box are not.
    Canvas().FillQuad({TPointF{50, 0}, TPointF{100, 50}, TPointF{50, 100}, TPointF{0, 50}}, qv::ColorQuad(Green),
                      fxBlend);
    const qv::TPixels frame = Frame();
    // A point is inside the diamond while its distances from 50 in x and y add up to less than 50.
    // The centre has 0, whereas (5, 5) has 90 and (94, 94) has 88.
    EXPECT_TRUE(RgbNear(frame.At(50, 50), 0x00FF00));
    EXPECT_TRUE(RgbNear(frame.At(5, 5), 0x000000));
    EXPECT_TRUE(RgbNear(frame.At(94, 94), 0x000000));
    // Row 0 of the frame is the top of the screen.
    EXPECT_TRUE(RgbNear(frame.At(50, 2), 0x00FF00));
    EXPECT_TRUE(RgbNear(frame.At(50, 98), 0x00FF00));
}

TEST_F(GfxDeviceTest, OneDrawCallPerRunAndPaintersOrder)
{
    Describe("a", Solid(4, 4, Red));
    Describe("b", Solid(4, 4, Green));
    TGfxImage& a = Image("a");
    TGfxImage& b = Image("b");
    struct Step {
        TGfxImage* Image; // none: a filled quad
        uint32_t Fx;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        int32_t Calls;
    };
    // A run is a row of consecutive quads with the same texture and effect bits, and it costs one
    // call. Alternating textures break it each time, giving 4. With fills in between, the runs are
    // texture, two fills, texture, giving 3. The modulate bit counts as part of the effect.
    const Case cases[] = {
        {"one texture, one effect", {{&a, fxBlend}, {&a, fxBlend}, {&a, fxBlend}, {&a, fxBlend}}, 1},
        {"textures alternate", {{&a, fxBlend}, {&b, fxBlend}, {&a, fxBlend}, {&b, fxBlend}}, 4},
        {"effect changes", {{&a, fxBlend}, {&a, fxBlend}, {&a, fxAdd}, {&a, fxAdd}}, 2},
        {"modulation changes", {{&a, fxBlend}, {&a, fxBlend | fxModulate}}, 2},
        {"fills between", {{&a, fxBlend}, {nullptr, fxBlend}, {nullptr, fxBlend}, {&a, fxBlend}}, 3},
    };
    for (const Case& c : cases) {
        // Each case has its own scene, since the draw calls are counted per scene.
        ASSERT_TRUE(Device.BeginScene());
        float x = 0;
        for (const Step& s : c.Steps) {
            if (s.Image)
                Canvas().TexQuad(*s.Image, 0, nullptr, false, false, Rect(x, 0, 10, 10), qv::ColorQuad(White), s.Fx);
            else
                Canvas().FillRect(x, 0, 10, 10, qv::ColorQuad(Blue), s.Fx);
            // Moves by half a quad, so neighbours overlap and could not be regrouped by texture
            // without changing the picture.
            x += 5;
        }
        Device.EndScene();
        // Read after EndScene, because the last run stays open for more quads until then.
        EXPECT_EQ(Device.DrawCalls(), c.Calls) << c.Name;
    }
    // Later quads cover earlier ones even across runs.
    ASSERT_TRUE(Device.BeginScene());
    Canvas().TexQuad(a, 0, nullptr, false, false, Rect(0, 100, 20, 20), qv::ColorQuad(White), fxBlend);
    Canvas().TexQuad(b, 0, nullptr, false, false, Rect(10, 100, 20, 20), qv::ColorQuad(White), fxBlend);
    Canvas().TexQuad(a, 0, nullptr, false, false, Rect(20, 100, 20, 20), qv::ColorQuad(White), fxBlend);
    const qv::TPixels frame = Frame();
    EXPECT_TRUE(RgbNear(frame.At(5, 110), 0xFF0000));
    EXPECT_TRUE(RgbNear(frame.At(15, 110), 0x00FF00));
    // Here the third quad lies over the second. Had the two quads of the first texture been merged
    // and drawn together, the green one would have come last and covered this spot.
    EXPECT_TRUE(RgbNear(frame.At(25, 110), 0xFF0000));
    EXPECT_TRUE(RgbNear(frame.At(35, 110), 0xFF0000));
}

TEST_F(GfxDeviceTest, ImagesBuiltBetweenFlushesLeaveLaterQuadsTheirTexture)
{
    // Images are built on first use, mid-frame; building one must not leave
    // the next batch drawing with the wrong texture bound.
    Describe("a", Solid(4, 4, Red));
    Describe("b", Solid(4, 4, Green));
    Describe("c", Solid(4, 4, Blue));
    TGfxImage& a = Image("a");
    Canvas().TexQuad(a, 0, nullptr, false, false, Rect(0, 0, 10, 10), qv::ColorQuad(White), fxBlend);
    Canvas().Flush();
    // Built after a flush that drew with the first texture, so the upload happens between two
    // batches that both need that texture.
    TGfxImage& b = Image("b");
    Canvas().TexQuad(a, 0, nullptr, false, false, Rect(20, 0, 10, 10), qv::ColorQuad(White), fxBlend);
    Canvas().TexQuad(b, 0, nullptr, false, false, Rect(40, 0, 10, 10), qv::ColorQuad(White), fxBlend);
    Canvas().Flush();
    // The same once more with the second texture; the new image is built but never drawn.
    Image("c");
    Canvas().TexQuad(b, 0, nullptr, false, false, Rect(60, 0, 10, 10), qv::ColorQuad(White), fxBlend);
    const qv::TPixels frame = Frame();
    // A binding left behind by the build would show as green at x = 25 or blue at x = 65.
    const std::pair<int32_t, uint32_t> expected[] = {{5, 0xFF0000}, {25, 0xFF0000}, {45, 0x00FF00}, {65, 0x00FF00}};
    for (auto [x, colour] : expected) EXPECT_TRUE(RgbNear(frame.At(x, 5), colour)) << x;
}

TEST_F(GfxDeviceTest, ManyQuadsInOneFrameAllArrive)
{
    // More quads than the canvas gathers before it flushes by itself.
    for (int32_t i = 0; i < 40000; ++i) {
        // Single-pixel quads fill rows 0 to 49 from left to right, 800 to a row. A row holds an
        // even number of quads, so the colour depends on the column alone: green in even columns,
        // red in odd ones.
        const auto x = static_cast<float>(i % 800);
        const auto y = static_cast<float>(i / 800);
        Canvas().FillRect(x, y, 1, 1, qv::ColorQuad(i % 2 ? Red : Green), fxNoBlend);
    }
    const qv::TPixels frame = Frame();
    EXPECT_TRUE(RgbNear(frame.At(0, 0), 0x00FF00));
    EXPECT_TRUE(RgbNear(frame.At(1, 0), 0xFF0000));
    // The very last quad, number 39999, so the remainder left after the automatic flushes has
    // arrived too.
    EXPECT_TRUE(RgbNear(frame.At(799, 49), 0xFF0000));
    // The first row past the quads is untouched.
    EXPECT_TRUE(RgbNear(frame.At(0, 50), 0x000000));
}

TEST_F(GfxDeviceTest, LinesAndPixels)
{
    Canvas().PutPixel({10, 10}, Red);
    Canvas().Line({20, 30}, {40, 30}, Green);
    Canvas().Line({50, 5}, {50, 25}, Blue);
    Canvas().Line({60, 10}, {60, 10}, Red); // no length, nothing drawn
    const qv::TPixels frame = Frame();
    EXPECT_TRUE(RgbNear(frame.At(10, 10), 0xFF0000));
    // The four neighbours stay black, so the point covers exactly one pixel and sits on the pixel
    // grid.
    for (auto [x, y] : {std::pair{11, 10}, {9, 10}, {10, 11}, {10, 9}})
        EXPECT_TRUE(RgbNear(frame.At(x, y), 0x000000)) << x << "," << y;
    // From 20 to 39: the start point is drawn and the end point is not, and the rows on either
    // side stay clear.
    for (int32_t x = 20; x < 40; ++x) EXPECT_TRUE(RgbNear(frame.At(x, 30), 0x00FF00)) << x;
    EXPECT_TRUE(RgbNear(frame.At(30, 29), 0x000000));
    EXPECT_TRUE(RgbNear(frame.At(30, 31), 0x000000));
    for (int32_t y = 5; y < 25; ++y) EXPECT_TRUE(RgbNear(frame.At(50, y), 0x0000FF)) << y;
    EXPECT_TRUE(RgbNear(frame.At(51, 15), 0x000000));
    EXPECT_TRUE(RgbNear(frame.At(50, 25), 0x000000)); // up to the end point, not including it
    EXPECT_TRUE(RgbNear(frame.At(60, 10), 0x000000));
}

TEST_F(GfxDeviceTest, ColourKeyMakesItsTexelsTransparent)
{
    // Magenta left half, grey right half, drawn over blue.
    qv::TPixels pixels(16, 8);
    pixels.Fill(0, 0, 8, 8, 0xFFFF00FFu);
    pixels.Fill(8, 0, 8, 8, 0xFF808080u);
    struct Case {
        const char* Name;
        uint32_t Key;
        uint32_t Left;
    };
    // A key of 0 switches the keying off. The alpha of the key is ignored, but its colour has to
    // match exactly: FF00FE differs from the magenta by one step of blue and removes nothing.
    // Where a texel is removed, the blue below shows through.
    const Case cases[] = {
        {"none", 0, 0xFF00FF},
        {"magenta", 0xFFFF00FFu, 0x0000FF},
        {"magenta, other alpha", 0x00FF00FFu, 0x0000FF},
        {"a colour the picture lacks", 0xFFFF00FEu, 0xFF00FF},
    };
    float y = 0;
    for (const Case& c : cases) {
        const std::string name = std::string("key ") + c.Name;
        // A name for each case, so that the image built for one key cannot be handed out for
        // another.
        Describe(name, pixels, {}, {}, 1, c.Key);
        Canvas().FillRect(0, y, 16, 8, qv::ColorQuad(Blue), fxNoBlend);
        Canvas().TexQuad(Image(name), 0, nullptr, false, false, Rect(0, y, 16, 8), qv::ColorQuad(White), fxBlend);
        y += 10;
    }
    const qv::TPixels frame = Frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto py = static_cast<int32_t>(i) * 10 + 4;
        EXPECT_TRUE(RgbNear(frame.At(3, py), cases[i].Left)) << cases[i].Name;
        EXPECT_TRUE(RgbNear(frame.At(12, py), 0x808080)) << cases[i].Name;
    }
}

TEST_F(GfxDeviceTest, FontTextRunsItsGradientOverTheGlyphCell)
{
    // Cells of 10 x 12 with a one-pixel border: 'A' fills its 8 x 10, 'B'
    // only its left 4 columns.
    qv::TPixels sheet(20, 12);
    sheet.Fill(1, 1, 8, 10, White);
    sheet.Fill(11, 1, 4, 10, White);
    Describe("glyphs", sheet);
    GfxFontSpec spec;
    spec.GlyphImage = "glyphs";
    spec.PatternSize = {10, 12};
    spec.GlyphCount = 2;
    spec.FirstLetter = 'A';
    // The listed widths are advances: 'A' draws 8 columns and moves the pen by 9, which leaves one
    // empty column before 'B'.
    spec.CharInfo = {{'A', 9}, {'B', 6}};
    Device.Fonts().Source = [&](const std::string& name) -> std::optional<GfxFontSpec> {
        if (name == "test") return spec;
        return std::nullopt;
    };
    // Asked for with a capital, while the source compares with "test": the name reaches the source
    // in lower case.
    TGfxNativeFont* font = Device.Fonts().Font("Test");
    ASSERT_NE(font, nullptr);
    struct Case {
        int32_t Scale;   // 16.16
        int32_t Spacing; // added to each advance
    };
    // 65536 is a scale of 1 and 131072 a scale of 2. The extra spacing is scaled together with the
    // advance.
    const Case cases[] = {{65536, 0}, {131072, 0}, {65536, 3}};
    int32_t top = 0;
    for (const Case& c : cases) {
        font->Scale = c.Scale;
        font->Spacing = c.Spacing;
        font->TextOut("AB", 300, static_cast<float>(top), Red, Blue);
        top += 40;
    }
    const qv::TPixels frame = Frame();
    // The colour of row k of a cell H rows high: its centre lies (k + 0.5) / H down.
    auto gradient = [](int32_t k, int32_t h) {
        // Measured at the centre of the row. For the first of 10 rows t is 0.05, so red is 242 and
        // blue 13; neither end of the gradient is reached exactly.
        const double t = (k + 0.5) / h;
        const auto r = static_cast<uint32_t>(std::lround(255 * (1 - t)));
        const auto b = static_cast<uint32_t>(std::lround(255 * t));
        return (r << 16) | b;
    };
    top = 0;
    for (const Case& c : cases) {
        const int32_t s = c.Scale / 65536;
        const int32_t w = 8 * s, h = 10 * s;
        // The ink starts at the pen position, so the border of the sheet is not drawn. 'B' begins
        // at 309 in the first case, at 318 with scale 2 and at 312 with spacing 3. Its ink is 4
        // columns wide, half of its cell.
        const int32_t bx = 300 + (9 + c.Spacing) * s, bInk = 4 * s;
        // Both glyphs at their outermost pixels that a magnified sheet does
        // not blend with the transparent border: the edges at scale 1.
        const int32_t in = s - 1;
        for (int32_t x : {300 + in, 300 + w - 1 - in, bx + in, bx + bInk - 1 - in})
            for (int32_t k : {in, h / 2 - 1, h / 2, h - 1 - in})
                EXPECT_TRUE(RgbNear(frame.At(x, top + k), gradient(k, h), 3))
                    << "scale " << s << " spacing " << c.Spacing << " x " << x << " row " << k;
        // Right of each glyph's ink, above and below the cell: nothing.
        for (auto [x, y] : {std::pair{300 + w + in, top + h / 2}, {bx + bInk + in, top + h / 2}, {303, top + h + in}})
            EXPECT_TRUE(RgbNear(frame.At(x, y), 0x000000)) << "scale " << s << " spacing " << c.Spacing << " at " << x
                                                           << "," << y;
        // The last row before the next line of text, which starts 40 rows further down; even at
        // scale 2 the cell is just 20 rows high.
        EXPECT_TRUE(RgbNear(frame.At(303, top + 39), 0x000000));
        top += 40;
    }
}

TEST_F(GfxDeviceTest, UnresolvedNamesRaiseTheDeviceEvent)
{
    std::vector<std::string> failed;
    Device.SymbolUnresolvedEvent = [&](TGfxDevice& d, const std::string& name) {
        EXPECT_EQ(&d, &Device);
        failed.push_back(name);
    };
    auto texture = [&](const std::string& name, const std::filesystem::path& file) {
        GfxImageSpec spec;
        spec.Textures.push_back(file);
        Specs[qv::LowerCase(name)] = spec;
    };
    Describe("Fine", Solid(4, 4, Red));
    texture("Garbage", Temp.Write("garbage.png", "this is not a picture"));
    texture("Missing", Temp.Path() / "missing.png");
    Device.Fonts().Source = [](const std::string& name) -> std::optional<GfxFontSpec> {
        if (name != "sheetless") return std::nullopt;
        GfxFontSpec spec;
        spec.GlyphImage = "NoSheet";
        spec.PatternSize = {10, 12};
        spec.GlyphCount = 1;
        return spec;
    };

    EXPECT_NE(Device.Images().Image("FINE"), nullptr);
    EXPECT_EQ(Device.Images().Image("Nowhere"), nullptr);
    EXPECT_EQ(Device.Images().Image("Garbage"), nullptr);
    EXPECT_EQ(Device.Images().Image("Missing"), nullptr);
    EXPECT_EQ(Device.Fonts().Font("NoFont"), nullptr);
    EXPECT_EQ(Device.Fonts().Font("Sheetless"), nullptr);
    EXPECT_EQ(failed, (std::vector<std::string>{"Nowhere", "Garbage", "Missing", "NoFont", "Sheetless"}));
}

} // namespace

TEST_F(GfxDeviceTest, TexQuadsDrawWhatTexQuadDrawsForEach)
{
    // 24 patterns of 8 x 8 over two textures: 1 and 17 share a slot of the
    // canvas's lookup table and lie in different textures; -1 and 99 are none.
    GfxImageSpec spec;
    // A sheet 32 wide holds 4 cells in a row. The first texture with its 32 rows takes patterns 0
    // to 15 and the second with 16 rows takes 16 to 23.
    spec.PatternSize = {8, 8};
    spec.PatternCount = 24;
    // The height goes into the green channel, so cells at the same place in both textures differ:
    // pattern 1 starts with green 32 and pattern 17 with green 16. Taking one for the other would
    // change the frame.
    for (const auto& [name, h] : {std::pair{"first.png", 32}, std::pair{"second.png", 16}}) {
        qv::TPixels p(32, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < 32; ++x)
                p.Set(x, y, 0xFF000040u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 8 + h) << 8);
        const auto file = Temp.Path() / name;
        ASSERT_TRUE(qv::SavePng(file, p));
        spec.Textures.push_back(file);
    }
    Specs["sheet"] = spec;
    Device.Images().Source = [this](const std::string& lower) -> std::optional<GfxImageSpec> {
        auto it = Specs.find(lower);
        if (it == Specs.end()) return std::nullopt;
        return it->second;
    };
    TGfxImage& sheet = Image("sheet");
    ASSERT_EQ(sheet.Textures.size(), 2u);

    // More quads than the canvas gathers before it flushes by itself.
    const int32_t patterns[] = {1, 17, 1, -1, 5, 23, 99, 17, 0, 16};
    std::vector<TPatternQuad> quads(20000);
    for (size_t i = 0; i < quads.size(); ++i) {
        // Keeps x below 790 and y below 590, so the 9 x 9 quads stay on the 800 x 600 screen. They
        // overlap heavily, which makes the result depend on the drawing order.
        const auto x = static_cast<float>(i * 7 % 790), y = static_cast<float>(i * 3 % 590);
        quads[i].Points = Rect(x, y, 9, 9);
        quads[i].Pattern = patterns[i % std::size(patterns)];
        // Scatters the tints over the colour range, with alpha kept at 255.
        quads[i].Color = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFFu);
    }
    const auto draw = [&](bool batch) {
        // An EXPECT, because the lambda returns a value and the ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(Device.BeginScene());
        // Both passes start from the same cleared screen, since the frames are compared pixel by
        // pixel.
        Device.Clear(0xFF000000u);
        if (batch) {
            Canvas().TexQuads(sheet, quads.data(), quads.size(), fxBlend | fxModulate);
        } else {
            for (const TPatternQuad& q : quads)
                Canvas().TexQuad(sheet, q.Pattern, nullptr, false, false, q.Points, qv::ColorQuad(q.Color),
                                 fxBlend | fxModulate);
        }
        qv::TPixels frame = Frame();
        // More than one call for each of the two textures, so the quads really were split into
        // several runs.
        EXPECT_GT(Device.DrawCalls(), 2);
        Device.EndScene();
        return std::pair{frame, Device.DrawCalls()};
    };
    const auto [single, singleCalls] = draw(false);
    const auto [batch, batchCalls] = draw(true);
    // The batch has to break into runs at the same places as the single calls do.
    EXPECT_EQ(batchCalls, singleCalls);
    // Counts the differing pixels and compares the sum once, so a bad batch gives one failure and
    // not thousands. The comparison is exact and includes alpha, as both frames come from the same
    // device.
    int32_t off = 0;
    for (int32_t y = 0; y < single.Height; ++y)
        for (int32_t x = 0; x < single.Width; ++x) off += single.At(x, y) != batch.At(x, y) ? 1 : 0;
    EXPECT_EQ(off, 0);
}
