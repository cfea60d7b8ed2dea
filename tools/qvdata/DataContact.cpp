/*
 * Loads each picture of a finished build from the game folder, adds views rendered by the other
 * modules, and paints them all with labels onto one PNG sheet. One list of entries passes through
 * three stages: measure each cell, place the cells in rows, then paint them. The sheet itself can
 * only be created after placement, because its height follows from the last row.
 */
#include "DataGlyphs.h"
#include "DataHud.h"
#include "DataMenu.h"
#include "DataPreview.h"
#include "DataRooms.h"
#include "DataSheets.h"
#include "DataStory.h"
#include "QvData.h"

#include <algorithm>
#include <cmath>

namespace qvdata {

void WriteContactSheet(const TBuildResult& build, const fs::path& gameFolder, const fs::path& png)
{
    const TFace face(TextFontFolder() / "DejaVuSans-Bold.ttf");
    const TColour labelColour{0.96, 0.86, 0.6, 1};
    // W and H cover the whole cell: the label, a gap of 4 pixels and the scaled picture below it.
    // X and Y stay 0 until the placing loop sets them.
    struct TEntry {
        TPixels Picture, Label;
        double Scale = 1;
        int X = 0, Y = 0, W = 0, H = 0;
    };
    constexpr int sheetWidth = 1800, margin = 16, maxPicture = 860;
    std::vector<TEntry> entries;
    for (const TPicture& p : build.Pictures) {
        TEntry e;
        e.Picture = TPixels::LoadPng(gameFolder / p.File);
        e.Label = RenderLabel(face, 15, p.Name + "  (" + std::to_string(e.Picture.Width()) + " x " +
                                           std::to_string(e.Picture.Height()) + ")", labelColour);
        // Small pictures are shown larger so their detail can be judged.
        const int big = std::max(e.Picture.Width(), e.Picture.Height());
        // A 200 x 100 picture doubles to 400 x 200, and one 1720 wide shrinks by 860 / 1720 = 0.5.
        // Only the width is limited, so a tall, narrow picture keeps its full height.
        e.Scale = big <= 300 ? 2.0 : std::min(1.0, static_cast<double>(maxPicture) / e.Picture.Width());
        e.W = std::max(static_cast<int>(std::ceil(e.Picture.Width() * e.Scale)), e.Label.Width());
        e.H = e.Label.Height() + 4 + static_cast<int>(std::ceil(e.Picture.Height() * e.Scale));
        entries.push_back(std::move(e));
    }
    auto previews = RenderPreviews(gameFolder);
    for (auto& view : RenderScreenViews(gameFolder)) previews.push_back(std::move(view));
    for (auto& view : RenderRoomViews(gameFolder)) previews.push_back(std::move(view));
    for (auto& view : RenderMenuViews(gameFolder)) previews.push_back(std::move(view));
    for (auto& view : RenderHudViews(gameFolder)) previews.push_back(std::move(view));
    for (auto& [name, picture] : previews) {
        TEntry e;
        e.Picture = std::move(picture);
        e.Label = RenderLabel(face, 15, "in use: " + name, labelColour);
        e.W = std::max(e.Picture.Width(), e.Label.Width());
        e.H = e.Label.Height() + 4 + e.Picture.Height();
        entries.push_back(std::move(e));
    }
    const TPixels title = RenderLabel(face, 24, "Quorvale sample data: every picture", labelColour);
    int x = margin, y = margin * 2 + title.Height(), rowH = 0;
    for (TEntry& e : entries) {
        // A cell at x = 900 with W = 900 would end at 1800, past 1784, so it starts a new row. The
        // first test keeps a very wide cell from leaving an empty row above itself.
        if (x > margin && x + e.W > sheetWidth - margin) {
            x = margin;
            y += rowH + margin;
            rowH = 0;
        }
        e.X = x;
        e.Y = y;
        x += e.W + margin;
        rowH = std::max(rowH, e.H);
    }
    // y is still the top of the last row here, so that row's height has to be added.
    TPixels sheet(sheetWidth, y + rowH + margin);
    TPainter c(sheet);
    cairo_set_source_rgb(c, 0.07, 0.09, 0.17);
    cairo_paint(c);
    cairo_set_source_surface(c, title.Surface(), margin, margin);
    cairo_paint(c);
    for (const TEntry& e : entries) {
        cairo_set_source_surface(c, e.Label.Surface(), e.X, e.Y);
        cairo_paint(c);
        const int py = e.Y + e.Label.Height() + 4;
        const int pw = static_cast<int>(std::ceil(e.Picture.Width() * e.Scale));
        const int ph = static_cast<int>(std::ceil(e.Picture.Height() * e.Scale));
        // A checkerboard shows where the picture is transparent.
        for (int cy = 0; cy < ph; cy += 8)
            for (int cx = 0; cx < pw; cx += 8) {
                const bool dark = ((cx / 8) + (cy / 8)) % 2 == 0;
                cairo_set_source_rgb(c, dark ? 0.16 : 0.22, dark ? 0.17 : 0.23, dark ? 0.24 : 0.3);
                cairo_rectangle(c, e.X + cx, py + cy, std::min(8, pw - cx), std::min(8, ph - cy));
                cairo_fill(c);
            }
        cairo_save(c);
        cairo_translate(c, e.X, py);
        cairo_scale(c, e.Scale, e.Scale);
        cairo_set_source_surface(c, e.Picture.Surface(), 0, 0);
        // The filter belongs to the current source, so it must be set after the surface. Nearest
        // keeps the pixels of enlarged pictures sharp.
        cairo_pattern_set_filter(cairo_get_source(c), e.Scale > 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(c);
        cairo_restore(c);
    }
    sheet.SavePng(png);
}

} // namespace qvdata
