// The settings file: any bytes fill the record as far as they reach, and the
// record written back reads as the same record.
#include "FuzzSupport.h"
#include "game/shell/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGameSettings s;
    qv::SettingsFromBytes(fuzz::Bytes(data, size), s);
    const std::string name = s.GetPlayerName();
    fuzz::Check(name.size() <= 20 && s.GetCurrentMusic().size() <= 255, "a short string longer than its field");
    qv::ValidPlayerName(name);
    const auto bytes = qv::SettingsToBytes(s);
    fuzz::Check(bytes.size() == TGameSettings::Size, "settings record of the wrong size");
    TGameSettings again;
    qv::SettingsFromBytes(bytes, again);
    fuzz::Check(qv::SettingsToBytes(again) == bytes, "settings do not read back as written");
    return 0;
}
