#pragma once
#include "DataGlyphs.h"
#include "DataSheets.h"

#include <string>
#include <vector>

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
// The school's crest (a shield with moon and star in a laurel, a star gem on
// top), Scale 1 being 130 x 136 pixels, its top centre at (Cx, Top).
void Crest(cairo_t* c, double cx, double top, double scale, const TPalette& pal);

} // namespace qvdata
