// A sprite sheet's pattern list: refused with the reader's two errors, or
// records that write back as read.
#include "FuzzSupport.h"
#include "engine/GfxSpritePatternFile.h"
#include "platform/Files.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto lines = qv::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<TPattern> patterns;
    int32_t count = 0;
    try {
        qv::ReadPatternList(lines, patterns, count);
    } catch (const EConvertError&) {
        return 0;
    } catch (const EPatternListError&) {
        return 0;
    }
    fuzz::Check(count >= 0 && patterns.size() <= static_cast<size_t>(count), "more records than counted");
    fuzz::Check(patterns.size() <= lines.size(), "more records than the lines hold");
    std::string text;
    try {
        text = qv::WritePatternList(patterns);
    } catch (const std::invalid_argument&) {
        return 0; // a name with a lone carriage return
    }
    std::vector<TPattern> again;
    int32_t againCount = 0;
    qv::ReadPatternList(qv::SplitLines(text), again, againCount);
    fuzz::Check(again == patterns, "pattern list does not read back as written");
    return 0;
}
