#include "platform/Files.h"

#include "platform/Log.h"
#include "platform/Strings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <mutex>
#include <set>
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

fs::path DefaultUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "quorvale";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h && fs::path(h).is_absolute()) {
        home = h;
    } else {
        // Without HOME, the home of the user's own entry: never a folder
        // that everyone shares.
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
            fs::path(found->pw_dir).is_absolute())
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "quorvale";
}

void MakeOwnFolders(const fs::path& folder, std::error_code& ec)
{
    ec.clear();
    fs::path so_far;
    for (const fs::path& part : folder) {
        so_far /= part;
        if (::mkdir(so_far.c_str(), 0700) == 0 || errno == EEXIST) continue;
        ec = std::error_code(errno, std::generic_category());
        return;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        ec = std::error_code(errno, std::generic_category());
    else if (!S_ISDIR(st.st_mode))
        ec = std::make_error_code(std::errc::not_a_directory);
}

const fs::path& UserDataFolder()
{
    fs::path& folder = UserDataSlot();
    if (folder.empty()) {
        folder = DefaultUserDataFolder();
        std::error_code ec;
        if (!folder.empty()) MakeOwnFolders(folder, ec);
    }
    return folder;
}

void SetUserDataFolder(const fs::path& folder)
{
    UserDataSlot() = folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
}

std::string OwnFolderProblem(const fs::path& folder)
{
    // Checked and changed through one descriptor, so what is made 0700 is
    // the folder whose owner was seen. Without read access, by its path.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 ? ::fstat(fd, &st) != 0 : ::stat(folder.c_str(), &st) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        return err == ENOENT || err == ENOTDIR ? std::string() : std::strerror(err);
    }
    std::string problem;
    if (S_ISDIR(st.st_mode) && st.st_uid != ::geteuid()) {
        problem = "it belongs to another user (user id " + std::to_string(st.st_uid) + ")";
    } else if (S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        const int err = (fd >= 0 ? ::fchmod(fd, 0700) : ::chmod(folder.c_str(), 0700)) == 0 ? 0 : errno;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        const std::string said = "The folder " + folder.string() + " had mode " + mode + ", so others could write to it";
        if (err == 0)
            LogInfo(said + "; it is made 0700, the player's alone");
        else
            LogWarning(said + ", and it could not be made 0700: " + std::strerror(err));
    }
    if (fd >= 0) ::close(fd);
    return problem;
}

std::string UserDataFolderProblem(const fs::path& folder)
{
    if (folder.empty()) return "no home folder is known: HOME is not set and the user has no passwd entry";
    std::error_code ec;
    MakeOwnFolders(folder, ec);
    if (ec) return "it cannot be made: " + ec.message();
    if (std::string problem = OwnFolderProblem(folder); !problem.empty()) return problem;
    // A file of its own must go in and come out again.
    std::string probe = (folder / ".write-test.XXXXXX").string();
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return std::string("it cannot be written: ") + std::strerror(errno);
    const char byte = 0;
    const bool wrote = ::write(fd, &byte, 1) == 1;
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return std::string("it cannot be written: ") + std::strerror(err);
    return {};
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

    void Forget(const fs::path& folder)
    {
        std::lock_guard<std::mutex> lock(Guard);
        Listings.erase(folder.string());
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
void ForgetFolderListing(const fs::path& folder) { Folders().Forget(folder); }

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

std::string DataFileName(const fs::path& file)
{
    // The resolver refuses a name that would lead outside the folder.
    if (file.empty()) return "a file outside the program folder";
    const fs::path below = file.lexically_normal().lexically_relative(ProgramFolder().lexically_normal());
    if (below.empty() || *below.begin() == "..") return file.string();
    return below.generic_string();
}

EDataFileError DataFileError(const fs::path& file, const std::string& what)
{
    return EDataFileError(DataFileName(file) + ": " + what);
}

namespace {

// False, with the reason in Why when the caller asked for one.
bool SayWhyNot(std::string* why, std::string reason)
{
    if (why) *why = std::move(reason);
    return false;
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode)) return "it is a character device";
    if (S_ISBLK(mode)) return "it is a block device";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISLNK(mode)) return "it is a link";
    return "it is not a regular file";
}

