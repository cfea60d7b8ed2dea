#pragma once
#include <filesystem>
#include <string>

namespace qv {

enum class TInstanceLock {
    Held,    // this process is the one copy on the folder
    Busy,    // another copy holds it
    Unknown, // the lock could not be tried (why says so); play goes on
};

// One copy of the game per user data folder: an flock on the file
// "quorvale.lock" there, held until the process ends. The kernel drops it
// with the process, so a crash never leaves the folder locked. A second
// copy writes nothing: it only opens the file the first one made.
TInstanceLock LockFolder(const std::filesystem::path& folder, std::string& why);

} // namespace qv
