/*
 * Keeps two records of trouble, an error log file and a queue of notices for the player. A new
 * message joins the log text in memory, and the whole file is written again. A notice goes from
 * Add to the queue, Showing puts it on screen, and then Seen drops it or Interrupted returns it to
 * the front. The rest checks the folders for saves and words failed writes.
 */
#include "game/shell/GameErrors.h"

#include "game/rooms/PlayerFile.h"
#include "game/shell/ShellNames.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace qv {

namespace {

// The errors of this run in the log of one user folder (the tests run many
// games, each in a folder of its own).
struct TErrorLog {
    fs::path Folder;
    std::set<std::string> Seen;
    std::string Text;
    bool Full = false;
};

TErrorLog& ErrorLog()
{
    static TErrorLog log;
    return log;
}

} // namespace

void WriteErrorLog(const std::string& message)
{
    TErrorLog& log = ErrorLog();
    // A change of user folder starts a new log, so a message seen under the old one counts as new
    // again.
    if (log.Folder != UserDataFolder()) {
        log = TErrorLog();
        log.Folder = UserDataFolder();
    }
    if (!log.Seen.insert(message).second) {
        LogDebug("Again: " + message);
        return;
    }
    LogError(message);
    if (log.Full) return;
    const std::string stamp = "[tick " + std::to_string(LogTick()) + "] ";
    const std::string line = stamp + message + "\n";
    static const std::string fullNote = "later errors are only on standard error: the log is full\n";
    // The closing note is counted with each line: a line that would leave no room for it is
    // dropped and the note goes in instead.
    if (log.Text.size() + line.size() + stamp.size() + fullNote.size() > ErrorLogLimit) {
        log.Text += stamp + fullNote;
        log.Full = true;
    } else {
        log.Text += line;
    }
    try {
        WriteFileAtomic(log.Folder / names::ErrorFile, log.Text.data(), log.Text.size());
    } catch (const std::exception& inner) {
        // Only logged: calling WriteErrorLog from here would try the same file again.
        LogError(inner.what());
    }
}

void ReportSwallowed(const std::string& what, const std::exception& e)
{
    if (dynamic_cast<const EDataFileError*>(&e)) return Application().HandleException(e);
    WriteErrorLog(what + ": " + e.what());
}

std::string TFileNotices::Key(const TFileNotice& notice)
{
    // The line break keeps the parts apart: "ab" with "c" and "a" with "bc" give different keys.
    return notice.File + '\n' + notice.Line1 + '\n' + notice.Line2;
}

bool TFileNotices::Add(const TFileNotice& notice)
{
    const std::string key = Key(notice);
    const bool fresh = Given.insert(key).second;
    // A repeat passes only inside Answer, and even then not while the same notice is on screen or
    // queued.
    if (!fresh && Answering == 0) return false;
    // Told twice at once is no clearer than once.
    if (OnScreen && Key(*OnScreen) == key) return false;
    if (std::any_of(Queue.begin(), Queue.end(), [&](const TFileNotice& n) { return Key(n) == key; })) return false;
    Queue.push_back(notice);
    return true;
}

void TFileNotices::Showing()
{
    // Call only while Pending: front() needs a queue that is not empty.
    OnScreen = Queue.front();
    Queue.pop_front();
}

void TFileNotices::Interrupted()
{
    if (!OnScreen) return;
    // Put back directly, since outside Answer Add would refuse a notice already in Given.
    Queue.push_front(*OnScreen);
    OnScreen.reset();
}

bool UserDataFolderUsable()
{
    fs::path folder = UserDataFolder();
    std::string problem = UserDataFolderProblem(folder);
    if (problem.empty()) {
        // The save folder by the same rule, and made for the player alone.
        folder = SaveFolderPath();
        std::error_code ec;
        MakeOwnFolders(folder, ec);
        problem = OwnFolderProblem(folder);
        if (problem.empty()) return true;
    }
    const std::string text = "Quorvale cannot keep its saves in the folder " +
                             (folder.empty() ? std::string("of the user") : folder.string()) + ": " + problem + ".";
    std::fprintf(stderr, "quorvale: %s\n", text.c_str());
    ShowMessageBox("Quorvale", text, TMessageBoxKind::Error);
    return false;
}

std::string WriteFailureWords(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT: return "the disk is full.";
    case EROFS: return "the disk is read-only.";
    case EACCES:
    case EPERM: return "its folder may not be written.";
    case EIO: return "the disk reported an error.";
    default: return "the system would not write it.";
    }
}

TFileNotice WriteFailedNotice(const std::string& file, const std::exception& e)
{
    const auto* failed = dynamic_cast<const EFileError*>(&e);
    // An exception of another type gives 0, which falls to the general wording.
    return {file, "could not be saved:", WriteFailureWords(failed ? failed->Code : 0)};
}

} // namespace qv
