#pragma once
// The room pattern file ("data\levels\" + room id + "Objects.txt"): the named
// rectangles of the room's object sheet. A text file, one value a line: the
// count N, then five lines per rectangle: name, X, Y, W, H (decimal).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A rectangle of a room's object sheet, in pixels.
struct TPatternRect {
    std::string Name;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    friend bool operator==(const TPatternRect&, const TPatternRect&) = default;
};

namespace qv {

// The rectangles of a file's lines. The list has N rectangles, filled in
// order while lines remain (those the file lacks stay empty, though no more
// are kept than the lines could hold); groups after the N-th are not part of
// the list. Throws EConvertError for a count or number that is not a decimal
// integer (or a negative count) and EPatternListError for a file that ends
// inside a group.
std::vector<TPatternRect> RoomPatternsFromLines(const std::vector<std::string>& lines);
// The file's text, CRLF line ends; std::invalid_argument for a name holding
// a line break.
std::string RoomPatternsToText(const std::vector<TPatternRect>& rects);

// EDataFileError naming the file when it cannot be read or is refused.
std::vector<TPatternRect> LoadRoomPatterns(const std::filesystem::path& file);
void SaveRoomPatterns(const std::filesystem::path& file, const std::vector<TPatternRect>& rects);

// "data\levels\" + room id + "Objects.txt", as the game opens it below the
// program folder, and the name of the list it gives (room id + "Objects").
std::string RoomPatternFileName(std::string_view roomId);
std::string RoomSheetName(std::string_view roomId);

} // namespace qv
