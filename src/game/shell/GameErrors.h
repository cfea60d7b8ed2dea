#pragma once
#include <exception>
#include <string>

namespace qv {

// Leaves a message in the error log of the user folder ("error.txt", the
// last one only) and in the log.
void WriteErrorLog(const std::string& message);
// An error that input or a sprite's click swallows so play goes on: it is
// still logged, with what was being done, and left in the error log.
void ReportSwallowed(const std::string& what, const std::exception& e);

} // namespace qv
