#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A named source rectangle inside pattern 0 of a sprite sheet.
struct TPattern {
    int32_t Index = 0; // position in the list, 0-based
    std::string Name;  // as the file spells it
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TPattern&, const TPattern&) = default;
};

// A count or coordinate line of a pattern list that is not an integer.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A pattern list cut short: a name without its four numbers.
class EPatternListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

namespace qv {

// A number line of a pattern list (or of another list of the same form): an
// integer, blanks and tabs around it allowed. Throws EConvertError.
int32_t LineToInt(const std::string& line);

// The relative name of the pattern list of a sheet: "\data\patterns\" + sheet + ".txt".
std::string PatternListName(std::string_view sheet);

// Reads the lines of a pattern list: line 1 the count N, then five lines per
// record (name, left, top, width, height). Count := N and Patterns gets N
// empty records, filled in order while lines remain; lines after the N-th
// record are ignored and records the file does not hold stay empty. A bad
// number or a record cut short throws, keeping the records read before it.
void ReadPatternList(const std::vector<std::string>& lines, std::vector<TPattern>& patterns, int32_t& count);

// The text of a pattern list as the reader takes it, CRLF line ends.
std::string WritePatternList(const std::vector<TPattern>& patterns);
// Writes it to File (atomically); throws EFileError.
void SavePatternList(const std::filesystem::path& file, const std::vector<TPattern>& patterns);

} // namespace qv
