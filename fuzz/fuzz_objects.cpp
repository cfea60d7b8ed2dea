// "objects.txt" beside the program, read by the objects scroll as it is
// built: any bytes give one name per line, none holding a line break, and
// nothing of the file is lost but its line ends.
#include "FuzzSupport.h"
#include "game/hud/HudNames.h"
#include "game/hud/uPergaminho.h"
#include "engine/GfxSpriteEngine.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        // The scroll's own sheet list, which it loads as it is built.
        const std::string none = "0\n";
        fuzz::WriteProgramFile(std::string("data/patterns/") + qv::names::GuiObjects + ".txt",
                               reinterpret_cast<const uint8_t*>(none.data()), none.size());
        return true;
    }();
    (void)ready;
    fuzz::WriteProgramFile(qv::names::ScrollOverrideFile, data, size);
    TSpriteEngine engine;
    const auto* scroll = new TPergaminho(&engine, nullptr);
    std::string kept;
    size_t breaks = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            ++breaks;
        else
            kept += static_cast<char>(data[i]);
    }
    std::string joined;
    for (const std::string& name : scroll->OverrideNames) {
        fuzz::Check(name.find_first_of("\r\n") == std::string::npos, "a name holds a line break");
        joined += name;
    }
    fuzz::Check(scroll->OverrideNames.size() <= breaks + 1, "more names than lines");
    fuzz::Check(joined == kept, "a name lost or changed a byte of the file");
    return 0;
}
