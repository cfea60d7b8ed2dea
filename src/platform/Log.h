#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// One small logger for the whole program. Every line carries the game tick it
// was written in. Errors, warnings and info lines go to standard error; debug
// lines only once asked for. A sink, when set, sees every line that passes
// (tests capture them there).
enum class LogLevel : uint8_t { Error, Warning, Info, Debug };

void Log(LogLevel level, const std::string& message);
inline void LogError(const std::string& message) { Log(LogLevel::Error, message); }
inline void LogWarning(const std::string& message) { Log(LogLevel::Warning, message); }
inline void LogInfo(const std::string& message) { Log(LogLevel::Info, message); }
inline void LogDebug(const std::string& message) { Log(LogLevel::Debug, message); }

// A quiet log writes nothing to standard error; the sink still sees every
// line that passes the level. Off unless asked for.
void SetLogQuiet(bool quiet);

// The most detailed level written; Info unless changed.
void SetLogLevel(LogLevel level);
LogLevel CurrentLogLevel();
// The game tick stamped on the lines; the game controller counts it.
void SetLogTick(uint64_t tick);
uint64_t LogTick();

// The sink gets the message alone; the levelled form also gets its level.
void SetLogSink(std::function<void(const std::string&)> sink);
void SetLogSink(std::function<void(LogLevel, const std::string&)> sink);
void SetLogSink(std::nullptr_t);

// "error", "warning", "info" or "debug".
const char* LogLevelName(LogLevel level);

} // namespace qv
