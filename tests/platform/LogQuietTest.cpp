#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A quiet log leaves standard error alone and still hands every line that
// passes the level to the sink, so whatever checks the lines still sees them.
TEST(LogQuiet, WritesNothingToStandardErrorAndStillFeedsTheSink)
{
    std::vector<std::string> seen;
    qv::SetLogSink([&](const std::string& m) { seen.push_back(m); });
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet);
        seen.clear();
        qv::SetLogQuiet(quiet);
        testing::internal::CaptureStderr();
        qv::LogError("an error");
        qv::LogWarning("a warning");
        qv::LogDebug("below the level");
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(seen, (std::vector<std::string>{"an error", "a warning"}));
        EXPECT_EQ(written.find("warning: a warning") == std::string::npos, quiet) << written;
        EXPECT_EQ(written.empty(), quiet) << written;
    }
    qv::SetLogQuiet(false);
    qv::SetLogSink(nullptr);
}
