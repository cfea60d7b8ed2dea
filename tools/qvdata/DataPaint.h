#pragma once
#include "DataSheets.h"

namespace qvdata {

inline constexpr double Pi = 3.14159265358979323846;

// Paints one cell of the pop-up form skin, as a source entry describes it
// ("painter" and its parameters), in the palette's colours.
TPixels PaintSkinCell(const TSource& src, const json& cell, const TPalette& palette);

// Paints one particle picture: white shapes with soft alpha, tinted by the
// particle colours at drawing time.
TPixels PaintParticle(const TSource& src, const std::string& shape, int size);

// Strokes shared by the skin and the scenes. The shape helpers only build a
// path; the gradient helpers only set the source.
void RoundedRect(cairo_t* c, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* c, double cx, double cy, double rx, double ry);
void VerticalGradient(cairo_t* c, double y0, double y1, const TColour& top, const TColour& bottom);
void RadialGradient(cairo_t* c, double cx, double cy, double r, const TColour& inner, const TColour& outer);
// Rays of light from (Cx, Cy), long and short by turns, added to what lies
// under them and fading from Inner at the middle to Outer at their tips.
void RayBurst(cairo_t* c, double cx, double cy, int rays, double longLen, double shortLen, double longWidth,
              double shortWidth, const TColour& inner, const TColour& outer);
// A four-pointed sparkle, the motif of the school's gold work.
void Sparkle(cairo_t* c, double cx, double cy, double r);
// Parchment: warm paper with darker edges and faint fibres (fills the rectangle).
void Parchment(cairo_t* c, double x, double y, double w, double h, const TPalette& pal, uint32_t seed);

} // namespace qvdata
