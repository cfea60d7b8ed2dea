#pragma once
#include "DataSheets.h"

#include "engine/QVPaths.h"

#include <memory>
#include <string>
#include <vector>

// The pictures and paths of the story dialogs, the exam screen and the
// calendar: the faces and the speech balloon, the school report with its
// letters, and the map of the year with its golden path.
namespace qvdata {

struct TArtSheet {
    std::string Name;        // image uid and pattern list name
    std::string PatternList; // a second name of its pattern list, or empty
    TPackedSheet Sheet;
};

struct TArtPicture {
    std::string Name; // image uid, drawn whole
    TPixels Pixels;
};

struct TArtPath {
    std::string Name; // written as paths/<Name>.qvpth
    std::unique_ptr<TQVPath> Path;
};

// What one source file of content/ paints.
struct TArtSource {
    fs::path File;
    std::vector<TArtSheet> Sheets;
    std::vector<TArtPicture> Pictures;
    std::vector<TArtPath> Paths;
};

// faces.json, exam.json and calendar.json, in that order.
std::vector<TArtSource> PaintScreenArt(const fs::path& content, const TPalette& pal);

// One painted cell of those sources, by its "painter".
TPixels PaintPortrait(const TSource& src, const json& cell, const TPalette& pal);
TPixels PaintBalloon(const TSource& src, const json& cell, const TPalette& pal);
TPixels PaintExamCell(const TSource& src, const json& cell, const TPalette& pal);
TPixels PaintExamBackground(const TSource& src, const json& picture, const TPalette& pal);

// The calendar: its background and sheet, and the two paths that follow the
// golden path painted on it.
TArtSource PaintCalendar(const TSource& src, const json& calendar, const TPalette& pal);

// Small strokes shared by these painters.
void SoftGlow(cairo_t* c, double cx, double cy, double r, const TColour& colour);
// An outline in ink of the current path, kept.
void Ink(cairo_t* c, const TPalette& pal, double width, double alpha = 0.75);
// The current path filled with the current source, outlined in ink and cleared.
void FillAndInk(cairo_t* c, const TPalette& pal, double width, double alpha = 0.75);

} // namespace qvdata
