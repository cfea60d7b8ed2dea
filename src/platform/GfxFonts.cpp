/*
 * Measures and lays out bitmap font text and keeps the fonts in a list under lower-case names. A
 * lookup that misses asks Source for a description, gets the glyph sheet from the image list and
 * lets Build join the two into a font that the list then owns. Layout and TextWidth both step by
 * AdvanceOf times ScaleFactor, so a measured width agrees with where the pen ends.
 */
#include "platform/GfxFonts.h"

#include "platform/GfxCanvas.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

#include <algorithm>
#include <climits>

int32_t TGfxNativeFont::GlyphOf(unsigned char c) const
{
    // The first letter comes from a description file: any value must be safe.
    const int64_t i = int64_t{c} - FirstLetter;
    // With FirstLetter 32 and 96 cells, 'A' (65) gives cell 33, while 31 and 128 give -1.
    if (i < 0 || i >= static_cast<int64_t>(Advance.size())) return -1;
    return static_cast<int32_t>(i);
}

int32_t TGfxNativeFont::AdvanceOf(unsigned char c) const
{
    // Widths and interleave come from description files; the sum saturates.
    const int32_t g = GlyphOf(c);
    // Interleave narrows only characters that have a cell; Spacing widens blanks too. Width 10,
    // interleave 2 and spacing 1 give 9, while a character without a cell and a blank advance of 5
    // gives 6.
    const int64_t a = (g < 0 ? int64_t{BlankAdvance} : int64_t{Advance[static_cast<size_t>(g)]} - Interleave) + Spacing;
    return static_cast<int32_t>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
}

void TGfxNativeFont::Layout(std::string_view text, float x, float y,
                            const std::function<void(int32_t, float, float, float, float)>& draw) const
{
    const double s = ScaleFactor();
    const TPoint2 cell = Glyphs ? Glyphs->VisibleSize() : TPoint2{};
    double pen = x;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const int32_t g = GlyphOf(c);
        if (g >= 0 && Glyphs)
            draw(g, static_cast<float>(pen), y, static_cast<float>(cell.X * s), static_cast<float>(cell.Y * s));
        // The pen also moves for characters that are not drawn, which is how they leave a gap.
        pen += AdvanceOf(c) * s;
    }
}

void TGfxNativeFont::TextOut(std::string_view text, float x, float y, uint32_t top, uint32_t bottom) const
{
    if (Canvas) Canvas->Text(*this, text, x, y, top, bottom);
}

float TGfxNativeFont::TextWidth(std::string_view text) const
{
    double w = 0;
    for (char ch : text) w += AdvanceOf(static_cast<unsigned char>(ch));
    return static_cast<float>(w * ScaleFactor());
}

float TGfxNativeFont::TextHeight(std::string_view) const
{
    const int32_t h = Glyphs ? Glyphs->VisibleSize().Y : 0;
    return static_cast<float>(h * ScaleFactor());
}

TGfxNativeFont* TGfxFonts::Font(std::string_view name)
{
    const std::string key = qv::LowerCase(name);
    if (auto it = Items.find(key); it != Items.end()) return it->second.get();
    std::unique_ptr<TGfxNativeFont> font;
    if (Source && Images) {
        if (auto spec = Source(key)) {
            // The sheet's own failure is reported under the font's name below.
            auto saved = std::move(Images->OnResolveFailed);
            // A moved-from std::function is in an unspecified state, so it is emptied explicitly
            // to silence the image list during the lookup.
            Images->OnResolveFailed = nullptr;
            TGfxImage* sheet = Images->Image(spec->GlyphImage);
            Images->OnResolveFailed = std::move(saved);
            if (sheet) font = Build(key, *spec, *sheet, Canvas);
        }
    }
    // A failure is not stored, so the next call for this name tries again and reports again.
    if (!font) {
        if (OnResolveFailed) OnResolveFailed(std::string(name));
        return nullptr;
    }
    TGfxNativeFont* raw = font.get();
    Items[key] = std::move(font);
    return raw;
}

TGfxNativeFont* TGfxFonts::Add(std::unique_ptr<TGfxNativeFont> font)
{
    // Font searches by lower-case key, so the name is folded before it becomes one. Adding a name
    // already present destroys the earlier font, and pointers to it become invalid.
    font->Name = qv::LowerCase(font->Name);
    TGfxNativeFont* raw = font.get();
    Items[raw->Name] = std::move(font);
    return raw;
}

std::unique_ptr<TGfxNativeFont> TGfxFonts::Build(const std::string& name, const GfxFontSpec& spec, TGfxImage& sheet,
                                                 TGfxCanvas* canvas)
{
    // The font owns the layout of its sheet: cells of its pattern size with a
    // one-pixel border, as many as it has glyphs.
    sheet.PatternSize = spec.PatternSize;
    sheet.PaddingSize = {2, 2};
    sheet.PatternCount = spec.GlyphCount;

    auto font = std::make_unique<TGfxNativeFont>();
    font->Name = name;
    font->Glyphs = &sheet;
    font->Canvas = canvas;
    font->FirstLetter = spec.FirstLetter;
    font->Interleave = spec.Interleave;
    // The border takes two pixels off the cell width: a cell 18 wide with Space 0.5 gives a blank
    // advance of 8.
    font->BlankAdvance = qv::Round32((static_cast<double>(spec.PatternSize.X) - 2) * static_cast<double>(spec.Space));
    // Cells that CharInfo does not mention keep this blank advance.
    font->Advance.assign(spec.GlyphCount > 0 ? static_cast<size_t>(spec.GlyphCount) : 0, font->BlankAdvance);
    for (const auto& [code, width] : spec.CharInfo) {
        const int64_t i = static_cast<int64_t>(code) - spec.FirstLetter;
        // Codes outside the sheet are ignored; when a code is repeated, the last width wins.
        if (i >= 0 && i < static_cast<int64_t>(font->Advance.size())) font->Advance[static_cast<size_t>(i)] = width;
    }
    return font;
}
