/*
 * Locates the program and user data folders, resolves game paths without regard to case, and reads
 * and writes whole files. ResolvePath walks a relative path part by part and looks each up in a
 * mutex-guarded cache of folder listings, which is reread when a name is not found. The readers
 * report failure as an empty optional, while WriteFileAtomic throws EFileError. It fills a locked
 * temporary file beside the target, syncs it and renames it over the target, so the old content
 * stays in place until the new is complete.
 */
#include "platform/Files.h"

#include "platform/Log.h"
#include "platform/Strings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unistd.h>

namespace qv {

namespace {

fs::path& ProgramFolderSlot()
{
    static fs::path folder;
    return folder;
}

fs::path& UserDataSlot()
{
    static fs::path folder;
    return folder;
}

} // namespace

const fs::path& ProgramFolder()
{
    fs::path& folder = ProgramFolderSlot();
    // Empty means not known yet: the first call finds the folder and later calls reuse it. Setting
    // an empty folder makes the next call look again.
    if (folder.empty()) {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        // When the link cannot be read, the working directory stands in for the folder of the
        // executable.
        folder = ec ? fs::current_path() : exe.parent_path();
    }
    return folder;
}

void SetProgramFolder(const fs::path& folder) { ProgramFolderSlot() = folder; }

const fs::path& UserDataFolder()
{
    fs::path& folder = UserDataSlot();
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is passed over just like an unset or empty one. With HOME as
        // /home/player the result is then /home/player/.local/share/quorvale.
        if (xdg && *xdg && fs::path(xdg).is_absolute()) {
            folder = fs::path(xdg) / "quorvale";
        } else {
            const char* home = std::getenv("HOME");
            folder = fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "quorvale";
        }
        std::error_code ec;
        // The error code keeps a failed creation from throwing; the path is returned all the same.
        fs::create_directories(folder, ec);
    }
    return folder;
}

void SetUserDataFolder(const fs::path& folder)
{
    UserDataSlot() = folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
}

namespace {

// Folder listings by lower-case name, read once per folder: a room resolves
// thousands of names, and listing a folder for each would be slow.
class FolderCache {
public:
    // The entry of Folder whose name matches Name without regard to case; the
    // exact spelling wins when there are several. Empty when there is none.
    std::string Find(const fs::path& folder, const std::string& name)
    {
        // Held while the folder is read as well, because Find replaces listings in place.
        std::lock_guard<std::mutex> lock(Guard);
        const std::string key = folder.string();
        const std::string lower = LowerCase(name);
        auto it = Listings.find(key);
        if (it == Listings.end()) it = Listings.emplace(key, Read(folder)).first;
        // A hit is answered without touching the disk, so a file deleted since the listing is
        // still found until a miss in the same folder or Forget discards that listing.
        std::string found = Pick(it->second, lower, name);
        if (found.empty()) {
            // The folder may have gained the file since it was read.
            it->second = Read(folder);
            found = Pick(it->second, lower, name);
        }
        return found;
    }

    void Forget()
    {
        std::lock_guard<std::mutex> lock(Guard);
        Listings.clear();
    }

private:
    using Listing = std::unordered_map<std::string, std::vector<std::string>>;

    static Listing Read(const fs::path& folder)
    {
        Listing listing;
        std::error_code ec;
        // A missing or unreadable folder gives an empty listing instead of an exception, and an
        // error midway keeps the entries read so far.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string entry = it->path().filename().string();
            auto& names = listing[LowerCase(entry)];
            names.push_back(std::move(entry));
            // True just when the second spelling arrives, so a third one adds no further warning
            // for this reading.
            if (names.size() == 2)
                LogWarning("Names that differ only in case in " + folder.string() + ": \"" + names[0] +
                           "\" and \"" + names[1] + "\"");
        }
        return listing;
    }

    static std::string Pick(const Listing& listing, const std::string& lower, const std::string& name)
    {
        const auto it = listing.find(lower);
        if (it == listing.end()) return {};
        // With "Map.dat" and "map.dat" present, asking for "map.dat" returns that one, while
        // "MAP.DAT" returns whichever the folder listed first.
        for (const std::string& n : it->second)
            if (n == name) return n;
        return it->second.front();
    }

    std::mutex Guard;
    std::unordered_map<std::string, Listing> Listings;
};

