#include "Files.h"

#include "Strings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <system_error>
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
    if (folder.empty()) {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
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
        if (xdg && *xdg && fs::path(xdg).is_absolute()) {
            folder = fs::path(xdg) / "quorvale";
        } else {
            const char* home = std::getenv("HOME");
            folder = fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "quorvale";
        }
        std::error_code ec;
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

std::optional<fs::path> ResolvePath(const fs::path& root, std::string_view relative)
{
    fs::path result = root;
    bool existing = true; // while the folder so far exists, match its entries
    size_t i = 0;
    while (i <= relative.size()) {
        size_t j = relative.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = relative.size();
        const std::string_view part = relative.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        const std::string name(part);
        if (existing) {
            std::error_code ec;
            if (fs::exists(result / name, ec)) {
                result /= name;
                continue;
            }
            bool found = false;
            for (fs::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string entry = it->path().filename().string();
                if (SameText(entry, name)) {
                    result /= entry;
                    found = true;
                    break;
                }
            }
            if (found) continue;
            existing = false;
        }
        result /= name;
    }
    return result;
}

fs::path DataPath(std::string_view relative)
{
    return ResolvePath(ProgramFolder(), relative).value_or(fs::path());
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t i = 0;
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

void WriteFileAtomic(const fs::path& path, const void* data, size_t size)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".XXXXXX";
    const std::string tmpl = (folder / hidden).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw EFileError("Cannot create file \"" + path.string() + "\". " + std::strerror(errno));
    const fs::path tmp(name.data());
    auto fail = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        std::error_code ec;
        fs::remove(tmp, ec);
        throw EFileError(std::string(what) + " \"" + path.string() + "\". " + std::strerror(err));
    };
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
    if (::close(fd) != 0) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw EFileError("Cannot write file \"" + path.string() + "\".");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::error_code ec;
        fs::remove(tmp, ec);
        throw EFileError("Cannot write file \"" + path.string() + "\". " + std::strerror(err));
    }
    // Make the rename itself durable.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace qv
