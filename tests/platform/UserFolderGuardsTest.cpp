// The guards over the user data folder, against whatever stands in it: the
// one-copy guard, damaged files kept beside the names they had, and the
// folder's own mode.
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ; posix_spawnp below hands it to the child.
extern char** environ;

using namespace qv;

namespace {

// What may stand at a name of the user folder.
enum class TStands { Nothing, PlainFile, Folder, Fifo, DanglingLink, LinkOutside };

// The tests loop over this list, so a kind added to TStands is tried only once it stands here too.
const TStands AllStands[] = {TStands::Nothing, TStands::PlainFile,    TStands::Folder,
                             TStands::Fifo,    TStands::DanglingLink, TStands::LinkOutside};

const char* NameOf(TStands s)
{
    switch (s) {
    case TStands::Nothing: return "nothing";
    case TStands::PlainFile: return "a plain file";
    case TStands::Folder: return "a folder with a file in it";
    case TStands::Fifo: return "a FIFO";
    case TStands::DanglingLink: return "a link to nothing";
    case TStands::LinkOutside: return "a link to a folder outside";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// A failed ASSERT in a helper like this or Place ends the helper, not the test that called it; the
// test goes on, marked as failed.
void Put(const fs::path& file, const std::string& text)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f) << file.string();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Makes S stand at Path; Outside is the folder a link leads to.
void Place(TStands s, const fs::path& path, const fs::path& outside, const std::string& text = "mine")
{
    // Text goes into the plain file or the file inside the folder; the other kinds ignore it. The
    // dangling link points at "gone" beside it, a name that has to stay unused.
    switch (s) {
    case TStands::Nothing: break;
    case TStands::PlainFile: Put(path, text); break;
    case TStands::Folder:
        fs::create_directory(path);
        Put(path / "notes.txt", text);
        break;
    case TStands::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case TStands::DanglingLink: fs::create_symlink(path.parent_path() / "gone", path); break;
    case TStands::LinkOutside: fs::create_directory_symlink(outside, path); break;
    }
}

// What stands at Path, with everything in it, never following a link.
std::string Describe(const fs::path& path)
{
    std::error_code ec;
    // The error code overload reports a missing name as not_found instead of throwing, which the
    // switch relies on.
    const fs::file_status st = fs::symlink_status(path, ec);
    switch (st.type()) {
    case fs::file_type::not_found: return "nothing";
    case fs::file_type::symlink: return "link to " + fs::read_symlink(path).string();
    // Told by its type alone: opening a FIFO to read would wait for a writer.
    case fs::file_type::fifo: return "fifo";
    case fs::file_type::regular: {
        const auto data = ReadFile(path);
        return "file " + (data ? std::string(data->begin(), data->end()) : std::string("(unread)"));
    }
    case fs::file_type::directory: {
        // A directory is listed in no set order, so the names are sorted first to make two
        // descriptions comparable. A folder holding notes.txt with "mine" gives "folder {
        // notes.txt: file mine; }", an empty one "folder { }".
        std::map<std::string, std::string> inside;
        for (const auto& e : fs::directory_iterator(path)) inside[e.path().filename().string()] = Describe(e.path());
        std::string text = "folder {";
        for (const auto& [name, what] : inside) text += " " + name + ": " + what + ";";
        return text + " }";
    }
    default: return "other";
    }
}

// Gathers the log while it lives. The sink holds its address, so it must stay where it was made,
// and two at once would take the sink from each other.
struct TLogged {
    std::vector<std::string> Lines;
    TLogged()
    {
        SetLogSink([this](const std::string& m) { Lines.push_back(m); });
    }
    ~TLogged() { SetLogSink(nullptr); }
    bool Has(const std::string& part) const
    {
        for (const std::string& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// A socket bound to an abstract name, listening when asked.
int BindAbstract(const std::string& name, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The first byte of sun_path stays zero, which is what makes a name abstract on Linux. The
    // name must fit in the bytes after it.
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    // An abstract name ends where the length says, not at a zero byte. Passing the size of the
    // whole struct would bind a different name, padded with zeros.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0 || (listening && listen(fd, 4) != 0)) {
        if (fd >= 0) close(fd);
        return -1;
    }
    // The name stays taken until this descriptor and any copies of it are closed; closing it is up
    // to the caller.
    return fd;
}

// A child that runs Body, tells the parent with one byte and then waits to
// be killed.
template <typename F>
pid_t RunAndWait(F body)
{
    // The pipe makes the parent wait until Body is done, so a test cannot look before the child
    // holds what it should.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const char c = body() ? 'y' : 'n';
        // The child leaves by _exit, so it does not run the exit handlers or flush the output
        // buffers it copied from the parent.
        if (write(ready[1], &c, 1) != 1) _exit(1);
        // pause returns after a handled signal, hence the loop.
        for (;;) pause();
    }
    // The parent must close its own writing end first: if the child dies without a word, read then
    // returns 0 instead of waiting for ever.
    close(ready[1]);
    char c = 0;
    const bool told = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    // A failed fork gives -1, which must not reach kill, where it means every process we may
    // signal. It falls through and is returned as the failure.
    if (!told && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void Kill(pid_t pid)
{
    kill(pid, SIGKILL);
    // Besides clearing the zombie, this waits until the process has ended and its descriptors are
    // closed, so what it held is free when Kill returns.
    waitpid(pid, nullptr, 0);
}

bool Chattr(const std::string& flags, const fs::path& path)
{
    // False also where chattr is not installed, the file system lacks the flag or the user may not
    // set it; callers then leave out that check. The path stands in single quotes and must contain
    // none.
    return std::system(("chattr " + flags + " '" + path.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    // Follows links. The mask keeps the setuid, setgid and sticky bits besides the permissions; 0
    // stands for a failed stat.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(SingleInstance, TheFolderIsHeldWhateverStandsAtTheOldLockFileName)
{
    for (const TStands s : AllStands) {
        SCOPED_TRACE(NameOf(s));
        qvtest::TempDir dir;
        const fs::path folder = dir.Path() / "quorvale", outside = dir.Path() / "outside";
        fs::create_directories(folder);
        fs::create_directories(outside);
        const fs::path lock = folder / "quorvale.lock";
        Place(s, lock, outside);
        // Taken before any lock is tried, to be compared once the guards are gone.
        const std::string before = Describe(lock);
        {
            TInstanceGuard first = LockFolder(folder);
            EXPECT_EQ(first.State, TInstanceLock::Held) << first.Why;
            EXPECT_EQ(first.Why, "");
            // Asked while the first guard is alive; the inner block then ends both, so the last
            // check of the loop finds the folder free.
            const TInstanceGuard second = LockFolder(folder);
            EXPECT_EQ(second.State, TInstanceLock::Busy) << second.Why;
        }
        EXPECT_EQ(Describe(lock), before) << "what stands there is left alone";
        EXPECT_EQ(Describe(outside), "folder { }") << "nothing made through a link";
        // This guard is a temporary and lets go at the end of the statement.
        EXPECT_EQ(LockFolder(folder).State, TInstanceLock::Held) << "let go with the first copy";
    }
}

TEST(SingleInstance, AFolderRemovedAndMadeAgainOrReachedByALinkIsStillHeld)
{
    qvtest::TempDir dir;
    const fs::path folder = dir.Path() / "quorvale";
    fs::create_directories(folder);
    TInstanceGuard first = LockFolder(folder);
    ASSERT_EQ(first.State, TInstanceLock::Held) << first.Why;
    // The link and the spellings with "." and a trailing slash all lead to the same folder, so
    // they must meet the same guard.
    fs::create_directory_symlink(folder, dir.Path() / "elsewhere");
    EXPECT_EQ(LockFolder(dir.Path() / "elsewhere").State, TInstanceLock::Busy);
    EXPECT_EQ(LockFolder(dir.Path() / "." / "quorvale" / "").State, TInstanceLock::Busy);

    fs::remove_all(folder);
    EXPECT_EQ(LockFolder(folder).State, TInstanceLock::Busy) << "removed";
    // The new folder has the old name but is another directory, on which nobody holds a lock. Only
    // the socket, whose name survives the removal, can still refuse, and so the reason must speak
    // of it.
    fs::create_directories(folder);
    const TInstanceGuard second = LockFolder(folder);
    EXPECT_EQ(second.State, TInstanceLock::Busy) << "made again";
    EXPECT_NE(second.Why.find("socket"), std::string::npos) << second.Why;

    // Assigning an empty guard lets go of what first held. The second guard is still alive but was
    // Busy, so it holds nothing back.
    first = TInstanceGuard();
    const TInstanceGuard after = LockFolder(folder);
    EXPECT_EQ(after.State, TInstanceLock::Held);
    EXPECT_EQ(after.Why, "");
}

TEST(SingleInstance, TheGuardsEndWithTheProcessHoweverItEndsAndNoProgramItStartsKeepsThem)
{
    qvtest::TempDir dir;
    const fs::path folder = dir.Path() / "quorvale";
    fs::create_directories(folder);
    // A copy killed while it holds them.
    const pid_t holder = RunAndWait([&] {
        // Static, so that the guard outlives the body. A local one would let go on return, before
        // the parent had looked.
        static TInstanceGuard kept;
        kept = LockFolder(folder);
        return kept.State == TInstanceLock::Held;
    });
    ASSERT_GT(holder, 0);
    EXPECT_EQ(LockFolder(folder).State, TInstanceLock::Busy);
    Kill(holder);
    TInstanceGuard held = LockFolder(folder);
    ASSERT_EQ(held.State, TInstanceLock::Held) << "a killed copy leaves nothing held: " << held.Why;

    // A program the game starts (a browser for a link) outlives it.
    int in[2];
    // Close-on-exec keeps both ends out of the child except for the copy made as its standard
    // input. If cat also had the writing end, it would not see the end of its input.
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    pid_t child = 0;
    char cat[] = "cat";
    char* argv[] = {cat, nullptr};
    // Started while the guard is held, so a descriptor of the guard without close-on-exec would
    // pass into cat.
    ASSERT_EQ(posix_spawnp(&child, "cat", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // Let go while cat still runs. A lock or socket it had inherited would stay open in it, and
    // the next LockFolder would find the folder taken.
    held = TInstanceGuard();
    const TInstanceGuard after = LockFolder(folder);
    EXPECT_EQ(after.State, TInstanceLock::Held) << "the started program kept a guard: " << after.Why;
    // Closing the writing end gives cat its end of file; waiting before that would never return.
    close(in[1]);
    waitpid(child, nullptr, 0);
}

TEST(SingleInstance, ANameHeldByWhatIsNoCopyOfThePlayersLeavesTheFolderLockToHoldIt)
{
    qvtest::TempDir dir;
    const fs::path folder = dir.Path() / "quorvale";
    fs::create_directories(folder);
    const std::string name = InstanceSocketName(folder);
    // Anyone may bind any abstract name; this one takes no calls.
    const int squatter = BindAbstract(name, false);
    ASSERT_GE(squatter, 0);
    {
        const TInstanceGuard g = LockFolder(folder);
        EXPECT_EQ(g.State, TInstanceLock::Held);
        // Held, yet with a reason: Why is empty only when both guards were had, and here it tells
        // which one is missing.
        EXPECT_NE(g.Why.find("not a copy of the game"), std::string::npos) << g.Why;
        // Both guards are asked for by one process and the socket's name is lost to each, so the
        // folder's lock must refuse a second holder even within the same process.
        EXPECT_EQ(LockFolder(folder).State, TInstanceLock::Busy) << "the folder's lock holds alone";
    }
    // With neither guard to be had, nothing is promised.
    fs::remove(folder);
    const TInstanceGuard none = LockFolder(folder);
    EXPECT_EQ(none.State, TInstanceLock::Unknown);
    // Both guards failed, and the reason has to name both failures.
    EXPECT_NE(none.Why.find("cannot be opened"), std::string::npos) << none.Why;
    EXPECT_NE(none.Why.find("not a copy of the game"), std::string::npos) << none.Why;
    // Frees the abstract name, so that the socket can be had below while the folder is still
    // missing.
    close(squatter);
    // A folder that cannot be locked: the socket holds alone, and says why.
    {
        const TInstanceGuard alone = LockFolder(folder);
        EXPECT_EQ(alone.State, TInstanceLock::Held);
        EXPECT_NE(alone.Why.find("cannot be opened"), std::string::npos) << alone.Why;
        EXPECT_EQ(LockFolder(folder).State, TInstanceLock::Busy);
    }

    // What follows gives up root for another user id, which only root can do.
    if (geteuid() != 0) GTEST_SKIP() << "a socket of another user needs root to make";
    fs::create_directories(folder);
    const pid_t theirs = RunAndWait([&] {
        // The group goes first: once the user id is no longer root's, the group could not be
        // changed. The socket's descriptor is left open on purpose and lasts until the child is
        // killed.
        return setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0 &&
               BindAbstract(name, true) >= 0;
    });
    ASSERT_GT(theirs, 0);
    const TInstanceGuard g = LockFolder(folder);
    EXPECT_EQ(g.State, TInstanceLock::Held);
    // This one listens, so its owner can be learnt from the connection and named, unlike the
    // silent one above.
    EXPECT_NE(g.Why.find("held by user id 65534"), std::string::npos) << g.Why;
    Kill(theirs);
}

TEST(KeepDamagedFile, WhateverStandsAtTheDamagedNameIsLeftAloneAndTheFileKeptUnderAFreeOne)
{
    // Three damaged kinds against six at the kept name make 18 cases, each in a folder of its own.
    const TStands damagedKinds[] = {TStands::PlainFile, TStands::Folder, TStands::Fifo};
    for (const TStands damaged : damagedKinds)
        for (const TStands taken : AllStands) {
            SCOPED_TRACE(std::string(NameOf(damaged)) + " damaged, " + NameOf(taken) + " at its .damaged name");
            qvtest::TempDir dir;
            const fs::path outside = dir.Path() / "outside", file = dir.Path() / "QuorvaleSave.cfg";
            fs::create_directories(outside);
            Place(damaged, file, outside, "damaged");
            fs::path kept = file;
            // += lengthens the file name itself, giving QuorvaleSave.cfg.damaged; / would look for
            // a name inside it.
            kept += ".damaged";
            Place(taken, kept, outside, "older");
            const std::string was = Describe(file), before = Describe(kept);
            TLogged log;
            ASSERT_TRUE(KeepDamagedFile(file));
            // Only an absent name or an older plain file may be taken over. The rest send the
            // damaged file on to ".damaged.1", and a dangling link is among them although nothing
            // exists at its far end.
            const bool over = taken == TStands::Nothing || taken == TStands::PlainFile;
            if (!over) {
                EXPECT_EQ(Describe(kept), before) << "the taken name is left as it was";
                kept += ".1";
            }
            EXPECT_EQ(Describe(kept), was);
            EXPECT_EQ(Describe(file), "nothing");
            EXPECT_EQ(Describe(outside), "folder { }");
            EXPECT_TRUE(log.Has("kept as " + kept.string())) << (log.Lines.empty() ? "" : log.Lines.back());
            // With the damaged file moved away, its name must be free to write again.
            EXPECT_NO_THROW(WriteFileAtomic(file, std::vector<uint8_t>{1}));
        }

    // The first free number, an older copy under one left as it is.
    qvtest::TempDir dir;
    const fs::path file = dir.Path() / "highscore.dat";
    fs::create_directory(dir.Path() / "highscore.dat.damaged");
    // A plain file is replaced under ".damaged" but not under a number, so the search passes over
    // the folder and number 1 and settles on 2.
    Put(dir.Path() / "highscore.dat.damaged.1", "first");
    Put(file, "second");
    ASSERT_TRUE(KeepDamagedFile(file));
    EXPECT_EQ(Describe(dir.Path() / "highscore.dat.damaged.1"), "file first");
    EXPECT_EQ(Describe(dir.Path() / "highscore.dat.damaged.2"), "file second");
}

TEST(KeepDamagedFile, ADamagedFileThatCannotBeKeptIsNeverWrittenOver)
{
    qvtest::TempDir dir;
    const fs::path file = dir.Path() / "QuorvaleSave.cfg";
    Put(file, "damaged");
    // Every name it could go to is a folder of the player's.
    fs::create_directory(dir.Path() / "QuorvaleSave.cfg.damaged");
    // With the unnumbered one, 101 names are taken. The search ends at 100, so it finds no room.
    for (int n = 1; n <= 100; ++n) fs::create_directory(dir.Path() / ("QuorvaleSave.cfg.damaged." + std::to_string(n)));
    {
        TLogged log;
        EXPECT_FALSE(KeepDamagedFile(file));
        EXPECT_TRUE(log.Has("could not be kept")) << (log.Lines.empty() ? "" : log.Lines.back());
    }
    try {
        // The failure to keep the file is remembered for this path, so the write must throw and
        // leave the bytes alone.
        WriteFileAtomic(file, std::vector<uint8_t>{1, 2, 3});
        ADD_FAILURE() << "the damaged file was written over";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("is not written over"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Describe(file), "file damaged");
    EXPECT_EQ(Describe(dir.Path() / "QuorvaleSave.cfg.damaged.100"), "folder { }");
    // The refusal holds for that one path; a neighbour in the same folder is still written.
    EXPECT_NO_THROW(WriteFileAtomic(dir.Path() / "highscore.dat", std::vector<uint8_t>{1})) << "only that file";

    // Once there is room it is kept, and its name can be written again.
    fs::remove(dir.Path() / "QuorvaleSave.cfg.damaged.50");
    ASSERT_TRUE(KeepDamagedFile(file));
    EXPECT_EQ(Describe(dir.Path() / "QuorvaleSave.cfg.damaged.50"), "file damaged");
    EXPECT_NO_THROW(WriteFileAtomic(file, std::vector<uint8_t>{1}));
}

TEST(UserDataFolder, AFolderOfThePlayersOwnThatOthersMayWriteIsMadeTheirsAloneAndTaken)
{
    // A write bit for the group or for others brings the mode down to 0700, the setgid bit
    // included. 0755 has no such bit and stays as it is.
    struct Case {
        mode_t mode, after;
    } cases[] = {
        {0775, 0700}, {0777, 0700}, {0770, 0700}, {02775, 0700}, {0703, 0700}, {0755, 0755}, {0700, 0700},
    };
    for (const Case& c : cases) {
        char mode[8];
        // Four octal digits, as the log line is expected to print them: 0775 gives "0775" and
        // 02775 gives "2775".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
        SCOPED_TRACE(mode);
        qvtest::TempDir dir;
        const fs::path folder = dir.Path() / "quorvale";
        fs::create_directory(folder);
        // Set by chmod, because the mode a folder is created with is narrowed by the umask.
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        TLogged log;
        EXPECT_EQ(UserDataFolderProblem(folder), "");
        EXPECT_EQ(ModeOf(folder), c.after);
        // Logged exactly when the mode was changed.
        EXPECT_EQ(log.Has(std::string("had mode ") + mode), c.after != c.mode);
    }

    qvtest::TempDir dir;
    EXPECT_EQ(OwnFolderProblem(dir.Path() / "missing"), "") << "its own checks deal with it";
    Put(dir.Path() / "afile", "x");
    EXPECT_EQ(OwnFolderProblem(dir.Path() / "afile"), "");
    const fs::path save = dir.Path() / "save";
    fs::create_directory(save);
    ASSERT_EQ(chmod(save.c_str(), 0775), 0);
    // The immutable flag stops chmod even for root, which makes the failure possible to stage; the
    // block is passed over where the flag cannot be set.
    if (Chattr("+i", save)) {
        // Made 0700 it cannot be: said, and taken all the same.
        TLogged log;
        EXPECT_EQ(OwnFolderProblem(save), "");
        // Cleared before the checks, as the folder could otherwise be neither changed below nor
        // deleted with the temporary folder.
        Chattr("-i", save);
        EXPECT_TRUE(log.Has("could not be made 0700: Operation not permitted"))
            << (log.Lines.empty() ? "" : log.Lines.back());
        EXPECT_EQ(ModeOf(save), 0775u);
    }
    // The same folder without the flag: the mode that could not be changed before is now put
    // right.
    EXPECT_EQ(OwnFolderProblem(save), "");
    EXPECT_EQ(ModeOf(save), 0700u);

    if (geteuid() != 0) GTEST_SKIP() << "only root can hand a folder to another user";
    const fs::path theirs = dir.Path() / "theirs";
    fs::create_directory(theirs);
    // 0777 would be narrowed in a folder of the player's own, so finding it unchanged shows that
    // the owner is looked at first.
    ASSERT_EQ(chmod(theirs.c_str(), 0777), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_NE(OwnFolderProblem(theirs).find("belongs to another user (user id 65534)"), std::string::npos);
    EXPECT_EQ(ModeOf(theirs), 0777u) << "another user's folder is not changed";
}
