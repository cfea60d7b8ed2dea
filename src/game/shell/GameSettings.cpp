/*
 * Turns the settings record into bytes and back, and checks player names. Both directions go
 * through a VisitSettings overload, so those two hold the file layout between them. Text fields
 * are short strings whose length byte is bounded on reading as well as on writing.
 */
#include "game/shell/GameSettings.h"

#include "game/shell/ShellNames.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>

namespace {

std::string FieldText(const uint8_t* field, size_t capacity)
{
    // A length byte read from a file may exceed the field: 200 in the 21-byte name field is cut to
    // 20.
    const size_t len = std::min<size_t>(field[0], capacity);
    return std::string(reinterpret_cast<const char*>(field + 1), len);
}

template <size_t N>
void SetField(std::array<uint8_t, N>& field, std::string_view text)
{
    const size_t len = std::min(text.size(), N - 1);
    // Clearing first keeps the tail of a longer old text out of the file.
    field.fill(0);
    field[0] = static_cast<uint8_t>(len);
    std::copy_n(text.begin(), len, field.begin() + 1);
}

} // namespace

std::string TGameSettings::GetPlayerName() const { return FieldText(PlayerName.data(), PlayerName.size() - 1); }
std::string TGameSettings::GetCurrentMusic() const { return FieldText(CurrentMusic.data(), CurrentMusic.size() - 1); }
void TGameSettings::SetPlayerName(std::string_view name) { SetField(PlayerName, name); }
void TGameSettings::SetCurrentMusic(std::string_view name) { SetField(CurrentMusic, name); }

namespace qv {

void VisitSettings(BinaryReader& r, TGameSettings& s)
{
    r.Read(s.PlayerName.data(), s.PlayerName.size());
    s.FullScreen = r.U8();
    r.Read(s.Reserved.data(), s.Reserved.size());
    s.SFXVolume = r.I32();
    s.MusicVolume = r.I32();
    r.Read(s.CurrentMusic.data(), s.CurrentMusic.size());
}

// Must keep the order and widths of the reading overload: 21 + 1 + 2 + 4 + 4 + 256 = 288 bytes.
void VisitSettings(BinaryWriter& w, const TGameSettings& s)
{
    w.Write(s.PlayerName.data(), s.PlayerName.size());
    w.U8(s.FullScreen);
    w.Write(s.Reserved.data(), s.Reserved.size());
    w.I32(s.SFXVolume);
    w.I32(s.MusicVolume);
    w.Write(s.CurrentMusic.data(), s.CurrentMusic.size());
}

std::vector<uint8_t> SettingsToBytes(const TGameSettings& s)
{
    BinaryWriter w;
    VisitSettings(w, s);
    return std::move(w.Data);
}

void SettingsFromBytes(const std::vector<uint8_t>& data, TGameSettings& s)
{
    // Starting from the current record makes short data harmless to the reader: 24 bytes replace
    // the name, full screen flag and reserved bytes, while volumes and music track stay.
    std::vector<uint8_t> record = SettingsToBytes(s);
    std::copy_n(data.begin(), std::min(data.size(), record.size()), record.begin());
    BinaryReader r(record);
    VisitSettings(r, s);
}

std::filesystem::path SettingsFilePath() { return UserDataFolder() / names::SettingsFile; }

void WriteSettingsFile(const TGameSettings& s) { WriteFileAtomic(SettingsFilePath(), SettingsToBytes(s)); }

bool ValidPlayerName(std::string_view name)
{
    if (name.empty() || name.size() > 20) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, hence the cast; the 0x80 bound keeps out
        // letters a locale might add.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && std::isalnum(u);
    });
}

} // namespace qv
