#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    // Writes a file below the folder, creating its folders.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path Root;
};

// tests/data in the source tree.
std::filesystem::path TestDataDir();

// To filled with links to the entries of From, but for Changed (a path
// relative to From): it is written with Bytes, or left out when there are
// none, in real copies of the folders above it.
void LinkFolderWith(const std::filesystem::path& from, const std::filesystem::path& to,
                    const std::filesystem::path& changed, const std::optional<std::vector<uint8_t>>& bytes);

} // namespace qvtest
