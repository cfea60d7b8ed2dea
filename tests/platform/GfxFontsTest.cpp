/*
 * Builds fonts from descriptions with values at the limits of int32_t and checks the glyph index
 * and the advance of one character each. The results have to stop at the limits and not wrap
 * round, since signed overflow is undefined.
 */
#include "platform/GfxFonts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A glyph sheet of one texture large enough for every cell.
TGfxImage Sheet()
{
    TGfxImage sheet;
    sheet.Name = "sheet";
    auto tex = std::make_shared<TGfxTexture>();
    tex->Width = 256;
    tex->Height = 256;
    sheet.Textures.push_back(tex);
    return sheet;
}

TEST(GfxFont, ExtremeValuesFromADescriptionNeverOverflow)
{
    struct Case {
        const char* Name;
        GfxFontSpec Spec;
        unsigned char Char;
        int32_t Glyph;
        int32_t Advance;
    };
    auto spec = [](int32_t cellWidth, int32_t first, int32_t interleave, float space, int32_t width) {
        GfxFontSpec s;
        s.PatternSize = {cellWidth, 12};
        s.GlyphCount = 4;
        s.FirstLetter = first;
        s.Interleave = interleave;
        s.Space = space;
        s.CharInfo = {{first, width}};
        return s;
    };
    // For a listed character the advance is its width less the interleave, held within the range:
    // 5 - INT32_MIN stops at INT32_MAX, and -5 - INT32_MAX stops at INT32_MIN. Four glyphs
    // starting at 'A' end at 'D', so 'Z' has none and gets -1; its advance then comes from the
    // cell width, as the 8 from a width of 10 does in the first two rows.
    const Case cases[] = {
        {"first letter far below", spec(10, INT32_MIN, 0, 1.0f, 5), 'A', -1, 8},
        {"first letter far above", spec(10, INT32_MAX, 0, 1.0f, 5), 'A', -1, 8},
        {"interleave most negative", spec(10, 'A', INT32_MIN, 1.0f, 5), 'A', 0, INT32_MAX},
        {"interleave most positive", spec(10, 'A', INT32_MAX, 1.0f, -5), 'A', 0, INT32_MIN},
        {"cell width most negative", spec(INT32_MIN, 'A', 0, 1.0f, 5), 'Z', -1, INT32_MIN},
        {"widest listed width", spec(10, 'A', -1, 1.0f, INT32_MAX), 'A', 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        // Declared before the font, so it is destroyed after it.
        TGfxImage sheet = Sheet();
        auto font = TGfxFonts::Build("f", c.Spec, sheet, nullptr);
        EXPECT_EQ(font->GlyphOf(c.Char), c.Glyph) << c.Name;
        EXPECT_EQ(font->AdvanceOf(c.Char), c.Advance) << c.Name;
    }
}

} // namespace
