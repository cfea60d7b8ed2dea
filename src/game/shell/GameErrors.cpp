/*
 * Logs a message first and then tries to write it to the error file, so a failed write cannot lose
 * it.
 */
#include "game/shell/GameErrors.h"

#include "game/shell/ShellNames.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace qv {

void WriteErrorLog(const std::string& message)
{
    LogError(message);
    const std::string line = message + "\n";
    try {
        WriteFileAtomic(UserDataFolder() / names::ErrorFile, line.data(), line.size());
    } catch (const std::exception& inner) {
        // Not rethrown, because callers may already be handling an error.
        LogError(inner.what());
    }
}

void ReportSwallowed(const std::string& what, const std::exception& e) { WriteErrorLog(what + ": " + e.what()); }

} // namespace qv
