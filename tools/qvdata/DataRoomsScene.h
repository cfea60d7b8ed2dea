#pragma once
#include "DataGlyphs.h"
#include "DataPaint.h"
#include "DataSheets.h"

#include "platform/Random.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qvdata::rooms {

// A line that objects stand on: a shelf board, a table top, a window sill.
struct TSurface {
    double X0 = 0, X1 = 0, Y = 0;
};

// A source of light in a room: it lifts the room's darkness around it and
// adds a glow of its colour. A shaft (moonlight through a window) lights a
// quadrangle instead of a disc.
struct TLight {
    double X = 0, Y = 0, R = 0, Strength = 1, Glow = 0.25;
    TColour Colour;
    std::vector<std::pair<double, double>> Shaft; // four corners, or empty for a disc
};

// The painting of one room's background: the elements of its source are
// painted back to front, each may name surfaces and add lights; the lighting
// is laid over all of them at the end.
class TScene {
public:
    TScene(const TSource& src, const TPalette& pal, uint32_t seed, int width, int height);
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    const TSource& Src;
    const TPalette& Pal;
    TPixels Pixels;
    TPainter C;
    qv::TRandom Rnd;
    std::map<std::string, TSurface> Surfaces;
    std::vector<TLight> Lights;
    double Ambient = 1.0;     // 1: no darkness; 0: black but for the lights
    TColour Night{0.03, 0.05, 0.14, 1};
    const json* Element = nullptr; // the element being painted, for messages
    // Paths cut out of the finished painting (window panes the sky shows
    // through), each filling its shape on the context it is given.
    std::vector<std::function<void(cairo_t*)>> Holes;

    // Members of the element being painted.
    double Num(const char* key) const;
    double Num(const char* key, double fallback) const;
    int Int(const char* key, int fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string Str(const char* key, const std::string& fallback) const;
    // A palette name or "#rrggbb".
    TColour Col(const char* key, const std::string& fallback) const;
    TColour Colour(const std::string& text) const;
    // The element's "name" as a surface from X0 to X1 at Y.
    void Surface(double x0, double x1, double y, const std::string& suffix = "");
    void Light(double x, double y, double r, const TColour& colour, double strength, double glow);
    double Random(double lo, double hi) { return lo + (hi - lo) * Rnd.RandomFloat(); }
    [[noreturn]] void Fail(const std::string& rule) const;

    // Darkness left at a point once the lights are laid (0 = fully lit).
    double DarknessAt(double x, double y) const;
    // Lays the darkness and the glows of the lights over the painting, then
    // cuts the holes.
    void FinishLighting();
};

// Paints one element by its "paint" member.
void PaintElement(TScene& s, const json& element);

using TElementPainter = std::function<void(TScene&)>;
// The painters by name, filled by the painter files.
const std::map<std::string, TElementPainter>& ElementPainters();
void AddArchitecturePainters(std::map<std::string, TElementPainter>& m);
void AddFurniturePainters(std::map<std::string, TElementPainter>& m);
void AddNaturePainters(std::map<std::string, TElementPainter>& m);

// Shading helpers shared by the painters.
void FillVertical(cairo_t* c, double x, double y, double w, double h, const TColour& top, const TColour& bottom);
void FillHorizontal(cairo_t* c, double x, double y, double w, double h, const TColour& left, const TColour& right);
// A gradient across a rectangle: dark at both sides, light at Highlight (0..1).
void FillCylinder(cairo_t* c, double x, double y, double w, double h, const TColour& base, double highlight = 0.35);
// Wood: planks of Width along the long side with grain lines.
void WoodGrain(TScene& s, double x, double y, double w, double h, const TColour& base, bool vertical);
// A soft shadow of a rectangle's base on what lies behind it.
void SoftShadow(cairo_t* c, double x, double y, double w, double h, double alpha);
void StrokeLine(cairo_t* c, double x0, double y0, double x1, double y1, const TColour& colour, double width);
// The outline of one character of Face as a path on C (nothing drawn), the
// pen at (X, Baseline); with MeasureOnly nothing is added. Returns the advance.
double GlyphPath(cairo_t* c, const TFace& face, double pixels, uint32_t codepoint, double x, double baseline,
                 bool measureOnly);
// A candle flame with its halo, the base of the flame at (X, Y).
void Flame(cairo_t* c, double x, double y, double h, const TPalette& pal);

} // namespace qvdata::rooms
