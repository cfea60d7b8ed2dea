/*
 * Turns font glyphs into cairo pictures, cairo paths and a bitmap font sheet with an XML
 * description. TFace owns the FreeType handles; the drawing functions borrow its face, set a size
 * on it and load glyphs one at a time into its single glyph slot. A loaded glyph must therefore be
 * used or copied before the next load, and the size stays as the last call left it, although the
 * TFace is passed as const. Emoji, labels and font sheets go through BitmapToPixels, while
 * TextPath works from outlines.
 */
#include "DataGlyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvdata {

fs::path EmojiFontFile() { return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"; }
fs::path TextFontFolder() { return "/usr/share/fonts/truetype/dejavu"; }

uint32_t ParseCodePoint(const std::string& hex)
{
    try {
        size_t used = 0;
        const unsigned long cp = std::stoul(hex, &used, 16);
        // std::stoul stops at the first character it cannot read, so the length is compared:
        // "1F344" uses all 5 characters, while "1F34G" uses 4 and gives 0.
        return used == hex.size() ? static_cast<uint32_t>(cp) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

TFace::TFace(const fs::path& file)
{
    if (FT_Init_FreeType(&Lib) != 0) throw EDataError(file, "FreeType cannot start");
    if (FT_New_Face(Lib, file.c_str(), 0, &F) != 0) {
        // The destructor does not run for an object whose constructor throws, so the library is
        // released by hand here.
        FT_Done_FreeType(Lib);
        throw EDataError(file, "the font cannot be opened (is its package installed?)");
    }
}

TFace::~TFace()
{
    // The face goes first: closing the library also destroys the faces opened from it, and F would
    // then be closed a second time.
    FT_Done_Face(F);
    FT_Done_FreeType(Lib);
}

bool TFace::Has(uint32_t codepoint) const { return FT_Get_Char_Index(F, codepoint) != 0; }

namespace {

// The glyph's bitmap as a cairo picture: colour bitmaps are premultiplied
// BGRA already, grey ones become white with that coverage.
TPixels BitmapToPixels(const FT_Bitmap& bm, const TColour& tint)
{
    TPixels px(std::max<int>(1, bm.width), std::max<int>(1, bm.rows));
    cairo_surface_flush(px.Surface());
    unsigned char* data = cairo_image_surface_get_data(px.Surface());
    const int stride = cairo_image_surface_get_stride(px.Surface());
    for (unsigned y = 0; y < bm.rows; ++y) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        auto* dst = reinterpret_cast<uint32_t*>(data + y * stride);
        for (unsigned x = 0; x < bm.width; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
                // On a little-endian machine these four bytes read as cairo's 0xAARRGGBB word, so
                // they are copied without conversion.
                std::memcpy(&dst[x], src + 4 * x, 4);
            } else {
                // Cairo wants colour already multiplied by alpha. Coverage 128 under a tint of R
                // 1, G 0.5, B 0, A 1 gives alpha 128, red 128, green 64 and blue 0, the word
                // 0x80804000.
                const double a = src[x] / 255.0 * tint.A;
                auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(v * a * 255)); };
                dst[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(tint.R) << 16) | (ch(tint.G) << 8) |
                         ch(tint.B);
            }
        }
    }
    cairo_surface_mark_dirty(px.Surface());
    return px;
}

} // namespace

