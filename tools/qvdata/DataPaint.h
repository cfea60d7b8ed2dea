#pragma once
#include "DataSheets.h"

#include <cstdint>
#include <initializer_list>

namespace qvdata {

inline constexpr double Pi = 3.14159265358979323846;

// A colour written as 0xRRGGBB.
inline TColour Rgb(uint32_t rgb, double a = 1)
{
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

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
// Gradients through their stops: along the line from (X0, Y0) to (X1, Y1),
// and from the circle (X0, Y0, R0) out to the circle (X1, Y1, R1).
struct TStop {
    double At;
    TColour Colour;
};
void LinearGradient(cairo_t* c, double x0, double y0, double x1, double y1, std::initializer_list<TStop> stops);
void RadialGradient(cairo_t* c, double x0, double y0, double r0, double x1, double y1, double r1,
                    std::initializer_list<TStop> stops);
void VerticalGradient(cairo_t* c, double y0, double y1, std::initializer_list<TStop> stops);
// Rays of light from (Cx, Cy), long and short by turns, added to what lies
// under them and fading from Inner at the middle to Outer at their tips.
void RayBurst(cairo_t* c, double cx, double cy, int rays, double longLen, double shortLen, double longWidth,
              double shortWidth, const TColour& inner, const TColour& outer);
// A four-pointed sparkle, the motif of the school's gold work; the gilded one
// is filled in light gold and outlined in dark gold.
void Sparkle(cairo_t* c, double cx, double cy, double r);
void GildedSparkle(cairo_t* c, double cx, double cy, double r, const TPalette& pal, double edge = 0.8);
// Strokes the current path in Colour.
void Stroke(cairo_t* c, const TColour& colour, double width);
// Parchment: warm paper with darker edges and faint fibres (fills the rectangle).
void Parchment(cairo_t* c, double x, double y, double w, double h, const TPalette& pal, uint32_t seed);

} // namespace qvdata
