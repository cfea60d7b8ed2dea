#pragma once
#include <filesystem>
#include <string>

namespace qv {

enum class TInstanceLock {
    Held,    // this process is the one copy on the folder
    Busy,    // another copy holds it
    Unknown, // neither guard could be tried (Why says so)
};

// One copy of the game per user data folder, held by two guards that the
// kernel drops with the process however it ends, so a crash never leaves
// the folder locked:
// - an flock on the folder itself, whatever stands in it, which also sees a
//   copy started by another user or in another sandbox;
// - a unix socket in the abstract namespace named after the user and the
//   folder's path, which still sees the first copy when the folder was
//   removed and made again while it runs.
// Either one taken by another copy of this user is Busy. A guard that cannot
// be tried (a file system without flock, a name taken by another user's
// socket) leaves the other one alone to hold it, and Why says so. A second
// copy writes nothing.
class TInstanceGuard {
public:
    TInstanceGuard() = default;
    ~TInstanceGuard();
    TInstanceGuard(TInstanceGuard&& other) noexcept;
    TInstanceGuard& operator=(TInstanceGuard&& other) noexcept;
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // Leaves the guards held until the process ends, whatever runs on the
    // way out.
    void KeepUntilExit();

    TInstanceLock State = TInstanceLock::Unknown;
    // Held: the guard that could not be tried and why (empty when both
    // hold); Busy: which guard another copy holds; Unknown: why neither
    // could be tried.
    std::string Why;

private:
    friend TInstanceGuard LockFolder(const std::filesystem::path& folder);
    void Release();
    int FolderFd = -1;
    int SocketFd = -1;
};

TInstanceGuard LockFolder(const std::filesystem::path& folder);

// The abstract socket name that guards Folder for this user.
std::string InstanceSocketName(const std::filesystem::path& folder);

} // namespace qv
