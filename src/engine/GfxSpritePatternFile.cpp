/*
 * Converts sprite pattern lists between text lines and TPattern records, in both directions. The
 * reader walks groups of five lines behind a count line and passes every number through one strict
 * converter, so a malformed line surfaces as an exception. The writer emits the same layout, one
 * value per line.
 */
#include "engine/GfxSpritePatternFile.h"

#include "platform/Files.h"
#include "platform/Strings.h"

#include <algorithm>

namespace {

const std::string& LineAt(const std::vector<std::string>& lines, size_t i)
{
    if (i >= lines.size()) throw EPatternListError("List index out of bounds (" + std::to_string(i) + ")");
    return lines[i];
}

} // namespace

namespace qv {

int32_t LineToInt(const std::string& line)
{
    // A line of blanks alone finds no first character and falls through to the throw.
    const size_t b = line.find_first_not_of(" \t");
    if (b != std::string::npos) {
        const size_t e = line.find_last_not_of(" \t") + 1;
        if (const auto v = ParseInt32(std::string_view(line).substr(b, e - b))) return *v;
    }
    throw EConvertError("'" + line + "' is not a valid integer value");
}

std::string PatternListName(std::string_view sheet)
{
    return "\\data\\patterns\\" + std::string(sheet) + ".txt";
}

void ReadPatternList(const std::vector<std::string>& lines, std::vector<TPattern>& patterns, int32_t& count)
{
    const int32_t n = LineToInt(LineAt(lines, 0));
    if (n < 0) throw EConvertError("'" + lines[0] + "' is not a valid pattern count");
    // Set before any record is read, so it keeps the new value even when a record throws.
    count = n;
    // Records past what the file can hold stay empty without being stored, so
    // a wrong count cannot ask for memory the file does not back.
    const size_t room = (lines.size() - 1 + 4) / 5;
    // Twelve lines give room (11 + 4) / 5 = 3: a count of 100 stores three records while count
    // still says 100, and the third, holding only a name, throws at its Left.
    patterns.assign(std::min(static_cast<size_t>(n), room), TPattern{});
    size_t line = 1;
    for (size_t k = 0; k < patterns.size() && line < lines.size(); ++k, line += 5) {
        TPattern& p = patterns[k];
        p.Index = static_cast<int32_t>(k);
        p.Name = lines[line];
        p.Left = LineToInt(LineAt(lines, line + 1));
        p.Top = LineToInt(LineAt(lines, line + 2));
        p.Width = LineToInt(LineAt(lines, line + 3));
        p.Height = LineToInt(LineAt(lines, line + 4));
    }
}

std::string WritePatternList(const std::vector<TPattern>& patterns)
{
    std::string out = std::to_string(patterns.size()) + "\r\n";
    for (const TPattern& p : patterns) {
        // A line break inside a name would shift the lines after it, and the reader would take
        // text for a number.
        if (p.Name.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("Pattern name \"" + p.Name + "\" holds a line break");
        out += p.Name + "\r\n";
        for (int32_t v : {p.Left, p.Top, p.Width, p.Height}) out += std::to_string(v) + "\r\n";
    }
    return out;
}

void SavePatternList(const std::filesystem::path& file, const std::vector<TPattern>& patterns)
{
    // Built in full first, so a refused name throws before the file is touched.
    const std::string text = WritePatternList(patterns);
    WriteFileAtomic(file, text.data(), text.size());
}

} // namespace qv
