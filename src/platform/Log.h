#pragma once
#include <functional>
#include <string>

namespace qv {

// Diagnostics that do not stop the game (a description file that does not
// parse, a sound that fails to load). They go to standard error, and to a
// sink when one is set (tests capture them there).
void LogError(const std::string& message);
void SetLogSink(std::function<void(const std::string&)> sink);

} // namespace qv
