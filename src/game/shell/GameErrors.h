#pragma once
#include <cstddef>
#include <deque>
#include <exception>
#include <optional>
#include <set>
#include <string>

namespace qv {

// The error log of the user folder ("error.txt") holds every distinct error
// of the run, oldest first, each with its tick, up to this many bytes: the
// first cause of a cascade is the one that matters.
inline constexpr size_t ErrorLogLimit = 64 * 1024;

// Logs a message as an error and, the first time it comes in this run, adds
// it to the error log.
void WriteErrorLog(const std::string& message);
// An error that input or a sprite's click swallows so play goes on: it is
// still logged, with what was being done, and left in the error log. A data
// file the game cannot go on without goes to the application's exception
// handler instead, which ends the game.
void ReportSwallowed(const std::string& what, const std::exception& e);

// What the player is told about one of the game's files in the pop-up form
// of the skin: the file in the player's words (a profile's name, "The
// settings", "The best times") over two lines of what happened.
struct TFileNotice {
    std::string File;
    std::string Line1;
    std::string Line2;
};

// The files that are not profiles, as the notice names them.
inline constexpr const char* SettingsNoticeName = "The settings";
inline constexpr const char* BestTimesNoticeName = "The best times";

// The notices waiting to be shown. A cause the game finds on its own is told
// once in a run; one that answers the player's own choice (see Answer) each
// time the choice is made. A notice is told only when the player confirms
// it: one closed any other way waits to be shown again.
class TFileNotices {
public:
    // False when the notice is not to be told again, or is waiting already.
    bool Add(const TFileNotice& notice);
    // A notice waits to be shown; the one on screen does not count.
    bool Pending() const { return !Queue.empty(); }
    const TFileNotice& Next() const { return Queue.front(); }
    // The next notice is on screen.
    void Showing();
    // The player confirmed the notice on screen.
    void Seen() { OnScreen.reset(); }
    // The notice on screen was closed some other way: it is shown again first.
    void Interrupted();
    bool IsShowing() const { return OnScreen.has_value(); }

    // Runs Choice, the player's own: the notices it adds answer it.
    template <class F>
    decltype(auto) Answer(F&& choice)
    {
        const TAnswering answering(*this);
        return choice();
    }

private:
    class TAnswering {
    public:
        explicit TAnswering(TFileNotices& notices) : Notices(notices) { ++Notices.Answering; }
        ~TAnswering() { --Notices.Answering; }
        TAnswering(const TAnswering&) = delete;
        TAnswering& operator=(const TAnswering&) = delete;

    private:
        TFileNotices& Notices;
    };

    static std::string Key(const TFileNotice& notice);
    std::set<std::string> Given;
    std::deque<TFileNotice> Queue;
    std::optional<TFileNotice> OnScreen;
    int Answering = 0;
};

// Whether the user data folder can be made and holds the player's files (see
// UserDataFolderProblem), and its save folder is the player's own (made when
// missing, see OwnFolderProblem); when not, a box and standard error name the
// folder and the reason. The program checks it before anything else.
bool UserDataFolderUsable();

// In a player's words, what an error number of a failed write means
// ("the disk is full").
std::string WriteFailureWords(int code);
// The notice of a write of File that failed with E: "could not be saved:"
// and the cause, from the system's error number where E carries one.
TFileNotice WriteFailedNotice(const std::string& file, const std::exception& e);

} // namespace qv