// For a path that does not open because something does not exist: a link to
// nothing in the way (the path itself or one of its folders) rather than a
// path that is simply not there.
std::optional<std::string> DanglingLink(const fs::path& path)
{
    for (fs::path p = path; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (p == p.parent_path()) break;
            continue;
        }
        if (S_ISLNK(st.st_mode) && ::stat(p.c_str(), &st) != 0)
            return p == path ? std::string("it is a link to something that does not exist")
                             : "its folder " + p.string() + " is a link to something that does not exist";
        break;
    }
    return std::nullopt;
}

TFileRead Refused(std::string why, int code = 0)
{
    TFileRead r;
    r.Status = TFileRead::TStatus::Refused;
    r.Why = std::move(why);
    r.Code = code;
    return r;
}

} // namespace

TFileRead ReadRegularFile(const fs::path& path, size_t maxBytes)
{
    // Non-blocking, so a FIFO opens at once and is then turned away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {
            if (auto why = DanglingLink(path)) return Refused(*why, err);
            return {};
        }
        return Refused(std::strerror(err), err);
    }
    struct Closer {
        int Fd;
        ~Closer() { ::close(Fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Refused(std::strerror(errno), errno);
    if (!S_ISREG(st.st_mode)) return Refused(KindOf(st.st_mode));
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return Refused("it is larger than " + std::to_string(maxBytes) + " bytes");
    TFileRead r;
    r.Status = TFileRead::TStatus::Read;
    r.Data.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refused(std::strerror(errno), errno);
        }
        if (n == 0) break;
        if (r.Data.size() + static_cast<size_t>(n) > maxBytes)
            return Refused("it is larger than " + std::to_string(maxBytes) + " bytes");
        r.Data.insert(r.Data.end(), buffer, buffer + n);
    }
    return r;
}

bool WritablePlace(const fs::path& path, std::string* why)
{
    auto no = [why](std::string reason) { return SayWhyNot(why, std::move(reason)); };
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? true : no(KindOf(st.st_mode));
    const int err = errno;
    if (err != ENOENT) return no(std::strerror(err));
    if (auto dangling = DanglingLink(path)) return no(*dangling);
    return true;
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, std::string* why)
{
    TFileRead r = ReadRegularFile(path);
    if (r.Status == TFileRead::TStatus::Refused) LogWarning(path.string() + " is not read: " + r.Why);
    if (r.Status != TFileRead::TStatus::Read) {
        if (why) *why = "Cannot open file: " + (r.Status == TFileRead::TStatus::Missing ? "it does not exist" : r.Why) + ".";
        return std::nullopt;
    }
    return std::move(r.Data);
}

std::vector<uint8_t> ReadDataFile(const fs::path& file)
{
    std::string why = "Cannot open file: its name leads outside the program folder.";
    auto data = file.empty() ? std::nullopt : ReadFile(file, &why);
    if (!data) throw DataFileError(file, why);
    return std::move(*data);
}

std::vector<std::string> ReadDataLines(const fs::path& file)
{
    const std::vector<uint8_t> data = ReadDataFile(file);
    return SplitLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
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

namespace {

// The paths whose damaged file could not be kept in this run: writing one
// would destroy the only copy.
class UnkeptFiles {
public:
    void Set(const fs::path& path, bool unkept)
    {
        std::lock_guard<std::mutex> lock(Guard);
        if (unkept)
            Paths.insert(Key(path));
        else
            Paths.erase(Key(path));
    }
    bool Has(const fs::path& path)
    {
        std::lock_guard<std::mutex> lock(Guard);
        return Paths.count(Key(path)) != 0;
    }

private:
    static std::string Key(const fs::path& path) { return path.lexically_normal().string(); }
    std::mutex Guard;
    std::set<std::string> Paths;
};

UnkeptFiles& Unkept()
{
    static UnkeptFiles unkept;
    return unkept;
}

TWriteFault& WriteFaultSlot()
{
    static TWriteFault fault;
    return fault;
}

} // namespace

void SetWriteFault(TWriteFault fault) { WriteFaultSlot() = std::move(fault); }

void WriteFileAtomic(const fs::path& path, const void* data, size_t size)
{
    if (Unkept().Has(path))
        throw EFileError("Cannot write file \"" + path.string() +
                         "\". Its damaged file could not be kept aside, and is not written over.");
    if (const TWriteFault& fault = WriteFaultSlot())
        if (const int err = fault(path))
            throw EFileError("Cannot create file \"" + path.string() + "\". " + std::strerror(err), err);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".XXXXXX";
    const std::string tmpl = (folder / hidden).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // Cleared before this write makes its own, so a kill leaves at most one.
    RemoveLeftovers(folder, hidden.substr(0, hidden.size() - 6));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw EFileError("Cannot create file \"" + path.string() + "\". " + std::strerror(err), err);
    }
    const fs::path tmp(name.data());
    auto fail = [&](const char* what) {
        const int err = errno;
        std::error_code ec;
        fs::remove(tmp, ec);
        ::close(fd);
        throw EFileError(std::string(what) + " \"" + path.string() + "\". " + std::strerror(err), err);
    };
    if (::flock(fd, LOCK_EX) != 0) fail("Cannot write file");
    const auto* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write file");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0) fail("Cannot write file");
    if (::fsync(fd) != 0) fail("Cannot write file");
    // Renamed while still locked, so no other writer takes it for a leftover.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail("Cannot write file");
    ::close(fd);
    // A name spelt another way must now find this file, not one gone since.
    ForgetFolderListing(folder);
    // Make the rename itself durable. The file is whole either way; a crash
    // before the flush may bring back the old one.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0)
        LogWarning("The folder " + folder.string() + " was not flushed after writing " + path.filename().string() +
                   ": " + std::strerror(errno));
    if (dfd >= 0) ::close(dfd);
}