TPixels RenderEmoji(const TFace& face, uint32_t codepoint, int size)
{
    FT_Face f = face.Face();
    const FT_UInt index = FT_Get_Char_Index(f, codepoint);
    // The tests run in this order because each needs the one before: the slot's pixel mode means
    // nothing until the load has succeeded. Any miss gives a default-made picture, which callers
    // must expect.
    if (index == 0 || FT_Select_Size(f, 0) != 0 || FT_Load_Glyph(f, index, FT_LOAD_COLOR) != 0 ||
        f->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return {};
    TPixels glyph = BitmapToPixels(f->glyph->bitmap, {});
    TPixels out(size, size);
    TPainter c(out);
    // The smaller ratio fits both sides. A 136 x 128 glyph in a cell of 64 scales by 0.47 to 64 x
    // 60, and the translation centres it with about 2 rows free above and below.
    const double s = std::min(static_cast<double>(size) / glyph.Width(), static_cast<double>(size) / glyph.Height());
    cairo_translate(c, (size - glyph.Width() * s) / 2, (size - glyph.Height() * s) / 2);
    cairo_scale(c, s, s);
    cairo_set_source_surface(c, glyph.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BEST);
    cairo_paint(c);
    return out;
}

uint32_t Cp1252ToUnicode(uint8_t c)
{
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (c >= 0x80 && c < 0xA0) return high[c - 0x80];
    return c;
}

TPixels RenderLabel(const TFace& face, int pixels, const std::string& text, const TColour& colour)
{
    FT_Face f = face.Face();
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixels));
    const int asc = static_cast<int>(f->size->metrics.ascender >> 6);
    const int desc = static_cast<int>(-(f->size->metrics.descender >> 6));
    int width = 0;
    for (unsigned char ch : text)
        if (FT_Load_Char(f, ch, FT_LOAD_DEFAULT) == 0) width += static_cast<int>(f->glyph->advance.x >> 6);
    TPixels out(std::max(1, width + 2), asc + desc + 2);
    TPainter c(out);
    int pen = 1;
    for (unsigned char ch : text) {
        if (FT_Load_Char(f, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = f->glyph;
        if (g->bitmap.width > 0 && g->bitmap.rows > 0) {
            TPixels glyph = BitmapToPixels(g->bitmap, colour);
            // The baseline lies at row 1 + asc and bitmap_top counts upwards from it: with asc 12
            // and bitmap_top 9 the bitmap starts at row 4.
            cairo_set_source_surface(c, glyph.Surface(), pen + g->bitmap_left, 1 + asc - g->bitmap_top);
            cairo_paint(c);
        }
        pen += static_cast<int>(g->advance.x >> 6);
    }
    return out;
}

namespace {

// FreeType's outline walk, turned into cairo path steps (y grows downwards).
struct TOutlineWalk {
    cairo_t* C;
    double X, Y;
    double PX(const FT_Vector* v) const { return X + v->x / 64.0; }
    double PY(const FT_Vector* v) const { return Y - v->y / 64.0; }
    static TOutlineWalk& Of(void* user) { return *static_cast<TOutlineWalk*>(user); }
    static int Move(const FT_Vector* to, void* u)
    {
        const TOutlineWalk& w = Of(u);
        // FreeType does not report the end of a contour, so each new one closes the one before. On
        // a glyph's first contour there is no current point yet and the close does nothing; the
        // last contour is closed by TextPath.
        cairo_close_path(w.C);
        cairo_move_to(w.C, w.PX(to), w.PY(to));
        return 0;
    }
    static int Line(const FT_Vector* to, void* u)
    {
        const TOutlineWalk& w = Of(u);
        cairo_line_to(w.C, w.PX(to), w.PY(to));
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* u)
    {
        // A quadratic step as the cubic of the same curve.
        const TOutlineWalk& w = Of(u);
        double x0 = 0, y0 = 0;
        // FreeType passes no start point, so it is read back from the cairo path. Each cubic
        // control lies two thirds of the way from an end to the quadratic's: for 0, 3, 9 along one
        // axis they are 2 and 5.
        cairo_get_current_point(w.C, &x0, &y0);
        const double cx = w.PX(control), cy = w.PY(control), x = w.PX(to), y = w.PY(to);
        cairo_curve_to(w.C, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                       y + 2.0 / 3 * (cy - y), x, y);
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u)
    {
        const TOutlineWalk& w = Of(u);
        cairo_curve_to(w.C, w.PX(c1), w.PY(c1), w.PX(c2), w.PY(c2), w.PX(to), w.PY(to));
        return 0;
    }
};

} // namespace

double TextPath(cairo_t* c, const TFace& face, double pixels, const std::string& text, double x, double baseline)
{
    FT_Face f = face.Face();
    // At 72 dpi a point is a pixel, so fractional sizes work: 12.5 pixels is passed as 800.
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
    static const FT_Outline_Funcs funcs{TOutlineWalk::Move, TOutlineWalk::Line, TOutlineWalk::Conic,
                                        TOutlineWalk::Cubic, 0, 0};
    double pen = 0;
    FT_UInt previous = 0;
    for (unsigned char ch : text) {
        // A character the face lacks has index 0; its substitute glyph is still loaded and
        // advances the pen, but no pair with it is kerned.
        const FT_UInt index = FT_Get_Char_Index(f, Cp1252ToUnicode(ch));
        if (previous && index && FT_HAS_KERNING(f)) {
            FT_Vector k;
            if (FT_Get_Kerning(f, previous, index, FT_KERNING_UNFITTED, &k) == 0) pen += k.x / 64.0;
        }
        if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        if (c && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            TOutlineWalk walk{c, x + pen, baseline};
            cairo_new_sub_path(c);
            FT_Outline_Decompose(&f->glyph->outline, &funcs, &walk);
            cairo_close_path(c);
        }
        pen += f->glyph->advance.x / 64.0;
        previous = index;
    }
    return pen;
}

TBitmapFont RenderBitmapFont(const TFace& face, int pixels, int firstLetter, int lastLetter, int margin)
{
    FT_Face f = face.Face();
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixels));
    struct TGlyph {
        TPixels Pixels;
        int Left = 0, Top = 0, Advance = 0;
        bool Shown = false;
    };
    std::vector<TGlyph> glyphs;
    int asc = static_cast<int>(f->size->metrics.ascender >> 6);
    int desc = static_cast<int>(-(f->size->metrics.descender >> 6));
    int widest = 1;
    for (int code = firstLetter; code <= lastLetter; ++code) {
        TGlyph g;
        const uint32_t cp = Cp1252ToUnicode(static_cast<uint8_t>(code));
        // A code without a glyph keeps width 0 and no picture, yet is still stored, so that
        // glyphs[i] belongs to firstLetter + i.
        if (cp != 0 && FT_Get_Char_Index(f, cp) != 0 && FT_Load_Char(f, cp, FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot s = f->glyph;
            g.Advance = static_cast<int>(std::lround(s->advance.x / 64.0));
            // A glyph reaching left of the pen would lose that part to the cell's clip below, so
            // it is moved right to start at 0.
            g.Left = std::max(0, s->bitmap_left);
            g.Top = s->bitmap_top;
            if (s->bitmap.width > 0 && s->bitmap.rows > 0) {
                g.Pixels = BitmapToPixels(s->bitmap, {1, 1, 1, 1});
                g.Shown = true;
                asc = std::max(asc, g.Top);
                desc = std::max(desc, g.Pixels.Height() - g.Top);
                widest = std::max(widest, g.Left + g.Pixels.Width());
            }
            widest = std::max(widest, g.Advance);
        }
        glyphs.push_back(std::move(g));
    }
    TBitmapFont font;
    font.FirstLetter = firstLetter;
    font.GlyphCount = lastLetter - firstLetter + 1;
    font.CellW = widest + 2;
    // One border row on each side plus the margins: asc 12, desc 3 and margin 2 give 12 + 3 + 2 +
    // 4 = 21.
    font.CellH = asc + desc + 2 + 2 * margin;
    const int rows = (font.GlyphCount + font.Columns - 1) / font.Columns;
    font.Sheet = TPixels(font.CellW * font.Columns, font.CellH * rows);
    TPainter c(font.Sheet);
    for (int i = 0; i < font.GlyphCount; ++i) {
        const TGlyph& g = glyphs[static_cast<size_t>(i)];
        font.Advances.emplace_back(firstLetter + i, g.Advance);
        if (!g.Shown) continue;
        const int cx = (i % font.Columns) * font.CellW + 1, cy = (i / font.Columns) * font.CellH + 1 + margin;
        cairo_save(c);
        // The clip keeps ink out of the border and margin, so neighbouring cells cannot bleed into
        // each other; the restore lifts it for the next glyph.
        cairo_rectangle(c, cx, cy, font.CellW - 2, font.CellH - 2 - 2 * margin);
        cairo_clip(c);
        cairo_set_source_surface(c, g.Pixels.Surface(), cx + g.Left, cy + asc - g.Top);
        cairo_paint(c);
        cairo_restore(c);
    }
    return font;
}

std::string FontDescXml(const TBitmapFont& font, int interleave)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<fontdesc>\r\n";
    x += "  <pattern width=\"" + std::to_string(font.CellW) + "\" height=\"" + std::to_string(font.CellH) +
         "\" count=\"" + std::to_string(font.GlyphCount) + "\"/>\r\n";
    x += "  <text first_letter=\"" + std::to_string(font.FirstLetter) + "\" interleave=\"" +
         std::to_string(interleave) + "\"/>\r\n  <charinfo>\r\n";
    for (const auto& [code, width] : font.Advances)
        x += "    <item ascii_code=\"" + std::to_string(code) + "\" width=\"" + std::to_string(width) + "\"/>\r\n";
    x += "  </charinfo>\r\n</fontdesc>\r\n";
    return x;
}

} // namespace qvdata
