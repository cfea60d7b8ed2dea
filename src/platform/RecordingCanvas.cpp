/*
 * Each drawing call becomes one Call, appended to Calls in the order made, with the fields its
 * kind does not use left at their defaults. Lines, pixels and text are fitted into the same
 * four-corner arrays as quads.
 */
#include "platform/RecordingCanvas.h"

#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"

void TRecordingCanvas::TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                               const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx)
{
    Call c;
    c.What = Kind::TexQuad;
    c.Image = image.Name;
    c.Pattern = pattern;
    // The rectangle is copied, so the record does not depend on the caller's pointer; a null one
    // leaves HasSrc false.
    if (src) {
        c.HasSrc = true;
        c.Src = *src;
    }
    c.Mirror = mirror;
    c.Flip = flip;
    c.Points = points;
    c.Colors = colors;
    c.DrawFx = drawFx;
    Calls.push_back(std::move(c));
}

void TRecordingCanvas::FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx)
{
    Call c;
    c.What = Kind::FillQuad;
    c.Points = points;
    c.Colors = colors;
    c.DrawFx = drawFx;
    Calls.push_back(std::move(c));
}

void TRecordingCanvas::Line(TPointF from, TPointF to, uint32_t color)
{
    Call c;
    c.What = Kind::Line;
    // Corners 0 and 3 hold the start, 1 and 2 the end.
    c.Points = {from, to, to, from};
    c.Colors = {color, color, color, color};
    Calls.push_back(std::move(c));
}

void TRecordingCanvas::PutPixel(TPointF at, uint32_t color)
{
    Call c;
    c.What = Kind::Pixel;
    c.Points = {at, at, at, at};
    c.Colors = {color, color, color, color};
    Calls.push_back(std::move(c));
}

void TRecordingCanvas::Text(const TGfxNativeFont& font, std::string_view text, float x, float y, uint32_t top,
                            uint32_t bottom)
{
    Call c;
    c.What = Kind::Text;
    c.Image = font.Name;
    c.Text = std::string(text);
    c.Points = {TPointF{x, y}, TPointF{x, y}, TPointF{x, y}, TPointF{x, y}};
    // Corners 0 and 1 take the top colour, 2 and 3 the bottom one.
    c.Colors = {top, top, bottom, bottom};
    Calls.push_back(std::move(c));
}
