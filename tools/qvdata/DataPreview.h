#pragma once
#include "DataSheets.h"

#include <string>
#include <utility>
#include <vector>

namespace qvdata {

// Scenes drawn with the game's own code (media descriptions, fonts, particle
// systems, pattern lists) on a cairo canvas: each particle effect after a
// moment of running, a sample form built from the skin, and a line of every
// font. They show how the data looks in use, beside the raw sheets.
std::vector<std::pair<std::string, TPixels>> RenderPreviews(const fs::path& gameFolder);

} // namespace qvdata
