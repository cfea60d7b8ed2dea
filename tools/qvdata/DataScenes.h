#pragma once
#include "DataGlyphs.h"
#include "DataSheets.h"

#include <array>
#include <string>
#include <vector>

namespace qv {
class TRandom;
}

namespace qvdata {

// The words of the school's logo.
struct TLogoWords {
    std::string Title;  // the gilded name
    std::string Motto;  // the small line under it
};

// The frames of one intro logo sheet, all Width x Height on transparent:
// "write" reveals the logo behind a sparkle sweeping left to right and ends
// on the finished logo; "shimmer" passes a band of light over the finished
// logo and ends on it again, so both sheets meet on the same picture.
std::vector<TPixels> PaintLogoFrames(const TSource& src, const std::string& painter, int frames, int width, int height,
                                     const TLogoWords& words, const TPalette& pal);

// One full-screen picture (800 x 600, opaque) by its painter: "splash" (the
// school at night), "ending" (the school at dawn on graduation day) or
// "diploma" (the parchment the player's name is written on).
TPixels PaintScene(const TSource& src, const json& picture, const TPalette& pal);

inline constexpr int SceneWidth = 800, SceneHeight = 600;

// Where the game writes the player's name on the diploma: centred on this x,
// its top on this y, in a 16-pixel font.
inline constexpr int DiplomaNameCentre = 390, DiplomaNameTop = 272, DiplomaNameBottom = 290;

// Shared by the logo and the scenes.
// Gilded lettering centred on Cx with its baseline at Baseline; the first
// letter is Initial times larger. Returns the width drawn.
double GildedText(cairo_t* c, const TFace& face, double pixels, const std::string& text, double cx, double baseline,
                  const TPalette& pal, double initial = 1.0);
double GildedTextWidth(const TFace& face, double pixels, const std::string& text, double initial = 1.0);
// Spaced small capitals in one colour with a soft shadow, centred on Cx.
void SpacedText(cairo_t* c, const TFace& face, double pixels, const std::string& text, double cx, double baseline,
                double tracking, const TColour& colour);
// Rolling land from Base (give or take Amp) down to the bottom of a scene,
// its line three waves of these frequencies, shifted by Seed, and filled
// from Top to Bottom; LandAt is the line's height over Base at X.
struct TLandWaves {
    double A, B, C;
};
double LandAt(double x, double amp, double seed, const TLandWaves& waves);
void Land(cairo_t* c, double base, double amp, double seed, const TLandWaves& waves, const TColour& top,
          const TColour& bottom);
// A dark pine of height H standing on Base, as the scenes and the menu edge their meadows.
void Pine(cairo_t* c, double x, double base, double h, const TColour& colour);

// The colours of the school on its hill and the side its light comes from,
// as the menu's backdrop and the shell's scenes show it.
struct TCastleLook {
    TColour Body, Shade, Rim;
    double LightFrom = -1; // -1: lit from the left, 1: from the right
    TColour Window, WindowGlow;
    bool Banners = false; // banners on the walls and long flags in Banner1 and Banner2, trimmed in Trim
    TColour Banner1, Banner2, Trim;
};

// The school's plan, in units of the scale across from its centre line (U)
// and up from the ground (V), with the strokes that differ between pictures.
struct TCastlePlan {
    struct TTower {
        double U, Width, Height, Roof;
    };
    struct TBanner {
        double U, Top, Length;
        bool Second; // in Banner2
    };
    std::array<TTower, 2> Back, Front; // towers with their roofs
    double BackWindowsFrom, FrontWindowsFrom;
    std::array<TTower, 2> Walls;       // crenellated curtain walls (no roof)
    std::array<double, 4> Slits;       // their windows, on one row
    double SlitsV, SlitsLit;           // that row, and the share lit
    TTower Keep;                       // crenellated, no roof
    TTower Turrets;                    // at -U and U
    TTower Spire;                      // at 0
    double SpireWindowsFrom;
    std::array<double, 2> KeepRows;
    std::array<double, 4> KeepColumns;
    double GreatWindowV, GreatWindowScale;
    double GateWidth, GateTop, GateGlowV;
    bool GateBars;
    std::array<TBanner, 4> Banners;    // when the look has banners
    // Strokes: how far walls and gate reach below the ground line; the lit
    // side's mix of the rim colour, the rim line's inset, the roofs' shade and
    // whether their rim line bends towards the light at its tip; the finial's
    // height; whether flags flutter (one draw each) or are fixed pennants;
    // the lit windows' glow and the dark ones' shade; the width from which a
    // tower has two columns of windows, and the rows' first floor and step.
    double Footing, GateFooting;
    double RimMix, RimInset, RoofShade;
    bool RimBendsToLight;
    double Finial;
    bool FlutteringFlags;
    double WindowGlow, DarkWindow;
    double TwoColumnsFrom, RowsFrom, RowStep;
};

// Paints the school with its centre line at Cx and its ground at Base; which
// windows are lit is drawn from Rnd.
void DrawCastle(cairo_t* c, const TCastlePlan& plan, const TCastleLook& look, double cx, double base, double scale,
                qv::TRandom& rnd);

// The school's crest (a shield with moon and star in a laurel, a star gem on
// top), Scale 1 being 130 x 136 pixels, its top centre at (Cx, Top).
void Crest(cairo_t* c, double cx, double top, double scale, const TPalette& pal);

} // namespace qvdata
