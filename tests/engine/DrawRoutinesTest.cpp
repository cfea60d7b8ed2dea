/*
 * Runs the pattern drawing routines against a recording canvas and compares the recorded quads
 * with values worked out by hand. A table in the first test pairs a call with the quad it must
 * give; Want builds that expectation and ExpectCall compares it with the recording. The later
 * tests hold two routines against each other, push source coordinates to the integer limit, and
 * check the inputs that must draw nothing.
 */
#include "engine/GfxSpriteDraw.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numbers>

namespace {

using Call = TRecordingCanvas::Call;

// A sheet of 20 x 16 cells with 4 x 2 pixels of padding: 16 x 14 visible.
TGfxImage Sheet()
{
    // Six patterns, so the indices 0 to 5 used below all exist.
    TGfxImage image;
    image.Name = "sheet";
    image.PatternSize = {20, 16};
    image.PaddingSize = {4, 2};
    image.PatternCount = 6;
    return image;
}

// Four different values, so that corners swapped or repeated on the way to the canvas show up.
constexpr TColorQuad Colors = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};

// Corners run top-left, top-right, bottom-right, bottom-left, the order in which the expected
// points are compared.
TPointQuad Rect(float x, float y, float w, float h) { return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

void ExpectCall(const Call& got, const Call& want)
{
    EXPECT_EQ(got.What, TRecordingCanvas::Kind::TexQuad);
    EXPECT_EQ(got.Image, "sheet");
    EXPECT_EQ(got.Pattern, want.Pattern);
    EXPECT_EQ(got.HasSrc, want.HasSrc);
    // A call recorded without a source rectangle has no Src worth comparing.
    if (want.HasSrc) {
        EXPECT_EQ(got.Src, want.Src);
    }
    EXPECT_EQ(got.Mirror, want.Mirror);
    EXPECT_EQ(got.Flip, want.Flip);
    for (int i = 0; i < 4; ++i) {
        // The tolerance absorbs rounding from the sine and cosine of rotated cases.
        EXPECT_NEAR(got.Points[i].X, want.Points[i].X, 1e-4f) << "corner " << i;
        EXPECT_NEAR(got.Points[i].Y, want.Points[i].Y, 1e-4f) << "corner " << i;
    }
    EXPECT_EQ(got.Colors, want.Colors);
    EXPECT_EQ(got.DrawFx, want.DrawFx);
}

// A null src stands for a call that hands the canvas no source rectangle, as DrawPattern is
// expected to do.
Call Want(int32_t pattern, const TIntRect* src, bool mirror, bool flip, const TPointQuad& points,
          const TColorQuad& colors, uint32_t fx)
{
    Call c;
    c.Pattern = pattern;
    c.HasSrc = src != nullptr;
    if (src) c.Src = *src;
    c.Mirror = mirror;
    c.Flip = flip;
    c.Points = points;
    c.Colors = colors;
    c.DrawFx = fx;
    return c;
}

using Draw = std::function<void(TGfxCanvas*, const TGfxImage*)>;

TEST(DrawRoutines, EachDrawsOneQuadWithItsSourceAndDestination)
{
    const double pi = std::numbers::pi;
    // The cell less its padding: 20 - 4 = 16 wide, 16 - 2 = 14 high.
    const TIntRect visible{0, 0, 16, 14};
    // Rectangles hold edges, not sizes: left 2 and top 3 with a size of 10 x 8 give right 12 and
    // bottom 11.
    const TIntRect part{2, 3, 12, 11};
    // Half the padding is added on each side of the visible area: 2 left and right, 1 above and
    // below. The result is the 20 x 16 cell, starting at negative coordinates.
    const TIntRect fullCell{-2, -1, 18, 15};
    const TIntRect part2{4, 2, 10, 10};
    // The 16 x 14 source after cuts of 2, 3, 4 and 1 from left, top, right and bottom: right is 16
    // - 4 = 12, bottom 14 - 1 = 13.
    const TIntRect cut{2, 3, 12, 13};
    // In the centred case 16 x 14 at 0.5 becomes 8 x 7. Its left is 10 + 8 - 4 = 14; its top would
    // be 20 + 7 - 3.5 = 23.5 and is expected at 24, on a whole pixel.
    struct Case {
        const char* Name;
        Draw Run;
        Call Want;
    } cases[] = {
        {"scaled from the top-left, 3.5 -> 4 and 7 stays",
         [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternScaled(c, i, 2, 10, 20, 0.5, 0.5, 0, true, false, Colors, 770); },
         Want(2, &visible, true, false, Rect(10, 20, 8, 7), Colors, 770)},
        {"scaled about the centre",
         [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternScaled(c, i, 2, 10, 20, 0.5, 0.5, 1, false, true, Colors, 258); },
         Want(2, &visible, false, true, Rect(14, 24, 8, 7), Colors, 258)},
        {"part scaled from the top-left",
         [](TGfxCanvas* c, const TGfxImage* i) {
             // The width is 10 * 1.5 = 15; mode 0 leaves the top-left corner at 5, 6.
             DrawPatternPartScaled(c, i, 1, 5, 6, 2, 3, 10, 8, 1.5, 1.0, 0, false, true, Colors, 258);
         },
         Want(1, &part, false, true, Rect(5, 6, 15, 8), Colors, 258)},
        {"part scaled about the centre",
         [](TGfxCanvas* c, const TGfxImage* i) {
             // Mode 1 keeps the centre of the unscaled part, 5 + 5 and 6 + 4. The 20 x 16 result
             // around 10, 10 therefore starts at 0, 2.
             DrawPatternPartScaled(c, i, 1, 5, 6, 2, 3, 10, 8, 2.0, 2.0, 1, true, true, Colors, 770);
         },
         Want(1, &part, true, true, Rect(0, 2, 20, 16), Colors, 770)},
        {"whole pattern at its visible size",
         [](TGfxCanvas* c, const TGfxImage* i) { DrawPattern(c, i, 3, 1.5, 2.5, Colors, 258); },
         Want(3, nullptr, false, false, Rect(1.5f, 2.5f, 16, 14), Colors, 258)},
        {"bytes make four equal corners",
         [](TGfxCanvas* c, const TGfxImage* i) {
             // The first byte is the lowest of the colour and the last the highest, which gives
             // 0x44332211.
             DrawPatternScaledBGRA(c, i, 0, 0, 0, 1, 1, 0, false, false, 0x11, 0x22, 0x33, 0x44, 768);
         },
         Want(0, &visible, false, false, Rect(0, 0, 16, 14), qv::ColorQuad(0x44332211u), 768)},
        {"four corner colours in order",
         [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternScaled4C(c, i, 0, 0, 0, 1, 1, 1, false, false, 1, 2, 3, 4, 770); },
         Want(0, &visible, false, false, Rect(0, 0, 16, 14), TColorQuad{1, 2, 3, 4}, 770)},
        {"quad takes the full cell, padding included",
         [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternQuad(c, i, 4, 1, 2, 30, 3, 28, 40, 0, 35, true, true, Colors, 770); },
         Want(4, &fullCell, true, true, {{{1, 2}, {30, 3}, {28, 40}, {0, 35}}}, Colors, 770)},
        {"rotated scales about the pivot",
         [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternRotated(c, i, 5, 100, 50, 8, 7, 0, 2, 1, false, false, Colors, 770); },
         Want(5, &visible, false, false, Rect(92, 50, 32, 14), Colors, 770)},
        {"part rotated a quarter turn about its pivot",
         [pi](TGfxCanvas* c, const TGfxImage* i) {
             // The pivot lands at 10 + 3, 20 + 4 = 13, 24. A quarter turn takes an offset (x, y)
             // to (-y, x), so the top-left corner at (-3, -4) moves to (4, -3), which is 17, 21.
             // The source corners keep their order, so the list starts at the turned top-left.
             DrawPatternPartRotated(c, i, 0, 10, 20, 4, 2, 6, 8, 3, 4, pi / 2, 1, 1, true, false, Colors, 770);
         },
         Want(0, &part2, true, false, {{{17, 21}, {17, 27}, {9, 27}, {9, 21}}}, Colors, 770)},
        {"part stretched to the destination size",
         [](TGfxCanvas* c, const TGfxImage* i) {
             // The 6 x 8 source is stretched to 12 x 16 by the destination size, with both scales
             // at 1.
             DrawPatternPartRotatedMid(c, i, 0, 10, 20, 12, 16, 4, 2, 6, 8, 0, 0, 0, 1, 1, false, true, Colors, 258);
         },
         Want(0, &part2, false, true, Rect(10, 20, 12, 16), Colors, 258)},
        {"cut part stays where it was",
         [](TGfxCanvas* c, const TGfxImage* i) {
             // The left and top cuts also shift the destination, to 10 + 2 and 20 + 3, so the
             // remaining 10 x 10 pixels stay in place instead of sliding to the corner.
             DrawPatternCutRotated(c, i, 0, 10, 20, 0, 0, 16, 14, 2, 3, 4, 1, 0, 0, 0, 1, 1, false, false, Colors, 770);
         },
         Want(0, &cut, false, false, Rect(12, 23, 10, 10), Colors, 770)},
    };
    const TGfxImage image = Sheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new canvas for each case, so the count below covers this one call.
        TRecordingCanvas canvas;
        c.Run(&canvas, &image);
        // An assertion rather than an expectation: Calls[0] must not be read from an empty list.
        ASSERT_EQ(canvas.Calls.size(), 1u);
        ExpectCall(canvas.Calls[0], c.Want);
    }
}

