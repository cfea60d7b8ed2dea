// The settings file: any bytes fill the record as far as they reach, and the
// record written back reads as the same record; mended, it holds only values
// the game can use, and needs no mending again.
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

    qv::MendSettings(s);
    const std::string mendedName = s.GetPlayerName();
    fuzz::Check(mendedName.empty() || qv::ValidPlayerName(mendedName), "a mended name that is no player");
    fuzz::Check(s.FullScreen <= 1, "a mended full-screen byte other than 0 or 1");
    for (int32_t v : {s.SFXVolume, s.MusicVolume})
        fuzz::Check(v == 0 || (v >= 10 && v <= 100 && v % 10 == 0), "a mended volume the options cannot show");
    std::vector<std::string> faults;
    qv::MendSettings(s, &faults);
    fuzz::Check(faults.empty(), "mended settings need mending again");
    return 0;
}
