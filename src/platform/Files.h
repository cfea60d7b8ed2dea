#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

// A file that cannot be opened, read or written. Code is the system's error
// number when it gave one (ENOSPC, EROFS, ...), else 0.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const std::string& what, int code = 0) : std::runtime_error(what), Code(code) {}
    int Code;
};

// A file of the program folder that the game cannot go on without (a layout
// asked for after start-up): the game ends with its message.
class EDataFileError : public EFileError {
public:
    using EFileError::EFileError;
};

// The folder of the running program (from /proc/self/exe), unless set.
const fs::path& ProgramFolder();
void SetProgramFolder(const fs::path& folder);

// $XDG_DATA_HOME/quorvale (default ~/.local/share/quorvale), created when
// missing, unless set.
const fs::path& UserDataFolder();
void SetUserDataFolder(const fs::path& folder);
// Where the user data folder lies by the environment: $XDG_DATA_HOME when it
// is absolute, else the home of $HOME, else the home of the user's passwd
// entry; empty when none is known.
fs::path DefaultUserDataFolder();
// Makes Folder (mode 0700 for what it makes) and checks that it can hold the
// user's files: a folder of this user (see OwnFolderProblem) in which a file
// can be written. Empty when it can; else the reason, for the player.
std::string UserDataFolderProblem(const fs::path& folder);
// Makes the folders of Folder that are missing, each for its owner alone
// (0700, whatever the umask).
void MakeOwnFolders(const fs::path& folder, std::error_code& ec);
// A folder that belongs to another user is refused. One of the player's own
// that the group or others may write (as a umask of 002, a file manager or
// an archive leaves it) is made theirs alone, 0700, with a log line; when
// that fails, the log says so and it is still taken. Empty when Folder is
// the player's own, or is no folder (its own checks deal with that); else
// the reason, for the player.
std::string OwnFolderProblem(const fs::path& folder);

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
// Drops the kept listing of one folder, after a file in it was made or removed,
// so a name spelt another way resolves to the file that is there now.
void ForgetFolderListing(const fs::path& folder);

// ResolvePath below the program folder; an empty path when refused.
fs::path DataPath(std::string_view relative);

// A file of the program folder as the player is told it: its parts below the
// folder joined by "/" ("Gui/MainMenu.qvgui"); a file elsewhere keeps its
// whole path.
std::string DataFileName(const fs::path& file);
// The error that ends the game for a file of the program folder, naming it:
// "Gui/MainMenu.qvgui: Stream read error".
EDataFileError DataFileError(const fs::path& file, const std::string& what);

// What reading one file found. Only a regular file is read, and it is opened
// without blocking (a FIFO in its place must not stop the game).
struct TFileRead {
    enum class TStatus { Read, Missing, Refused };
    TStatus Status = TStatus::Missing;
    std::vector<uint8_t> Data;
    // Refused: what stands there instead of a regular file, or the system's
    // reason ("it is a FIFO", "Permission denied").
    std::string Why;
    // Refused: the system's error number, when the refusal came from it.
    int Code = 0;
};
// Missing is a clean "does not exist" only: a link to nothing in the way
// (the file's or its folder's) is refused. A file larger than MaxBytes is
// refused unread.
TFileRead ReadRegularFile(const fs::path& path, size_t maxBytes = SIZE_MAX);
// Whether Path could be written: missing, or a regular file. A link to
// nothing, a folder, a FIFO, an unreadable entry or a folder that is no
// folder are not (Why says which).
bool WritablePlace(const fs::path& path, std::string* why = nullptr);

// Whole files. ReadFile returns nothing when the file cannot be read; what
// stands in place of a regular file is logged with its name. Why, when
// given, then says what kept it ("Cannot open file: it does not exist.").
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, std::string* why = nullptr);

// The lines of a text file; CRLF, LF and a last line without an end all count.
std::optional<std::vector<std::string>> ReadLines(const fs::path& path);
std::vector<std::string> SplitLines(std::string_view text);

// A file of the program folder the game cannot go on without, whole; an
// EDataFileError naming it when it cannot be read.
std::vector<uint8_t> ReadDataFile(const fs::path& file);
std::vector<std::string> ReadDataLines(const fs::path& file);

// Runs Read, the reading of a file of the program folder: whatever it throws
// comes back as an EDataFileError naming File with the error's own message,
// but for one that names a file already (a file it led to), which passes as
// it is, so the cause is named once.
template <class F>
decltype(auto) ReadingDataFile(const fs::path& file, F&& read)
{
    try {
        return read();
    } catch (const EDataFileError&) {
        throw;
    } catch (const std::exception& e) {
        throw DataFileError(file, e.what());
    }
}

// Writes Data to a temporary file in the same folder, flushes it to disk and
// renames it over Path, then flushes the folder, so Path is either the old
// file or the new one, whole. Temporary files of earlier writes of Path that
// were killed on the way are removed. Throws EFileError (with the system's
// error number) when anything fails; the old file is then untouched. A failed
// flush of the folder after the rename is logged. A path whose damaged file
// KeepDamagedFile could not keep in this run is refused, so that file is
// never written over.
void WriteFileAtomic(const fs::path& path, const void* data, size_t size);
inline void WriteFileAtomic(const fs::path& path, const std::vector<uint8_t>& data)
{
    WriteFileAtomic(path, data.data(), data.size());
}

// Moves a damaged user file (or whatever stands at its name) out of the way
// to NAME.damaged beside it before it is replaced, and logs where it went.
// Only an older damaged plain file there is replaced; when something else
// stands at NAME.damaged (a folder of the player's, say), it is kept under
// the first free NAME.damaged.1, .2, ... instead. Nothing is removed but a
// plain file, and nothing is moved onto another entry. False when it could
// not be moved (logged); WriteFileAtomic then refuses Path for the rest of
// the run.
bool KeepDamagedFile(const fs::path& path);

// Removes Path when it is a regular file, and nothing else: a folder, a link
// or a FIFO that came to stand at its name is left alone. False when nothing
// was removed; Why then says what stands there or why it stays, empty when
// there was nothing at all.
bool RemovePlainFile(const fs::path& path, std::string* why = nullptr);

// Tests: a fault for the atomic writer. It sees each path before the write
// and returns an error number to fail that write with (as the system would),
// or 0 to let it go on. Null: none.
using TWriteFault = std::function<int(const fs::path& path)>;
void SetWriteFault(TWriteFault fault);

} // namespace qv
