/*
 * Holds pictures as Cairo surfaces, reads and writes them as PNG, lays them out on sheets and
 * turns colour texts into colours. A TPixels owns one surface and passes it on by moving, so it is
 * destroyed once. The two sheet builders draw finished cells onto a new transparent picture: one
 * packs cells of mixed sizes in rows and records where each landed, the other centres them in
 * equal boxes. Bad input or a failed read or write ends in an error that names the source file.
 */
#include "DataSheets.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qvdata {

// Cairo clears a new image surface, so the picture starts fully transparent.
TPixels::TPixels(int width, int height)
    : S(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), W(width), H(height)
{
}

// Takes over the caller's reference: the destructor releases it, and the caller must not.
TPixels::TPixels(cairo_surface_t* adopt) : S(adopt)
{
    W = cairo_image_surface_get_width(S);
    H = cairo_image_surface_get_height(S);
}

TPixels::~TPixels()
{
    if (S) cairo_surface_destroy(S);
}

TPixels::TPixels(TPixels&& other) noexcept : S(other.S), W(other.W), H(other.H)
{
    // Without this both objects would destroy the same surface. The emptied one has size 0 x 0 and
    // AlphaAt gives 0 for it.
    other.S = nullptr;
    other.W = other.H = 0;
}

TPixels& TPixels::operator=(TPixels&& other) noexcept
{
    // Moving an object onto itself would otherwise destroy the surface it is about to keep.
    if (this != &other) {
        if (S) cairo_surface_destroy(S);
        S = other.S;
        W = other.W;
        H = other.H;
        other.S = nullptr;
        other.W = other.H = 0;
    }
    return *this;
}

// Points outside the picture count as transparent, so callers may probe past the edges.
uint8_t TPixels::AlphaAt(int x, int y) const
{
    if (!S || x < 0 || y < 0 || x >= W || y >= H) return 0;
    cairo_surface_flush(S);
    const unsigned char* row = cairo_image_surface_get_data(S) + y * cairo_image_surface_get_stride(S);
    uint32_t px;
    std::memcpy(&px, row + 4 * x, 4);
    // Alpha is the top byte of the word: 0x80402010 gives 128.
    return static_cast<uint8_t>(px >> 24);
}

namespace {

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    // png_error does not return; it jumps to the setjmp in WritePng, which then returns false.
    if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, "the file cannot be written");
}

// Nothing to do here: fclose in SavePng writes out what is still buffered, and its result is
// checked there.
void PngFlush(png_structp) {}

// libpng reports failures by a long jump back here: nothing in this frame
// needs destroying, and Row is the caller's.
bool WritePng(std::FILE* out, png_structp png, png_infop info, cairo_surface_t* s, int w, int h, uint8_t* row)
{
    // Must stand before the first libpng call that can fail, or the jump would have no place to
    // land.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fast rather than small: the build runs on every change of the sources.
    png_set_compression_level(png, 2);
    png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP);
    png_write_info(png, info);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // Cairo keeps premultiplied ARGB words; PNG wants straight RGBA bytes.
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            std::memcpy(&px, data + y * stride + 4 * x, 4);
            const uint32_t a = px >> 24;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = (px >> (16 - 8 * k)) & 255;
                // Undoes the premultiplying with rounding: alpha 128 and a stored 64 give (16320 +
                // 64) / 128 = 128. Alpha 0 is taken apart to avoid dividing by zero, and the cap
                // holds if a stored value exceeds its alpha.
                row[4 * x + k] = static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
            }
            row[4 * x + 3] = static_cast<uint8_t>(a);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

// Writes to a temporary file beside the target and renames it at the end, so a failed save leaves
// no half-written picture under the real name.
void TPixels::SavePng(const fs::path& file) const
{
    fs::create_directories(file.parent_path());
    // Pictures are saved from several threads: two saves of one name (a
    // clash the media description then reports) must not share a file.
    static std::atomic<unsigned> saves{0};
    const fs::path tmp = file.string() + "." + std::to_string(saves++) + ".tmp";
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) throw EDataError(file, "the picture cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(W) * 4);
    bool ok = png && info && WritePng(out, png, info, S, W, H, row.data());
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed even after a failed write; it can also fail
    // itself when the last bytes do not fit.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        fs::remove(tmp);
        throw EDataError(file, "the picture cannot be written");
    }
    fs::rename(tmp, file);
}

TPixels TPixels::LoadPng(const fs::path& file)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed read by an error surface, not by null, and that surface has to be
    // released as well.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw EDataError(file, "the picture cannot be read");
    }
    return TPixels(s);
}

