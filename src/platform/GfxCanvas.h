#pragma once
#include "platform/GfxTypes.h"

#include <cstddef>
#include <string_view>

class TGfxImage;
class TGfxNativeFont;

// One quad of a run of patterns of one image, in one colour.
struct TPatternQuad {
    TPointQuad Points;
    int32_t Pattern = 0;
    uint32_t Color = 0;
};

// The drawing surface of a device. The OpenGL canvas batches what it is given
// by texture and effect and keeps painter's order; the recording canvas logs
// every call for tests.
class TGfxCanvas {
public:
    virtual ~TGfxCanvas() = default;

    // One textured quad of pattern Pattern of Image. Src, when given, is a
    // rectangle in the pixels of the pattern's cell, measured from the top-left
    // of its visible area (the cell less half the padding on each side);
    // without it the whole visible area is drawn. Mirror swaps left and right,
    // Flip top and bottom. A pattern the image does not have draws nothing.
    virtual void TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                         const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) = 0;

    // Count quads of Image in order, each the same as a TexQuad of the whole
    // pattern in its colour, which is what the base does. The OpenGL canvas
    // looks each pattern up once per run: particle systems draw thousands.
    virtual void TexQuads(const TGfxImage& image, const TPatternQuad* quads, size_t count, uint32_t drawFx);

    // A quad filled with the corner colours.
    virtual void FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) = 0;
    void FillRect(float x, float y, float width, float height, const TColorQuad& colors, uint32_t drawFx);

    virtual void Line(TPointF from, TPointF to, uint32_t color) = 0;
    virtual void PutPixel(TPointF at, uint32_t color) = 0;

    // Text of Font with its top-left at (X, Y), a vertical gradient from Top to
    // Bottom. The base lays the glyphs out as textured quads.
    virtual void Text(const TGfxNativeFont& font, std::string_view text, float x, float y, uint32_t top,
                      uint32_t bottom);

    // Hands everything batched so far to the graphics library.
    virtual void Flush() {}
};
