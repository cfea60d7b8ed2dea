// The room pattern file: named rectangles of a room's object sheet.
#include "game/rooms/RoomPatternFile.h"

#include "game/rooms/RoomNames.h"
#include "engine/GfxSpritePatternFile.h"
#include "platform/Files.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Lines one after the other, as a rectangle's fields are read.
class LineReader {
public:
    LineReader(const std::vector<std::string>& lines, size_t first) : Lines(lines), Next(first) {}
    void Text(std::string& s) { s = Line(); }
    void Int(int32_t& v) { v = qv::LineToInt(Line()); }

private:
    // Each call hands out one line and steps on, so the order of calls alone decides which field a
    // line fills. Running out in the middle of a rectangle throws here.
    const std::string& Line()
    {
        if (Next >= Lines.size())
            throw EPatternListError("List index out of bounds (" + std::to_string(Next) + ")");
        return Lines[Next++];
    }
    // Held by reference: the vector must outlive the reader.
    const std::vector<std::string>& Lines;
    size_t Next;
};

class LineWriter {
public:
    std::string Out;
    void Text(const std::string& s)
    {
        // A break inside a name would add a line and shift every later field when the text is read
        // back.
        if (s.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("Pattern name \"" + s + "\" holds a line break");
        Out += s;
        Out += "\r\n";
    }
    void Int(int32_t v)
    {
        Out += std::to_string(v);
        Out += "\r\n";
    }
};

// One field order for both directions: LineReader fills a mutable R, LineWriter takes a const one.
template <class IO, class R>
void VisitRect(IO& io, R& r)
{
    io.Text(r.Name);
    io.Int(r.X);
    io.Int(r.Y);
    io.Int(r.W);
    io.Int(r.H);
}

} // namespace

namespace qv {

std::vector<TPatternRect> RoomPatternsFromLines(const std::vector<std::string>& lines)
{
    if (lines.empty()) throw EPatternListError("List index out of bounds (0)");
    const int32_t n = LineToInt(lines[0]);
    // Checked before the cast to size_t, which would turn a negative count into a huge one.
    if (n < 0) throw EConvertError("'" + lines[0] + "' is not a valid rectangle count");
    // A count beyond what the lines can hold asks for no memory they do not back.
    const size_t room = (lines.size() - 1 + 4) / 5;
    // With a count of 3, 6 lines give room = 1 and one rectangle without an error; 7 lines give
    // room = 2, and the second rectangle throws after its name.
    std::vector<TPatternRect> rects(std::min(static_cast<size_t>(n), room));
    LineReader in(lines, 1);
    for (size_t k = 0; k < rects.size() && 1 + 5 * k < lines.size(); ++k) VisitRect(in, rects[k]);
    return rects;
}

std::string RoomPatternsToText(const std::vector<TPatternRect>& rects)
{
    LineWriter out;
    out.Int(static_cast<int32_t>(rects.size()));
    for (const TPatternRect& r : rects) VisitRect(out, r);
    // Out is a member, so without the move the return would copy the text.
    return std::move(out.Out);
}

std::vector<TPatternRect> LoadRoomPatterns(const std::filesystem::path& file)
{
    const std::vector<std::string> lines = ReadDataLines(file);
    return ReadingDataFile(file, [&] { return RoomPatternsFromLines(lines); });
}

void SaveRoomPatterns(const std::filesystem::path& file, const std::vector<TPatternRect>& rects)
{
    // Built in full before the write, so a refused name leaves an existing file as it was.
    const std::string text = RoomPatternsToText(rects);
    WriteFileAtomic(file, text.data(), text.size());
}

std::string RoomSheetName(std::string_view roomId) { return std::string(roomId) + names::RoomSheetSuffix; }

std::string RoomPatternFileName(std::string_view roomId)
{
    return std::string(names::LevelFolder) + RoomSheetName(roomId) + names::RoomPatternExt;
}

} // namespace qv
