#include "Log.h"

#include <cstdio>

namespace qv {

namespace {
std::function<void(const std::string&)>& Sink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void LogError(const std::string& message)
{
    std::fprintf(stderr, "quorvale: %s\n", message.c_str());
    if (Sink()) Sink()(message);
}

void SetLogSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

} // namespace qv
