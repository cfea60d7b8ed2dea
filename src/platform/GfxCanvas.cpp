/*
 * Builds the canvas's compound calls from its basic ones: a rectangle becomes one FillQuad, a run
 * of patterns one TexQuad each, a text one TexQuad per glyph.
 */
#include "platform/GfxCanvas.h"

#include "platform/GfxFonts.h"

void TGfxCanvas::FillRect(float x, float y, float width, float height, const TColorQuad& colors, uint32_t drawFx)
{
    FillQuad({TPointF{x, y}, TPointF{x + width, y}, TPointF{x + width, y + height}, TPointF{x, y + height}}, colors,
             drawFx);
}

void TGfxCanvas::TexQuads(const TGfxImage& image, const TPatternQuad* quads, size_t count, uint32_t drawFx)
{
    for (size_t i = 0; i < count; ++i)
        TexQuad(image, quads[i].Pattern, nullptr, false, false, quads[i].Points, qv::ColorQuad(quads[i].Color), drawFx);
}

void TGfxCanvas::Text(const TGfxNativeFont& font, std::string_view text, float x, float y, uint32_t top,
                      uint32_t bottom)
{
    if (!font.Glyphs) return;
    // Corners run clockwise from the top-left, so the first two colours belong to the top edge and
    // the last two to the bottom.
    const TColorQuad colors{top, top, bottom, bottom};
    font.Layout(text, x, y, [&](int32_t glyph, float gx, float gy, float w, float h) {
        TexQuad(*font.Glyphs, glyph, nullptr, false, false,
                {TPointF{gx, gy}, TPointF{gx + w, gy}, TPointF{gx + w, gy + h}, TPointF{gx, gy + h}}, colors,
                fxBlend | fxModulate);
    });
}
