// The built game as real processes over a data folder that something else
// has been at: whatever stands at the name of the old lock file, the folder
// removed while a copy plays, a folder at a damaged file's name, and folders
// that a umask of 002 made.
#include "BlackBoxSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>

using namespace blackbox;
using namespace std::chrono_literals;

namespace {

void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Everything below Folder, never through a link: what each entry is and
// what a file holds.
std::map<std::string, std::string> Listing(const fs::path& folder)
{
    // The map sorts by path, so two listings compare equal whatever order the folder gives its
    // entries in. A folder that does not exist gives an empty map, not an error.
    std::map<std::string, std::string> all;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = fs::relative(p, folder).string();
        switch (fs::symlink_status(p).type()) {
        case fs::file_type::regular: all[name] = "file " + ReadText(p); break;
        case fs::file_type::directory: all[name] = "folder"; break;
        // Named without being opened: reading a FIFO that has no writer would block.
        case fs::file_type::fifo: all[name] = "fifo"; break;
        case fs::file_type::symlink: all[name] = "link to " + fs::read_symlink(p).string(); break;
        default: all[name] = "other";
        }
    }
    return all;
}

bool Logged(const TGameProcess& game, const std::string& line) { return game.Output().find(line) != std::string::npos; }

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    // The mask drops the file type and keeps the permission bits, so a folder's 040775 becomes
    // 0775. A failed stat gives 0, which matches none of the modes expected here.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

#define NEEDS_X()                                                                                                      \
    if (const std::string missing = MissingTools(); !missing.empty())                                                  \
    GTEST_SKIP() << missing << " not installed (scripts/setup.sh installs them)"

