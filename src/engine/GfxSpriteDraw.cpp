/*
 * Turns each request to draw a pattern into a source rectangle, a destination quad and one TexQuad
 * call on the canvas. The scaled routines meet in Scaled and the rotated ones in Rotated, which
 * give up when the canvas or image is null; DrawPattern and DrawPatternQuad build their own quads
 * and make that check themselves. The source rectangle and the drawn size travel separately, so a
 * caller can stretch the source, and a wrapped source edge does not change the size. Nothing is
 * kept between calls, so they can come in any order.
 */
#include "engine/GfxSpriteDraw.h"

#include "engine/GfxSpriteGeometry.h"

namespace {

// Source rectangle from (Left, Top) to (Right, Bottom); 64-bit sums so that
// extreme arguments cannot overflow.
TIntRect Src(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // The casts bring the edges back to 32 bits and may wrap: left 2147483647 with width 10 gives
    // a right edge of -2147483639. For that reason callers with their own source rectangle pass
    // the drawn size beside it instead of measuring it.
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
}

TPointF Pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// W x H is the size of the source as given: a source rectangle whose far
// edge wrapped past the integer range still draws at that size.
void Scaled(TGfxCanvas* canvas, const TGfxImage* image, int32_t pattern, double x, double y, const TIntRect& src,
            double w, double h, double scaleX, double scaleY, uint8_t mode, bool mirror, bool flip,
            const TColorQuad& colors, uint32_t drawFx)
{
    // DrawPatternScaled comes here with a null image still in hand, so this test has to stand
    // before the image is dereferenced.
    if (!canvas || !image) return;
    TPointQuad quad;
    if (mode == 0)
        quad = QuadScaled(x, y, w, h, scaleX, scaleY);
    else if (mode == 1)
        quad = QuadScaledCentred(x, y, w, h, scaleX, scaleY);
    else
        return;
    canvas->TexQuad(*image, pattern, &src, mirror, flip, quad, colors, drawFx);
}

// The pivot goes to QuadRotatedScaled twice, as a screen point and as an offset inside the
// rectangle. With x = 100 and midX = 16 the screen pivot is 116, and the left edge lies 16 before
// it, back at 100 while there is no rotation or scale. Width and height set the drawn size and
// need not match src.
void Rotated(TGfxCanvas* canvas, const TGfxImage* image, int32_t pattern, double x, double y, const TIntRect& src,
             double width, double height, double midX, double midY, double angle, double scaleX, double scaleY,
             bool mirror, bool flip, const TColorQuad& colors, uint32_t drawFx)
{
    if (!canvas || !image) return;
    const TPointQuad quad =
        QuadRotatedScaled(Pt(x + midX, y + midY), Pt(width, height), Pt(midX, midY), angle, scaleX, scaleY);
    canvas->TexQuad(*image, pattern, &src, mirror, flip, quad, colors, drawFx);
}

// Callers work out the source before the shared routine has tested the image, so a null image has
// to give a 0 x 0 rectangle here rather than be dereferenced.
TIntRect Visible(const TGfxImage* image)
{
    const TPoint2 v = image ? image->VisibleSize() : TPoint2{};
    return {0, 0, v.X, v.Y};
}

} // namespace

void DrawPatternScaled(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y, double ScaleX,
                       double ScaleY, uint8_t Mode, bool Mirror, bool Flip, const TColorQuad& Colors, uint32_t DrawFx)
{
    const TIntRect src = Visible(Image);
    // Right and Bottom can stand for width and height only because the visible rectangle starts at
    // (0, 0).
    Scaled(Canvas, Image, Pattern, X, Y, src, src.Right, src.Bottom, ScaleX, ScaleY, Mode, Mirror, Flip, Colors,
           DrawFx);
}

void DrawPatternPartScaled(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                           int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, double ScaleX,
                           double ScaleY, uint8_t Mode, bool Mirror, bool Flip, const TColorQuad& Colors,
                           uint32_t DrawFx)
{
    // One operand is widened before each addition, so the sum is made in 64 bits. Widening the
    // finished sum would be too late, as the signed 32-bit overflow would already have happened.
    const TIntRect src = Src(SrcLeft, SrcTop, int64_t{SrcLeft} + SrcWidth, int64_t{SrcTop} + SrcHeight);
    Scaled(Canvas, Image, Pattern, X, Y, src, SrcWidth, SrcHeight, ScaleX, ScaleY, Mode, Mirror, Flip, Colors,
           DrawFx);
}

void DrawPattern(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y,
                 const TColorQuad& Colors, uint32_t DrawFx)
{
    if (!Canvas || !Image) return;
    const TPoint2 v = Image->VisibleSize();
    // The corners run clockwise from the top-left: a 32 x 16 pattern at (10, 20) gives (10, 20),
    // (42, 20), (42, 36), (10, 36).
    const TPointQuad quad = {Pt(X, Y), Pt(X + v.X, Y), Pt(X + v.X, Y + v.Y), Pt(X, Y + v.Y)};
    Canvas->TexQuad(*Image, Pattern, nullptr, false, false, quad, Colors, DrawFx);
}

void DrawPatternScaledBGRA(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y,
                           double ScaleX, double ScaleY, uint8_t Mode, bool Mirror, bool Flip, uint8_t Blue,
                           uint8_t Green, uint8_t Red, uint8_t Alpha, uint32_t DrawFx)
{
    DrawPatternScaled(Canvas, Image, Pattern, X, Y, ScaleX, ScaleY, Mode, Mirror, Flip,
                      ColorQuadFromBytes(Blue, Green, Red, Alpha), DrawFx);
}