TEST(DrawRoutines, CutRotatedWithoutCutsDrawsWhatPartRotatedDraws)
{
    const TGfxImage image = Sheet();
    struct Args {
        // The table fills these members by position, so their order must match the rows.
        int32_t X, Y, SrcLeft, SrcTop, SrcWidth, SrcHeight;
        double MidX, MidY, Angle, ScaleX, ScaleY;
        bool Mirror, Flip;
    } cases[] = {
        {0, 0, 0, 0, 16, 14, 0, 0, 0, 1, 1, false, false},
        {-7, 300, 3, 1, 9, 12, 4.5, 6, 0.7, 1.25, 0.5, true, false},
        {640, 12, 8, 7, 8, 7, 2, 3.5, -2.1, 3, 3, false, true},
    };
    for (const auto& a : cases) {
        TRecordingCanvas part, cut;
        DrawPatternPartRotated(&part, &image, 1, a.X, a.Y, a.SrcLeft, a.SrcTop, a.SrcWidth, a.SrcHeight, a.MidX, a.MidY,
                               a.Angle, a.ScaleX, a.ScaleY, a.Mirror, a.Flip, Colors, 770);
        // The four zeros after the source size are the cuts; the other arguments match the call
        // above.
        DrawPatternCutRotated(&cut, &image, 1, a.X, a.Y, a.SrcLeft, a.SrcTop, a.SrcWidth, a.SrcHeight, 0, 0, 0, 0,
                              a.MidX, a.MidY, a.Angle, a.ScaleX, a.ScaleY, a.Mirror, a.Flip, Colors, 770);
        ASSERT_EQ(part.Calls.size(), 1u);
        ASSERT_EQ(cut.Calls.size(), 1u);
        EXPECT_EQ(cut.Calls[0].Src, part.Calls[0].Src);
        // Compared exactly, without the tolerance of ExpectCall: with no cuts both routines must
        // arrive at the same floats, also for fractional pivots and negative angles.
        EXPECT_EQ(cut.Calls[0].Points, part.Calls[0].Points);
        EXPECT_EQ(cut.Calls[0].Mirror, part.Calls[0].Mirror);
        EXPECT_EQ(cut.Calls[0].Flip, part.Calls[0].Flip);
    }
}

