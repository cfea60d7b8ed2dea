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
    // Forms that every layout holds besides its own (the file notice), and
    // the source they come from; none until read.
    fs::path SharedFormsFile;
    json SharedForms = json::array();
};

// The forms every layout holds, from content/layouts/shared/filenotice.json.
void ReadSharedForms(const fs::path& content, TLayoutNames& names);

// A GUI layout source turned into the bytes of a ".qvgui" file through the
// toolkit's own writer, with the shared forms after its own components.
// Every image, cell and font it names must exist, and component names are
// unique.
std::vector<uint8_t> BuildLayout(const TSource& src, const json& layout, const TLayoutNames& names);

// Every layout the game shows while a profile is in play holds the file
// notice as the game fills and shows it: a hidden window with the profile's
// label, two lines and an OK that raises HideDialogClick.
void CheckNoticeForms(const fs::path& out, const TLayoutNames& names);

} // namespace qvdata
