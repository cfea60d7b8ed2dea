#pragma once
#include "DataSheets.h"

#include "engine/QVPaths.h"

#include <memory>
#include <string>
#include <utility>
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

// How the game lays out a balloon's text from the picture's top-left: lines
// 23 pixels apart from (6, 2), from (35, 2) when the balloon is mirrored,
// each at most 360 pixels long, and "Click to Continue" 125 pixels right of
// the lines at 105.
inline constexpr int BalloonLineLeft = 6;
inline constexpr int BalloonMirroredLineLeft = 35;
inline constexpr int BalloonLineTop = 2;
inline constexpr int BalloonLineStep = 23;
inline constexpr int BalloonLineWidth = 360;
inline constexpr int BalloonPromptRight = 125; // from the lines' left
inline constexpr int BalloonPromptTop = 105;
// The top-left of line 1 to 5 of a balloon's text, and of its prompt.
inline std::pair<int, int> BalloonLineAt(bool mirrored, int line)
{
    return {mirrored ? BalloonMirroredLineLeft : BalloonLineLeft, BalloonLineTop + BalloonLineStep * (line - 1)};
}
inline std::pair<int, int> BalloonPromptAt(bool mirrored)
{
    return {BalloonLineAt(mirrored, 1).first + BalloonPromptRight, BalloonPromptTop};
}
// A line's last letter may reach this far past its 360 pixels.
inline constexpr int BalloonLineOverhang = 2;
// A picture this wide flips onto itself: a mirrored balloon's lines fall
// where the others' do, so one body fits both with the tail beside it.
inline constexpr int BalloonPictureWidth =
    BalloonMirroredLineLeft + BalloonLineWidth + BalloonLineOverhang + BalloonLineLeft;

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
