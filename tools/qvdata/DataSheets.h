#pragma once
#include "QvData.h"

#include "engine/GfxSpritePatternFile.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace qvdata {

// A picture in memory: a premultiplied ARGB32 cairo surface, owned.
class TPixels {
public:
    TPixels() = default;
    TPixels(int width, int height);
    explicit TPixels(cairo_surface_t* adopt);
    ~TPixels();
    TPixels(TPixels&& other) noexcept;
    TPixels& operator=(TPixels&& other) noexcept;
    TPixels(const TPixels&) = delete;
    TPixels& operator=(const TPixels&) = delete;

    int Width() const { return W; }
    int Height() const { return H; }
    cairo_surface_t* Surface() const { return S; }
    // Alpha of one pixel (0..255); 0 outside.
    uint8_t AlphaAt(int x, int y) const;
    void SavePng(const fs::path& file) const;
    static TPixels LoadPng(const fs::path& file);

private:
    cairo_surface_t* S = nullptr;
    int W = 0, H = 0;
};

// A cairo context on a picture, destroyed with the object.
class TPainter {
public:
    explicit TPainter(const TPixels& target) : C(cairo_create(target.Surface())) {}
    ~TPainter() { cairo_destroy(C); }
    TPainter(const TPainter&) = delete;
    TPainter& operator=(const TPainter&) = delete;
    operator cairo_t*() const { return C; }

private:
    cairo_t* C;
};

struct TSheetCell {
    std::string Name;
    TPixels Pixels;
};

struct TPackedSheet {
    TPixels Pixels;
    std::vector<TPattern> Patterns; // in cell order, as the pattern list holds them
};

// Lays cells out in rows, in order, each surrounded by Gap transparent pixels,
// so linear filtering never picks up a neighbour.
TPackedSheet PackSheet(const std::vector<TSheetCell>& cells, int gap, int maxWidth);

// Uniform cells in a grid of Columns, each cell's content centred in it: the
// layout of images whose patterns the media description gives by size.
TPixels GridSheet(const std::vector<const TPixels*>& cells, int cellW, int cellH, int columns);

// A "#rrggbb" or "#aarrggbb" colour from a source.
struct TColour {
    double R = 0, G = 0, B = 0, A = 1;
    TColour Mix(const TColour& o, double t) const;
    TColour Scaled(double f) const;
    TColour WithAlpha(double a) const { TColour c = *this; c.A = a; return c; }
};
TColour ParseColour(const TSource& src, const std::string& text);
void SetColour(cairo_t* c, const TColour& colour);

// The named colours of content/palette.json.
class TPalette {
public:
    static TPalette Load(const fs::path& file);
    TColour operator[](const std::string& name) const;

    TSource Src;
    std::vector<std::pair<std::string, TColour>> Colours;
};

} // namespace qvdata