namespace {

// Moves From to To only where nothing stands at To; the system's error
// number, or 0.
int MoveOntoNothing(const fs::path& from, const fs::path& to, bool folder)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that rename: a second name made only where
    // none is, then the first dropped. A folder has no second name.
    if (folder) return EINVAL;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink(to.c_str());
    return err;
}

constexpr int MaxDamagedNames = 100;

} // namespace

bool KeepDamagedFile(const fs::path& path)
{
    struct stat damaged {};
    if (::lstat(path.c_str(), &damaged) != 0) {
        LogError("The damaged file " + path.string() + " could not be kept: " + std::strerror(errno));
        return false;
    }
    const bool folder = S_ISDIR(damaged.st_mode);
    fs::path kept = path;
    kept += ".damaged";
    std::string taken; // what stands at NAME.damaged, when it is not replaced
    int err = 0;
    struct stat older {};
    if (::lstat(kept.c_str(), &older) != 0) {
        err = errno == ENOENT ? MoveOntoNothing(path, kept, folder) : errno;
        if (err == EEXIST) taken = "something came to stand there";
    } else if (!S_ISREG(older.st_mode)) {
        taken = KindOf(older.st_mode);
        err = EEXIST;
    } else if (!folder) {
        // Only the newest is kept. A rename never puts a file in a folder's
        // place, so whatever came there since is safe.
        err = std::rename(path.c_str(), kept.c_str()) == 0 ? 0 : errno;
        if (err == EISDIR) taken = "a folder came to stand there";
    } else {
        // A folder moves onto no file: the older damaged file goes first.
        err = ::unlink(kept.c_str()) == 0 ? MoveOntoNothing(path, kept, folder) : errno;
        if (err == EEXIST) taken = "something came to stand there";
    }
    if (!taken.empty()) {
        err = EEXIST;
        for (int n = 1; n <= MaxDamagedNames && err == EEXIST; ++n) {
            kept = path;
            kept += ".damaged." + std::to_string(n);
            err = MoveOntoNothing(path, kept, folder);
        }
    }
    if (err != 0) {
        LogError("The damaged file " + path.string() + " could not be kept as " + kept.filename().string() + ": " +
                 std::strerror(err) + "; it is not written over");
        Unkept().Set(path, true);
        return false;
    }
    Unkept().Set(path, false);
    ForgetFolderListing(path.parent_path());
    if (taken.empty())
        LogWarning("The damaged file " + path.string() + " is kept as " + kept.string());
    else
        LogWarning("The damaged file " + path.string() + " is kept as " + kept.string() + ": " +
                   path.filename().string() + ".damaged is taken (" + taken + ")");
    return true;
}

bool RemovePlainFile(const fs::path& path, std::string* why)
{
    auto no = [why](std::string reason) { return SayWhyNot(why, std::move(reason)); };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return no(errno == ENOENT ? std::string() : std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return no("it is a link");
    if (!S_ISREG(st.st_mode)) return no(KindOf(st.st_mode));
    if (::unlink(path.c_str()) != 0) return no(std::strerror(errno));
    ForgetFolderListing(path.parent_path());
    return true;
}

} // namespace qv
