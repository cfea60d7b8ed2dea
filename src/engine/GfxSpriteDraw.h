#pragma once
#include "platform/GfxCanvas.h"
#include "platform/GfxImages.h"
#include "platform/GfxTypes.h"

#include <cstdint>

// Routines that draw one pattern of an image (or a rectangle inside it) as
// one textured quad. Source rectangles are in the pixels of the pattern,
// measured from the top-left of its visible area (the cell less its padding).
// Mode 0 scales from the top-left, Mode 1 about the centre; any other Mode
// draws nothing. A missing canvas or image draws nothing.

void DrawPatternScaled(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y, double ScaleX,
                       double ScaleY, uint8_t Mode, bool Mirror, bool Flip, const TColorQuad& Colors, uint32_t DrawFx);

void DrawPatternPartScaled(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                           int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, double ScaleX,
                           double ScaleY, uint8_t Mode, bool Mirror, bool Flip, const TColorQuad& Colors,
                           uint32_t DrawFx);

// The whole pattern at its visible size, neither mirrored nor flipped.
void DrawPattern(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y,
                 const TColorQuad& Colors, uint32_t DrawFx);

void DrawPatternScaledBGRA(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y,
                           double ScaleX, double ScaleY, uint8_t Mode, bool Mirror, bool Flip, uint8_t Blue,
                           uint8_t Green, uint8_t Red, uint8_t Alpha, uint32_t DrawFx);

void DrawPatternScaled4C(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y,
                         double ScaleX, double ScaleY, uint8_t Mode, bool Mirror, bool Flip, uint32_t Color1,
                         uint32_t Color2, uint32_t Color3, uint32_t Color4, uint32_t DrawFx);

// The full cell, padding included, onto the corners top-left, top-right,
// bottom-right, bottom-left.
void DrawPatternQuad(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X1, double Y1, double X2,
                     double Y2, double X3, double Y3, double X4, double Y4, bool Mirror, bool Flip,
                     const TColorQuad& Colors, uint32_t DrawFx);

// In the rotated routines MidX, MidY is the pivot measured from the top-left
// of the drawn rectangle; it stays fixed on screen while the quad turns.
void DrawPatternRotated(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, double X, double Y, double MidX,
                        double MidY, double Angle, double ScaleX, double ScaleY, bool Mirror, bool Flip,
                        const TColorQuad& Colors, uint32_t DrawFx);

void DrawPatternPartRotated(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                            int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, double MidX,
                            double MidY, double Angle, double ScaleX, double ScaleY, bool Mirror, bool Flip,
                            const TColorQuad& Colors, uint32_t DrawFx);

// As DrawPatternPartRotated, the source stretched to DestWidth x DestHeight.
void DrawPatternPartRotatedMid(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                               int32_t DestWidth, int32_t DestHeight, int32_t SrcLeft, int32_t SrcTop,
                               int32_t SrcWidth, int32_t SrcHeight, double MidX, double MidY, double Angle,
                               double ScaleX, double ScaleY, bool Mirror, bool Flip, const TColorQuad& Colors,
                               uint32_t DrawFx);

// The source rectangle less the cuts on each side; without rotation or scale
// the part that is left stays where it was in the uncut drawing.
void DrawPatternCutRotated(TGfxCanvas* Canvas, const TGfxImage* Image, int32_t Pattern, int32_t X, int32_t Y,
                           int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, int32_t CutLeft,
                           int32_t CutTop, int32_t CutRight, int32_t CutBottom, double MidX, double MidY,
                           double Angle, double ScaleX, double ScaleY, bool Mirror, bool Flip,
                           const TColorQuad& Colors, uint32_t DrawFx);
