// The built game as a real process on an X server of its own, over user
// folders that the file system makes hostile: a data folder that is a file
// or cannot be written, a settings FIFO, a disk that fills up in play, an
// immutable save, and a picture missing from the program folder.
#include "BlackBoxSupport.h"
#include "TestSupport.h"

#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameSettings.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

using namespace blackbox;
using namespace std::chrono_literals;

namespace {

// A profile "Bob" at level 1 with its tips at step 3, written by the game's
// own writer into User, and settings that name it, windowed.
void WriteBob(const fs::path& user)
{
    // The writers find their place through process-wide folders, so both are pointed at the test's
    // own and put back at the end; later code in this process would otherwise work in the wrong
    // place.
    const fs::path savedUser = qv::UserDataFolder(), savedProgram = qv::ProgramFolder();
    qv::SetUserDataFolder(user);
    qv::SetProgramFolder(QV_TEST_GAME_DIR);
    {
        TPlayer bob(nullptr, nullptr);
        bob.Name = "Bob";
        bob.TutorialStep = 3;
        EXPECT_TRUE(bob.SaveToFile());
        TGameSettings s;
        s.SetPlayerName("Bob");
        s.SFXVolume = 100;
        s.MusicVolume = 100;
        qv::WriteSettingsFile(s);
    }
    qv::SetUserDataFolder(savedUser);
    qv::SetProgramFolder(savedProgram);
    qv::ForgetFolderListings();
}

int Count(const std::string& text, const std::string& part)
{
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool Root() { return geteuid() == 0; }

bool Chattr(const std::string& flags, const fs::path& path)
{
    // True only when chattr exits with 0, so a missing tool and a file system without the flag
    // both give false. The quotes keep a path with blanks in one piece.
    return std::system(("chattr " + flags + " '" + path.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// ahead of anything that starts a process.
#define NEEDS_X()                                                                                                      \
    if (const std::string missing = MissingTools(); !missing.empty())                                                  \
    GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)"

// The game wants a folder quorvale below its data folder; with a plain file as the parent, making
// it fails with "Not a directory".
TEST(BlackBoxFiles, ADataFolderThatIsAFileEndsWithTheMessageAndAnErrorStatus)
{
    NEEDS_X();
    TPlace p;
    std::ofstream(p.Dir.Path() / "afile") << "not a folder";
    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, p.Dir.Path() / "afile", p.Home, p.Logs / "game.txt");
    const auto status = AnswerBoxesUntilTheEnd(x, game, 60s);
    ASSERT_TRUE(status) << "the game did not end:\n" << game.Output();
    // The status is the raw one from wait: WIFEXITED rules out death by a signal before the exit
    // code is looked at.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
    const std::string said = game.Output();
    EXPECT_NE(said.find("cannot keep its saves in the folder " + (p.Dir.Path() / "afile" / "quorvale").string() +
                        ": it cannot be made: Not a directory"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadText(p.Dir.Path() / "afile"), "not a folder");
}

// The immutable flag stops even root from making entries in the folder, where permission bits
// alone would not; hence "Operation not permitted" and not a plain permission error.
TEST(BlackBoxFiles, AnImmutableDataFolderEndsWithTheMessageAndAnErrorStatus)
{
    NEEDS_X();
    if (!Root()) GTEST_SKIP() << "chattr +i needs root";
    TPlace p;
    if (!Chattr("+i", p.User)) GTEST_SKIP() << "this file system has no immutable flag";
    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, p.Data, p.Home, p.Logs / "game.txt");
    const auto status = AnswerBoxesUntilTheEnd(x, game, 60s);
    // Cleared before the checks on the outcome, since a failing ASSERT leaves the test at once and
    // an immutable folder cannot be deleted.
    Chattr("-i", p.User);
    ASSERT_TRUE(status) << "the game did not end:\n" << game.Output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
    EXPECT_NE(game.Output().find("cannot be written: Operation not permitted"), std::string::npos) << game.Output();
    EXPECT_TRUE(fs::is_empty(p.User)) << "nothing written";
}

TEST(BlackBoxFiles, AFifoInPlaceOfTheSettingsIsSetAsideAndTheGameStarts)
{
    NEEDS_X();
    TPlace p;
    const fs::path settings = p.User / "QuorvaleSave.cfg";
    // Opening a FIFO for reading normally blocks until a writer comes, so a game that simply
    // opened its settings would hang here.
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, p.Data, p.Home, p.Logs / "game.txt");
    EXPECT_TRUE(WaitFor([&] { return fs::is_regular_file(settings); }, 60s)) << game.Output();
    EXPECT_TRUE(game.Alive()) << game.Output();
    EXPECT_EQ(fs::status(p.User / "QuorvaleSave.cfg.damaged").type(), fs::file_type::fifo);
    EXPECT_NE(game.Output().find("QuorvaleSave.cfg is not read: it is a FIFO"), std::string::npos) << game.Output();
    game.Stop();
}

TEST(BlackBoxFiles, ASaveThatFailsOnAFullDiskIsToldOnceAndTheOldSaveStays)
{
    NEEDS_X();
    TPlace p;
    // A tmpfs of 1 MB plays the full disk, so that filling it leaves the machine's own disks
    // alone. Mounting takes privileges; without them the test is skipped.
    if (mount("tmpfs", p.Data.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    // Declared after p, so the mount goes before p is destroyed, on every return from the test.
    // MNT_DETACH works even while files on it are open.
    struct TUnmount {
        fs::path At;
        ~TUnmount() { umount2(At.c_str(), MNT_DETACH); }
    } unmount{p.Data};
    // The mount hides whatever p.Data held before, so the user folder has to be made again.
    fs::create_directories(p.User);
    WriteBob(p.User);
    const fs::path save = p.User / "save" / "Bob.sav";
    const auto before = qv::ReadFile(save);
    ASSERT_TRUE(before);

    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, p.Data, p.Home, p.Logs / "game.txt");
    ASSERT_TRUE(WaitFor([&] { return game.Output().find("Profile \"Bob\" loaded") != std::string::npos; }, 60s))
        << game.Output();
    // The disk fills up while the game runs; the tip's save falls due 15 s on.
    {
        // Each block is flushed so that a full disk ends the loop at once: 1 MB holds at most 256
        // blocks of 4096 bytes, fewer with the save already there.
        std::ofstream fill(p.Data / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
    }
    EXPECT_TRUE(WaitFor([&] { return game.Output().find("No space left on device") != std::string::npos; }, 60s))
        << game.Output();
    // Leaves time for a repeated message to appear, which the count of 1 below would catch.
    std::this_thread::sleep_for(8s);
    // Taken while the game still runs, but judged last so that a failed grab does not hide the
    // checks on the save.
    const auto menu = x.Grab("blackbox-full-disk-notice");
    EXPECT_TRUE(game.Alive()) << game.Output();
    game.Stop();
    const std::string said = game.Output();
    EXPECT_EQ(Count(said, "Progress of \"Bob\" not saved"), 1) << said;
    EXPECT_EQ(qv::ReadFile(save), before) << "the old save is whole";
    EXPECT_EQ(qv::SaveFromBytes(*before).TutorialStep, 3);
    ASSERT_TRUE(menu);
    // The notice's parchment stands in the middle of the night-blue menu.
    double r = 0, g = 0, b = 0;
    menu->Mean(260, 230, 540, 330, r, g, b);
    // Parchment has far more red than blue, the menu does not: means of 200 and 150 pass, 60 and
    // 90 fail.
    EXPECT_GT(r, b + 40) << "no notice on the menu: " << r << ", " << g << ", " << b;
}

// An immutable file can be neither written nor replaced by renaming another over it, even by root.
TEST(BlackBoxFiles, AnImmutableSaveIsNotWrittenOverAndTheFailureIsToldOnce)
{
    NEEDS_X();
    if (!Root()) GTEST_SKIP() << "chattr +i needs root";
    TPlace p;
    WriteBob(p.User);
    const fs::path save = p.User / "save" / "Bob.sav";
    const auto before = qv::ReadFile(save);
    ASSERT_TRUE(before);
    if (!Chattr("+i", save)) GTEST_SKIP() << "this file system has no immutable flag";
    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess game(x, p.Data, p.Home, p.Logs / "game.txt");
    // Kept in a variable, not asserted, so that the game is stopped and the flag cleared before
    // the result is judged.
    const bool told =
        WaitFor([&] { return game.Output().find("Progress of \"Bob\" not saved") != std::string::npos; }, 60s);
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(game.Alive()) << game.Output();
    game.Stop();
    Chattr("-i", save);
    EXPECT_TRUE(told) << game.Output();
    EXPECT_EQ(Count(game.Output(), "Progress of \"Bob\" not saved"), 1) << game.Output();
    EXPECT_NE(game.Output().find("Operation not permitted"), std::string::npos) << game.Output();
    EXPECT_EQ(qv::ReadFile(save), before);
}

TEST(BlackBoxFiles, APictureMissingFromTheProgramFolderEndsWithItsFileAndAnErrorStatus)
{
    NEEDS_X();
    TPlace p;
    // The program and its data, all but the splash picture shown after the intro.
    const fs::path program = ProgramFolderWith(p.Dir.Path() / "program", "images/psplash.png", std::nullopt);
    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    // Started by path, because the program must be the one in the altered folder. Leak detection
    // is off since a leak report could end the process with a status of its own, and the test
    // wants exactly 1.
    const pid_t pid = Start({(program / "quorvale").string()},
                            {{"DISPLAY", x.Display()},
                             {"HOME", p.Home.string()},
                             {"XDG_DATA_HOME", p.Data.string()},
                             {"SDL_VIDEODRIVER", "x11"},
                             {"SDL_AUDIODRIVER", "dummy"},
                             {"ASAN_OPTIONS", "detect_leaks=0"}},
                            p.Logs / "game.txt");
    ASSERT_GT(pid, 0);
    const auto output = [&] { return ReadText(p.Logs / "game.txt"); };
    ASSERT_TRUE(WaitFor([&] { return output().find("Failed to resolve symbol psplash") != std::string::npos; }, 120s))
        << output();
    std::optional<int> status;
    const auto end = std::chrono::steady_clock::now() + 60s;
    // More than one box may come up, so each turn tries to answer one and then waits up to half a
    // second for the end.
    while (!status && std::chrono::steady_clock::now() < end) {
        AnswerABox(x);
        status = WaitExit(pid, 500ms);
    }
    // No TGameProcess owns this process, so it is stopped here before the ASSERT below leaves the
    // test.
    if (!status) {
        x.Grab("blackbox-missing-picture");
        Stop(pid);
    }
    ASSERT_TRUE(status) << "the game did not end:\n" << output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    const std::string errors = ReadText(p.User / "error.txt");
    EXPECT_NE(errors.find("Failed to resolve symbol psplash\nThe file looked for: " +
                          (program / "images" / "psplash.png").string()),
              std::string::npos)
        << errors;
}
