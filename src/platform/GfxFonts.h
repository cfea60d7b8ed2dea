#pragma once
#include "platform/GfxImages.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TGfxCanvas;

// What a bitmap font is built from; the media descriptions supply it by name.
struct GfxFontSpec {
    std::string GlyphImage; // name of the glyph sheet image
    TPoint2 PatternSize;    // one glyph cell, a one-pixel border on every side included
    int32_t GlyphCount = 0;
    int32_t FirstLetter = 0;
    int32_t Interleave = 0;
    float Space = 0.0f;
    std::vector<std::pair<int32_t, int32_t>> CharInfo; // (character code, advance)
};

// A bitmap font: cell i of its glyph sheet holds character FirstLetter + i.
// Its interleave, letter spacing and scale are settings of the shared object
// and stay as the last user left them.
class TGfxNativeFont {
public:
    std::string Name;
    TGfxImage* Glyphs = nullptr;
    TGfxCanvas* Canvas = nullptr;
    int32_t FirstLetter = 0;
    int32_t Interleave = 0;
    int32_t Spacing = 0;    // added to every advance
    int32_t Scale = 65536;  // 16.16 fixed point
    int32_t BlankAdvance = 0;
    std::vector<int32_t> Advance; // one per glyph cell

    // Text with its top-left at (X, Y), a vertical gradient from Top to Bottom.
    void TextOut(std::string_view text, float x, float y, uint32_t top, uint32_t bottom) const;
    float TextWidth(std::string_view text) const;
    float TextHeight(std::string_view text) const;

    double ScaleFactor() const { return Scale / 65536.0; }
    // The glyph cell of a character, or -1 when the sheet has none.
    int32_t GlyphOf(unsigned char c) const;
    // Unscaled pen advance of one character, spacing included.
    int32_t AdvanceOf(unsigned char c) const;

    // Calls Draw(pattern, x, y, width, height) for each character that has a
    // cell, at its scaled place.
    void Layout(std::string_view text, float x, float y,
                const std::function<void(int32_t, float, float, float, float)>& draw) const;
};

// The font list of a device: fonts by name, without regard to case, built on
// first use from their descriptions.
class TGfxFonts {
public:
    using SpecSource = std::function<std::optional<GfxFontSpec>(const std::string& lowerName)>;

    TGfxFonts(TGfxImages* images, TGfxCanvas* canvas) : Images(images), Canvas(canvas) {}

    SpecSource Source;
    std::function<void(const std::string& name)> OnResolveFailed;

    TGfxNativeFont* Font(std::string_view name);
    TGfxNativeFont* Add(std::unique_ptr<TGfxNativeFont> font);
    void Clear() { Items.clear(); }

    // Builds a font from its description over the given glyph sheet.
    static std::unique_ptr<TGfxNativeFont> Build(const std::string& name, const GfxFontSpec& spec, TGfxImage& sheet,
                                                 TGfxCanvas* canvas);

    TGfxImages* Images;
    TGfxCanvas* Canvas;

private:
    std::unordered_map<std::string, std::unique_ptr<TGfxNativeFont>> Items;
};
