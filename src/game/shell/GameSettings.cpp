/*
 * Turns the settings record into bytes and back, and repairs what a file brought in. Reading runs
 * from the file's bytes over the record already in memory, then through the mending step, which
 * reports each repair as a line of text. That list of lines decides whether the file counts as
 * read or as damaged. Writing serialises the same fields in the same order and replaces the file
 * whole.
 */
#include "game/shell/GameSettings.h"

#include "game/shell/ShellNames.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>

namespace {

// The capacity leaves out the length byte: a 21-byte field whose first byte says 200 gives 20
// characters. The text ends by length, not at a zero byte.
std::string FieldText(const uint8_t* field, size_t capacity)
{
    const size_t len = std::min<size_t>(field[0], capacity);
    return std::string(reinterpret_cast<const char*>(field + 1), len);
}

// The field is cleared before the copy, so the tail of a longer old text does not stay in the
// file; for the same reason the text must not be a view into the field itself. With fields of 21
// and 256 bytes the length is at most 255 and fits its byte.
template <size_t N>
void SetField(std::array<uint8_t, N>& field, std::string_view text)
{
    const size_t len = std::min(text.size(), N - 1);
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

// Must keep the order and widths of the reading overload; a field changed in one has to change in
// the other.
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
    // Starting from the record's present bytes gives the reader a full record however short the
    // data is. With 24 bytes of data, the name, full-screen and reserved bytes are replaced, while
    // both volumes and the track stay.
    std::vector<uint8_t> record = SettingsToBytes(s);
    std::copy_n(data.begin(), std::min(data.size(), record.size()), record.begin());
    BinaryReader r(record);
    VisitSettings(r, s);
}

std::filesystem::path SettingsFilePath() { return UserDataFolder() / names::SettingsFile; }

void WriteSettingsFile(const TGameSettings& s) { WriteFileAtomic(SettingsFilePath(), SettingsToBytes(s)); }

namespace {

// The settings record is 288 bytes; anything much larger is not one.
constexpr size_t MaxSettingsFile = 64 * 1024;

// The options step by 10 from any volume below 100, so a 95 let through here would become 105.
bool ValidVolume(int32_t v) { return v == 0 || (v >= 10 && v <= 100 && v % 10 == 0); }

} // namespace

void MendSettings(TGameSettings& s, std::vector<std::string>* faults)
{
    auto fault = [faults](const std::string& what) {
        if (faults) faults->push_back(what);
    };
    // The name becomes a file name: anything but letters and digits is no player.
    const std::string name = s.GetPlayerName();
    // An empty name means no player and is no fault, though ValidPlayerName refuses it.
    if (!name.empty() && !ValidPlayerName(name)) {
        fault("the player name \"" + name + "\" is not 1 to 20 letters and digits; read as none");
        s.SetPlayerName("");
    }
    // The options' box shows 1 alone as full screen: any other byte would
    // show windowed while the window opened otherwise.
    if (s.FullScreen > 1) {
        fault("a full-screen byte of " + std::to_string(s.FullScreen) + " is not 0 or 1; read as 1");
        s.FullScreen = 1;
    }
    for (int32_t* volume : {&s.SFXVolume, &s.MusicVolume})
        if (!ValidVolume(*volume)) {
            fault("a volume of " + std::to_string(*volume) + " is not 0 or 10 to 100 in tens; read as 100");
            *volume = 100;
        }
}

TSettingsRead ReadSettingsFile(TGameSettings& s)
{
    const fs::path path = SettingsFilePath();
    const TFileRead file = ReadRegularFile(path, MaxSettingsFile);
    if (file.Status == TFileRead::TStatus::Missing) return TSettingsRead::Missing;
    if (file.Status == TFileRead::TStatus::Refused) {
        LogError("The settings file " + path.string() + " is not read: " + file.Why + "; the defaults are used");
        KeepDamagedFile(path);
        return TSettingsRead::Missing;
    }
    std::vector<std::string> faults;
    // A wrong size is noted but does not stop the reading: the bytes that are there still count.
    if (file.Data.size() != TGameSettings::Size)
        faults.push_back("it holds " + std::to_string(file.Data.size()) + " bytes, not " +
                         std::to_string(TGameSettings::Size));
    SettingsFromBytes(file.Data, s);
    MendSettings(s, &faults);
    // Both the size check and the mending add to this list, so empty means neither found anything.
    if (faults.empty()) return TSettingsRead::Read;
    for (const std::string& fault : faults) LogWarning("The settings file is damaged: " + fault);
    KeepDamagedFile(path);
    return TSettingsRead::Mended;
}

bool ValidPlayerName(std::string_view name)
{
    if (name.empty() || name.size() > 20) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char may hold; the test below
        // 0x80 keeps the locale from admitting other letters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && std::isalnum(u);
    });
}

} // namespace qv
