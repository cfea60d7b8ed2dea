#pragma once
// The room's HUD: the cauldron on its stone with firewood, liquid and
// splash, the objects scroll and its glow, the mini-games' timer bar, the
// fairy cage with its door, the fairies and their halo, and the gargoyle,
// painted from content/hud.json.
#include "DataSheets.h"

#include <string>
#include <utility>
#include <vector>

namespace qvdata {

// A picture whose patterns the media description gives as a grid of cells,
// for sprites that draw by image cell.
struct THudGrid {
    std::string Name;
    TPixels Pixels;
    int CellW = 0, CellH = 0, Count = 0; // the size each cell shows
    int Pad = 0;                         // transparent pixels between cells
};

struct THudSheet {
    std::string Name; // image uid and pattern list name
    TPackedSheet Sheet;
};

struct THudPicture {
    std::string Name; // image uid, drawn whole
    TPixels Pixels;
};

struct THudArt {
    fs::path File;
    std::vector<THudSheet> Sheets;
    std::vector<THudGrid> Grids;
    std::vector<THudPicture> Pictures;
};

// Paints every picture of the source and checks each against the places the
// HUD draws it: a broken rule is an EDataError naming the source.
THudArt PaintHudArt(const fs::path& file, const TPalette& pal);

// One cell by its painter; Frame and Frames place it in its run.
TPixels PaintHudCell(const TSource& src, const json& cell, const TPalette& pal, int frame, int frames);

// The HUD as a player meets it, drawn from the built folder with the game's
// own pattern sprites, images, fonts and particle systems: a room with the
// whole HUD, a room late in its time with a hint in flight and the gargoyle
// spraying, a mini-game's cauldron with its timer, and every frame run in the
// order the game plays it.
std::vector<std::pair<std::string, TPixels>> RenderHudViews(const fs::path& gameFolder);

} // namespace qvdata