FolderCache& Folders()
{
    static FolderCache cache;
    return cache;
}

} // namespace

void ForgetFolderListings() { Folders().Forget(); }

std::optional<fs::path> ResolvePath(const fs::path& root, std::string_view relative)
{
    fs::path result = root;
    bool existing = true; // while the folder so far exists, match its entries
    size_t i = 0;
    // For "art/Ball.bmp" the first round takes "art" and sets i to 4; the second takes "Ball.bmp"
    // and sets i to 13, past the size of 12, which ends the loop.
    while (i <= relative.size()) {
        size_t j = relative.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = relative.size();
        const std::string_view part = relative.substr(i, j - i);
        i = j + 1;
        // Leading, doubled and trailing separators yield empty parts, so "/a//b" resolves like
        // "a/b" under root.
        if (part.empty() || part == ".") continue;
        // Refuses the whole path, even one like "a/../b" that would end up inside root again.
        if (part == "..") return std::nullopt;
        const std::string name(part);
        if (existing) {
            const std::string entry = Folders().Find(result, name);
            if (!entry.empty()) {
                result /= entry;
                continue;
            }
            // Parts from here on are appended as spelled, so a path to a file not yet written
            // still resolves.
            existing = false;
        }
        result /= name;
    }
    return result;
}

fs::path DataPath(std::string_view relative)
{
    // A refused path becomes an empty one, which ReadFile then reports as unreadable.
    return ResolvePath(ProgramFolder(), relative).value_or(fs::path());
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    // On Linux a folder can be opened for reading, so an open stream alone does not prove this is
    // a file.
    if (fs::is_directory(path, ec)) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t i = 0;
    // A line break at the very end adds no empty line: "a\n" gives "a" alone, while "a\r\n\nb"
    // gives "a", an empty line and "b".
    while (i < text.size()) {
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string_view::npos) {
            lines.emplace_back(text.substr(i));
            break;
        }
        lines.emplace_back(text.substr(i, j - i));
        if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
        i = j + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadLines(const fs::path& path)
{
    auto data = ReadFile(path);
    if (!data) return std::nullopt;
    return SplitLines(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

namespace {

// Temporary files of earlier writes killed before their rename. A writer
// holds a lock on its temporary file until the rename, and the lock dies with
// the process, so a file whose lock can be taken is a leftover.
void RemoveLeftovers(const fs::path& folder, const std::string& prefix)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Matches the prefix plus the six characters mkostemp fills in: for "save.dat" the prefix
        // ".save.dat." has 10 characters, so the name must have 16.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // O_NOFOLLOW refuses symbolic links, and O_NONBLOCK keeps the open from waiting on a pipe
        // of that name.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
        ::close(fd);
    }
}

} // namespace

void WriteFileAtomic(const fs::path& path, const void* data, size_t size)
{
    // The temporary file goes into the target's own folder because rename cannot move a file
    // between file systems.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".XXXXXX";
    const std::string tmpl = (folder / hidden).string();
    // mkostemp writes the chosen name over the six X, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // Cleared before this write makes its own, so a kill leaves at most one.
    RemoveLeftovers(folder, hidden.substr(0, hidden.size() - 6));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFileError("Cannot create file \"" + path.string() + "\". " + std::strerror(errno));
    const fs::path tmp(name.data());
    auto fail = [&](const char* what) {
        // Saved first, since removing and closing the file may change errno before the message is
        // built.
        const int err = errno;
        std::error_code ec;
        fs::remove(tmp, ec);
        ::close(fd);
        throw EFileError(std::string(what) + " \"" + path.string() + "\". " + std::strerror(err));
    };
    if (::flock(fd, LOCK_EX) != 0) fail("Cannot write file");
    const auto* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop continues from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write file");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // mkostemp creates the file for its owner alone; this makes the result readable by others too.
    if (::fchmod(fd, 0644) != 0) fail("Cannot write file");
    // The content must reach the disk before the rename, or a power loss could leave the new name
    // on incomplete data.
    if (::fsync(fd) != 0) fail("Cannot write file");
    // Renamed while still locked, so no other writer takes it for a leftover.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail("Cannot write file");
    ::close(fd);
    // Make the rename itself durable.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or synced raises no
    // error.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace qv
