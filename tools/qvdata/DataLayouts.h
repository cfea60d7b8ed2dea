#pragma once
#include "QvData.h"

#include "engine/GfxSpritePatternFile.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qvdata {

// A sheet written earlier in the build: its picture size and pattern list.
struct TSheetInfo {
    int Width = 0, Height = 0;
    std::vector<TPattern> Patterns;
};

// What a layout may name: the sheets by lower-case name, the image uids of
// the media description with their pattern counts, and its font uids (all
// lower case).
struct TLayoutNames {
    std::map<std::string, TSheetInfo> Sheets;
    std::map<std::string, int32_t> Images;
    std::set<std::string> Fonts;
};

// A GUI layout source turned into the bytes of a ".qvgui" file through the
// toolkit's own writer. Every image, cell and font it names must exist, and
// component names are unique.
std::vector<uint8_t> BuildLayout(const TSource& src, const json& layout, const TLayoutNames& names);

} // namespace qvdata
