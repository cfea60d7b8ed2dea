#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

// A file that cannot be opened, read or written.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder of the running program (from /proc/self/exe), unless set.
const fs::path& ProgramFolder();
void SetProgramFolder(const fs::path& folder);

// $XDG_DATA_HOME/quorvale (default ~/.local/share/quorvale), created when
// missing, unless set.
const fs::path& UserDataFolder();
void SetUserDataFolder(const fs::path& folder);

// Turns a relative name as the game writes it ("Gui\MainMenu.qvgui",
// "\data\patterns\x.txt") into a path below Root: both separators count,
// repeated and leading separators are dropped, "." is skipped and each
// component is matched against the folder's entries without regard to case
// (kept as written when nothing matches, so new files can be made).
// A ".." component is refused: no name may lead outside Root.
// Folder listings are read once and kept; a name not in the kept listing
// reads the folder again. Two entries of one folder that differ only in case
// are logged.
std::optional<fs::path> ResolvePath(const fs::path& root, std::string_view relative);
// Drops the kept listings (a test that renames files behind the resolver).
void ForgetFolderListings();

// ResolvePath below the program folder; an empty path when refused.
fs::path DataPath(std::string_view relative);

// Whole files. ReadFile returns nothing when the file cannot be read.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path);

// The lines of a text file; CRLF, LF and a last line without an end all count.
std::optional<std::vector<std::string>> ReadLines(const fs::path& path);
std::vector<std::string> SplitLines(std::string_view text);

// Writes Data to a temporary file in the same folder, flushes it to disk and
// renames it over Path, then flushes the folder, so Path is either the old
// file or the new one, whole. Temporary files of earlier writes of Path that
// were killed on the way are removed. Throws EFileError when anything fails;
// the old file is then untouched.
void WriteFileAtomic(const fs::path& path, const void* data, size_t size);
inline void WriteFileAtomic(const fs::path& path, const std::vector<uint8_t>& data)
{
    WriteFileAtomic(path, data.data(), data.size());
}

} // namespace qv
