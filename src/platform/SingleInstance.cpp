#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

TInstanceLock LockFolder(const std::filesystem::path& folder, std::string& why)
{
    const std::filesystem::path file = folder / "quorvale.lock";
    // Never through a link, never blocking on something that is not a file.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return TInstanceLock::Unknown;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = file.string() + " is not a file";
        return TInstanceLock::Unknown;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return TInstanceLock::Busy;
        why = "cannot lock " + file.string() + ": " + std::strerror(err);
        return TInstanceLock::Unknown;
    }
    // Kept open, and with it the lock, for the rest of the process.
    return TInstanceLock::Held;
}

} // namespace qv
