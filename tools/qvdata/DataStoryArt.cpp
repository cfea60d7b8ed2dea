// Reads the sources of the story, exam and calendar pictures and paints them.
#include "DataStoryArt.h"

#include "DataPaint.h"

#include <future>
#include <set>

namespace qvdata {

namespace {

// A sheet's cells: "envelope_frames" stands for Frames cells named Name + 1,
// Name + 2, ..., each painted as "envelope" with its frame number.
std::vector<json> ExpandCells(const TSource& src, const json& cells)
{
    if (!cells.is_array() || cells.empty()) src.Fail("\"cells\" must list the sheet's cells");
    std::vector<json> out;
    for (const json& cell : cells) {
        // The object test must come first: asking a cell that is not an object for a value would
        // throw before any message of ours.
        if (cell.is_object() && cell.value("painter", "") == "envelope_frames") {
            src.Only(cell, {"name", "painter", "frames", "width", "height"}, "\"envelope_frames\"");
            const int frames = src.Int(cell, "frames");
            if (frames < 2 || frames > 30) src.Fail("an envelope opens in 2 to 30 frames");
            for (int f = 0; f < frames; ++f) {
                // Starts from a copy, so width and height carry over to each frame. Names count
                // from 1 and frames from 0: "Letter" with 3 frames gives Letter1 to Letter3, with
                // "frame" 0 to 2 and "of" 3.
                json one = cell;
                one["painter"] = "envelope";
                one["name"] = src.Str(cell, "name") + std::to_string(f + 1);
                one["frame"] = f;
                one.erase("frames");
                one["of"] = frames;
                out.push_back(std::move(one));
            }
        } else {
            out.push_back(cell);
        }
    }
    return out;
}

// Expands the cells, paints each with the function given and packs them into one picture. Cells
// keep the order of the source up to the packing.
TArtSheet PaintSheet(const TSource& src, const json& j, const TPalette& pal,
                     TPixels (*paint)(const TSource&, const json&, const TPalette&))
{
    TArtSheet sheet;
    sheet.Name = src.Str(j, "sheet");
    std::vector<TSheetCell> cells;
    std::set<std::string> seen;
    for (const json& cell : ExpandCells(src, src.Get(j, "cells"))) {
        TSheetCell c;
        c.Name = src.Str(cell, "name");
        if (c.Name.empty() || c.Name.find_first_of("\r\n") != std::string::npos)
            src.Fail("a cell needs a name of one line");
        // Checked after the expansion, so a cell named by hand also collides with a numbered frame
        // of the same name.
        if (!seen.insert(c.Name).second) src.Fail("cell \"" + c.Name + "\" is defined twice");
        c.Pixels = paint(src, cell, pal);
        cells.push_back(std::move(c));
    }
    const int gap = src.Int(j, "gap", 2);
    if (gap < 1 || gap > 64) src.Fail("\"gap\" must be 1 to 64 pixels: every cell needs transparent pixels around it");
    sheet.Sheet = PackSheet(cells, gap, src.Int(j, "max_width", 1024));
    return sheet;
}

// Has the signature PaintSheet expects. Fail does not return, so no picture is needed after it.
TPixels PaintFaceCell(const TSource& src, const json& cell, const TPalette& pal)
{
    const std::string painter = src.Str(cell, "painter");
    if (painter == "portrait") return PaintPortrait(src, cell, pal);
    src.Fail("painter \"" + painter + "\" is not one the faces use (portrait)");
}

// The balloon is a picture of its own and not a cell, because it is drawn whole by its name.
TArtSource PaintFaces(const fs::path& file, const TPalette& pal)
{
    const TSource src{file};
    const json j = LoadJson(file);
    src.Only(j, {"sheet", "gap", "max_width", "cells", "balloon"}, "the faces");
    TArtSource art{file, {}, {}, {}};
    art.Sheets.push_back(PaintSheet(src, j, pal, PaintFaceCell));
    const json& balloon = src.Get(j, "balloon");
    art.Pictures.push_back({src.Str(balloon, "name"), PaintBalloon(src, balloon, pal)});
    return art;
}

// Built like the faces, with the background in the balloon's place as the picture drawn whole.
TArtSource PaintExam(const fs::path& file, const TPalette& pal)
{
    const TSource src{file};
    const json j = LoadJson(file);
    src.Only(j, {"sheet", "gap", "max_width", "cells", "background"}, "the exam screen's pictures");
    TArtSource art{file, {}, {}, {}};
    art.Sheets.push_back(PaintSheet(src, j, pal, PaintExamCell));
    const json& bg = src.Get(j, "background");
    art.Pictures.push_back({src.Str(bg, "name"), PaintExamBackground(src, bg, pal)});
    return art;
}

} // namespace

std::vector<TArtSource> PaintScreenArt(const fs::path& content, const TPalette& pal)
{
    std::vector<TArtSource> out;
    const fs::path faces = content / "faces.json", exam = content / "exam.json", calendar = content / "calendar.json";
    // Each source on a thread of its own: they share nothing but the palette.
    auto f = std::async(std::launch::async, [&] { return WithSource(faces, [&] { return PaintFaces(faces, pal); }); });
    auto e = std::async(std::launch::async, [&] { return WithSource(exam, [&] { return PaintExam(exam, pal); }); });
    auto c = std::async(std::launch::async, [&] {
        return WithSource(calendar, [&] { return PaintCalendar(TSource{calendar}, LoadJson(calendar), pal); });
    });
    // Taken in a fixed order, so the result does not depend on which thread ends first. An error
    // inside a thread comes out of its get; the futures still open then wait for their threads as
    // they are destroyed, which happens before the file paths those threads refer to go away.
    out.push_back(f.get());
    out.push_back(e.get());
    out.push_back(c.get());
    return out;
}

} // namespace qvdata