TEST(DrawRoutines, PartScaledAtTheEndOfTheIntegerRangeDrawsTheGivenSize)
{
    // The right and bottom edges lie past the 32-bit range: the size drawn is
    // still the one given, in both modes.
    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    const TGfxImage image = Sheet();
    for (uint8_t mode : {0, 1}) {
        // A uint8_t would print as a character, hence the int.
        SCOPED_TRACE(int(mode));
        TRecordingCanvas canvas;
        // The right edge would be big + 10, which a signed 32-bit integer cannot hold. At scale 1
        // both modes give the same rectangle, so one expectation serves for both.
        DrawPatternPartScaled(&canvas, &image, 0, 5, 6, big, big - 1, 10, 8, 1, 1, mode, false, false, Colors, 770);
        ASSERT_EQ(canvas.Calls.size(), 1u);
        const TPointQuad want = Rect(5, 6, 10, 8);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(canvas.Calls[0].Points[i].X, want[i].X) << "corner " << i;
            EXPECT_FLOAT_EQ(canvas.Calls[0].Points[i].Y, want[i].Y) << "corner " << i;
        }
    }
}

TEST(DrawRoutines, ModesOtherThanZeroOrOneAndMissingObjectsDrawNothing)
{
    const TGfxImage image = Sheet();
    // The four routines that take a mode, each with a value other than 0 or 1; 255 is the largest
    // the uint8_t can hold.
    const Draw modal[] = {
        [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternScaled(c, i, 0, 0, 0, 1, 1, 2, false, false, Colors, 770); },
        [](TGfxCanvas* c, const TGfxImage* i) {
            DrawPatternPartScaled(c, i, 0, 0, 0, 0, 0, 4, 4, 1, 1, 255, false, false, Colors, 770);
        },
        [](TGfxCanvas* c, const TGfxImage* i) {
            DrawPatternScaledBGRA(c, i, 0, 0, 0, 1, 1, 3, false, false, 1, 2, 3, 4, 770);
        },
        [](TGfxCanvas* c, const TGfxImage* i) { DrawPatternScaled4C(c, i, 0, 0, 0, 1, 1, 7, false, false, 1, 2, 3, 4, 770); },
    };
    for (const auto& draw : modal) {
        TRecordingCanvas canvas;
        draw(&canvas, &image);
        EXPECT_TRUE(canvas.Calls.empty());
    }
    // Without an image or a canvas nothing is drawn and nothing breaks.
    TRecordingCanvas canvas;
    DrawPattern(&canvas, nullptr, 0, 0, 0, Colors, 258);
    DrawPatternRotated(&canvas, nullptr, 0, 0, 0, 0, 0, 0, 1, 1, false, false, Colors, 258);
    // With no canvas there is nothing to record, so this call and the next pass by returning
    // without a crash. The empty list below speaks for the two calls without an image.
    DrawPatternQuad(nullptr, &image, 0, 0, 0, 1, 0, 1, 1, 0, 1, false, false, Colors, 258);
    DrawPatternScaled(nullptr, &image, 0, 0, 0, 1, 1, 0, false, false, Colors, 258);
    EXPECT_TRUE(canvas.Calls.empty());
}

} // namespace
