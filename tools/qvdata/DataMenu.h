#pragma once
#include "DataLayouts.h"
#include "DataStoryArt.h"

#include <string>
#include <utility>
#include <vector>

// The main menu and the school map: their pictures, sheets and paths, the
// rules on what their layouts and code look up, and views of both screens
// for the contact sheet.
namespace qvdata {

// menu.json (backdrop, menu sheet, clouds, bats, the form skin and the
// volume gauge, the cloud and bat paths) and map.json (the map, its room
// pictures and bars), in that order.
std::vector<TArtSource> PaintMenuArt(const fs::path& content, const TPalette& pal);

// Each source alone.
TArtSource PaintMenu(const TSource& src, const json& menu, const TPalette& pal);
TArtSource PaintMap(const TSource& src, const json& map, const TPalette& pal);

// What the main menu, the map, the room's pop-up forms and their handlers
// look up is in the built folder, and the three layouts bind exactly the
// handlers their screens register. A missing or wrong one stops the build
// naming the source to mend.
void CheckMenuNames(const fs::path& content, const fs::path& out, const TLayoutNames& names);

// The main menu over its backdrop and the map with a level's buttons, drawn
// as the game lays them out, for the contact sheet.
std::vector<std::pair<std::string, TPixels>> RenderMenuViews(const fs::path& gameFolder);

} // namespace qvdata
