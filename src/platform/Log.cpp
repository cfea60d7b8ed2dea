/*
 * Filters messages by level, then writes those that pass to standard error and hands them to an
 * optional sink. The setters and Log work on one shared LogState.
 */
#include "platform/Log.h"

#include <cstdio>

namespace qv {

namespace {

struct LogState {
    LogLevel Level = LogLevel::Info;
    uint64_t Tick = 0;
    bool Quiet = false;
    std::function<void(LogLevel, const std::string&)> Sink;
};

LogState& State()
{
    // Built on the first call, so a static initialiser elsewhere can log before main.
    static LogState state;
    return state;
}

} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
    }
    return "?";
}

void Log(LogLevel level, const std::string& message)
{
    LogState& s = State();
    // Levels rise with detail: at Info (2), Debug (3) stops here and reaches neither output.
    if (level > s.Level) return;
    if (!s.Quiet)
        std::fprintf(stderr, "quorvale [tick %llu] %s: %s\n", static_cast<unsigned long long>(s.Tick),
                     LogLevelName(level), message.c_str());
    if (s.Sink) s.Sink(level, message);
}

void SetLogQuiet(bool quiet) { State().Quiet = quiet; }
void SetLogLevel(LogLevel level) { State().Level = level; }
LogLevel CurrentLogLevel() { return State().Level; }
void SetLogTick(uint64_t tick) { State().Tick = tick; }
uint64_t LogTick() { return State().Tick; }

void SetLogSink(std::function<void(const std::string&)> sink)
{
    // Wrapping an empty function would make a non-empty sink that throws std::bad_function_call
    // when called; nullptr picks the clearing overload instead.
    if (!sink) return SetLogSink(nullptr);
    State().Sink = [sink = std::move(sink)](LogLevel, const std::string& m) { sink(m); };
}

void SetLogSink(std::function<void(LogLevel, const std::string&)> sink) { State().Sink = std::move(sink); }
void SetLogSink(std::nullptr_t) { State().Sink = nullptr; }

} // namespace qv
