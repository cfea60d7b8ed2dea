// A room pattern file: refused with the reader's two errors, or rectangles
// that write back as read.
#include "FuzzSupport.h"
#include "engine/GfxSpritePatternFile.h"
#include "game/rooms/RoomPatternFile.h"
#include "platform/Files.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto lines = qv::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<TPatternRect> rects;
    try {
        rects = qv::RoomPatternsFromLines(lines);
    } catch (const EConvertError&) {
        return 0;
    } catch (const EPatternListError&) {
        return 0;
    }
    fuzz::Check(rects.size() <= lines.size(), "more rectangles than the lines hold");
    std::string text;
    try {
        text = qv::RoomPatternsToText(rects);
    } catch (const std::invalid_argument&) {
        return 0; // a name with a lone carriage return: the writer refuses what no line can hold
    }
    fuzz::Check(qv::RoomPatternsFromLines(qv::SplitLines(text)) == rects, "rectangles do not read back as written");
    return 0;
}