namespace {

// What a second copy finds: something standing at the old lock file's
// name, made before the first copy started, or the data folder removed
// while the first plays.
struct TSecondCopyCase {
    // Becomes part of the test's name and of the screenshot's, so it must be unique and made of
    // letters, digits or underscores.
    const char* Name;
    // Either may be null, which means nothing is done at that point; the test asks before calling.
    std::function<void(const fs::path& user)> Before, WhileFirstPlays;
};

const TSecondCopyCase SecondCopyCases[] = {
    {"FolderAtTheLockName",
     [](const fs::path& u) {
         fs::create_directory(u / "quorvale.lock");
         Put(u / "quorvale.lock" / "notes.txt", "mine");
     },
     nullptr},
    {"FifoAtTheLockName", [](const fs::path& u) { ASSERT_EQ(mkfifo((u / "quorvale.lock").c_str(), 0600), 0); }, nullptr},
    {"LinkToNothingAtTheLockName", [](const fs::path& u) { fs::create_symlink(u / "gone", u / "quorvale.lock"); },
     nullptr},
    {"DataFolderRemovedAfterTheFirstStarted", nullptr, [](const fs::path& u) { fs::remove_all(u); }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TSecondCopyCase& c, std::ostream* out) { *out << c.Name; }

class SecondCopyFinds : public ::testing::TestWithParam<TSecondCopyCase> {};

} // namespace

// Three copies share one data folder: the first holds it, the second must be turned away, and the
// third shows that nothing the first left behind blocks a later start.
TEST_P(SecondCopyFinds, IsRefusedAndChangesNothingThenTheNextCopyPlays)
{
    NEEDS_X();
    const TSecondCopyCase& c = GetParam();
    TPlace p;
    if (c.Before) c.Before(p.User);
    // The first copy plays without a screen; the second shows its box on one.
    TGameProcess first(p.Data, p.Home, p.Logs / "first.txt");
    // The second copy starts only after the first has reached the menu, so which of them is
    // refused is not left to chance.
    ASSERT_TRUE(WaitFor([&] { return Logged(first, "to main menu"); }, 90s)) << first.Output();
    if (c.WhileFirstPlays) c.WhileFirstPlays(p.User);
    // Taken after the first has reached the menu and WhileFirstPlays has run, so neither start-up
    // files nor the removal count as changes by the second. A removed folder lists as empty, and
    // an entry put there later would show.
    const auto before = Listing(p.User);

    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    TGameProcess second(x, p.Data, p.Home, p.Logs / "second.txt");
    ASSERT_TRUE(WaitFor([&] { return Logged(second, "already running"); }, 30s)) << second.Output();
    x.Grab(std::string("blackbox-second-copy-") + c.Name);
    const auto status = AnswerBoxesUntilTheEnd(x, second, 60s);
    ASSERT_TRUE(status) << "the second copy did not stop:\n" << second.Output();
    // Exit status 2 tells this refusal from a save folder that cannot be used, where the last test
    // expects 1.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status << "\n" << second.Output();
    EXPECT_EQ(Listing(p.User), before) << "the second copy changed the data folder";
    EXPECT_TRUE(first.Alive()) << first.Output();

    // Once the first has ended, the next one plays.
    first.Stop();
    TGameProcess third(p.Data, p.Home, p.Logs / "third.txt");
    EXPECT_TRUE(WaitFor([&] { return Logged(third, "Game created"); }, 90s)) << third.Output();
    EXPECT_FALSE(Logged(third, "one guard only")) << third.Output();
    third.Stop();
    // Only the cases with Before put something at the old lock's name. The count is asserted first
    // because at() throws for a missing key.
    if (c.Before) {
        const auto after = Listing(p.User);
        ASSERT_EQ(after.count("quorvale.lock"), 1u);
        EXPECT_EQ(after.at("quorvale.lock"), before.at("quorvale.lock")) << "what stood at the old name is left alone";
    }
}

INSTANTIATE_TEST_SUITE_P(BlackBoxFolder, SecondCopyFinds, ::testing::ValuesIn(SecondCopyCases),
                         [](const ::testing::TestParamInfo<TSecondCopyCase>& info) { return info.param.Name; });

TEST(BlackBoxFolder, ADamagedSettingsFileIsKeptBesideAFolderAtItsDamagedNameOrNotWrittenOver)
{
    NEEDS_X();
    // Used only for the X server's logs: one server serves both rounds, while each round gets a
    // fresh p.
    const TPlace server;
    const TXServer x(800, 600, server.Logs);
    ASSERT_TRUE(x.Ready());
    // In the first round only .damaged is taken and the file must go to .damaged.1; in the second
    // .damaged.1 to .damaged.100 are taken as well, and it must stay where it is.
    for (const bool everyNameTaken : {false, true}) {
        SCOPED_TRACE(everyNameTaken ? "every name it could go to is taken" : "a folder at its damaged name");
        TPlace p;
        const fs::path settings = p.User / "QuorvaleSave.cfg", taken = p.User / "QuorvaleSave.cfg.damaged";
        Put(settings, "not a cfg!");
        fs::create_directory(taken);
        Put(taken / "notes.txt", "mine");
        fs::create_directory(taken / "inside");
        Put(taken / "inside" / "more.txt", "more");
        if (everyNameTaken)
            for (int n = 1; n <= 100; ++n) fs::create_directory(p.User / ("QuorvaleSave.cfg.damaged." + std::to_string(n)));
        const auto folderBefore = Listing(taken);

        TGameProcess game(x, p.Data, p.Home, p.Logs / "game.txt");
        ASSERT_TRUE(WaitFor([&] { return Logged(game, "to main menu"); }, 90s)) << game.Output();
        EXPECT_TRUE(game.Alive()) << game.Output();
        game.Stop();
        const std::string said = game.Output();
        EXPECT_EQ(Listing(taken), folderBefore) << "the player's folder and its files stay";
        if (everyNameTaken) {
            // Played on with the defaults; the only copy of the file stays.
            EXPECT_EQ(ReadText(settings), "not a cfg!");
            EXPECT_NE(said.find("could not be kept"), std::string::npos) << said;
            EXPECT_NE(said.find("is not written over"), std::string::npos) << said;
            EXPECT_TRUE(fs::is_empty(p.User / "QuorvaleSave.cfg.damaged.100"));
        } else {
            EXPECT_EQ(ReadText(p.User / "QuorvaleSave.cfg.damaged.1"), "not a cfg!");
            // The damaged file had 10 bytes, so this size shows that a new one stands in its
            // place.
            EXPECT_EQ(fs::file_size(settings), 288u) << "written anew";
            EXPECT_NE(said.find("kept as " + (p.User / "QuorvaleSave.cfg.damaged.1").string()), std::string::npos)
                << said;
        }
    }
}

TEST(BlackBoxFolder, ADataFolderAndSaveFolderThatTheGroupMayWriteAreMadeThePlayersAloneAndPlayGoesOn)
{
    NEEDS_X();
    TPlace p;
    // The modes are set by chmod because those create_directory gives depend on this process's own
    // umask; 0777 without 002 is 0775.
    fs::create_directory(p.User / "save");
    // As a umask of 002 leaves them.
    ASSERT_EQ(chmod(p.User.c_str(), 0775), 0);
    ASSERT_EQ(chmod((p.User / "save").c_str(), 0775), 0);
    const TXServer x(800, 600, p.Logs);
    ASSERT_TRUE(x.Ready());
    {
        // The block destroys this game before the save folder changes hands.
        TGameProcess game(x, p.Data, p.Home, p.Logs / "game.txt");
        ASSERT_TRUE(WaitFor([&] { return Logged(game, "to main menu"); }, 90s)) << game.Output();
        EXPECT_TRUE(game.Alive()) << game.Output();
        EXPECT_EQ(ModeOf(p.User), 0700u);
        EXPECT_EQ(ModeOf(p.User / "save"), 0700u);
        EXPECT_TRUE(Logged(game, "The folder " + p.User.string() + " had mode 0775")) << game.Output();
        EXPECT_TRUE(Logged(game, "The folder " + (p.User / "save").string() + " had mode 0775")) << game.Output();
    }

    // The checks above have run by now and their failures still count; the skip leaves out only
    // the part below.
    if (geteuid() != 0) GTEST_SKIP() << "only root can hand a folder to another user";
    // A save folder of another user's is refused, by name.
    ASSERT_EQ(chown((p.User / "save").c_str(), 65534, 65534), 0);
    // Root could write to this folder whatever its mode, so the refusal has to come from a look at
    // the owner.
    TGameProcess game(x, p.Data, p.Home, p.Logs / "theirs.txt");
    const auto status = AnswerBoxesUntilTheEnd(x, game, 60s);
    ASSERT_TRUE(status) << "the game did not end:\n" << game.Output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_TRUE(Logged(game, "cannot keep its saves in the folder " + (p.User / "save").string() +
                                 ": it belongs to another user (user id 65534)"))
        << game.Output();
}
