#pragma once
#include <cstdlib>
#include <filesystem>

namespace qvdatatest {

// The program folder the build wrote (beside the quorvale binary).
inline std::filesystem::path GameDir()
{
    const char* d = std::getenv("QV_GAME_DIR");
    return d && *d ? std::filesystem::path(d) : std::filesystem::path(QV_BUILT_GAME_DIR);
}

inline std::filesystem::path ContentDir() { return QV_CONTENT_DIR; }

} // namespace qvdatatest
