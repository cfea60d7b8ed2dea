/*
 * Keeps one flat list of records shared by five kinds of drawing call, so What tells which fields
 * carry meaning. The list grows until Clear empties it, and a reference to an entry may dangle
 * once another call is recorded.
 */
#pragma once
#include "platform/GfxCanvas.h"

#include <string>
#include <vector>

// A canvas that draws nothing and logs every call, for tests.
class TRecordingCanvas : public TGfxCanvas {
public:
    enum class Kind { TexQuad, FillQuad, Line, Pixel, Text };

    struct Call {
        Kind What = Kind::TexQuad;
        std::string Image; // image name, or font name for text
        int32_t Pattern = 0;
        // Tells a missing source rectangle from a given one, since Src has a value either way.
        bool HasSrc = false;
        TIntRect Src;
        bool Mirror = false;
        bool Flip = false;
        TPointQuad Points{};
        TColorQuad Colors{};
        uint32_t DrawFx = 0;
        std::string Text;
    };

    std::vector<Call> Calls;

    void TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                 const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override;
    void FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override;
    void Line(TPointF from, TPointF to, uint32_t color) override;
    void PutPixel(TPointF at, uint32_t color) override;
    void Text(const TGfxNativeFont& font, std::string_view text, float x, float y, uint32_t top,
              uint32_t bottom) override;

    void Clear() { Calls.clear(); }
};
