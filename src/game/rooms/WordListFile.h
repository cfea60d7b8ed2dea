#pragma once
// The word list ("QuorvaleWords.abt" in the program folder): one record of
// 500 entries of 1071 bytes, no header. An entry is 21 short strings of 50:
// the display name, then singular and plural of languages 0, 3, 4, 2 and 1 in
// that order, then ten strings the game does not read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TWordEntry {
    std::string Name;                 // as PrettyName writes it
    std::array<std::string, 5> Singular{}; // by language code 0..4
    std::array<std::string, 5> Plural{};
    std::array<std::string, 10> Unused{};
    friend bool operator==(const TWordEntry&, const TWordEntry&) = default;
};

namespace qv {

inline constexpr size_t WordEntryCount = 500;
inline constexpr size_t WordEntrySize = 1071;
inline constexpr size_t WordListSize = WordEntryCount * WordEntrySize; // 535500

// The 500 entries. Throws ERecordError when the data is shorter than the
// record; bytes after it are ignored.
std::vector<TWordEntry> WordListFromBytes(const std::vector<uint8_t>& data);
// At most 500 entries, the rest written empty. ERecordError for more entries
// or a text longer than 50.
std::vector<uint8_t> WordListToBytes(const std::vector<TWordEntry>& entries);

// EDataFileError naming the file when it cannot be read or is refused.
std::vector<TWordEntry> LoadWordList(const std::filesystem::path& file);
void SaveWordList(const std::filesystem::path& file, const std::vector<TWordEntry>& entries);

} // namespace qv
