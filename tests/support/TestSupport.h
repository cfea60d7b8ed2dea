#pragma once
#include <filesystem>
#include <string>
#include <string_view>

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

} // namespace qvtest