// Places the cells first and paints them afterwards, since the sheet's size is known only once all
// are placed. Pattern i belongs to cell i, and the painting loop relies on that order.
TPackedSheet PackSheet(const std::vector<TSheetCell>& cells, int gap, int maxWidth)
{
    TPackedSheet sheet;
    int x = 0, y = 0, rowH = 0, width = 0;
    for (const TSheetCell& cell : cells) {
        // The gap goes on both sides, so neighbours stand two gaps apart. With gap 1, maxWidth 30
        // and cells of 10 x 10, each takes 12: two fit at Left 1 and 13, and the third would reach
        // 36, so it starts a row at Top 13.
        const int w = cell.Pixels.Width() + 2 * gap;
        const int h = cell.Pixels.Height() + 2 * gap;
        // A cell wider than maxWidth still gets placed when its row is empty; the sheet then grows
        // beyond maxWidth.
        if (x > 0 && x + w > maxWidth) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        sheet.Patterns.push_back({static_cast<int32_t>(sheet.Patterns.size()), cell.Name, x + gap, y + gap,
                                  cell.Pixels.Width(), cell.Pixels.Height()});
        x += w;
        rowH = std::max(rowH, h);
        width = std::max(width, x);
    }
    const int height = y + rowH;
    sheet.Pixels = TPixels(std::max(width, 1), std::max(height, 1));
    TPainter c(sheet.Pixels);
    for (size_t i = 0; i < cells.size(); ++i) {
        cairo_set_source_surface(c, cells[i].Pixels.Surface(), sheet.Patterns[i].Left, sheet.Patterns[i].Top);
        cairo_paint(c);
    }
    return sheet;
}

// A null entry leaves its box empty but keeps its place, so later cells do not shift. Columns must
// be at least 1.
TPixels GridSheet(const std::vector<const TPixels*>& cells, int cellW, int cellH, int columns)
{
    const int n = static_cast<int>(cells.size());
    // Rounds up: 10 cells in 4 columns give 13 / 4 = 3 rows. With fewer cells than columns the
    // sheet is only as wide as the cells, and an empty list gives one blank box.
    const int rows = std::max(1, (n + columns - 1) / columns);
    TPixels sheet(cellW * std::min(std::max(n, 1), columns), cellH * rows);
    TPainter c(sheet);
    for (int i = 0; i < n; ++i) {
        if (!cells[i]) continue;
        // Centres the cell in its box: 20 pixels in a box of 32 start 6 in. A picture larger than
        // its box gets a negative offset and reaches into the neighbours.
        const int x = (i % columns) * cellW + (cellW - cells[i]->Width()) / 2;
        const int y = (i / columns) * cellH + (cellH - cells[i]->Height()) / 2;
        cairo_set_source_surface(c, cells[i]->Surface(), x, y);
        cairo_paint(c);
    }
    return sheet;
}

TColour TColour::Mix(const TColour& o, double t) const
{
    // t = 0 gives this colour and 1 the other; alpha is mixed too, and t is not clamped.
    return {R + (o.R - R) * t, G + (o.G - G) * t, B + (o.B - B) * t, A + (o.A - A) * t};
}

// Brightens or darkens without touching alpha; the clamp keeps a large factor within 1.
TColour TColour::Scaled(double f) const
{
    return {std::clamp(R * f, 0.0, 1.0), std::clamp(G * f, 0.0, 1.0), std::clamp(B * f, 0.0, 1.0), A};
}

TColour ParseColour(const TSource& src, const std::string& text)
{
    unsigned v = 0;
    int used = 0;
    // %n stores how many characters the number took, so trailing text is refused and the digits
    // must number 6 or 8.
    const bool ok = text.size() >= 7 && text[0] == '#' && std::sscanf(text.c_str() + 1, "%x%n", &v, &used) == 1 &&
                    static_cast<size_t>(used) == text.size() - 1 && (used == 6 || used == 8);
    if (!ok) src.Fail("colour \"" + text + "\" is not #rrggbb or #aarrggbb");
    TColour c;
    // Six digits mean opaque. "#ff8000" gives red 1, green 128 / 255 and blue 0; with eight digits
    // the first two are alpha.
    c.A = used == 8 ? ((v >> 24) & 255) / 255.0 : 1.0;
    c.R = ((v >> 16) & 255) / 255.0;
    c.G = ((v >> 8) & 255) / 255.0;
    c.B = (v & 255) / 255.0;
    return c;
}

void SetColour(cairo_t* c, const TColour& colour)
{
    cairo_set_source_rgba(c, colour.R, colour.G, colour.B, colour.A);
}

TPalette TPalette::Load(const fs::path& file)
{
    TPalette p;
    // Set before anything is checked, so that failures here and in later lookups name the palette
    // file.
    p.Src.File = file;
    const json j = LoadJson(file);
    if (!j.is_object()) p.Src.Fail("the palette must be an object of named colours");
    for (const auto& [name, value] : j.items()) {
        if (!value.is_string()) p.Src.Fail("colour \"" + name + "\" must be a text");
        p.Colours.emplace_back(name, ParseColour(p.Src, value.get<std::string>()));
    }
    return p;
}

// Names must match exactly; an unknown one is an error, not a default colour.
TColour TPalette::operator[](const std::string& name) const
{
    for (const auto& [n, c] : Colours)
        if (n == name) return c;
    Src.Fail("the palette has no colour \"" + name + "\"");
}

} // namespace qvdata
