#pragma once
#include "DataSheets.h"

#include <cstdint>
#include <memory>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace qvdata {

// Where the system's fonts live (Debian's fonts-noto-color-emoji and
// fonts-dejavu-core).
fs::path EmojiFontFile();
fs::path TextFontFolder();

// A FreeType face, closed with the object. Not shared between threads.
class TFace {
public:
    explicit TFace(const fs::path& file);
    ~TFace();
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;
    FT_Face Face() const { return F; }
    bool Has(uint32_t codepoint) const;

private:
    FT_Library Lib = nullptr;
    FT_Face F = nullptr;
};

// A code point written in hexadecimal ("1F344"); 0 when the text is not one.
uint32_t ParseCodePoint(const std::string& hex);

// The colour emoji font's one strike, scaled to fit a Size x Size cell with
// its proportions kept.
TPixels RenderEmoji(const TFace& face, uint32_t codepoint, int size);

// A line of text in one colour, for labels (the contact sheet).
TPixels RenderLabel(const TFace& face, int pixels, const std::string& text, const TColour& colour);

// Text (code page 1252) as an unhinted outline path on C, the pen starting at
// (X, Baseline), kerned where the face says so; nothing is drawn. Returns the
// advance. With C null it only measures.
double TextPath(cairo_t* c, const TFace& face, double pixels, const std::string& text, double x, double baseline);
inline double TextAdvance(const TFace& face, double pixels, const std::string& text)
{
    return TextPath(nullptr, face, pixels, text, 0, 0);
}

// The Unicode character of a code page 1252 byte; 0 for the five holes.
uint32_t Cp1252ToUnicode(uint8_t c);

// A bitmap font: the glyph sheet (white glyphs in cells with a one-pixel
// border) and what its description file says.
struct TBitmapFont {
    TPixels Sheet;
    int CellW = 0, CellH = 0, FirstLetter = 32, GlyphCount = 0, Columns = 16;
    std::vector<std::pair<int, int>> Advances; // (character code, width)
    int TextHeight() const { return CellH - 2; }
};

// Margin blank rows are left above and below the ink of every cell.
TBitmapFont RenderBitmapFont(const TFace& face, int pixels, int firstLetter, int lastLetter, int margin = 0);

// The font description file of a bitmap font.
std::string FontDescXml(const TBitmapFont& font, int interleave);

} // namespace qvdata
