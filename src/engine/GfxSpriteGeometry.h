#pragma once
#include "platform/GfxTypes.h"

// Destination quadrangles, overlap tests and the even-odd point test shared by
// the sprites and by screens that draw directly. Arithmetic is done in double
// precision; results are stored as 32-bit floats. "Nearest integer" always
// sends an exact half to the even neighbour.

// The rectangle (X, Y, round(W * ScaleX), round(H * ScaleY)): grows from the
// top-left.
TPointQuad QuadScaled(double X, double Y, double W, double H, double ScaleX, double ScaleY);

// Grows about the centre of the unscaled rectangle. With both scales exactly
// 1.0 the rectangle (X, Y, W, H) is returned as it is, fractions included.
TPointQuad QuadScaledCentred(double X, double Y, double W, double H, double ScaleX, double ScaleY);

// The rectangle (-Middle, Size), scaled, turned by Angle (radians, clockwise
// on screen) about Middle, with Middle landing on Position.
TPointQuad QuadRotatedScaled(TPointF Position, TPointF Size, TPointF Middle, double Angle, double ScaleX,
                             double ScaleY);

// True when some corner of B lies inside A (edges included). Only B's corners
// are tested: A lying wholly inside a larger B does not count.
bool OverlapQuad(const TPointQuad& A, const TPointQuad& B);

// The even-odd rule. The right and bottom edges of an axis-aligned square
// belong to it, the left and top edges do not.
bool PointInPolygon(TPointF P, const TGfxPolygon& Poly);

// Samples the edges of the smaller polygon at one-pixel steps against the
// larger one, then tests each polygon's first point against the other.
bool OverlapPolygon(const TGfxPolygon& A, const TGfxPolygon& B);
