// Reads the sources of the story, exam and calendar pictures and paints them.
#include "DataStoryArt.h"

#include "DataPaint.h"

#include "platform/Random.h"

#include <cmath>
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

// A speech balloon round the text box the game fills: its letters stand 4 to
// 18 pixels below a line's top (the prompt's 4 to 16), so the box's ink
// starts 6 pixels in from the picture's top-left, which is therefore the
// margin kept on every side. The tail points right and down, at the face.
TPixels PaintBalloon(const TSource& src, const json& cell, const TPalette& pal)
{
    src.Only(cell, {"name", "height"}, "the balloon");
    const double margin = BalloonLineTop + 4;
    const double right = BalloonLineLeft + BalloonLineWidth + BalloonLineOverhang + margin;
    const double bottom = BalloonPromptTop + 16 + margin;
    const int w = BalloonPictureWidth, h = src.Int(cell, "height");
    if (h < bottom + 4 || h > 160) src.Fail("the balloon is " + std::to_string(static_cast<int>(bottom) + 4) +
                                            " to 160 pixels high: its text and its shadow below");
    TPixels px(w, h);
    TPainter c(px);
    const double edge = 0.8, r = 5; // the gold line's middle, inside the body's bounds
    auto shape = [&] {
        const double l = edge, t = edge, rr = right - edge, b = bottom - edge;
        cairo_new_path(c);
        cairo_move_to(c, l + r, t);
        cairo_line_to(c, rr - r, t);
        cairo_arc(c, rr - r, t + r, r, -Pi / 2, 0);
        cairo_line_to(c, rr, 64);
        cairo_curve_to(c, rr + 8, 84, rr + 16, 100, w - 2.0, 117);
        cairo_curve_to(c, rr + 8, 113, rr, 109, rr - 12, b);
        cairo_line_to(c, l + r, b);
        cairo_arc(c, l + r, b - r, r, Pi / 2, Pi);
        cairo_line_to(c, l, t + r);
        cairo_arc(c, l + r, t + r, r, Pi, 3 * Pi / 2);
        cairo_close_path(c);
    };
    // A drop shadow, then deep-toned parchment so the white words read on it.
    cairo_save(c);
    cairo_translate(c, 2, 3);
    shape();
    SetColour(c, TColour{0, 0, 0, 0.35});
    cairo_fill(c);
    cairo_restore(c);
    shape();
    cairo_save(c);
    cairo_clip(c);
    cairo_pattern_t* g = cairo_pattern_create_radial(right * 0.45, bottom * 0.4, 20, right * 0.5, bottom * 0.5, right * 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.29, 0.18);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.33, 0.22, 0.13);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.22, 0.14, 0.08);
    cairo_set_source(c, g);
    cairo_pattern_destroy(g);
    cairo_paint(c);
    qv::TRandom rnd(428);
    // Fibres and a few faint stains of age.
    cairo_set_line_width(c, 1);
    for (int i = 0; i < 380; ++i) {
        const double fx = rnd.RandomFloat() * w, fy = rnd.RandomFloat() * h;
        const double len = 3 + rnd.RandomFloat() * 12, a = (rnd.RandomFloat() - 0.5) * 0.6;
        SetColour(c, pal["parchment_light"].WithAlpha(0.03 + rnd.RandomFloat() * 0.05));
        cairo_move_to(c, fx, fy);
        cairo_line_to(c, fx + std::cos(a) * len, fy + std::sin(a) * len);
        cairo_stroke(c);
    }
    for (int i = 0; i < 6; ++i)
        SoftGlow(c, rnd.RandomFloat() * right, rnd.RandomFloat() * bottom, 20 + rnd.RandomFloat() * 30, TColour{0.1, 0.05, 0.02, 0.12});
    // The worn rim darkens only the outer pixels, clear of the words.
    shape();
    SetColour(c, pal["parchment_dark"].WithAlpha(0.35));
    cairo_set_line_width(c, 5);
    cairo_stroke(c);
    cairo_restore(c);
    shape();
    SetColour(c, pal["gold"]);
    cairo_set_line_width(c, 1.6);
    cairo_stroke(c);
    // A sparkle where the tail leaves the body, away from the words.
    SetColour(c, pal["gold_light"]);
    Sparkle(c, right + 6, 84, 4);
    cairo_fill(c);
    return px;
}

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