void DrawPatternScaled4C(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y,
                         double ScaleX, double ScaleY, uint8_t Mode, bool Mirror, bool Flip, uint32_t Color1,
                         uint32_t Color2, uint32_t Color3, uint32_t Color4, uint32_t DrawFx)
{
    DrawPatternScaled(Canvas, Image, Pattern, X, Y, ScaleX, ScaleY, Mode, Mirror, Flip,
                      TColorQuad{Color1, Color2, Color3, Color4}, DrawFx);
}

void DrawPatternQuad(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X1, double Y1, double X2,
                     double Y2, double X3, double Y3, double X4, double Y4, bool Mirror, bool Flip,
                     const TColorQuad& Colors, uint32_t DrawFx)
{
    // This routine bypasses the shared helpers, so it makes the null test itself before reading
    // the padding.
    if (!Canvas || !Image) return;
    // The full cell, expressed from the top-left of the visible area.
    const int64_t left = -(Image->PaddingSize.X / 2);
    const int64_t top = -(Image->PaddingSize.Y / 2);
    // The origin was moved back by half the padding, so the edges can lie outside the visible
    // area. A cell 64 wide with padding 10 runs from -5 to 59; odd padding 5 is halved to 2 and
    // gives -2 to 62.
    const TIntRect src = Src(left, top, left + Image->PatternSize.X, top + Image->PatternSize.Y);
    const TPointQuad quad = {Pt(X1, Y1), Pt(X2, Y2), Pt(X3, Y3), Pt(X4, Y4)};
    Canvas->TexQuad(*Image, Pattern, &src, Mirror, Flip, quad, Colors, DrawFx);
}

void DrawPatternRotated(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y, double MidX,
                        double MidY, double Angle, double ScaleX, double ScaleY, bool Mirror, bool Flip,
                        const TColorQuad& Colors, uint32_t DrawFx)
{
    const TIntRect src = Visible(Image);
    Rotated(Canvas, Image, Pattern, X, Y, src, src.Width(), src.Height(), MidX, MidY, Angle, ScaleX, ScaleY, Mirror,
            Flip, Colors, DrawFx);
}

void DrawPatternPartRotated(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                            int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, double MidX,
                            double MidY, double Angle, double ScaleX, double ScaleY, bool Mirror, bool Flip,
                            const TColorQuad& Colors, uint32_t DrawFx)
{
    const TIntRect src = Src(SrcLeft, SrcTop, int64_t{SrcLeft} + SrcWidth, int64_t{SrcTop} + SrcHeight);
    Rotated(Canvas, Image, Pattern, X, Y, src, SrcWidth, SrcHeight, MidX, MidY, Angle, ScaleX, ScaleY, Mirror, Flip,
            Colors, DrawFx);
}

void DrawPatternPartRotatedMid(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                               int32_t DestWidth, int32_t DestHeight, int32_t SrcLeft, int32_t SrcTop,
                               int32_t SrcWidth, int32_t SrcHeight, double MidX, double MidY, double Angle,
                               double ScaleX, double ScaleY, bool Mirror, bool Flip, const TColorQuad& Colors,
                               uint32_t DrawFx)
{
    const TIntRect src = Src(SrcLeft, SrcTop, int64_t{SrcLeft} + SrcWidth, int64_t{SrcTop} + SrcHeight);
    // The destination size replaces the source size, so the pivot is measured in destination
    // pixels: a source 32 wide drawn 64 wide turns about its middle with MidX = 32, not 16.
    Rotated(Canvas, Image, Pattern, X, Y, src, DestWidth, DestHeight, MidX, MidY, Angle, ScaleX, ScaleY, Mirror, Flip,
            Colors, DrawFx);
}

void DrawPatternCutRotated(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                           int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, int32_t CutLeft,
                           int32_t CutTop, int32_t CutRight, int32_t CutBottom, double MidX, double MidY,
                           double Angle, double ScaleX, double ScaleY, bool Mirror, bool Flip,
                           const TColorQuad& Colors, uint32_t DrawFx)
{
    // With SrcLeft 10, SrcWidth 50, CutLeft 5 and CutRight 8 the source runs from 15 to 52, which
    // is 37 wide.
    const TIntRect src = Src(int64_t{SrcLeft} + CutLeft, int64_t{SrcTop} + CutTop,
                             int64_t{SrcLeft} + SrcWidth - CutRight, int64_t{SrcTop} + SrcHeight - CutBottom);
    // The size is converted to double before the cuts come off, so extreme arguments cannot
    // overflow an int.
    const double width = static_cast<double>(SrcWidth) - CutLeft - CutRight;
    const double height = static_cast<double>(SrcHeight) - CutTop - CutBottom;
    // Moving the position by the left and top cuts keeps the remaining pixels in place. MidX and
    // MidY then count from the corner of the cut rectangle, so the screen pivot is X + CutLeft +
    // MidX; to turn about the same point as the uncut drawing, a caller takes CutLeft off MidX and
    // CutTop off MidY.
    Rotated(Canvas, Image, Pattern, static_cast<double>(X) + CutLeft, static_cast<double>(Y) + CutTop, src, width,
            height, MidX, MidY, Angle, ScaleX, ScaleY, Mirror, Flip, Colors, DrawFx);
}
