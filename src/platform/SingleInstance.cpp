#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv {

namespace {

namespace fs = std::filesystem;

// What one guard found.
struct TTry {
    enum class TResult { Taken, Busy, CannotTry };
    TResult Result;
    std::string Why;
    int Fd = -1;
};

TTry Taken(int fd) { return {TTry::TResult::Taken, {}, fd}; }
TTry Busy(std::string why) { return {TTry::TResult::Busy, std::move(why)}; }
TTry CannotTry(std::string why) { return {TTry::TResult::CannotTry, std::move(why)}; }

std::string SystemWords(int err) { return std::strerror(err); }

TTry LockTheFolder(const fs::path& folder)
{
    // A folder's descriptor locks like a file's, and nothing in the folder
    // (a quorvale.lock of any kind, a link out of it) has a say.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return CannotTry("the folder " + folder.string() + " cannot be opened: " + SystemWords(errno));
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return Taken(fd);
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Busy("the folder " + folder.string() + " is locked by another copy");
    // Network file systems among others refuse flock on a folder.
    return CannotTry("the folder " + folder.string() + " cannot be locked: " + SystemWords(err));
}

sockaddr_un AbstractAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A leading zero byte: a name of the kernel's, never a file.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// Whether the socket that holds Address is a copy of this user's: one that
// listens and was made by this user. Any user can bind any abstract name,
// so one held by someone else must not keep the player out.
TTry WhoHolds(const sockaddr_un& address, socklen_t length, const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Busy("the socket " + name + " is taken");
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    const int err = errno;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = rc == 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(fd);
    if (known) {
        if (peer.uid == ::geteuid()) return Busy("the socket " + name + " is held by another copy");
        return CannotTry("the socket " + name + " is held by user id " + std::to_string(peer.uid));
    }
    // A full queue: a listener that many copies have asked, taken as ours.
    if (rc != 0 && err == EAGAIN) return Busy("the socket " + name + " is held by another copy");
    return CannotTry("the socket " + name + " is held by something that is not a copy of the game: " +
                     SystemWords(err));
}

TTry BindTheName(const fs::path& folder)
{
    const std::string name = InstanceSocketName(folder);
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddress(name, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return CannotTry("no socket can be made: " + SystemWords(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        // Listening lets a second copy ask who holds the name.
        if (::listen(fd, SOMAXCONN) == 0) return Taken(fd);
        const int err = errno;
        ::close(fd);
        return CannotTry("the socket " + name + " cannot listen: " + SystemWords(err));
    }
    const int err = errno;
    ::close(fd);
    if (err == EADDRINUSE) return WhoHolds(address, length, name);
    return CannotTry("the socket " + name + " cannot be bound: " + SystemWords(err));
}

// FNV-1a: the same name from every build of the game.
uint64_t Fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string InstanceSocketName(const fs::path& folder)
{
    // The folder's path without links, as far as it exists; hashed, so any
    // length fits and the path is not shown to other users.
    std::error_code ec;
    fs::path where = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) where = fs::absolute(folder, ec).lexically_normal();
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(where.string())));
    return "quorvale-" + std::to_string(::geteuid()) + "-" + hash;
}

TInstanceGuard::~TInstanceGuard() { Release(); }

TInstanceGuard::TInstanceGuard(TInstanceGuard&& other) noexcept
    : State(other.State), Why(std::move(other.Why)), FolderFd(other.FolderFd), SocketFd(other.SocketFd)
{
    other.FolderFd = other.SocketFd = -1;
}

TInstanceGuard& TInstanceGuard::operator=(TInstanceGuard&& other) noexcept
{
    if (this != &other) {
        Release();
        State = other.State;
        Why = std::move(other.Why);
        FolderFd = other.FolderFd;
        SocketFd = other.SocketFd;
        other.FolderFd = other.SocketFd = -1;
    }
    return *this;
}

void TInstanceGuard::KeepUntilExit() { FolderFd = SocketFd = -1; }

void TInstanceGuard::Release()
{
    for (int* fd : {&FolderFd, &SocketFd})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

TInstanceGuard LockFolder(const fs::path& folder)
{
    TInstanceGuard guard;
    if (folder.empty()) {
        guard.Why = "no data folder is known";
        return guard;
    }
    // The folder first: two copies starting together settle there.
    TTry lock = LockTheFolder(folder);
    if (lock.Result == TTry::TResult::Busy) {
        guard.State = TInstanceLock::Busy;
        guard.Why = std::move(lock.Why);
        return guard;
    }
    TTry name = BindTheName(folder);
    guard.FolderFd = lock.Fd;
    guard.SocketFd = name.Fd;
    if (name.Result == TTry::TResult::Busy) {
        guard.Release();
        guard.State = TInstanceLock::Busy;
        guard.Why = std::move(name.Why);
        return guard;
    }
    const bool any = lock.Result == TTry::TResult::Taken || name.Result == TTry::TResult::Taken;
    guard.State = any ? TInstanceLock::Held : TInstanceLock::Unknown;
    for (const TTry* t : {&lock, &name})
        if (t->Result == TTry::TResult::CannotTry) guard.Why += (guard.Why.empty() ? "" : "; ") + t->Why;
    return guard;
}

} // namespace qv
